#include "data/master/MasterList.h"

#include "data/master/JsonParse.h"

// Fixes the archive, so callers name only the entry they want.
std::string readMaster(const char* entry) { return JsonParse::loadZipJsonFile(entry, JsonParse::kMasterArchive); }

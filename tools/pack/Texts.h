// Plain texts the game carries as they are: every file under content/legal/
// goes into the package under "legal/", once it is checked to be UTF-8 text.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pack {

// Puts each text into `outputs` (path relative to the out folder to bytes);
// a file that is empty, not UTF-8 or not plainly named adds a fault naming it.
void addTexts(const std::filesystem::path& content, std::map<std::string, std::string>& outputs,
              std::vector<std::string>& faults);

}  // namespace pack

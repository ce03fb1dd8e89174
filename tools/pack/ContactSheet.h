// Contact sheets, for painters: each picture sheet over a checkerboard, so
// that transparency shows, with every cut outlined and its name written small
// in its top left corner, at the sheet's own size. They go to
// unpacked/contact/<sheet>.png and are never shipped.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Sheet.h"

namespace pack {

// Draws the contact sheet of every rendered sheet (those without a picture
// are skipped: their fault is listed already) on `jobs` threads (0: one per
// core) into `outputs` (path relative to the out folder to bytes). Two
// sheets of one name would share a contact sheet: that is a fault.
void addContactSheets(const std::vector<RenderedSheet>& sheets, unsigned jobs,
                      std::map<std::string, std::string>& outputs, std::vector<std::string>& faults);

}  // namespace pack

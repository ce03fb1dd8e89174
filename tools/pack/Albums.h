// The album and item pictures, drawn by rule for every album and item row of
// the master data. An album picture is a small scene of its two people,
// drawn with the runner of content/people/ over the scenery of
// content/albums/props.svg; content/albums/scenes.json says which scene an
// album gets (by its type, or by the words of its name) and how its people
// stand in it. Its list icon is the same scene reduced, in a frame. A notebook
// item is its owner's notebook, in the school's colour with the owner's face
// on the cover; any other item is the drawing of props.svg its key names.
// Beside them: the black-many bonus pictures and the picture every race
// preloads.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Archive.h"
#include "MasterData.h"
#include "PeopleArt.h"

namespace pack {

// Every picture of the albums and items for `master` (archive entry to text,
// as generated), rendered on `jobs` threads (0: one per core), in path
// order. Throws PackError naming the source and entry at fault.
std::vector<people::Picture> buildAlbums(const std::filesystem::path& content, const MasterFiles& master,
                                         unsigned jobs);

// The pack step: when `content`/albums exists, builds the pictures from the
// master data in archives["json"] and places each into unpacked/<folder>/
// and the archive of its folder; contact sheets go to unpacked/contact/.
// Every fault goes to `faults`.
void packAlbums(const std::filesystem::path& content, unsigned jobs, std::map<std::string, std::string>& outputs,
                std::map<std::string, ArchiveEntries>& archives, std::vector<std::string>& faults);

}  // namespace pack

// The keyframe animations of the content: one designer's source per data set
// in content/animations/<name>.json, checked against the sheets its parts are
// cut from and written in the game's keyframe format (KeyframeData.h) to
// package/spriteAnime/<name>.ssbp.
//
// A source is the game's format made easier to write by hand:
//
//   // comments run from "//" to the end of the line
//   {
//     "image": "eff_parts_01.png",   the sheet of every part that names none
//     "fps": 30, "size": [256, 256], defaults of every animation
//     "animations": [
//       {
//         "name": "roop_1", "frames": 30,
//         "loop": true,                played over and over: shifted keys wrap
//                                      round its end, so that it joins itself
//         "parts": [
//           {
//             "name": "spark", "blend": "add",
//             "shift": 4,              every key this many frames later
//             "keys": [
//               {"frame": 0, "cut": "spark", "position": [0, 20], "scale": 0.5,
//                "opacity": 0, "color": "#ffd43b"},
//               {"frame": 10, "position": [0, 60], "opacity": 255}
//             ],
//             "copies": [              the part again, once per entry:
//               {"shift": 6, "move": [40, 0], "turn": 90, "grow": 0.8, "color": [255, 128, 0]}
//             ]                        later, moved, turned about the canvas
//           }                          centre, scaled, recoloured
//         ]
//       }
//     ]
//   }
//
// A cut is the name of a cut of the part's sheet or [x, y, w, h] inside it;
// a scale is one number or [sx, sy]; a colour is "#rrggbb" or [r, g, b].
// Everything else means what it means in the game's format: positions are
// points from the canvas centre with y up, rotations degrees clockwise, and a
// key keeps what it leaves out from the key before it. A part with copies is
// written once per copy; the part itself is not drawn then.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Sheet.h"
#include "animation/KeyframeData.h"

namespace pack {

// The sheets the animations may cut from, by the name the game loads them
// under: "name.png" for the package, "archive/name.png" for an archive.
using SheetsByImage = std::map<std::string, const Sheet*>;
SheetsByImage sheetsByImage(const std::vector<RenderedSheet>& sheets);

// Reads and checks one source. Throws PackError naming the file and the
// animation, part and key at fault.
hz::KeyframeData readAnimationSource(const std::filesystem::path& source, const SheetsByImage& sheets);

// Where the game finds data set `name` in the package.
std::string animationPath(const std::string& name);

// The pack step: every content/animations/*.json into `outputs` under
// "package/" + animationPath(its name). Each fault goes to `faults`.
void addAnimations(const std::filesystem::path& content, const std::vector<RenderedSheet>& sheets,
                   std::map<std::string, std::string>& outputs, std::vector<std::string>& faults);

}  // namespace pack

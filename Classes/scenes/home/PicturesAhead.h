// Pictures loaded ahead of the screen that draws them: read and decoded off
// the game thread and cached, so that the frame that builds the screen finds
// them there rather than reading each archive itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hz {
class Node;
class Texture;
}  // namespace hz

namespace pictures_ahead {

// Starts loading each of `paths` (as loadImage names them) as `owner`'s
// loads; `done` runs on the game thread in a later frame, once every one has
// arrived or failed, unless `owner` has gone by then.
void load(const std::vector<std::string>& paths, hz::Node* owner, std::function<void()> done = nullptr);

// Loads `paths` one after another, each asked for once the one before has
// arrived, so that their uploads fall in frames of their own; `each` is
// handed every texture that arrives, on the game thread, unless `owner` has
// gone by then (which ends the loading too).
void loadInTurn(std::vector<std::string> paths, hz::Node* owner, std::function<void(hz::Texture*)> each);

}  // namespace pictures_ahead

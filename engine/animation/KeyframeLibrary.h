// The keyframe data sets the game has loaded, each under the name of its file
// ("eff_07_02" for "spriteAnime/eff_07_02.ssbp"), with the sheets their parts
// are cut from.
//
// The library holds every set it lists; a player holds the set it plays, so
// dropping all sets (as the game does before a scene change, while cut-ins
// may still be on screen) never pulls one from under a player. A set holds
// its sheets the same way, so a texture purge does not blank it either.
//
// Game thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "animation/KeyframeData.h"
#include "core/Object.h"
#include "graphics/Texture.h"

namespace hz {

// One loaded data set and its sheets.
class KeyframeSet : public Object {
public:
    // Loads the sheet of every part now. A sheet that cannot be read is
    // reported by the texture cache; its parts draw nothing.
    static KeyframeSet* create(std::string name, KeyframeData data);
    bool init(std::string name, KeyframeData data);

    const std::string& getName() const { return _name; }
    const KeyframeData& getData() const { return _data; }
    // The index of the animation of that name, or -1.
    int indexOf(std::string_view animation) const;
    const KeyframeAnimation& animation(int index) const { return _data.animations[std::size_t(index)]; }
    // The sheet of part `part` of animation `index`; null when it is missing.
    Texture* sheet(int index, std::size_t part) const { return _sheets[std::size_t(index)][part]; }

private:
    std::string _name;
    KeyframeData _data;
    HandleVector<Texture> _textures;             // each sheet once
    std::vector<std::vector<Texture*>> _sheets;  // [animation][part], borrowed from _textures
};

class KeyframeLibrary {
public:
    static KeyframeLibrary& get();

    // The file of data set `name`: "spriteAnime/<name>.ssbp".
    static std::string pathFor(std::string_view name);

    // Loads data set `name` from its file, found along the search paths,
    // unless the library has it already. False when the file is missing or
    // damaged: reported once as a missing asset, and tried again next time
    // (a download may bring it).
    bool addData(std::string_view name);
    bool hasData(std::string_view name) const;
    // Null when the library does not have it.
    KeyframeSet* getData(std::string_view name) const;
    // Players keep playing the sets they hold.
    void removeAllData();
    std::size_t dataCount() const { return _sets.size(); }

private:
    KeyframeLibrary() = default;
    std::unordered_map<std::string, Handle<KeyframeSet>> _sets;
};

}  // namespace hz

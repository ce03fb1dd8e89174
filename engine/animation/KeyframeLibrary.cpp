/*
 * Turns an animation file into parsed data plus its textures, and shares the result by name.
 * addData works in stages: read the bytes, parse them, build a KeyframeSet, then enter it in the
 * map; a failure at any stage leaves the map as it was. KeyframeSet::init gives _sheets the same
 * shape as the animations and their parts, so one pair of indexes reaches both a part and its
 * texture. getData only looks up, so addData has to succeed first.
 */
#include "animation/KeyframeLibrary.h"

#include <fmt/format.h>

#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/TextureCache.h"

namespace hz {

// ---- one data set -------------------------------------------------------------

KeyframeSet* KeyframeSet::create(std::string name, KeyframeData data) {
    return hz::create<KeyframeSet>(std::move(name), std::move(data));
}

bool KeyframeSet::init(std::string name, KeyframeData data) {
    _name = std::move(name);
    _data = std::move(data);
    std::unordered_map<std::string, Texture*> loaded;
    TextureCache& cache = TextureCache::get();
    for (const KeyframeAnimation& animation : _data.animations) {
        // One row per animation, even one without parts, keeps the row number equal to the
        // animation index.
        std::vector<Texture*>& sheets = _sheets.emplace_back();
        for (const KeyframePart& part : animation.parts) {
            auto found = loaded.find(part.image);
            if (found == loaded.end()) {
                // A folder in the name means a picture of the downloaded archives.
                Texture* texture = part.image.find('/') == std::string::npos ? cache.addImage(part.image)
                                                                             : cache.addImageFromZip(part.image);
                if (texture) _textures.pushBack(texture);
                // A null result is remembered too, so an image that fails to load is requested
                // once for this set, not once for each part using it.
                found = loaded.emplace(part.image, texture).first;
            }
            // Nulls are pushed as well: skipping one would shift every later part onto the wrong
            // sheet.
            sheets.push_back(found->second);
        }
    }
    return true;
}

int KeyframeSet::indexOf(std::string_view animation) const {
    for (std::size_t i = 0; i < _data.animations.size(); ++i)
        if (_data.animations[i].name == animation) return int(i);
    return -1;
}

// ---- the library ----------------------------------------------------------------

KeyframeLibrary& KeyframeLibrary::get() {
    // Never destroyed: its sets hold textures, which must not outlive the GL context.
    static KeyframeLibrary* library = new KeyframeLibrary();
    return *library;
}

std::string KeyframeLibrary::pathFor(std::string_view name) { return fmt::format("spriteAnime/{}.ssbp", name); }

bool KeyframeLibrary::addData(std::string_view name) {
    if (hasData(name)) return true;
    const std::string path = pathFor(name);
    std::optional<Bytes> bytes = FileUtils::get().getDataFromFile(path);
    if (!bytes) {
        MissingAssets::report(path, "no such animation file");
        return false;
    }
    std::string why;
    std::optional<KeyframeData> data = KeyframeData::parse(*bytes, why);
    if (!data) {
        MissingAssets::report(path, fmt::format("damaged animation file: {}", why));
        return false;
    }
    KeyframeSet* set = KeyframeSet::create(std::string(name), std::move(*data));
    if (!set) return false;
    _sets[std::string(name)] = set;
    return true;
}

bool KeyframeLibrary::hasData(std::string_view name) const { return _sets.contains(std::string(name)); }

KeyframeSet* KeyframeLibrary::getData(std::string_view name) const {
    auto found = _sets.find(std::string(name));
    // The pointer is borrowed: a caller that needs the set beyond removeAllData must hold it in a
    // Handle.
    return found == _sets.end() ? nullptr : found->second.get();
}

void KeyframeLibrary::removeAllData() {
    std::unordered_map<std::string, Handle<KeyframeSet>> all;
    all.swap(_sets);  // released once the library is empty
}

}  // namespace hz

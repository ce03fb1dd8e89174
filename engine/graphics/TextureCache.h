// The textures the game has loaded, each under one key: the full path of a
// file found along the search paths, the entry path of a picture inside a
// downloaded archive, or the address of a picture fetched over HTTP.
//
// The cache holds every texture it lists; sprites hold the ones they draw, so
// removing a texture from the cache never pulls it from under a sprite.
// Asynchronous loads decode on a worker thread and finish on the game thread,
// always in a later frame than the one that asked (even when the texture was
// cached or could not be read) and never for an owner node that has gone.
//
// Game thread only, apart from the decoding it does itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/Object.h"
#include "graphics/Image.h"
#include "graphics/Texture.h"

namespace hz {

class Node;

class TextureCache {
public:
    // Receives the texture, or null when the picture is missing or damaged.
    using Callback = std::function<void(Texture*)>;

    static TextureCache& get();

    // ---- files along the search paths -------------------------------------
    // The texture of `name`, loaded now if it is not cached yet. Null, with
    // the asset reported once as missing, when it cannot be read.
    Texture* addImage(std::string_view name);
    // Loads `name` off the game thread. `callback` runs on the game thread in
    // a later frame, unless `owner` (when given) has been destroyed by then:
    // the load holds the owner until it finishes and drops the callback when
    // nobody else holds it any more.
    void addImageAsync(std::string_view name, Node* owner, Callback callback);

    // ---- pictures inside the downloaded archives ---------------------------
    // The archive of an entry is named by the entry's first folder ("chara"
    // for "chara/ch_001.png") inside the "data/" folder under the library
    // caches; a path without a folder names its archive itself. Cached under
    // the entry path.
    Texture* addImageFromZip(std::string_view entryPath);
    void addImageFromZipAsync(std::string_view entryPath, Node* owner, Callback callback);
    static std::string archiveForEntry(std::string_view entryPath);

    // ---- pictures from elsewhere -------------------------------------------
    // Decodes `bytes` (an HTTP body, say) and caches the texture under `key`;
    // a texture already cached under `key` is returned as it is.
    Texture* textureForBytes(const std::vector<std::uint8_t>& bytes, std::string_view key);

    // ---- lookup and removal -------------------------------------------------
    // `key` is a cache key, or a file name that the search paths turn into one.
    Texture* getTextureForKey(std::string_view key) const;
    void removeTexture(Texture* texture);
    void removeTextureForKey(std::string_view key);
    void removeTextureForKey_fromZIP(std::string_view entryPath) { removeTextureForKey(entryPath); }
    // Keeps the texture of `name` (by its full path) through removeUnusedTextures.
    void pinTexture(std::string_view name);
    // Drops every texture that only the cache holds, except the pinned ones.
    void removeUnusedTextures();
    // The same, a share at a time: drops unused textures until about
    // `budgetBytes` have gone (at least one); true while more are left.
    bool removeUnusedTextures(std::size_t budgetBytes);
    // Drops every texture; the pins stay, for when they are loaded again.
    void removeAllTextures();

    // Forgets the unfinished loads of `owner`: their callbacks never run.
    void cancelAsyncLoads(Node* owner);

    // ---- statistics -----------------------------------------------------------
    std::size_t textureCount() const { return _textures.size(); }
    std::size_t textureBytes() const;
    std::size_t pendingLoads() const { return _requests.size(); }
    // Every texture listed, by key, with its bytes and whether anything but
    // the cache holds it (a sprite, a keyframe set), for memory reports.
    struct Listed {
        std::string key;
        std::size_t bytes = 0;
        bool held = false;
    };
    std::vector<Listed> listTextures() const;

private:
    TextureCache() = default;
    class Completion;

    // An asynchronous load, from its start to its callback.
    struct Request {
        std::string key;
        Handle<Object> owner;  // held until the load finishes
        bool hasOwner = false;
        Callback callback;
        Handle<Texture> ready;  // the texture, when the cache had it already
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    // The key a name is cached under: its full path, or the name itself.
    static std::string keyForName(std::string_view name);
    Texture* find(std::string_view key) const;
    Texture* insert(const Image& image, const std::string& key);
    // Decodes and caches `bytes` under `key`; null, reported, when they are no picture.
    Texture* loadNow(const std::string& key, const std::optional<std::vector<std::uint8_t>>& bytes);
    // Starts a load of `key` from the file `path`, or from the archive
    // `archive` when that is given; both empty for a picture known missing.
    void startAsync(std::string key, std::string path, std::string archive, Node* owner, Callback callback);
    void post(std::uint64_t id, Image image);
    void finish(std::uint64_t id, const Image& image);
    void drop(std::uint64_t id);

    std::unordered_map<std::string, Handle<Texture>> _textures;
    std::unordered_set<std::string> _pinned;
    std::unordered_map<std::uint64_t, Request> _requests;
    std::uint64_t _nextRequest = 1;
};

}  // namespace hz

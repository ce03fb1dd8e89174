#include "graphics/TextureCache.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/BackgroundWork.h"
#include "core/Log.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "scene/Director.h"
#include "scene/Node.h"

namespace hz {

// Carries a finished decode to the game thread. Whatever happens to it there,
// the request is settled: delivered when it runs, dropped when the queue that
// holds it is cleared unrun. It is only ever destroyed on the game thread.
class TextureCache::Completion {
public:
    Completion(std::uint64_t id, Image image) : _id(id), _image(std::move(image)) {}
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() {
        if (!_delivered) TextureCache::get().drop(_id);
    }
    void deliver() {
        _delivered = true;
        TextureCache::get().finish(_id, _image);
    }

private:
    std::uint64_t _id;
    Image _image;
    bool _delivered = false;
};

namespace {

// One decoding thread, in request order. It reads and decodes and touches
// no object of the game: results travel back as plain pixels.
class Worker {
public:
    struct Job {
        std::uint64_t id;
        std::string key, path, archive;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };
    using Deliver = std::function<void(std::uint64_t, Image)>;

    static Worker& get() {
        static Worker worker;
        return worker;
    }

    void push(Job job, Deliver deliver) {
        BackgroundWork::begin();  // ends once the result is queued for the game thread
        std::lock_guard lock(_mutex);
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
        _jobs.push_back({std::move(job), std::move(deliver)});
        _wake.notify_one();
    }

    ~Worker() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _wake.notify_one();
        }
        if (_thread.joinable()) _thread.join();
    }

private:
    Worker() = default;

    void run() {
        for (;;) {
            std::pair<Job, Deliver> next;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
                if (_stopping) break;
                next = std::move(_jobs.front());
                _jobs.pop_front();
            }
            Job& job = next.first;
            if (!job.cancelled->load()) next.second(job.id, decode(job));
            BackgroundWork::end();
        }
        Image::releaseThreadState();
    }

    static Image decode(const Job& job) {
        Image image;
        std::optional<Bytes> bytes = job.archive.empty()
                                         ? FileUtils::get().getDataFromFile(job.path)
                                         : FileUtils::get().getFileDataFromZip(job.archive, job.key, nullptr);
        if (!bytes) {
            // A missing archive or entry has been reported by the archive reader.
            if (job.archive.empty()) MissingAssets::report(job.key, "cannot read the file");
            return image;
        }
        std::string why;
        if (!image.decode(*bytes, why)) MissingAssets::report(job.key, why);
        return image;
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::pair<Job, Deliver>> _jobs;
    std::thread _thread;
    bool _stopping = false;
};

}  // namespace

TextureCache& TextureCache::get() {
    // Never destroyed: textures must not outlive the GL context at exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

std::string TextureCache::keyForName(std::string_view name) {
    std::string path = FileUtils::get().fullPathForFilename(name);
    return path.empty() ? std::string(name) : path;
}

std::string TextureCache::archiveForEntry(std::string_view entryPath) {
    std::size_t slash = entryPath.find('/');
    std::string_view folder = slash == std::string_view::npos || slash == 0 ? entryPath : entryPath.substr(0, slash);
    return FileUtils::get().getLibraryCachesPath() + "data/" + std::string(folder);
}

Texture* TextureCache::find(std::string_view key) const {
    auto found = _textures.find(std::string(key));
    return found == _textures.end() ? nullptr : found->second.get();
}

Texture* TextureCache::insert(const Image& image, const std::string& key) {
    Texture* texture = Texture::createWithPixels(image.pixels().data(), image.width(), image.height());
    if (!texture) {
        MissingAssets::report(key, "the picture could not be uploaded");
        return nullptr;
    }
    texture->setKey(key);
    _textures[key] = texture;
    return texture;
}

Texture* TextureCache::loadNow(const std::string& key, const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes) return nullptr;
    // A PNG decodes in the background and is waited for when first drawn, so
    // that a screen loading several sheets pays for them side by side.
    int width = 0, height = 0;
    if (Texture::readPNGSize(*bytes, width, height)) {
        Texture* texture = Texture::createFromPNGBytes(*bytes, key);
        if (!texture) return nullptr;
        _textures[key] = texture;
        return texture;
    }
    Image image;
    std::string why;
    if (!image.decode(*bytes, why)) {
        MissingAssets::report(key, why);
        return nullptr;
    }
    return insert(image, key);
}

// ---- loading -----------------------------------------------------------------

Texture* TextureCache::addImage(std::string_view name) {
    std::string path = FileUtils::get().fullPathForFilename(name);
    if (path.empty()) {
        MissingAssets::report(name, "no such file");
        return nullptr;
    }
    if (Texture* cached = find(path)) return cached;
    std::optional<Bytes> bytes = FileUtils::get().getDataFromFile(path);
    if (!bytes) MissingAssets::report(path, "cannot read the file");
    return loadNow(path, bytes);
}

Texture* TextureCache::addImageFromZip(std::string_view entryPath) {
    std::string key(entryPath);
    if (Texture* cached = find(key)) return cached;
    return loadNow(key, FileUtils::get().getFileDataFromZip(archiveForEntry(entryPath), key, nullptr));
}

Texture* TextureCache::textureForBytes(const std::vector<std::uint8_t>& bytes, std::string_view key) {
    if (Texture* cached = find(key)) return cached;
    return loadNow(std::string(key), bytes);
}

void TextureCache::addImageAsync(std::string_view name, Node* owner, Callback callback) {
    std::string path = FileUtils::get().fullPathForFilename(name);
    if (path.empty()) {
        MissingAssets::report(name, "no such file");
        startAsync(std::string(name), {}, {}, owner, std::move(callback));
        return;
    }
    startAsync(path, path, {}, owner, std::move(callback));
}

void TextureCache::addImageFromZipAsync(std::string_view entryPath, Node* owner, Callback callback) {
    startAsync(std::string(entryPath), {}, archiveForEntry(entryPath), owner, std::move(callback));
}

void TextureCache::startAsync(std::string key, std::string path, std::string archive, Node* owner, Callback callback) {
    const std::uint64_t id = _nextRequest++;
    Request& request = _requests[id];
    request.key = key;
    request.owner = owner;
    request.hasOwner = owner != nullptr;
    request.callback = std::move(callback);
    request.cancelled = std::make_shared<std::atomic<bool>>(false);
    request.ready = find(key);
    if (request.ready || (path.empty() && archive.empty())) {
        // Answered from the cache or known missing: still in a later frame,
        // as the game starts loads and then shows a scene that waits for them.
        post(id, Image());
        return;
    }
    Worker::get().push({id, std::move(key), std::move(path), std::move(archive), request.cancelled},
                       [](std::uint64_t done, Image image) { TextureCache::get().post(done, std::move(image)); });
}

void TextureCache::post(std::uint64_t id, Image image) {
    // Moved all the way into the director's queue, so that the poster keeps
    // no share of the completion and it is destroyed on the game thread.
    auto completion = std::make_shared<Completion>(id, std::move(image));
    Director::get().performInGameThread([completion = std::move(completion)] { completion->deliver(); });
}

void TextureCache::finish(std::uint64_t id, const Image& image) {
    auto found = _requests.find(id);
    if (found == _requests.end()) return;  // cancelled
    Request request = std::move(found->second);
    _requests.erase(found);

    Handle<Texture> texture = request.ready;
    if (!texture && !image.empty()) {
        texture = find(request.key);  // another load of the same picture finished first
        if (!texture) texture = insert(image, request.key);
    }
    // The request holds the owner: a count of one means nobody else does, so
    // the owner is gone for the game and hears nothing.
    bool ownerGone = request.hasOwner && request.owner->referenceCount() == 1;
    if (!ownerGone && request.callback) request.callback(texture.get());
    // `request` lets go of the owner last; that may destroy it.
}

void TextureCache::drop(std::uint64_t id) {
    auto found = _requests.find(id);
    if (found == _requests.end()) return;
    Request request = std::move(found->second);
    _requests.erase(found);
}

void TextureCache::cancelAsyncLoads(Node* owner) {
    std::vector<Request> cancelled;
    for (auto it = _requests.begin(); it != _requests.end();) {
        if (it->second.hasOwner && it->second.owner.get() == owner) {
            it->second.cancelled->store(true);
            cancelled.push_back(std::move(it->second));
            it = _requests.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- lookup and removal ----------------------------------------------------------

Texture* TextureCache::getTextureForKey(std::string_view key) const {
    if (Texture* texture = find(key)) return texture;
    return find(keyForName(key));
}

void TextureCache::removeTexture(Texture* texture) {
    if (!texture) return;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        if (it->second.get() == texture) {
            Handle<Texture> keep = std::move(it->second);  // released once the map is consistent
            _textures.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(std::string_view key) { removeTexture(getTextureForKey(key)); }

void TextureCache::pinTexture(std::string_view name) { _pinned.insert(keyForName(name)); }

void TextureCache::removeUnusedTextures() {
    std::vector<Handle<Texture>> unused;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->referenceCount() == 1 && !_pinned.contains(it->first)) {
            unused.push_back(std::move(it->second));
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

bool TextureCache::removeUnusedTextures(std::size_t budgetBytes) {
    std::vector<Handle<Texture>> unused;
    std::size_t bytes = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second->referenceCount() == 1 && !_pinned.contains(it->first)) {
            if (!unused.empty() && bytes + it->second->byteSize() > budgetBytes) return true;
            bytes += it->second->byteSize();
            unused.push_back(std::move(it->second));
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    return false;
}

void TextureCache::removeAllTextures() {
    std::unordered_map<std::string, Handle<Texture>> all;
    all.swap(_textures);
}

std::size_t TextureCache::textureBytes() const {
    std::size_t bytes = 0;
    for (const auto& [key, texture] : _textures) bytes += texture->byteSize();
    return bytes;
}

std::vector<TextureCache::Listed> TextureCache::listTextures() const {
    std::vector<Listed> listed;
    for (const auto& [key, texture] : _textures)
        listed.push_back({key, texture->byteSize(), texture->referenceCount() > 1});
    return listed;
}

}  // namespace hz

#include "graphics/Texture.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/MissingAssets.h"
#include "graphics/Image.h"

namespace hz {
namespace {

std::atomic<std::size_t> gLiveBytes{0};
// Textures made from file bytes and not uploaded yet, oldest first (game thread).
std::vector<const Texture*> gUnuploaded;
std::atomic<std::uint64_t> gGeneration{0};
std::atomic<std::uint64_t> gBindings{0};
constexpr int kMaxTextureSide = 8192;

// Decodes pictures for textures made from file bytes. The threads live for
// the whole run; each job owns its bytes and touches no engine object.
class DecodePool {
public:
    static DecodePool& get() {
        static DecodePool* pool = new DecodePool();  // never destroyed: threads run to the end
        return *pool;
    }

    void push(std::function<void()> job) {
        {
            std::lock_guard lock(_mutex);
            _jobs.push_back(std::move(job));
        }
        _wake.notify_one();
    }

private:
    DecodePool() {
        unsigned threads = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
        for (unsigned i = 0; i < threads; ++i) std::thread([this] { run(); }).detach();
    }

    void run() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(_mutex);
                _wake.wait(lock, [this] { return !_jobs.empty(); });
                job = std::move(_jobs.front());
                _jobs.pop_front();
            }
            job();
            Image::releaseThreadState();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

}  // namespace

struct Texture::Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    Image image;
    std::string why;
    std::string key;
};

Texture* Texture::createWithPixels(const std::uint8_t* rgba, int width, int height) {
    return hz::create<Texture>(rgba, width, height);
}

Texture* Texture::createFromPNGBytes(std::vector<std::uint8_t> bytes, std::string key) {
    return hz::create<Texture>(std::move(bytes), std::move(key));
}

bool Texture::readPNGSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The signature, then the IHDR chunk: length, "IHDR", width, height.
    if (bytes.size() < 24 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
    if (!std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return false;
    std::uint32_t w = bigEndian32(&bytes[16]), h = bigEndian32(&bytes[20]);
    if (w == 0 || h == 0 || w > kMaxTextureSide || h > kMaxTextureSide) return false;
    width = int(w);
    height = int(h);
    return true;
}

bool Texture::init(const std::uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) return false;
    _width = width;
    _height = height;
    gLiveBytes += byteSize();
    return upload(rgba, width, height);
}

bool Texture::init(std::vector<std::uint8_t> pngBytes, std::string key) {
    if (!readPNGSize(pngBytes, _width, _height)) return false;
    gLiveBytes += byteSize();
    _key = key;
    auto pending = std::make_shared<Pending>();
    pending->key = std::move(key);
    _pending = pending;
    gUnuploaded.push_back(this);
    DecodePool::get().push([pending, bytes = std::move(pngBytes)] {
        Image image;
        std::string why;
        bool ok = image.decode(bytes, why);
        std::lock_guard lock(pending->mutex);
        if (ok) pending->image = std::move(image);
        pending->why = ok ? "" : why;
        pending->finished = true;
        pending->done.notify_all();
    });
    return true;
}

unsigned Texture::getName() const {
    if (_pending) finishPending(true);
    return _name;
}

bool Texture::finishPending(bool wait) const {
    std::shared_ptr<Pending> pending = _pending;
    std::unique_lock lock(pending->mutex);
    if (!pending->finished) {
        if (!wait) return false;
        pending->done.wait(lock, [&] { return pending->finished; });
    }
    _pending.reset();
    std::erase(gUnuploaded, this);
    const Image& image = pending->image;
    if (image.empty())
        MissingAssets::report(pending->key, pending->why);
    else if (image.width() != _width || image.height() != _height)
        MissingAssets::report(pending->key, "the picture's size differs from its header");
    else
        upload(image.pixels().data(), _width, _height);
    pending->image = Image();  // the pixels now live on the GPU
    return true;
}

void Texture::uploadDecoded(std::size_t budgetBytes) {
    std::size_t spent = 0;
    for (std::size_t i = 0; i < gUnuploaded.size();) {
        const Texture* texture = gUnuploaded[i];
        if (spent > 0 && spent + texture->byteSize() > budgetBytes) break;
        if (texture->finishPending(false))
            spent += texture->byteSize();  // it has left the list
        else
            ++i;
    }
}

std::size_t Texture::pendingUploads() { return gUnuploaded.size(); }

// A new texture changes no frame drawn before it: those frames never drew it,
// and a texture name used again was a deleted one, whose deletion counted.
bool Texture::upload(const std::uint8_t* rgba, int width, int height) const {
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    noteBound();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return _name != 0;
}

Texture::~Texture() {
    if (_pending) std::erase(gUnuploaded, this);
    if (_name) {
        glDeleteTextures(1, &_name);
        noteChanged();  // a new texture may get the same name
    }
    gLiveBytes -= byteSize();
}

std::size_t Texture::liveBytes() { return gLiveBytes.load(); }

std::uint64_t Texture::generation() { return gGeneration.load(std::memory_order_relaxed); }

void Texture::noteChanged() {
    gGeneration.fetch_add(1, std::memory_order_relaxed);
    noteBound();
}

std::uint64_t Texture::bindings() { return gBindings.load(std::memory_order_relaxed); }

void Texture::noteBound() { gBindings.fetch_add(1, std::memory_order_relaxed); }

}  // namespace hz

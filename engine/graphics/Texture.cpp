#include "graphics/Texture.h"

#include <GLES2/gl2.h>
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/BackgroundWork.h"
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

// Atlas pages: rows of square cells, the cells of a row of one size, each a
// picture of at most kPackedSide pixels a side with a border of one pixel
// copied from its edges. Pictures of every size share a page, so that quads
// of any of them batch together. A page belongs to the GL context it was made
// in; a picture packs only into a page of the context current at its upload.
constexpr int kAtlasSide = 512;
constexpr int kPackedSide = 64;
constexpr int kCellsPerRowMax = 1024;  // a cell's number is row * this + column

struct AtlasRow {
    int cellSide = 0;  // with the border
    int top = 0;
    std::vector<bool> used;
};

struct AtlasPage {
    unsigned name = 0;  // 0: a free entry
    void* context = nullptr;
    std::vector<AtlasRow> rows;
    int nextTop = 0;  // where the next row starts
    int usedCount = 0;
};
std::vector<AtlasPage> gPages;  // game thread

int cellSideFor(int width, int height) {
    const int side = std::max(width, height);
    for (int inner : {16, 32, kPackedSide})
        if (side <= inner) return inner + 2;
    return 0;
}

// A free cell of `cellSide` in a page of the current context: in a row of
// that size, else in a new row, else in a new page. False when no page can
// be made.
bool takeCell(int cellSide, int& pageIndex, int& cellIndex) {
    void* context = SDL_GL_GetCurrentContext();
    if (!context) return false;
    auto inRow = [&](std::size_t p, std::size_t r) {
        AtlasRow& row = gPages[p].rows[r];
        const auto free = std::find(row.used.begin(), row.used.end(), false);
        if (row.cellSide != cellSide || free == row.used.end()) return false;
        pageIndex = int(p), cellIndex = int(r) * kCellsPerRowMax + int(free - row.used.begin());
        return true;
    };
    for (std::size_t p = 0; p < gPages.size(); ++p)
        if (gPages[p].name && gPages[p].context == context)
            for (std::size_t r = 0; r < gPages[p].rows.size(); ++r)
                if (inRow(p, r)) return true;
    auto newRow = [&](std::size_t p) {
        AtlasPage& page = gPages[p];
        if (page.nextTop + cellSide > kAtlasSide) return false;
        page.rows.push_back({cellSide, page.nextTop, std::vector<bool>(std::size_t(kAtlasSide / cellSide), false)});
        page.nextTop += cellSide;
        return inRow(p, page.rows.size() - 1);
    };
    for (std::size_t p = 0; p < gPages.size(); ++p)
        if (gPages[p].name && gPages[p].context == context && newRow(p)) return true;
    AtlasPage page;
    glGenTextures(1, &page.name);
    if (!page.name) return false;
    glBindTexture(GL_TEXTURE_2D, page.name);
    Texture::noteBound();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSide, kAtlasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    Texture::sampleAsPictures();
    page.context = context;
    const auto entry = std::find_if(gPages.begin(), gPages.end(), [](const AtlasPage& p) { return p.name == 0; });
    const std::size_t index = std::size_t(entry - gPages.begin());
    if (entry == gPages.end())
        gPages.push_back(std::move(page));
    else
        *entry = std::move(page);
    return newRow(index);
}

void releaseCell(int pageIndex, int cellIndex) {
    AtlasPage& page = gPages[std::size_t(pageIndex)];
    page.rows[std::size_t(cellIndex / kCellsPerRowMax)].used[std::size_t(cellIndex % kCellsPerRowMax)] = false;
    if (--page.usedCount > 0) return;
    if (page.context == SDL_GL_GetCurrentContext()) glDeleteTextures(1, &page.name);
    page = AtlasPage();
}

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

Texture* Texture::createWithPixels(const std::uint8_t* rgba, int width, int height, Packing packing) {
    return hz::create<Texture>(rgba, width, height, packing);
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

bool Texture::init(const std::uint8_t* rgba, int width, int height, Packing packing) {
    if (!rgba || width <= 0 || height <= 0) return false;
    _packing = packing;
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
    BackgroundWork::begin();  // ends once the decode is there to upload
    DecodePool::get().push([pending, bytes = std::move(pngBytes)] {
        Image image;
        std::string why;
        bool ok = image.decode(bytes, why);
        {
            std::lock_guard lock(pending->mutex);
            if (ok) pending->image = std::move(image);
            pending->why = ok ? "" : why;
            pending->finished = true;
            pending->done.notify_all();
        }
        BackgroundWork::end();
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
// So does a picture in a cell that was free: the cell's release counted.
bool Texture::upload(const std::uint8_t* rgba, int width, int height) const {
    const int cellSide = _packing == Packing::Shared ? cellSideFor(width, height) : 0;
    if (cellSide && takeCell(cellSide, _page, _cell)) {
        AtlasPage& page = gPages[std::size_t(_page)];
        AtlasRow& row = page.rows[std::size_t(_cell / kCellsPerRowMax)];
        row.used[std::size_t(_cell % kCellsPerRowMax)] = true;
        ++page.usedCount;
        // The picture with its edge pixels copied once around it.
        const int w = width + 2, h = height + 2;
        std::vector<std::uint8_t> bordered(std::size_t(w) * std::size_t(h) * 4);
        for (int y = 0; y < h; ++y) {
            const int from = std::clamp(y - 1, 0, height - 1);
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p =
                    rgba + (std::size_t(from) * std::size_t(width) + std::size_t(std::clamp(x - 1, 0, width - 1))) * 4;
                std::copy(p, p + 4, &bordered[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4]);
            }
        }
        const int left = _cell % kCellsPerRowMax * cellSide, top = row.top;
        glBindTexture(GL_TEXTURE_2D, page.name);
        noteBound();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
        _name = page.name;
        _uvScale[0] = float(width) / kAtlasSide, _uvScale[1] = float(height) / kAtlasSide;
        _uvOffset[0] = float(left + 1) / kAtlasSide, _uvOffset[1] = float(top + 1) / kAtlasSide;
        return true;
    }
    _page = -1, _cell = -1;
    glGenTextures(1, &_name);
    glBindTexture(GL_TEXTURE_2D, _name);
    noteBound();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    sampleAsPictures();
    return _name != 0;
}

void Texture::sampleAsPictures() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Texture::~Texture() {
    if (_pending) std::erase(gUnuploaded, this);
    if (_cell >= 0) {
        releaseCell(_page, _cell);
        noteChanged();  // another picture may take the cell
    } else if (_name) {
        glDeleteTextures(1, &_name);
        noteChanged();  // a new texture may get the same name
    }
    gLiveBytes -= byteSize();
}

std::size_t Texture::atlasPages() {
    return std::size_t(std::count_if(gPages.begin(), gPages.end(), [](const AtlasPage& p) { return p.name != 0; }));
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

// The texture cache: pictures by full path, from the downloaded archives and
// from bytes; asynchronous loads that always answer in a later frame and
// never to an owner that has gone; what removal and purging keep; and the
// decoder's pixel order.
#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "core/BackgroundWork.h"
#include "core/MissingAssets.h"
#include "files/FileUtils.h"
#include "graphics/Image.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/TextureCache.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {
namespace fs = std::filesystem;

// Writes a PNG of `width` x `height` pixels, each given by `pixel(x, y)`.
template <class PixelFn>
void writePng(const fs::path& path, int width, int height, PixelFn pixel) {
    fs::create_directories(path.parent_path());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // ASSERT macros return without a value, so the helpers that use them have to be void.
    ASSERT_NE(surface, nullptr);
    for (int y = 0; y < height; ++y) {
        // SDL may pad its rows, so each row is found through the surface's pitch and not through
        // width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            Color4B c = pixel(x, y);
            row[x * 4] = c.r, row[x * 4 + 1] = c.g, row[x * 4 + 2] = c.b, row[x * 4 + 3] = c.a;
        }
    }
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(surface);
}

void writePng(const fs::path& path, int width, int height, Color4B color) {
    writePng(path, width, height, [color](int, int) { return color; });
}

// A file that cannot be opened gives an empty vector and no error.
std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeArchive(const fs::path& path, const std::string& entry, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The last argument, 0, leaves the bytes with the caller. libzip reads them only when the
    // archive is closed, so they must stay alive until then.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    zip_int64_t index = zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0);
    // Encryption is set as a property of the entry and takes effect when the archive is written,
    // so this has to come before `zip_close`.
    ASSERT_EQ(zip_file_set_encryption(archive, zip_uint64_t(index), ZIP_EM_AES_256, build_settings::kArchivePassword),
              0);
    // Nothing is on disk before this call, which writes the whole archive; its result therefore
    // decides whether the helper worked.
    ASSERT_EQ(zip_close(archive), 0);
}

long countOf(const std::vector<std::string>& list, const std::string& item) {
    return std::count(list.begin(), list.end(), item);
}

// A node that notes its own destruction.
class Watched : public Node {
public:
    // The flag belongs to the caller and must outlive the node, because the destructor writes to
    // it without a check. Nodes have to be made here, where the pointer is set. The `hz::` is
    // needed, since plain `create` would find this method instead of the template.
    static Watched* create(bool* destroyed) {
        Watched* node = hz::create<Watched>();
        node->_destroyed = destroyed;
        return node;
    }
    ~Watched() override { *_destroyed = true; }
    bool* _destroyed = nullptr;
};

// A package folder with a few pictures, and a writable folder for archives.
class TextureCacheTest : public test::EngineFixture {
protected:
    // The cache, the list of missing assets and the file paths are shared by the whole process, so
    // each test resets them before it starts.
    void SetUp() override {
        EngineFixture::SetUp();
        // The process number and the test's name keep tests that run side by side out of each
        // other's folders.
        root = fs::path(::testing::TempDir()) /
               fmt::format("hz_textures_{}_{}", ::getpid(),
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        writePng(root / "package" / "red.png", 4, 2, Color4B(255, 0, 0, 255));
        writePng(root / "package" / "green.png", 8, 8, Color4B(0, 255, 0, 255));
        writePng(root / "package" / "blue.png", 2, 2, Color4B(0, 0, 255, 255));
        // The file begins with a proper PNG signature and goes on with text, so it looks like a
        // picture until it is decoded.
        std::ofstream(root / "package" / "damaged.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not really";
        FileUtils& files = FileUtils::get();
        files.setPackagePath((root / "package").string());
        files.setWritablePath((root / "writable").string());
        files.setSearchPaths({});
        MissingAssets::clear();
        // Textures removed from the cache can still be held by the autorelease pool, so the pool
        // is drained after the removal and not before it.
        cache().removeAllTextures();
        AutoreleasePool::drain();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        cache().removeAllTextures();
        fs::remove_all(root);
    }

    static TextureCache& cache() { return TextureCache::get(); }
    // The full path of a package picture, which is the key the cache files it under even when it
    // was asked for by its short name.
    std::string pathOf(const std::string& name) const { return (root / "package" / name).string(); }
    // One frame, with the decoding thread's work settled before it as a
    // driver settles it, so that each run takes the same frames.
    void settledFrame() {
        ASSERT_TRUE(BackgroundWork::waitIdle(10));
        stepFrames(1);
    }

    fs::path root;
};

TEST_F(TextureCacheTest, ImageDecodesTopRowFirstInRgbaOrderAndRefusesDamagedData) {
    // Two corners are not opaque. They must come back with their colour untouched, so a decoder
    // that multiplied colour by alpha would fail on the green corner and turn the last, white one
    // black.
    const Color4B corners[4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 255}, {255, 255, 255, 0}};
    writePng(root / "corners.png", 2, 2, [&](int x, int y) { return corners[y * 2 + x]; });
    Image image;
    std::string why;
    ASSERT_TRUE(image.decode(readBytes(root / "corners.png"), why)) << why;
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 2);
    for (int i = 0; i < 4; ++i) {
        const std::uint8_t* p = image.pixels().data() + i * 4;
        EXPECT_EQ(Color4B(p[0], p[1], p[2], p[3]), corners[i]) << "pixel " << i;
    }

    std::vector<std::uint8_t> truncated = readBytes(root / "corners.png");
    truncated.resize(truncated.size() / 2);
    // The image still holds the good picture from above when the first bad input arrives. A failed
    // decode must empty it, not leave the old pixels behind.
    for (const auto& bytes : {truncated, readBytes(root / "package" / "damaged.png"), std::vector<std::uint8_t>()}) {
        EXPECT_FALSE(image.decode(bytes, why));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(why.empty());
    }
}

TEST_F(TextureCacheTest, SyncLoadIsKeyedByFullPathAndMissingOrDamagedPicturesAreReportedOnce) {
    Texture* red = cache().addImage("red.png");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->getPixelsWide(), 4);
    EXPECT_EQ(red->getPixelsHigh(), 2);
    EXPECT_EQ(red->getKey(), pathOf("red.png"));
    // The short name and the full path must lead to one texture, for loading as well as for
    // looking up, or the same file would be held twice.
    EXPECT_EQ(cache().addImage("red.png"), red);
    EXPECT_EQ(cache().addImage(pathOf("red.png")), red);
    EXPECT_EQ(cache().getTextureForKey("red.png"), red);
    EXPECT_EQ(cache().getTextureForKey(pathOf("red.png")), red);

    // Failures are not cached as textures, so each round asks again, yet the list of missing
    // assets must not grow with it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cache().addImage("absent.png"), nullptr);
        EXPECT_EQ(cache().addImage("damaged.png"), nullptr);
    }
    const auto missing = MissingAssets::list();
    // The two failures are listed differently: a file that was not found under the name asked for,
    // a file that was found but not decoded under its full path.
    EXPECT_EQ(countOf(missing, "absent.png"), 1);
    EXPECT_EQ(countOf(missing, pathOf("damaged.png")), 1);
    EXPECT_EQ(cache().textureCount(), 1u);
    // Only red.png counts: 4 x 2 pixels of four bytes are 32 bytes.
    EXPECT_EQ(cache().textureBytes(), 4u * 2 * 4);
}

// Every way an asynchronous load can end answers on the game thread in the
// frame after the one that asked, never within the call.
TEST_F(TextureCacheTest, AsyncLoadAnswersInALaterFrameAlsoWhenCachedOrFailed) {
    makeArchive(root / "writable" / "data" / "chara", "chara/blue.png", readBytes(root / "package" / "blue.png"));
    // Loaded beforehand, so that the green.png case below is answered from the cache without any
    // decoding.
    cache().addImage("green.png");
    struct Case {
        const char* name;
        bool fromArchive;
        bool loads;
    } cases[] = {
        {"red.png", false, true},      {"green.png", false, true},     {"absent.png", false, false},
        {"damaged.png", false, false}, {"chara/blue.png", true, true}, {"chara/absent.png", true, false},
    };
    Scene* scene = runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<std::uint64_t> answeredIn;
        Texture* answer = nullptr;
        std::uint64_t askedIn = 0;
        bool returned = false;
        // The question is asked from a scheduled call, so it falls inside a frame and has a frame
        // number to compare the answer with.
        scene->scheduleOnce(
            [&](float) {
                askedIn = Director::get().getFrameCount();
                auto callback = [&](Texture* texture) {
                    // `returned` is set only after the load call comes back, so a callback that
                    // ran within the call would still find it false.
                    EXPECT_TRUE(returned) << "answered inside the call";
                    answeredIn = Director::get().getFrameCount();
                    answer = texture;
                };
                if (c.fromArchive)
                    cache().addImageFromZipAsync(c.name, nullptr, callback);
                else
                    cache().addImageAsync(c.name, nullptr, callback);
                returned = true;
            },
            0, "ask");
        // The first settled frame runs the scheduled question. The second waits for the decoding
        // to finish and then delivers the answer, so a question in frame 20 is answered in frame
        // 21.
        settledFrame();
        ASSERT_TRUE(returned);
        EXPECT_FALSE(answeredIn);
        settledFrame();
        ASSERT_TRUE(answeredIn);
        EXPECT_EQ(*answeredIn, askedIn + 1);
        EXPECT_EQ(answer != nullptr, c.loads);
        if (c.loads) {
            // The same name finds the texture in both kinds of case: the cache resolves a package
            // name to its path, and files an archive picture under its entry name.
            EXPECT_EQ(cache().getTextureForKey(c.name), answer);
        }
    }
    EXPECT_EQ(cache().pendingLoads(), 0u);
}

TEST_F(TextureCacheTest, AsyncLoadNeverAnswersAnOwnerThatHasGone) {
    cache().addImage("green.png");
    runScene();
    // After the load above, the three names stand for the three kinds of load: one that has to be
    // decoded, one already cached and one that fails.
    for (const char* name : {"red.png", "green.png", "absent.png"}) {
        SCOPED_TRACE(name);
        bool destroyed = false, answered = false, keptAnswered = false;
        Handle<Node> kept = Node::create();  // removed from view but still held: it hears
        {
            Handle<Watched> owner = Watched::create(&destroyed);
            Director::get().getRunningScene()->addChild(owner);
            cache().addImageAsync(name, owner, [&](Texture*) { answered = true; });
            cache().addImageAsync(name, kept, [&](Texture*) { keptAnswered = true; });
            owner->removeFromParent();
        }
        AutoreleasePool::drain();  // the end of the frame that made them
        for (int i = 0; i < 3; ++i) settledFrame();
        EXPECT_FALSE(answered);
        // Checked only after the frames have run, so a load may hold on to its owner for a while
        // but not beyond its answer.
        EXPECT_TRUE(destroyed);
        // Being out of the scene is not what silences a load. This node was never in it, but its
        // handle keeps it alive, so it is answered.
        EXPECT_TRUE(keptAnswered);
    }

    // Cancelled loads never answer, and nothing stays behind for them.
    bool answered = false;
    Node* owner = Node::create();
    Director::get().getRunningScene()->addChild(owner);
    cache().addImageAsync("blue.png", owner, [&](Texture*) { answered = true; });
    cache().addImageAsync("green.png", owner, [&](Texture*) { answered = true; });
    cache().cancelAsyncLoads(owner);
    // The count drops at once, with no frame in between, both for the load that needs decoding and
    // for the one that is cached.
    EXPECT_EQ(cache().pendingLoads(), 0u);
    for (int i = 0; i < 3; ++i) settledFrame();
    EXPECT_FALSE(answered);
}

TEST_F(TextureCacheTest, LoadWhoseAnswerIsDroppedUnrunLetsGoOfItsOwner) {
    bool destroyed = false;
    // The test keeps no handle to this node, so once the load lets go nothing of the test's own
    // keeps it alive.
    cache().addImageAsync("red.png", Watched::create(&destroyed), [](Texture*) { ADD_FAILURE() << "answered"; });
    // By now the decoding is done, but no frame has run, so the answer is waiting in the queue.
    ASSERT_TRUE(BackgroundWork::waitIdle(10));
    Director::get().reset();  // drops the queued answer
    EXPECT_EQ(cache().pendingLoads(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST_F(TextureCacheTest, SpriteTakesItsPictureWhenTheAsyncLoadCompletes) {
    Scene* scene = runScene();
    // A rectangle given up front fixes the size before the picture is there. The sprite without
    // one is 0 x 0 until its load completes and then takes the picture's 4 x 2.
    Sprite* cut = Sprite::createAsync("green.png", Rect(2, 2, 4, 3));
    Sprite* whole = Sprite::createAsync("red.png");
    Sprite* missing = Sprite::createAsync("absent.png", Rect(0, 0, 5, 5));
    for (Sprite* sprite : {cut, whole, missing}) {
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
    }
    EXPECT_TRUE(cut->isBlank());
    EXPECT_EQ(cut->getContentSize(), Size(4, 3));
    EXPECT_EQ(whole->getContentSize(), Size(0, 0));
    Director::get().render();
    EXPECT_EQ(Director::get().getRenderer()->drawCallsLastFrame(), 0);

    settledFrame();
    EXPECT_FALSE(cut->isBlank());
    EXPECT_EQ(cut->getTexture(), cache().getTextureForKey("green.png"));
    EXPECT_EQ(cut->getTextureRect(), Rect(2, 2, 4, 3));
    EXPECT_EQ(whole->getContentSize(), Size(4, 2));
    // A failed load leaves the sprite blank, so it adds no draw call to the count below.
    EXPECT_TRUE(missing->isBlank());
    Director::get().render();
    EXPECT_EQ(Director::get().getRenderer()->drawCallsLastFrame(), 1) << "the two small pictures share an atlas page";

    // A picture set by hand wins over one that arrives later.
    Sprite* replaced = Sprite::createAsync("blue.png");
    scene->addChild(replaced);
    // The load for blue.png is still under way here. When it completes in the next frame it must
    // find the sprite taken and leave red.png in place.
    replaced->setTexture(cache().addImage("red.png"));
    settledFrame();
    EXPECT_EQ(replaced->getTexture(), cache().getTextureForKey("red.png"));
}

// Pictures decoded in the background go up before anything draws them, no
// more a call than the budget allows (but always one); one dropped before its
// upload leaves nothing behind.
TEST_F(TextureCacheTest, DecodedPicturesUploadAheadWithinTheBudget) {
    Handle<Texture> red = cache().addImage("red.png");
    Handle<Texture> green = cache().addImage("green.png");
    cache().addImage("blue.png");
    cache().removeTextureForKey("blue.png");
    // The pool's hold on blue.png ends here, so with its cache entry gone it is destroyed. The
    // other two are held by handles.
    AutoreleasePool::drain();
    ASSERT_EQ(Texture::pendingUploads(), 2u) << "the dropped picture left the list";
    // Decoding runs on another thread, so a call may find nothing ready and is repeated after a
    // pause. The limit of 1000 rounds ends the loop, and fails the test, if the uploads never
    // happen.
    for (int i = 0; i < 1000 && Texture::pendingUploads() > 0; ++i) {
        const std::size_t before = Texture::pendingUploads();
        Texture::uploadDecoded(1);
        // Either picture is larger than one byte, so this budget allows only the one upload that a
        // call may always make. A drop of 0 or 1 is accepted, as the picture may not be decoded
        // yet.
        EXPECT_LE(before - Texture::pendingUploads(), 1u) << "one a call within a budget of one byte";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Texture::pendingUploads(), 0u);
    EXPECT_NE(red->getName(), 0u);
    EXPECT_NE(green->getName(), 0u);
}

// The three pictures differ in who holds them: red.png is pinned, green.png is shown by a sprite,
// and blue.png is held by the cache alone once the pool is drained.
TEST_F(TextureCacheTest, PurgeDropsOnlyWhatTheCacheAloneHoldsAndKeepsPinnedPictures) {
    Texture* red = cache().addImage("red.png");
    cache().addImage("green.png");
    cache().addImage("blue.png");
    cache().pinTexture("red.png");
    Handle<Sprite> sprite = Sprite::create("green.png");
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().textureCount(), 3u) << "textures made this frame are still held by the frame";

    AutoreleasePool::drain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureForKey("red.png"), red);
    EXPECT_NE(cache().getTextureForKey("green.png"), nullptr);
    EXPECT_EQ(cache().getTextureForKey("blue.png"), nullptr);
    EXPECT_EQ(cache().textureCount(), 2u);
    // What is left is red.png with 8 pixels and green.png with 64, at four bytes each: 288 bytes.
    EXPECT_EQ(cache().textureBytes(), (4u * 2 + 8 * 8) * 4);

    // Pins survive a full purge: the picture is pinned again when reloaded.
    cache().removeAllTextures();
    // A full purge spares neither the pinned picture nor the one a sprite still shows; both leave
    // the cache.
    EXPECT_EQ(cache().textureCount(), 0u);
    cache().addImage("red.png");
    AutoreleasePool::drain();
    cache().removeUnusedTextures();
    // After the drain the cache is the only holder of the reloaded picture, so only a pin that
    // outlasted the purge can have kept it.
    EXPECT_NE(cache().getTextureForKey("red.png"), nullptr);
}

TEST_F(TextureCacheTest, APurgeByShareDropsAtLeastOneACallUntilOnlyTheHeldAndPinnedAreLeft) {
    cache().addImage("red.png");
    cache().addImage("green.png");
    cache().addImage("blue.png");
    AutoreleasePool::drain();
    // A budget of a byte still drops one a call, and says whether more are left.
    EXPECT_TRUE(cache().removeUnusedTextures(1));
    EXPECT_EQ(cache().textureCount(), 2u);
    EXPECT_TRUE(cache().removeUnusedTextures(1));
    EXPECT_EQ(cache().textureCount(), 1u);
    EXPECT_FALSE(cache().removeUnusedTextures(1));
    EXPECT_EQ(cache().textureCount(), 0u);
    EXPECT_FALSE(cache().removeUnusedTextures(1)) << "nothing to drop";

    // A budget that holds them all drops them at once, but never a held or pinned one.
    cache().pinTexture("red.png");
    Texture* red = cache().addImage("red.png");
    cache().addImage("blue.png");
    Handle<Sprite> sprite = Sprite::create("green.png");
    AutoreleasePool::drain();
    // A budget of 2^30 bytes is far more than these small pictures take. Only blue.png can go, and
    // false means that nothing else may be dropped.
    EXPECT_FALSE(cache().removeUnusedTextures(std::size_t(1) << 30));
    EXPECT_EQ(cache().textureCount(), 2u);
    EXPECT_EQ(cache().getTextureForKey("red.png"), red);
    EXPECT_NE(cache().getTextureForKey("green.png"), nullptr);
}

TEST_F(TextureCacheTest, RemovedTextureLivesOnWhileASpriteShowsIt) {
    Scene* scene = runScene();
    Sprite* sprite = Sprite::create("red.png");
    sprite->setScale(10);
    sprite->setPosition(160, 284);
    scene->addChild(sprite);
    Texture* before = sprite->getTexture();
    // After this the texture is held by the cache and the sprite only, so the removal below leaves
    // the sprite as its last holder.
    AutoreleasePool::drain();

    cache().removeTextureForKey("red.png");
    EXPECT_EQ(cache().getTextureForKey("red.png"), nullptr);
    EXPECT_EQ(sprite->getTexture(), before);
    Director::get().render();
    std::vector<unsigned char> frame;
    ASSERT_TRUE(Director::get().getOpenGLView()->readFrame(frame));
    // Row 568, column 320 is the middle of the 640 x 1136 frame. The sprite covers 40 x 20 points
    // around it, so the pixel is well inside the picture.
    const std::size_t centre = (std::size_t(568) * 640 + 320) * 4;
    EXPECT_EQ(frame[centre], 255);
    EXPECT_EQ(frame[centre + 1], 0);

    Texture* again = cache().addImage("red.png");
    EXPECT_NE(again, before) << "a fresh load, the old texture being still in use";
}

TEST_F(TextureCacheTest, ArchivePicturesAreCachedUnderTheirEntryPath) {
    const std::string caches = FileUtils::get().getLibraryCachesPath();
    // The first folder of an entry names its archive, so everything under chara/ comes from one
    // file. A name with no folder is its own archive, and a leading slash does not count as the
    // end of a folder.
    EXPECT_EQ(TextureCache::archiveForEntry("chara/ch_001/face.png"), caches + "data/chara");
    EXPECT_EQ(TextureCache::archiveForEntry("system.png"), caches + "data/system.png");
    EXPECT_EQ(TextureCache::archiveForEntry("/loose.png"), caches + "data//loose.png");

    makeArchive(root / "writable" / "data" / "chara", "chara/blue.png", readBytes(root / "package" / "blue.png"));
    Texture* blue = cache().addImageFromZip("chara/blue.png");
    ASSERT_NE(blue, nullptr);
    // The key is the entry path as given, not the path of the archive on disk.
    EXPECT_EQ(blue->getKey(), "chara/blue.png");
    EXPECT_EQ(cache().addImageFromZip("chara/blue.png"), blue);
    EXPECT_EQ(cache().getTextureForKey("chara/blue.png"), blue);
    cache().removeTextureForKey_fromZIP("chara/blue.png");
    EXPECT_EQ(cache().getTextureForKey("chara/blue.png"), nullptr);

    // These two fail at different steps: the first archive exists but lacks the entry, the second
    // does not exist. Each gives null and is listed once.
    EXPECT_EQ(cache().addImageFromZip("chara/absent.png"), nullptr);
    EXPECT_EQ(cache().addImageFromZip("nowhere/absent.png"), nullptr);
    EXPECT_EQ(MissingAssets::list().size(), 2u);
}

TEST_F(TextureCacheTest, BytesAreCachedUnderTheirAddress) {
    const std::string address = "http://example.invalid/banner.png";
    Texture* banner = cache().textureForBytes(readBytes(root / "package" / "green.png"), address);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getPixelsWide(), 8);
    EXPECT_EQ(cache().getTextureForKey(address), banner);
    // With the address already cached, the bytes are not needed: even empty ones return the first
    // texture.
    EXPECT_EQ(cache().textureForBytes({}, address), banner);
    EXPECT_EQ(cache().textureForBytes({1, 2, 3}, "http://example.invalid/junk"), nullptr);
    // Bytes that cannot be decoded are listed under their address, as there is no file path to
    // name.
    EXPECT_EQ(countOf(MissingAssets::list(), "http://example.invalid/junk"), 1);
}

}  // namespace
}  // namespace hz

// Sprites, nine-slice sprites and progress bars as they reach the screen:
// blocks of colour, tint and blending, texture rectangles and mirroring,
// drawing order, batching into draw calls, culling, and what a sprite
// without its picture draws.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "graphics/NineSliceSprite.h"
#include "graphics/ProgressTimer.h"
#include "graphics/Renderer.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteFrame.h"
#include "graphics/Texture.h"
#include "support/EngineFixture.h"

namespace hz {
namespace {

// A texture whose pixel (x, y), top row first, is `pixel(x, y)`.
Texture* makeTexture(int width, int height, const std::function<Color4B(int, int)>& pixel,
                     Texture::Packing packing = Texture::Packing::Shared) {
    // Pixels go in row by row from the top, four bytes each, so pixel (x, y) starts at byte (y *
    // width + x) * 4. With a width of 4, pixel (1, 2) starts at byte 36.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color4B c = pixel(x, y);
            rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return Texture::createWithPixels(rgba.data(), width, height, packing);
}

// The bytes of a PNG file of one colour, as an archive holds them.
std::vector<std::uint8_t> solidPNG(Color4B color) {
    std::vector<std::uint8_t> rgba;
    // Sixteen equal pixels make a 4 x 4 picture, which is why the surface below is given a pitch
    // of 16 bytes: four pixels of four bytes.
    for (int i = 0; i < 16; ++i) rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    // SDL does not copy these pixels, so `rgba` has to live until the surface is freed at the end
    // of the function.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), 4, 4, 32, 16, SDL_PIXELFORMAT_RGBA32);
    // A memory stream cannot grow, so the buffer is made larger than a 4 x 4 PNG needs and is cut
    // to the written length afterwards.
    std::vector<std::uint8_t> file(4096);
    SDL_RWops* out = SDL_RWFromMem(file.data(), int(file.size()));
    // The last argument, 0, leaves the stream open after saving. The next line needs it open,
    // because the stream's position is the only record of how many bytes were written.
    const bool saved = surface && out && IMG_SavePNG_RW(surface, out, 0) == 0;
    // If the surface, the stream or the save failed, the result is an empty vector, not 4096 zero
    // bytes.
    file.resize(saved ? std::size_t(SDL_RWtell(out)) : 0);
    if (out) SDL_RWclose(out);
    SDL_FreeSurface(surface);
    return file;
}

Texture* solid(Color4B color, Texture::Packing packing = Texture::Packing::Shared) {
    return makeTexture(
        4, 4, [color](int, int) { return color; }, packing);
}

// 4 x 4 pixels: red, green on the top row of quadrants; blue, white below.
Texture* quadrants() {
    // The split is at 2 on both axes and the row is tested first: pixel (1, 3) is in the lower
    // half and to the left, so it is blue. Four different corners let a test tell a flip in x from
    // a flip in y.
    return makeTexture(4, 4, [](int x, int y) {
        if (y < 2) return x < 2 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
        return x < 2 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
    });
}

// With no texture, the rectangle only gives the size and the colour is what shows. The anchor
// stays at the middle, so a 40 x 40 block placed at (160, 284) reaches 20 points to each side of
// it.
Sprite* block(Rect rect, Color3B color) {
    Sprite* sprite = Sprite::create();
    sprite->setTextureRect(rect);
    sprite->setColor(color);
    return sprite;
}

::testing::AssertionResult near(Color4B actual, Color4B expected) {
    // Each channel may be off by up to 4, which leaves room for rounding in blending and
    // filtering: 60 passes for 64, 69 does not. Alpha is not compared, since `at` reports 255 for
    // every pixel.
    auto close = [](int a, int b) { return std::abs(a - b) <= 4; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

// Tests build a scene, call `render` and then look at pixels with `at`. `at` reads the copy kept
// in `_frame`, so a change to the scene shows there only after another `render`.
class SpriteTest : public test::EngineFixture {
protected:
    // Draws the running scene and keeps the frame.
    void render() {
        Director::get().render();
        // A failed ASSERT returns from `render` alone and the test goes on with the old `_frame`.
        // Tests that compare whole frames therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(Director::get().getOpenGLView()->readFrame(_frame));
    }
    int drawCalls() { return Director::get().getRenderer()->drawCallsLastFrame(); }
    // The frame's pixel under design point (x, y): two pixels to a point.
    Color4B at(float x, float y) const {
        // Design points count upwards from the bottom while the frame's rows count down from the
        // top, hence the subtraction. Point (160, 284) becomes column 320 of row 1135 - 568 = 567.
        // There is no range check: x must be in 0 to under 320 and y in 0 to under 568.
        const int px = int(x * 2), py = 1136 - 1 - int(y * 2);
        const unsigned char* p = _frame.data() + (std::size_t(py) * 640 + std::size_t(px)) * 4;
        return Color4B(p[0], p[1], p[2], 255);
    }

    std::vector<unsigned char> _frame;
};

// The colour of the frame where nothing was drawn.
const Color4B kBlack(0, 0, 0, 255);

// Each case adds its sprites to a node in the middle of the screen, all of them 40 points wide,
// and states the colour expected at that middle.
TEST_F(SpriteTest, ColourTintOpacityAndBlendingReachThePixels) {
    struct Case {
        const char* what;
        std::function<void(Node&)> build;
        Color4B expected;
    } cases[] = {
        {"a sprite with no picture is a block of its colour",
         [](Node& s) {
             s.addChild(block(Rect(0, 0, 40, 40), Color3B{10, 200, 30}));
         },
         Color4B(10, 200, 30, 255)},
        {"the tint multiplies the picture",
         [](Node& s) {
             // The tint scales each channel by its value over 255: 200 * 128 / 255 is about 100,
             // 100 * 255 / 255 stays 100, and 50 * 0 is 0.
             Sprite* sprite = Sprite::createWithTexture(solid(Color4B(200, 100, 50, 255)), Rect(0, 0, 4, 4));
             sprite->setScale(10);
             sprite->setColor(Color3B{128, 255, 0});
             s.addChild(sprite);
         },
         Color4B(100, 100, 0, 255)},
        {"opacity and the picture's alpha blend over what lies below",
         [](Node& s) {
             s.addChild(block(Rect(0, 0, 40, 40), Color3B{0, 0, 200}));
             // Alpha and opacity multiply: 128/255 * 128/255 is about 0.25. White then adds 64 to
             // each channel and the blue below keeps three quarters of its 200, about 150, which
             // gives (64, 64, 214).
             Sprite* sprite = Sprite::createWithTexture(solid(Color4B(255, 255, 255, 128)));
             sprite->setScale(10);
             sprite->setOpacity(128);  // a quarter of the white in all
             s.addChild(sprite);
         },
         Color4B(64, 64, 214, 255)},
        {"additive blending adds",
         [](Node& s) {
             s.addChild(block(Rect(0, 0, 40, 40), Color3B{100, 100, 100}));
             // The picture is added to the grey below it channel by channel: 100 + 100, 50 + 100
             // and 0 + 100. No sum reaches 255, so clamping plays no part in the expected value.
             Sprite* sprite = Sprite::createWithTexture(solid(Color4B(100, 50, 0, 255)));
             sprite->setScale(10);
             sprite->setBlendMode(BlendMode::Additive);
             s.addChild(sprite);
         },
         Color4B(200, 150, 100, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runScene();
        Node* centre = Node::create();
        centre->setPosition(160, 284);
        scene->addChild(centre);
        c.build(*centre);
        render();
        EXPECT_TRUE(near(at(160, 284), c.expected));
        // The sprites end 20 points from the centre, so a point 30 above it must still be
        // background. This catches a sprite drawn too large, which the sample at the centre cannot
        // show.
        EXPECT_TRUE(near(at(160, 284 + 30), kBlack)) << "outside the sprite";
    }
}

TEST_F(SpriteTest, TextureRectanglesArePixelsFromTheTopAndMirrorAsAsked) {
    // The first three rows show the whole picture and differ only in their flips. The last two cut
    // out a single quadrant, so both samples must have the same colour; a rectangle measured from
    // the bottom would pick another quadrant.
    struct Case {
        Rect rect;
        bool flipX, flipY;
        Color4B topLeft, bottomLeft;
    } cases[] = {
        {{0, 0, 4, 4}, false, false, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {{0, 0, 4, 4}, true, false, {0, 255, 0, 255}, {255, 255, 255, 255}},
        {{0, 0, 4, 4}, false, true, {0, 0, 255, 255}, {255, 0, 0, 255}},
        {{2, 0, 2, 2}, false, false, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {{0, 2, 2, 2}, false, false, {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.origin.x << "," << c.rect.origin.y << " flip " << c.flipX << c.flipY);
        Scene* scene = runScene();
        Sprite* sprite = Sprite::createWithTexture(quadrants(), c.rect);
        EXPECT_EQ(sprite->getContentSize(), c.rect.size);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setScale(20);  // a 4-pixel side covers 80 points
        sprite->setPosition(160, 284);
        scene->addChild(sprite);
        render();
        // The middle of each quarter, clear of the filtering between texels.
        const float quarter = c.rect.size.width * 5;
        // The sprite is 20 times its rectangle, so a quarter of its side is width * 5: 20 points
        // for a 4-pixel side, 10 for a 2-pixel one. Design y grows upwards, so adding the quarter
        // reaches the top half.
        EXPECT_TRUE(near(at(160 - quarter, 284 + quarter), c.topLeft)) << "top left";
        EXPECT_TRUE(near(at(160 - quarter, 284 - quarter), c.bottomLeft)) << "bottom left";
    }

    // A new texture keeps the rectangle.
    Sprite* sprite = Sprite::createWithTexture(quadrants(), Rect(2, 2, 2, 2));
    sprite->setTexture(solid(Color4B(1, 2, 3, 255)));
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 2, 2, 2));
    // Had the change of texture reset the rectangle, the size would now be that of the whole
    // picture, 4 x 4.
    EXPECT_EQ(sprite->getContentSize(), Size(2, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

// Four overlapping blocks are sampled at one point, so the colour there names the block drawn
// last. Hiding or reordering one block at a time then uncovers the next.
TEST_F(SpriteTest, SpritesDrawByZOrderThenByArrival) {
    Scene* scene = runScene();
    Sprite* red = block(Rect(0, 0, 40, 40), Color3B{255, 0, 0});
    Sprite* green = block(Rect(0, 0, 40, 40), Color3B{0, 255, 0});
    Sprite* blue = block(Rect(0, 0, 40, 40), Color3B{0, 0, 255});
    Sprite* under = block(Rect(0, 0, 80, 80), Color3B{255, 255, 0});
    for (Sprite* s : {red, green, blue}) s->setPosition(160, 284);
    scene->addChild(red, 1);
    scene->addChild(green, 0);
    scene->addChild(blue, 1);
    green->addChild(under, -1);  // below its parent, but still above nothing else
    under->setPosition(20, 20);
    render();
    // Red and blue share order 1, above green at 0, and blue was added after red, so blue is on
    // top.
    EXPECT_TRUE(near(at(160, 284), Color4B(0, 0, 255, 255)));
    // The three small blocks end 20 points from the centre. At 30 points only the 80-point yellow
    // block is left to show.
    EXPECT_TRUE(near(at(160 + 30, 284), Color4B(255, 255, 0, 255)));
    blue->setVisible(false);
    render();
    EXPECT_TRUE(near(at(160, 284), Color4B(255, 0, 0, 255)));
    // Order -1 puts red before green and before green's yellow child too. With blue hidden, green
    // is the last thing drawn at the centre.
    red->setLocalZOrder(-1);
    render();
    EXPECT_TRUE(near(at(160, 284), Color4B(0, 255, 0, 255)));
}

TEST_F(SpriteTest, ConsecutiveSpritesOfOneTextureAndBlendShareADrawCall) {
    // `Piece` below keeps plain pointers, so these handles hold the textures while one case's
    // scene after another is replaced.
    Handle<Texture> a = solid(Color4B(255, 0, 0, 255)), b = solid(Color4B(0, 255, 0, 255));
    Handle<Texture> ownA = solid(Color4B(255, 0, 0, 255), Texture::Packing::Alone),
                    ownB = solid(Color4B(0, 255, 0, 255), Texture::Packing::Alone);
    // A null texture stands for a block of colour, which the loop below makes with `block`.
    struct Piece {
        Texture* texture;
        BlendMode blend = BlendMode::Normal;
    };
    // `calls` is the number of runs in drawing order that agree in both texture and blend. A, A,
    // A, B, B is two runs and A, B, A, B is four, but two shared pictures on one atlas page count
    // as the same texture and stay in one.
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        int calls;
    } cases[] = {
        {"one texture", std::vector<Piece>(300, Piece{a}), 1},
        {"blocks of colour", std::vector<Piece>(5, Piece{nullptr}), 1},
        {"two runs", {{ownA}, {ownA}, {ownA}, {ownB}, {ownB}}, 2},
        {"interleaved", {{ownA}, {ownB}, {ownA}, {ownB}}, 4},
        {"small pictures interleaved, in one atlas page", {{a}, {b}, {a}, {b}}, 1},
        {"a change of blend", {{a}, {a, BlendMode::Additive}, {a}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runScene();
        int i = 0;
        for (const Piece& piece : c.pieces) {
            Sprite* sprite = piece.texture ? Sprite::createWithTexture(piece.texture) : block(Rect(0, 0, 4, 4), {});
            sprite->setBlendMode(piece.blend);
            // The sprites fill rows of 30, ten points apart: number 35 is in column 5 of row 1, at
            // (60, 20). Even the last of 300 lands at (300, 100), on screen, so culling cannot
            // lower the count of calls.
            sprite->setPosition(float(10 + i % 30 * 10), float(10 + i / 30 % 50 * 10));
            scene->addChild(sprite);
            ++i;
        }
        render();
        EXPECT_EQ(drawCalls(), c.calls);
    }
}

TEST_F(SpriteTest, EachBatchDrawsWithItsOwnTextureWhateverIsUploadedOrHowManyQuadsAFrameHolds) {
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // A picture uploaded at its first draw binds itself while the batch
    // before it, of another texture, is still to be sent.
    {
        Scene* scene = runScene();
        Handle<Texture> redTexture = solid(red);
        Sprite* first = Sprite::createWithTexture(redTexture);
        Sprite* again = Sprite::createWithTexture(redTexture);
        again->setBlendMode(BlendMode::Additive);  // its own batch, of the same texture
        Texture* fresh = Texture::createFromPNGBytes(solidPNG(green), "green.png");
        ASSERT_NE(fresh, nullptr);
        Sprite* uploaded = Sprite::createWithTexture(fresh);
        // The sprites are 40 points wide and 100 apart, so each sample sees one sprite only.
        const Vec2 places[] = {{60, 100}, {160, 100}, {260, 100}};
        Sprite* sprites[] = {first, again, uploaded};
        for (int i = 0; i < 3; ++i) {
            sprites[i]->setScale(10);
            sprites[i]->setPosition(places[i]);
            scene->addChild(sprites[i]);
        }
        render();
        EXPECT_TRUE(near(at(60, 100), red));
        // Added to a black background, the red picture keeps its own colour, so the additive
        // sprite is held to the same red as the first. Green here would mean the batch was drawn
        // with the texture uploaded after it.
        EXPECT_TRUE(near(at(160, 100), red)) << "the batch sent after the upload";
        EXPECT_TRUE(near(at(260, 100), green));
    }
    // More quads than one vertex buffer of the ring takes, in many batches.
    {
        Scene* scene = runScene();
        Handle<Texture> textures[2] = {solid(red, Texture::Packing::Alone), solid(blue, Texture::Packing::Alone)};
        constexpr int kSprites = 40000;
        for (int i = 0; i < kSprites; ++i) {
            // The texture changes every seven sprites: 0 to 6 are red, 7 to 13 blue, and so on.
            // Both textures stand alone, so every change must start a new batch.
            Sprite* sprite = Sprite::createWithTexture(textures[i / 7 % 2]);
            // The places form a grid of 79 x 141, four points apart, which stays on screen: the
            // last is at (314, 562). That is 11139 places, so 40000 sprites go round more than
            // three times and later ones cover earlier ones.
            sprite->setPosition(float(2 + i % 79 * 4), float(2 + i / 79 % 141 * 4));
            scene->addChild(sprite);
        }
        render();
        // This is 40000 / 7 rounded up: 5714 full runs and one last, shorter run make 5715 calls.
        EXPECT_EQ(drawCalls(), (kSprites + 6) / 7);
        // The last sprite at each place is the one that shows.
        for (int i : {kSprites - 1, kSprites - 80, kSprites - 79 * 141 + 3}) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(near(at(float(2 + i % 79 * 4), float(2 + i / 79 % 141 * 4)), i / 7 % 2 ? blue : red));
        }
    }
}

TEST_F(SpriteTest, SmallPicturesInAnAtlasPageDrawTheSamePixelsAsTexturesOfTheirOwn) {
    // Soft-edged pictures of each size class and beyond, at fractional
    // places, so that filtering reaches their edges.
    auto disc = [](int side) {
        // The inner function keeps its own copy of `side`, because it is called after `disc` has
        // returned.
        return [side](int x, int y) {
            const float dx = (x + 0.5f) / side - 0.5f, dy = (y + 0.5f) / side - 0.5f;
            // Alpha falls from 1 in the middle to 0 at a distance of half a side, and the clamp
            // keeps the corners from going negative. For a side of 16, pixel (8, 8) gets an alpha
            // of 253 and pixel (0, 0) gets 0.
            const float edge = std::clamp(1.0f - (dx * dx + dy * dy) * 4.0f, 0.0f, 1.0f);
            return Color4B(std::uint8_t(x * 255 / side), std::uint8_t(y * 255 / side), 200, std::uint8_t(edge * 255));
        };
    };
    // The disc is sized by the longer side, so an oblong picture cuts through it. In the 5 x 9 one
    // the last column runs through the disc's centre and is opaque at the edge, where a
    // neighbour's pixels leaking in would show.
    const std::pair<int, int> sizes[] = {{16, 16}, {5, 9}, {32, 20}, {64, 64}, {65, 30}};
    struct Drawn {
        std::vector<unsigned char> frame;
        int calls;
    };
    // Draws the same 40 sprites for either packing, so that two results differ only in where the
    // textures live. The frame is copied into the result because the next `render` overwrites
    // `_frame`.
    auto draw = [&](Texture::Packing packing, bool turned) {
        Scene* scene = runScene();
        std::vector<Handle<Texture>> textures;
        for (auto [w, h] : sizes) textures.emplace_back(makeTexture(w, h, disc(std::max(w, h)), packing));
        for (int i = 0; i < 40; ++i) {
            Sprite* sprite = Sprite::createWithTexture(textures[std::size_t(i) % textures.size()]);
            sprite->setPosition(13.3f + float(i % 8) * 37.1f, 21.7f + float(i / 8) * 101.3f);
            if (turned) {
                sprite->setScale(0.4f + float(i % 7) * 0.61f);
                sprite->setRotation(float(i * 17 % 90));
            }
            scene->addChild(sprite);
        }
        render();
        return Drawn{_frame, drawCalls()};
    };
    // Bytes that differ, and by how much at most.
    auto compare = [](const Drawn& a, const Drawn& b) {
        // This counts bytes, so one pixel can count up to four times. The loop runs over the
        // length of `a`, so both frames must be of one size.
        std::size_t differ = 0;
        int most = 0;
        for (std::size_t i = 0; i < a.frame.size(); ++i) {
            const int d = std::abs(int(a.frame[i]) - int(b.frame[i]));
            differ += d != 0;
            most = std::max(most, d);
        }
        return std::pair{differ, most};
    };
    // Pages may exist before this test draws anything, so the later checks compare with this count
    // instead of with zero.
    const std::size_t pagesBefore = Texture::atlasPages();
    {
        const Drawn alone = draw(Texture::Packing::Alone, false), shared = draw(Texture::Packing::Shared, false);
        EXPECT_EQ(alone.calls, 40);
        // The five sizes repeat eight times. In each round the first four pictures share a page
        // and a call and the 65-pixel one needs its own, so 8 * 2 = 16. With separate textures no
        // two neighbours match, hence 40.
        EXPECT_EQ(shared.calls, 16) << "the 65-pixel picture has a texture of its own";
        EXPECT_GT(Texture::atlasPages(), pagesBefore);
        EXPECT_EQ(compare(alone, shared), std::pair(std::size_t(0), 0)) << "as they stand, the same pixels";
    }
    {
        // Turned and scaled, the moved texture coordinates round a little
        // differently; a neighbour's pixels would show far more.
        const auto [differ, most] = compare(draw(Texture::Packing::Alone, true), draw(Texture::Packing::Shared, true));
        EXPECT_LE(most, 1);
        // The limit is small next to the whole frame, which has 640 * 1136 * 4, nearly three
        // million, bytes.
        EXPECT_LT(differ, 200u);
    }

    // A cell given up and taken by another picture shows the new one.
    runScene();
    // The new scene has replaced the last one drawn, whose sprites still held the shared pictures
    // after `draw` had let go of its handles.
    EXPECT_EQ(Texture::atlasPages(), pagesBefore) << "the pages of dropped pictures go";
    for (Color4B color : {Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255)}) {
        Scene* scene = runScene();
        Sprite* sprite = Sprite::createWithTexture(solid(color));
        sprite->setScale(10);
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        render();
        EXPECT_TRUE(near(at(100, 100), color));
    }
}

TEST_F(SpriteTest, TheDrawingWarmUpGoesAKindOfQuadAFrameAndChangesNoPixel) {
    Scene* scene = runScene();
    // Against a black corner, a warm-up quad that darkened the pixels would pass unseen. Magenta
    // gives the exact comparison below something to lose.
    Sprite* corner = block(Rect(0, 0, 3, 3), Color3B{255, 0, 255});  // under the warm-up's point
    corner->setAnchorPoint(Vec2(0, 0));
    scene->addChild(corner);
    Sprite* picture = Sprite::createWithTexture(quadrants());
    picture->setScale(40);
    picture->setPosition(160, 284);
    scene->addChild(picture);
    ASSERT_NO_FATAL_FAILURE(render());
    // A copy is needed, since every further `render` refills `_frame`.
    const std::vector<unsigned char> before = _frame;
    const int calls = drawCalls();
    Director& director = Director::get();
    director.warmUpDrawing();
    const std::size_t kinds = director.warmUpsLeft();
    EXPECT_EQ(kinds, 10u) << "plain colour and four texture shapes, under two blends";
    // The bound was read before the loop because `warmUpsLeft` falls as the frames are drawn;
    // testing it afresh each time would end the loop early.
    for (std::size_t frame = 0; frame < kinds; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_NO_FATAL_FAILURE(render());
        EXPECT_EQ(drawCalls(), calls + 1) << "one kind a frame";
        // The bytes are compared exactly, without the tolerance of `near`, as a warm-up may not
        // shift a pixel even by one step.
        EXPECT_TRUE(_frame == before) << "a pixel changed";
    }
    EXPECT_EQ(director.warmUpsLeft(), 0u);
    // This frame has one call fewer than the last warm-up frame and so is drawn. Only the one
    // after it repeats its predecessor, and for that `render` returns false.
    director.render();
    EXPECT_FALSE(director.render()) << "the frames after it are the scene's alone again";
    EXPECT_EQ(drawCalls(), calls);
}

TEST_F(SpriteTest, BlocksOfOneOpaqueColourOverTheWholeFrameFirstAreItsClear) {
    const Color3B green{10, 200, 30};
    const Color4B shown(10, 200, 30, 255);
    Renderer& renderer = *Director::get().getRenderer();
    // The block folds into the clear only if it is opaque, covers all of 320 x 568 and is drawn
    // first. Each of the last three cases breaks just one of these conditions.
    struct Case {
        const char* what;
        Rect block;
        std::uint8_t opacity;
        bool afterAnother;
        bool folded;
    } cases[] = {
        {"the whole frame", Rect(0, 0, 320, 568), 255, false, true},
        {"more than the frame", Rect(-10, -10, 340, 588), 255, false, true},
        {"not all of it", Rect(0, 0, 320, 560), 255, false, false},
        {"see-through", Rect(0, 0, 320, 568), 254, false, false},
        {"after another block", Rect(0, 0, 320, 568), 255, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene* scene = runScene();
        if (c.afterAnother) scene->addChild(block(Rect(0, 0, 4, 4), Color3B{0, 0, 255}));
        // The case's origin is a place on screen, not in a texture, so it goes to `setPosition`
        // and the rectangle itself starts at zero. With its anchor in the corner, the second case
        // covers -10 to 330 across and -10 to 578 up.
        Sprite* ground = block(Rect(0, 0, c.block.size.width, c.block.size.height), green);
        ground->setAnchorPoint(Vec2(0, 0));
        ground->setPosition(c.block.origin);
        ground->setOpacity(c.opacity);
        scene->addChild(ground);
        ASSERT_NO_FATAL_FAILURE(render());
        // A folded block costs no call at all. In the last case the two blocks of colour are
        // batched together, so there is still just one.
        EXPECT_EQ(drawCalls(), c.folded ? 0 : 1);
        Color4B colour;
        EXPECT_EQ(renderer.frameIsOneColour(colour), c.folded);
        if (c.folded) {
            EXPECT_TRUE(colour == shown);
        }
        // Whatever comes after it draws over it as over the block.
        Sprite* red = block(Rect(0, 0, 20, 20), Color3B{255, 0, 0});
        red->setPosition(160, 284);
        scene->addChild(red);
        ASSERT_NO_FATAL_FAILURE(render());
        EXPECT_FALSE(renderer.frameIsOneColour(colour));
        EXPECT_TRUE(near(at(160, 284), Color4B(255, 0, 0, 255)));
        // The see-through block is left out, since its colour is mixed with the background. In the
        // last case (1, 1) also lies on the small blue block, so green there shows that the large
        // one covers it.
        if (c.opacity == 255) {
            EXPECT_TRUE(near(at(1, 1), shown));
            // Only the block that ends at 560 leaves the top of the screen, at 567, black.
            EXPECT_TRUE(near(at(319, 567), c.block.maxY() >= 568 ? shown : kBlack));
        }
    }
}

TEST_F(SpriteTest, AFrameThatIsTheLastOneAgainIsNotDrawnAgain) {
    Scene* scene = runScene();
    Texture* texture = solid(Color4B(0, 255, 0, 255));
    Sprite* green = Sprite::createWithTexture(texture);
    green->setScale(10);
    green->setPosition(100, 100);
    scene->addChild(green);
    Sprite* red = block(Rect(0, 0, 40, 40), Color3B{255, 0, 0});
    red->setPosition(200, 300);
    scene->addChild(red);
    Director& director = Director::get();
    Renderer& renderer = *director.getRenderer();
    EXPECT_TRUE(director.render());
    // What would change the picture, each after a frame that draws nothing.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a move", [&] { red->setPosition(201, 300); }},
        {"a colour",
         [&] {
             red->setColor(Color3B{0, 0, 255});
         }},
        {"a lost framebuffer", [&] { director.getRenderer()->invalidate(); }},
        {"one sprite fewer", [&] { red->setVisible(false); }},
        {"a texture's pixels", [&] { Texture::noteChanged(); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::uint64_t drawn = renderer.framesDrawn(), unchanged = renderer.framesUnchanged();
        EXPECT_FALSE(director.render()) << "the same frame again";
        EXPECT_EQ(renderer.framesUnchanged(), unchanged + 1);
        // The textured sprite and the block of colour need a call each. Red is hidden by the
        // fourth change, so only the fifth round finds a single call.
        EXPECT_EQ(drawCalls(), red->isVisible() ? 2 : 1) << "the frame still counts its calls";
        change();
        EXPECT_TRUE(director.render());
        EXPECT_EQ(renderer.framesDrawn(), drawn + 1);
    }
    // The frame that was not drawn is still in the framebuffer, whole.
    ASSERT_NO_FATAL_FAILURE(render());
    EXPECT_TRUE(near(at(100, 100), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(at(200, 300), Color4B(0, 0, 0, 255))) << "the hidden sprite is gone";
}

TEST_F(SpriteTest, SpritesWhollyOutsideTheVisibleAreaAreNotDrawn) {
    // The sprite is 40 points wide and centred on its parent. At x = -30 it spans -50 to -10 and
    // is out of view, but at scale 4 it spans -110 to 50 and shows. The last case is just as far
    // outside, yet is drawn because culling is off.
    struct Case {
        Vec2 position;
        float scale;
        bool culling;
        bool drawn;
    } cases[] = {
        {{160, 284}, 1, true, true},  {{-30, 284}, 1, true, false}, {{-30, 284}, 4, true, true},
        {{160, 620}, 1, true, false}, {{400, 284}, 1, true, false}, {{-30, 284}, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << " x" << c.scale);
        Scene* scene = runScene();
        Node* parent = Node::create();  // culling looks at where the sprite lands, not at its own position
        parent->setScale(c.scale);
        parent->setPosition(c.position);
        scene->addChild(parent);
        Sprite* sprite = Sprite::createWithTexture(solid(Color4B(255, 0, 0, 255)), Rect(0, 0, 40, 40));
        sprite->setCullingEnabled(c.culling);
        parent->addChild(sprite);
        render();
        EXPECT_EQ(drawCalls(), c.drawn ? 1 : 0);
    }
}

// A sprite from `Sprite::create` with no picture draws a block of its colour. These three were
// given a picture that is null or was taken away, and must leave the frame empty instead.
TEST_F(SpriteTest, SpriteWithoutItsPictureIsANodeThatDrawsNothing) {
    Scene* scene = runScene();
    Sprite* missing = Sprite::createWithTexture(nullptr, Rect(0, 0, 40, 40));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isBlank());
    Sprite* cleared = Sprite::createWithTexture(solid(Color4B(255, 0, 0, 255)));
    cleared->setTexture(nullptr);
    Sprite* frameless = Sprite::createWithSpriteFrame(nullptr);
    for (Sprite* s : {missing, cleared, frameless}) {
        s->setPosition(160, 284);
        s->setScale(10);
        scene->addChild(s);
    }
    render();
    EXPECT_EQ(drawCalls(), 0);
    EXPECT_TRUE(near(at(160, 284), kBlack));
}

TEST_F(SpriteTest, NineSliceKeepsItsCapsAndStretchesTheRest) {
    // Columns: a 2-pixel left cap, 4 in the middle, a 6-pixel right cap; rows
    // likewise from the top: 2, 4, 6. Red tells the column, green the row.
    const std::uint8_t band[3] = {0, 128, 255};
    // Pixels 0 and 1 belong to the first band, 2 to 5 to the second and 6 to 11 to the third. The
    // caps differ in width so that swapped sides would show.
    auto bandOf = [](int i) { return i < 2 ? 0 : i < 6 ? 1 : 2; };
    Scene* scene = runScene();
    Texture* picture =
        makeTexture(12, 12, [&](int x, int y) { return Color4B(band[bandOf(x)], band[bandOf(y)], 255, 255); });
    auto* frame = NineSliceSprite::createWithTexture(picture, Rect(), CapInsets{2, 2, 6, 6});
    EXPECT_EQ(frame->getContentSize(), Size(12, 12));
    // The caps keep their 2 and 6 points, so across 100 points the middle column stretches from 4
    // to 92 and the right cap starts at 94. Up the 80 points, the lower cap ends at 6 and the
    // upper one starts at 78.
    frame->setContentSize(Size(100, 80));
    frame->setPosition(160, 284);
    scene->addChild(frame);
    render();
    const float left = 110, bottom = 244;  // the lower left corner on screen
    // The probe at (50, 40) is the telling one: if the whole picture were stretched evenly, it
    // would fall on pixel 6 both ways and show the third band instead of the second.
    struct Probe {
        float x, y;  // points from the lower left corner
        int column, row;
    } probes[] = {
        {0.5f, 79.5f, 0, 0}, {50, 79.5f, 1, 0}, {97, 79.5f, 2, 0}, {0.5f, 40, 0, 1},
        {50, 40, 1, 1},      {97, 40, 2, 1},    {0.5f, 3, 0, 2},   {97, 3, 2, 2},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
        EXPECT_TRUE(near(at(left + p.x, bottom + p.y), Color4B(band[p.column], band[p.row], 255, 255)));
    }

    // Without a picture: a white block under a text box.
    runScene();
    auto* empty = NineSliceSprite::create();
    empty->setContentSize(Size(60, 20));
    empty->setPosition(160, 284);
    Director::get().getRunningScene()->addChild(empty);
    render();
    // The block is 60 points wide and ends 30 from its centre, so 25 is inside and 35 outside.
    EXPECT_TRUE(near(at(160 + 25, 284), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(near(at(160 + 35, 284), kBlack));
}

TEST_F(SpriteTest, ProgressBarFillsFromTheLeft) {
    Scene* scene = runScene();
    // Four columns: red, green, blue, white.
    const Color4B columns[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    // One pixel per column, so each column is 20 points wide once the bar is scaled, and the
    // samples below sit 10, 30, 50 and 70 points from its left end.
    Sprite* bar = Sprite::createWithTexture(makeTexture(4, 1, [&](int x, int) { return columns[x]; }));
    auto* progress = ProgressTimer::create(bar);
    progress->setScale(20);  // 80 x 20 points from x = 120
    progress->setPosition(160, 284);
    scene->addChild(progress);
    EXPECT_EQ(progress->getContentSize(), Size(4, 1));

    progress->setPercentage(0);
    render();
    EXPECT_EQ(drawCalls(), 0);
    progress->setPercentage(50);
    render();
    EXPECT_TRUE(near(at(120 + 10, 284), columns[0]));  // the middle of each column
    EXPECT_TRUE(near(at(120 + 30, 284), columns[1]));
    // Half of 80 points ends the fill at x = 160, and this sample at 170 lies past it.
    EXPECT_TRUE(near(at(120 + 50, 284), kBlack));
    progress->setPercentage(250);
    // A percentage above 100 is held at 100, and the last column must then be filled.
    EXPECT_EQ(progress->getPercentage(), 100);
    render();
    EXPECT_TRUE(near(at(120 + 70, 284), columns[3]));
}

TEST_F(SpriteTest, FramesShowTheirCutAndUnusedOnesArePurged) {
    SpriteFrameCache& frames = SpriteFrameCache::get();
    // The cache is shared by the whole process, so frames left by other tests are dropped first;
    // the count at the end relies on it.
    frames.removeSpriteFrames();
    Texture* picture = quadrants();
    frames.addSpriteFrame(SpriteFrame::create(picture, Rect(2, 0, 2, 2)), "green");
    frames.addSpriteFrame(SpriteFrame::create(picture, Rect(0, 2, 2, 2)), "blue");
    Handle<Sprite> sprite = Sprite::createWithSpriteFrame(frames.getSpriteFrameByName("green"));
    EXPECT_EQ(sprite->getTextureRect(), Rect(2, 0, 2, 2));
    EXPECT_EQ(sprite->getTexture(), picture);
    Handle<SpriteFrame> held = frames.getSpriteFrameByName("blue");
    // Objects made here are also held by the autorelease pool until it is drained. Without this
    // step the green frame would still count as used and survive the purge.
    AutoreleasePool::drain();
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.getSpriteFrameByName("green"), nullptr) << "a sprite keeps the texture, not the frame";
    EXPECT_NE(frames.getSpriteFrameByName("blue"), nullptr);
    // Unlike the purge, this empties the cache even of the blue frame, which `held` still refers
    // to.
    frames.removeSpriteFrames();
    EXPECT_EQ(frames.frameCount(), 0u);
}

}  // namespace
}  // namespace hz

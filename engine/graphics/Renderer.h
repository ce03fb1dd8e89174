// Draws textured quads with OpenGL ES 2. Consecutive quads of one texture and
// one blend mode go out in a single draw call; callers never see the batches.
//
// Vertices arrive already transformed into world space (design points, with z
// for a tilted layer); the renderer applies the camera's projection.
//
// A frame that would draw exactly what the last one drew (the same batches,
// vertices, clips and camera, with no texture made, changed or dropped since)
// is not drawn again: its batches are held back while they match the last
// frame's, and sent as soon as one differs. A still screen then costs the
// building of its frame and no rasterizing.
#pragma once

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/Geometry.h"

namespace hz {

class Texture;

struct Vertex {
    float x, y, z;
    float u, v;
    std::uint8_t r, g, b, a;
};

// Corners in the order bottom left, bottom right, top left, top right.
struct Quad {
    Vertex corners[4];
};

enum class BlendMode : std::uint8_t {
    Normal,    // source alpha, one minus source alpha
    Additive,  // source alpha, one
};

// A kind of quad for which a software rasterizer builds code of its own the
// first time it is drawn: its blend, and for a texture whether each side of
// it is a power of two (the shape of a small texture, 0 x 0 for plain colour).
struct QuadKind {
    int textureWidth = 0, textureHeight = 0;
    BlendMode blend = BlendMode::Normal;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The size in pixels of the framebuffer that frames go into. A frame
    // whose viewport is all of it and whose first quads are blocks of one
    // opaque colour over all of it is cleared to their colour instead of
    // drawing them: the same pixels, without rasterizing them.
    void setTarget(int width, int height) { _targetWidth = width, _targetHeight = height; }
    // Starts a frame into the current framebuffer's `viewport` (pixels).
    void beginFrame(const glm::mat4& projection, int viewportX, int viewportY, int viewportWidth, int viewportHeight,
                    Color4B clear);
    // False when the frame was the last one again and nothing was drawn: the
    // framebuffer still holds it.
    bool endFrame();
    // True when the frame the framebuffer holds is all one colour, which it
    // gives: it was cleared and nothing was drawn over it.
    bool frameIsOneColour(Color4B& colour) const {
        colour = _previousSetup.clear;
        return _previousValid && _previousBatches.empty();
    }
    // The next frame is drawn whatever it holds (the framebuffer was lost).
    void invalidate() { _previousValid = false; }
    // Frames drawn and frames found unchanged, for the statistics.
    std::uint64_t framesDrawn() const { return _framesDrawn; }
    std::uint64_t framesUnchanged() const { return _framesUnchanged; }

    // A null texture draws plain colour.
    void drawQuads(Texture* texture, BlendMode blend, const Quad* quads, std::size_t count);
    void drawQuad(Texture* texture, BlendMode blend, const Quad& quad) { drawQuads(texture, blend, &quad, 1); }
    // A block of colour covering `rect` under `transform`.
    void drawRect(const glm::mat4& transform, Rect rect, Color4B color);
    void flush();

    // Clips what is drawn until the matching pop to `worldRect` (design
    // points on the z = 0 plane), within any clip already in force. What was
    // batched before is drawn first, under the clip it was batched under.
    void pushScissor(Rect worldRect);
    void popScissor();

    // Draw calls of the last finished frame.
    int drawCallsLastFrame() const { return _lastFrameCalls; }
    int drawCallsThisFrame() const { return _calls; }

    // Draws one quad of each kind into the current context's framebuffer
    // (`width` x `height` pixels), where it changes no pixel: the point in
    // its corner, in a colour of no alpha. For a context of its own (a
    // warm-up's thread), which the textures are made in and leave with the
    // frame. Gives up early once `stopping()` says so.
    void drawEachKindOnce(std::span<const QuadKind> kinds, int width, int height,
                          const std::function<bool()>& stopping);

    // Fills `quad` with the corners of `rect` under `transform`, texture
    // coordinates from `uv` (left, bottom, right, top) and one colour.
    static void makeQuad(Quad& quad, const glm::mat4& transform, Rect rect, float uvLeft, float uvBottom, float uvRight,
                         float uvTop, Color4B color);

private:
    struct PixelRect {
        int x, y, width, height;
        bool operator==(const PixelRect&) const = default;
    };
    // One draw call: its quads' vertices [vertexBegin, vertexEnd) of the frame.
    struct Batch {
        unsigned textureId;
        BlendMode blend;
        bool clipped;
        PixelRect scissor;
        std::size_t vertexBegin, vertexEnd;
    };
    struct FrameSetup {
        glm::mat4 projection{1.0f};
        int viewport[4] = {0, 0, 0, 0};
        Color4B clear;
        bool operator==(const FrameSetup&) const = default;
    };

    // One buffer of the vertex ring, with the layout that reads it.
    struct Stream {
        unsigned buffer = 0;
        unsigned layout = 0;  // a vertex array object, when the driver has them
    };

    bool ensureProgram();
    // Adds quads drawn with the GL texture `id` (0: plain colour) to the
    // frame; into the cell of `atlas`'s picture when it has one.
    void addQuads(unsigned id, const Texture* atlas, BlendMode blend, const Quad* quads, std::size_t count);
    // Points the attributes at the bound vertex buffer and the indices.
    void setLayout();
    // Moves to the next buffer of the ring, emptied.
    void nextStream();
    bool sameAsPrevious(const Batch& batch) const;
    // Whether the frame's setup or the textures differ from the last frame's.
    bool setupChanged() const;
    // Whether `quad` is a block of one opaque colour over the whole target.
    bool fillsTarget(const Quad& quad) const;
    // Clears and sets up the framebuffer, then sends the batches held back.
    void startDrawing();
    void submit(const Batch& batch);

    unsigned _program = 0;
    int _projectionLocation = -1;
    int _samplerLocation = -1;
    unsigned _indexBuffer = 0;
    Stream _streams[3];
    std::size_t _stream = 0;      // the ring's buffer being written
    std::size_t _streamUsed = 0;  // its vertices written this frame
    void (*_genLayouts)(int, unsigned*) = nullptr;
    void (*_bindLayout)(unsigned) = nullptr;
    void (*_deleteLayouts)(int, const unsigned*) = nullptr;
    unsigned _batchTextureId = 0;
    BlendMode _batchBlend = BlendMode::Normal;
    std::size_t _batchBegin = 0;  // the batch being built: _frameVertices from here on
    std::vector<std::uint16_t> _indices;
    // What the GL holds, to leave out calls that would change nothing.
    unsigned _glTexture = ~0u;
    std::uint64_t _glTextureBindings = 0;
    BlendMode _glBlend = BlendMode::Normal;
    bool _glBlendSet = false;
    unsigned _whiteTexture = 0;
    int _calls = 0;
    int _lastFrameCalls = 0;
    std::size_t _quadsSinceHandOff = 0;
    FrameSetup _setup;
    int _targetWidth = 0, _targetHeight = 0;
    std::vector<PixelRect> _scissors;

    // This frame's batches and vertices, and the last drawn frame's.
    std::vector<Batch> _batches, _previousBatches;
    std::vector<Vertex> _frameVertices, _previousVertices;
    FrameSetup _previousSetup;
    std::uint64_t _previousTextures = 0;  // the textures' generation it was drawn with
    bool _previousValid = false;
    bool _drawing = false;  // this frame differs: batches go out as they come
    bool _glScissor = false;
    PixelRect _glScissorRect{0, 0, 0, 0};
    std::uint64_t _framesDrawn = 0, _framesUnchanged = 0;
};

}  // namespace hz

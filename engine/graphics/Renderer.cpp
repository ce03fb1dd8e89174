/*
 * Collects a frame's quads as batches in memory and draws them with OpenGL ES only once the frame
 * proves to differ from the last one drawn. beginFrame() resets the state, draw calls append
 * vertices, and flush() closes a batch when the texture, blend mode or scissor changes or the
 * batch is full. While the batches match the previous frame's they are held back; the first
 * difference makes startDrawing() clear the target and submit them, and later batches go out as
 * they close. endFrame() keeps a drawn frame for the next comparison. The context must be current
 * throughout.
 */
#include "graphics/Renderer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

#include "core/Log.h"
#include "graphics/Texture.h"

namespace hz {
namespace {

// At four vertices a quad this makes 65536 vertices, numbered 0 to 65535, which is exactly what a
// 16-bit index can reach.
constexpr std::size_t kMaxQuadsPerBatch = 16384;  // 16-bit indices
// Quads handed to the driver before it is asked to start on them. Mesa's
// software rasterizer draws on threads of its own, but only what has been
// flushed: flushing as the frame is built lets it draw while we build.
constexpr std::size_t kQuadsPerHandOff = 2048;
// Vertices stream into a ring of buffers, each holding what one index range
// reaches. A batch is written behind the last one and drawn by an offset
// into the indices, so the vertex layout set on a buffer stays as it is.
constexpr std::size_t kStreamVertices = kMaxQuadsPerBatch * 4;
constexpr std::size_t kStreamBytes = kStreamVertices * sizeof(Vertex);

// Positions arrive already transformed by makeQuad(), so only the projection is left to apply
// here.
const char* kVertexShader = R"(
uniform mat4 u_projection;
attribute vec3 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_projection * vec4(a_position, 1.0);
}
)";

// With the white pixel bound the product is the plain vertex colour, so untextured blocks need no
// program of their own.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

// Returns 0 on failure, after logging the driver's message (at most 511 characters) and deleting
// the shader.
unsigned compile(unsigned kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log("render", "shader failed to compile: {}", text);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (_program) glDeleteProgram(_program);
    for (const Stream& stream : _streams) {
        if (stream.buffer) glDeleteBuffers(1, &stream.buffer);
        // A stream has a layout only if all three vertex array functions were found, so
        // _deleteLayouts can be called here.
        if (stream.layout) _deleteLayouts(1, &stream.layout);
    }
    if (_indexBuffer) glDeleteBuffers(1, &_indexBuffer);
    if (_whiteTexture) glDeleteTextures(1, &_whiteTexture);
}

// Builds the program, the index buffer, the white texture and the streams on first use, and
// returns at once afterwards. _program marks that they exist: flush() and endFrame() look at it
// before they touch GL, and while it is 0 the next beginFrame() tries again.
bool Renderer::ensureProgram() {
    if (_program) return true;
    unsigned vs = compile(GL_VERTEX_SHADER, kVertexShader);
    unsigned fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Attribute locations take effect only at linking, so they are bound before it. setLayout()
    // relies on these numbers.
    glBindAttribLocation(_program, 0, "a_position");
    glBindAttribLocation(_program, 1, "a_uv");
    glBindAttribLocation(_program, 2, "a_color");
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion here; they go when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        log("render", "shader program failed to link");
        glDeleteProgram(_program);
        _program = 0;
        return false;
    }
    _projectionLocation = glGetUniformLocation(_program, "u_projection");
    _samplerLocation = glGetUniformLocation(_program, "u_texture");

    glGenBuffers(1, &_indexBuffer);
    _indices.resize(kMaxQuadsPerBatch * 6);
    // Two triangles a quad, sharing the edge between corners 1 and 2: quad 1 has base 4 and the
    // indices 4, 5, 6 and 6, 5, 7. The pattern is the same for any quads, so the buffer is filled
    // once and serves every stream.
    for (std::size_t q = 0; q < kMaxQuadsPerBatch; ++q) {
        auto base = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &_indices[q * 6];
        i[0] = base, i[1] = std::uint16_t(base + 1), i[2] = std::uint16_t(base + 2);
        i[3] = std::uint16_t(base + 2), i[4] = std::uint16_t(base + 1), i[5] = std::uint16_t(base + 3);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(_indices.size() * sizeof(std::uint16_t)), _indices.data(),
                 GL_STATIC_DRAW);

    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_whiteTexture);
    glBindTexture(GL_TEXTURE_2D, _whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without them the texture would be incomplete
    // and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Each buffer of the ring keeps its own layout where the driver can hold
    // one (vertex array objects); without them it is set when the buffer changes.
    if (SDL_GL_ExtensionSupported("GL_OES_vertex_array_object")) {
        _genLayouts = reinterpret_cast<void (*)(int, unsigned*)>(SDL_GL_GetProcAddress("glGenVertexArraysOES"));
        _bindLayout = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glBindVertexArrayOES"));
        _deleteLayouts =
            reinterpret_cast<void (*)(int, const unsigned*)>(SDL_GL_GetProcAddress("glDeleteVertexArraysOES"));
        // One missing function counts as no support at all. Clearing these two is enough, because
        // the rest of the code decides by _genLayouts or _bindLayout whether layouts are in use.
        if (!_genLayouts || !_bindLayout || !_deleteLayouts) _genLayouts = nullptr, _bindLayout = nullptr;
    }
    for (Stream& stream : _streams) {
        glGenBuffers(1, &stream.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
        // Null reserves the storage without filling it; submit() writes into it piece by piece.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
        if (_genLayouts) {
            _genLayouts(1, &stream.layout);
            _bindLayout(stream.layout);
            setLayout();
            // Unbound again, so that later index buffer or attribute changes do not end up in this
            // stream's layout.
            _bindLayout(0);
        }
    }
    return true;
}

// Describes the vertices of whichever buffer is bound to GL_ARRAY_BUFFER now, since
// glVertexAttribPointer remembers that buffer; bind the stream's buffer first. The index buffer is
// bound here too because its binding is part of a vertex array object. Colours are normalised
// bytes, so 255 reaches the shader as 1.0.
void Renderer::setLayout() {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
}

void Renderer::nextStream() {
    _stream = (_stream + 1) % std::size(_streams);
    _streamUsed = 0;
    // Written again two frames after its last draws (or later in a frame of
    // more than one buffer's quads), when the GPU has long read them. No new
    // store: a software driver would fault in fresh pages for it every frame.
    const Stream& stream = _streams[_stream];
    // Needed even with layouts: a vertex array object does not restore the GL_ARRAY_BUFFER
    // binding, and that is where glBufferSubData() writes.
    glBindBuffer(GL_ARRAY_BUFFER, stream.buffer);
    if (_bindLayout)
        _bindLayout(stream.layout);
    else
        setLayout();
}

// Leaves the previous frame's batches, vertices and setup alone, as they are what this frame is
// compared with. The projection and viewport kept here also serve pushScissor() and fillsTarget(),
// which compute screen positions on the CPU.
void Renderer::beginFrame(const glm::mat4& projection, int x, int y, int width, int height, Color4B clear) {
    _calls = 0;
    _quadsSinceHandOff = 0;
    _setup.projection = projection;
    _setup.viewport[0] = x, _setup.viewport[1] = y, _setup.viewport[2] = width, _setup.viewport[3] = height;
    _setup.clear = clear;
    _scissors.clear();
    _batches.clear();
    _frameVertices.clear();
    _batchBegin = 0;
    _drawing = false;
    if (!ensureProgram()) return;
    // Nothing goes to the driver before the first batch: the frame may turn
    // out to be the last one again, and its first quads may be its clear.
}

// True when matching batches would prove nothing: no frame has been drawn yet, the projection,
// viewport or clear colour differs, or the texture generation has moved on, so that the same
// texture id may show other pixels.
bool Renderer::setupChanged() const {
    return !_previousValid || !(_setup == _previousSetup) || Texture::generation() != _previousTextures;
}

// True only if a clear would leave the same pixels as the quad: opaque, one colour, no scissor, a
// viewport equal to the whole target, and an upright rectangle over all of it. A false answer is
// harmless, as the quad is then drawn in the ordinary way.
bool Renderer::fillsTarget(const Quad& quad) const {
    if (_targetWidth <= 0 || _targetHeight <= 0 || _setup.viewport[0] != 0 || _setup.viewport[1] != 0 ||
        _setup.viewport[2] != _targetWidth || _setup.viewport[3] != _targetHeight || !_scissors.empty())
        return false;
    const Vertex& first = quad.corners[0];
    if (first.a != 255) return false;
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& v = quad.corners[i];
        if (v.r != first.r || v.g != first.g || v.b != first.b || v.a != first.a) return false;
        const glm::vec4 clip = _setup.projection * glm::vec4(v.x, v.y, v.z, 1);
        // Guards the divisions below; written as a negation so that a NaN is turned down as well.
        if (!(clip.w > 0)) return false;
        px[i] = (clip.x / clip.w * 0.5f + 0.5f) * float(_targetWidth);
        py[i] = (clip.y / clip.w * 0.5f + 0.5f) * float(_targetHeight);
    }
    // A rectangle on the screen (corners bottom left, bottom right, top left,
    // top right) that covers every pixel's centre.
    constexpr float kSlop = 1e-3f;
    if (std::abs(px[0] - px[2]) > kSlop || std::abs(px[1] - px[3]) > kSlop || std::abs(py[0] - py[1]) > kSlop ||
        std::abs(py[2] - py[3]) > kSlop)
        return false;
    // Either order of the edges will do, since a mirrored block covers the same pixels.
    const float left = std::min(px[0], px[1]), right = std::max(px[0], px[1]);
    const float bottom = std::min(py[0], py[2]), top = std::max(py[0], py[2]);
    // The outermost pixel centres lie half a pixel inside the target, so a quarter pixel of slack
    // cannot uncover them: at a width of 640, edges at 0.2 and 639.8 pass, and the centres run
    // from 0.5 to 639.5.
    return left <= 0.25f && bottom <= 0.25f && right >= float(_targetWidth) - 0.25f &&
           top >= float(_targetHeight) - 0.25f;
}

// Runs at most once a frame, from flush() or endFrame(). The order matters: the scissor test goes
// off before glClear(), which it would otherwise limit, the program is in use before its uniforms
// are set, and a stream is bound before any batch is submitted.
void Renderer::startDrawing() {
    _drawing = true;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    const Color4B& clear = _setup.clear;
    glClearColor(clear.r / 255.0f, clear.g / 255.0f, clear.b / 255.0f, clear.a / 255.0f);
    glDisable(GL_SCISSOR_TEST);
    _glScissor = false;
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(_setup.viewport[0], _setup.viewport[1], _setup.viewport[2], _setup.viewport[3]);
    glUseProgram(_program);
    glUniformMatrix4fv(_projectionLocation, 1, GL_FALSE, glm::value_ptr(_setup.projection));
    glUniform1i(_samplerLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    _glTexture = ~0u;  // bound by others since the last frame
    // Makes the first submit() set the blend function, whatever mode was cached from an earlier
    // frame.
    _glBlendSet = false;
    nextStream();
    for (const Batch& batch : _batches) submit(batch);
}

// Returns true if the frame was drawn anew. On false nothing was cleared or drawn, so the target
// has to keep its pixels from the last drawn frame for the picture to stand.
bool Renderer::endFrame() {
    flush();
    _lastFrameCalls = _calls;
    if (!_program) return false;
    // Another setup or clear, fewer batches than last time, or a texture
    // uploaded while the frame was built.
    if (!_drawing && (setupChanged() || _batches.size() != _previousBatches.size())) startDrawing();
    if (!_drawing) {
        ++_framesUnchanged;
        return false;
    }
    if (_glScissor) glDisable(GL_SCISSOR_TEST);
    if (_bindLayout) _bindLayout(0);  // the view's own drawing uses the default layout
    // Swapping keeps the capacity of both pairs of vectors; the next beginFrame() empties the
    // older contents. An unchanged frame skips this, because what is stored already equals it.
    std::swap(_batches, _previousBatches);
    std::swap(_frameVertices, _previousVertices);
    _previousSetup = _setup;
    _previousTextures = Texture::generation();
    _previousValid = true;
    ++_framesDrawn;
    return true;
}

// Compares the newest batch, which must already be in _batches, with the one at the same position
// in the previous frame. A scissor rectangle counts only when the batch is clipped.
bool Renderer::sameAsPrevious(const Batch& batch) const {
    const std::size_t index = _batches.size() - 1;
    if (index >= _previousBatches.size()) return false;
    const Batch& before = _previousBatches[index];
    if (batch.textureId != before.textureId || batch.blend != before.blend || batch.clipped != before.clipped ||
        (batch.clipped && !(batch.scissor == before.scissor)) ||
        batch.vertexEnd - batch.vertexBegin != before.vertexEnd - before.vertexBegin)
        return false;
    // flush() records no empty batch, so both ranges hold at least one vertex. Comparing bytes can
    // tell equal floats apart (0.0 and -0.0), which costs a redraw but never hides a change.
    return std::memcmp(&_frameVertices[batch.vertexBegin], &_previousVertices[before.vertexBegin],
                       (batch.vertexEnd - batch.vertexBegin) * sizeof(Vertex)) == 0;
}

// Changes only the GL state that differs from what was last set, then copies the vertices into the
// current stream and draws them. startDrawing() must have run in this frame, as it resets the
// remembered state.
void Renderer::submit(const Batch& batch) {
    if (batch.clipped != _glScissor) {
        batch.clipped ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        _glScissor = batch.clipped;
    }
    if (batch.clipped && !(batch.scissor == _glScissorRect)) {
        glScissor(batch.scissor.x, batch.scissor.y, batch.scissor.width, batch.scissor.height);
        _glScissorRect = batch.scissor;
    }
    const unsigned texture = batch.textureId ? batch.textureId : _whiteTexture;
    // An upload, a glyph or the view binds its own texture: the count tells.
    if (texture != _glTexture || Texture::bindings() != _glTextureBindings) {
        glBindTexture(GL_TEXTURE_2D, texture);
        _glTexture = texture;
        _glTextureBindings = Texture::bindings();
    }
    if (!_glBlendSet || batch.blend != _glBlend) {
        if (batch.blend == BlendMode::Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        _glBlend = batch.blend;
        _glBlendSet = true;
    }
    const std::size_t count = batch.vertexEnd - batch.vertexBegin;
    // A batch must lie in one buffer: with 60000 vertices used, one of 8000 would end past 65536
    // and so opens the next buffer. An empty buffer always has room, because addQuads() limits a
    // batch to kMaxQuadsPerBatch quads.
    if (_streamUsed + count > kStreamVertices) nextStream();
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(_streamUsed * sizeof(Vertex)), GLsizeiptr(count * sizeof(Vertex)),
                    &_frameVertices[batch.vertexBegin]);
    // The offset into the indices selects the vertices: after 40 vertices (10 quads) it is 60
    // indices or 120 bytes, and the index found there is 40.
    glDrawElements(GL_TRIANGLES, GLsizei(count / 4 * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(_streamUsed / 4 * 6 * sizeof(std::uint16_t)));
    _streamUsed += count;
    _quadsSinceHandOff += count / 4;
    if (_quadsSinceHandOff >= kQuadsPerHandOff) {
        glFlush();
        _quadsSinceHandOff = 0;
    }
}

void Renderer::drawQuads(Texture* texture, BlendMode blend, const Quad* quads, std::size_t count) {
    // Blocks of one colour over the whole frame before anything else are its clear.
    while (!texture && blend == BlendMode::Normal && count > 0 && _frameVertices.empty() && fillsTarget(*quads)) {
        const Vertex& v = quads->corners[0];
        // A later block replaces the colour of an earlier one, as it would on screen. Drawing
        // cannot have started, since no vertex has been added yet, and setupChanged() notices the
        // new colour.
        _setup.clear = Color4B(v.r, v.g, v.b, v.a);
        ++quads, --count;
    }
    if (count == 0) return;
    unsigned id = texture ? texture->getName() : 0;
    if (texture && id == 0) return;  // a picture that could not be decoded draws nothing
    addQuads(id, texture && texture->inAtlas() ? texture : nullptr, blend, quads, count);
}

// The open batch is the tail of _frameVertices from _batchBegin on. Quads join it while texture id
// and blend mode stay the same; otherwise it is closed first, which keeps the drawing order.
void Renderer::addQuads(unsigned id, const Texture* atlas, BlendMode blend, const Quad* quads, std::size_t count) {
    if (_frameVertices.size() != _batchBegin && (id != _batchTextureId || blend != _batchBlend)) flush();
    _batchTextureId = id;
    _batchBlend = blend;
    while (count > 0) {
        // Room left in the open batch, in quads. Larger calls are split: 20000 quads on an empty
        // batch give a full one of 16384 and leave 3616 in the next.
        const std::size_t room = kMaxQuadsPerBatch - (_frameVertices.size() - _batchBegin) / 4;
        if (room == 0) {
            flush();
            continue;
        }
        const std::size_t taken = std::min(room, count);
        const std::size_t first = _frameVertices.size();
        // Copies the quads as one run of vertices, which requires a Quad to consist of its four
        // corners and nothing else.
        _frameVertices.insert(_frameVertices.end(), quads[0].corners, quads[taken - 1].corners + 4);
        if (atlas) {
            // Into the picture's cell of its atlas page.
            const float* scale = atlas->atlasScale();
            const float* offset = atlas->atlasOffset();
            for (std::size_t v = first; v < _frameVertices.size(); ++v) {
                Vertex& vertex = _frameVertices[v];
                // Only the copies change, not the caller's quads. With scale 0.25 and offset 0.5,
                // u from 0 to 1 becomes 0.5 to 0.75.
                vertex.u = vertex.u * scale[0] + offset[0];
                vertex.v = vertex.v * scale[1] + offset[1];
            }
        }
        quads += taken;
        count -= taken;
    }
}

// Runs a whole frame of its own with one tiny quad for each kind. `stopping` is asked before each
// kind, and after a stop the frame is still ended and its textures deleted. A kind without a
// texture size uses the white pixel.
void Renderer::drawEachKindOnce(std::span<const QuadKind> kinds, int width, int height,
                                const std::function<bool()>& stopping) {
    setTarget(width, height);
    beginFrame(glm::mat4(1.0f), 0, 0, width, height, Color4B(0, 0, 0, 0));
    // The corner pixel, as the view's own warm-up draws it.
    Quad quad;
    // Under the identity projection the target spans -1 to 1, so 2 / width is one pixel: 0.003125
    // at a width of 640. With alpha 0 both blend modes leave the target's pixels as they were.
    makeQuad(quad, glm::mat4(1.0f), Rect(-1, -1, 2.0f / float(width), 2.0f / float(height)), 0, 0, 1, 1,
             Color4B(255, 255, 255, 0));
    std::vector<unsigned> textures;
    for (const QuadKind& kind : kinds) {
        if (stopping()) break;
        unsigned id = 0;
        if (kind.textureWidth > 0 && kind.textureHeight > 0) {
            const std::vector<std::uint8_t> pixels(std::size_t(kind.textureWidth) * kind.textureHeight * 4, 0);
            glGenTextures(1, &id);
            glBindTexture(GL_TEXTURE_2D, id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kind.textureWidth, kind.textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            Texture::sampleAsPictures();
            textures.push_back(id);
            _glTexture = ~0u;  // bound here
        }
        // Built as it goes out, one kind at a time: a stop waits for one build at most.
        addQuads(id, nullptr, kind.blend, &quad, 1);
        flush();
    }
    endFrame();
    // Deleted only after endFrame(), when no batch still waits to be submitted with them.
    glDeleteTextures(GLsizei(textures.size()), textures.data());
}

void Renderer::drawRect(const glm::mat4& transform, Rect rect, Color4B color) {
    Quad quad;
    makeQuad(quad, transform, rect, 0, 0, 1, 1, color);
    drawQuad(nullptr, BlendMode::Normal, quad);
}

// Closes the open batch with the scissor now on top of the stack, then submits it, holds it back,
// or starts the drawing. Call it before changing anything a batch records; with no new vertices it
// does nothing.
void Renderer::flush() {
    if (_frameVertices.size() == _batchBegin) return;
    if (!_program) {
        // Without a program nothing can be drawn, so the vertices are dropped and no batch is
        // recorded.
        _frameVertices.resize(_batchBegin);
        return;
    }
    Batch batch{_batchTextureId,    _batchBlend,
                !_scissors.empty(), _scissors.empty() ? PixelRect{0, 0, 0, 0} : _scissors.back(),
                _batchBegin,        _frameVertices.size()};
    _batchBegin = _frameVertices.size();
    _batches.push_back(batch);
    // Counts batches held back too, so the figure describes the frame's content rather than the
    // calls the driver received.
    ++_calls;
    if (_drawing)
        submit(batch);
    else if (setupChanged() || !sameAsPrevious(batch))
        startDrawing();  // sends this batch with those held back
}

// Clips what follows, until the matching popScissor(), to the rectangle's bounds on screen and to
// the enclosing scissor. The open batch is closed first because its quads belong to the old
// scissor. All four corners are projected, as the projection may turn or mirror the rectangle.
void Renderer::pushScissor(Rect worldRect) {
    flush();
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (auto [x, y] : {std::pair{worldRect.minX(), worldRect.minY()},
                        {worldRect.maxX(), worldRect.minY()},
                        {worldRect.minX(), worldRect.maxY()},
                        {worldRect.maxX(), worldRect.maxY()}}) {
        glm::vec4 clip = _setup.projection * glm::vec4(x, y, 0, 1);
        // From clip space to pixels: x 0.5 in a viewport 640 wide that starts at 0 gives 0.75 *
        // 640 = 480.
        float px = float(_setup.viewport[0]) + (clip.x / clip.w * 0.5f + 0.5f) * float(_setup.viewport[2]);
        float py = float(_setup.viewport[1]) + (clip.y / clip.w * 0.5f + 0.5f) * float(_setup.viewport[3]);
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    // The clamp keeps the rounded value, and the differences taken below, within an int;
    // infinities and NaN become 0.
    auto pixel = [](float v) { return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e7f, 1e7f))) : 0; };
    int left = pixel(minX), bottom = pixel(minY), right = pixel(maxX), top = pixel(maxY);
    if (!_scissors.empty()) {
        const PixelRect& outer = _scissors.back();
        left = std::max(left, outer.x), bottom = std::max(bottom, outer.y);
        right = std::min(right, outer.x + outer.width), top = std::min(top, outer.y + outer.height);
    }
    // Rectangles that do not meet give a size of 0, since glScissor() rejects negative ones: 150
    // to 200 inside 0 to 100 has left 150, right 100 and width 0. The entry is pushed even so,
    // which keeps pushes and pops paired.
    _scissors.push_back({left, bottom, std::max(0, right - left), std::max(0, top - bottom)});
}

void Renderer::popScissor() {
    if (_scissors.empty()) return;
    // Must come before the pop, since flush() reads the scissor from the top of the stack.
    flush();
    _scissors.pop_back();
}

// Writes the corners as bottom left, bottom right, top left, top right; the index pattern and
// fillsTarget() depend on that order. The matrix is indexed by column first, so m[3] is the
// translation: a scale of 2 and a shift of 10 take x 5 to 20.
void Renderer::makeQuad(Quad& quad, const glm::mat4& m, Rect rect, float uvLeft, float uvBottom, float uvRight,
                        float uvTop, Color4B color) {
    const float xs[4] = {rect.minX(), rect.maxX(), rect.minX(), rect.maxX()};
    const float ys[4] = {rect.minY(), rect.minY(), rect.maxY(), rect.maxY()};
    const float us[4] = {uvLeft, uvRight, uvLeft, uvRight};
    const float vs[4] = {uvBottom, uvBottom, uvTop, uvTop};
    for (int i = 0; i < 4; ++i) {
        Vertex& v = quad.corners[i];
        // The node transforms are affine in x and y; z only carries the tilt.
        v.x = m[0][0] * xs[i] + m[1][0] * ys[i] + m[3][0];
        v.y = m[0][1] * xs[i] + m[1][1] * ys[i] + m[3][1];
        v.z = m[0][2] * xs[i] + m[1][2] * ys[i] + m[3][2];
        v.u = us[i];
        v.v = vs[i];
        v.r = color.r, v.g = color.g, v.b = color.b, v.a = color.a;
    }
}

}  // namespace hz

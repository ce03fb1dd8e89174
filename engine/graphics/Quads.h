// What sprites, nine-slice sprites and progress bars share when they turn a
// cut of a texture into quads for the renderer.
#pragma once

#include <cstddef>

#include "core/Geometry.h"
#include "graphics/Renderer.h"

namespace hz {

class Texture;

// Texture coordinates of a quad's edges.
struct TexCoords {
    float left = 0, bottom = 1, right = 1, top = 0;
};

// The coordinates of `cut` (pixels, y down) on `texture`, mirrored as asked.
// Without a texture the renderer's white pixel covers any cut.
TexCoords texCoordsFor(const Texture* texture, Rect cut, bool flipX = false, bool flipY = false);

// A quad covering `area` (node space, y up) under `transform`.
inline void makeQuad(Quad& quad, const glm::mat4& transform, Rect area, TexCoords uv, Color4B color) {
    Renderer::makeQuad(quad, transform, area, uv.left, uv.bottom, uv.right, uv.top, color);
}

// Whether all of `quads` lie outside the visible area of the screen. Quads
// lifted off the screen's plane (a tilted layer) are never culled: their
// place on screen depends on the perspective.
bool outsideVisibleArea(const Quad* quads, std::size_t count);

}  // namespace hz

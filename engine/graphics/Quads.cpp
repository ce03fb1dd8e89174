/*
 * Turns a pixel cut of a texture into the coordinates of a quad's edges, and tells drawing nodes
 * when their finished quads can be dropped before they reach the renderer.
 */
#include "graphics/Quads.h"

#include <algorithm>
#include <utility>

#include "graphics/Texture.h"
#include "scene/Director.h"

namespace hz {

TexCoords texCoordsFor(const Texture* texture, Rect cut, bool flipX, bool flipY) {
    TexCoords uv;
    if (texture) {
        // Rows were uploaded top first, so v grows downwards as the cut's y does.
        const float width = float(texture->getPixelsWide()), height = float(texture->getPixelsHigh());
        // A cut from x 64 to 128 on a texture 256 pixels wide gives left 0.25 and right 0.5.
        uv.left = cut.minX() / width;
        uv.right = cut.maxX() / width;
        uv.top = cut.minY() / height;
        uv.bottom = cut.maxY() / height;
    }
    if (flipX) std::swap(uv.left, uv.right);
    if (flipY) std::swap(uv.top, uv.bottom);
    return uv;
}

bool outsideVisibleArea(const Quad* quads, std::size_t count) {
    if (count == 0) return true;
    float minX = quads[0].corners[0].x, maxX = minX;
    float minY = quads[0].corners[0].y, maxY = minY;
    for (std::size_t q = 0; q < count; ++q) {
        for (const Vertex& v : quads[q].corners) {
            if (v.z != 0) return false;
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
    }
    const Director& director = Director::get();
    const Vec2 origin = director.getVisibleOrigin();
    const Size size = director.getVisibleSize();
    // The comparisons are strict, so quads that just touch the edge of the visible area still
    // count as inside.
    return maxX < origin.x || minX > origin.x + size.width || maxY < origin.y || minY > origin.y + size.height;
}

}  // namespace hz

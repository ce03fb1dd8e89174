/*
 * Gathers the pieces of three tables into one list, looks them up by name and wraps one in a
 * scene. createScene finds the piece and create runs init, which lays down the backdrop and
 * caption before it calls the piece's builder.
 */
#include "ui/ToolkitGallery.h"

#include "ui/ScreenParts.h"

namespace {
// A pale backdrop with a few stripes, so that dimming and fades show.
constexpr hz::Color4B kBackdrop{222, 236, 246, 255};
constexpr hz::Color4B kStripe{190, 214, 232, 255};
constexpr float kStripeHeight = 40;
constexpr hz::Color4B kCaptionColour{90, 110, 130, 255};
}  // namespace

const std::vector<ToolkitGallery::Piece>& ToolkitGallery::pieces() {
    // Filled on the first call and unchanged afterwards, so the pointers that find returns stay
    // valid.
    static const std::vector<Piece> table = [] {
        std::vector<Piece> t;
        addGalleryPiecesPartA(t);
        addGalleryPiecesPartB(t);
        addGalleryPiecesTeam(t);
        return t;
    }();
    return table;
}

// Names must match exactly; of two pieces with the same name the first in table order is found.
const ToolkitGallery::Piece* ToolkitGallery::find(std::string_view name) {
    for (const Piece& piece : pieces())
        if (piece.name == name) return &piece;
    return nullptr;
}

hz::Scene* ToolkitGallery::createScene(std::string_view name) {
    const Piece* piece = find(name);
    if (!piece) return nullptr;
    hz::Scene* scene = hz::Scene::create();
    ToolkitGallery* gallery = create(*piece);
    if (!gallery) return nullptr;
    scene->addChild(gallery);
    return scene;
}

ToolkitGallery* ToolkitGallery::create(const Piece& piece) { return hz::create<ToolkitGallery>(piece); }

bool ToolkitGallery::init(const Piece& piece) {
    if (!Layer::init()) return false;
    _name = piece.name;
    addChild(hz::ColorLayer::create(kBackdrop));
    const hz::Size win = getContentSize();
    // Stripes 40 high start at 0, 80, 160 and so on, which leaves gaps of equal height.
    for (float y = 0; y < win.height; y += 2 * kStripeHeight) {
        hz::ColorLayer* stripe = hz::ColorLayer::create(kStripe, win.width, kStripeHeight);
        stripe->setPosition(0, y);
        addChild(stripe);
    }
    addLabel(*this, piece.name, 20, hz::Vec2(160, visibleOrigin().y + 8),
             TextStyle{kCaptionColour, {255, 255, 255, 255}, 2, hz::TextHAlignment::Center});
    // An empty builder is skipped, as calling it would throw. The builder runs before createScene
    // adds the gallery to the scene.
    if (piece.build) piece.build(*this);
    return true;
}

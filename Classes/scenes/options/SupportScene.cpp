/*
 * Builds a page with a button for each row of kPages, which gives its caption, height and path. A
 * press joins the path to the support host in pageAddress and hands the result to NativeLauncher;
 * the page itself stays open.
 */
#include "scenes/options/SupportScene.h"

#include "BuildSettings.h"
#include "data/backend/NativeLauncher.h"
#include "ui/ScreenParts.h"

namespace {
constexpr hz::Rect kPlate{472, 104, 456, 144};   // hz_sys_03.png
constexpr hz::Rect kCaption{208, 312, 280, 56};  // "サポート" (hz_sys_04.png)
struct Page {
    hz::Rect caption;  // hz_sys_04.png
    // A negative lift lies below the centre, as the third page's -28 does.
    float lift;        // above the centre
    const char* path;
};
constexpr Page kPages[] = {
    {{808, 448, 128, 36}, 105, "/hibazaka-app/game/"},
    {{808, 408, 184, 36}, 38, "/hibazaka-app/contact/"},
    {{488, 448, 128, 36}, -28, "/hibazaka-app/terms/"},
};
}  // namespace

SupportScene* SupportScene::create(Callback closeCallback) {
    return hz::create<SupportScene>(std::move(closeCallback));
}

std::string SupportScene::pageAddress(const std::string& path) {
    // No separator is put between the two parts; the paths in kPages bring their own leading
    // slash.
    return std::string(build_settings::kSupportHost) + path;
}

bool SupportScene::init(Callback closeCallback) {
    if (!Layer::init()) return false;
    _closeCallback = std::move(closeCallback);
    _content = addSlideInContent(*this, kSubScreenOrder);
    addPanel(*_content, {320, 408});
    const hz::Vec2 plate = screenCentre() + hz::Vec2(0, 207);
    addPicture(*_content, "hz_sys_03.png", kPlate, plate);
    addPicture(*_content, "hz_sys_04.png", kCaption, plate);
    addCloseButton(*_content, [this] {
        // A copy is run, since closing may destroy the member.
        if (Callback close = _closeCallback) close();
    });
    _menu = addMenu(*_content);
    // Each button's function keeps its own copy of the path, as it runs long after the loop
    // variable is gone.
    for (const Page& page : kPages)
        _menu->addChild(createStandardButton(
            page.caption,
            [path = std::string(page.path)](hz::Node*) {
                playYesSound();
                NativeLauncher::launchUrl(pageAddress(path));
            },
            screenCentre() + hz::Vec2(0, page.lift)));
    return true;
}

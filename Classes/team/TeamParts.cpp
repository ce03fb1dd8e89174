#include "team/TeamParts.h"

#include "data/backend/ZUZAzuvaveManager.h"
#include "data/master/CharacterParameter.h"
#include "data/master/JsonParse.h"
#include "data/save/Global.h"
#include "graphics/Sprite.h"
#include "input/Menu.h"
#include "ui/NoticeWindow.h"
#include "ui/ScreenParts.h"
#include "ui/Skin.h"

namespace team {
namespace {
ZUZAzuvaveManager& backend() { return *ZUZAzuvaveManager::getInstance(); }
// The plain wide button of skin 1; the words are laid over it.
constexpr hz::Rect kGoOnButton{208, 864, 420, 96};
}  // namespace

hz::Sprite* createFaceIcon(const CharacterParameter* master, float side) {
    if (!master) return hz::Sprite::create();
    const hz::Rect cut = master->getFaceIconRect();
    hz::Sprite* face = createPicture(master->getFaceImgName(), cut);
    face->setScale(side / cut.size.width, side / cut.size.height);
    return face;
}

void ServiceSave::start(hz::Node& screen, std::function<void()> done) {
    hz::Handle<ServiceSave> save(hz::create<ServiceSave>());
    if (!save) {
        if (done) done();
        return;
    }
    save->_done = std::move(done);
    screen.addChild(save);
    backend().setConnectFinishCallback([save](int) {
        save->_answered = true;
        backend().setConnectFinishCallback(nullptr);
        backend().reset([save] { save->finish(true); });
    });
    if (!backend().connect_save_user_data()) {
        // Another request runs, or the data cannot be sent: the device's save
        // stands, and the service takes the data with its next save.
        backend().setConnectFinishCallback(nullptr);
        save->finish(false);
        return;
    }
    save->scheduleUpdate();
}

void ServiceSave::update(float) {
    if (_finished) return;
    // A refusal ends the request without an answer for this save.
    if (!_answered && !backend().getIsConnect() && !backend().getErrorWindow()) return finish(false);
    // The client's error window only retries; beside its retry the player may
    // play on, since the device holds the change already.
    NoticeWindow* window = backend().getErrorWindow();
    if (!window || window == _decorated.get()) return;
    if (backend().getRequest() != ZUZAzuvaveManager::save_user_data) return;
    hz::Handle<ServiceSave> self(this);
    hz::Handle<NoticeWindow> error(window);
    hz::MenuItemSprite* goOn =
        window->setMenuSprite(hz::Vec2(0, -window->getWindowSize().height / 2 - 30), hz::Size(140, 32),
                              loadImage(skin::kSkin1), kGoOnButton, [self, error](hz::Node*) {
                                  playCloseSound();
                                  backend().setConnectFinishCallback(nullptr);
                                  // The window's retry then finds the request unable to start
                                  // again, and the client ends it.
                                  backend().setIsConnectFinish(false);
                                  error->windowClose();
                                  self->finish(false);
                              });
    if (!goOn) return;
    _decorated = window;
    addLabel(*goOn, kGoOnText, 28, hz::Vec2(goOn->getContentSize().width / 2, goOn->getContentSize().height / 2 + 2),
             {}, hz::Vec2(0.5f, 0.5f), 1)
        ->setScale(0.5f / goOn->getScaleX());
}

void ServiceSave::finish(bool) {
    if (_finished) return;
    _finished = true;
    unscheduleUpdate();
    std::function<void()> done = std::move(_done);
    hz::Handle<ServiceSave> keep(this);
    const bool attached = getParent() != nullptr;
    removeFromParent();
    if (attached && done) done();
}

}  // namespace team

// The game over of a race: it counts the loss, shows its title, then offers
// to go on for gold coins (1, 3, 6, 9, then 12 for each further continue of
// the race). A paid continue is saved locally and on the service, exactly
// once, before the race goes on; giving up leaves for the home screen and
// keeps nothing gained in the race.
#pragma once

#include <functional>

#include "scene/Scene.h"

class MessageWindow;
class NoticeWindow;
namespace hz {
class Sprite;
}

// The gold coins the next continue costs after `continues` in this race.
int continuePrice(int continues);

class GameOver : public hz::Layer {
public:
    static constexpr int kDrawOrder = 1000000;
    // The way back to the continue window from the save's error window.
    static constexpr const char* kBackText = "もどる";

    static GameOver* create(std::function<void()> continueAction);
    bool init(std::function<void()> continueAction);
    ~GameOver() override;

    void createSprite();
    void startAnimation(std::function<void()> onEnd);
    void openContinueWindow();

    MessageWindow* getContinueWindow() const { return _continueWindow.get(); }
    NoticeWindow* getShortageNotice() const { return _shortageNotice.get(); }
    std::string describeClass() const override { return "GameOver"; }

    // A continue paid for whose save has not yet gone through.
    bool isContinuePaid() const { return _continuePaid; }

private:
    void onContinue();
    void onGiveUp();
    void sendSave();
    void backToContinue();
    void showShortage();

    std::function<void()> _continueAction;
    hz::Handle<MessageWindow> _continueWindow;
    hz::Handle<hz::Sprite> _titleSprite;
    hz::Handle<NoticeWindow> _shortageNotice;
    bool _continuePaid = false;
    bool _awaitingSave = false;
};

// The title: plays the title music, blinks "Tap Start" and offers the
// options (those allowed before the start). The first tap anywhere but on the
// options button sends the start-up requests to the backend (the app-state
// check, then the login when an account is stored) and, once they are done,
// fades to the asset download. There is no way back from tapped to idle.
#pragma once

#include "core/Object.h"
#include "scene/Scene.h"

namespace hz {
class Menu;
class Touch;
class TouchListener;
}  // namespace hz

class TitleScene : public hz::Layer {
public:
    static hz::Scene* createScene();
    static TitleScene* create();
    // What the title plays at once, read ahead by the splash in frames of
    // their own, so that the title's first frame does not read it.
    static void preloadMusic();
    static void preloadSounds();
    void update(float dt) override;
    bool init() override;
    ~TitleScene() override;

    // The title claims every touch; the end of the first one starts.
    virtual bool onTouchBegan(hz::Touch* touch);
    virtual void onTouchMoved(hz::Touch* touch);
    virtual void onTouchEnded(hz::Touch* touch);
    virtual void onTouchCancelled(hz::Touch* touch);

    static constexpr const char* kTitlePicture = "title.png";
    static constexpr const char* kShortTitlePicture = "title_4s.png";

    bool isTapped() const { return _isTapped; }
    bool isOptionsOpen() const { return static_cast<bool>(_optionScene); }
    hz::Menu* getOptionMenu() const { return _optionMenu.get(); }
    std::string describeClass() const override { return "TitleScene"; }

private:
    void addTitlePicture();
    void addTapStart();
    void addOptionsButton();
    void openOptions();
    void closeOptions();
    void onRequestFinished(int request);
    void leaveForDownload();

    bool _isTapped = false;
    hz::Handle<hz::Layer> _optionScene;
    hz::Handle<hz::Menu> _optionMenu;
    hz::Handle<hz::TouchListener> _touchListener;
};

// The home screen, the hub the player comes back to between races: the party
// leader standing before the backdrop of the leader's school with a name and
// level plate, the other party members as face buttons, a speech bubble of
// tips, the status bar and ten menu buttons. From here the player opens the
// team, collection, notice, campaign, options and gacha screens as child
// layers, or leaves for the tournament or the event by a scene change.
//
// Every button, face and the bubble does nothing while one of the screen's
// popups or child screens is open (kept claims sent again as the visit opens
// come first, then the login bonus), while a status-bar screen is open, or once
// a scene change has been queued. While the main tutorial runs, the buttons,
// the portrait and the faces are off and the tutorial steers the screen.
//
// A new home layer is built each time the home screen is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Geometry.h"
#include "data/backend/GameNoticeManager.h"
#include "data/backend/PendingClaims.h"
#include "data/save/Global.h"
#include "scene/Scene.h"
#include "scenes/home/LoginBonusManager.h"

namespace hz {
class Label;
class Menu;
class MenuItemSprite;
class Touch;
class TouchListener;
}  // namespace hz
class CharacterParameter;
class CharacterUserParameter;
class NoticeWindow;
class UserStatusWindow;

class HomeScene : public hz::Layer {
public:
    using Callback = std::function<void()>;

    // The screens opened over the home screen as its children.
    enum class ChildScreen { Albums, Character, Campaign, Options, Gacha, Reactions, Notices, Party };
    // The scenes the home screen gives way to.
    enum class Destination { Tournament, Event };

    static constexpr int kStatusBarOrder = 899998;
    static constexpr int kCharacterOrder = 4;
    static constexpr int kNoticesOrder = 1090000;
    // Above the tutorial's cover, so that a player in the tutorial can read it.
    static constexpr int kFailureNoticeOrder = 1050000;
    static constexpr int kSerifFrames = 180;
    // The login bonus is asked for on the 61st frame of a visit.
    static constexpr int kLoginBonusStartFrame = 60;

    static hz::Scene* createScene();
    static HomeScene* create();
    bool init() override;
    ~HomeScene() override;

    void update(float dt) override;
    // Shows a tip drawn at random in the bubble.
    void changeSerif();
    // Opens the character screen for the card of party slot 0 to 5.
    void setCharacterSelect(int slot);

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch* touch);

    // Adds the backdrop and the emblem of school `schoolIndex` to `parent`;
    // false, adding nothing, when the school is unknown.
    static bool addSchoolBackdrop(hz::Node& parent, unsigned schoolIndex);
    // Loads the pictures of the home screen of the party as it stands (its
    // leader's school and standing picture, the faces) ahead, off the game
    // thread, as `owner`'s loads; `done` as pictures_ahead::load runs it.
    // The screen that leads home calls it while it is still shown.
    // The masters that the screen reads as it is built are read ahead too.
    static void loadPicturesAhead(hz::Node* owner, std::function<void()> done = nullptr);
    // Goes home from the scene now running, once the home screen's pictures
    // have loaded ahead, fading in over `fade` seconds.
    static void goHome(float fade = 0.5f);

    // Where the tag beside the leader's name stands: further left for longer names.
    static float nameTagX(const std::string& name);
    // What the player is told of the data the start-up mended: the blocks
    // restored from the service's copy, those reset, and the service's own
    // data made anew; empty when nothing was mended.
    static std::string mendedDataText(const Global::Mended& mended, bool serviceDataReset);

    // Whether a button may act now (see the header's opening).
    bool isIdle() const;
    // A scene change has been queued; the buttons are dead.
    bool isLeaving() const { return _leaving; }
    // The open child screen of that kind, or null.
    hz::Node* getChildScreen(ChildScreen which) const;
    hz::Menu* getMainMenu() const { return _mainMenu.get(); }
    hz::Menu* getFaceMenu() const { return _faceMenu.get(); }
    UserStatusWindow* getUserStatusWindow() const { return _userStatusWindow.get(); }
    hz::Label* getSerifLabel() const { return _serifLabel.get(); }
    const std::vector<std::string>& getSerifLines() const { return _serifLines; }
    NoticeWindow* getFailureNotice() const { return _failureNotice.get(); }
    PendingClaims* getPendingClaims() const { return _pendingClaims.get(); }
    LoginBonusManager* getLoginBonusManager() const { return _loginBonusManager.get(); }
    GameNoticeManager* getGameNoticeManager() const { return _gameNoticeManager.get(); }
    // The party slot that each face button opens, in the order shown.
    const std::vector<int>& getFaceSlots() const { return _faceSlots; }

    std::string describeClass() const override { return "HomeScene"; }

protected:
    // The child screen `which` (for the character screen, of the owned card
    // `userRecordId`), which runs `onClose` when the player closes it; null
    // while it cannot be made. The home screen adds and removes it.
    virtual hz::Layer* createChildScreen(ChildScreen which, int userRecordId, Callback onClose);
    // The scene to leave for, or null while it cannot be made.
    virtual hz::Scene* createDestination(Destination where);

private:
    struct Member {
        int slot;
        CharacterUserParameter* card;
    };
    // The owned cards of party slots 0 to 5 in slot order, each with its slot.
    static std::vector<Member> partyMembers();
    // loadPicturesAhead's loads, once the school master read ahead has come.
    static void waitForSchools(hz::Handle<hz::Node> owner, std::function<void()> done);
    // Then the words the screen shows first (the leader's name and level, the
    // first tip) are drawn into the glyph atlases a few characters a frame,
    // from `word`'s byte `from` on, while its owner is held elsewhere.
    static void drawWordsAhead(hz::Handle<hz::Node> owner, std::vector<std::string> words, std::size_t word,
                               std::size_t from);
    // The name of the card's person ("" when the person has no row); nothing
    // when the people's master cannot be read.
    static std::optional<std::string> personName(const CharacterParameter& card, bool keepReadAhead = false);

    void addTouchListener();
    void addStatusBar();
    void addNamePlate(const std::string& name);
    void addNameAndLevel(const std::string& name, int level);
    void addLeaderPortrait(const Member& leader);
    void loadTips();
    void addBubble();
    void addMenuButtons();
    void addFaces(const std::vector<Member>& members);
    void startVisit();
    // Sends again the claims that a kill or an outage left kept, before the
    // login bonus; false when there are none.
    bool sendPendingClaims();
    // The login bonus is over: after a grant the notices follow.
    void loginBonusFinished(bool granted);
    void joinMainTutorial();
    // The party or its master data is missing: says so, then fetches the
    // data again.
    void reportMissingData();
    // Save data that could not be read was mended at the start: the player is told.
    void reportMendedData(const std::string& text);

    void setMenusEnabled(bool enabled);
    // Opens `which` when it can be made: the menus and the status bar's
    // buttons go off until it closes.
    bool openChildScreen(ChildScreen which, int z = 0, int userRecordId = 0);
    void closeChildScreen(ChildScreen which);
    void leaveFor(Destination where);
    void showOfferWall();
    void tapBubble();
    // The sheets that the menus open with (their plates, windows and
    // buttons, and the faces of the player's cards), loaded one a frame once
    // the screen is first idle and held while it lives, so that no menu's
    // first frame waits for a picture's decode.
    void loadMenuSheetsAhead();

    hz::Handle<hz::TouchListener> _touchListener;
    hz::Handle<hz::Menu> _mainMenu;
    hz::Handle<hz::Menu> _faceMenu;
    hz::Handle<UserStatusWindow> _userStatusWindow;
    hz::Handle<hz::Label> _serifLabel;
    hz::Handle<hz::Label> _levelLabel;
    hz::Handle<NoticeWindow> _failureNotice;
    // One field per child screen, by ChildScreen.
    std::vector<hz::Handle<hz::Layer>> _childScreens;
    std::vector<std::string> _serifLines;
    std::vector<int> _faceSlots;
    int _serifFrameCount = 0;
    bool _leaving = false;
    // The claims sent again as a visit opens, then the login bonus from the
    // first frames after them until it is done, and the notices that follow
    // a grant; no button works while any of them is up.
    hz::Handle<PendingClaims> _pendingClaims;
    hz::Handle<LoginBonusManager> _loginBonusManager;
    int _loginBonusFrameCount = 0;
    hz::Handle<GameNoticeManager> _gameNoticeManager;
    std::vector<hz::Handle<hz::Texture>> _menuSheets;
    bool _menuSheetsAsked = false;
};

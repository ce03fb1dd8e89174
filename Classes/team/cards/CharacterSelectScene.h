// The detail page of one owned card: its standing picture, name, terrain and
// cost, the party mark, rarity, level against its cap, six racing statistics
// grown to its level, and two stacked skill cards. With the controls it also
// has a row of every card of the same person, paging arrows, and buttons to
// level up, raise the skill, open the person's bond albums and go back.
// Tapping the picture shows it alone. The same class builds the read-only
// information page of a master card at a chosen level.
//
// A child layer: the opener adds it and removes it in the close callback.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "core/Object.h"
#include "data/Record.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"

class CharacterParameter;
class CharacterUserParameter;
class InfoTable;
class LevelUpWindow;
class UserStatusWindow;
namespace hz {
class Label;
class Sprite;
class TableViewCell;
}  // namespace hz

class CharacterSelectScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 899999;
    static constexpr int kBusyOrder = 900001;
    static constexpr int kStatusBarOrder = 900003;
    static constexpr int kWindowOrder = 1000000;
    static constexpr int kFaceTag = 909;
    enum ButtonTag { kBack = 0, kSkilUp = 1, kLevelUp = 2, kAlbums = 3, kRowLeft = 4, kRowRight = 5 };
    // The cell of a row of the same person, and a page of four of them.
    static constexpr float kCellSide = 70, kRowPage = 280;

    static CharacterSelectScene* create(int userRecordID, Callback closeCallback, bool withControls, bool withBackBar);
    static CharacterSelectScene* createInformation(Callback closeCallback, CharacterParameter* master, int level,
                                                   int skilLevel, bool flag);
    ~CharacterSelectScene() override;

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch*) {}
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}
    virtual bool init(int userRecordID, Callback closeCallback, bool withControls, bool withBackBar);
    // The information page alone, as `createInformation` makes it.
    struct InformationPage {};
    bool init(InformationPage, Callback closeCallback, CharacterParameter* master, int level, int skilLevel, bool flag);
    virtual bool initInformation(Callback closeCallback, CharacterParameter* master, int level, int skilLevel,
                                 bool flag);

    void update_status(CharacterUserParameter* card);
    void update_symbol();
    void openLvupWindow();
    void openSkilUpWindow();

    // The row's next scroll position for a press of an arrow, from `x` with
    // `cells` cells (0 or negative; a page is four cells).
    static float rowLeftOffset(float x);
    static float rowRightOffset(float x, int cells);
    // Width scale of a skill text by its byte length.
    static float skilNameScale(const std::string& name, bool information);
    static float explanationScale(const std::string& text);
    static float aceSkilNameScale(const std::string& name);

    int getSelectUserRecordID() const { return _selectUserRecordID; }
    int getSelectIndex() const { return _selectIndex; }
    bool isStandImgMode() const { return _isStandImgMode; }
    hz::Menu* getMainMenu() const { return _mainMenu.get(); }
    LevelUpWindow* getLevelUpWindow() const { return _levelUpWindow.get(); }
    InfoTable* getCharacterTable() const { return _characterTable; }
    hz::Label* getStatusLabel(int i) const { return _statusLabels[std::size_t(i)].get(); }
    hz::Label* getSkilNameLabel() const { return _skilNameLabel.get(); }
    hz::Label* getSkilLevelLabel() const { return _skilLevelLabel.get(); }
    hz::Sprite* getPartyMark() const { return _partyMark.get(); }
    hz::Node* getAlbumList() const { return _albumListScene.get(); }
    std::string describeClass() const override { return "CharacterSelectScene"; }
    // While the page is shown, what its opener draws under it is covered by
    // its backdrop, pixel for pixel: it is hidden then, and shown again when
    // the page goes.
    void onEnter() override;
    void onExit() override;

private:
    bool buildFrame(bool withControls, bool withBackBar);
    // The school backdrop over the whole screen; false when there is none.
    bool addBackdrop();
    void addStatusBar();
    void addStandImage();
    void addPanels(bool withControls);
    void addButtons();
    void addBackBar();
    bool readSkillMasters();
    void showCard(const CharacterParameter& master, const CharacterParameter& grown, int level, int cap, int skilLevel,
                  bool information);
    void addRow();
    void fillCell(hz::TableViewCell* cell, int index);
    void tapCell(hz::TableViewCell* cell, int index);
    void setStandImage(const CharacterParameter& master);
    void switchSkilCards(hz::Vec2 point);
    void enterStandImgMode();
    void leaveStandImgMode();
    void showStars(int rarity);
    void setButtonsShown(bool shown);
    void pressButton(int tag);
    // The level-up (or else the skill-up) window over the selected card.
    void openGrowthWindow(bool levelUp);
    void windowClosed(bool levelUp);
    void openAlbums();
    void close();
    bool statusBarBusy() const;
    void setStatusButtons(bool enabled);
    int myItemId() const;
    CharacterUserParameter* selectedCard() const;

    Callback _closeCallback;
    hz::Handle<UserStatusWindow> _userStatusWindow;
    InfoTable* _characterTable = nullptr;  // a child of the layer
    RowTable _characterCommonDatas;
    hz::HandleVector<CharacterParameter> _sameNameCharacters;
    RowTable _skilDatas;
    RowTable _aceSkilDatas;
    int _selectUserRecordID = 0;
    int _nameIndex = 0;
    int _selectIndex = 0;
    hz::Handle<hz::Sprite> _selectFaceSprite;
    hz::Handle<hz::Sprite> _selectFrame;
    hz::Handle<hz::MenuItemSprite> _standImgItem;
    bool _coversScreen = false;                  // the backdrop covers the whole screen
    std::vector<hz::Handle<hz::Node>> _covered;  // the opener's nodes hidden under the page
    bool _isAction = false;
    bool _isStandImgMode = false;
    hz::TouchListener* _touchListener = nullptr;
    std::array<hz::Handle<hz::Sprite>, 2> _skilTabTops, _skilTabMiddles, _skilTabBottoms;
    hz::Layer* _infoLayer = nullptr;
    hz::Handle<hz::Layer> _albumListScene;
    hz::Handle<hz::Menu> _mainMenu;
    hz::Handle<LevelUpWindow> _levelUpWindow;
    std::string _suitableText;
    hz::Handle<hz::Label> _suitableCostLabel;
    int _aceUserRecordID = 0, _aceAssistUserRecordID = 0;
    hz::Handle<hz::Sprite> _partyMark;
    std::array<hz::Handle<hz::Label>, 7> _statusLabels;
    std::array<hz::Handle<hz::Sprite>, 5> _rareStars;
    hz::Handle<hz::Label> _skilNameLabel, _skilExplanationLabel, _skilLevelLabel, _aceSkilNameLabel,
        _aceSkilExplanationLabel;
    hz::Handle<hz::Label> _nameLabel;
};

// The framed popup of one growth step of the player's collection. Two kinds
// confirm, spend and save: a card's level for silver coins and its skill
// level for skill-up items. Five are notices with one button, of what has
// already changed: the player's level-up, a card's limit breaks, a bond
// album's level-ups, and a duplicate card or album turned into silver coins.
// The caller fills the window with one of the set operations right after
// creating it, adds it, and removes it in the close callback.
#pragma once

#include <functional>

#include "core/Object.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class BondAlbum;
class CharacterParameter;
class CharacterUserParameter;
class UserBondAlbum;
namespace hz {
class Label;
class Sprite;
}  // namespace hz

class LevelUpWindow : public hz::Layer {
public:
    using Callback = std::function<void()>;
    // What survives a confirmed change; everything else goes with it.
    static constexpr int kKeepTag = 193;
    static constexpr int kLevelUpCloseTag = 194;
    static constexpr int kSkilUpCloseTag = -1;
    static constexpr const char* kLevelCapText = "これ以上レベル上げを\nすることができません。";
    static constexpr const char* kTooFewCoinsText = "シルバーコインが足りないため\nこれ以上レベル上げできません。";
    static constexpr const char* kSkilCapText = "これ以上スキルレベルを\n上げることが出来ません。";
    static constexpr const char* kNoSkilText = "このキャラクターには\n上げられるスキルがありません。";
    static constexpr const char* kTicketsText = "チケットが回復しました。";
    static constexpr const char* kLevelUpNotSavedText = "保存できなかったため\nレベルアップできませんでした。";
    static constexpr const char* kSkilUpNotSavedText = "保存できなかったため\nスキルアップできませんでした。";

    static LevelUpWindow* create(Callback closeCallback);
    virtual bool getIsRetry() const { return _isRetry; }
    virtual void setIsRetry(bool retry) { _isRetry = retry; }
    virtual bool init(Callback closeCallback);

    void setCharacterLevelUp(CharacterUserParameter* card);
    void setSkilLevelUp(CharacterUserParameter* card);
    void setUserLevelUp(int oldLevel, int newLevel, int oldCostLimit, int newCostLimit, int tickets);
    void setCharacterLimitUp(CharacterUserParameter* card, int count);
    void setAlbumLevelUp(UserBondAlbum* album, BondAlbum* master, int count);
    void setCharacterConvertCoin(CharacterParameter* master, int coins);
    void setAlbumConvertCoin(BondAlbum* master, int coins);

    void nextCharacterlavelUp();
    void nextSkilLevelUp();
    void removeNotTagLayers();

    hz::Menu* getButtonMenu() const { return _buttonMenu.get(); }
    hz::Label* getMessageLabel() const { return _messageLabel.get(); }
    // The confirm (then OK) button of a confirmation, or the OK of a notice.
    hz::MenuItem* getConfirmButton() const { return _confirmButton.get(); }
    int getSkilUpItemId() const { return _skilUpItemId; }
    bool isSaving() const { return _saving; }
    // The notice that a step could not be saved, while it is open.
    hz::Node* getNotice() const { return _notice.get(); }
    std::string describeClass() const override { return "LevelUpWindow"; }

private:
    void confirmLevelUp();
    void sendThen(void (LevelUpWindow::*next)());
    hz::MenuItemSprite* confirmClosesWindow();
    void confirmSkilUp();
    void closeConfirmation();
    // Tells the player that nothing was spent, the step not being saved.
    void tellNotSaved(const char* text);
    bool busy() const;
    void addMessage(const std::string& text, float width);
    // Two values on one row, right-aligned at x `left` and `right`, with the
    // rise mark when they differ.
    void addRow(float y, const std::string& before, const std::string& after, float left, float right);
    hz::Sprite* addIllustration(const char* sheet, hz::Rect cut, bool left);
    hz::MenuItemSprite* addButton(const char* sheet, hz::Rect cut, hz::Vec2 position, int tag,
                                  hz::MenuItem::Callback callback);
    void addNoticeFrame(hz::Rect panel, hz::Rect header, const char* sound);
    void addNoticeOk(bool greyOnClose);
    void runClose();

    Callback _closeCallback;
    CharacterUserParameter* _levelUpCard = nullptr;  // borrowed: the player's list holds it
    hz::Handle<hz::Sprite> _leftIllustration;
    hz::Handle<hz::Sprite> _rightIllustration;
    hz::Handle<hz::Menu> _buttonMenu;
    hz::Handle<hz::MenuItem> _confirmButton;
    hz::Handle<hz::Label> _messageLabel;
    int _skilUpItemId = 0;
    bool _isRetry = false;
    bool _saving = false;
    hz::Handle<hz::Node> _notice;
    hz::Layer* _contentLayer = nullptr;
};

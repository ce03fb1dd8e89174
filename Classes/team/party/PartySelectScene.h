// The party editor: six slots (ace, ace assist, four subs) over a list of
// every owned card, five to a row, headed by an empty remove entry. The
// player picks a slot and a card in either order to put the card in, two
// slots to swap them, or a slot and the remove entry to empty it; cards that
// may not go in are grey. Closing saves the party and the school formations
// on the device and, when the party changed, on the service before the close
// callback runs.
#pragma once

#include <array>
#include <functional>

#include "core/Object.h"
#include "data/Record.h"
#include "graphics/Texture.h"
#include "input/Menu.h"
#include "input/TouchDispatcher.h"
#include "scene/Scene.h"
#include "team/party/PartyRules.h"

class CharacterSelectScene;
class CharactersSortScene;
class InfoTable;
namespace hz {
class Label;
class Sprite;
class TableViewCell;
}  // namespace hz

class PartySelectScene : public hz::Layer {
public:
    using Callback = std::function<void()>;
    static constexpr int kLayerOrder = 1000012;
    static constexpr int kColumns = 5;
    static constexpr float kEntrySide = 63.6f;
    enum ButtonTag { kClose = 0, kSort = 1 };
    static constexpr const char* kNotSavedText = "保存できなかったため\nパーティを変更できませんでした。";

    static PartySelectScene* create(Callback closeCallback);
    ~PartySelectScene() override;

    bool onTouchBegan(hz::Touch* touch);
    void onTouchMoved(hz::Touch* touch);
    void onTouchEnded(hz::Touch* touch);
    void onTouchCancelled(hz::Touch*) {}
    virtual bool init(Callback closeCallback);

    bool checkEnableCharacter(CharacterUserParameter* card);
    bool checkEnablePartyCharacter();
    std::string getParamString(CharacterUserParameter* card);
    void updatePartyParamString();
    void changePartyMember(int slotA, int slotB);
    void removePartyMember();
    void changePartyCharacter();
    void finishAction();
    // The main tutorial's hook: the card it asks to put in (the seventh
    // owned) can go into the slot it marks.
    bool hasTutorialCard() const;

    // The rows of the list: ceil(entries / 5).
    static int rowCount(int entries) { return (entries + kColumns - 1) / kColumns; }

    const party::Members& getMembers() const { return _members; }
    int getTotalCost() const { return _totalCost; }
    int getCostLimit() const { return _costLimit; }
    int getSelectedSlot() const { return _selectedSlot; }
    CharacterUserParameter* getSelectedCard() const { return _selectedCard; }
    bool isPartyChanged() const { return _isPartyChanged; }
    bool isClosing() const { return _closing; }
    // The notice that the party could not be saved, while it is open.
    hz::Node* getNotice() const { return _notice.get(); }
    InfoTable* getCharacterTable() const { return _characterTable; }
    hz::Menu* getButtonMenu() const { return _buttonMenu.get(); }
    hz::MenuItemSprite* getSlot(int slot) const { return _memberItems[std::size_t(slot)].get(); }
    hz::Label* getCostLabel() const { return _costLabel; }
    hz::Label* getSortLabel() const { return _sortLabel.get(); }
    CharactersSortScene* getSortScene() const { return _sortScene.get(); }
    CharacterSelectScene* getCharacterScene() const { return _characterScene.get(); }
    const std::vector<CharacterUserParameter*>& getCharacterCards() const { return _cardOrder; }
    std::string describeClass() const override { return "PartySelectScene"; }

private:
    void addFrame();
    void addSlots();
    void addList();
    void fillRow(hz::TableViewCell* cell, int row);
    void tapSlot(int slot);
    void tapEntry(hz::MenuItemSprite* entry, CharacterUserParameter* card);
    void holdCard(CharacterUserParameter* card);
    void openSort();
    void sorted(const std::vector<CharacterUserParameter*>& cards, int type, const std::string& label);
    void close();
    void settle();
    void dropPicks();
    void moveCursor(hz::Node& parent, hz::Vec2 at, float scale);
    void setSlotImage(int slot, hz::Texture* texture, hz::Rect cut);
    void reloadList();
    bool held() const;
    void refreshCostLabel();

    bool _isPartyChanged = false;
    RowTable _schoolNameRows;
    Callback _closeCallback;
    InfoTable* _characterTable = nullptr;  // a child of the content layer
    hz::Handle<hz::Menu> _buttonMenu;
    hz::Menu* _memberMenu = nullptr;
    std::array<hz::Handle<hz::MenuItemSprite>, party::kSlots> _memberItems;
    // What each slot shows: the picture and its cut.
    std::array<hz::Handle<hz::Texture>, party::kSlots> _slotTextures;
    std::array<hz::Rect, party::kSlots> _slotCuts;
    party::Members _members{};
    std::array<hz::Handle<hz::Label>, party::kSlots> _memberParamLabels;
    hz::Handle<hz::Label> _sortLabel;
    hz::HandleVector<CharacterUserParameter> _characterCards;
    std::vector<CharacterUserParameter*> _cardOrder;  // the same, borrowed, for the sort dialog
    hz::TouchListener* _touchListener = nullptr;
    hz::Handle<CharactersSortScene> _sortScene;
    CharacterUserParameter* _selectedCard = nullptr;
    hz::Handle<hz::MenuItemSprite> _selectedCardImage;  // the list entry of the picked card
    CharacterUserParameter* _selectedMember = nullptr;
    int _selectedSlot = -1;
    hz::Handle<hz::Sprite> _cursorSprite;
    int _totalCost = 0;
    int _costLimit = 0;
    hz::Label* _costLabel = nullptr;
    hz::Handle<CharacterSelectScene> _characterScene;
    int _characterSortType = 0;  // the sort dialog's key last chosen: 0 until the first sort
    hz::Layer* _contentLayer = nullptr;
    bool _closing = false;
    hz::Handle<hz::Node> _notice;
};

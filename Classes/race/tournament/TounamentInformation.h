// Who races on a course: the faces of its rival cards, strongest rarity
// first, each at the level it races at; a tap on a face opens that card's
// information page. Its close button runs the opener's callback.
#pragma once

#include <functional>
#include <vector>

#include "data/Record.h"
#include "input/Menu.h"
#include "scene/Scene.h"

class CharacterParameter;
class CharacterSelectScene;
class StageInfo;

class TounamentInformation : public hz::Layer {
public:
    using Callback = std::function<void()>;
    struct RivalInfo {
        int level = 0;
        hz::Handle<CharacterParameter> card;
    };
    static TounamentInformation* create(Callback closeCallback, StageInfo* course, const RowTable& cardRows);
    bool init(Callback closeCallback, StageInfo* course, const RowTable& cardRows);

    // The rivals of the course's rival rows, strongest rarity first; rows of
    // unknown cards are left out.
    static std::vector<RivalInfo> rivalsOf(const RowTable& rivalRows, const RowTable& cardRows);
    const std::vector<RivalInfo>& getRivals() const { return _rivals; }
    CharacterSelectScene* getInformationPage() const { return _page.get(); }
    hz::Menu* getCloseMenu() const { return _closeMenu.get(); }
    std::string describeClass() const override { return "TounamentInformation"; }

private:
    void openInformation(int index);

    Callback _closeCallback;
    hz::Handle<hz::Menu> _closeMenu;
    std::vector<RivalInfo> _rivals;
    hz::Handle<CharacterSelectScene> _page;
};

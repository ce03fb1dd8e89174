// Who races on a course: the faces of its rival cards, strongest rarity
// first, each at the level it races at. Its close button runs the opener's
// callback.
#pragma once

#include <functional>
#include <vector>

#include "data/Record.h"
#include "scene/Scene.h"

class CharacterParameter;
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
    std::string describeClass() const override { return "TounamentInformation"; }

private:
    Callback _closeCallback;
    std::vector<RivalInfo> _rivals;
};

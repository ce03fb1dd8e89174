// The notices that a grant produces, shown one after another in their own
// level-up windows: each card's limit breaks, each bond album's level-ups,
// each duplicate album and each duplicate card turned into silver coins. The
// caller changes the records first and queues what it changed; when the last
// notice has closed the queue runs its finish callback and the owner
// removes it.
#pragma once

#include <functional>
#include <map>

#include "core/Object.h"
#include "data/master/BondAlbum.h"
#include "scene/Scene.h"

class CharacterUserParameter;
class LevelUpWindow;
class UserBondAlbum;

class LimitBreakManager : public hz::Layer {
public:
    using Callback = std::function<void()>;

    static LimitBreakManager* create(Callback finishCallback);
    virtual const Callback& getFinishCallback() const { return _finishCallback; }
    virtual void setFinishCallback(Callback callback) { _finishCallback = std::move(callback); }
    virtual bool getIsAction() const { return _isAction; }
    virtual void setIsAction(bool action) { _isAction = action; }
    virtual bool init(Callback finishCallback);

    void entryLimitCharacter(CharacterUserParameter* card);
    void entryBreakCharacter(CharacterUserParameter* card);
    void entryLimitAlbum(UserBondAlbum* album);
    void entryBreakAlbum(UserBondAlbum* album);
    // False, showing nothing, when nothing is queued.
    bool startAction();
    // Shows the next notice; false when none is left.
    bool actionMove();

    int notices() const;
    LevelUpWindow* getWindow() const { return _window.get(); }
    std::string describeClass() const override { return "LimitBreakManager"; }

private:
    BondAlbum* albumMaster(const UserBondAlbum* album);
    void windowClosed();

    // Keyed by the records themselves, which the player's lists hold.
    std::map<CharacterUserParameter*, int> _limitCharacters;
    std::map<UserBondAlbum*, int> _limitAlbums;
    std::map<CharacterUserParameter*, int> _breakCharacters;
    std::map<UserBondAlbum*, int> _breakAlbums;
    int _shownCount = 0;
    Callback _finishCallback;
    hz::Handle<LevelUpWindow> _window;
    hz::HandleVector<BondAlbum> _albumMasters;
    bool _isAction = false;
};

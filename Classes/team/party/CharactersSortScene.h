// The dialog in which the player picks the order of a list of owned cards:
// thirteen keys, each a button. A key sorts the dialog's copy of the list
// and hands it back with the key's number and the text for the opener's sort
// button; the close button hands the list back unchanged with "ソート順".
// The opener removes the dialog in its callback.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "scene/Scene.h"

class CharacterUserParameter;

class CharactersSortScene : public hz::Layer {
public:
    using Cards = std::vector<CharacterUserParameter*>;
    using SortCallback = std::function<void(const Cards& cards, int sortType, const std::string& text)>;
    static constexpr int kKeys = 13;
    static constexpr int kDialogOrder = 1000000;
    static constexpr const char* kUnsortedText = "ソート順";

    static CharactersSortScene* create(const Cards& cards, SortCallback sortCallback);
    virtual bool init(const Cards& cards, SortCallback sortCallback);

    // The label of key 1 to 13; empty for any other.
    static const char* keyLabel(int key);
    // Sorts `cards` in place by `key`: records without a master first, then
    // the higher value first (key 13: the later acquisition first).
    static void sortCards(Cards& cards, int key);

    void sortAction();
    int getSortType() const { return _sortType; }
    std::string describeClass() const override { return "CharactersSortScene"; }

private:
    void pressKey(int key);
    void close();

    SortCallback _sortCallback;
    hz::HandleVector<CharacterUserParameter> _held;  // keeps the cards of the copy
    Cards _characters;
    hz::Layer* _contentLayer = nullptr;
    int _sortType = 0;
};

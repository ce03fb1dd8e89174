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

    // Sorts by `sortType` (one of the keys' sorts below) and reports.
    void sortAction();
    int getSortType() const { return _sortType; }

    // The dialog's list sorted in place by keys 1 to 13.
    void sort_level() { sortCards(_characters, 1); }
    void sort_rare() { sortCards(_characters, 2); }
    void sort_suitable() { sortCards(_characters, 3); }
    void sort_speed() { sortCards(_characters, 4); }
    void sort_sprint_speed() { sortCards(_characters, 5); }
    void sort_climber_speed() { sortCards(_characters, 6); }
    void sort_sutamina() { sortCards(_characters, 7); }
    void sort_cost() { sortCards(_characters, 8); }
    void sort_school() { sortCards(_characters, 9); }
    void sort_spirit() { sortCards(_characters, 10); }
    void sort_acceleration() { sortCards(_characters, 11); }
    void sort_deceleration() { sortCards(_characters, 12); }
    void sort_acquisition() { sortCards(_characters, 13); }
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

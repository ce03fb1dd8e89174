// The counting rules of the reaction collection, shared by the picture book
// and the viewer: a person's open reactions, the reactions a person can
// have, and the pages the viewer shows.
#pragma once

class CharacterCommonParameter;
class UserCCParameter;

namespace reactions {

// The open reaction records of the person; 2 for condition type 0.
int openCount(const UserCCParameter& person, const CharacterCommonParameter& common);
// The reaction master rows, less the special one when the person has no
// special animation; 2 for condition type 0.
int total(int masterRows, const CharacterCommonParameter& common);
// The viewer's pages: 2 for condition type 0, else the open reactions.
int pages(const UserCCParameter& person, const CharacterCommonParameter& common);
// The row of the character sheet that reaction `id` plays.
inline int animationRow(int id) { return id == 1 ? 0 : 1; }

}  // namespace reactions

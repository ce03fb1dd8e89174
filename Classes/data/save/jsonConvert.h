// Writes the player's records as the compact JSON text of their save blocks:
// one function per block turns a record into a JSON object, one turns the
// record or the list into the block's text. The same texts are saved locally
// and sent to the backend. An empty list, or a missing single record, is the
// empty text. Members stand in ascending byte order of their names.
#pragma once

#include <picojson.h>

#include <string>
#include <vector>

#include "core/Object.h"

class UserParameter;
class UserParty;
class UserBondAlbum;
class CharacterUserParameter;
class UserStageInfo;
class UserItem;
class UserMissionInfo;
class MissionManager;
class UserCCParameter;
class UserReactionInfo;
class UserLoginBonusInfo;

class jsonConvert {
public:
    static picojson::value convertJson_UParam(const UserParameter& user);
    static std::string serialize_UParams(const UserParameter* user);

    static picojson::value convertJson_UParty(const UserParty& party);
    static std::string serialize_UPartys(const UserParty* party);

    static picojson::value convertJson_UBondAlbum(const UserBondAlbum& album);
    static std::string serialize_UBondAlbums(const hz::HandleVector<UserBondAlbum>& albums);

    static picojson::value convertJson_CharacterUParam(const CharacterUserParameter& card);
    static std::string serialize_CharacterUParams(const hz::HandleVector<CharacterUserParameter>& cards);

    static picojson::value convertJson_UStageInfo(const UserStageInfo& progress);
    static std::string serialize_UStageInfo(const hz::HandleVector<UserStageInfo>& courses);

    static picojson::value convertJson_UItemParam(const UserItem& item);
    static std::string serialize_UItemParam(const hz::HandleVector<UserItem>& items);

    static picojson::value convertJson_UMissionInfo(const UserMissionInfo& mission);
    static std::string serialize_UMissionInfo(const hz::HandleVector<UserMissionInfo>& missions);

    static picojson::value convertJson_MissionManager(const MissionManager& statistics);
    static std::string serialize_MissionManager(const MissionManager* statistics);

    static picojson::value convertJson_UCCParameter(const UserCCParameter& person);
    static std::string serialize_UserCCParameter(const hz::HandleVector<UserCCParameter>& people);

    static picojson::value convertJson_ULoginBonusInfo(const UserLoginBonusInfo& progress);
    static std::string serialize_UserLoginBonusInfo(const hz::HandleVector<UserLoginBonusInfo>& campaigns);

    // The blocks nested as JSON strings in "uccp" and "ud".
    static picojson::value convertJson_UReactionInfo(const UserReactionInfo& reaction);
    static std::string serialize_UserReactionInfo(const hz::HandleVector<UserReactionInfo>& reactions);
    static picojson::value convertJson_RSTypes(int serialType);
    static std::string serializa_RSTypes(const std::vector<int>& serialTypes);
};

#pragma once
// CloudRecord: one person as the social and cloud layers see them (the
// player, a friend, a leaderboard entry); the base of the user record that the
// cloud save stores under "FBUserId". RequestRecord: one pending request of
// the player on the social network.

#include <cstdint>

#include "GameKits/SocialKit/SocialKit.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace Game::Online
{
// The attribute name the id is stored under.
extern const char* const kCloudRecordIdAttribute;

#define CLOUD_RECORD_MEMBERS(X)                                                                    \
    X(Field, System::String*, Id,                                                                  \
      kScriptingFieldPrivate) /* stored as kCloudRecordIdAttribute, the table's hash key */        \
    X(Field, System::String*, ProfileTextA, kScriptingFieldPrivate)                                \
    X(Field, System::String*, Name, kScriptingFieldPrivate)                                        \
    X(Field, System::String*, ProfileTextB, kScriptingFieldPrivate)                                \
    X(Field, int64_t, Score, kScriptingFieldPrivate) /* not stored, nor the rest */                \
    X(Field, System::String*, PictureUrl, kScriptingFieldPrivate)                                  \
    X(Field, TavixEngine::Texture2D*, Image, kScriptingFieldPrivate)                               \
    X(Field, bool, IsPlayer, kScriptingFieldPrivate)                                               \
    X(Constructor)                                                                                 \
    X(Methods, get_Id, set_Id, get_ProfileTextA, set_ProfileTextA, get_Name, set_Name,             \
      get_ProfileTextB, set_ProfileTextB, get_Score, set_Score, get_PictureUrl, set_PictureUrl,    \
      get_Image, set_Image, get_IsPlayer, set_IsPlayer)

class CloudRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudRecord, System::Object)

    // Texts empty, score 0, no picture, not a player.
    void ctor();

    System::String* get_Id() { return Id; }
    void set_Id(System::String* value) { Id = value; }
    System::String* get_ProfileTextA() { return ProfileTextA; }
    void set_ProfileTextA(System::String* value) { ProfileTextA = value; }
    System::String* get_Name() { return Name; }
    void set_Name(System::String* value) { Name = value; }
    System::String* get_ProfileTextB() { return ProfileTextB; }
    void set_ProfileTextB(System::String* value) { ProfileTextB = value; }
    int64_t get_Score() { return Score; }
    void set_Score(int64_t value) { Score = value; }
    System::String* get_PictureUrl() { return PictureUrl; }
    void set_PictureUrl(System::String* value) { PictureUrl = value; }
    TavixEngine::Texture2D* get_Image() { return Image; }
    void set_Image(TavixEngine::Texture2D* value) { Image = value; }
    bool get_IsPlayer() { return IsPlayer; }
    void set_IsPlayer(bool value) { IsPlayer = value; }

    TAVIX_MANAGED_MEMBERS(CLOUD_RECORD_MEMBERS)
};

#define REQUEST_RECORD_MEMBERS(X)                                                                  \
    X(Field, System::String*, Id, kScriptingFieldPublic)                                           \
    X(Field, System::String*, Text, kScriptingFieldPublic)                                         \
    X(Field, System::String*, UserId, kScriptingFieldPublic)                                       \
    X(Field, System::String*, UserName, kScriptingFieldPublic)                                     \
    X(Field, Tavix::Social::ActionType, Kind, kScriptingFieldPublic)                               \
    X(Field, System::String*, ObjectId, kScriptingFieldPublic)                                     \
    X(Constructor)                                                                                 \
    X(Method, ToString)

class RequestRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(RequestRecord, System::Object)

    void ctor() { Kind = Tavix::Social::ActionType::AskFor; }
    // "Request <id> from <user id>: <text> (object <object id>, <kind>)".
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(REQUEST_RECORD_MEMBERS)
};
}  // namespace Game::Online

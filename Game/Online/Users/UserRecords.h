#pragma once
// The registry's records besides the user record: GeneratedUser, a player the
// game invents from the level catalogue when there is no social network,
// UserRequest, a request between players (a gift or an ask for help), and
// InviteRecord, an invitation handed to a source (a number and a text).

#include <cstdint>

#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Platform/ClassLibrary/GenericList.h"

namespace Game::Online
{
enum class UserKind : int32_t
{
    SocialNetwork = 0,
    Generated = 3,
};
TAVIX_MANAGED_ENUM(UserKind);

using UserList = System::Collections::Generic::List<CloudUserRecord*>;

class GeneratedUser : public CloudUserRecord
{
    TAVIX_MANAGED_CLASS(GeneratedUser, CloudUserRecord)

    using CloudUserRecord::ctor;
    // The default record named name, with results invented for the levels 0
    // to levelsPlayed that the catalogue defines.
    void ctor(System::String* name, int32_t levelsPlayed);
    void Setup(System::String* name);
    // The registry's user picture of this id; null without one.
    TavixEngine::Sprite* GetPicture() override;

    int32_t LevelsPlayed;
};

// One request as the game sees it; Source is the social layer's request it
// was made from (null for an invented one).
class UserRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(UserRequest, System::Object)

    void ctor() {}
    void ctor(System::String* requestId, CloudUserRecord* sender, int32_t type,
              System::String* data, int64_t time);
    System::String* ToString() override;

    System::String* RequestId;
    CloudUserRecord* Sender;
    int32_t Type;  // 1 an ask for help, 2 a gift
    System::String* Data;
    int64_t Time;  // a file time: 100-nanosecond ticks since 1601-01-01 UTC
    RequestRecord* Source;
};
using UserRequestList = System::Collections::Generic::List<UserRequest*>;

class InviteRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(InviteRecord, System::Object)

    void ctor() {}
    void ctor(int32_t number, System::String* text)
    {
        Number = number;
        Text = text;
    }

    int32_t Number;
    System::String* Text;
};
}  // namespace Game::Online

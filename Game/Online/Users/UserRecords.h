#pragma once
// The registry's records besides the user record: GeneratedUser, a player the
// game invents from the level catalogue when there is no social network,
// UserRequest, a request between players (a gift or an ask for help), and
// InviteRecord, an invitation handed to a source (a number and a text).

#include <cstdint>

#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Kits/ClassLibrary/GenericList.h"

namespace Game::Online
{
enum class UserKind : int32_t
{
    SocialNetwork = 0,
    Generated = 3,
};
TAVIX_MANAGED_ENUM(UserKind);

using UserList = System::Collections::Generic::List<CloudUserRecord*>;

#define GENERATED_USER_MEMBERS(X)                                                                  \
    X(Field, int32_t, LevelsPlayed, kScriptingFieldPublic)                                         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (GeneratedUser::*)(System::String*, int32_t)>(&GeneratedUser::ctor))        \
    X(Methods, Setup, GetPicture)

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

    TAVIX_MANAGED_MEMBERS(GENERATED_USER_MEMBERS)
};

#define USER_REQUEST_MEMBERS(X)                                                                    \
    X(Field, System::String*, RequestId, kScriptingFieldPublic)                                    \
    X(Field, CloudUserRecord*, Sender, kScriptingFieldPublic)                                      \
    X(Field, int32_t, Type, kScriptingFieldPublic) /* 1 an ask for help, 2 a gift */               \
    X(Field, System::String*, Data, kScriptingFieldPublic)                                         \
    X(Field, int64_t, Time,                                                                        \
      kScriptingFieldPublic) /* a file time: 100-nanosecond ticks since 1601-01-01 UTC */          \
    X(Field, RequestRecord*, Source, kScriptingFieldPublic)                                        \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (UserRequest::*)(System::String*, Game::Online::CloudUserRecord*, int32_t,  \
                                        System::String*, int64_t)>(&UserRequest::ctor))            \
    X(Method, ToString)

// One request as the game sees it; Source is the social layer's request it
// was made from (null for an invented one).
class UserRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(UserRequest, System::Object)

    void ctor() {}
    void ctor(System::String* requestId, CloudUserRecord* sender, int32_t type,
              System::String* data, int64_t time);
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(USER_REQUEST_MEMBERS)
};
using UserRequestList = System::Collections::Generic::List<UserRequest*>;

#define INVITE_RECORD_MEMBERS(X)                                                                   \
    X(Field, int32_t, Number, kScriptingFieldPublic)                                               \
    X(Field, System::String*, Text, kScriptingFieldPublic)                                         \
    X(MethodAs, ".ctor",                                                                           \
      static_cast<void (InviteRecord::*)(int32_t, System::String*)>(&InviteRecord::ctor))

class InviteRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(InviteRecord, System::Object)

    void ctor() {}
    void ctor(int32_t number, System::String* text)
    {
        Number = number;
        Text = text;
    }

    TAVIX_MANAGED_MEMBERS(INVITE_RECORD_MEMBERS)
};
}  // namespace Game::Online

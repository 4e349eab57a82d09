#pragma once
// UserRegistry: the game's one access point to the other players. So far the
// notifications that the online state raises, each a static delegate field
// that subscribers change directly, with one raise operation each.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemAction.h"

namespace Game::Online
{
enum class UserKind : int32_t
{
    SocialNetwork = 0,
    Generated = 3,
};
TAVIX_MANAGED_ENUM(UserKind);

using UserList = System::Collections::Generic::List<CloudUserRecord*>;

// One incoming request as the game sees it.
class UserRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(UserRequest, System::Object)

    RequestRecord* Request;
};
using UserRequestList = System::Collections::Generic::List<UserRequest*>;

class KindHandler final : public System::TypedDelegate<KindHandler, void(UserKind)>
{
    TAVIX_MANAGED_CLASS(KindHandler, System::MulticastDelegate)
};
class KindUserHandler final
    : public System::TypedDelegate<KindUserHandler, void(UserKind, CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(KindUserHandler, System::MulticastDelegate)
};
class KindTextHandler final
    : public System::TypedDelegate<KindTextHandler, void(UserKind, System::String*)>
{
    TAVIX_MANAGED_CLASS(KindTextHandler, System::MulticastDelegate)
};
class KindUsersHandler final
    : public System::TypedDelegate<KindUsersHandler, void(UserKind, UserList*)>
{
    TAVIX_MANAGED_CLASS(KindUsersHandler, System::MulticastDelegate)
};
class KindRequestsHandler final
    : public System::TypedDelegate<KindRequestsHandler, void(UserKind, UserRequestList*)>
{
    TAVIX_MANAGED_CLASS(KindRequestsHandler, System::MulticastDelegate)
};
class UserHandler final : public System::TypedDelegate<UserHandler, void(CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(UserHandler, System::MulticastDelegate)
};

class UserRegistry : public Puzzle::SingletonBehaviour<UserRegistry>
{
    TAVIX_MANAGED_CLASS(UserRegistry, Puzzle::SingletonBehaviour<UserRegistry>)

    static void RaiseSocialReady(UserKind kind);
    static void RaiseLoggedIn(UserKind kind, CloudUserRecord* user);
    static void RaiseLoginFailed(UserKind kind, System::String* message);
    static void RaiseFriendsLoaded(UserKind kind, UserList* users);
    static void RaiseFriendsFailed(UserKind kind, System::String* message);
    static void RaiseRequestsProcessed(UserKind kind, UserRequestList* requests);
    static void RaiseMessage(UserKind kind, System::String* message);
    void RaiseRecordUpdated(CloudUserRecord* user);

    static KindHandler* SocialReady;
    static KindUserHandler* LoggedIn;
    static KindTextHandler* LoginFailed;
    static KindUsersHandler* FriendsLoaded;
    static KindTextHandler* FriendsFailed;
    static KindRequestsHandler* RequestsDeleted;
    static KindTextHandler* SocialMessage;
    static UserHandler* UserPictureReady;
};
}  // namespace Game::Online

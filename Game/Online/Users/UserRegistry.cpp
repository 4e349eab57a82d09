#include "Game/Online/Users/UserRegistry.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
KindHandler* UserRegistry::SocialReady = nullptr;
KindUserHandler* UserRegistry::LoggedIn = nullptr;
KindTextHandler* UserRegistry::LoginFailed = nullptr;
KindUsersHandler* UserRegistry::FriendsLoaded = nullptr;
KindTextHandler* UserRegistry::FriendsFailed = nullptr;
KindRequestsHandler* UserRegistry::RequestsDeleted = nullptr;
KindTextHandler* UserRegistry::SocialMessage = nullptr;
UserHandler* UserRegistry::UserPictureReady = nullptr;

void UserRegistry::RaiseSocialReady(UserKind kind)
{
    if (SocialReady != nullptr)
        SocialReady->Invoke(kind);
}

void UserRegistry::RaiseLoggedIn(UserKind kind, CloudUserRecord* user)
{
    if (LoggedIn != nullptr)
        LoggedIn->Invoke(kind, user);
}

void UserRegistry::RaiseLoginFailed(UserKind kind, System::String* message)
{
    if (LoginFailed != nullptr)
        LoginFailed->Invoke(kind, message);
}

void UserRegistry::RaiseFriendsLoaded(UserKind kind, UserList* users)
{
    if (FriendsLoaded != nullptr)
        FriendsLoaded->Invoke(kind, users);
}

void UserRegistry::RaiseFriendsFailed(UserKind kind, System::String* message)
{
    if (FriendsFailed != nullptr)
        FriendsFailed->Invoke(kind, message);
}

void UserRegistry::RaiseRequestsProcessed(UserKind kind, UserRequestList* requests)
{
    if (RequestsDeleted != nullptr)
        RequestsDeleted->Invoke(kind, requests);
}

void UserRegistry::RaiseMessage(UserKind kind, System::String* message)
{
    if (SocialMessage != nullptr)
        SocialMessage->Invoke(kind, message);
}

void UserRegistry::RaiseRecordUpdated(CloudUserRecord* user)
{
    if (UserPictureReady != nullptr)
        UserPictureReady->Invoke(user);
}

TAVIX_MANAGED_ENUM_METADATA(UserKind, "Game.Online", "Game.Online", "UserKind");
}  // namespace Game::Online

#define TAVIX_USER_DELEGATE_METADATA(Name)                                                         \
    TAVIX_MANAGED_CLASS_METADATA(Game::Online::Name, "Game.Online", "Game.Online", #Name)          \
    {                                                                                              \
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);                                \
        b.Method("Invoke", &Game::Online::Name::Invoke);                                           \
    }
TAVIX_USER_DELEGATE_METADATA(KindHandler)
TAVIX_USER_DELEGATE_METADATA(KindUserHandler)
TAVIX_USER_DELEGATE_METADATA(KindTextHandler)
TAVIX_USER_DELEGATE_METADATA(KindUsersHandler)
TAVIX_USER_DELEGATE_METADATA(KindRequestsHandler)
TAVIX_USER_DELEGATE_METADATA(UserHandler)
#undef TAVIX_USER_DELEGATE_METADATA

TAVIX_MANAGED_CLASS_METADATA(Game::Online::UserRequest, "Game.Online", "Game.Online", "UserRequest")
{
    b.Field("Request", &Game::Online::UserRequest::Request);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::UserRegistry, "Game.Online", "Game.Online",
                             "UserRegistry")
{
    using R = Game::Online::UserRegistry;
    b.StaticField("SocialReady", &R::SocialReady);
    b.StaticField("LoggedIn", &R::LoggedIn);
    b.StaticField("LoginFailed", &R::LoginFailed);
    b.StaticField("FriendsLoaded", &R::FriendsLoaded);
    b.StaticField("FriendsFailed", &R::FriendsFailed);
    b.StaticField("RequestsDeleted", &R::RequestsDeleted);
    b.StaticField("SocialMessage", &R::SocialMessage);
    b.StaticField("UserPictureReady", &R::UserPictureReady);
}

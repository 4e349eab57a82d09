#pragma once
// UserRegistry: the game's one access point to the other players. It makes
// a source per kind (the generated players first, then the social network),
// caches their lists, resolves the local player, indexes the friends by id,
// ranks them by total or level score, forwards the social actions to the
// source of a kind, hands each saved progress to every source, and carries
// the twelve notifications of the sources and the social layer (static
// delegate fields that subscribers change directly, one raise operation each).
// A kind that is not connected answers with the generated players.

#include <cstdint>

#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Online/Users/UserSource.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/SystemAction.h"

namespace Game::Data
{
class AvatarCatalog;
class UserPictureCatalog;
}  // namespace Game::Data

namespace Game::Online
{
namespace RegistryTexts
{
extern const char* const kAvatarCatalogPath;
extern const char* const kDefaultUserIdAlt;
extern const char* const kNoAvatars;
}  // namespace RegistryTexts

using UserMap = System::Collections::Generic::Dictionary<System::String*, CloudUserRecord*>;
using SourceMap = System::Collections::Generic::Dictionary<UserKind, UserSource*>;
using UserListMap = System::Collections::Generic::Dictionary<UserKind, UserList*>;

#define KIND_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class KindHandler final : public System::TypedDelegate<KindHandler, void(UserKind)>
{
    TAVIX_MANAGED_CLASS(KindHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(KIND_HANDLER_MEMBERS)
};

#define KIND_USER_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class KindUserHandler final
    : public System::TypedDelegate<KindUserHandler, void(UserKind, CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(KindUserHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(KIND_USER_HANDLER_MEMBERS)
};

#define KIND_TEXT_HANDLER_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class KindTextHandler final
    : public System::TypedDelegate<KindTextHandler, void(UserKind, System::String*)>
{
    TAVIX_MANAGED_CLASS(KindTextHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(KIND_TEXT_HANDLER_MEMBERS)
};

#define KIND_USERS_HANDLER_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class KindUsersHandler final
    : public System::TypedDelegate<KindUsersHandler, void(UserKind, UserList*)>
{
    TAVIX_MANAGED_CLASS(KindUsersHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(KIND_USERS_HANDLER_MEMBERS)
};

#define KIND_REQUESTS_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class KindRequestsHandler final
    : public System::TypedDelegate<KindRequestsHandler, void(UserKind, UserRequestList*)>
{
    TAVIX_MANAGED_CLASS(KindRequestsHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(KIND_REQUESTS_HANDLER_MEMBERS)
};

#define USER_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class UserHandler final : public System::TypedDelegate<UserHandler, void(CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(UserHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(USER_HANDLER_MEMBERS)
};

#define USER_REGISTRY_MEMBERS(X)                                                                   \
    X(Field, CloudUserRecord*, LocalUser, kScriptingFieldPublic)                                   \
    X(Field, UserMap*, usersById, kScriptingFieldPrivate)                                          \
    X(Field, SourceMap*, sources, kScriptingFieldPrivate)                                          \
    X(Field, Game::Data::UserPictureCatalog*, userPictureCatalog, kScriptingFieldPublic)           \
    X(Field, Game::Data::AvatarCatalog*, avatarCatalog, kScriptingFieldPrivate)                    \
    X(Field, UserListMap*, friendsByKind, kScriptingFieldPrivate)                                  \
    X(Field, UserListMap*, othersByKind, kScriptingFieldPrivate)                                   \
    X(Field, bool, IsLoaded, kScriptingFieldPrivate)                                               \
    X(Method, Awake, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, Load, Connect, Login, Disconnect, IsConnected, GetLocalUser, GetFriends,            \
      GetOtherUsers, FindUser, GetUsersWithScore, GetUsersAtLevel, GetUsersByTotalScore,           \
      GetLevelLeaderboard, IndexOfUser, PublishProgressToAll, PublishProgress, SyncProgress,       \
      GetRequests, GetRequestsOfType, HasSource, GetSource, AnswerRequest, CanSendRequest,         \
      SendRequests, ClaimRequests, Invite, SendPassedNotice, SendPassedNoticeSingle,               \
      SubmitLevelStars, RaiseRequestSent, InviteUsers, GetUsersOfKind, SendToRecords, SendToUser,  \
      SendToIds, SendInvite, PostLevel, PostMilestone, ShareResult, get_IsLoaded)                  \
    X(Static, KindHandler*, SocialReady, kScriptingFieldPublic)                                    \
    X(Static, KindUserHandler*, LoggedIn, kScriptingFieldPublic)                                   \
    X(Static, KindTextHandler*, LoginFailed, kScriptingFieldPublic)                                \
    X(Static, KindHandler*, LoggedOut, kScriptingFieldPublic)                                      \
    X(Static, KindUsersHandler*, FriendsLoaded, kScriptingFieldPublic)                             \
    X(Static, KindUsersHandler*, UsersListed, kScriptingFieldPublic)                               \
    X(Static, KindUsersHandler*, FriendsListed, kScriptingFieldPublic)                             \
    X(Static, KindTextHandler*, FriendsFailed, kScriptingFieldPublic)                              \
    X(Static, KindUserHandler*, ProgressPublished, kScriptingFieldPublic)                          \
    X(Static, KindUserHandler*, ProgressSynced, kScriptingFieldPublic)                             \
    X(Static, KindRequestsHandler*, RequestsReceived, kScriptingFieldPublic)                       \
    X(Static, KindRequestsHandler*, RequestsDeleted, kScriptingFieldPublic)                        \
    X(Static, KindTextHandler*, SocialMessage, kScriptingFieldPublic)                              \
    X(Static, KindTextHandler*, RequestSent, kScriptingFieldPublic)                                \
    X(Static, UserHandler*, UserPictureReady, kScriptingFieldPublic)                               \
    X(Method, add_UserPictureReady)                                                                \
    /* The registry's state (0 the first), for the social adapter. */                              \
    X(Static, Game::Board::CountHandler*, StateChanged, kScriptingFieldPublic)                     \
    X(Event, StateChanged)                                                                         \
    X(Methods, RaiseStateChanged, remove_UserPictureReady)

class UserRegistry : public Game::Board::SingletonBehaviour<UserRegistry>
{
    TAVIX_MANAGED_CLASS(UserRegistry, Game::Board::SingletonBehaviour<UserRegistry>)

    // Installs and takes away the registry's face to the data layer
    // (progress saves and the level sets' friends).
    void Awake();
    void OnDestroy();

    // Virtual operations, in their slot order.
    // A copy of the avatar catalogue, new sources, the local user and the index.
    virtual void Load();
    virtual void Connect(UserKind kind);
    virtual void Disconnect(UserKind kind);
    virtual bool IsConnected(UserKind kind);
    virtual CloudUserRecord* GetLocalUser(UserKind kind);
    virtual UserList* GetFriends(UserKind kind);
    virtual UserList* GetOtherUsers(UserKind kind);
    virtual CloudUserRecord* FindUser(UserKind kind, System::String* id);
    virtual UserList* GetUsersWithScore(UserKind kind, int32_t level);
    virtual UserList* GetUsersAtLevel(UserKind kind, int32_t level);
    // The cached friends list itself, sorted.
    virtual UserList* GetUsersByTotalScore(UserKind kind);
    // The users with a score of the level, and the local user with one above 0.
    virtual UserList* GetLevelLeaderboard(UserKind kind, int32_t level);
    virtual int32_t IndexOfUser(UserKind kind, CloudUserRecord* user, int32_t level);
    virtual void PublishProgressToAll(Game::Data::PlayerSaveRecord* record);
    virtual void PublishProgress(UserKind kind, Game::Data::PlayerSaveRecord* record);
    virtual void SyncProgress(UserKind kind);
    virtual UserRequestList* GetRequests(UserKind kind);
    virtual UserRequestList* GetRequestsOfType(UserKind kind, int32_t type);
    virtual void CreateSources();
    virtual void RebuildIndex();
    virtual void ResolveLocalUser();
    virtual void EnsureLocalUser();
    virtual void EmptyHook() {}
    virtual bool HasSource(UserKind kind);
    virtual UserSource* GetSource(UserKind kind);
    virtual UserList* GetCachedFriends(UserKind kind);
    virtual UserList* GetCachedOtherUsers(UserKind kind);
    // The friends, then the other users of the kind, in a new list; none
    // when the kind has neither.
    virtual UserList* GetUsersOfKind(UserKind kind);
    // The friend pickers' sends: the records, the one record or the ids handed
    // to the kind's source, each send reported to analytics (also an empty one).
    virtual void SendToRecords(UserKind kind, UserList* users);
    virtual void SendToUser(UserKind kind, CloudUserRecord* user);
    virtual void SendToIds(UserKind kind, TextList* userIds);
    // The invitation handed to the kind's source (its own invite).
    virtual void SendInvite(UserKind kind, InviteRecord* invite, bool flag);
    // The kind's source logged in, also for a player who never was (a
    // connect only renews an earlier login), and the connect reported; the
    // source's local user so far, or null.
    virtual CloudUserRecord* Login(UserKind kind);

    // The social actions, forwarded to the kind's source.
    void AnswerRequest(UserKind kind, UserRequest* request);
    bool CanSendRequest(UserKind kind, CloudUserRecord* user);
    void SendRequests(UserKind kind, UserList* users);
    void NoteUser(UserKind kind, CloudUserRecord* user);
    void ClaimRequests(UserKind kind, UserRequestList* requests);
    void Invite(UserKind kind);
    void InviteUsers(UserKind kind, TextList* userIds);
    void NoteText(UserKind kind, System::String* text);
    void PostLevel(UserKind kind, System::String* text, int32_t value);
    void PostMilestone(UserKind kind, System::String* text, int32_t value);
    void ShareResult(UserKind kind, int32_t level, int32_t value);
    // A request to the friend of the id telling that the player passed the
    // friend's score on the level; nothing for an unknown id.
    void SendPassedNotice(UserKind kind, System::String* friendId, int32_t level);
    void SendPassedNoticeSingle(UserKind kind, System::String* friendId, int32_t level)
    {
        SendPassedNotice(kind, friendId, level);
    }
    // The level's stars shared, then RequestSent.
    void SubmitLevelStars(UserKind kind, int32_t level, int32_t stars);

    bool get_IsLoaded() { return IsLoaded; }

    static void RaiseSocialReady(UserKind kind);
    static void RaiseLoggedIn(UserKind kind, CloudUserRecord* user);
    static void RaiseLoginFailed(UserKind kind, System::String* message);
    static void RaiseLoggedOut(UserKind kind);
    static void RaiseFriendsLoaded(UserKind kind, UserList* users);
    // A kind's other users or friends fetched from its source (not the cached lists).
    static void RaiseUsersListed(UserKind kind, UserList* users);
    static void RaiseFriendsListed(UserKind kind, UserList* users);
    static void RaiseFriendsFailed(UserKind kind, System::String* message);
    static void RaiseProgressPublished(UserKind kind, CloudUserRecord* user);
    static void RaiseProgressSynced(UserKind kind, CloudUserRecord* user);
    static void RaiseRequestsReceived(UserKind kind, UserRequestList* requests);
    static void RaiseRequestsProcessed(UserKind kind, UserRequestList* requests);
    static void RaiseMessage(UserKind kind, System::String* message);
    static void RaiseRequestSent(UserKind kind, System::String* text);
    void RaiseRecordUpdated(CloudUserRecord* user);

    TAVIX_MANAGED_MEMBERS(USER_REGISTRY_MEMBERS)

    static void add_UserPictureReady(UserHandler* handler);
    static void remove_UserPictureReady(UserHandler* handler);
    static void add_StateChanged(Game::Board::CountHandler* handler);
    static void remove_StateChanged(Game::Board::CountHandler* handler);
    static void RaiseStateChanged(int32_t state);

private:
    UserList* CachedOf(UserListMap*& cache, UserKind kind);
    // A random avatar key for the local user; null (logged) without avatars.
    int32_t PickAvatar();
};
}  // namespace Game::Online

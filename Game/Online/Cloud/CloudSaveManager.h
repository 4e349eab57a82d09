/*
 * Carries player records to the cloud tables and back. A caller gives CloudSaveManager a record or
 * an id along with its delegates, and a CloudRequest holds what the operation needs until the kit
 * answers. The request's handler then reports a failure or passes on what was loaded, with the
 * item functions at the end translating between records and table items. The clients must exist
 * before a request can succeed. A completed logout replaces them, so requests started after it go
 * out unauthenticated until the next successful login.
 */
#pragma once
// CloudSaveManager: keeps the player's progress ("Users") and its public
// summary ("Leaderboard") in the cloud kit's tables, both keyed by
// "FBUserId". It owns the kit's credentials, client and context, ties the
// cloud identity to the social login, and starts asynchronous saves, loads,
// batch loads and deletes whose results reach the caller's delegates a frame
// later. Nothing is retried.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Online/Cloud/CloudUserRecord.h"
#include "GameKits/CloudKit/CloudKit.h"

namespace Game::Online
{
// The fixed texts that callers and tests see.
namespace CloudTexts
{
// The tests spell the table names out in the request lines they expect, such as "load Users 10
// unauthenticated", so a changed name has to change there too, and records stored under the old
// name would no longer be found.
extern const char* const kUsersTable;
extern const char* const kLeaderboardTable;
extern const char* const kIdentityPoolId;
extern const char* const kRegion;
extern const char* const kLoginProvider;
// Reported for a request started before the clients exist: it is logged as an error and reaches
// the failure delegate in a later frame, not within the call.
extern const char* const kNoClients;
// One of these two texts is logged after a delete, depending on whether a second request still
// finds the item.
extern const char* const kItemDeleted;
extern const char* const kItemStillThere;
}  // namespace CloudTexts

// The class has no other declaration of its fields, so a new field is added to this list. An
// answer for an unknown id carries an empty UserId and PictureId -1.
#define LEADERBOARD_RECORD_MEMBERS(X)                                                              \
    X(Field, System::String*, UserId, kScriptingFieldPublic) /* stored as "FBUserId" */            \
    X(Field, System::String*, Levels,                                                              \
      kScriptingFieldPublic) /* the save record's per-level list as JSON */                        \
    X(Field, int32_t, PictureId, kScriptingFieldPublic) /* -1 when none */                         \
    X(Constructor)

// The public summary of one player's progress that friends read.
class LeaderboardRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(LeaderboardRecord, System::Object)

    void ctor();

    TAVIX_MANAGED_MEMBERS(LEADERBOARD_RECORD_MEMBERS)
};

using LeaderboardList = System::Collections::Generic::List<LeaderboardRecord*>;

#define CLOUD_RESULT_HANDLER_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Receives failures only. The result can be null: a save refused before a request is sent, such as
// that of a null record, invokes the delegate within the call with null, so a handler must test
// for it before reading the exception.
class CloudResultHandler final
    : public System::TypedDelegate<CloudResultHandler, void(Tavix::Cloud::CloudResult*)>
{
    TAVIX_MANAGED_CLASS(CloudResultHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CLOUD_RESULT_HANDLER_MEMBERS)
};

#define USER_RECORD_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// An id without an item is no failure: this delegate is then invoked with null.
class UserRecordHandler final
    : public System::TypedDelegate<UserRecordHandler, void(CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(UserRecordHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(USER_RECORD_HANDLER_MEMBERS)
};

#define LEADERBOARD_RECORD_HANDLER_MEMBERS(X)                                                      \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Unlike the user delegate, this one gets a default record for an unknown id, so a caller tells
// "not found" by the empty UserId and not by null.
class LeaderboardRecordHandler final
    : public System::TypedDelegate<LeaderboardRecordHandler, void(LeaderboardRecord*)>
{
    TAVIX_MANAGED_CLASS(LeaderboardRecordHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LEADERBOARD_RECORD_HANDLER_MEMBERS)
};

#define LEADERBOARD_LIST_HANDLER_MEMBERS(X)                                                        \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The list holds only the records that were found, so it can be shorter than the ids asked for.
// Ids 21, 99, 20 with 99 unknown give 21, 20: match entries by UserId, not by index.
class LeaderboardListHandler final
    : public System::TypedDelegate<LeaderboardListHandler, void(LeaderboardList*)>
{
    TAVIX_MANAGED_CLASS(LeaderboardListHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LEADERBOARD_LIST_HANDLER_MEMBERS)
};

// The private flag describes the fields to the scripting side; C++ code such as the tests still
// reads them directly. A logout puts new objects into the first three, so a pointer kept from
// before it is stale.
#define CLOUD_SAVE_MANAGER_MEMBERS(X)                                                              \
    X(Field, Tavix::Cloud::CloudCredentials*, credentials, kScriptingFieldPrivate)                 \
    X(Field, Tavix::Cloud::CloudClient*, client, kScriptingFieldPrivate)                           \
    X(Field, Tavix::Cloud::CloudContext*, context, kScriptingFieldPrivate)                         \
    X(Field, LeaderboardListHandler*, LeaderboardRecordsLoaded, kScriptingFieldPrivate)            \
    X(Methods, OnEnable, OnDisable, CreateClients, OnLoginCompleted, OnLoggedOut)

class CloudSaveManager : public Game::Board::SingletonBehaviour<CloudSaveManager>
{
    TAVIX_MANAGED_CLASS(CloudSaveManager, Game::Board::SingletonBehaviour<CloudSaveManager>)

    void CreateClients();
    // Social events reach the manager only between enabling and disabling, so a login or logout
    // that happens outside that time leaves the clients as they were.
    void OnEnable() { SubscribeToSocialEvents(); }
    void OnDisable() { UnsubscribeFromSocialEvents(); }
    void SubscribeToSocialEvents();
    void UnsubscribeFromSocialEvents();
    // Only a successful login changes what requests are sent as; after a failed one they stay
    // unauthenticated.
    void OnLoginCompleted(bool success, Tavix::Social::LoginResult* result);
    // With false the logout did not happen, and credentials, client and context stay the same
    // objects.
    void OnLoggedOut(bool loggedOut);

    // Writes the "Users" item only; the public summary needs its own SaveLeaderboardRecord call.
    // Success is not reported to the caller.
    void SaveUserRecord(CloudUserRecord* record, CloudResultHandler* onFailed);
    // Takes the full user record and derives the summary from it: the avatar index becomes
    // PictureId, and the level results become the Levels text.
    void SaveLeaderboardRecord(CloudUserRecord* record, CloudResultHandler* onFailed);
    void LoadUserRecord(System::String* id, UserRecordHandler* onLoaded,
                        CloudResultHandler* onFailed);
    void LoadLeaderboardRecord(System::String* id, LeaderboardRecordHandler* onLoaded,
                               CloudResultHandler* onFailed);
    // Ids must not be null.
    void LoadLeaderboardRecords(Tavix::Cloud::KeyList* ids, LeaderboardListHandler* onLoaded,
                                CloudResultHandler* onFailed);
    void DeleteUserRecord(CloudUserRecord* record, CloudResultHandler* onFailed);
    void DeleteLeaderboardRecord(LeaderboardRecord* record, CloudResultHandler* onFailed);
    void DescribeTable(System::String* table, CloudResultHandler* onFailed);

    // Handlers added here hear of successful batch loads, before the delegate given to the call
    // and with the same list object, so a change they make to the list is seen by that delegate.
    void add_LeaderboardRecordsLoaded(LeaderboardListHandler* handler);
    void remove_LeaderboardRecordsLoaded(LeaderboardListHandler* handler);

    void StartLoad(System::String* table, System::String* id,
                   Tavix::Cloud::CloudCallback* callback);
    // Takes the bare key because the two record types hold it under different names, Id and
    // UserId.
    void StartDelete(System::String* table, System::String* key, CloudResultHandler* onFailed);

    TAVIX_MANAGED_MEMBERS(CLOUD_SAVE_MANAGER_MEMBERS)
};

#define CLOUD_REQUEST_MEMBERS(X)                                                                   \
    X(Field, CloudResultHandler*, OnFailed, kScriptingFieldPublic)                                 \
    X(Field, UserRecordHandler*, OnUser, kScriptingFieldPublic)                                    \
    X(Field, LeaderboardRecordHandler*, OnLeaderboard, kScriptingFieldPublic)                      \
    X(Field, LeaderboardListHandler*, OnList, kScriptingFieldPublic)                               \
    X(Field, Tavix::Cloud::CloudBatchGet*, Batch, kScriptingFieldPublic)                           \
    X(Field, CloudSaveManager*, Manager, kScriptingFieldPublic)                                    \
    X(Field, System::String*, Table, kScriptingFieldPublic)                                        \
    X(Field, System::String*, Key, kScriptingFieldPublic)                                          \
    X(Field, System::String*, SavedText, kScriptingFieldPublic)

// The pending-operation context of one cloud request.
class CloudRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudRequest, System::Object)

    void OnSaved(Tavix::Cloud::CloudResult* result);
    void OnUserLoaded(Tavix::Cloud::CloudResult* result);
    void OnLeaderboardLoaded(Tavix::Cloud::CloudResult* result);
    void OnBatchLoaded(Tavix::Cloud::CloudResult* result);
    // A delete takes two answers. After this one the item is loaded again by the same table and
    // key, and OnDeleteChecked logs what that load found.
    void OnDeleted(Tavix::Cloud::CloudResult* result);
    void OnDeleteChecked(Tavix::Cloud::CloudResult* result);
    void OnDescribed(Tavix::Cloud::CloudResult* result);
    // False, with the failure delivered, when the exception is set.
    bool Succeeded(Tavix::Cloud::CloudResult* result);

    TAVIX_MANAGED_MEMBERS(CLOUD_REQUEST_MEMBERS)
};

// The table items of the two records and back.
Tavix::Cloud::CloudItem* UserRecordToItem(CloudUserRecord* record);
CloudUserRecord* UserRecordFromItem(Tavix::Cloud::CloudItem* item);
Tavix::Cloud::CloudItem* LeaderboardRecordToItem(LeaderboardRecord* record);
LeaderboardRecord* LeaderboardRecordFromItem(Tavix::Cloud::CloudItem* item);
}  // namespace Game::Online

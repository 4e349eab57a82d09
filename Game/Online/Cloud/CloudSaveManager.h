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
#include "Platform/Kits/Cloud/CloudKit.h"

namespace Game::Online
{
// The fixed texts that callers and tests see.
namespace CloudTexts
{
extern const char* const kUsersTable;
extern const char* const kLeaderboardTable;
extern const char* const kIdentityPoolId;
extern const char* const kRegion;
extern const char* const kLoginProvider;
extern const char* const kNoClients;
extern const char* const kItemDeleted;
extern const char* const kItemStillThere;
}  // namespace CloudTexts

// The public summary of one player's progress that friends read.
class LeaderboardRecord : public System::Object
{
    TAVIX_MANAGED_CLASS(LeaderboardRecord, System::Object)

    void ctor();

    System::String* UserId;  // stored as "FBUserId"
    System::String* Levels;  // the save record's per-level list as JSON
    int32_t PictureId;       // -1 when none
};

using LeaderboardList = System::Collections::Generic::List<LeaderboardRecord*>;

class CloudResultHandler final
    : public System::TypedDelegate<CloudResultHandler, void(Tavix::Cloud::CloudResult*)>
{
    TAVIX_MANAGED_CLASS(CloudResultHandler, System::MulticastDelegate)
};
class UserRecordHandler final
    : public System::TypedDelegate<UserRecordHandler, void(CloudUserRecord*)>
{
    TAVIX_MANAGED_CLASS(UserRecordHandler, System::MulticastDelegate)
};
class LeaderboardRecordHandler final
    : public System::TypedDelegate<LeaderboardRecordHandler, void(LeaderboardRecord*)>
{
    TAVIX_MANAGED_CLASS(LeaderboardRecordHandler, System::MulticastDelegate)
};
class LeaderboardListHandler final
    : public System::TypedDelegate<LeaderboardListHandler, void(LeaderboardList*)>
{
    TAVIX_MANAGED_CLASS(LeaderboardListHandler, System::MulticastDelegate)
};

class CloudSaveManager : public Puzzle::SingletonBehaviour<CloudSaveManager>
{
    TAVIX_MANAGED_CLASS(CloudSaveManager, Puzzle::SingletonBehaviour<CloudSaveManager>)

    void CreateClients();
    void OnEnable() { SubscribeToSocialEvents(); }
    void OnDisable() { UnsubscribeFromSocialEvents(); }
    void SubscribeToSocialEvents();
    void UnsubscribeFromSocialEvents();
    void OnLoginCompleted(bool success, Tavix::Social::LoginResult* result);
    void OnLoggedOut(bool loggedOut);

    void SaveUserRecord(CloudUserRecord* record, CloudResultHandler* onFailed);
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

    void add_LeaderboardRecordsLoaded(LeaderboardListHandler* handler);
    void remove_LeaderboardRecordsLoaded(LeaderboardListHandler* handler);

    void StartLoad(System::String* table, System::String* id,
                   Tavix::Cloud::CloudCallback* callback);
    void StartDelete(System::String* table, System::String* key, CloudResultHandler* onFailed);

    Tavix::Cloud::CloudCredentials* credentials;
    Tavix::Cloud::CloudClient* client;
    Tavix::Cloud::CloudContext* context;
    LeaderboardListHandler* LeaderboardRecordsLoaded;
};

// The pending-operation context of one cloud request.
class CloudRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudRequest, System::Object)

    void OnSaved(Tavix::Cloud::CloudResult* result);
    void OnUserLoaded(Tavix::Cloud::CloudResult* result);
    void OnLeaderboardLoaded(Tavix::Cloud::CloudResult* result);
    void OnBatchLoaded(Tavix::Cloud::CloudResult* result);
    void OnDeleted(Tavix::Cloud::CloudResult* result);
    void OnDeleteChecked(Tavix::Cloud::CloudResult* result);
    void OnDescribed(Tavix::Cloud::CloudResult* result);
    // False, with the failure delivered, when the exception is set.
    bool Succeeded(Tavix::Cloud::CloudResult* result);

    CloudResultHandler* OnFailed;
    UserRecordHandler* OnUser;
    LeaderboardRecordHandler* OnLeaderboard;
    LeaderboardListHandler* OnList;
    Tavix::Cloud::CloudBatchGet* Batch;
    CloudSaveManager* Manager;
    System::String* Table;
    System::String* Key;
    System::String* SavedText;
};

// The table items of the two records and back.
Tavix::Cloud::CloudItem* UserRecordToItem(CloudUserRecord* record);
CloudUserRecord* UserRecordFromItem(Tavix::Cloud::CloudItem* item);
Tavix::Cloud::CloudItem* LeaderboardRecordToItem(LeaderboardRecord* record);
LeaderboardRecord* LeaderboardRecordFromItem(Tavix::Cloud::CloudItem* item);
}  // namespace Game::Online

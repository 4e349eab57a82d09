#pragma once
// OnlineStateController: turns a social login into the game's online state.
// It starts the cloud and social layers, logs the player in again when the
// last run ended logged in, loads the player's cloud profile and progress
// summary, then the playing friends with their progress and pictures, and
// tells the game each step through the user registry's notifications. Each
// login flow has a number; replies of a flow that a logout ended are dropped.

#include <cstdint>

#include "Game/Online/Cloud/CloudSaveManager.h"
#include "Game/Online/Social/SocialManager.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Online
{
namespace OnlineTexts
{
extern const char* const kSocialConnectedKey;
extern const char* const kReadPermissions;
extern const char* const kFriendsFailed;
extern const char* const kAutoLogin;
extern const char* const kNoAutoLogin;
extern const char* const kStaleReply;
extern const char* const kDamagedSave;
}  // namespace OnlineTexts

class LoginFlow;

class OnlineStateController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(OnlineStateController, TavixEngine::MonoBehaviour)

    void StartOnline();
    void AttachSocialHandlers();
    void DetachSocialHandlers();
    void OnDisable() { DetachSocialHandlers(); }

    static bool IsSocialInitialized();
    static bool IsLoggedIn();
    static bool WasLoggedIn();
    static CloudUserRecord* GetOwnRecord();
    static void SetOwnRecord(CloudUserRecord* record);
    static RecordList* GetPlayerFriends();
    static RecordList* GetInvitableFriendRecords();
    static int64_t GetFriendScore(System::String* id);

    static void LogInIfInitialized();
    void ResetOnlineState();
    bool FetchFriends();
    void LoadFriendPictures();
    void LoadInvitablePictures();
    // Calls back once at least one step has ended and the timeout has
    // passed, or once the timeout has passed with neither.
    System::Collections::IEnumerator* WaitForOnlineState(System::ActionOf<bool>* callback,
                                                         float timeout);

    // Handlers.
    void OnSocialInitialized(bool initialized);
    void HandleLoginCompleted(bool success, Tavix::Social::LoginResult* result);
    void OnUserRecordLoaded(CloudUserRecord* record);
    void OnUserRecordFailed(Tavix::Cloud::CloudResult* result);
    void OnLeaderboardRecordLoaded(LeaderboardRecord* record);
    void OnLeaderboardRecordFailed(Tavix::Cloud::CloudResult* result);
    void OnOwnProfileReceived(System::String* a, System::String* b, System::String* c,
                              bool newPlayer);
    void OnOwnPictureReceived(TavixEngine::Texture2D* picture, bool newPlayer);
    void OnFriendsFetched(bool success);
    void OnFriendRecordsLoaded(LeaderboardList* records);
    void OnFriendRecordsFailed(Tavix::Cloud::CloudResult* result);
    void OnFriendPicturesLoaded();
    void OnInvitablePicturesLoaded();
    void ApplyLeaderboardRecord(LeaderboardRecord* record);

    UserList* get_Friends() { return Friends; }
    void set_Friends(UserList* value) { Friends = value; }
    UserList* get_InvitableFriends() { return InvitableFriends; }
    void set_InvitableFriends(UserList* value) { InvitableFriends = value; }

    bool ProfileStepDone;
    bool ProgressStepDone;
    bool LoginBusy;
    UserList* Friends;
    UserList* InvitableFriends;
    int32_t flowNumber;  // the current login flow; a logout starts the next

private:
    LoginFlow* Flow();
};

// The replies of one login flow, passed on while it is the current one.
class LoginFlow : public System::Object
{
    TAVIX_MANAGED_CLASS(LoginFlow, System::Object)

    bool Current();
    void OnUserRecordLoaded(CloudUserRecord* record);
    void OnUserRecordFailed(Tavix::Cloud::CloudResult* result);
    void OnLeaderboardRecordLoaded(LeaderboardRecord* record);
    void OnLeaderboardRecordFailed(Tavix::Cloud::CloudResult* result);
    void OnReturningProfile(System::String* a, System::String* b, System::String* c);
    void OnNewProfile(System::String* a, System::String* b, System::String* c);
    void OnReturningPicture(TavixEngine::Texture2D* picture);
    void OnNewPicture(TavixEngine::Texture2D* picture);
    void OnFriendsFetched(bool success);
    void OnFriendRecordsLoaded(LeaderboardList* records);
    void OnFriendRecordsFailed(Tavix::Cloud::CloudResult* result);
    void OnFriendPicturesLoaded();
    void OnInvitablePicturesLoaded();

    OnlineStateController* Controller;
    int32_t Number;
};

// The wait for the login's steps.
class OnlineStateWait : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(OnlineStateWait, System::Object)

    bool MoveNext() override;
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    OnlineStateController* Controller;
    System::ActionOf<bool>* Callback;
    float Timeout;
    float Start;
};
}  // namespace Game::Online

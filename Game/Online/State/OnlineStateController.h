#pragma once
// OnlineStateController: turns a social login into the game's online state.
// It starts the cloud and social layers, logs the player in again when the
// last run ended logged in, loads the player's cloud profile and progress
// summary, then the playing friends with their progress and pictures, and
// tells the game each step through the user registry's notifications. Each
// login flow has a number; replies of a flow that a logout ended are dropped.
// Its static operations exchange requests with friends (reading, consuming,
// answering, asking), invite non-players and publish stories
// (OnlineRequests.cpp).

#include <cstdint>

#include "Game/Online/Cloud/CloudSaveManager.h"
#include "Game/Online/Social/SocialManager.h"
#include "Game/Online/Users/UserRecords.h"
#include "Kits/ClassLibrary/SystemUri.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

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
// Requests and stories.
extern const char* const kRequestObjectId;
extern const char* const kAskTitleKey;
extern const char* const kAskMessageKey;
extern const char* const kAskInviteKey;
extern const char* const kAnswerTitleKey;
extern const char* const kAnswerMessageKey;
extern const char* const kStoryResultKey;
extern const char* const kStoryMessage;
extern const char* const kNumberedStoryMessage;
extern const char* const kResultStoryMessage;
extern const char* const kSendWarning;
extern const char* const kNoAppLink;
}  // namespace OnlineTexts

class LoginFlow;

#define ONLINE_STATE_CONTROLLER_MEMBERS(X)                                                         \
    X(Field, bool, ProfileStepDone, kScriptingFieldPrivate)                                        \
    X(Field, bool, ProgressStepDone, kScriptingFieldPrivate)                                       \
    X(Field, bool, LoginBusy, kScriptingFieldPrivate)                                              \
    X(Field, UserList*, Friends, kScriptingFieldPrivate)                                           \
    X(Field, UserList*, InvitableFriends, kScriptingFieldPrivate)                                  \
    X(Field, int32_t, flowNumber,                                                                  \
      kScriptingFieldPrivate) /* the current login flow; a logout starts the next */               \
    X(Methods, OnDisable, StartOnline)                                                             \
    /* The preview picture's address of the app invite (a setting of the */                        \
    /* game); null stands for the game's own. */                                                   \
    X(Static, System::String*, InvitePreviewText, kScriptingFieldPublic)                           \
    X(Methods, FetchReceivedItemRequests, FetchAskRequests, ProcessRequests,                       \
      DeleteReceivedItemRequests, AnswerAskRequests, SendAnswersToIds, SendAnswerRequests,         \
      SendAskRequestsToIds, SendInvitesToRecords, SendInvitesToIds, GetAppLinkAddress,             \
      ShowAppInvite, PublishStory, PublishNumberedStory, PublishResultStory, FetchPermissions,     \
      PostScore)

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

    // Requests and stories, through the social manager.
    static bool FetchReceivedItemRequests(RequestsHandler* onDone);
    static bool FetchAskRequests(RequestsHandler* onDone);
    // Received gifts (kind 0) are deleted, asks (kind 1) answered with a gift
    // and deleted; the registry hears once both parts have ended.
    static void ProcessRequests(UserRequestList* entries);
    static void DeleteReceivedItemRequests(RequestArray* requests, System::Action* onDone,
                                           TextHandler* onError);
    static void AnswerAskRequests(RequestArray* requests, System::Action* onDone,
                                  TextHandler* onError);
    static void SendAnswersToIds(Tavix::Social::TextList* ids);
    static void SendAnswerRequests(RecordList* recipients);
    // Asks the playing friends and invites the others among the ids.
    static void SendAskRequestsToIds(Tavix::Social::TextList* ids);
    static void SendInvitesToRecords(RecordList* records);
    static void SendInvitesToIds(Tavix::Social::TextList* ids);
    static System::Uri* GetAppLinkAddress();
    static void ShowAppInvite();
    static void PublishStory(System::String* title, int32_t number, bool share);
    static void PublishNumberedStory(System::String* title, int32_t number, bool share);
    static void PublishResultStory(int32_t number, int32_t secondNumber, bool share,
                                   bool rememberResult);
    static bool FetchPermissions(PermissionsHandler* onDone);
    static void PostScore(int64_t score);

    UserList* get_Friends() { return Friends; }
    void set_Friends(UserList* value) { Friends = value; }
    UserList* get_InvitableFriends() { return InvitableFriends; }
    void set_InvitableFriends(UserList* value) { InvitableFriends = value; }

    TAVIX_MANAGED_MEMBERS(ONLINE_STATE_CONTROLLER_MEMBERS)

private:
    LoginFlow* Flow();
};

#define LOGIN_FLOW_MEMBERS(X)                                                                      \
    X(Field, OnlineStateController*, Controller, kScriptingFieldPublic)                            \
    X(Field, int32_t, Number, kScriptingFieldPublic)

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

    TAVIX_MANAGED_MEMBERS(LOGIN_FLOW_MEMBERS)
};

#define ONLINE_STATE_WAIT_MEMBERS(X)                                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, OnlineStateController*, Controller, kScriptingFieldPublic)                            \
    X(Field, System::ActionOf<bool>*, Callback, kScriptingFieldPublic)                             \
    X(Field, float, Timeout, kScriptingFieldPublic)                                                \
    X(Field, float, Start, kScriptingFieldPublic)                                                  \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The wait for the login's steps.
class OnlineStateWait : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(OnlineStateWait, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(ONLINE_STATE_WAIT_MEMBERS)
};
}  // namespace Game::Online

/*
 * Runs a login as a chain of asynchronous requests, in which each reply handler starts the next
 * request and reports to UserRegistry. HandleLoginCompleted asks for the cloud record, and
 * OnUserRecordLoaded then splits the path. A returning player reaches FetchFriends through the
 * leaderboard reply, a new one through the own picture reply. Replies come in through a LoginFlow,
 * which compares its number with the controller's flowNumber before it passes them on.
 * ResetOnlineState raises that number, so it also cuts off whatever is still on its way.
 */
#include "Game/Online/State/OnlineStateController.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Records/RecordJson.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Online
{
namespace OnlineTexts
{
// The name under which the marker is stored between runs. With another name the stored 1 is no
// longer found, WasLoggedIn reads the default 0, and the automatic login does not happen.
const char* const kSocialConnectedKey = "SocialConnected";
const char* const kReadPermissions = "public_profile,user_friends";
const char* const kFriendsFailed = "The playing friends could not be loaded.";
const char* const kAutoLogin = "The player was logged in before: logging in again.";
const char* const kNoAutoLogin = "The player was not logged in before.";
const char* const kStaleReply = "A reply of an ended login flow is dropped.";
const char* const kDamagedSave =
    "The cloud save record cannot be read: the local save record is kept.";
}  // namespace OnlineTexts

namespace
{
using namespace OnlineTexts;
using Game::Board::GameLog;
using Game::Data::PlayerSaveRecord;
using Game::Services::ProgressManager;
using System::String;
using TavixEngine::PlayerPrefs;

// Used for both width and height, for the player's own picture and for the friends' pictures.
constexpr int32_t kPictureSize = 128;
constexpr int32_t kPictureBatch = 3;
constexpr UserKind kKind = UserKind::SocialNetwork;

String* Text(const char* text)
{
    return String::New(text);
}

SocialManager* Social()
{
    return SocialManager::get_Instance();
}

void SetMarker(int32_t value)
{
    PlayerPrefs::SetInt(Text(kSocialConnectedKey), value);
}

// Null while there is no access token, so the id has to be read after the social login has
// completed.
String* TokenUserId()
{
    Tavix::Social::AccessToken* token = Tavix::Social::SocialKit::get_CurrentAccessToken();
    return token != nullptr ? token->UserId : nullptr;
}

// Null has two sources here, a missing result and a result without an exception, and callers
// cannot tell them apart.
String* MessageOf(Tavix::Cloud::CloudResult* result)
{
    return result != nullptr && result->Exception != nullptr ? result->Exception->Message : nullptr;
}

// Compares contents, not string objects. Null equals only null: null against an empty string is
// false, while two records that both lack an id count as a match.
bool SameText(String* a, String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->ToUTF8() == b->ToUTF8();
}

// A summary's per-level results and picture into a save record.
void ApplySummary(PlayerSaveRecord* save, LeaderboardRecord* record)
{
    if (save == nullptr || record == nullptr)
        return;
    PlayerSaveRecord::ReadLevelResults(save, Game::Data::RecordJson::ParseOrNull(record->Levels));
    save->ChoiceIndex = record->PictureId;
}
}  // namespace

// Takes a snapshot of flowNumber at the moment a request is made. Requests of one login may use
// different LoginFlow objects, but these carry the same number until a reset raises it.
LoginFlow* OnlineStateController::Flow()
{
    auto* flow = New<LoginFlow>();
    flow->Controller = this;
    flow->Number = flowNumber;
    return flow;
}

// The order matters. The handlers are attached before Initialize so that its completion is not
// missed, and the cloud clients exist before an automatic login can lead to LoadUserRecord.
void OnlineStateController::StartOnline()
{
    AttachSocialHandlers();
    CloudSaveManager::get_Instance()->CreateClients();
    Social()->Initialize();
}

void OnlineStateController::AttachSocialHandlers()
{
    SocialManager* social = Social();
    if (social == nullptr)
        return;
    social->add_Initialized(
        System::ActionOf<bool>::Bind<&OnlineStateController::OnSocialInitialized>(this));
    social->add_LoginCompleted(
        LoginCompletedHandler::Bind<&OnlineStateController::HandleLoginCompleted>(this));
}

void OnlineStateController::DetachSocialHandlers()
{
    // Found, never made: a manager made here, while the scene is torn down,
    // would outlive it.
    SocialManager* social = SocialManager::FindExisting();
    if (social == nullptr)
        return;
    // Removal has to name the same method and object pairs that AttachSocialHandlers bound. A
    // handler added there needs its counterpart here, or the social manager keeps calling a
    // disabled controller.
    social->remove_Initialized(
        System::ActionOf<bool>::Bind<&OnlineStateController::OnSocialInitialized>(this));
    social->remove_LoginCompleted(
        LoginCompletedHandler::Bind<&OnlineStateController::HandleLoginCompleted>(this));
}

bool OnlineStateController::IsSocialInitialized()
{
    return Social()->get_IsInitialized();
}

bool OnlineStateController::IsLoggedIn()
{
    return Social()->IsLoggedIn();
}

bool OnlineStateController::WasLoggedIn()
{
    return PlayerPrefs::GetInt(Text(kSocialConnectedKey), 0) == 1;
}

// The result can be null, so the reply handlers that change the record test it first.
CloudUserRecord* OnlineStateController::GetOwnRecord()
{
    return As<CloudUserRecord>(Social()->get_OwnRecord());
}

void OnlineStateController::SetOwnRecord(CloudUserRecord* record)
{
    Social()->set_OwnRecord(record);
}

RecordList* OnlineStateController::GetPlayerFriends()
{
    return Social()->get_Players();
}

RecordList* OnlineStateController::GetInvitableFriendRecords()
{
    return Social()->get_InvitableFriends();
}

// An unknown id gives 0, which looks the same as a friend whose score is 0.
int64_t OnlineStateController::GetFriendScore(String* id)
{
    CloudRecord* record = Social()->FindRecord(id);
    return record != nullptr ? record->Score : 0;
}

void OnlineStateController::LogInIfInitialized()
{
    if (IsSocialInitialized())
        Social()->LogIn(Text(kReadPermissions), Text(""));
}

// The argument is not looked at: only the stored marker decides about the automatic login. The
// ready notification goes out in both cases, and may come before the login has ended.
void OnlineStateController::OnSocialInitialized(bool)
{
    if (WasLoggedIn())
    {
        GameLog::Log(Text(kAutoLogin));
        Social()->LogIn(Text(kReadPermissions), Text(""));
    }
    else
        GameLog::Log(Text(kNoAutoLogin));
    UserRegistry::RaiseSocialReady(kKind);
}

// Starts the cloud part of a login. A completion that comes while LoginBusy is still set takes the
// failure path, just like an unsuccessful one.
void OnlineStateController::HandleLoginCompleted(bool success, Tavix::Social::LoginResult*)
{
    if (!success || LoginBusy)
    {
        // Without a network the marker and the online state stay as they are, so a player who was
        // logged in and starts offline is logged in again on a later run. With a network the
        // failure counts as a real logout.
        if (TavixEngine::Application::get_internetReachability() != 0)
        {
            SetMarker(0);
            ResetOnlineState();
        }
        UserRegistry::RaiseLoginFailed(kKind, nullptr);
        return;
    }
    // Cleared before the request, so that a wait running now does not report the steps of an
    // earlier login as done.
    ProfileStepDone = ProgressStepDone = false;
    // Stays set until the user record reply, a reset or the end of an OnlineStateWait clears it.
    LoginBusy = true;
    LoginFlow* flow = Flow();
    CloudSaveManager::get_Instance()->LoadUserRecord(
        TokenUserId(), UserRecordHandler::Bind<&LoginFlow::OnUserRecordLoaded>(flow),
        CloudResultHandler::Bind<&LoginFlow::OnUserRecordFailed>(flow));
}

void OnlineStateController::OnUserRecordLoaded(CloudUserRecord* record)
{
    SetOwnRecord(record);
    // Both steps count as done once this reply is in, even if it holds no record. The leaderboard
    // and profile requests below are still open then.
    ProfileStepDone = ProgressStepDone = true;
    LoginBusy = false;
    PlayerSaveRecord* local = ProgressManager::get_Instance()->GetSaveRecord();
    LoginFlow* flow = Flow();
    // A record with a non-empty id means a returning player. A null record, or one without an id,
    // takes the new player path.
    if (record != nullptr && record->Id != nullptr && record->Id->get_Length() > 0)
    {
        PlayerSaveRecord* save = ReadSaveText(record->ProgressJson);
        if (save == nullptr)
        {
            // A damaged or empty stored text: keep the player's local progress.
            GameLog::LogWarning(Text(kDamagedSave));
            save = local;
        }
        // After the fallback above, Progress is the local save record itself and not a copy, so
        // the flags below and the later leaderboard summary are written into the local progress.
        record->Progress = save;
        save->FlagD = PlayerPrefs::GetInt(String::New(Game::Services::kRecordFlagKeyA), 0) == 1;
        save->FlagE = PlayerPrefs::GetInt(String::New(Game::Services::kRecordFlagKeyB), 0) == 1;
        save->FlagC = true;
        // Two requests run side by side and their replies may come in either order. Only the
        // leaderboard reply goes on to the friends, so they are fetched once.
        CloudSaveManager::get_Instance()->LoadLeaderboardRecord(
            record->Id, LeaderboardRecordHandler::Bind<&LoginFlow::OnLeaderboardRecordLoaded>(flow),
            CloudResultHandler::Bind<&LoginFlow::OnLeaderboardRecordFailed>(flow));
        Social()->FetchOwnProfile(ProfileHandler::Bind<&LoginFlow::OnReturningProfile>(flow));
    }
    else
    {
        auto* own = New<CloudUserRecord>();
        own->Id = TokenUserId();
        int32_t picture = -1;
        // The choice in the reply's progress wins over the local one. If the reply has 4 and the
        // local record 2, then 4 is written into the local record below.
        if (record != nullptr && record->Progress != nullptr)
            picture = record->Progress->ChoiceIndex;
        else if (local != nullptr)
            picture = local->ChoiceIndex;
        SetOwnRecord(own);
        // The new own record shares the local save record. ChoiceIndex is set before ToJson is
        // called, so the text is made from the record with the final choice.
        own->Progress = local;
        local->ChoiceIndex = picture;
        own->ProgressJson = local->ToJson(false);
        local->FlagC = true;
        Social()->FetchOwnProfile(ProfileHandler::Bind<&LoginFlow::OnNewProfile>(flow));
    }
    // The marker is set only here, after the cloud record has arrived. A social login whose cloud
    // read fails is therefore not repeated automatically on the next run.
    SetMarker(1);
    UserRegistry::RaiseLoggedIn(kKind, GetOwnRecord());
}

// Without the user record there is no online state, so the whole login is undone. The notification
// comes last, when the logout and the reset have already happened.
void OnlineStateController::OnUserRecordFailed(Tavix::Cloud::CloudResult* result)
{
    LoginBusy = false;
    GameLog::LogError(MessageOf(result));
    SetMarker(0);
    ResetOnlineState();
    UserRegistry::RaiseLoginFailed(kKind, MessageOf(result));
}

void OnlineStateController::OnLeaderboardRecordLoaded(LeaderboardRecord* record)
{
    if (CloudUserRecord* own = GetOwnRecord())
        ApplySummary(own->Progress, record);
    ProgressStepDone = true;
    FetchFriends();
}

// Less severe than a failed user record: the player stays logged in and the friends are still
// fetched. The failure is announced only if it has a message.
void OnlineStateController::OnLeaderboardRecordFailed(Tavix::Cloud::CloudResult* result)
{
    if (MessageOf(result) != nullptr)
        UserRegistry::RaiseLoginFailed(kKind, MessageOf(result));
    ProgressStepDone = true;
    FetchFriends();
}

void OnlineStateController::OnOwnProfileReceived(String* a, String* b, String* c, bool newPlayer)
{
    if (CloudUserRecord* own = GetOwnRecord())
    {
        if (!SameText(own->ProfileTextA, a))
            own->ProfileTextA = a;
        if (!SameText(own->Name, b))
            own->Name = b;
        if (!SameText(own->ProfileTextB, c))
            own->ProfileTextB = c;
    }
    // The picture is requested even without an own record, because a new player's friends are
    // fetched only after the picture reply.
    LoginFlow* flow = Flow();
    Social()->RequestOwnPicture(kPictureSize, kPictureSize,
                                newPlayer
                                    ? TextureHandler::Bind<&LoginFlow::OnNewPicture>(flow)
                                    : TextureHandler::Bind<&LoginFlow::OnReturningPicture>(flow));
}

void OnlineStateController::OnOwnPictureReceived(TavixEngine::Texture2D* picture, bool newPlayer)
{
    if (CloudUserRecord* own = GetOwnRecord())
    {
        own->Image = picture;
        UserRegistry::get_Instance()->RaiseRecordUpdated(own);
    }
    // A returning player's friends are fetched from the leaderboard handlers instead; doing it
    // here too would fetch them twice.
    if (newPlayer)
        FetchFriends();
}

bool OnlineStateController::FetchFriends()
{
    return Social()->FetchPlayers(
        System::ActionOf<bool>::Bind<&LoginFlow::OnFriendsFetched>(Flow()));
}

// The flag is ignored and a null list is what counts as failure. An empty list goes on, with an
// empty Friends and no ids.
void OnlineStateController::OnFriendsFetched(bool)
{
    RecordList* players = Social()->get_Players();
    if (players == nullptr)
    {
        UserRegistry::RaiseFriendsFailed(kKind, Text(kFriendsFailed));
        return;
    }
    // A fresh list each time, so a repeated fetch does not add friends twice. It holds separate
    // records built from the social ones, which is why pictures have to be carried over later.
    Friends = New<UserList>();
    auto* ids = New<Tavix::Cloud::KeyList>();
    for (int32_t i = 0; i < players->get_Count(); ++i)
    {
        CloudRecord* player = players->get_Item(i);
        Friends->Add(New<CloudUserRecord>(player));
        ids->Add(player->Id);
    }
    LoginFlow* flow = Flow();
    CloudSaveManager::get_Instance()->LoadLeaderboardRecords(
        ids, LeaderboardListHandler::Bind<&LoginFlow::OnFriendRecordsLoaded>(flow),
        CloudResultHandler::Bind<&LoginFlow::OnFriendRecordsFailed>(flow));
}

void OnlineStateController::ApplyLeaderboardRecord(LeaderboardRecord* record)
{
    if (Friends == nullptr || Friends->get_Count() == 0)
        return;
    // Runs through the whole list without stopping at a match, so each copy with this user id gets
    // the summary.
    for (int32_t i = 0; i < Friends->get_Count(); ++i)
    {
        CloudUserRecord* copy = Friends->get_Item(i);
        if (SameText(copy->Id, record->UserId))
            ApplySummary(copy->Progress, record);
    }
}

void OnlineStateController::OnFriendRecordsLoaded(LeaderboardList* records)
{
    // A null list is treated as an empty one: the friends are still announced, just without new
    // results.
    for (int32_t i = 0; records != nullptr && i < records->get_Count(); ++i)
        ApplyLeaderboardRecord(records->get_Item(i));
    UserRegistry::RaiseFriendsLoaded(kKind, Friends);
    LoadFriendPictures();
}

void OnlineStateController::OnFriendRecordsFailed(Tavix::Cloud::CloudResult* result)
{
    UserRegistry::RaiseFriendsFailed(kKind, MessageOf(result));
    // Pictures do not depend on the leaderboard, so they are loaded after a failure as well.
    LoadFriendPictures();
}

void OnlineStateController::LoadFriendPictures()
{
    if (Friends == nullptr || Friends->get_Count() == 0)
        return;
    SocialManager* social = Social();
    // The coroutine runs on the social manager, not on this controller, so its end may come after
    // a logout. The LoginFlow bound to the callback then drops it.
    social->StartCoroutine(
        social->LoadPicturesById(social->get_Players(), kPictureBatch, kPictureSize, kPictureSize,
                                 System::Action::Bind<&LoginFlow::OnFriendPicturesLoaded>(Flow())));
}

// Needs InvitableFriends to be filled beforehand through set_InvitableFriends; with a null or
// empty list nothing is started.
void OnlineStateController::LoadInvitablePictures()
{
    if (InvitableFriends == nullptr || InvitableFriends->get_Count() == 0)
        return;
    SocialManager* social = Social();
    social->StartCoroutine(social->LoadRecordPictures(
        social->get_InvitableFriends(), kPictureBatch,
        System::Action::Bind<&LoginFlow::OnInvitablePicturesLoaded>(Flow())));
}

namespace
{
// Each record of the social list gives its picture to the first copy with its id.
void TakePictures(RecordList* records, UserList* copies)
{
    for (int32_t i = 0; records != nullptr && copies != nullptr && i < records->get_Count(); ++i)
    {
        CloudRecord* record = records->get_Item(i);
        for (int32_t j = 0; j < copies->get_Count(); ++j)
        {
            CloudUserRecord* copy = copies->get_Item(j);
            if (SameText(copy->Id, record->Id))
            {
                // The loaded picture sits on the social record, while the game is shown the copy,
                // so it is handed over here and the change announced per copy.
                copy->Image = record->Image;
                UserRegistry::get_Instance()->RaiseRecordUpdated(copy);
                break;
            }
        }
    }
}
}  // namespace

void OnlineStateController::OnFriendPicturesLoaded()
{
    TakePictures(Social()->get_Players(), Friends);
}

void OnlineStateController::OnInvitablePicturesLoaded()
{
    TakePictures(Social()->get_InvitableFriends(), InvitableFriends);
}

// Ends the current login and returns to the offline state. It needs an existing save record, whose
// FlagC it clears.
void OnlineStateController::ResetOnlineState()
{
    SetMarker(0);
    Social()->LogOut();
    ProfileStepDone = ProgressStepDone = LoginBusy = false;
    Friends = InvitableFriends = nullptr;
    // Makes open replies stale. With flowNumber at 4, pending requests carry 4; after this line it
    // is 5, so their Current calls return false.
    ++flowNumber;
    ProgressManager* progress = ProgressManager::get_Instance();
    // Cleared before Save is called, so that the saving already sees the changed flag.
    progress->GetSaveRecord()->FlagC = false;
    progress->Save(true);
}

System::Collections::IEnumerator*
OnlineStateController::WaitForOnlineState(System::ActionOf<bool>* callback, float timeout)
{
    auto* wait = New<OnlineStateWait>();
    wait->Controller = this;
    wait->Callback = callback;
    wait->Timeout = timeout;
    // The clock starts when the wait is created, not at its first step.
    wait->Start = TavixEngine::Time::get_time();
    return wait;
}

// The loop looks only at the clock, so finished steps do not shorten the wait. With Start 10 and
// Timeout 5 the callback comes at the first step at time 15 or later; a Timeout of 0 calls back at
// the first step.
ManagedRoutine OnlineStateWait::Steps()
{
    // Without the timeout check alone, a flow whose profile read failed
    // (neither step done) would be waited for without end.
    while (TavixEngine::Time::get_time() - Start < Timeout)
        co_yield nullptr;
    // Lets a new login begin after the timeout. flowNumber is not raised, so a late reply of the
    // old request still passes Current.
    Controller->LoginBusy = false;
    if (Callback != nullptr)
        Callback->Invoke(Controller->ProfileStepDone && Controller->ProgressStepDone);
}

// The controller is tested before its flowNumber is read, so the number is not read through a
// controller that fails the engine's object test.
bool LoginFlow::Current()
{
    if (TavixEngine::Object::op_Implicit(Controller) && Number == Controller->flowNumber)
        return true;
    GameLog::Log(Text(kStaleReply));
    return false;
}

// This and the following methods share one pattern: check Current, then forward. A new reply
// handler has to be bound through such a method, or it would also run after a logout.
void LoginFlow::OnUserRecordLoaded(CloudUserRecord* record)
{
    if (Current())
        Controller->OnUserRecordLoaded(record);
}
void LoginFlow::OnUserRecordFailed(Tavix::Cloud::CloudResult* result)
{
    if (Current())
        Controller->OnUserRecordFailed(result);
}
void LoginFlow::OnLeaderboardRecordLoaded(LeaderboardRecord* record)
{
    if (Current())
        Controller->OnLeaderboardRecordLoaded(record);
}
void LoginFlow::OnLeaderboardRecordFailed(Tavix::Cloud::CloudResult* result)
{
    if (Current())
        Controller->OnLeaderboardRecordFailed(result);
}
// The profile handler type has no room for a new player flag, so the choice of the bound method
// carries it: this one passes false, OnNewProfile passes true. The two picture methods work the
// same way.
void LoginFlow::OnReturningProfile(String* a, String* b, String* c)
{
    if (Current())
        Controller->OnOwnProfileReceived(a, b, c, false);
}
void LoginFlow::OnNewProfile(String* a, String* b, String* c)
{
    if (Current())
        Controller->OnOwnProfileReceived(a, b, c, true);
}
void LoginFlow::OnReturningPicture(TavixEngine::Texture2D* picture)
{
    if (Current())
        Controller->OnOwnPictureReceived(picture, false);
}
void LoginFlow::OnNewPicture(TavixEngine::Texture2D* picture)
{
    if (Current())
        Controller->OnOwnPictureReceived(picture, true);
}
void LoginFlow::OnFriendsFetched(bool success)
{
    if (Current())
        Controller->OnFriendsFetched(success);
}
void LoginFlow::OnFriendRecordsLoaded(LeaderboardList* records)
{
    if (Current())
        Controller->OnFriendRecordsLoaded(records);
}
void LoginFlow::OnFriendRecordsFailed(Tavix::Cloud::CloudResult* result)
{
    if (Current())
        Controller->OnFriendRecordsFailed(result);
}
void LoginFlow::OnFriendPicturesLoaded()
{
    if (Current())
        Controller->OnFriendPicturesLoaded();
}
void LoginFlow::OnInvitablePicturesLoaded()
{
    if (Current())
        Controller->OnInvitablePicturesLoaded();
}
}  // namespace Game::Online

// Uses the same member list as the class declaration, so a field added to that macro reaches both
// places.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::OnlineStateController, "Game.Online", "Game.Online",
                                 "OnlineStateController", ONLINE_STATE_CONTROLLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LoginFlow, "Game.Online", "Game.Online", "LoginFlow",
                                 LOGIN_FLOW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::OnlineStateWait, "Game.Online", "Game.Online",
                                 "OnlineStateWait", ONLINE_STATE_WAIT_MEMBERS);

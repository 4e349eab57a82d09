/*
 * Answers questions about players from a small cache that it refills from OnlineStateController.
 * Stamps holds the times of the last remote calls, and the list getters go back to the layer only
 * when connected and when RefreshInterval has passed; otherwise they hand out what they hold.
 * Initialize has to run first, as it makes sure Stamps exists. Friends and other users should be
 * loaded before requests, because a request is kept only when FindUser knows its sender. Fetched
 * requests reach the game through an event of UserRegistry.
 */
#include "Game/Online/Users/SocialUserSource.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/LivesManager.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Online
{
namespace SocialSourceTexts
{
const char* const kShareDoneKey = "ShareDone";
const char* const kShareCountKey = "publish_actions";
const char* const kShareMessageText = "Sharing the result asks for the publish permission.";
const char* const kDefaultRequestData = "1";
const char* const kSourceInitWarningText =
    "Social players: the social layer is initialised already";
}  // namespace SocialSourceTexts

using namespace SocialSourceTexts;
using Game::Board::GameLog;
using Game::Data::PlayerSaveRecord;
using Game::Services::ProgressManager;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
const char* const kSocialSourceInitLogText = "Social players: initialising the social layer";
const char* const kSocialSourceLoginLogText = "Social players: login";
const char* const kSocialSourceLogoutLogText = "Social players: logout";
const char* const kSocialNoteUserLogText = "Social players: note ";
const char* const kSocialClaimLogText = "Social players: claim ";
const char* const kSocialInviteLogText = "Social players: invite";
const char* const kSocialInviteUserLogText = "Social players: invite ";
const char* const kSocialNoteTextLogText = "Social players: note text ";
// A tick is 100 nanoseconds. Login tests for more than this, so while disconnected a call 9 ticks
// after the last login is still a repeat and one after 10 ticks logs in anew.
constexpr int64_t kSocialLoginInterval = 9;  // file-time ticks between two logins

std::string DescribeSocial(System::Object* value)
{
    String* text = value != nullptr ? value->ToString() : nullptr;
    return text != nullptr ? text->ToUTF8() : std::string("null");
}

void LogSocial(const std::string& line)
{
    GameLog::Log(String::New(line.c_str()));
}

// A boxed 64-bit integer; another value raises System.InvalidCastException.
int64_t Int64Of(System::Object* box)
{
    // The unboxed pointer is cast without conversion, so the type must match exactly: a boxed
    // int32_t of 1 raises the exception instead of being read as eight bytes. A null box raises it
    // too.
    if (box == nullptr || box->GetScriptingClass() != ScriptingClassOfType<int64_t>())
        Throw(New<System::InvalidCastException>());
    return *static_cast<int64_t*>(ScriptRuntimeUnbox(box));
}
}  // namespace

#define REQUEST_FETCH_MEMBERS(X)                                                                   \
    X(Field, SocialUserSource*, Source, kScriptingFieldPublic)                                     \
    X(Field, RequestArray*, First, kScriptingFieldPublic)                                          \
    X(Method, OnSecond)

// The two request fetches of one GetRequests.
class RequestFetch : public System::Object
{
    TAVIX_MANAGED_CLASS(RequestFetch, System::Object)

    void OnSecond(RequestArray* records) { Source->OnAllRequestsFetched(First, records); }

    TAVIX_MANAGED_MEMBERS(REQUEST_FETCH_MEMBERS)
};

void SocialUserSource::ctor()
{
    UserSource::ctor(UserKind::SocialNetwork);
    Enabled = true;
    // 30000 ticks are 3 milliseconds. With a stamp of 1000000, a read at 1020000 gets the cached
    // list and a read at 1030000 goes to the layer, since the getters test for less than the
    // interval.
    RefreshInterval = 30000;
    Stamps = New<SourceTimeStamps>();
}

// Sets no Stamps; Initialize does so on either of its paths. Login and the getters read times
// through Stamps, so Initialize must come first on a source made this way.
void SocialUserSource::ctor(OnlineStateController* social)
{
    UserSource::ctor(UserKind::SocialNetwork);
    Enabled = true;
    RefreshInterval = 30000;
    Social = social;
}

void SocialUserSource::Initialize()
{
    if (TavixEngine::Object::op_Implicit(Social) && !OnlineStateController::IsSocialInitialized())
    {
        LogSocial(kSocialSourceInitLogText);
        Stamps = New<SourceTimeStamps>();
        Social->StartOnline();
        return;
    }
    GameLog::LogWarning(String::New(kSourceInitWarningText));
    if (Stamps == nullptr)
        Stamps = New<SourceTimeStamps>();
}

CloudUserRecord* SocialUserSource::Login()
{
    LogSocial(kSocialSourceLoginLogText);
    if (!IsConnected() && Elapsed(Stamps->LoginTime) > kSocialLoginInterval)
    {
        OnlineStateController::LogInIfInitialized();
        // Friends and other users count as just read, so for the next RefreshInterval their
        // getters return the lists already held. RequestsTime is left alone, so this login does
        // not hold back the requests.
        Stamps->LoginTime = Stamps->FriendsTime = Stamps->OthersTime = Now();
        LocalUser = OnlineStateController::GetOwnRecord();
        return LocalUser;
    }
    UserRegistry::RaiseLoggedIn(Kind, LocalUser);
    return LocalUser;
}

void SocialUserSource::Logout()
{
    LogSocial(kSocialSourceLogoutLogText);
    Social->ResetOnlineState();
    // The caches and their times go together: old stamps would make the getters hand out the
    // emptied lists until the interval had passed.
    Stamps = New<SourceTimeStamps>();
    LocalUser = nullptr;
    Friends = OtherUsers = nullptr;
    Requests = nullptr;
    UserRegistry::RaiseLoggedOut(Kind);
}

bool SocialUserSource::IsConnected()
{
    return OnlineStateController::IsLoggedIn();
}

// Logs in again by itself when the layer reports an earlier login but none now and the last
// attempt is old enough. The default interval is far above Login's own limit of 9 ticks, so Login
// then takes its remote branch. Otherwise the layer's record is read anew and replaces LocalUser.
CloudUserRecord* SocialUserSource::GetLocalUser()
{
    if (!IsConnected() && OnlineStateController::WasLoggedIn() &&
        Elapsed(Stamps->LoginTime) >= RefreshInterval)
        return Login();
    return LocalUser = OnlineStateController::GetOwnRecord();
}

UserList* SocialUserSource::GetFriends()
{
    if (!IsConnected() || Elapsed(Stamps->FriendsTime) < RefreshInterval)
        return Friends;
    UserList* layer = Social->get_Friends();
    // The fetch starts only when the layer holds no friends. If its answer comes after this call
    // has returned, the next read past RefreshInterval picks it up.
    if (layer == nullptr || layer->get_Count() == 0)
        Social->FetchFriends();
    Stamps->FriendsTime = Now();
    return Friends = Social->get_Friends();
}

UserList* SocialUserSource::GetOtherUsers()
{
    if (!IsConnected() || Elapsed(Stamps->OthersTime) < RefreshInterval)
        return OtherUsers;
    UserList* layer = Social->get_InvitableFriends();
    if (layer == nullptr || layer->get_Count() == 0)
        Social->FetchFriends();
    Stamps->OthersTime = Now();
    return OtherUsers = Social->get_InvitableFriends();
}

// Searches the cached lists only and does not ask the layer, so a player is unknown until
// GetFriends or GetOtherUsers has stored a list. Friends come first: an id in both lists gives the
// friend's record. Entries without an id are passed over.
CloudUserRecord* SocialUserSource::FindUser(String* id)
{
    if (id == nullptr)
        return nullptr;
    for (UserList* list : {Friends, OtherUsers})
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
            if (CloudUserRecord* user = list->get_Item(i);
                user->Id != nullptr && user->Id->Equals(id))
                return user;
    return nullptr;
}

void SocialUserSource::PublishProgress(PlayerSaveRecord* record)
{
    if (!IsConnected())
        return;
    CloudUserRecord* user = OnlineStateController::GetOwnRecord();
    if (user != nullptr)
    {
        user->Progress = record;
        // The text is rewritten along with the object so that the two agree; a null record clears
        // both.
        user->ProgressJson = record != nullptr ? record->ToJson(true) : nullptr;
    }
    CloudSaveManager* cloud = CloudSaveManager::get_Instance();
    cloud->SaveUserRecord(user, nullptr);
    cloud->SaveLeaderboardRecord(user, nullptr);
    LocalUser = OnlineStateController::GetOwnRecord();
    UserRegistry::RaiseProgressPublished(Kind, LocalUser);
}

// The side with the higher last level wins, and a tie goes to the local save. Local 5 against
// remote 8 takes the cloud's save; local 8 against remote 8 keeps the player's own. A cloud record
// without results counts as -1.
void SocialUserSource::SyncProgress()
{
    CloudUserRecord* user = OnlineStateController::GetOwnRecord();
    if (!IsConnected() || user == nullptr)
        return;
    ProgressManager* progress = ProgressManager::get_Instance();
    const int32_t local = progress->GetLastResultLevel();
    Game::Data::LevelResultRecord* latest =
        user->Progress != nullptr ? user->Progress->GetLastLevelResult() : nullptr;
    const int32_t remote = latest != nullptr ? latest->Level : -1;
    if (local < remote)
    {
        progress->StoreSaveText(user->Progress->ToJson(true));
        progress->Load();
    }
    else
    {
        PlayerSaveRecord* own = progress->GetSaveRecord();
        // An index set only on the cloud side is carried over: own -1 with cloud 2 becomes 2,
        // while own 0 stays 0.
        if (own->ChoiceIndex < 0 && user->Progress != nullptr && user->Progress->ChoiceIndex >= 0)
            own->ChoiceIndex = user->Progress->ChoiceIndex;
        user->Progress = own;
    }
    LocalUser = user;
    progress->Save(true);
    UserRegistry::RaiseProgressSynced(Kind, LocalUser);
}

// Returns the list as it stands, which may still be the previous one. The new list is built by
// OnAllRequestsFetched after two fetches in a row and announced through RaiseRequestsReceived, so
// callers should listen for that event.
UserRequestList* SocialUserSource::GetRequests()
{
    if (!IsConnected() || Elapsed(Stamps->RequestsTime) < RefreshInterval)
        return Requests;
    OnlineStateController::FetchReceivedItemRequests(
        RequestsHandler::Bind<&SocialUserSource::OnRequestsFetched>(this));
    Stamps->RequestsTime = Now();
    return Requests;
}

void SocialUserSource::OnRequestsFetched(RequestArray* records)
{
    // Keeps the first answer until the second arrives, in an object of its own, so that
    // overlapping fetches do not mix their answers.
    auto* fetch = New<RequestFetch>();
    fetch->Source = this;
    fetch->First = records;
    OnlineStateController::FetchAskRequests(RequestsHandler::Bind<&RequestFetch::OnSecond>(fetch));
}

void SocialUserSource::OnAllRequestsFetched(RequestArray* first, RequestArray* second)
{
    // The list is replaced, not extended, so requests that the layer no longer returns disappear.
    // A null answer from either fetch counts as empty, and the other one still gets in.
    Requests = New<UserRequestList>();
    for (RequestArray* records : {first, second})
        for (int32_t i = 0; records != nullptr && i < records->get_Length(); ++i)
        {
            RequestRecord* record = records->Data()[i];
            if (record == nullptr || record->UserId == nullptr)
                continue;
            int32_t type = 0;
            // This mapping decides which requests are worth lives, as ClaimRequests pays out type
            // 2 only. Kinds other than these two are dropped.
            if (record->Kind == Tavix::Social::ActionType::AskFor)
                type = 1;
            else if (record->Kind == Tavix::Social::ActionType::Send)
                type = 2;
            else
                continue;
            CloudUserRecord* sender = FindUser(record->UserId);
            if (sender == nullptr)
                continue;
            auto* request =
                New<UserRequest>(record->Id, sender, type, String::New(kDefaultRequestData), Now());
            request->Source = record;
            Requests->Add(request);
        }
    UserRegistry::RaiseRequestsReceived(Kind, Requests);
}

void SocialUserSource::AnswerRequest(UserRequest* request)
{
    if (!IsConnected() || request->Type != 0)
        return;
    auto* recipients = New<RecordList>();
    recipients->Add(request->Sender);
    OnlineStateController::SendAnswerRequests(recipients);
}

void SocialUserSource::SendRequests(UserList* users)
{
    if (!IsConnected())
        return;
    auto* ids = New<TextList>();
    for (int32_t i = 0; users != nullptr && i < users->get_Count(); ++i)
        ids->Add(users->get_Item(i)->Id);
    OnlineStateController::SendAskRequestsToIds(ids);
}

void SocialUserSource::NoteUser(CloudUserRecord* user)
{
    if (IsConnected())
        LogSocial(kSocialNoteUserLogText + DescribeSocial(user));
}

void SocialUserSource::ClaimRequests(UserRequestList* requests)
{
    if (!IsConnected())
        return;
    LogSocial(kSocialClaimLogText + DescribeSocial(requests));
    int32_t lives = 0;
    for (int32_t i = 0; requests != nullptr && i < requests->get_Count(); ++i)
    {
        UserRequest* request = requests->get_Item(i);
        int32_t value = 0;
        // Only gifts whose data parses as an integer add lives, so two gifts with data 1 add 2.
        // Other requests add nothing but are removed as well.
        if (request->Type == 2 && System::Int32TryParse(request->Data, value))
            lives += value;
        RemoveRequest(request);
    }
    Game::Services::LivesManager* manager = Game::Services::LivesManager::get_Instance();
    manager->Initialise();
    manager->AddLives(lives);
    OnlineStateController::ProcessRequests(requests);
}

// Matches by RequestId, not by object, so a request from an earlier list still removes its
// counterpart. The search ends at the first match, so the loop does not go on over a list that has
// just shrunk.
void SocialUserSource::RemoveRequest(UserRequest* request)
{
    if (request == nullptr || Requests == nullptr || request->RequestId == nullptr)
        return;
    for (int32_t i = 0; i < Requests->get_Count(); ++i)
        if (String* id = Requests->get_Item(i)->RequestId;
            id != nullptr && id->Equals(request->RequestId))
        {
            Requests->RemoveAt(i);
            return;
        }
}

void SocialUserSource::Invite()
{
    if (!IsConnected())
        return;
    LogSocial(kSocialInviteLogText);
    OnlineStateController::ShowAppInvite();
}

void SocialUserSource::InviteUser(String* userId)
{
    if (!IsConnected())
        return;
    LogSocial(kSocialInviteUserLogText + DescribeSocial(userId));
    OnlineStateController::ShowAppInvite();
}

void SocialUserSource::NoteText(String* text)
{
    if (IsConnected())
        LogSocial(kSocialNoteTextLogText + DescribeSocial(text));
}

void SocialUserSource::PostLevel(String* text, int32_t value)
{
    if (IsConnected())
        OnlineStateController::PublishStory(text, value, true);
}

void SocialUserSource::PostMilestone(String* text, int32_t value)
{
    if (IsConnected())
        OnlineStateController::PublishNumberedStory(text, value, true);
}

void SocialUserSource::ShareResult(int32_t level, int32_t value)
{
    if (!IsConnected())
        return;
    if (PlayerPrefs::GetInt(String::New(kShareDoneKey), 0) > 0)
    {
        UserRegistry::RaiseMessage(UserKind::SocialNetwork, String::New(kShareMessageText));
        // The permission answer carries no level or value, so the result waits in these fields,
        // set before the fetch to be ready whenever it answers. They hold one share: another one
        // before the answer replaces it.
        shareLevel = level;
        shareValue = value;
        OnlineStateController::FetchPermissions(
            PermissionsHandler::Bind<&SocialUserSource::OnSharePermission>(this));
        return;
    }
    OnlineStateController::PublishResultStory(level, value, true, true);
}

// Publishes the waiting result when the answer holds a count above zero under kShareCountKey. A
// failed, null or lesser answer publishes nothing and sets the flag to 0, which makes the next
// ShareResult publish directly. A count that is not a boxed 64-bit integer raises the exception of
// Int64Of.
void SocialUserSource::OnSharePermission(bool success, PermissionMap* answer)
{
    System::Object* count = nullptr;
    if (success && answer != nullptr && answer->TryGetValue(String::New(kShareCountKey), count) &&
        Int64Of(count) > 0)
    {
        OnlineStateController::PublishResultStory(shareLevel, shareValue, true, false);
        PlayerPrefs::SetInt(String::New(kShareDoneKey), 1);
        return;
    }
    PlayerPrefs::SetInt(String::New(kShareDoneKey), 0);
}

// Takes over only the id and the progress; other fields stay as the constructor left them. If
// ReadSaveText gives null, the constructor's Progress stays too, instead of being overwritten with
// null.
CloudUserRecord* SocialUserSource::FromRemote(CloudUserRecord* record)
{
    if (record == nullptr)
        return nullptr;
    auto* user = New<CloudUserRecord>();
    user->Id = record->Id;
    if (PlayerSaveRecord* progress = ReadSaveText(record->ProgressJson))
        user->Progress = progress;
    return user;
}
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RequestFetch, "Game.Online", "Game.Online",
                                 "RequestFetch", REQUEST_FETCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::SourceTimeStamps, "Game.Online", "Game.Online",
                                 "SourceTimeStamps", SOURCE_TIME_STAMPS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::SocialUserSource, "Game.Online", "Game.Online",
                                 "SocialUserSource", SOCIAL_USER_SOURCE_MEMBERS);

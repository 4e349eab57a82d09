/*
 * Supplies invented players and answers to code that works with a user source. Login hands out one
 * local user tied to the save record of ProgressManager, and GetFriends rolls players with random
 * levels, for which Initialize must have set the upper level first. Published progress goes
 * through PlayerPrefs and back into ProgressManager, after which the local user is pointed at the
 * current record. The social actions only write a log line. A second source, the placeholder,
 * throws from its progress, request and posting calls.
 */
#include "Game/Online/Users/GeneratedUserSource.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemNotImplementedException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Online
{
namespace GeneratedTexts
{
// A key for LanguageManager and not a name to show: the text found under it becomes the local
// user's id.
const char* const kLocalPlayerNameKey = "PLAYER_DEFAULT_NAME";
const char* const kGeneratedNamePrefix = "Player ";
// Serves both as the id of the first invented request and as the data of both requests, so a
// change here alters all three.
const char* const kDefaultRequestData = "1";
const char* const kSecondRequestId = "2";
}  // namespace GeneratedTexts

using namespace GeneratedTexts;
using Game::Board::GameLog;
using Game::Data::PlayerSaveRecord;
using Game::Services::ProgressManager;
using System::String;

namespace
{
const char* const kGeneratedPublishLogText = "Generated players: publish ";
const char* const kGeneratedSaveLogText = "Generated players: store ";
const char* const kGeneratedSyncLogText = "Generated players: sync";
const char* const kGeneratedRequestsLogText = "Generated players: requests";
const char* const kGeneratedAnswerLogText = "Generated players: answer ";
const char* const kGeneratedCanSendLogText = "Generated players: can send to ";
const char* const kGeneratedSendLogText = "Generated players: send requests";
const char* const kGeneratedNoteUserLogText = "Generated players: note ";
const char* const kGeneratedClaimLogText = "Generated players: claim ";
const char* const kGeneratedInviteLogText = "Generated players: invite";
const char* const kGeneratedInviteUserLogText = "Generated players: invite ";
const char* const kGeneratedNoteTextLogText = "Generated players: note text ";
const char* const kGeneratedPostLevelLogText = "Generated players: post level ";
const char* const kGeneratedPostMilestoneLogText = "Generated players: post milestone ";
const char* const kGeneratedShareLogText = "Generated players: share ";
const char* const kGeneratedValueSeparator = ", ";
// The second invented request comes two minutes after the first.
constexpr int64_t kGeneratedSecondRequestDelay = 2 * 60 * 10000000LL;

// Gives "null" both for a null object and for one whose ToString returns null, so the methods that
// only log accept null arguments.
std::string DescribeGenerated(System::Object* value)
{
    String* text = value != nullptr ? value->ToString() : nullptr;
    return text != nullptr ? text->ToUTF8() : std::string("null");
}

void LogGenerated(const std::string& line)
{
    GameLog::Log(String::New(line.c_str()));
}
}  // namespace

void GeneratedUserSource::ctor()
{
    // Without an argument this source is enabled, while the placeholder below starts disabled.
    ctor(true);
}

void GeneratedUserSource::ctor(bool enabled)
{
    // These ctor methods are ordinary functions, so the base one has to be called by hand, and
    // first, before the fields are set. MaxLevel is left for Initialize.
    UserSource::ctor(UserKind::Generated);
    Enabled = enabled;
    MinLevel = 1;
}

void GeneratedUserSource::Initialize()
{
    MinLevel = 1;
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    // The bound is only read after the catalogue is loaded. With a bound of 101, MaxLevel becomes
    // 100.
    catalog->EnsureLoaded();
    MaxLevel = catalog->levelBound - 1;
}

// Creates the user on the first call and returns the same object afterwards. The id is translated
// only once, so a later change of language does not alter it.
CloudUserRecord* GeneratedUserSource::Login()
{
    if (LocalUser == nullptr)
    {
        LocalUser = New<CloudUserRecord>();
        LocalUser->Id = Tavix::Localisation::LanguageManager::get_Instance()->GetTextValue(
            String::New(kLocalPlayerNameKey));
        LocalUser->Progress = ProgressManager::get_Instance()->GetSaveRecord();
    }
    return LocalUser;
}

// Returns a new list on each call, with new users and new random levels. It does not store the
// list in Friends, and with GeneratePlayers off the list is empty, not null.
UserList* GeneratedUserSource::GetFriends()
{
    auto* players = New<UserList>();
    if (!GeneratePlayers)
        return players;
    UserRegistry* registry = UserRegistry::get_Instance();
    Game::Data::TextList* names =
        registry != nullptr && TavixEngine::Object::op_Implicit(registry->userPictureCatalog)
            ? registry->userPictureCatalog->GetKeys()
            : nullptr;
    // A name is chosen for each index: with 10 keys in the catalogue, players 0 to 9 take those
    // keys and the others are called "Player 10" to "Player 31". Without a registry or catalogue
    // all 32 get such a name.
    for (int32_t i = 0; i < 32; ++i)
    {
        const int32_t levels = TavixEngine::Random::Range(MinLevel, MaxLevel);
        String* name = names != nullptr && names->get_Count() > i
                           ? names->get_Item(i)
                           : String::New((kGeneratedNamePrefix + std::to_string(i)).c_str());
        players->Add(New<GeneratedUser>(name, levels));
    }
    return players;
}

// Searches Friends, not a freshly generated list, and returns the first user whose id has the same
// text. Users without an id are passed over.
CloudUserRecord* GeneratedUserSource::FindUser(String* id)
{
    if (id == nullptr || Friends == nullptr)
        return nullptr;
    for (int32_t i = 0; i < Friends->get_Count(); ++i)
        if (Friends->get_Item(i)->Id != nullptr && Friends->get_Item(i)->Id->Equals(id))
            return Friends->get_Item(i);
    return nullptr;
}

// Handles three cases: the current record is only passed to the local user, another record is
// stored and loaded back, and null stores nothing but still reloads.
void GeneratedUserSource::PublishProgress(PlayerSaveRecord* record)
{
    LogGenerated(kGeneratedPublishLogText + DescribeGenerated(record));
    ProgressManager* progress = ProgressManager::get_Instance();
    // Compares by identity, so a different record with equal contents still takes the longer path
    // below.
    if (record != nullptr && record == progress->Record)
    {
        // The save that publishes it has just stored it: reading it back would
        // only replace the object that every holder of the record shares.
        if (LocalUser != nullptr)
            LocalUser->Progress = record;
        return;
    }
    if (record != nullptr)
    {
        String* text = record->ToJson(true);
        LogGenerated(kGeneratedSaveLogText + text->ToUTF8());
        TavixEngine::PlayerPrefs::SetString(String::New(Game::Services::kSaveRecordKey), text);
    }
    // The text has to be stored before this call, so that loading finds the published record and
    // not the one before it.
    progress->Load();
    // Loading can replace the manager's record object, so the local user is given the current one.
    // Without a local user nothing is needed, as Login fetches the record itself.
    if (LocalUser != nullptr)
        LocalUser->Progress = progress->GetSaveRecord();
}

void GeneratedUserSource::SyncProgress()
{
    LogGenerated(kGeneratedSyncLogText);
}

UserRequestList* GeneratedUserSource::GetRequests()
{
    // Generates new players, so the senders are not the objects held in Friends. Two are needed,
    // one for each request; with fewer the result is an empty list.
    UserList* users = GetFriends();
    auto* requests = New<UserRequestList>();
    if (users != nullptr && users->get_Count() >= 2)
    {
        // File time counts in steps of 100 nanoseconds, so the delay added to the second request
        // is 2 * 60 * 10,000,000 = 1,200,000,000 steps, or 120 seconds. That request therefore
        // carries a time in the future.
        const int64_t now = FileTimeNow();
        requests->Add(New<UserRequest>(String::New(kDefaultRequestData), users->get_Item(0), 2,
                                       String::New(kDefaultRequestData), now));
        requests->Add(New<UserRequest>(String::New(kSecondRequestId), users->get_Item(1), 2,
                                       String::New(kDefaultRequestData),
                                       now + kGeneratedSecondRequestDelay));
    }
    LogGenerated(kGeneratedRequestsLogText);
    return requests;
}

void GeneratedUserSource::AnswerRequest(UserRequest* request)
{
    LogGenerated(kGeneratedAnswerLogText + DescribeGenerated(request));
}

// The answer is false for every user, null included, so a caller that asks first has no one to
// send to.
bool GeneratedUserSource::CanSendRequest(CloudUserRecord* user)
{
    LogGenerated(kGeneratedCanSendLogText + DescribeGenerated(user));
    return false;
}

// The list is neither read nor described in the log, so null and empty lists give the same line.
void GeneratedUserSource::SendRequests(UserList*)
{
    LogGenerated(kGeneratedSendLogText);
}

void GeneratedUserSource::NoteUser(CloudUserRecord* user)
{
    LogGenerated(kGeneratedNoteUserLogText + DescribeGenerated(user));
}

void GeneratedUserSource::ClaimRequests(UserRequestList* requests)
{
    LogGenerated(kGeneratedClaimLogText + DescribeGenerated(requests));
}

void GeneratedUserSource::Invite()
{
    LogGenerated(kGeneratedInviteLogText);
}

void GeneratedUserSource::InviteUser(String* userId)
{
    LogGenerated(kGeneratedInviteUserLogText + DescribeGenerated(userId));
}

void GeneratedUserSource::NoteText(String* text)
{
    LogGenerated(kGeneratedNoteTextLogText + DescribeGenerated(text));
}

void GeneratedUserSource::PostLevel(String* text, int32_t value)
{
    // The text "a" and the value 3 are logged as "Generated players: post level a, 3".
    LogGenerated(kGeneratedPostLevelLogText + DescribeGenerated(text) + kGeneratedValueSeparator +
                 std::to_string(value));
}

void GeneratedUserSource::PostMilestone(String* text, int32_t value)
{
    LogGenerated(kGeneratedPostMilestoneLogText + DescribeGenerated(text) +
                 kGeneratedValueSeparator + std::to_string(value));
}

void GeneratedUserSource::ShareResult(int32_t level, int32_t value)
{
    LogGenerated(kGeneratedShareLogText + std::to_string(level) + kGeneratedValueSeparator +
                 std::to_string(value));
}

void PlaceholderUserSource::ctor()
{
    ctor(false);
}

void PlaceholderUserSource::ctor(bool enabled)
{
    UserSource::ctor(static_cast<UserKind>(1));
    // The flag is only stored. An enabled placeholder throws from the calls below just like a
    // disabled one.
    Enabled = enabled;
}

// clang-format off
CloudUserRecord* PlaceholderUserSource::FindUser(String*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::PublishProgress(PlayerSaveRecord*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::SyncProgress() { System::ThrowNotImplementedException(); }
// The calls with a result have no return statement: they rely on ThrowNotImplementedException not
// coming back.
UserRequestList* PlaceholderUserSource::GetRequests() { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::AnswerRequest(UserRequest*) { System::ThrowNotImplementedException(); }
bool PlaceholderUserSource::CanSendRequest(CloudUserRecord*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::SendRequests(UserList*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::NoteUser(CloudUserRecord*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::ClaimRequests(UserRequestList*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::Invite() { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::InviteUser(String*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::NoteText(String*) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::PostLevel(String*, int32_t) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::PostMilestone(String*, int32_t) { System::ThrowNotImplementedException(); }
void PlaceholderUserSource::ShareResult(int32_t, int32_t) { System::ThrowNotImplementedException(); }
// clang-format on
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::GeneratedUserSource, "Game.Online", "Game.Online",
                                 "GeneratedUserSource", GENERATED_USER_SOURCE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PlaceholderUserSource, "Game.Online", "Game.Online",
                                 "PlaceholderUserSource", PLACEHOLDER_USER_SOURCE_MEMBERS);

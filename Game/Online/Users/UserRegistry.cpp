/*
 * Routes the game's requests about players to one user source per UserKind and keeps what they
 * return: the local user and, per kind, the lists of friends and other users. Load has to run
 * first, as it creates the sources, settles the local user and fills the caches; before that the
 * lookups find no source. Most operations go through GetSource, which gives null for a kind that
 * is missing or disabled, so the call then does nothing. Results travel back through static events
 * raised by the Raise methods. The data layer reaches the same registry through RegistryDirectory,
 * installed in Awake.
 */
#include "Game/Online/Users/UserRegistry.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Online/State/OnlineStateController.h"
#include "Game/Online/Users/GeneratedUserSource.h"
#include "Game/Online/Users/SocialUserSource.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/AnalyticsReports.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Online
{
namespace RegistryTexts
{
const char* const kAvatarCatalogPath = "Avatars/AvatarCatalog";
// RebuildIndex treats this id like the default user id: a local user who still has it and no image
// is given an avatar.
const char* const kDefaultUserIdAlt = "Joueur";
const char* const kNoAvatars = "UserRegistry: the avatar catalogue has no avatars.";
}  // namespace RegistryTexts

using namespace RegistryTexts;
using Game::Data::PlayerSaveRecord;
using System::String;

namespace
{
// A null first id matches nothing, so two users without ids are not taken for the same one.
bool SameId(String* a, String* b)
{
    return a != nullptr && a->Equals(b);
}

// The friend pickers' send event and its two attributes.
constexpr const char* kSendEventName = "FriendsSend";
constexpr const char* kSendKindKey = "Kind";
constexpr const char* kSendCountKey = "Count";

// Both attributes go out as text, the kind as its enum number: three users of the social network
// give Kind "0" and Count "3".
void ReportSend(UserKind kind, int32_t count)
{
    auto* attributes = New<Game::ServiceAdapters::TextMap>();
    attributes->set_Item(String::New(kSendKindKey),
                         String::New(std::to_string(static_cast<int32_t>(kind)).c_str()));
    attributes->set_Item(String::New(kSendCountKey), String::New(std::to_string(count).c_str()));
    Game::ServiceAdapters::AnalyticsService::TagEvent(String::New(kSendEventName), attributes);
}

void ReportAction(const char* action)
{
    Game::Services::ServiceRegistry::UserReports::ReportUserAction(String::New(action));
}
}  // namespace

#define REGISTRY_DIRECTORY_MEMBERS(X) X(Field, UserRegistry*, Registry, kScriptingFieldPublic)

// What the data layer asks of the registry (progress saves, the level sets' friends).
class RegistryDirectory : public Game::Data::UserDirectory
{
    // Adapts the registry to the data layer's types: kinds arrive as plain integers and are cast
    // to UserKind, and users travel as System::Object. Registry must be set before the first call,
    // since the methods use it without a check.
    TAVIX_MANAGED_CLASS(RegistryDirectory, Game::Data::UserDirectory)

    bool HasKind(int32_t kind) override { return Registry->HasSource(static_cast<UserKind>(kind)); }
    Game::Data::ObjectList* GetUsersAtLevel(int32_t kind, int32_t level) override
    {
        UserList* users = Registry->GetUsersAtLevel(static_cast<UserKind>(kind), level);
        // Null, meaning that there is no friend list, is passed on as null and kept apart from an
        // empty list, which means that no friend stands at this level.
        if (users == nullptr)
            return nullptr;
        auto* list = New<Game::Data::ObjectList>();
        for (int32_t i = 0; i < users->get_Count(); ++i)
            list->Add(users->get_Item(i));
        return list;
    }
    PlayerSaveRecord* GetUserProgress(System::Object* user) override
    {
        // As gives null for an object that is not a user record, so a foreign object leads to a
        // null result here and in the two lookups below.
        auto* record = As<CloudUserRecord>(user);
        return record != nullptr ? record->Progress : nullptr;
    }
    void PublishProgressToAll(PlayerSaveRecord* record) override
    {
        Registry->PublishProgressToAll(record);
    }
    bool IsConnected(int32_t kind) override
    {
        return Registry->IsConnected(static_cast<UserKind>(kind));
    }
    System::Object* GetLocalUser(int32_t kind) override
    {
        return Registry->GetLocalUser(static_cast<UserKind>(kind));
    }
    TavixEngine::Sprite* GetPicture(System::Object* user) override
    {
        auto* record = As<CloudUserRecord>(user);
        return record != nullptr ? record->GetPicture() : nullptr;
    }
    String* GetUserId(System::Object* user) override
    {
        auto* record = As<CloudUserRecord>(user);
        return record != nullptr ? record->get_Id() : nullptr;
    }
    bool IsLoaded() override { return Registry->get_IsLoaded(); }
    void Load() override { Registry->Load(); }

    TAVIX_MANAGED_MEMBERS(REGISTRY_DIRECTORY_MEMBERS)
};

// The events are static, so subscribers are not tied to one registry object and stay subscribed
// until they remove themselves. A field is null while nobody listens, which the raise operations
// check.
KindHandler* UserRegistry::SocialReady = nullptr;
Game::Board::CountHandler* UserRegistry::StateChanged = nullptr;
KindUserHandler* UserRegistry::LoggedIn = nullptr;
KindTextHandler* UserRegistry::LoginFailed = nullptr;
KindHandler* UserRegistry::LoggedOut = nullptr;
KindUsersHandler* UserRegistry::FriendsLoaded = nullptr;
KindUsersHandler* UserRegistry::UsersListed = nullptr;
KindUsersHandler* UserRegistry::FriendsListed = nullptr;
KindTextHandler* UserRegistry::FriendsFailed = nullptr;
KindUserHandler* UserRegistry::ProgressPublished = nullptr;
KindUserHandler* UserRegistry::ProgressSynced = nullptr;
KindRequestsHandler* UserRegistry::RequestsReceived = nullptr;
KindRequestsHandler* UserRegistry::RequestsDeleted = nullptr;
KindTextHandler* UserRegistry::SocialMessage = nullptr;
KindTextHandler* UserRegistry::RequestSent = nullptr;
UserHandler* UserRegistry::UserPictureReady = nullptr;

// Installs the directory before Load, so the data layer can ask IsLoaded and call Load through it.
void UserRegistry::Awake()
{
    auto* directory = New<RegistryDirectory>();
    directory->Registry = this;
    Game::Data::UserDirectory::Current = directory;
}

void UserRegistry::OnDestroy()
{
    // Clears the directory only if it still points at this registry. If a second registry has
    // woken and replaced it, destroying the first must not cut the data layer off from the second.
    if (auto* directory = As<RegistryDirectory>(Game::Data::UserDirectory::Current);
        directory != nullptr && directory->Registry == this)
        Game::Data::UserDirectory::Current = nullptr;
    SingletonBehaviour<UserRegistry>::OnDestroy();
}

// The order matters: the avatar catalogue is needed when a local user is given an avatar, and the
// sources must exist before they are asked for a user. Both branches end with a built index, as
// EnsureLocalUser calls RebuildIndex itself. IsLoaded is set last, once the local user and caches
// are in place.
void UserRegistry::Load()
{
    avatarCatalog = As<Game::Data::AvatarCatalog>(TavixEngine::Object::Instantiate(
        TavixEngine::Resources::Load(String::New(kAvatarCatalogPath))));
    CreateSources();
    ResolveLocalUser();
    if (LocalUser != nullptr)
        RebuildIndex();
    else
        EnsureLocalUser();
    IsLoaded = true;
}

void UserRegistry::CreateSources()
{
    // Reuses the state controller already on this game object and adds one only when there is
    // none; the social source is built on it.
    OnlineStateController* connector = get_gameObject()->GetComponent<OnlineStateController>();
    if (!TavixEngine::Object::op_Implicit(connector))
        connector = get_gameObject()->AddComponent<OnlineStateController>();
    sources = New<SourceMap>();
    sources->Add(UserKind::Generated, New<GeneratedUserSource>());
    sources->Add(UserKind::SocialNetwork, New<SocialUserSource>(connector));
    // Initialize runs only after both sources are in the map, so a source that looks up another
    // kind meanwhile finds it registered.
    for (auto entry : *sources)
        entry.value->Initialize();
}

// The first source with a local user wins, and a LocalUser set earlier is kept. The remaining
// sources are still asked, but their answers are dropped.
void UserRegistry::ResolveLocalUser()
{
    for (auto entry : *sources)
    {
        CloudUserRecord* user = entry.value->GetLocalUser();
        if (LocalUser == nullptr)
            LocalUser = user;
    }
}

// Gives an index into the avatar catalogue, or -1 when it is empty. Callers must test for the
// negative value before they index with it. The catalogue itself must be present, which both
// callers check first.
int32_t UserRegistry::PickAvatar()
{
    const int32_t count = avatarCatalog->get_Count();
    if (count == 0)
    {
        Game::Board::GameLog::Log(String::New(kNoAvatars));
        return -1;
    }
    return TavixEngine::Random::Range(0, count);
}

// Replaces the three maps with fresh ones filled from the sources, then gives a local user who
// still has a default id an avatar. The lists are stored as the sources return them, without
// raising the listed events.
void UserRegistry::RebuildIndex()
{
    usersById = New<UserMap>();
    friendsByKind = New<UserListMap>();
    othersByKind = New<UserListMap>();
    if (sources == nullptr)
        return;
    for (auto entry : *sources)
    {
        UserSource* source = entry.value;
        if (UserList* friends = source->GetFriends())
        {
            // Friends are indexed by id across the sources, so when two sources know the same id,
            // the one visited later replaces the earlier one.
            for (int32_t i = 0; i < friends->get_Count(); ++i)
                usersById->set_Item(friends->get_Item(i)->Id, friends->get_Item(i));
            friendsByKind->set_Item(source->Kind, friends);
        }
        // Other users are cached by kind but do not enter usersById.
        if (UserList* others = source->GetOtherUsers())
            othersByKind->set_Item(source->Kind, others);
    }
    // From here on only an unnamed local user is handled: one without an image whose id is one of
    // the two default ids. Everyone else keeps their id, progress and name.
    if (!TavixEngine::Object::op_Implicit(avatarCatalog) || LocalUser == nullptr ||
        TavixEngine::Object::op_Implicit(LocalUser->Image) || LocalUser->Id == nullptr ||
        !(LocalUser->Id->Equals(CloudUserRecord::get_DefaultUserId()) ||
          LocalUser->Id->Equals(String::New(kDefaultUserIdAlt))))
        return;
    PlayerSaveRecord* record = Game::Services::ProgressManager::get_Instance()->GetSaveRecord();
    const int32_t index = PickAvatar();
    if (index < 0)
        return;
    // The key at the drawn index becomes the user's id, and the entry at the same index gives the
    // player name below, so the two lists have to run in the same order.
    if (Game::Data::TextList* keys = avatarCatalog->GetKeys())
        LocalUser->Id = keys->get_Item(index);
    LocalUser->Progress = record;
    if (Game::Data::NamedPicture* entry = avatarCatalog->Entries->Data()[index];
        entry != nullptr && record != nullptr)
    {
        // The new name is written to the save record and saved at once, so it lasts beyond this
        // session.
        record->PlayerName = entry->Key;
        Game::Services::ProgressManager::get_Instance()->Save(true);
    }
}

// Creates a local user when no source has one, with a random avatar key as id if the catalogue
// offers one, and ties it to the save record. The save record must exist, as its player name is
// read without a check.
void UserRegistry::EnsureLocalUser()
{
    PlayerSaveRecord* record = Game::Services::ProgressManager::get_Instance()->GetSaveRecord();
    if (LocalUser == nullptr)
    {
        LocalUser = New<CloudUserRecord>();
        if (TavixEngine::Object::op_Implicit(avatarCatalog))
        {
            const int32_t index = PickAvatar();
            Game::Data::TextList* keys = avatarCatalog->GetKeys();
            if (index >= 0 && keys != nullptr)
                LocalUser->Id = keys->get_Item(index);
        }
    }
    LocalUser->Progress = record;
    LocalUser->ProfileTextA = LocalUser->Name = record->PlayerName;
    // Runs last because RebuildIndex looks at the local user's id: a key that differs from both
    // default ids is left alone, so no second avatar is drawn.
    RebuildIndex();
}

// Refreshes LocalUser from the source through GetLocalUser; the source's own Login is not called
// here, only in Login below.
void UserRegistry::Connect(UserKind kind)
{
    GetLocalUser(kind);
    ReportAction(Game::Services::AnalyticsNames::kConnectActionName);
}

// Returns the source's answer, null without a source, and leaves LocalUser as it was; a later
// GetLocalUser call picks up the new user.
CloudUserRecord* UserRegistry::Login(UserKind kind)
{
    UserSource* source = GetSource(kind);
    CloudUserRecord* user = source != nullptr ? source->Login() : nullptr;
    ReportAction(Game::Services::AnalyticsNames::kConnectActionName);
    return user;
}

void UserRegistry::Disconnect(UserKind kind)
{
    UserSource* source = GetSource(kind);
    if (source == nullptr)
        return;
    source->Logout();
    ReportAction(Game::Services::AnalyticsNames::kDisconnectActionName);
    // The entry is set to null rather than removed, and CachedOf reads null as not cached. The
    // next request therefore falls back to the generated users or asks the source again, instead
    // of showing the friends of the account that has logged out.
    for (UserListMap* cache : {friendsByKind, othersByKind})
        if (cache != nullptr && cache->ContainsKey(kind))
            cache->set_Item(kind, nullptr);
}

bool UserRegistry::IsConnected(UserKind kind)
{
    UserSource* source = GetSource(kind);
    return source != nullptr && source->IsConnected();
}

// Stores the answer in LocalUser as well as returning it, so a call changes the user that the
// leaderboards add. While the kind is connected, a null from its source is returned as it is;
// otherwise the generated source stands in.
CloudUserRecord* UserRegistry::GetLocalUser(UserKind kind)
{
    if (UserSource* source = GetSource(kind))
        LocalUser = source->GetLocalUser();
    if (LocalUser != nullptr || IsConnected(kind))
        return LocalUser;
    if (sources != nullptr && sources->ContainsKey(UserKind::Generated))
        LocalUser = sources->get_Item(UserKind::Generated)->GetLocalUser();
    return LocalUser;
}

// Answers from the cache first and asks the source only on a miss, so FriendsListed is raised for
// a fetch and not for a cached list. A null answer is stored too, but counts as a miss next time.
// The returned list is the cached one, so changes to it are seen by later callers.
UserList* UserRegistry::GetFriends(UserKind kind)
{
    UserList* cached = GetCachedFriends(kind);
    if (cached != nullptr || sources == nullptr || !sources->ContainsKey(kind))
        return cached;
    UserList* friends = sources->get_Item(kind)->GetFriends();
    // The map surely exists here, because GetCachedFriends above creates it when it is null.
    friendsByKind->set_Item(kind, friends);
    RaiseFriendsListed(kind, friends);
    return friends;
}

// Works like GetFriends, with its own cache and the UsersListed event.
UserList* UserRegistry::GetOtherUsers(UserKind kind)
{
    UserList* cached = GetCachedOtherUsers(kind);
    if (cached != nullptr || sources == nullptr || !sources->ContainsKey(kind))
        return cached;
    UserList* others = sources->get_Item(kind)->GetOtherUsers();
    othersByKind->set_Item(kind, others);
    RaiseUsersListed(kind, others);
    return others;
}

// Searches the friends of the kind only, not the other users or the local user. A null id finds
// nobody.
CloudUserRecord* UserRegistry::FindUser(UserKind kind, String* id)
{
    UserList* friends = GetFriends(kind);
    for (int32_t i = 0; id != nullptr && friends != nullptr && i < friends->get_Count(); ++i)
        if (SameId(friends->get_Item(i)->Id, id))
            return friends->get_Item(i);
    return nullptr;
}

UserList* UserRegistry::GetUsersWithScore(UserKind kind, int32_t level)
{
    UserList* friends = GetFriends(kind);
    if (friends == nullptr)
        return nullptr;
    auto* users = New<UserList>();
    // A score of zero counts and a negative one does not: of friends with 0, 1200 and -1, the
    // first two are kept. The result is a new list, so callers may add to it and sort it without
    // touching the cached friends.
    for (int32_t i = 0; i < friends->get_Count(); ++i)
        if (friends->get_Item(i)->GetLevelScore(level) >= 0.0f)
            users->Add(friends->get_Item(i));
    return users;
}

// A friend stands at the level of their last result, not at each level they have played: if that
// result is for level 12, they appear for 12 and not for 11. Friends without progress or results
// are left out.
UserList* UserRegistry::GetUsersAtLevel(UserKind kind, int32_t level)
{
    UserList* friends = GetFriends(kind);
    if (friends == nullptr)
        return nullptr;
    auto* users = New<UserList>();
    for (int32_t i = 0; i < friends->get_Count(); ++i)
    {
        CloudUserRecord* user = friends->get_Item(i);
        Game::Data::LevelResultRecord* latest =
            user->Progress != nullptr ? user->Progress->GetLastLevelResult() : nullptr;
        if (latest != nullptr && latest->Level == level)
            users->Add(user);
    }
    users->Sort(New<LevelScoreComparer>(level)->AsComparison());
    return users;
}

// Sorts the cached friend list itself and returns it, so the new order also shows in later
// GetFriends calls.
UserList* UserRegistry::GetUsersByTotalScore(UserKind kind)
{
    UserList* friends = GetFriends(kind);
    if (friends == nullptr)
        return nullptr;
    TotalScoreComparer* comparer = sources->get_Item(kind)->CreateTotalScoreComparer();
    // A source may bring its own order; without one the default comparer is used.
    friends->Sort((comparer != nullptr ? comparer : New<TotalScoreComparer>())->AsComparison());
    return friends;
}

UserList* UserRegistry::GetLevelLeaderboard(UserKind kind, int32_t level)
{
    UserList* board = GetUsersWithScore(kind, level);
    if (board == nullptr)
        return nullptr;
    // The local user joins only with a score above zero, whereas friends are listed from zero up.
    // Adding to the board is harmless to the cache because GetUsersWithScore made a new list.
    if (LocalUser != nullptr && LocalUser->GetLevelScore(level) > 0.0f)
        board->Add(LocalUser);
    LevelScoreComparer* comparer = sources->get_Item(kind)->CreateLevelScoreComparer(level);
    board->Sort((comparer != nullptr ? comparer : New<LevelScoreComparer>(level))->AsComparison());
    return board;
}

// Gives the zero-based place on the level's leaderboard: with ids a, b, c in sorted order, user b
// gives 1. Users are compared by id, not by object. The board is built and sorted anew on each
// call, so avoid calling this in a loop over users.
int32_t UserRegistry::IndexOfUser(UserKind kind, CloudUserRecord* user, int32_t level)
{
    UserList* board = GetLevelLeaderboard(kind, level);
    if (board == nullptr || board->get_Count() == 0 || user == nullptr)
        return -1;
    for (int32_t i = 0; i < board->get_Count(); ++i)
        if (SameId(board->get_Item(i)->Id, user->Id))
            return i;
    return -1;
}

void UserRegistry::PublishProgressToAll(PlayerSaveRecord* record)
{
    if (record == nullptr || sources == nullptr)
        return;
    // Going through PublishProgress for each kind skips the disabled sources.
    for (auto entry : *sources)
        PublishProgress(entry.key, record);
}

void UserRegistry::PublishProgress(UserKind kind, PlayerSaveRecord* record)
{
    UserSource* source = GetSource(kind);
    if (record != nullptr && source != nullptr)
        source->PublishProgress(record);
}

void UserRegistry::SyncProgress(UserKind kind)
{
    if (UserSource* source = GetSource(kind))
        source->SyncProgress();
}

// Without an enabled source for the kind, the generated source's requests are returned instead. A
// source that exists but returns null does not trigger this.
UserRequestList* UserRegistry::GetRequests(UserKind kind)
{
    UserSource* source = GetSource(kind);
    if (source == nullptr)
        source = GetSource(UserKind::Generated);
    return source != nullptr ? source->GetRequests() : nullptr;
}

// Null means there were no requests at all, while an empty list means there were some but none of
// this type.
UserRequestList* UserRegistry::GetRequestsOfType(UserKind kind, int32_t type)
{
    UserRequestList* requests = GetRequests(kind);
    if (requests == nullptr || requests->get_Count() == 0)
        return nullptr;
    auto* ofType = New<UserRequestList>();
    for (int32_t i = 0; i < requests->get_Count(); ++i)
        if (requests->get_Item(i)->Type == type)
            ofType->Add(requests->get_Item(i));
    return ofType;
}

// A source counts only while it is enabled, so switching Enabled off makes the kind look absent to
// callers of GetSource. Before Load the map is null and the answer is false.
bool UserRegistry::HasSource(UserKind kind)
{
    UserSource* source = nullptr;
    return sources != nullptr && sources->TryGetValue(kind, source) && source->Enabled;
}

UserSource* UserRegistry::GetSource(UserKind kind)
{
    return HasSource(kind) ? sources->get_Item(kind) : nullptr;
}

// Looks up a kind's list in one of the two caches, taken by reference so that a missing map is
// created in the field itself. A connected kind without a list gives null, which tells the caller
// to ask the source. A kind that is not connected gets the generated users' list: SocialNetwork
// while logged out shows the list stored under Generated, and null if there is none.
UserList* UserRegistry::CachedOf(UserListMap*& cache, UserKind kind)
{
    if (cache == nullptr)
        cache = New<UserListMap>();
    UserList* list = nullptr;
    if (cache->TryGetValue(kind, list) && list != nullptr)
        return list;
    if (IsConnected(kind))
        return nullptr;
    cache->TryGetValue(UserKind::Generated, list);
    return list;
}

// Only reads the cache: no source is asked for a list and no event is raised.
UserList* UserRegistry::GetCachedFriends(UserKind kind)
{
    return CachedOf(friendsByKind, kind);
}

UserList* UserRegistry::GetCachedOtherUsers(UserKind kind)
{
    return CachedOf(othersByKind, kind);
}

void UserRegistry::AnswerRequest(UserKind kind, UserRequest* request)
{
    if (UserSource* source = GetSource(kind); source != nullptr && request != nullptr)
        source->AnswerRequest(request);
}

bool UserRegistry::CanSendRequest(UserKind kind, CloudUserRecord* user)
{
    UserSource* source = GetSource(kind);
    return source != nullptr && user != nullptr && source->CanSendRequest(user);
}

// An empty or null list neither reaches the source nor reports an action.
void UserRegistry::SendRequests(UserKind kind, UserList* users)
{
    if (UserSource* source = GetSource(kind);
        source != nullptr && users != nullptr && users->get_Count() > 0)
    {
        source->SendRequests(users);
        ReportAction(Game::Services::AnalyticsNames::kSendRequestsActionName);
    }
}

void UserRegistry::NoteUser(UserKind kind, CloudUserRecord* user)
{
    if (UserSource* source = GetSource(kind))
    {
        source->NoteUser(user);
        ReportAction(Game::Services::AnalyticsNames::kNoteUserActionName);
    }
}

void UserRegistry::ClaimRequests(UserKind kind, UserRequestList* requests)
{
    if (UserSource* source = GetSource(kind))
    {
        source->ClaimRequests(requests);
        ReportAction(Game::Services::AnalyticsNames::kClaimRequestsActionName);
    }
}

void UserRegistry::Invite(UserKind kind)
{
    if (UserSource* source = GetSource(kind))
    {
        source->Invite();
        ReportAction(Game::Services::AnalyticsNames::kInviteActionName);
    }
}

// Invites the users one by one but reports a single action for the whole batch.
void UserRegistry::InviteUsers(UserKind kind, TextList* userIds)
{
    UserSource* source = GetSource(kind);
    for (int32_t i = 0; source != nullptr && userIds != nullptr && i < userIds->get_Count(); ++i)
        source->InviteUser(userIds->get_Item(i));
    if (source != nullptr)
        ReportAction(Game::Services::AnalyticsNames::kInviteUsersActionName);
}

// Friends come first, then the other users, and someone in both lists appears twice. Either call
// may fetch from the source and raise its listed event. The joined list is new, so the caches stay
// untouched.
UserList* UserRegistry::GetUsersOfKind(UserKind kind)
{
    UserList* friends = GetFriends(kind);
    UserList* others = GetOtherUsers(kind);
    if (friends == nullptr && others == nullptr)
        return nullptr;
    auto* users = New<UserList>();
    for (UserList* list : {friends, others})
        for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
            users->Add(list->get_Item(i));
    return users;
}

// Sends like SendRequests but reports the send event with kind and count in place of the user
// action. The event goes out for an empty list as well, with count 0.
void UserRegistry::SendToRecords(UserKind kind, UserList* users)
{
    UserSource* source = GetSource(kind);
    if (source == nullptr)
        return;
    if (users != nullptr && users->get_Count() > 0)
        source->SendRequests(users);
    ReportSend(kind, users != nullptr ? users->get_Count() : 0);
}

// Wraps the user in a list of one, so the event reports a count of 1.
void UserRegistry::SendToUser(UserKind kind, CloudUserRecord* user)
{
    if (user == nullptr)
        return;
    auto* users = New<UserList>();
    users->Add(user);
    SendToRecords(kind, users);
}

// Takes ids instead of records, so each one goes out through the source's InviteUser and not
// through SendRequests. The event is the same as for records.
void UserRegistry::SendToIds(UserKind kind, TextList* userIds)
{
    UserSource* source = GetSource(kind);
    if (source == nullptr)
        return;
    for (int32_t i = 0; userIds != nullptr && i < userIds->get_Count(); ++i)
        source->InviteUser(userIds->get_Item(i));
    ReportSend(kind, userIds != nullptr ? userIds->get_Count() : 0);
}

// Opens the same invitation as Invite, without reporting a user action.
void UserRegistry::SendInvite(UserKind kind, InviteRecord*, bool)
{
    if (UserSource* source = GetSource(kind))
        source->Invite();
}

void UserRegistry::NoteText(UserKind kind, String* text)
{
    if (UserSource* source = GetSource(kind))
    {
        source->NoteText(text);
        ReportAction(Game::Services::AnalyticsNames::kNoteTextActionName);
    }
}

void UserRegistry::PostLevel(UserKind kind, String* text, int32_t value)
{
    if (UserSource* source = GetSource(kind))
    {
        source->PostLevel(text, value);
        ReportAction(Game::Services::AnalyticsNames::kPostLevelActionName);
    }
}

void UserRegistry::PostMilestone(UserKind kind, String* text, int32_t value)
{
    if (UserSource* source = GetSource(kind))
    {
        source->PostMilestone(text, value);
        ReportAction(Game::Services::AnalyticsNames::kPostMilestoneActionName);
    }
}

void UserRegistry::ShareResult(UserKind kind, int32_t level, int32_t value)
{
    if (UserSource* source = GetSource(kind))
    {
        source->ShareResult(level, value);
        ReportAction(Game::Services::AnalyticsNames::kShareResultActionName);
    }
}

// The id is resolved through FindUser, so only a friend of the kind can be notified; an unknown id
// ends the call. The request goes straight to the source, so neither an action nor a send event is
// reported.
void UserRegistry::SendPassedNotice(UserKind kind, String* friendId, int32_t)
{
    UserSource* source = GetSource(kind);
    CloudUserRecord* user = source != nullptr ? FindUser(kind, friendId) : nullptr;
    if (user == nullptr)
        return;
    auto* users = New<UserList>();
    users->Add(user);
    source->SendRequests(users);
}

void UserRegistry::SubmitLevelStars(UserKind kind, int32_t level, int32_t stars)
{
    ShareResult(kind, level, stars);
    // The text is null here, so RequestSent subscribers have to accept a null message.
    RaiseRequestSent(kind, nullptr);
}

// One raise operation a field: nothing without subscribers.
#define TAVIX_RAISE(Field, ...)                                                                    \
    if (Field != nullptr)                                                                          \
        Field->Invoke(__VA_ARGS__);

void UserRegistry::RaiseSocialReady(UserKind kind)
{
    TAVIX_RAISE(SocialReady, kind)
}

void UserRegistry::RaiseLoggedIn(UserKind kind, CloudUserRecord* user)
{
    TAVIX_RAISE(LoggedIn, kind, user)
}

void UserRegistry::RaiseLoginFailed(UserKind kind, String* message)
{
    TAVIX_RAISE(LoginFailed, kind, message)
}

void UserRegistry::RaiseLoggedOut(UserKind kind)
{
    TAVIX_RAISE(LoggedOut, kind)
}

void UserRegistry::RaiseFriendsLoaded(UserKind kind, UserList* users)
{
    TAVIX_RAISE(FriendsLoaded, kind, users)
}

void UserRegistry::RaiseUsersListed(UserKind kind, UserList* users)
{
    TAVIX_RAISE(UsersListed, kind, users)
}

void UserRegistry::RaiseFriendsListed(UserKind kind, UserList* users)
{
    TAVIX_RAISE(FriendsListed, kind, users)
}

void UserRegistry::RaiseFriendsFailed(UserKind kind, String* message)
{
    TAVIX_RAISE(FriendsFailed, kind, message)
}

void UserRegistry::RaiseProgressPublished(UserKind kind, CloudUserRecord* user)
{
    TAVIX_RAISE(ProgressPublished, kind, user)
}

void UserRegistry::RaiseProgressSynced(UserKind kind, CloudUserRecord* user)
{
    TAVIX_RAISE(ProgressSynced, kind, user)
}

void UserRegistry::RaiseRequestsReceived(UserKind kind, UserRequestList* requests)
{
    TAVIX_RAISE(RequestsReceived, kind, requests)
}

// The event raised is RequestsDeleted; subscribers interested in processed requests listen there.
void UserRegistry::RaiseRequestsProcessed(UserKind kind, UserRequestList* requests)
{
    TAVIX_RAISE(RequestsDeleted, kind, requests)
}

void UserRegistry::RaiseMessage(UserKind kind, String* message)
{
    TAVIX_RAISE(SocialMessage, kind, message)
}

void UserRegistry::RaiseRequestSent(UserKind kind, String* text)
{
    TAVIX_RAISE(RequestSent, kind, text)
}

void UserRegistry::add_UserPictureReady(UserHandler* handler)
{
    // Combine returns the joined handler, which has to be stored back for the subscription to take
    // effect; the same goes for Remove below.
    UserPictureReady = UserHandler::Combine(UserPictureReady, handler);
}

void UserRegistry::remove_UserPictureReady(UserHandler* handler)
{
    UserPictureReady = UserHandler::Remove(UserPictureReady, handler);
}

void UserRegistry::add_StateChanged(Game::Board::CountHandler* handler)
{
    StateChanged = Game::Board::CountHandler::Combine(StateChanged, handler);
}

void UserRegistry::remove_StateChanged(Game::Board::CountHandler* handler)
{
    StateChanged = Game::Board::CountHandler::Remove(StateChanged, handler);
}

// Passes the state number on unchanged; the subscribers give it its meaning.
void UserRegistry::RaiseStateChanged(int32_t state)
{
    if (StateChanged != nullptr)
        StateChanged->Invoke(state);
}

namespace
{
// Runs Install while static objects are initialised, handing the service adapters the two
// functions they need to subscribe to state changes. The comma expression turns the call into a
// bool so that it can initialise a constant; the value itself is not read.
[[maybe_unused]] const bool s_UserStateCallsInstalled =
    (Game::ServiceAdapters::g_UserStateCalls.Install(
         "TavixGameOnline", {&UserRegistry::add_StateChanged, &UserRegistry::remove_StateChanged}),
     true);
}  // namespace

void UserRegistry::RaiseRecordUpdated(CloudUserRecord* user)
{
    // The game's own subscribers hear of the picture first, then the data layer's directory. The
    // macro's check covers only its own Invoke, so the directory is told even when
    // UserPictureReady has no subscribers.
    TAVIX_RAISE(UserPictureReady, user)
    Game::Data::UserDirectory::RaisePictureReady(user);
}
#undef TAVIX_RAISE
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::KindHandler, "Game.Online", "Game.Online",
                                 "KindHandler", KIND_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::KindUserHandler, "Game.Online", "Game.Online",
                                 "KindUserHandler", KIND_USER_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::KindTextHandler, "Game.Online", "Game.Online",
                                 "KindTextHandler", KIND_TEXT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::KindUsersHandler, "Game.Online", "Game.Online",
                                 "KindUsersHandler", KIND_USERS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::KindRequestsHandler, "Game.Online", "Game.Online",
                                 "KindRequestsHandler", KIND_REQUESTS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserHandler, "Game.Online", "Game.Online",
                                 "UserHandler", USER_HANDLER_MEMBERS);

// RegistryDirectory is declared in this source file and not in a header, so its member list and
// registration are kept here too.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RegistryDirectory, "Game.Online", "Game.Online",
                                 "RegistryDirectory", REGISTRY_DIRECTORY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserRegistry, "Game.Online", "Game.Online",
                                 "UserRegistry", USER_REGISTRY_MEMBERS);

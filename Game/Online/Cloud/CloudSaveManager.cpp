/*
 * Keeps players' user and leaderboard records in two cloud tables, turning them into cloud items
 * and back and running saves, loads, deletions and table descriptions asynchronously. Each
 * operation creates a CloudRequest that carries the caller's handlers, and the kit's callback is
 * bound to one of that request's methods, which sorts out failures before handing on a result.
 * CreateClients has to run first: without clients, loads, deletions and descriptions fail through
 * a queued result, while saves call the failure handler at once. Social login and logout change
 * the credentials under the clients, and a logout rebuilds the whole chain.
 */
#include "Game/Online/Cloud/CloudSaveManager.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Online/Social/SocialManager.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Online
{
namespace CloudTexts
{
// Both tables are keyed by the same attribute, and a leaderboard record takes its UserId from the
// user record's Id, so one id finds a player in either table.
const char* const kUsersTable = "Users";
const char* const kLeaderboardTable = "Leaderboard";
const char* const kIdentityPoolId = "eu-west-1:tavix-players";
const char* const kRegion = "eu-west-1";
// Login adds the token under this name and logout removes it under the same one, so both must keep
// using this constant.
const char* const kLoginProvider = "graph.social.tavix";
const char* const kNoClients = "The cloud clients have not been created.";
const char* const kItemDeleted = "The cloud item is gone.";
const char* const kItemStillThere = "The cloud item is still there after its deletion.";
}  // namespace CloudTexts

namespace
{
using namespace CloudTexts;
using Game::Board::GameLog;
using System::String;
using Tavix::Cloud::CloudCallback;
using Tavix::Cloud::CloudItem;
using Tavix::Cloud::CloudResult;

// These names are the stored form of the records. Changing one leaves the matching value in
// already saved items unread.
constexpr const char* kProfileTextAAttribute = "ProfileTextA";
constexpr const char* kNameAttribute = "Name";
constexpr const char* kProfileTextBAttribute = "ProfileTextB";
constexpr const char* kProgressJsonAttribute = "ProgressJson";
constexpr const char* kLevelsAttribute = "Levels";
constexpr const char* kPictureIdAttribute = "PictureId";

constexpr const char* kUserSaved = "The user record is saved in the cloud.";
constexpr const char* kLeaderboardSaving = "Saving the leaderboard record in the cloud.";
constexpr const char* kLeaderboardSaved = "The leaderboard record is saved in the cloud.";
constexpr const char* kLoadingUser = "Loading the user record from the cloud.";
constexpr const char* kLoadingLeaderboard = "Loading the leaderboard record from the cloud.";
constexpr const char* kLoadingLeaderboards = "Loading the friends' leaderboard records.";
constexpr const char* kDeleting = "Deleting a cloud item.";
constexpr const char* kDescribing = "Describing a cloud table.";
constexpr const char* kDescriptionHeading = "Table description: ";
constexpr const char* kTableLabel = "table ";
constexpr const char* kCountLabel = "items ";
constexpr const char* kCapacityLabel = "capacity ";
constexpr const char* kSeparator = "; ";

String* Text(const char* text)
{
    return String::New(text);
}

// A null item, an absent attribute and a value that is not a string all come out as null, so
// callers need only one check.
String* TextAttribute(CloudItem* item, const char* name)
{
    System::Object* value = nullptr;
    if (item != nullptr)
        item->TryGetValue(Text(name), value);
    return As<String>(value);
}

String* OrEmpty(String* text)
{
    return text != nullptr ? text : Text("");
}

// A failure that reaches the caller a frame later, as the kit's would.
void QueueNoClients(CloudCallback* callback)
{
    // The result has the same shape as a failure from the kit, with Exception set, so
    // CloudRequest::Succeeded handles both alike.
    auto* result = New<CloudResult>();
    result->Exception = New<Tavix::Cloud::CloudException>(Text(kNoClients));
    Tavix::Cloud::CloudKit::Queue(result, callback);
}
}  // namespace

void LeaderboardRecord::ctor()
{
    UserId = Levels = Text("");
    // -1 is also what a loaded record keeps when its item has no usable picture number.
    PictureId = -1;
}

// Null texts are stored as empty strings, so a null field comes back from a save and load as "".
// Of the progress only the ready-made ProgressJson is written, so the caller must have filled it
// in before.
CloudItem* UserRecordToItem(CloudUserRecord* record)
{
    auto* item = New<CloudItem>();
    item->set_Item(Text(kCloudRecordIdAttribute), OrEmpty(record->Id));
    item->set_Item(Text(kProfileTextAAttribute), OrEmpty(record->ProfileTextA));
    item->set_Item(Text(kNameAttribute), OrEmpty(record->Name));
    item->set_Item(Text(kProfileTextBAttribute), OrEmpty(record->ProfileTextB));
    item->set_Item(Text(kProgressJsonAttribute), OrEmpty(record->ProgressJson));
    return item;
}

// A null item, meaning nothing was found, gives a null record and not an empty one.
CloudUserRecord* UserRecordFromItem(CloudItem* item)
{
    if (item == nullptr)
        return nullptr;
    auto* record = New<CloudUserRecord>();
    record->Id = OrEmpty(TextAttribute(item, kCloudRecordIdAttribute));
    // This text and the next two are assigned only when present, so an item without them leaves
    // the values the record was constructed with.
    if (String* text = TextAttribute(item, kProfileTextAAttribute))
        record->ProfileTextA = text;
    if (String* text = TextAttribute(item, kNameAttribute))
        record->Name = text;
    if (String* text = TextAttribute(item, kProfileTextBAttribute))
        record->ProfileTextB = text;
    // Assigned without a check, so an item without this attribute gives a null ProgressJson.
    record->ProgressJson = TextAttribute(item, kProgressJsonAttribute);
    return record;
}

CloudItem* LeaderboardRecordToItem(LeaderboardRecord* record)
{
    auto* item = New<CloudItem>();
    item->set_Item(Text(kCloudRecordIdAttribute), OrEmpty(record->UserId));
    item->set_Item(Text(kLevelsAttribute), OrEmpty(record->Levels));
    // Widened to 64 bits before boxing, because LeaderboardRecordFromItem accepts a boxed int64_t
    // and no other number type.
    int64_t picture = record->PictureId;
    item->set_Item(Text(kPictureIdAttribute),
                   ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &picture));
    return item;
}

LeaderboardRecord* LeaderboardRecordFromItem(CloudItem* item)
{
    if (item == nullptr)
        return nullptr;
    auto* record = New<LeaderboardRecord>();
    record->UserId = OrEmpty(TextAttribute(item, kCloudRecordIdAttribute));
    record->Levels = OrEmpty(TextAttribute(item, kLevelsAttribute));
    System::Object* picture = nullptr;
    item->TryGetValue(Text(kPictureIdAttribute), picture);
    // The class must match exactly before unboxing, since the unboxed pointer is read as an
    // int64_t whatever the box holds.
    if (picture != nullptr && picture->GetScriptingClass() == ScriptingClassOfType<int64_t>())
    {
        const int64_t value = *static_cast<int64_t*>(ScriptRuntimeUnbox(picture));
        // A number outside the 32-bit range is dropped and PictureId stays -1. 3000000000, for
        // example, would otherwise be narrowed to -1294967296.
        if (value >= INT32_MIN && value <= INT32_MAX)
            record->PictureId = static_cast<int32_t>(value);
    }
    return record;
}

// The client is built on the credentials and the context on the client, so the three are replaced
// together and in this order. Calling it again drops the previous set.
void CloudSaveManager::CreateClients()
{
    credentials = New<Tavix::Cloud::CloudCredentials>(Text(kIdentityPoolId), Text(kRegion));
    credentials->Clear();
    client = New<Tavix::Cloud::CloudClient>(credentials, Text(kRegion));
    context = New<Tavix::Cloud::CloudContext>(client);
}

void CloudSaveManager::SubscribeToSocialEvents()
{
    // Without a social manager nothing is subscribed and nothing retries later, so the manager has
    // to exist before this is called.
    SocialManager* social = SocialManager::get_Instance();
    if (social == nullptr)
        return;
    social->add_LoginCompleted(
        LoginCompletedHandler::Bind<&CloudSaveManager::OnLoginCompleted>(this));
    social->add_LoggedOut(System::ActionOf<bool>::Bind<&CloudSaveManager::OnLoggedOut>(this));
}

void CloudSaveManager::UnsubscribeFromSocialEvents()
{
    SocialManager* social = SocialManager::get_Instance();
    if (social == nullptr)
        return;
    // The handlers are bound anew here, so removal depends on delegates being equal when target
    // and method are equal, not on their being the same object.
    social->remove_LoginCompleted(
        LoginCompletedHandler::Bind<&CloudSaveManager::OnLoginCompleted>(this));
    social->remove_LoggedOut(System::ActionOf<bool>::Bind<&CloudSaveManager::OnLoggedOut>(this));
}

// The token comes from the social kit's current state and not from the login result, which goes
// unused. The login is added to the existing credentials object, so the client and context built
// on it stay in use.
void CloudSaveManager::OnLoginCompleted(bool success, Tavix::Social::LoginResult*)
{
    Tavix::Social::AccessToken* token = Tavix::Social::SocialKit::get_CurrentAccessToken();
    if (!success || credentials == nullptr || token == nullptr)
        return;
    credentials->AddLogin(Text(kLoginProvider), token->TokenString);
}

void CloudSaveManager::OnLoggedOut(bool loggedOut)
{
    if (!loggedOut)
        return;
    // The old credentials are stripped first, as the old client may still refer to them.
    // CreateClients then runs even if there were none, so a logout always ends with a fresh set.
    if (credentials != nullptr)
    {
        credentials->RemoveLogin(Text(kLoginProvider));
        credentials->Clear();
    }
    CreateClients();
}

// Success reaches the caller only as a log line. With a null record or no context, onFailed runs
// before this method returns and receives a null result, so handlers must cope with null.
void CloudSaveManager::SaveUserRecord(CloudUserRecord* record, CloudResultHandler* onFailed)
{
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->SavedText = Text(kUserSaved);
    if (record != nullptr && context != nullptr)
    {
        context->SaveAsync(Text(kUsersTable), Text(kCloudRecordIdAttribute),
                           UserRecordToItem(record),
                           CloudCallback::Bind<&CloudRequest::OnSaved>(request));
        return;
    }
    if (onFailed != nullptr)
        onFailed->Invoke(nullptr);
}

// Needs record->Progress, the live object, and not ProgressJson. A missing Progress fails in the
// same way as a null record: at once and with a null result.
void CloudSaveManager::SaveLeaderboardRecord(CloudUserRecord* record, CloudResultHandler* onFailed)
{
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->SavedText = Text(kLeaderboardSaved);
    GameLog::Log(Text(kLeaderboardSaving));
    if (record != nullptr && context != nullptr && record->Progress != nullptr)
    {
        // Only a summary is stored: the level results as JSON and the chosen index as the picture
        // number.
        auto* summary = New<LeaderboardRecord>();
        summary->UserId = record->Id;
        summary->Levels = Game::Data::PlayerSaveRecord::LevelResultsToJson(record->Progress);
        summary->PictureId = record->Progress->ChoiceIndex;
        context->SaveAsync(Text(kLeaderboardTable), Text(kCloudRecordIdAttribute),
                           LeaderboardRecordToItem(summary),
                           CloudCallback::Bind<&CloudRequest::OnSaved>(request));
        return;
    }
    if (onFailed != nullptr)
        onFailed->Invoke(nullptr);
}

// A missing context is reported through the same callback as a real load, so it still arrives
// later, logged and with a result that holds an exception.
void CloudSaveManager::StartLoad(String* table, String* id, CloudCallback* callback)
{
    if (context == nullptr)
        QueueNoClients(callback);
    else
        context->LoadAsync(table, id, callback);
}

// An id that is not in the table is no failure: onLoaded is then called with a null record.
void CloudSaveManager::LoadUserRecord(String* id, UserRecordHandler* onLoaded,
                                      CloudResultHandler* onFailed)
{
    GameLog::Log(Text(kLoadingUser));
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->OnUser = onLoaded;
    StartLoad(Text(kUsersTable), id, CloudCallback::Bind<&CloudRequest::OnUserLoaded>(request));
}

void CloudSaveManager::LoadLeaderboardRecord(String* id, LeaderboardRecordHandler* onLoaded,
                                             CloudResultHandler* onFailed)
{
    GameLog::Log(Text(kLoadingLeaderboard));
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->OnLeaderboard = onLoaded;
    StartLoad(Text(kLeaderboardTable), id,
              CloudCallback::Bind<&CloudRequest::OnLeaderboardLoaded>(request));
}

// Loads many records in one batch. The ids list must not be null once a context exists; an empty
// list still sends a batch without keys.
void CloudSaveManager::LoadLeaderboardRecords(Tavix::Cloud::KeyList* ids,
                                              LeaderboardListHandler* onLoaded,
                                              CloudResultHandler* onFailed)
{
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->OnList = onLoaded;
    // Needed when the answer arrives, because OnBatchLoaded also raises the manager's
    // LeaderboardRecordsLoaded event.
    request->Manager = this;
    GameLog::Log(Text(kLoadingLeaderboards));
    auto* callback = CloudCallback::Bind<&CloudRequest::OnBatchLoaded>(request);
    if (context == nullptr)
    {
        QueueNoClients(callback);
        return;
    }
    // The batch is kept on the request because its records are read from Batch->Results, not from
    // the callback's result.
    request->Batch = context->CreateBatchGet(Text(kLeaderboardTable));
    for (int32_t i = 0; i < ids->get_Count(); ++i)
        request->Batch->AddHashKey(ids->get_Item(i));
    request->Batch->ExecuteAsync(callback);
}

void CloudSaveManager::StartDelete(String* table, String* key, CloudResultHandler* onFailed)
{
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    request->Manager = this;
    // Table and key are remembered for the second step, in which OnDeleted reads the same item
    // again to see whether it is gone.
    request->Table = table;
    request->Key = key;
    GameLog::Log(Text(kDeleting));
    auto* callback = CloudCallback::Bind<&CloudRequest::OnDeleted>(request);
    if (context == nullptr)
        QueueNoClients(callback);
    else
        context->DeleteAsync(table, key, callback);
}

void CloudSaveManager::DeleteUserRecord(CloudUserRecord* record, CloudResultHandler* onFailed)
{
    StartDelete(Text(kUsersTable), record != nullptr ? record->Id : nullptr, onFailed);
}

void CloudSaveManager::DeleteLeaderboardRecord(LeaderboardRecord* record,
                                               CloudResultHandler* onFailed)
{
    StartDelete(Text(kLeaderboardTable), record != nullptr ? record->UserId : nullptr, onFailed);
}

// Goes through the client and not the context. The description itself ends up only in the log; the
// caller hears of failures alone.
void CloudSaveManager::DescribeTable(String* table, CloudResultHandler* onFailed)
{
    GameLog::Log(Text(kDescribing));
    auto* request = New<CloudRequest>();
    request->OnFailed = onFailed;
    auto* callback = CloudCallback::Bind<&CloudRequest::OnDescribed>(request);
    if (client == nullptr)
        QueueNoClients(callback);
    else
        client->DescribeTableAsync(table, callback);
}

void CloudSaveManager::add_LeaderboardRecordsLoaded(LeaderboardListHandler* handler)
{
    LeaderboardRecordsLoaded = LeaderboardListHandler::Combine(LeaderboardRecordsLoaded, handler);
}

void CloudSaveManager::remove_LeaderboardRecordsLoaded(LeaderboardListHandler* handler)
{
    // Once the last handler is removed the field is null again, which is why OnBatchLoaded checks
    // it before raising the event.
    LeaderboardRecordsLoaded = LeaderboardListHandler::Remove(LeaderboardRecordsLoaded, handler);
}

// The gate that the callbacks pass through before using a result, except OnDeleteChecked. It also
// logs the error and calls OnFailed, so it should be asked once per result or the caller is told
// twice.
bool CloudRequest::Succeeded(CloudResult* result)
{
    if (result->Exception == nullptr)
        return true;
    GameLog::LogError(result->Exception->Message);
    if (OnFailed != nullptr)
        OnFailed->Invoke(result);
    return false;
}

void CloudRequest::OnSaved(CloudResult* result)
{
    // The saving method chose SavedText beforehand, which lets this one callback serve both
    // tables.
    if (Succeeded(result))
        GameLog::Log(SavedText);
}

void CloudRequest::OnUserLoaded(CloudResult* result)
{
    if (Succeeded(result) && OnUser != nullptr)
        OnUser->Invoke(UserRecordFromItem(result->Item));
}

void CloudRequest::OnLeaderboardLoaded(CloudResult* result)
{
    if (!Succeeded(result) || OnLeaderboard == nullptr)
        return;
    LeaderboardRecord* record = LeaderboardRecordFromItem(result->Item);
    // A player without a leaderboard item gets a default record, with empty texts and picture -1,
    // so this handler is never given null, unlike the one for user records.
    OnLeaderboard->Invoke(record != nullptr ? record : New<LeaderboardRecord>());
}

void CloudRequest::OnBatchLoaded(CloudResult* result)
{
    if (!Succeeded(result))
        return;
    auto* list = New<LeaderboardList>();
    Tavix::Cloud::CloudItemList* items = Batch->Results;
    // Missing results are treated like none, so listeners still get a list, though an empty one.
    for (int32_t i = 0; items != nullptr && i < items->get_Count(); ++i)
        list->Add(LeaderboardRecordFromItem(items->get_Item(i)));
    // Event listeners run before the caller's own handler. All receive the same list object, so a
    // change made by one is seen by those after it.
    if (Manager->LeaderboardRecordsLoaded != nullptr)
        Manager->LeaderboardRecordsLoaded->Invoke(list);
    if (OnList != nullptr)
        OnList->Invoke(list);
}

// The deletion is confirmed by a second load with the same request as target. It uses the context
// the manager has at that moment, which a logout in between may have replaced.
void CloudRequest::OnDeleted(CloudResult* result)
{
    if (!Succeeded(result) || Manager->context == nullptr)
        return;
    Manager->context->LoadAsync(Table, Key,
                                CloudCallback::Bind<&CloudRequest::OnDeleteChecked>(this));
}

void CloudRequest::OnDeleteChecked(CloudResult* result)
{
    // A failed check is dropped silently: the deletion itself already succeeded, so OnFailed is
    // not called for it.
    if (result->Exception != nullptr)
        return;
    GameLog::Log(Text(result->Item == nullptr ? kItemDeleted : kItemStillThere));
}

void CloudRequest::OnDescribed(CloudResult* result)
{
    if (!Succeeded(result) || result->TableName == nullptr)
        return;
    // The first capacity is for reading and the second for writing. A table Users with 12 items
    // and capacities 5 and 3 gives "Table description: table Users; items 12; capacity 5; capacity
    // 3; ".
    const std::string text =
        std::string(kDescriptionHeading) + kTableLabel + result->TableName->ToUTF8() + kSeparator +
        kCountLabel + std::to_string(result->ItemCount) + kSeparator + kCapacityLabel +
        std::to_string(result->ReadCapacityUnits) + kSeparator + kCapacityLabel +
        std::to_string(result->WriteCapacityUnits) + kSeparator;
    GameLog::Log(String::New(text.c_str()));
}
}  // namespace Game::Online

// The registrations stand outside the namespace, so they name each class in full.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LeaderboardRecord, "Game.Online", "Game.Online",
                                 "LeaderboardRecord", LEADERBOARD_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::CloudResultHandler, "Game.Online", "Game.Online",
                                 "CloudResultHandler", CLOUD_RESULT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserRecordHandler, "Game.Online", "Game.Online",
                                 "UserRecordHandler", USER_RECORD_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LeaderboardRecordHandler, "Game.Online",
                                 "Game.Online", "LeaderboardRecordHandler",
                                 LEADERBOARD_RECORD_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LeaderboardListHandler, "Game.Online", "Game.Online",
                                 "LeaderboardListHandler", LEADERBOARD_LIST_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::CloudSaveManager, "Game.Online", "Game.Online",
                                 "CloudSaveManager", CLOUD_SAVE_MANAGER_MEMBERS);

// A request is a managed object like the records, and callbacks are bound to it, so it can outlive
// the method that started it until the kit answers.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::CloudRequest, "Game.Online", "Game.Online",
                                 "CloudRequest", CLOUD_REQUEST_MEMBERS);

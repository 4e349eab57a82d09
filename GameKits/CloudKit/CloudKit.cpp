/*
 * Keeps tables of JSON items in one file and answers save, load, delete, batch and describe
 * requests from its copy in memory. Clients and contexts pass the current identity to the store
 * that CloudKit::GetStore picks; the work is done at once, but its result is queued and reaches
 * the callback when CloudKitDriver's Update calls DeliverAnswers. Each CloudStore request goes
 * through Record first, which logs it and opens the default file if Open was not called. All of
 * this shares the static CloudState, which Open and Close reset. Failures travel as a CloudResult
 * with its Exception set.
 */
#include "GameKits/CloudKit/CloudKit.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "GameKits/SocialKit/SocialKit.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Platform/Host/HostFolders.h"
#include "ScriptInterface/ScriptingAPI/MatchMessages.h"

namespace Tavix::Cloud
{
const char* const kUnauthenticated = "unauthenticated";
const char* const kCloudKitDriverName = "Cloud Kit";

namespace
{
using System::String;
using JSONObject = Tavix::Social::JSONObject;
using JSONList = Tavix::Social::JSONList;

// The file nests tables, then items by key, beside a list of request lines:
// {"tables":{"Scores":{"k1":{"points":3}}},"requests":["save Scores k1 unauthenticated"]}.
constexpr const char* kTablesKey = "tables";
constexpr const char* kRequestsKey = "requests";
// The store the kit opens in the library folder when no other was opened.
constexpr const char* kDefaultStoreName = "CloudStore.json";

}  // namespace

// Pairs a finished result with the callback that is to receive it. The callback may be null; the
// answer is then queued all the same and skipped on delivery.
#define PENDING_CLOUD_ANSWER_MEMBERS(X)                                                            \
    X(Field, CloudResult*, Result, kScriptingFieldPublic)                                          \
    X(Field, CloudCallback*, Callback, kScriptingFieldPublic)

// An answer waiting for its frame.
class PendingCloudAnswer : public System::Object
{
    TAVIX_MANAGED_CLASS(PendingCloudAnswer, System::Object)

    TAVIX_MANAGED_MEMBERS(PENDING_CLOUD_ANSWER_MEMBERS)
};

namespace
{
// The kit's state, kept reachable for the collector through static fields.
struct CloudState
{
    static JSONObject* s_Store;  // null while no file is open or it could not be read
    // Set by SetStore and preferred to the file store while it is not null.
    static CloudStore* s_Double;
    // Made on first use and kept across Close, which works because a CloudStore has no state of
    // its own; the open file's data is in s_Store.
    static CloudStore* s_FileStore;
    // Null when nothing is waiting, as DeliverAnswers takes the whole list away.
    static System::Collections::Generic::List<PendingCloudAnswer*>* s_Pending;
    static KeyList* s_Log;
    static std::string s_Path;
    static std::string s_Unreadable;  // why the file could not be taken
    // It is also true after an Open that failed, so that Record does not go on to open the default
    // file in place of the one asked for.
    static bool s_Opened;             // Open was called since the last Close
};
JSONObject* CloudState::s_Store = nullptr;
CloudStore* CloudState::s_Double = nullptr;
CloudStore* CloudState::s_FileStore = nullptr;
System::Collections::Generic::List<PendingCloudAnswer*>* CloudState::s_Pending = nullptr;
KeyList* CloudState::s_Log = nullptr;
std::string CloudState::s_Path;
std::string CloudState::s_Unreadable = "no cloud store is open";
bool CloudState::s_Opened = false;

// Null and empty text come out the same, which the comparisons and key tests below rely on.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

CloudResult* Failure(const std::string& message)
{
    auto* result = New<CloudResult>();
    result->Exception = New<CloudException>(String::New(message.c_str()));
    return result;
}

// A null object or key gives null like an absent entry, so lookups can be chained without tests:
// Load passes it a table that may not exist.
System::Object* Get(JSONObject* object, String* key)
{
    System::Object* value = nullptr;
    if (object != nullptr && key != nullptr)
        object->TryGetValue(key, value);
    return value;
}

// The table's items, made when asked to.
JSONObject* Table(String* table, bool make)
{
    // With make false the store is left untouched and a missing table gives null. With make true
    // s_Store is written to and must not be null, so Save comes here only after Record returned
    // true.
    auto* tables = As<JSONObject>(Get(CloudState::s_Store, String::New(kTablesKey)));
    if (tables == nullptr)
    {
        if (!make)
            return nullptr;
        tables = New<JSONObject>();
        CloudState::s_Store->set_Item(String::New(kTablesKey), tables);
    }
    auto* items = As<JSONObject>(Get(tables, table));
    if (items == nullptr && make)
    {
        items = New<JSONObject>();
        tables->set_Item(table, items);
    }
    return items;
}

// Writes the store back: a temporary file beside it, then a rename.
bool WriteStore()
{
    const std::string temporary = CloudState::s_Path + ".tmp";
    {
        // The inner scope closes the stream before the rename, and the flush brings write errors
        // to light while the old file is still in place. A leftover temporary file is simply
        // truncated.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << Text(Tavix::Social::SocialKit::SerializeJson(CloudState::s_Store));
        if (!out.flush())
            return false;
    }
    // Only a completely written file takes the real name; on any earlier failure the previous
    // store stays as it was.
    return std::rename(temporary.c_str(), CloudState::s_Path.c_str()) == 0;
}

// Notes the request in the log and in the store; false when the store is not open.
bool Record(const char* operation, String* table, String* key, String* identity)
{
    // A save gives "save Scores k1 unauthenticated". A batch or describe has no key, so its line
    // has two spaces in a row: "batch Scores  unauthenticated".
    const std::string line =
        std::string(operation) + " " + Text(table) + " " + Text(key) + " " + Text(identity);
    if (CloudState::s_Log == nullptr)
        CloudState::s_Log = New<KeyList>();
    // The line enters the log before the store is looked at, so requests that fail for want of a
    // store are logged too.
    CloudState::s_Log->Add(String::New(line.c_str()));
    if (!CloudState::s_Opened && GetPlatformLibraryPath() != nullptr)
    {
        // The reason is not needed here: Open also leaves it in s_Unreadable, from where
        // Unavailable puts it into the answer.
        String* reason = nullptr;
        const std::string path = std::string(GetPlatformLibraryPath()) + "/" + kDefaultStoreName;
        CloudKit::Open(String::New(path.c_str()), reason);
    }
    // This is the case after a failed Open, or when there is no library folder to open the default
    // store in.
    if (CloudState::s_Store == nullptr)
        return false;
    auto* requests = As<JSONList>(Get(CloudState::s_Store, String::New(kRequestsKey)));
    if (requests == nullptr)
    {
        requests = New<JSONList>();
        CloudState::s_Store->set_Item(String::New(kRequestsKey), requests);
    }
    // The line is only in memory until the next WriteStore. That is why load, batch and describe
    // also write, although they change no item.
    requests->Add(String::New(line.c_str()));
    return true;
}

CloudResult* Unavailable()
{
    return Failure("The cloud store is not available: " + CloudState::s_Unreadable);
}

// A copy of an item, so that callers never hold the store's own objects.
CloudItem* Copy(JSONObject* item)
{
    // The copy is made by writing the item as JSON and parsing it again, so nested objects and
    // lists are copied as well.
    System::Object* parsed = nullptr;
    String* text = Tavix::Social::SocialKit::SerializeJson(item);
    return TavixEngine::Networking::Match::TryParseJSON(text, parsed) ? As<CloudItem>(parsed)
                                                                      : nullptr;
}
}  // namespace

CloudResult* CloudStore::Save(String* table, String* key, CloudItem* item, String* identity)
{
    if (!Record("save", table, key, identity))
        return Unavailable();
    // The key is tested after Record, so a refused save still appears in the log and among the
    // store's requests.
    if (key == nullptr || Text(key).empty())
        return Failure("The item has no hash key.");
    // The new item replaces the old one under that key as a whole; attributes are not merged.
    // Storing a copy keeps later changes to the caller's item out of the store.
    Table(table, true)->set_Item(key, Copy(item));
    if (!WriteStore())
        return Failure("The cloud store file cannot be written: " + CloudState::s_Path);
    return New<CloudResult>();
}

CloudResult* CloudStore::Load(String* table, String* key, String* identity)
{
    if (!Record("load", table, key, identity))
        return Unavailable();
    // The outcome is not looked at, because the answer comes from memory and does not depend on
    // the file.
    WriteStore();
    auto* result = New<CloudResult>();
    // An item that is not found is no failure: the result then has neither an Item nor an
    // Exception.
    if (auto* item = As<JSONObject>(Get(Table(table, false), key)))
        result->Item = Copy(item);
    return result;
}

CloudResult* CloudStore::Delete(String* table, String* key, String* identity)
{
    if (!Record("delete", table, key, identity))
        return Unavailable();
    // The table is not made for a delete; deleting from one that does not exist succeeds and only
    // the request is written.
    if (JSONObject* items = Table(table, false))
        items->Remove(key);
    if (!WriteStore())
        return Failure("The cloud store file cannot be written: " + CloudState::s_Path);
    return New<CloudResult>();
}

CloudResult* CloudStore::BatchGet(String* table, KeyList* keys, String* identity)
{
    if (!Record("batch", table, nullptr, identity))
        return Unavailable();
    WriteStore();
    auto* result = New<CloudResult>();
    // The list is made up front, so a successful answer has one even when keys is null or nothing
    // matches.
    result->Items = New<CloudItemList>();
    JSONObject* items = Table(table, false);
    // Missing keys are skipped, so positions need not agree with the keys: for a, b, c without b,
    // the item of c is at index 1. A key given twice yields two copies.
    for (int32_t i = 0; keys != nullptr && i < keys->get_Count(); ++i)
        if (auto* item = As<JSONObject>(Get(items, keys->get_Item(i))))
            result->Items->Add(Copy(item));
    return result;
}

CloudResult* CloudStore::Describe(String* table, String* identity)
{
    if (!Record("describe", table, nullptr, identity))
        return Unavailable();
    WriteStore();
    auto* result = New<CloudResult>();
    result->TableName = table;
    JSONObject* items = Table(table, false);
    // An unknown table is described with a count of 0 instead of a failure.
    result->ItemCount = items != nullptr ? items->get_Count() : 0;
    // The capacities are fixed figures, not measured from the store.
    result->ReadCapacityUnits = 5;
    result->WriteCapacityUnits = 5;
    return result;
}

void CloudCredentials::ctor(String* identityPoolId, String* region)
{
    IdentityPoolId = identityPoolId;
    Region = region;
    // The two lists run in parallel: the token at an index belongs to the provider at the same
    // index, so each change has to touch both.
    Providers = New<KeyList>();
    Tokens = New<KeyList>();
}

void CloudCredentials::Clear()
{
    Providers->Clear();
    Tokens->Clear();
}

void CloudCredentials::AddLogin(String* provider, String* token)
{
    // Removing first keeps a provider from appearing twice and moves it to the end. With A/t1 and
    // B/t2, adding A/t3 leaves B/t2 and A/t3, so GetIdentity changes from t1 to t2.
    RemoveLogin(provider);
    Providers->Add(provider);
    Tokens->Add(token);
}

void CloudCredentials::RemoveLogin(String* provider)
{
    // The walk goes backwards because RemoveAt shifts the later entries down, which would make a
    // forward walk skip one.
    for (int32_t i = Providers->get_Count() - 1; i >= 0; --i)
        if (Text(Providers->get_Item(i)) == Text(provider))
        {
            Providers->RemoveAt(i);
            Tokens->RemoveAt(i);
        }
}

String* CloudCredentials::GetIdentity()
{
    // The identity is the token of the login that has been in the list longest, or a fixed text
    // without any login.
    return Tokens->get_Count() > 0 ? Tokens->get_Item(0) : String::New(kUnauthenticated);
}

void CloudClient::ctor(CloudCredentials* credentials, String* region)
{
    Credentials = credentials;
    Region = region;
}

void CloudClient::DescribeTableAsync(String* table, CloudCallback* callback)
{
    // The identity is read and the store is asked during this call; only the callback waits, so a
    // login changed before delivery has no effect on the answer.
    CloudKit::Queue(CloudKit::GetStore()->Describe(table, Credentials->GetIdentity()), callback);
}

void CloudContext::SaveAsync(String* table, String* keyAttribute, CloudItem* item,
                             CloudCallback* callback)
{
    // The key is taken from the item's own attribute. A null item, an absent attribute or one that
    // is no string gives null, which Save answers with its missing-key failure before it copies
    // the item.
    String* key = As<String>(Get(item, keyAttribute));
    CloudKit::Queue(
        CloudKit::GetStore()->Save(table, key, item, Client->Credentials->GetIdentity()), callback);
}

void CloudContext::LoadAsync(String* table, String* key, CloudCallback* callback)
{
    CloudKit::Queue(CloudKit::GetStore()->Load(table, key, Client->Credentials->GetIdentity()),
                    callback);
}

void CloudContext::DeleteAsync(String* table, String* key, CloudCallback* callback)
{
    CloudKit::Queue(CloudKit::GetStore()->Delete(table, key, Client->Credentials->GetIdentity()),
                    callback);
}

CloudBatchGet* CloudContext::CreateBatchGet(String* table)
{
    auto* batch = New<CloudBatchGet>();
    // The batch keeps its context to reach the credentials when it runs. Its key list starts empty
    // and has to be filled before ExecuteAsync.
    batch->Context = this;
    batch->Table = table;
    batch->Keys = New<KeyList>();
    return batch;
}

void CloudBatchGet::ExecuteAsync(CloudCallback* callback)
{
    Callback = callback;
    // The batch puts its own OnAnswer in the queue instead of the caller's callback, so that
    // Results is filled by the time the caller is told.
    CloudKit::Queue(
        CloudKit::GetStore()->BatchGet(Table, Keys, Context->Client->Credentials->GetIdentity()),
        CloudCallback::Bind<&CloudBatchGet::OnAnswer>(this));
}

void CloudBatchGet::OnAnswer(CloudResult* result)
{
    // After a failure Results keeps what it held before; the callback sees the failure in the
    // result's Exception.
    if (result->Exception == nullptr)
        Results = result->Items;
    if (Callback != nullptr)
        Callback->Invoke(result);
}

bool CloudKit::Open(String* path, String*& reason)
{
    // Close drops the log, but Record has already added its line when it opens the default store,
    // so the log is carried across.
    auto* log = CloudState::s_Log;
    Close();
    CloudState::s_Log = log;
    CloudState::s_Opened = true;
    reason = nullptr;
    CloudState::s_Path = Text(path);
    std::ifstream file(CloudState::s_Path, std::ios::binary);
    if (!file)
    {
        // A missing store is an empty one; it is written with the first request.
        std::ifstream probe(CloudState::s_Path + "/.");
        // An empty path is refused, and so is a directory, since only a directory still resolves
        // with "/." after it.
        if (CloudState::s_Path.empty() || probe)
        {
            CloudState::s_Unreadable = "the cloud store file cannot be read: " + CloudState::s_Path;
            reason = String::New(CloudState::s_Unreadable.c_str());
            return false;
        }
        CloudState::s_Store = New<JSONObject>();
        return true;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    System::Object* parsed = nullptr;
    auto* store =
        TavixEngine::Networking::Match::TryParseJSON(String::New(bytes.str().c_str()), parsed)
            ? As<JSONObject>(parsed)
            : nullptr;
    // The shape is checked before the store is taken over, down to each item being an object but
    // not the attributes within. An absent "tables" or "requests" is fine, as both are made on
    // demand: {} is accepted, {"tables":[]} is refused.
    std::string why;
    if (store == nullptr)
        why = "holds no JSON object";
    else if (Get(store, String::New(kTablesKey)) != nullptr &&
             As<JSONObject>(Get(store, String::New(kTablesKey))) == nullptr)
        why = "has tables that are no object";
    else if (Get(store, String::New(kRequestsKey)) != nullptr &&
             As<JSONList>(Get(store, String::New(kRequestsKey))) == nullptr)
        why = "has requests that are no list";
    else if (auto* tables = As<JSONObject>(Get(store, String::New(kTablesKey))))
    {
        for (auto table : *tables)
        {
            auto* items = As<JSONObject>(table.value);
            if (items == nullptr)
            {
                why = "has a table that is no object";
                break;
            }
            for (auto item : *items)
                if (As<JSONObject>(item.value) == nullptr)
                    why = "has an item that is no object";
        }
    }
    if (!why.empty())
    {
        // s_Store is still null from Close, so later requests fail with this text and the refused
        // file is not overwritten.
        CloudState::s_Unreadable = "the cloud store file " + why + ": " + CloudState::s_Path;
        reason = String::New(CloudState::s_Unreadable.c_str());
        return false;
    }
    CloudState::s_Store = store;
    return true;
}

void CloudKit::SetStore(CloudStore* store)
{
    // Null brings the file store back. Open starts with Close, which clears this too, so a store
    // has to be set after opening.
    CloudState::s_Double = store;
}

void CloudKit::Close()
{
    // Nothing is written here, and answers still waiting are dropped without their callbacks being
    // called.
    CloudState::s_Store = nullptr;
    CloudState::s_Double = nullptr;
    CloudState::s_Pending = nullptr;
    CloudState::s_Log = nullptr;
    CloudState::s_Path.clear();
    CloudState::s_Unreadable = "no cloud store is open";
    CloudState::s_Opened = false;
}

KeyList* CloudKit::GetRequestLog()
{
    if (CloudState::s_Log == nullptr)
        CloudState::s_Log = New<KeyList>();
    // This is the live list, not a copy: later requests show up in it until Close lets go of it.
    return CloudState::s_Log;
}

CloudStore* CloudKit::GetStore()
{
    if (CloudState::s_Double != nullptr)
        return CloudState::s_Double;
    if (CloudState::s_FileStore == nullptr)
        CloudState::s_FileStore = New<CloudStore>();
    return CloudState::s_FileStore;
}

void CloudKit::Queue(CloudResult* result, CloudCallback* callback)
{
    // The callback is not called from here, even when the result is already a failure, so a caller
    // can finish its own work before the answer arrives.
    if (CloudState::s_Pending == nullptr)
        CloudState::s_Pending = New<System::Collections::Generic::List<PendingCloudAnswer*>>();
    auto* answer = New<PendingCloudAnswer>();
    answer->Result = result;
    answer->Callback = callback;
    CloudState::s_Pending->Add(answer);
    // Asked for only to make sure that a driver exists to deliver the answer.
    CloudKitDriver::Get();
}

void CloudKit::DeliverAnswers()
{
    auto* pending = CloudState::s_Pending;
    // The list is detached before any callback runs, since a callback may start another request.
    // With A and B waiting, a request made by A's callback goes into a new list; B is still served
    // now and the new answer at the next Update.
    CloudState::s_Pending = nullptr;
    for (int32_t i = 0; pending != nullptr && i < pending->get_Count(); ++i)
    {
        PendingCloudAnswer* answer = pending->get_Item(i);
        if (answer->Callback != nullptr)
            answer->Callback->Invoke(answer->Result);
    }
}

CloudKitDriver* CloudKitDriver::Instance = nullptr;

void CloudKitDriver::Update()
{
    CloudKit::DeliverAnswers();
}

CloudKitDriver* CloudKitDriver::Get()
{
    // The engine's own conversion is used instead of a null test, so that a driver whose object
    // was destroyed is replaced.
    if (TavixEngine::Object::op_Implicit(Instance))
        return Instance;
    auto* host = New<TavixEngine::GameObject>(String::New(kCloudKitDriverName));
    // The host outlives scene changes, and with it the delivery of answers queued before one.
    TavixEngine::Object::DontDestroyOnLoad(host);
    Instance = host->AddComponent<CloudKitDriver>();
    return Instance;
}
}  // namespace Tavix::Cloud

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudException, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudException", CLOUD_EXCEPTION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudResult, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudResult", CLOUD_RESULT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudCallback, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudCallback", CLOUD_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudCredentials, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudCredentials", CLOUD_CREDENTIALS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudClient, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudClient", CLOUD_CLIENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudBatchGet, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudBatchGet", CLOUD_BATCH_GET_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudContext, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudContext", CLOUD_CONTEXT_MEMBERS);

// Registered without members, as the data its methods work on is in the static CloudState.
TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudStore, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudStore", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::PendingCloudAnswer, "Tavix.Cloud", "Tavix.Cloud",
                                 "PendingCloudAnswer", PENDING_CLOUD_ANSWER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudKit, "Tavix.Cloud", "Tavix.Cloud", "CloudKit",
                                 CLOUD_KIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Cloud::CloudKitDriver, "Tavix.Cloud", "Tavix.Cloud",
                                 "CloudKitDriver", CLOUD_KIT_DRIVER_MEMBERS);

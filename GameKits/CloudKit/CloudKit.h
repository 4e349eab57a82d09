#pragma once
// The cloud database and identity kit: credentials from an identity pool and
// a region (clear, add and remove a login), a database client that describes
// a table, and an object-persistence context that saves, loads and deletes
// items by hash key and batch-gets them. The tables live in one JSON store
// file (see README.md); every request records the identity it ran under
// ("unauthenticated", or the login token). Every answer arrives on the main
// thread in a later frame, never inside the call: a driver behaviour, made
// on first use, delivers the answers queued before its frame. The store is
// reached through CloudStore, so tests can put a double in its place.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Tavix::Cloud
{
// One item: attribute names to texts, boxed 64-bit integers or booleans.
using CloudItem = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using CloudItemList = System::Collections::Generic::List<CloudItem*>;
using KeyList = System::Collections::Generic::List<System::String*>;

// The identity a request runs under before any login is added.
extern const char* const kUnauthenticated;

#define CLOUD_EXCEPTION_MEMBERS(X)                                                                 \
    X(Field, System::String*, Message, kScriptingFieldPublic)                                      \
    X(Constructor)

class CloudException : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudException, System::Object)

    void ctor(System::String* message) { Message = message; }

    TAVIX_MANAGED_MEMBERS(CLOUD_EXCEPTION_MEMBERS)
};

#define CLOUD_RESULT_MEMBERS(X)                                                                    \
    X(Field, CloudException*, Exception, kScriptingFieldPublic)                                    \
    X(Field, CloudItem*, Item, kScriptingFieldPublic)                                              \
    X(Field, CloudItemList*, Items, kScriptingFieldPublic)                                         \
    X(Field, System::String*, TableName, kScriptingFieldPublic)                                    \
    X(Field, int64_t, ItemCount, kScriptingFieldPublic)                                            \
    X(Field, int64_t, ReadCapacityUnits, kScriptingFieldPublic)                                    \
    X(Field, int64_t, WriteCapacityUnits, kScriptingFieldPublic)

// What an operation answered: an exception (null on success), the loaded
// item (null when the table holds none), the batch's items, or the table's
// description.
class CloudResult : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudResult, System::Object)

    TAVIX_MANAGED_MEMBERS(CLOUD_RESULT_MEMBERS)
};

#define CLOUD_CALLBACK_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class CloudCallback final : public System::TypedDelegate<CloudCallback, void(CloudResult*)>
{
    TAVIX_MANAGED_CLASS(CloudCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(CLOUD_CALLBACK_MEMBERS)
};

#define CLOUD_CREDENTIALS_MEMBERS(X)                                                               \
    X(Field, System::String*, IdentityPoolId, kScriptingFieldPrivate)                              \
    X(Field, System::String*, Region, kScriptingFieldPrivate)                                      \
    X(Field, System::Collections::Generic::List<System::String*>*, Providers,                      \
      kScriptingFieldPrivate)                                                                      \
    X(Field, System::Collections::Generic::List<System::String*>*, Tokens, kScriptingFieldPrivate) \
    X(Constructor)                                                                                 \
    X(Methods, Clear, AddLogin, RemoveLogin)

class CloudCredentials : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudCredentials, System::Object)

    void ctor(System::String* identityPoolId, System::String* region);
    // Forgets the identity and every login.
    void Clear();
    void AddLogin(System::String* provider, System::String* token);
    void RemoveLogin(System::String* provider);
    // The token of the first login, else kUnauthenticated.
    System::String* GetIdentity();

    TAVIX_MANAGED_MEMBERS(CLOUD_CREDENTIALS_MEMBERS)
};

#define CLOUD_CLIENT_MEMBERS(X)                                                                    \
    X(Field, CloudCredentials*, Credentials, kScriptingFieldPrivate)                               \
    X(Field, System::String*, Region, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Method, DescribeTableAsync)

class CloudClient : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudClient, System::Object)

    void ctor(CloudCredentials* credentials, System::String* region);
    void DescribeTableAsync(System::String* table, CloudCallback* callback);

    TAVIX_MANAGED_MEMBERS(CLOUD_CLIENT_MEMBERS)
};

class CloudContext;

#define CLOUD_BATCH_GET_MEMBERS(X)                                                                 \
    X(Field, CloudContext*, Context, kScriptingFieldPrivate)                                       \
    X(Field, System::String*, Table, kScriptingFieldPrivate)                                       \
    X(Field, KeyList*, Keys, kScriptingFieldPrivate)                                               \
    X(Field, CloudItemList*, Results, kScriptingFieldPublic) /* null until answered */             \
    X(Field, CloudCallback*, Callback, kScriptingFieldPrivate)                                     \
    X(Methods, AddHashKey, ExecuteAsync)

// The keys of one batch get and, once it has run, the items found.
class CloudBatchGet : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudBatchGet, System::Object)

    void AddHashKey(System::String* key) { Keys->Add(key); }
    void ExecuteAsync(CloudCallback* callback);

    TAVIX_MANAGED_MEMBERS(CLOUD_BATCH_GET_MEMBERS)
    void OnAnswer(CloudResult* result);
};

#define CLOUD_CONTEXT_MEMBERS(X)                                                                   \
    X(Field, CloudClient*, Client, kScriptingFieldPrivate)                                         \
    X(Constructor)

class CloudContext : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudContext, System::Object)

    void ctor(CloudClient* client) { Client = client; }
    // The item holds its hash key under the key attribute.
    void SaveAsync(System::String* table, System::String* keyAttribute, CloudItem* item,
                   CloudCallback* callback);
    void LoadAsync(System::String* table, System::String* key, CloudCallback* callback);
    void DeleteAsync(System::String* table, System::String* key, CloudCallback* callback);
    CloudBatchGet* CreateBatchGet(System::String* table);

    TAVIX_MANAGED_MEMBERS(CLOUD_CONTEXT_MEMBERS)
};

// Where the requests go. Each operation answers at once; the kit delivers
// the answer later. The identity is what the request ran under.
class CloudStore : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudStore, System::Object)

    virtual CloudResult* Save(System::String* table, System::String* key, CloudItem* item,
                              System::String* identity);
    virtual CloudResult* Load(System::String* table, System::String* key, System::String* identity);
    virtual CloudResult* Delete(System::String* table, System::String* key,
                                System::String* identity);
    virtual CloudResult* BatchGet(System::String* table, KeyList* keys, System::String* identity);
    virtual CloudResult* Describe(System::String* table, System::String* identity);
};

#define CLOUD_KIT_MEMBERS(X)                                                                       \
    X(StaticAt, "store", &Tavix::Cloud::CloudState::s_Store, kScriptingFieldPrivate)               \
    X(StaticAt, "double", &Tavix::Cloud::CloudState::s_Double, kScriptingFieldPrivate)             \
    X(StaticAt, "fileStore", &Tavix::Cloud::CloudState::s_FileStore, kScriptingFieldPrivate)       \
    X(StaticAt, "pending", &Tavix::Cloud::CloudState::s_Pending, kScriptingFieldPrivate)           \
    X(StaticAt, "log", &Tavix::Cloud::CloudState::s_Log, kScriptingFieldPrivate)

class CloudKit : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudKit, System::Object)

    // Opens the store file (made empty when missing); false, with the reason,
    // for a file that cannot be read or is not a store, which is then left as
    // it is while every request fails. Without a call, the first request
    // opens "CloudStore.json" in the library folder.
    static bool Open(System::String* path, System::String*& reason);
    // Puts a store in the file store's place (tests' doubles); null restores it.
    static void SetStore(CloudStore* store);
    // Forgets the store, the file and the pending answers.
    static void Close();
    // "operation table key identity", one a request, oldest first.
    static KeyList* GetRequestLog();
    // Runs every answer queued before this call (the driver does so once a frame).
    static void DeliverAnswers();
    static void Queue(CloudResult* result, CloudCallback* callback);
    static CloudStore* GetStore();

    TAVIX_MANAGED_MEMBERS(CLOUD_KIT_MEMBERS)
};

#define CLOUD_KIT_DRIVER_MEMBERS(X)                                                                \
    X(Static, CloudKitDriver*, Instance, kScriptingFieldPrivate)                                   \
    X(Method, Update)

class CloudKitDriver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CloudKitDriver, TavixEngine::MonoBehaviour)

    void Update();
    static CloudKitDriver* Get();

    TAVIX_MANAGED_MEMBERS(CLOUD_KIT_DRIVER_MEMBERS)
};

extern const char* const kCloudKitDriverName;
}  // namespace Tavix::Cloud

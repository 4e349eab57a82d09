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

#include "Platform/ClassLibrary/GenericDictionary.h"
#include "Platform/ClassLibrary/GenericList.h"
#include "Platform/ClassLibrary/SystemAction.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Tavix::Cloud
{
// One item: attribute names to texts, boxed 64-bit integers or booleans.
using CloudItem = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using CloudItemList = System::Collections::Generic::List<CloudItem*>;
using KeyList = System::Collections::Generic::List<System::String*>;

// The identity a request runs under before any login is added.
extern const char* const kUnauthenticated;

class CloudException : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudException, System::Object)

    void ctor(System::String* message) { Message = message; }

    System::String* Message;
};

// What an operation answered: an exception (null on success), the loaded
// item (null when the table holds none), the batch's items, or the table's
// description.
class CloudResult : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudResult, System::Object)

    CloudException* Exception;
    CloudItem* Item;
    CloudItemList* Items;
    System::String* TableName;
    int64_t ItemCount;
    int64_t ReadCapacityUnits;
    int64_t WriteCapacityUnits;
};

class CloudCallback final : public System::TypedDelegate<CloudCallback, void(CloudResult*)>
{
    TAVIX_MANAGED_CLASS(CloudCallback, System::MulticastDelegate)
};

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

    System::String* IdentityPoolId;
    System::String* Region;
    System::Collections::Generic::List<System::String*>* Providers;
    System::Collections::Generic::List<System::String*>* Tokens;
};

class CloudClient : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudClient, System::Object)

    void ctor(CloudCredentials* credentials, System::String* region);
    void DescribeTableAsync(System::String* table, CloudCallback* callback);

    CloudCredentials* Credentials;
    System::String* Region;
};

class CloudContext;

// The keys of one batch get and, once it has run, the items found.
class CloudBatchGet : public System::Object
{
    TAVIX_MANAGED_CLASS(CloudBatchGet, System::Object)

    void AddHashKey(System::String* key) { Keys->Add(key); }
    void ExecuteAsync(CloudCallback* callback);

    CloudContext* Context;
    System::String* Table;
    KeyList* Keys;
    CloudItemList* Results;  // null until answered
    CloudCallback* Callback;
    void OnAnswer(CloudResult* result);
};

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

    CloudClient* Client;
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
};

class CloudKitDriver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CloudKitDriver, TavixEngine::MonoBehaviour)

    void Update();
    static CloudKitDriver* Get();

    static CloudKitDriver* Instance;
};

extern const char* const kCloudKitDriverName;
}  // namespace Tavix::Cloud

#pragma once
// The matchmaking service's messages: requests that the client turns into
// forms, and responses filled from the service's JSON answers, with their
// diagnostic texts. Identifiers are enumerations over plain integers.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemString.h"

class JSONValue;

namespace TavixEngine::Networking::Match
{
enum class SourceID : uint64_t
{
};
TAVIX_MANAGED_ENUM(SourceID)
enum class AppID : uint64_t
{
};
TAVIX_MANAGED_ENUM(AppID)
enum class NetworkID : uint64_t
{
};
TAVIX_MANAGED_ENUM(NetworkID)
enum class NodeID : uint16_t
{
};
TAVIX_MANAGED_ENUM(NodeID)

// The identifier's text in forms and logs: the enumerations name no value, so
// this is the decimal value.
System::String* IdentifierText(uint64_t value);

using JSONObject = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using JSONList = System::Collections::Generic::List<System::Object*>;
using MatchAttributes = System::Collections::Generic::Dictionary<System::String*, int64_t>;

// What a whole number beyond the Int64 range becomes: a boxed UInt64 when it
// fits one (else a Double), or always a boxed Double.
enum class JSONWideWholeNumbers
{
    UInt64,
    Double,
};

// A parsed JSON value as objects: JSONObject (a name given twice keeps its
// last value), JSONList, String, boxed Boolean, boxed Int64 for whole numbers
// (beyond its range as the second argument says), boxed Double for others, null.
System::Object* JSONValueToObject(const JSONValue& value, JSONWideWholeNumbers wide);

// The JSON text as objects, whole numbers above the Int64 range as UInt64.
// False (value null) when the text is no JSON.
bool TryParseJSON(System::String* text, System::Object*& value);

// --- Requests ---

#define MATCH_REQUEST_MEMBERS(X)                                                                   \
    X(Field, SourceID, sourceId, kScriptingFieldPublic)                                            \
    X(Field, AppID, appId, kScriptingFieldPublic)                                                  \
    X(Field, int32_t, domain, kScriptingFieldPublic)                                               \
    X(Method, ToString)

class MatchRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(MatchRequest, System::Object)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(MATCH_REQUEST_MEMBERS)
};

#define CREATE_MATCH_REQUEST_MEMBERS(X)                                                            \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, uint32_t, size, kScriptingFieldPublic)                                                \
    X(Field, bool, advertise, kScriptingFieldPublic)                                               \
    X(Field, System::String*, password, kScriptingFieldPublic)                                     \
    X(Field, MatchAttributes*, matchAttributes, kScriptingFieldPublic)                             \
    X(Method, ToString)

class CreateMatchRequest : public MatchRequest
{
    TAVIX_MANAGED_CLASS(CreateMatchRequest, MatchRequest)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(CREATE_MATCH_REQUEST_MEMBERS)
};

#define JOIN_MATCH_REQUEST_MEMBERS(X)                                                              \
    X(Field, NetworkID, networkId, kScriptingFieldPublic)                                          \
    X(Field, System::String*, password, kScriptingFieldPublic)                                     \
    X(Method, ToString)

class JoinMatchRequest : public MatchRequest
{
    TAVIX_MANAGED_CLASS(JoinMatchRequest, MatchRequest)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(JOIN_MATCH_REQUEST_MEMBERS)
};

#define DESTROY_MATCH_REQUEST_MEMBERS(X)                                                           \
    X(Field, NetworkID, networkId, kScriptingFieldPublic)                                          \
    X(Method, ToString)

class DestroyMatchRequest : public MatchRequest
{
    TAVIX_MANAGED_CLASS(DestroyMatchRequest, MatchRequest)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(DESTROY_MATCH_REQUEST_MEMBERS)
};

#define DROP_CONNECTION_REQUEST_MEMBERS(X)                                                         \
    X(Field, NetworkID, networkId, kScriptingFieldPublic)                                          \
    X(Field, NodeID, nodeId, kScriptingFieldPublic)                                                \
    X(Method, ToString)

class DropConnectionRequest : public MatchRequest
{
    TAVIX_MANAGED_CLASS(DropConnectionRequest, MatchRequest)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(DROP_CONNECTION_REQUEST_MEMBERS)
};

#define LIST_MATCH_REQUEST_MEMBERS(X)                                                              \
    X(Field, int32_t, pageSize, kScriptingFieldPublic)                                             \
    X(Field, int32_t, pageNum, kScriptingFieldPublic)                                              \
    X(Field, System::String*, nameFilter, kScriptingFieldPublic)                                   \
    X(Field, bool, includePasswordMatches, kScriptingFieldPublic)                                  \
    X(Field, MatchAttributes*, attributeFilterFirst, kScriptingFieldPublic)                        \
    X(Field, MatchAttributes*, attributeFilterSecond, kScriptingFieldPublic)                       \
    X(Method, ToString)

class ListMatchRequest : public MatchRequest
{
    TAVIX_MANAGED_CLASS(ListMatchRequest, MatchRequest)

    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(LIST_MATCH_REQUEST_MEMBERS)
};

// --- Responses ---

#define MATCH_RESPONSE_BASE_MEMBERS(X)                                                             \
    X(Methods, Parse, ParseJSONString, ParseJSONInt32, ParseJSONUInt16, ParseJSONUInt64,           \
      ParseJSONBool)

class MatchResponseBase : public System::Object
{
    TAVIX_MANAGED_CLASS(MatchResponseBase, System::Object)

    // Fills the response from a parsed JSON value.
    virtual void Parse(System::Object* /*obj*/) {}

    // Each raises System.FormatException "<name> + text" when the dictionary
    // lacks the key; the numeric ones raise the conversions' errors.
    static System::String* ParseJSONString(System::String* name, System::Object* obj,
                                           JSONObject* dictJsonObj);
    static int32_t ParseJSONInt32(System::String* name, System::Object* obj,
                                  JSONObject* dictJsonObj);
    static uint16_t ParseJSONUInt16(System::String* name, System::Object* obj,
                                    JSONObject* dictJsonObj);
    static uint64_t ParseJSONUInt64(System::String* name, System::Object* obj,
                                    JSONObject* dictJsonObj);
    static bool ParseJSONBool(System::String* name, System::Object* obj, JSONObject* dictJsonObj);
    // Each element through a new T's Parse; a non-list raises the format
    // exception, a non-dictionary element System.InvalidCastException.
    template <typename T>
    static System::Collections::Generic::List<T*>*
    ParseJSONList(System::String* name, System::Object* obj, JSONObject* dictJsonObj);

    // The value of the key; raises the format exception when it is missing.
    static System::Object* ValueOf(System::String* name, JSONObject* dictJsonObj);
    // A list value, or the format exception.
    static JSONList* ListOf(System::String* name, JSONObject* dictJsonObj);
    // The format exception for a value that is no dictionary.
    [[noreturn]] static void ThrowNotADictionary(System::Object* obj);

    TAVIX_MANAGED_MEMBERS(MATCH_RESPONSE_BASE_MEMBERS)
};

#define MATCH_RESPONSE_MEMBERS(X)                                                                  \
    X(Field, bool, success, kScriptingFieldPublic)                                                 \
    X(Field, System::String*, extendedInfo, kScriptingFieldPublic)                                 \
    X(Methods, Parse, ToString)

class MatchResponse : public MatchResponseBase
{
    TAVIX_MANAGED_CLASS(MatchResponse, MatchResponseBase)

    void Parse(System::Object* obj) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(MATCH_RESPONSE_MEMBERS)
};

class BasicMatchResponse : public MatchResponse
{
    TAVIX_MANAGED_CLASS(BasicMatchResponse, MatchResponse)
};

#define CONNECTION_RESPONSE_MEMBERS(X)                                                             \
    X(Field, System::String*, address, kScriptingFieldPublic)                                      \
    X(Field, int32_t, port, kScriptingFieldPublic)                                                 \
    X(Field, NetworkID, networkId, kScriptingFieldPublic)                                          \
    X(Field, System::String*, accessTokenString, kScriptingFieldPublic)                            \
    X(Field, NodeID, nodeId, kScriptingFieldPublic)                                                \
    X(Field, bool, usingRelay, kScriptingFieldPublic)                                              \
    X(Methods, Parse, ToString)

// The fields and parsing that create and join responses share.
class ConnectionResponse : public MatchResponse
{
    TAVIX_MANAGED_CLASS(ConnectionResponse, MatchResponse)

    void Parse(System::Object* obj) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(CONNECTION_RESPONSE_MEMBERS)
};

class CreateMatchResponse : public ConnectionResponse
{
    TAVIX_MANAGED_CLASS(CreateMatchResponse, ConnectionResponse)
};

class JoinMatchResponse : public ConnectionResponse
{
    TAVIX_MANAGED_CLASS(JoinMatchResponse, ConnectionResponse)
};

#define MATCH_DIRECT_CONNECT_INFO_MEMBERS(X)                                                       \
    X(Field, NodeID, nodeId, kScriptingFieldPublic)                                                \
    X(Field, System::String*, publicAddress, kScriptingFieldPublic)                                \
    X(Field, System::String*, privateAddress, kScriptingFieldPublic)                               \
    X(Methods, Parse, ToString)

class MatchDirectConnectInfo : public MatchResponseBase
{
    TAVIX_MANAGED_CLASS(MatchDirectConnectInfo, MatchResponseBase)

    void Parse(System::Object* obj) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(MATCH_DIRECT_CONNECT_INFO_MEMBERS)
};

#define MATCH_DESC_MEMBERS(X)                                                                      \
    X(Field, NetworkID, networkId, kScriptingFieldPublic)                                          \
    X(Field, System::String*, name, kScriptingFieldPublic)                                         \
    X(Field, int32_t, averageScore, kScriptingFieldPublic)                                         \
    X(Field, int32_t, maxSize, kScriptingFieldPublic)                                              \
    X(Field, int32_t, currentSize, kScriptingFieldPublic)                                          \
    X(Field, bool, isPrivate, kScriptingFieldPublic)                                               \
    X(Field, MatchAttributes*, matchAttributes, kScriptingFieldPublic)                             \
    X(Field, NodeID, hostNodeId, kScriptingFieldPublic)                                            \
    X(Field, System::Collections::Generic::List<MatchDirectConnectInfo*>*, directConnectInfos,     \
      kScriptingFieldPublic)                                                                       \
    X(Methods, Parse, ToString)

class MatchDesc : public MatchResponseBase
{
    TAVIX_MANAGED_CLASS(MatchDesc, MatchResponseBase)

    void Parse(System::Object* obj) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(MATCH_DESC_MEMBERS)
};

#define LIST_MATCH_RESPONSE_MEMBERS(X)                                                             \
    X(Field, System::Collections::Generic::List<MatchDesc*>*, matches, kScriptingFieldPublic)      \
    X(Methods, Parse, ToString)

class ListMatchResponse : public MatchResponse
{
    TAVIX_MANAGED_CLASS(ListMatchResponse, MatchResponse)

    void Parse(System::Object* obj) override;
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(LIST_MATCH_RESPONSE_MEMBERS)
};

// The texts of the service: form field names are the JSON keys of the same
// role, so each shared name is written once.
namespace MatchKeys
{
inline constexpr const char* kProjectId = "projectId";
inline constexpr const char* kSourceId = "sourceId";
inline constexpr const char* kAppId = "appId";
inline constexpr const char* kAccessToken = "accessTokenString";
inline constexpr const char* kDomain = "domain";
inline constexpr const char* kName = "name";
inline constexpr const char* kSize = "size";
inline constexpr const char* kAdvertise = "advertise";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kNetworkId = "networkId";
inline constexpr const char* kNodeId = "nodeId";
inline constexpr const char* kPageSize = "pageSize";
inline constexpr const char* kPageNum = "pageNum";
inline constexpr const char* kNameFilter = "nameFilter";
inline constexpr const char* kIncludePasswordMatches = "includePasswordMatches";
inline constexpr const char* kSuccess = "success";
inline constexpr const char* kExtendedInfo = "extendedInfo";
inline constexpr const char* kAddress = "address";
inline constexpr const char* kPort = "port";
inline constexpr const char* kUsingRelay = "usingRelay";
inline constexpr const char* kPublicAddress = "publicAddress";
inline constexpr const char* kPrivateAddress = "privateAddress";
inline constexpr const char* kMaxSize = "maxSize";
inline constexpr const char* kCurrentSize = "currentSize";
inline constexpr const char* kIsPrivate = "isPrivate";
inline constexpr const char* kDirectConnectInfos = "directConnectInfos";
inline constexpr const char* kMatches = "matches";
}  // namespace MatchKeys

template <typename T>
System::Collections::Generic::List<T*>*
MatchResponseBase::ParseJSONList(System::String* name, System::Object*, JSONObject* dictJsonObj)
{
    JSONList* elements = ListOf(name, dictJsonObj);
    auto* list = New<System::Collections::Generic::List<T*>>();
    for (int32_t i = 0; i < elements->get_Count(); ++i)
    {
        auto* element = static_cast<JSONObject*>(
            System::CheckedCast(elements->get_Item(i), JSONObject::GetScriptingClassStatic()));
        T* item = New<T>();
        item->Parse(element);
        list->Add(item);
    }
    return list;
}
}  // namespace TavixEngine::Networking::Match

#include "ScriptInterface/ScriptingAPI/MatchMessages.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Foundation/Utilities/JSONReader.h"
#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace TavixEngine::Networking::Match
{
namespace
{
using System::ArrayOf;
using System::Object;
using System::String;

constexpr const char* kMissingKey = " value not present in JSON";
constexpr const char* kNotAList = " value is not a JSON list";
constexpr const char* kNotADictionary = "Response is not a JSON object: ";
constexpr const char* kFailed = "Request failed: ";
constexpr const char* kHexFormat = "0x%016" PRIX64;
constexpr const char* kEmptyPassword = "<empty>";
constexpr const char* kHiddenPassword = "<hidden>";

constexpr const char* kRequestText = "[{0}]-sourceId:{1},appId:{2},domain:{3}";
constexpr const char* kResponseText = "[{0}]-success:{1},extendedInfo:{2}";
constexpr const char* kCreateRequestText =
    "[{0}]-name:{1},size:{2},advertise:{3},password:{4},matchAttributes.Count:{5}";
constexpr const char* kConnectionResponseText =
    "[{0}]-address:{1},port:{2},networkId:{3},nodeId:{4},usingRelay:{5}";
constexpr const char* kJoinRequestText = "[{0}]-networkId:{1},password:{2}";
constexpr const char* kDestroyRequestText = "[{0}]-networkId:{1}";
constexpr const char* kDropRequestText = "[{0}]-networkId:{1},nodeId:{2}";
constexpr const char* kListRequestText =
    "[{0}]-pageSize:{1},pageNum:{2},nameFilter:{3},firstAttributeFilter.Count:{4},"
    "secondAttributeFilter.Count:{5}";
constexpr const char* kDirectConnectText = "[{0}]-nodeId:{1},publicAddress:{2},privateAddress:{3}";
constexpr const char* kMatchDescText =
    "[{0}]-networkId:{1},name:{2},averageScore:{3},maxSize:{4},currentSize:{5},isPrivate:{6},"
    "matchAttributes.Count:{7},directConnectInfos.Count:{8}";
constexpr const char* kListResponseText = "[{0}]-matches.Count:{1}";

template <typename T>
Object* Boxed(T value)
{
    return ScriptRuntimeBox(ScriptingClassOfType<T>(), &value);
}

String* Hex(uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof(text), kHexFormat, value);
    return String::New(text);
}

String* Format(const char* format, std::initializer_list<Object*> arguments)
{
    auto* args = ArrayOf<Object*>::New(int32_t(arguments.size()));
    int32_t i = 0;
    for (Object* argument : arguments)
        (*args)[i++] = argument;
    return ApiString::Format(String::New(format), args);
}

String* PasswordIndicator(String* password)
{
    const bool empty = password != nullptr && password->get_Length() == 0;
    return String::New(empty ? kEmptyPassword : kHiddenPassword);
}

template <typename D>
Object* CountOf(D* collection)
{
    return Boxed<int32_t>(collection != nullptr ? collection->get_Count() : 0);
}

String* Key(const char* name)
{
    return String::New(name);
}

[[noreturn]] void ThrowFormat(String* message)
{
    Throw(New<System::FormatException>(message));
}

}  // namespace

Object* JSONValueToObject(const JSONValue& value, JSONWideWholeNumbers wide)
{
    switch (value.GetType())
    {
        case JSONValue::kNull:
            return nullptr;
        case JSONValue::kBool:
            return Boxed<bool>(value.AsBool());
        case JSONValue::kString:
            return String::New(value.AsString().c_str(), value.AsString().size());
        case JSONValue::kNumber:
        {
            const std::string text(value.GetNumberText().c_str(), value.GetNumberText().size());
            if (text.find_first_of(".eE") == std::string::npos)
            {
                errno = 0;
                char* end = nullptr;
                const long long whole = std::strtoll(text.c_str(), &end, 10);
                if (errno == 0)
                    return Boxed<int64_t>(whole);
                errno = 0;
                const unsigned long long large = std::strtoull(text.c_str(), &end, 10);
                if (wide == JSONWideWholeNumbers::UInt64 && errno == 0 && text[0] != '-')
                    return Boxed<uint64_t>(large);
            }
            return Boxed<double>(value.AsNumber());
        }
        case JSONValue::kArray:
        {
            auto* list = New<JSONList>();
            for (const JSONValue& element : value.GetElements())
                list->Add(JSONValueToObject(element, wide));
            return list;
        }
        case JSONValue::kObject:
        {
            auto* dictionary = New<JSONObject>();
            for (const JSONValue::Member& member : value.GetMembers())
                dictionary->set_Item(String::New(member.first.c_str(), member.first.size()),
                                     JSONValueToObject(member.second, wide));
            return dictionary;
        }
    }
    return nullptr;
}

String* IdentifierText(uint64_t value)
{
    return String::New(std::to_string(value).c_str());
}

bool TryParseJSON(String* text, Object*& value)
{
    value = nullptr;
    if (text == nullptr)
        return false;
    const std::string utf8 = text->ToUTF8();
    JSONValue parsed;
    if (!ParseJSON(utf8, parsed))
        return false;
    value = JSONValueToObject(parsed, JSONWideWholeNumbers::UInt64);
    return true;
}

// --- Requests ---

String* MatchRequest::ToString()
{
    return Format(kRequestText, {Object::ToString(), Hex(uint64_t(sourceId)), Hex(uint64_t(appId)),
                                 Boxed<int32_t>(domain)});
}

String* CreateMatchRequest::ToString()
{
    return Format(kCreateRequestText,
                  {MatchRequest::ToString(), name, Boxed<uint32_t>(size), Boxed<bool>(advertise),
                   PasswordIndicator(password), CountOf(matchAttributes)});
}

String* JoinMatchRequest::ToString()
{
    return Format(kJoinRequestText, {MatchRequest::ToString(), Hex(uint64_t(networkId)),
                                     PasswordIndicator(password)});
}

String* DestroyMatchRequest::ToString()
{
    return Format(kDestroyRequestText, {MatchRequest::ToString(), Hex(uint64_t(networkId))});
}

String* DropConnectionRequest::ToString()
{
    return Format(kDropRequestText,
                  {MatchRequest::ToString(), Hex(uint64_t(networkId)), Hex(uint64_t(nodeId))});
}

String* ListMatchRequest::ToString()
{
    return Format(kListRequestText,
                  {MatchRequest::ToString(), Boxed<int32_t>(pageSize), Boxed<int32_t>(pageNum),
                   nameFilter, CountOf(attributeFilterFirst), CountOf(attributeFilterSecond)});
}

// --- Responses ---

Object* MatchResponseBase::ValueOf(String* name, JSONObject* dictJsonObj)
{
    Object* value = nullptr;
    if (dictJsonObj == nullptr || !dictJsonObj->TryGetValue(name, value))
        ThrowFormat(String::Concat(name, String::New(kMissingKey)));
    return value;
}

JSONList* MatchResponseBase::ListOf(String* name, JSONObject* dictJsonObj)
{
    auto* list = As<JSONList>(ValueOf(name, dictJsonObj));
    if (list == nullptr)
        ThrowFormat(String::Concat(name, String::New(kNotAList)));
    return list;
}

void MatchResponseBase::ThrowNotADictionary(Object* obj)
{
    ThrowFormat(
        String::Concat(String::New(kNotADictionary), obj != nullptr ? obj->ToString() : nullptr));
}

String* MatchResponseBase::ParseJSONString(String* name, Object*, JSONObject* dictJsonObj)
{
    return As<String>(ValueOf(name, dictJsonObj));
}

int32_t MatchResponseBase::ParseJSONInt32(String* name, Object*, JSONObject* dictJsonObj)
{
    return System::ConvertToInt32(ValueOf(name, dictJsonObj));
}

uint16_t MatchResponseBase::ParseJSONUInt16(String* name, Object*, JSONObject* dictJsonObj)
{
    return System::ConvertToUInt16(ValueOf(name, dictJsonObj));
}

uint64_t MatchResponseBase::ParseJSONUInt64(String* name, Object*, JSONObject* dictJsonObj)
{
    return System::ConvertToUInt64(ValueOf(name, dictJsonObj));
}

bool MatchResponseBase::ParseJSONBool(String* name, Object*, JSONObject* dictJsonObj)
{
    return System::ConvertToBoolean(ValueOf(name, dictJsonObj));
}

void MatchResponse::Parse(Object* obj)
{
    auto* dictionary = As<JSONObject>(obj);
    if (dictionary == nullptr)
        return;
    success = ParseJSONBool(Key(MatchKeys::kSuccess), obj, dictionary);
    extendedInfo = ParseJSONString(Key(MatchKeys::kExtendedInfo), obj, dictionary);
    if (!success)
        ThrowFormat(String::Concat(String::New(kFailed), extendedInfo));
}

String* MatchResponse::ToString()
{
    return Format(kResponseText, {Object::ToString(), Boxed<bool>(success), extendedInfo});
}

void ConnectionResponse::Parse(Object* obj)
{
    MatchResponse::Parse(obj);
    auto* dictionary = As<JSONObject>(obj);
    if (dictionary == nullptr)
        ThrowNotADictionary(obj);
    address = ParseJSONString(Key(MatchKeys::kAddress), obj, dictionary);
    port = ParseJSONInt32(Key(MatchKeys::kPort), obj, dictionary);
    networkId = NetworkID(ParseJSONUInt64(Key(MatchKeys::kNetworkId), obj, dictionary));
    accessTokenString = ParseJSONString(Key(MatchKeys::kAccessToken), obj, dictionary);
    nodeId = NodeID(ParseJSONUInt16(Key(MatchKeys::kNodeId), obj, dictionary));
    usingRelay = ParseJSONBool(Key(MatchKeys::kUsingRelay), obj, dictionary);
}

String* ConnectionResponse::ToString()
{
    return Format(kConnectionResponseText,
                  {MatchResponse::ToString(), address, Boxed<int32_t>(port),
                   Hex(uint64_t(networkId)), Hex(uint64_t(nodeId)), Boxed<bool>(usingRelay)});
}

void MatchDirectConnectInfo::Parse(Object* obj)
{
    auto* dictionary = As<JSONObject>(obj);
    if (dictionary == nullptr)
        ThrowNotADictionary(obj);
    nodeId = NodeID(ParseJSONUInt16(Key(MatchKeys::kNodeId), obj, dictionary));
    publicAddress = ParseJSONString(Key(MatchKeys::kPublicAddress), obj, dictionary);
    privateAddress = ParseJSONString(Key(MatchKeys::kPrivateAddress), obj, dictionary);
}

String* MatchDirectConnectInfo::ToString()
{
    return Format(kDirectConnectText, {Object::ToString(), IdentifierText(uint64_t(nodeId)),
                                       publicAddress, privateAddress});
}

void MatchDesc::Parse(Object* obj)
{
    auto* dictionary = As<JSONObject>(obj);
    if (dictionary == nullptr)
        ThrowNotADictionary(obj);
    networkId = NetworkID(ParseJSONUInt64(Key(MatchKeys::kNetworkId), obj, dictionary));
    name = ParseJSONString(Key(MatchKeys::kName), obj, dictionary);
    maxSize = ParseJSONInt32(Key(MatchKeys::kMaxSize), obj, dictionary);
    currentSize = ParseJSONInt32(Key(MatchKeys::kCurrentSize), obj, dictionary);
    isPrivate = ParseJSONBool(Key(MatchKeys::kIsPrivate), obj, dictionary);
    directConnectInfos =
        ParseJSONList<MatchDirectConnectInfo>(Key(MatchKeys::kDirectConnectInfos), obj, dictionary);
}

String* MatchDesc::ToString()
{
    return Format(kMatchDescText,
                  {Object::ToString(), Hex(uint64_t(networkId)), name, Boxed<int32_t>(averageScore),
                   Boxed<int32_t>(maxSize), Boxed<int32_t>(currentSize), Boxed<bool>(isPrivate),
                   CountOf(matchAttributes), CountOf(directConnectInfos)});
}

void ListMatchResponse::Parse(Object* obj)
{
    MatchResponse::Parse(obj);
    auto* dictionary = As<JSONObject>(obj);
    if (dictionary == nullptr)
        ThrowNotADictionary(obj);
    matches = ParseJSONList<MatchDesc>(Key(MatchKeys::kMatches), obj, dictionary);
}

String* ListMatchResponse::ToString()
{
    return Format(kListResponseText, {MatchResponse::ToString(), CountOf(matches)});
}

TAVIX_MANAGED_ENUM_METADATA(SourceID, "TavixEngine", "TavixEngine.Networking.Types", "SourceID");
TAVIX_MANAGED_ENUM_METADATA(AppID, "TavixEngine", "TavixEngine.Networking.Types", "AppID");
TAVIX_MANAGED_ENUM_METADATA(NetworkID, "TavixEngine", "TavixEngine.Networking.Types", "NetworkID");
TAVIX_MANAGED_ENUM_METADATA(NodeID, "TavixEngine", "TavixEngine.Networking.Types", "NodeID");
}  // namespace TavixEngine::Networking::Match

namespace
{
constexpr const char* kMatchNamespace = "TavixEngine.Networking.Match";
}

using namespace TavixEngine::Networking::Match;

TAVIX_MANAGED_CLASS_REGISTRATION(MatchRequest, "TavixEngine", kMatchNamespace, "MatchRequest",
                                 MATCH_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CreateMatchRequest, "TavixEngine", kMatchNamespace,
                                 "CreateMatchRequest", CREATE_MATCH_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(JoinMatchRequest, "TavixEngine", kMatchNamespace,
                                 "JoinMatchRequest", JOIN_MATCH_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DestroyMatchRequest, "TavixEngine", kMatchNamespace,
                                 "DestroyMatchRequest", DESTROY_MATCH_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DropConnectionRequest, "TavixEngine", kMatchNamespace,
                                 "DropConnectionRequest", DROP_CONNECTION_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ListMatchRequest, "TavixEngine", kMatchNamespace,
                                 "ListMatchRequest", LIST_MATCH_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MatchResponseBase, "TavixEngine", kMatchNamespace,
                                 "MatchResponseBase", MATCH_RESPONSE_BASE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MatchResponse, "TavixEngine", kMatchNamespace, "MatchResponse",
                                 MATCH_RESPONSE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BasicMatchResponse, "TavixEngine", kMatchNamespace,
                                 "BasicMatchResponse", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ConnectionResponse, "TavixEngine", kMatchNamespace,
                                 "ConnectionResponse", CONNECTION_RESPONSE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(CreateMatchResponse, "TavixEngine", kMatchNamespace,
                                 "CreateMatchResponse", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(JoinMatchResponse, "TavixEngine", kMatchNamespace,
                                 "JoinMatchResponse", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MatchDirectConnectInfo, "TavixEngine", kMatchNamespace,
                                 "MatchDirectConnectInfo", MATCH_DIRECT_CONNECT_INFO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MatchDesc, "TavixEngine", kMatchNamespace, "MatchDesc",
                                 MATCH_DESC_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ListMatchResponse, "TavixEngine", kMatchNamespace,
                                 "ListMatchResponse", LIST_MATCH_RESPONSE_MEMBERS);

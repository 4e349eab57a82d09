/*
 * Builds matchmaking requests as web forms and sends them. Each operation has an overload with
 * plain arguments that fills a request object and passes it to the overload taking the request.
 * That one lets StartForm resolve the address and add the common fields, appends its own, and
 * hands the WWW made by Send to Start together with the callback. The app ID and the token table
 * are static in MatchUtility, so all NetworkMatch objects share them, and the app ID must be set
 * before a request is built.
 */
#include "ScriptInterface/ScriptingAPI/NetworkMatch.h"

#include "Kits/ClassLibrary/SystemConvert.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"

namespace TavixEngine::Networking::Match
{
namespace
{
using System::String;

// The service's paths, the extra header and the log texts.
constexpr const char* kCreatePath = "/match/create";
constexpr const char* kJoinPath = "/match/join";
constexpr const char* kDestroyPath = "/match/destroy";
constexpr const char* kDropPath = "/match/drop";
constexpr const char* kListPath = "/match/list";
constexpr const char* kExtraHeaderName = "Accept";
constexpr const char* kExtraHeaderValue = "application/json";
constexpr const char* kCreateLog = "Matchmaking create: ";
constexpr const char* kJoinLog = "Matchmaking join: ";
constexpr const char* kDestroyLog = "Matchmaking destroy: ";
constexpr const char* kDropLog = "Matchmaking drop connection: ";
constexpr const char* kListLog = "Matchmaking list: ";
constexpr const char* kNoAppIdLog =
    "No matchmaking app id in the player preferences; set one with SetProgramAppID";
constexpr const char* kUnreadableLog = "Matchmaking answer is no JSON object: ";
constexpr const char* kResponseLog = "Matchmaking response: ";
constexpr const char* kErrorLog = "Matchmaking request failed: ";
constexpr const char* kErrorTextLog = "Matchmaking answer: ";
// The random source component of the source id; always 0 here.
constexpr int32_t kRandomSourceComponent = 0;
constexpr int32_t kTokenSize = 64;

String* Concat(const char* prefix, String* text)
{
    return String::Concat(String::New(prefix), text);
}

String* Name(const char* key)
{
    return String::New(key);
}

// The form carries the capitalised spelling that .NET uses for booleans, not "true" and "false".
String* BooleanText(bool value)
{
    return String::New(value ? "True" : "False");
}
}  // namespace

void LogParseFailure(System::Exception* exception)
{
    Debug::Log(exception);
}

void LogUnreadableAnswer(String* text)
{
    Debug::LogError(Concat(kUnreadableLog, text));
}

void LogResponse(System::Object* response)
{
    // The response is dereferenced for its text, so it must not be null.
    Debug::Log(Concat(kResponseLog, response->ToString()));
}

void LogTransportError(String* error, String* text)
{
    // Two separate log entries: the transport's error first, then the text that came with it.
    Debug::LogError(Concat(kErrorLog, error));
    Debug::LogError(Concat(kErrorTextLog, text));
}

// --- NetworkAccessToken, MatchUtility ---

void NetworkAccessToken::ctor()
{
    array = System::ArrayOf<uint8_t>::New(kTokenSize);
}

String* NetworkAccessToken::GetByteString()
{
    // Base64 turns each 3 bytes into 4 characters, so the 64 bytes of a new token become 88
    // characters with padding.
    return System::ConvertToBase64String(array);
}

// Until SetAppID runs, requests carry the largest 64-bit value, 18446744073709551615, as their app
// ID.
AppID MatchUtility::s_ProgramAppID = AppID(UINT64_MAX);
System::Collections::Generic::Dictionary<NetworkID, NetworkAccessToken*>*
    MatchUtility::s_TokenTable = nullptr;

// Derives a source ID from the device identifier, so the same device gives the same ID each time.
// The text is hashed with multiplier 31 over its UTF-16 units, wrapping at 32 bits. For the text
// "ab0" h goes 97, then 97 * 31 + 98 = 3105, then 3105 * 31 + 48 = 96303.
SourceID SourceIDForDevice(String* deviceIdentifier)
{
    String* text = String::Concat(deviceIdentifier, IdentifierText(kRandomSourceComponent));
    uint32_t h = 0;
    for (int32_t i = 0; i < text->get_Length(); ++i)
        h = h * 31u + text->GetChars()[i];
    // The hash is widened as a signed number: 96303 stays as it is, but 0x80000000 becomes
    // 0xFFFFFFFF80000000. Dropping the inner casts would change the ID for every hash with its top
    // bit set.
    return SourceID(uint64_t(int64_t(int32_t(h))));
}

SourceID MatchUtility::GetSourceID()
{
    return SourceIDForDevice(SystemInfo::get_deviceUniqueIdentifier());
}

void MatchUtility::SetAppID(AppID appId)
{
    s_ProgramAppID = appId;
}

AppID MatchUtility::GetAppID()
{
    return s_ProgramAppID;
}

NetworkAccessToken* MatchUtility::GetAccessTokenForNetwork(NetworkID netId)
{
    NetworkAccessToken* token = nullptr;
    // A missing table or an unknown network gives a fresh token, never null, so callers can chain
    // GetByteString. The new token is not put in the table, so the next miss makes another.
    if (s_TokenTable == nullptr || !s_TokenTable->TryGetValue(netId, token))
        token = New<NetworkAccessToken>();
    return token;
}

// --- NetworkMatch ---

void NetworkMatch::ctor()
{
    // Set before the base constructor runs, the order in which C# runs field initialisers.
    baseUri = New<System::Uri>(String::New(kDefaultMatchmakingAddress));
    MonoBehaviour::ctor();
    String* text = PlayerPrefs::GetString(String::New(kAppIdPreferenceKey), String::New(""));
    uint64_t appId = 0;
    // When parsing does not succeed, construction still completes: the shared app ID keeps its
    // value and a hint is logged.
    if (System::UInt64Parse(text, appId) == System::kNumberParsed)
        SetProgramAppID(AppID(appId));
    else
        Debug::Log(String::New(kNoAppIdLog));
}

void NetworkMatch::SetProgramAppID(AppID programAppID)
{
    // Takes effect for all NetworkMatch objects, since the ID is static.
    MatchUtility::SetAppID(programAppID);
}

// Starts the form for one operation and returns the resolved address through the last parameter,
// which the caller then gives to Send.
WWWForm* NetworkMatch::StartForm(const char* path, const char* logText, System::Uri*& address)
{
    // The paths begin with a slash, so Uri resolves them from the root of the host and drops any
    // path that baseUri has.
    address = New<System::Uri>(baseUri, String::New(path));
    Debug::Log(Concat(logText, address->ToString()));
    auto* form = New<WWWForm>();
    form->AddField(Name(MatchKeys::kProjectId), Application::get_cloudProjectId());
    // 64-bit identifiers are sent as text, since a 32-bit integer field could not hold them.
    form->AddField(Name(MatchKeys::kSourceId),
                   IdentifierText(uint64_t(MatchUtility::GetSourceID())));
    form->AddField(Name(MatchKeys::kAppId), IdentifierText(uint64_t(MatchUtility::GetAppID())));
    return form;
}

WWW* NetworkMatch::Send(System::Uri* address, WWWForm* form)
{
    // Starts from the form's own headers, so the extra one is added to those that describe the
    // form data.
    StringDictionary* headers = form->get_headers();
    headers->set_Item(String::New(kExtraHeaderName), String::New(kExtraHeaderValue));
    return New<WWW>(address->ToString(), form->get_data(), headers);
}

Coroutine* NetworkMatch::CreateMatch(String* matchName, uint32_t matchSize, bool matchAdvertise,
                                     String* matchPassword,
                                     ResponseDelegate<CreateMatchResponse>* callback)
{
    auto* req = New<CreateMatchRequest>();
    req->name = matchName;
    req->size = matchSize;
    req->advertise = matchAdvertise;
    req->password = matchPassword;
    return CreateMatch(req, callback);
}

Coroutine* NetworkMatch::CreateMatch(CreateMatchRequest* req,
                                     ResponseDelegate<CreateMatchResponse>* callback)
{
    System::Uri* address = nullptr;
    WWWForm* form = StartForm(kCreatePath, kCreateLog, address);
    // Creating, joining and listing send 0 as the access token; destroying a match and dropping a
    // connection send the network's token.
    form->AddField(Name(MatchKeys::kAccessToken), 0);
    form->AddField(Name(MatchKeys::kDomain), 0);
    form->AddField(Name(MatchKeys::kName), req->name);
    // Sent as text because the size is unsigned: 3000000000 would not fit a signed 32-bit field.
    form->AddField(Name(MatchKeys::kSize), IdentifierText(req->size));
    form->AddField(Name(MatchKeys::kAdvertise), BooleanText(req->advertise));
    form->AddField(Name(MatchKeys::kPassword), req->password);
    return Start(Send(address, form), callback);
}

Coroutine* NetworkMatch::JoinMatch(NetworkID netId, String* matchPassword,
                                   ResponseDelegate<JoinMatchResponse>* callback)
{
    auto* req = New<JoinMatchRequest>();
    req->networkId = netId;
    req->password = matchPassword;
    return JoinMatch(req, callback);
}

Coroutine* NetworkMatch::JoinMatch(JoinMatchRequest* req,
                                   ResponseDelegate<JoinMatchResponse>* callback)
{
    System::Uri* address = nullptr;
    WWWForm* form = StartForm(kJoinPath, kJoinLog, address);
    form->AddField(Name(MatchKeys::kAccessToken), 0);
    form->AddField(Name(MatchKeys::kDomain), 0);
    form->AddField(Name(MatchKeys::kNetworkId), IdentifierText(uint64_t(req->networkId)));
    form->AddField(Name(MatchKeys::kPassword), req->password);
    return Start(Send(address, form), callback);
}

Coroutine* NetworkMatch::DestroyMatch(NetworkID netId,
                                      ResponseDelegate<BasicMatchResponse>* callback)
{
    auto* req = New<DestroyMatchRequest>();
    req->networkId = netId;
    return DestroyMatch(req, callback);
}

Coroutine* NetworkMatch::DestroyMatch(DestroyMatchRequest* req,
                                      ResponseDelegate<BasicMatchResponse>* callback)
{
    System::Uri* address = nullptr;
    WWWForm* form = StartForm(kDestroyPath, kDestroyLog, address);
    // The token is looked up by network ID when the form is built, so an entry added to the table
    // later does not affect this request.
    form->AddField(Name(MatchKeys::kAccessToken),
                   MatchUtility::GetAccessTokenForNetwork(req->networkId)->GetByteString());
    form->AddField(Name(MatchKeys::kDomain), 0);
    form->AddField(Name(MatchKeys::kNetworkId), IdentifierText(uint64_t(req->networkId)));
    return Start(Send(address, form), callback);
}

Coroutine* NetworkMatch::DropConnection(NetworkID netId, NodeID dropNodeId,
                                        ResponseDelegate<BasicMatchResponse>* callback)
{
    auto* req = New<DropConnectionRequest>();
    req->networkId = netId;
    req->nodeId = dropNodeId;
    return DropConnection(req, callback);
}

Coroutine* NetworkMatch::DropConnection(DropConnectionRequest* req,
                                        ResponseDelegate<BasicMatchResponse>* callback)
{
    System::Uri* address = nullptr;
    WWWForm* form = StartForm(kDropPath, kDropLog, address);
    form->AddField(Name(MatchKeys::kAccessToken),
                   MatchUtility::GetAccessTokenForNetwork(req->networkId)->GetByteString());
    form->AddField(Name(MatchKeys::kDomain), 0);
    form->AddField(Name(MatchKeys::kNetworkId), IdentifierText(uint64_t(req->networkId)));
    form->AddField(Name(MatchKeys::kNodeId), IdentifierText(uint64_t(req->nodeId)));
    return Start(Send(address, form), callback);
}

Coroutine* NetworkMatch::ListMatches(int32_t startPageNumber, int32_t resultPageSize,
                                     String* matchNameFilter,
                                     ResponseDelegate<ListMatchResponse>* callback)
{
    // includePasswordMatches is not among the arguments and keeps the value a new request starts
    // with; to choose it, fill a ListMatchRequest and call the other overload.
    auto* req = New<ListMatchRequest>();
    req->pageNum = startPageNumber;
    req->pageSize = resultPageSize;
    req->nameFilter = matchNameFilter;
    return ListMatches(req, callback);
}

Coroutine* NetworkMatch::ListMatches(ListMatchRequest* req,
                                     ResponseDelegate<ListMatchResponse>* callback)
{
    System::Uri* address = nullptr;
    WWWForm* form = StartForm(kListPath, kListLog, address);
    form->AddField(Name(MatchKeys::kIncludePasswordMatches),
                   BooleanText(req->includePasswordMatches));
    form->AddField(Name(MatchKeys::kAccessToken), 0);
    form->AddField(Name(MatchKeys::kDomain), 0);
    form->AddField(Name(MatchKeys::kPageSize), req->pageSize);
    form->AddField(Name(MatchKeys::kPageNum), req->pageNum);
    form->AddField(Name(MatchKeys::kNameFilter), req->nameFilter);
    return Start(Send(address, form), callback);
}
}  // namespace TavixEngine::Networking::Match

namespace
{
// Shared by the three registrations below so that the classes land in the same managed namespace.
constexpr const char* kMatchNamespace = "TavixEngine.Networking.Match";
}

using namespace TavixEngine::Networking::Match;

TAVIX_MANAGED_CLASS_REGISTRATION(NetworkAccessToken, "TavixEngine", kMatchNamespace,
                                 "NetworkAccessToken", NETWORK_ACCESS_TOKEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MatchUtility, "TavixEngine", kMatchNamespace, "MatchUtility",
                                 MATCH_UTILITY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(NetworkMatch, "TavixEngine", kMatchNamespace, "NetworkMatch",
                                 NETWORK_MATCH_MEMBERS);

#include "Game/Online/Social/SocialManager.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Platform/ClassLibrary/SystemException.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/Application.h"
#include "Runtime/ScriptingAPI/Behaviour.h"

namespace Game::Online
{
namespace SocialTexts
{
const char* const kPermissionsPath = "me/permissions";
const char* const kOwnProfilePath = "me?fields=id,first_name,name,last_name";
const char* const kProfileTextPath = "me?fields=first_name";
const char* const kDataKey = "data";
const char* const kPermissionKey = "permission";
const char* const kStatusKey = "status";
const char* const kGrantedStatus = "granted";
const char* const kDefaultReadPermissions = "public_profile,user_friends";
const char* const kPublishPermission = "publish_actions";
const char* const kNotInitialized = "The social network is not initialised.";
const char* const kNoNetwork = "The internet cannot be reached.";
const char* const kNoPermissions = "No permissions were asked for.";
const char* const kCancelled = "The login was cancelled.";
const char* const kNotLoggedIn = "Not logged in to the social network.";
const char* const kAlreadyInitializing = "The social network is already being initialised.";
const char* const kAlreadyLoggedIn = "Already logged in to the social network.";
const char* const kProfileBusy = "The player's profile is already being fetched.";
}  // namespace SocialTexts

namespace
{
using namespace SocialTexts;
using Puzzle::GameLog;
using Puzzle::JoinTexts;
using System::String;
using Tavix::Social::HttpMethod;
using Tavix::Social::LoginResult;
using Tavix::Social::SocialKit;
using Tavix::Social::TextList;

constexpr const char* kErrorPrefix = "The social network failed: ";
constexpr const char* kErrorSuffix = ".";
constexpr const char* kPublishOnly = "Logging in with publish permissions only.";
constexpr const char* kNoPublishPending =
    "Logged in with read permissions; no publish permissions asked for.";
constexpr const char* kLoginReport = "The social login reported: ";
constexpr const char* kNothingToRequest = "No permissions to request, or not logged in.";
constexpr const char* kPublishGranted = "Publish permissions granted: ";
constexpr const char* kPublishRefused = "Publish permissions refused: ";
constexpr const char* kSendFailed = "The graph request could not be sent: ";
constexpr const char* kNotADictionary = "The reply to ";
constexpr const char* kNotADictionaryMiddle = " is no JSON object: ";
constexpr const char* kUnreadable = "The reply cannot be read: ";
constexpr const char* kReplyError = "The graph request ";
constexpr const char* kReplyErrorMiddle = " failed: ";
constexpr const char* kNoPicture = "The reply to the picture request holds no picture: ";
constexpr const char* kPermissionsRefused = "Permissions cannot be checked while logged out.";
constexpr const char* kPermissionsFailed = "The permission check failed: ";
constexpr const char* kProfileFailed = "The player's profile could not be read: ";
constexpr const char* kProfileMissing = "The player's profile reply holds no profile.";
constexpr const char* kProfileTextBusy = "The profile text is already being fetched.";
constexpr const char* kProfileTextFetching = "Fetching the profile text.";
constexpr const char* kRecordNotFound = "No record has the social id ";
constexpr const char* kFirstNameKey = "first_name";
constexpr const char* kNameKey = "name";
constexpr const char* kLastNameKey = "last_name";
constexpr const char* kProfileTextKey = "first_name";

std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : "";
}

bool IsEmpty(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

String* Message(const ScriptingThrownException& e)
{
    String* message = e.GetException() != nullptr ? e.GetException()->get_Message() : nullptr;
    return message != nullptr ? message : String::New("");
}

// The pieces of a comma-separated text, empty pieces kept; none for an empty text.
TextList* SplitPermissions(String* text)
{
    auto* list = New<TextList>();
    if (IsEmpty(text))
        return list;
    for (String* piece : *text->Split(u','))
        list->Add(piece);
    return list;
}

LoginResult* Failure(String* raw)
{
    return New<LoginResult>(raw);
}

LoginResult* Failure(const char* raw)
{
    return Failure(String::New(raw));
}

LoginResult* FailureAround(String* error)
{
    return Failure(JoinTexts({kErrorPrefix, Text(error), kErrorSuffix}));
}

// The value under the key as text; null when missing or of another kind.
String* TextUnder(ReplyDictionary* dictionary, const char* key)
{
    System::Object* value = nullptr;
    if (dictionary != nullptr)
        dictionary->TryGetValue(String::New(key), value);
    return As<String>(value);
}

// Ordinal text equality; two nulls are equal.
bool SameText(String* a, String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(b);
}

System::Object* BoxedFlag(bool granted)
{
    int64_t value = granted ? 1 : 0;
    return ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &value);
}
}  // namespace

void SocialManager::ctor()
{
    players = New<RecordList>();
    invitableFriends = New<RecordList>();
    gameShown = true;
}

void SocialManager::Initialize()
{
    if (initialising)
    {
        GameLog::LogWarning(kAlreadyInitializing);
        return;
    }
    if (initialised)
    {
        OnInitComplete();
        return;
    }
    initialising = true;
    SocialKit::Init(System::Action::Bind<&SocialManager::OnInitComplete>(this),
                    System::ActionOf<bool>::Bind<&SocialManager::OnGameShownChanged>(this));
}

void SocialManager::OnInitComplete()
{
    initialised = true;
    initialising = false;
    if (Initialized != nullptr)
        Initialized->Invoke(true);
}

void SocialManager::OnGameShownChanged(bool shown)
{
    gameShown = shown;
    if (GameShownChanged != nullptr)
        GameShownChanged->Invoke(shown);
}

bool SocialManager::IsLoggedIn()
{
    return initialised && SocialKit::get_IsLoggedIn();
}

void SocialManager::LogIn(String* publishPermissions)
{
    LogIn(String::New(kDefaultReadPermissions), publishPermissions);
}

void SocialManager::LogIn(String* readPermissions, String* publishPermissions)
{
    TextList* readList = SplitPermissions(readPermissions);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->PublishList = SplitPermissions(publishPermissions);
    if (!initialised)
    {
        CompleteLogin(Failure(kNotInitialized));
        return;
    }
    if (SocialKit::get_IsLoggedIn())
    {
        GameLog::Log(kAlreadyLoggedIn);
        CompleteLogin(Failure(""));
        return;
    }
    if (TavixEngine::Application::get_internetReachability() == 0)
    {
        CompleteLogin(Failure(kNoNetwork));
        return;
    }
    try
    {
        auto* complete = Tavix::Social::LoginCallback::Bind<&SocialManager::CompleteLogin>(this);
        if (readList->get_Count() > 0)
            SocialKit::LogInWithReadPermissions(
                readList, Tavix::Social::LoginCallback::Bind<&SocialRequest::OnReadLogin>(request));
        else if (request->PublishList->get_Count() > 0)
        {
            GameLog::LogWarning(kPublishOnly);
            SocialKit::LogInWithPublishPermissions(request->PublishList, complete);
        }
        else
        {
            GameLog::LogError(kNoPermissions);
            CompleteLogin(Failure(kNoPermissions));
        }
    }
    catch (const ScriptingThrownException& e)
    {
        CompleteLogin(FailureAround(Message(e)));
    }
}

void SocialManager::OnReadLoginResult(LoginResult* result, TextList* publishList)
{
    if (result == nullptr || result->Cancelled)
    {
        CompleteLogin(Failure(kCancelled));
        return;
    }
    if (IsEmpty(result->Error) && SocialKit::get_IsLoggedIn())
    {
        if (publishList != nullptr && publishList->get_Count() > 0)
            SocialKit::LogInWithPublishPermissions(
                publishList,
                Tavix::Social::LoginCallback::Bind<&SocialManager::CompleteLogin>(this));
        else
        {
            GameLog::LogWarning(kNoPublishPending);
            CompleteLogin(result);
        }
        return;
    }
    GameLog::LogError(result->Error);
    CompleteLogin(FailureAround(result->Error));
}

void SocialRequest::OnReadLogin(LoginResult* result)
{
    Manager->OnReadLoginResult(result, PublishList);
}

void SocialManager::CompleteLogin(LoginResult* result)
{
    bool success = IsLoggedIn();
    if (result != nullptr && !IsEmpty(result->Error))
    {
        GameLog::Log(JoinTexts({kLoginReport, Text(result->Error)}));
        success = false;
    }
    if (LoginCompleted != nullptr)
        LoginCompleted->Invoke(success, result);
}

void SocialManager::LogOut()
{
    if (!initialised || loggingOut)
        return;
    SocialKit::LogOut();
    auto* wait = New<LogOutWait>();
    wait->manager = this;
    StartCoroutine(wait);
}

bool LogOutWait::MoveNext()
{
    manager->loggingOut = true;
    if (SocialKit::get_IsLoggedIn())
    {
        current = New<TavixEngine::WaitForSeconds>(0.1f);
        return true;
    }
    manager->FinishLogOut();
    return false;
}

void SocialManager::FinishLogOut()
{
    loggingOut = false;
    if (LoggedOut != nullptr)
        LoggedOut->Invoke(true);
}

bool SocialManager::RequestPublishPermissions(String* publishPermissions,
                                              System::ActionOf<bool>* onDone)
{
    return RequestPermissions(String::New(kDefaultReadPermissions), publishPermissions, onDone);
}

bool SocialManager::RequestPermissions(String* readPermissions, String* publishPermissions,
                                       System::ActionOf<bool>* onDone)
{
    TextList* readList = SplitPermissions(readPermissions);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnBool = onDone;
    request->PublishList = SplitPermissions(publishPermissions);
    auto fail = [&](String* text)
    {
        GameLog::LogError(text);
        if (onDone != nullptr)
            onDone->Invoke(false);
        return false;
    };
    if (!IsLoggedIn())
        return fail(String::New(kNothingToRequest));
    try
    {
        if (readList->get_Count() > 0)
        {
            SocialKit::LogInWithReadPermissions(
                readList,
                Tavix::Social::LoginCallback::Bind<&SocialRequest::OnPermissionReadLogin>(request));
            return true;
        }
        if (request->PublishList->get_Count() > 0)
        {
            SocialKit::LogInWithPublishPermissions(
                request->PublishList,
                Tavix::Social::LoginCallback::Bind<&SocialRequest::OnPermissionPublishLogin>(
                    request));
            return true;
        }
        return fail(String::New(kNothingToRequest));
    }
    catch (const ScriptingThrownException& e)
    {
        return fail(Message(e));
    }
}

void SocialRequest::OnPermissionReadLogin(LoginResult* result)
{
    if (result != nullptr && IsEmpty(result->Error))
    {
        if (PublishList->get_Count() > 0)
            SocialKit::LogInWithPublishPermissions(
                PublishList,
                Tavix::Social::LoginCallback::Bind<&SocialRequest::OnPermissionPublishLogin>(this));
        else if (OnBool != nullptr)
            OnBool->Invoke(SocialKit::get_IsLoggedIn());
        return;
    }
    GameLog::LogError(result != nullptr ? result->Error : String::New(kCancelled));
    if (OnBool != nullptr)
        OnBool->Invoke(false);
}

void SocialRequest::OnPermissionPublishLogin(LoginResult* result)
{
    const bool failed = result == nullptr || !IsEmpty(result->Error);
    if (!failed && SocialKit::get_IsLoggedIn())
        GameLog::Log(JoinTexts({kPublishGranted, Text(result->RawResult)}));
    else
        GameLog::LogError(
            JoinTexts({kPublishRefused, Text(result != nullptr ? result->Error : nullptr)}));
    if (OnBool != nullptr)
        OnBool->Invoke(!failed && SocialKit::get_IsLoggedIn());
}

namespace
{
// Sends the graph request with its adaptor. Logged out, or when the kit
// throws, the caller's delegate hears of it at once (with null and the text).
template <class Reply>
bool SendGraph(SocialManager* manager, String* path, HttpMethod method,
               Tavix::Social::GraphCallback* adaptor, Tavix::Social::FormFields* formFields,
               Reply* onReply)
{
    if (!manager->IsLoggedIn())
    {
        if (onReply != nullptr)
            onReply->Invoke(nullptr, String::New(kNotLoggedIn));
        return false;
    }
    try
    {
        SocialKit::API(path, method, adaptor, formFields);
        return true;
    }
    catch (const ScriptingThrownException& e)
    {
        String* text = JoinTexts({kSendFailed, Text(Message(e))});
        GameLog::LogError(text);
        if (onReply != nullptr)
            onReply->Invoke(nullptr, text);
        return false;
    }
}

SocialRequest* GraphContext(SocialManager* manager, String* path)
{
    auto* request = New<SocialRequest>();
    request->Manager = manager;
    request->Path = path;
    return request;
}
}  // namespace

bool SocialManager::GraphRequest(String* path, HttpMethod method, GraphReplyHandler* onReply,
                                 Tavix::Social::FormFields* formFields)
{
    SocialRequest* request = GraphContext(this, path);
    request->OnGraph = onReply;
    return SendGraph(this, path, method,
                     Tavix::Social::GraphCallback::Bind<&SocialRequest::OnGraphReply>(request),
                     formFields, onReply);
}

void SocialRequest::OnGraphReply(Tavix::Social::GraphResult* result)
{
    String* error = nullptr;
    ReplyDictionary* dictionary = nullptr;
    if (result != nullptr && IsEmpty(result->Error))
    {
        try
        {
            dictionary =
                As<ReplyDictionary>(Tavix::Social::SocialJson::Deserialize(result->RawResult));
            if (dictionary == nullptr)
                error = JoinTexts(
                    {kNotADictionary, Text(Path), kNotADictionaryMiddle, Text(result->RawResult)});
        }
        catch (const ScriptingThrownException& e)
        {
            error = JoinTexts({kUnreadable, Text(result->RawResult), " (", Text(Message(e)), ")"});
        }
    }
    else
        error = JoinTexts({kReplyError, Text(Path), kReplyErrorMiddle,
                           Text(result != nullptr ? result->Error : nullptr)});
    if (error != nullptr)
        GameLog::LogWarning(error);
    if (OnGraph != nullptr)
        OnGraph->Invoke(dictionary, error != nullptr ? error : String::New(""));
}

bool SocialManager::GraphPictureRequest(String* path, HttpMethod method,
                                        PictureReplyHandler* onReply,
                                        Tavix::Social::FormFields* formFields)
{
    SocialRequest* request = GraphContext(this, path);
    request->OnPicture = onReply;
    return SendGraph(this, path, method,
                     Tavix::Social::GraphCallback::Bind<&SocialRequest::OnPictureReply>(request),
                     formFields, onReply);
}

void SocialRequest::OnPictureReply(Tavix::Social::GraphResult* result)
{
    String* error = nullptr;
    TavixEngine::Texture2D* texture = nullptr;
    if (result != nullptr && IsEmpty(result->Error))
    {
        texture = result->Texture;
        if (!TavixEngine::Object::op_Implicit(texture))
        {
            texture = nullptr;
            error = JoinTexts({kNoPicture, Text(Path)});
        }
    }
    else
        error = JoinTexts({kReplyError, Text(Path), kReplyErrorMiddle,
                           Text(result != nullptr ? result->Error : nullptr)});
    if (error != nullptr)
        GameLog::LogWarning(error);
    if (OnPicture != nullptr)
        OnPicture->Invoke(texture, error != nullptr ? error : String::New(""));
}

bool SocialManager::FetchPermissions(PermissionsHandler* onDone)
{
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnPermissionMap = onDone;
    if (!IsLoggedIn())
    {
        GameLog::LogWarning(kPermissionsRefused);
        if (onDone != nullptr)
            onDone->Invoke(false, nullptr);
        return false;
    }
    return GraphRequest(String::New(kPermissionsPath), HttpMethod::GET,
                        GraphReplyHandler::Bind<&SocialRequest::OnPermissions>(request), nullptr);
}

void SocialRequest::OnPermissions(ReplyDictionary* reply, String* error)
{
    auto* map = New<PermissionMap>();
    bool success = false;
    if (IsEmpty(error))
    {
        // A reply without the data list, or of the wrong shape, is a failed
        // check, not an exception out of the handler.
        System::Object* data = nullptr;
        if (reply != nullptr && reply->TryGetValue(String::New(kDataKey), data))
        {
            success = true;
            if (auto* list = As<Tavix::Social::JSONList>(data))
                for (int32_t i = 0; i < list->get_Count(); ++i)
                {
                    auto* entry = As<ReplyDictionary>(list->get_Item(i));
                    System::Object* name = nullptr;
                    System::Object* status = nullptr;
                    if (entry == nullptr ||
                        !entry->TryGetValue(String::New(kPermissionKey), name) ||
                        !entry->TryGetValue(String::New(kStatusKey), status) || name == nullptr)
                        continue;
                    const bool granted =
                        status != nullptr && status->Equals(String::New(kGrantedStatus));
                    map->set_Item(name->ToString(), BoxedFlag(granted));
                }
        }
        else
            GameLog::LogWarning(JoinTexts({kPermissionsFailed, kDataKey}));
    }
    else
        GameLog::LogWarning(JoinTexts({kPermissionsFailed, Text(error)}));
    if (OnPermissionMap != nullptr)
        OnPermissionMap->Invoke(success, map);
}

bool SocialManager::FetchOwnProfile(ProfileHandler* onDone)
{
    if (fetchingOwnProfile)
    {
        GameLog::LogWarning(kProfileBusy);
        return false;
    }
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnProfile = onDone;
    fetchingOwnProfile = true;
    GraphRequest(String::New(kOwnProfilePath), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnOwnProfile>(request), nullptr);
    return true;
}

void SocialRequest::OnOwnProfile(ReplyDictionary* reply, String* error)
{
    String* empty = String::New("");
    String *first = empty, *second = empty, *third = empty;
    if (!IsEmpty(error))
        GameLog::LogWarning(JoinTexts({kProfileFailed, Text(error)}));
    else if (reply != nullptr)
    {
        first = TextUnder(reply, kFirstNameKey);
        second = TextUnder(reply, kNameKey);
        third = TextUnder(reply, kLastNameKey);
    }
    else
        GameLog::LogWarning(kProfileMissing);
    Manager->fetchingOwnProfile = false;
    if (OnProfile != nullptr)
        OnProfile->Invoke(first, second, third);
}

bool SocialManager::FetchProfileText(TextHandler* onDone)
{
    if (fetchingProfileText)
    {
        GameLog::LogWarning(kProfileTextBusy);
        return false;
    }
    GameLog::Log(kProfileTextFetching);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnText = onDone;
    fetchingProfileText = true;
    GraphRequest(String::New(kProfileTextPath), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnProfileText>(request), nullptr);
    return true;
}

void SocialRequest::OnProfileText(ReplyDictionary* reply, String* error)
{
    String* text = String::New("");
    if (!IsEmpty(error))
        GameLog::LogWarning(JoinTexts({kProfileFailed, Text(error)}));
    else if (reply != nullptr)
        text = TextUnder(reply, kProfileTextKey);
    else
        GameLog::LogWarning(kProfileMissing);
    Manager->fetchingProfileText = false;
    if (OnText != nullptr)
        OnText->Invoke(text);
}

CloudRecord* SocialManager::FindRecord(String* id)
{
    // Without a token (logged out) the own record is not known by id.
    Tavix::Social::AccessToken* token = SocialKit::get_CurrentAccessToken();
    if (token != nullptr && SameText(id, token->UserId))
        return ownRecord;
    for (RecordList* list : {players, invitableFriends})
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (CloudRecord* record = list->get_Item(i);
                record != nullptr && SameText(record->Id, id))
                return record;
    GameLog::LogError(JoinTexts({kRecordNotFound, Text(id)}));
    return nullptr;
}

#define TAVIX_SOCIAL_EVENT(Name, Type)                                                             \
    void SocialManager::add_##Name(Type* handler)                                                  \
    {                                                                                              \
        Name = Type::Combine(Name, handler);                                                       \
    }                                                                                              \
    void SocialManager::remove_##Name(Type* handler)                                               \
    {                                                                                              \
        Name = Type::Remove(Name, handler);                                                        \
    }
TAVIX_SOCIAL_EVENT(Initialized, System::ActionOf<bool>)
TAVIX_SOCIAL_EVENT(GameShownChanged, System::ActionOf<bool>)
TAVIX_SOCIAL_EVENT(LoginCompleted, LoginCompletedHandler)
TAVIX_SOCIAL_EVENT(LoggedOut, System::ActionOf<bool>)
TAVIX_SOCIAL_EVENT(RecordPictureLoaded, RecordHandler)
TAVIX_SOCIAL_EVENT(OwnPictureLoaded, TextureHandler)
TAVIX_SOCIAL_EVENT(OwnScoreFetched, ScoreHandler)
TAVIX_SOCIAL_EVENT(ScorePosted, ScoreHandler)
#undef TAVIX_SOCIAL_EVENT
}  // namespace Game::Online

#define TAVIX_SOCIAL_DELEGATE_METADATA(Name)                                                       \
    TAVIX_MANAGED_CLASS_METADATA(Game::Online::Name, "Game.Online", "Game.Online", #Name)          \
    {                                                                                              \
        b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);                                \
        b.Method("Invoke", &Game::Online::Name::Invoke);                                           \
    }
TAVIX_SOCIAL_DELEGATE_METADATA(LoginCompletedHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(RecordHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(TextureHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(ScoreHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(GraphReplyHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(PictureReplyHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(PermissionsHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(ProfileHandler)
TAVIX_SOCIAL_DELEGATE_METADATA(TextHandler)
#undef TAVIX_SOCIAL_DELEGATE_METADATA

TAVIX_MANAGED_CLASS_METADATA(Game::Online::SocialManager, "Game.Online", "Game.Online",
                             "SocialManager")
{
    using M = Game::Online::SocialManager;
    b.Field("initialising", &M::initialising, kScriptingFieldPrivate);
    b.Field("loggingOut", &M::loggingOut, kScriptingFieldPrivate);
    b.Field("fetchingPlayers", &M::fetchingPlayers, kScriptingFieldPrivate);
    b.Field("fetchingInvitableFriends", &M::fetchingInvitableFriends, kScriptingFieldPrivate);
    b.Field("players", &M::players, kScriptingFieldPrivate);
    b.Field("invitableFriends", &M::invitableFriends, kScriptingFieldPrivate);
    b.Field("fetchingScores", &M::fetchingScores, kScriptingFieldPrivate);
    b.Field("loadingLeaderboardWindow", &M::loadingLeaderboardWindow, kScriptingFieldPrivate);
    b.Field("leaderboard", &M::leaderboard, kScriptingFieldPrivate);
    b.Field("fetchingOwnPicture", &M::fetchingOwnPicture, kScriptingFieldPrivate);
    b.Field("fetchingOwnProfile", &M::fetchingOwnProfile, kScriptingFieldPrivate);
    b.Field("fetchingProfileText", &M::fetchingProfileText, kScriptingFieldPrivate);
    b.Field("fetchingOwnScore", &M::fetchingOwnScore, kScriptingFieldPrivate);
    b.Field("postingScore", &M::postingScore, kScriptingFieldPrivate);
    b.Field("publishing", &M::publishing, kScriptingFieldPrivate);
    b.Field("Initialized", &M::Initialized, kScriptingFieldPrivate);
    b.Field("GameShownChanged", &M::GameShownChanged, kScriptingFieldPrivate);
    b.Field("LoginCompleted", &M::LoginCompleted, kScriptingFieldPrivate);
    b.Field("LoggedOut", &M::LoggedOut, kScriptingFieldPrivate);
    b.Field("RecordPictureLoaded", &M::RecordPictureLoaded, kScriptingFieldPrivate);
    b.Field("OwnPictureLoaded", &M::OwnPictureLoaded, kScriptingFieldPrivate);
    b.Field("OwnScoreFetched", &M::OwnScoreFetched, kScriptingFieldPrivate);
    b.Field("ScorePosted", &M::ScorePosted, kScriptingFieldPrivate);
    b.Field("gameShown", &M::gameShown, kScriptingFieldPrivate);
    b.Field("initialised", &M::initialised, kScriptingFieldPrivate);
    b.Field("ownRecord", &M::ownRecord, kScriptingFieldPrivate);
    b.Method(".ctor", &M::ctor);
    b.Method("Initialize", &M::Initialize);
    b.Method("OnInitComplete", &M::OnInitComplete);
    b.Method("OnGameShownChanged", &M::OnGameShownChanged);
    b.Method("get_IsInitialized", &M::get_IsInitialized);
    b.Method("set_IsInitialized", &M::set_IsInitialized);
    b.Method("get_IsGameShown", &M::get_IsGameShown);
    b.Method("set_IsGameShown", &M::set_IsGameShown);
    b.Method("IsLoggedIn", &M::IsLoggedIn);
    b.Method("LogIn", static_cast<void (M::*)(System::String*, System::String*)>(&M::LogIn));
    b.Method("LogIn", static_cast<void (M::*)(System::String*)>(&M::LogIn));
    b.Method("OnReadLoginResult", &M::OnReadLoginResult);
    b.Method("CompleteLogin", &M::CompleteLogin);
    b.Method("LogOut", &M::LogOut);
    b.Method("RequestPermissions", &M::RequestPermissions);
    b.Method("RequestPublishPermissions", &M::RequestPublishPermissions);
    b.Method("GraphRequest", &M::GraphRequest);
    b.Method("GraphPictureRequest", &M::GraphPictureRequest);
    b.Method("FetchPermissions", &M::FetchPermissions);
    b.Method("FetchOwnProfile", &M::FetchOwnProfile);
    b.Method("FetchProfileText", &M::FetchProfileText);
    b.Method("FindRecord", &M::FindRecord);
    b.Method("get_Players", &M::get_Players);
    b.Method("get_InvitableFriends", &M::get_InvitableFriends);
    b.Method("get_OwnRecord", &M::get_OwnRecord);
    b.Method("set_OwnRecord", &M::set_OwnRecord);
    b.Method("add_Initialized", &M::add_Initialized);
    b.Method("remove_Initialized", &M::remove_Initialized);
    b.Method("add_GameShownChanged", &M::add_GameShownChanged);
    b.Method("remove_GameShownChanged", &M::remove_GameShownChanged);
    b.Method("add_LoginCompleted", &M::add_LoginCompleted);
    b.Method("remove_LoginCompleted", &M::remove_LoginCompleted);
    b.Method("add_LoggedOut", &M::add_LoggedOut);
    b.Method("remove_LoggedOut", &M::remove_LoggedOut);
    b.Method("add_RecordPictureLoaded", &M::add_RecordPictureLoaded);
    b.Method("remove_RecordPictureLoaded", &M::remove_RecordPictureLoaded);
    b.Method("add_OwnPictureLoaded", &M::add_OwnPictureLoaded);
    b.Method("remove_OwnPictureLoaded", &M::remove_OwnPictureLoaded);
    b.Method("add_OwnScoreFetched", &M::add_OwnScoreFetched);
    b.Method("remove_OwnScoreFetched", &M::remove_OwnScoreFetched);
    b.Method("add_ScorePosted", &M::add_ScorePosted);
    b.Method("remove_ScorePosted", &M::remove_ScorePosted);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::LogOutWait, "Game.Online", "Game.Online", "LogOutWait")
{
    using W = Game::Online::LogOutWait;
    b.Interface<System::Collections::IEnumerator>();
    b.Field("manager", &W::manager, kScriptingFieldPrivate);
    b.Field("current", &W::current, kScriptingFieldPrivate);
    b.Method("MoveNext", &W::MoveNext);
    b.Method("get_Current", &W::get_Current);
    b.Method("Reset", &W::Reset);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Online::SocialRequest, "Game.Online", "Game.Online",
                             "SocialRequest")
{
    using R = Game::Online::SocialRequest;
    b.Field("Manager", &R::Manager, kScriptingFieldPrivate);
    b.Field("Path", &R::Path, kScriptingFieldPrivate);
    b.Field("PublishList", &R::PublishList, kScriptingFieldPrivate);
    b.Field("OnBool", &R::OnBool, kScriptingFieldPrivate);
    b.Field("OnGraph", &R::OnGraph, kScriptingFieldPrivate);
    b.Field("OnPicture", &R::OnPicture, kScriptingFieldPrivate);
    b.Field("OnPermissionMap", &R::OnPermissionMap, kScriptingFieldPrivate);
    b.Field("OnProfile", &R::OnProfile, kScriptingFieldPrivate);
    b.Field("OnText", &R::OnText, kScriptingFieldPrivate);
    b.Method("OnReadLogin", &R::OnReadLogin);
    b.Method("OnPermissionReadLogin", &R::OnPermissionReadLogin);
    b.Method("OnPermissionPublishLogin", &R::OnPermissionPublishLogin);
    b.Method("OnGraphReply", &R::OnGraphReply);
    b.Method("OnPictureReply", &R::OnPictureReply);
    b.Method("OnPermissions", &R::OnPermissions);
    b.Method("OnOwnProfile", &R::OnOwnProfile);
    b.Method("OnProfileText", &R::OnProfileText);
}

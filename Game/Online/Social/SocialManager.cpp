/*
 * Wraps the social kit for the game: start-up, login, graph requests, friend lists, pictures,
 * scores, invitations and shares. A typical manager method makes a SocialRequest that holds its
 * arguments and the caller's handler, and binds one of that object's methods to the kit call; that
 * method later reads the reply, updates the manager and calls the handler. Longer tasks chain
 * several such steps, for example a permission check before a post. Busy flags on the manager keep
 * out a second run of the same task and are cleared by the reply methods. Initialize has to
 * complete before LogIn or GraphRequest can succeed.
 */
#include "Game/Online/Social/SocialManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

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
// Used both as the key looked up in the permission map and as the permission asked for when it is
// absent, so the two steps of a post or share agree on the name.
const char* const kPublishPermission = "publish_actions";
const char* const kNotInitialized = "The social network is not initialised.";
const char* const kNoNetwork = "The internet cannot be reached.";
const char* const kNoPermissions = "No permissions were asked for.";
const char* const kCancelled = "The login was cancelled.";
const char* const kNotLoggedIn = "Not logged in to the social network.";
const char* const kAlreadyInitializing = "The social network is already being initialised.";
const char* const kAlreadyLoggedIn = "Already logged in to the social network.";
const char* const kProfileBusy = "The player's profile is already being fetched.";
// OnListDone and OnFriendList compare a request's path with this text and the next to tell the two
// lists apart, so a fetch has to use them unchanged.
const char* const kPlayersPath = "me/friends";
const char* const kInvitableFriendsPath = "me/invitable_friends";
const char* const kOwnPicturePath = "me/picture";
const char* const kPlayersBusy = "The players are already being fetched.";
const char* const kInvitableBusy = "The invitable friends are already being fetched.";
const char* const kNoFriends = "The friend list is empty.";
const char* const kScoresBusy = "The scores are already being fetched.";
const char* const kScorePostPath = "me/scores";
const char* const kActionMarker = "askfor";
const char* const kBatchLimitWarning = "A batch holds at most ";
}  // namespace SocialTexts

namespace
{
using namespace SocialTexts;
using Game::Board::Deref;
using Game::Board::GameLog;
using Game::Board::JoinTexts;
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
constexpr const char* kIdKey = "id";
constexpr const char* kPictureKey = "picture";
constexpr const char* kAddressKey = "url";
constexpr const char* kWidthField = "width";
constexpr const char* kHeightField = "height";
constexpr const char* kUserPictureSuffix = "/picture";
constexpr const char* kFriendListFailed = "The friend list could not be read: ";
constexpr const char* kFriendListUnknown = "No friend list has the path ";
constexpr const char* kOwnPictureBusy = "The player's picture is already being fetched.";
constexpr const char* kOwnPictureFailed = "The player's picture could not be loaded: ";
constexpr const char* kDownloading = "Downloading a picture from ";
constexpr const char* kBatchSize = "Picture batch of ";
constexpr const char* kBatchPending = "Pictures pending: ";
constexpr const char* kBatchLoaded = "Picture loaded for ";
constexpr const char* kBatchFailed = "No picture for ";
// Width and height of the pictures RequestRecordPicture asks for by itself; a batch by id brings
// its own size.
constexpr int32_t kRecordPictureSize = 128;
constexpr const char* kScoresPathSuffix = "/scores";
constexpr const char* kOwnScoresPath = "me/scores";
constexpr const char* kUserKey = "user";
constexpr const char* kScoreKey = "score";
constexpr const char* kFieldsField = "fields";
constexpr const char* kAccessTokenField = "access_token";
constexpr const char* kPlayersFetchFailed = "The players could not be fetched for their scores.";
constexpr const char* kScoresFailed = "The scores could not be read: ";
constexpr const char* kOwnScoreBusy = "The player's score is already being fetched.";
constexpr const char* kOwnScoreFailed = "The player's score could not be read: ";
constexpr const char* kPostBusy = "A score is already being posted.";
constexpr const char* kWindowBusy = "The leaderboard window is already being loaded.";
constexpr const char* kWindowLoading = "Loading the leaderboard window.";
constexpr const char* kWindowSize = "Leaderboard window of ";
constexpr const char* kWindowSelect = "Selecting a window of the leaderboard of ";
constexpr const char* kOwnScoreUpdate = "The own leaderboard entry gets a new score: ";
constexpr const char* kPosting = "Posting the score ";
constexpr const char* kAskingPublish = "Asking for the publish permission to post a score.";
constexpr const char* kPublishRefusedPost =
    "The publish permission was refused; no score is posted.";
constexpr const char* kPostCheckFailed =
    "The permissions could not be checked before posting; logged in: ";
constexpr const char* kSubmitting = "Submitting the score ";
constexpr const char* kSubmitted = "The score was posted.";
constexpr const char* kSubmitFailed = "The score could not be posted: ";
constexpr const char* kRequestsPath = "me/apprequests";
constexpr const char* kRequestFields = "id,message,from,action_type,object,data";
constexpr const char* kRequestTextKey = "message";
constexpr const char* kRequestUserKey = "from";
constexpr const char* kRequestObjectKey = "object";
constexpr const char* kActionTypeKey = "action_type";
constexpr const char* kIdPathPrefix = "";
constexpr const char* kRelativeUrlField = "relative_url";
constexpr const char* kMethodField = "method";
constexpr const char* kBatchField = "batch";
constexpr const char* kIncludeHeadersField = "include_headers";
constexpr const char* kIncludeHeadersValue = "false";
constexpr const char* kBatchPath = "/";
constexpr const char* kFlagField = "explicitly_shared";
constexpr const char* kShareFailureMarker = "cancelled";
constexpr const char* kCancelFlagKey = "cancelled";
constexpr const char* kGestureKey = "gesture";
constexpr const char* kCancelGesture = "cancel";
constexpr int32_t kBatchLimit = 50;
constexpr const char* kInviteFailed = "The invitation failed: ";
constexpr const char* kGameRequestFailed = "The game request for ";
constexpr const char* kPublishBusy = "A share or a post is already being made.";
constexpr const char* kPublishing = "Publishing with the permission granted.";
constexpr const char* kAskingPublishShare = "Asking for the publish permission to share.";
constexpr const char* kPublishRefusedShare =
    "The publish permission was refused; nothing is shared.";
constexpr const char* kPublishCheckFailed =
    "The permissions could not be checked before sharing; logged in: ";

// Null becomes an empty text, so messages and paths can be built from whatever a reply held.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : "";
}

// Null and a text of length zero count alike. The reply methods read "no error" this way,
// whichever of the two they are given.
bool IsEmpty(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}

// Never returns null: an exception without an object or without a message gives an empty text,
// which can be logged or handed to a handler as it is.
String* Message(const ScriptingThrownException& e)
{
    String* message = e.GetException() != nullptr ? e.GetException()->get_Message() : nullptr;
    return message != nullptr ? message : String::New("");
}

// The pieces of a comma-separated text, empty pieces kept; none for an empty text.
TextList* SplitPermissions(String* text)
{
    auto* list = New<TextList>();
    // Split in the .NET manner gives one empty piece for an empty text. Callers take a count above
    // zero as permissions to ask for, so an empty text has to leave here with a count of zero.
    if (IsEmpty(text))
        return list;
    // "public_profile,user_friends" gives two entries; "a,,b" gives three, the middle one empty.
    for (String* piece : *text->Split(u','))
        list->Add(piece);
    return list;
}

// Failures found on this side are wrapped as a login result too, so CompleteLogin and its
// listeners deal with one type only.
LoginResult* Failure(String* raw)
{
    return New<LoginResult>(raw);
}

LoginResult* Failure(const char* raw)
{
    return Failure(String::New(raw));
}

// An error text of "timeout" becomes "The social network failed: timeout.".
LoginResult* FailureAround(String* error)
{
    return Failure(JoinTexts({kErrorPrefix, Text(error), kErrorSuffix}));
}

// The value under the key as text; null when missing or of another kind.
String* TextUnder(ReplyDictionary* dictionary, const char* key)
{
    System::Object* value = nullptr;
    // A null dictionary is allowed, so lookups can be nested: OnFriendList passes the outcome of a
    // cast straight in, without a test of its own.
    if (dictionary != nullptr)
        dictionary->TryGetValue(String::New(key), value);
    return As<String>(value);
}

// Ordinal text equality; two nulls are equal.
bool SameText(String* a, String* b)
{
    // Equals cannot be called on a null text, so nulls are settled first. Callers that must not
    // match a missing id against another missing id have to test for null themselves, as
    // OnPlayerScores does.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->Equals(b);
}

// Boxes the flag as a 64-bit integer, 1 or 0, and not as a bool. OnPermissionsForPost and
// OnPermissionsForPublish unbox it as int64_t and test for a value above 0, so the three places
// have to change together.
System::Object* BoxedFlag(bool granted)
{
    int64_t value = granted ? 1 : 0;
    return ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &value);
}
}  // namespace

void SocialManager::ctor()
{
    // Both lists exist from the start, so FindRecord can walk them and FetchPlayerScores can count
    // them without a null test. gameShown starts true, since the kit reports only changes to it.
    players = New<RecordList>();
    invitableFriends = New<RecordList>();
    gameShown = true;
}

// Starts the kit once. A further call while the first is out is only logged; a further call after
// it has finished raises Initialized again, so a late caller hears the event too.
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
    // Set before Init, because OnInitComplete clears it. Should the kit call back inside Init, a
    // flag set afterwards would stay true and block later calls.
    initialising = true;
    SocialKit::Init(System::Action::Bind<&SocialManager::OnInitComplete>(this),
                    System::ActionOf<bool>::Bind<&SocialManager::OnGameShownChanged>(this));
}

void SocialManager::OnInitComplete()
{
    // Both flags have their final values before the event, so a listener can call LogIn from its
    // handler and not be turned away as uninitialised.
    initialised = true;
    initialising = false;
    if (Initialized != nullptr)
        Initialized->Invoke(true);
}

void SocialManager::OnGameShownChanged(bool shown)
{
    // Stored before the event is raised, so listeners that ask the manager, and a running
    // GameShownWait, see the new state.
    gameShown = shown;
    if (GameShownChanged != nullptr)
        GameShownChanged->Invoke(shown);
}

bool SocialManager::IsLoggedIn()
{
    // The kit is not asked before start-up has completed; until then the answer is false.
    return initialised && SocialKit::get_IsLoggedIn();
}

void SocialManager::LogIn(String* publishPermissions)
{
    // The default read permissions are never empty, so this overload goes through the read login
    // first and reaches the publish login from OnReadLoginResult.
    LogIn(String::New(kDefaultReadPermissions), publishPermissions);
}

// Runs a login in up to two steps, read permissions first and publish permissions after them.
// Refusals along the way also end in CompleteLogin, so a LoginCompleted listener hears about them
// as well, and hears it before LogIn returns.
void SocialManager::LogIn(String* readPermissions, String* publishPermissions)
{
    TextList* readList = SplitPermissions(readPermissions);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    // The publish list travels in the request object, because the callback of the read login
    // receives nothing but the result.
    request->PublishList = SplitPermissions(publishPermissions);
    if (!initialised)
    {
        CompleteLogin(Failure(kNotInitialized));
        return;
    }
    if (SocialKit::get_IsLoggedIn())
    {
        // Being logged in already is not silent either: it goes through CompleteLogin, which asks
        // the login state again and tells the listeners.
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
        // With read permissions the publish list waits for the second step. Without them the
        // publish login is the only step, and its answer goes straight to CompleteLogin.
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
        // An exception from the kit becomes an ordinary failed login, so the caller of LogIn needs
        // no handler for it.
        CompleteLogin(FailureAround(Message(e)));
    }
}

// Decides what follows the read login. A null or cancelled result ends the login; an answer
// without an error goes on to the publish login if publish permissions were asked for and
// completes otherwise; anything else is a failure carrying the kit's error.
void SocialManager::OnReadLoginResult(LoginResult* result, TextList* publishList)
{
    if (result == nullptr || result->Cancelled)
    {
        CompleteLogin(Failure(kCancelled));
        return;
    }
    // A missing error is not enough: the kit must also report the player as logged in before the
    // publish login is tried on top of it.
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
    // Joins the kit's result with the publish list that LogIn stored, the one thing the manager's
    // method cannot know by itself.
    Manager->OnReadLoginResult(result, PublishList);
}

// The common end of the login paths. Success is asked from IsLoggedIn and then withdrawn if the
// result carries an error, so a publish step that fails reports false even though the read login
// before it still holds.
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
    // Ignored before start-up and while an earlier logout is still being awaited, so LoggedOut is
    // not raised twice for one logout.
    if (!initialised || loggingOut)
        return;
    SocialKit::LogOut();
    // The return of the kit's LogOut is not taken as the end of it: LogOutWait polls the kit, and
    // FinishLogOut raises LoggedOut when the login is gone.
    auto* wait = New<LogOutWait>();
    wait->manager = this;
    StartCoroutine(wait);
}

TavixEngine::Coroutine* SocialManager::WaitUntilGameShown()
{
    auto* wait = New<GameShownWait>();
    wait->manager = this;
    return StartCoroutine(wait);
}

ManagedRoutine GameShownWait::Steps()
{
    started = true;
    // This yield comes before the first test, so the wait lasts at least one frame even if the
    // game is already shown.
    co_yield nullptr;
    while (!manager->get_IsGameShown())
        co_yield nullptr;
}

ManagedRoutine LogOutWait::Steps()
{
    // Polls about ten times a second until the kit no longer reports a login. The flag is raised
    // before the test, so LogOut calls made during the wait are turned away, and a kit that is
    // logged out at once leaves the loop without waiting.
    for (;;)
    {
        manager->loggingOut = true;
        if (!SocialKit::get_IsLoggedIn())
            break;
        co_yield New<TavixEngine::WaitForSeconds>(0.1f);
    }
    manager->FinishLogOut();
}

void SocialManager::FinishLogOut()
{
    // Lowered before the event, so a listener that calls LogOut again is not turned away by the
    // guard there.
    loggingOut = false;
    if (LoggedOut != nullptr)
        LoggedOut->Invoke(true);
}

bool SocialManager::RequestPublishPermissions(String* publishPermissions,
                                              System::ActionOf<bool>* onDone)
{
    // Passes the default read permissions along, so the publish login comes second, after a read
    // login that confirms them.
    return RequestPermissions(String::New(kDefaultReadPermissions), publishPermissions, onDone);
}

// Asks a player who is already logged in for more permissions. LoginCompleted is not raised; the
// answer goes to onDone alone. The result says whether a login request went out, and when it is
// false, onDone has already been called with false.
bool SocialManager::RequestPermissions(String* readPermissions, String* publishPermissions,
                                       System::ActionOf<bool>* onDone)
{
    TextList* readList = SplitPermissions(readPermissions);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnBool = onDone;
    request->PublishList = SplitPermissions(publishPermissions);
    // Shared by the three refusals: it logs the text, tells the caller and supplies the return
    // value, so the callback and the result cannot disagree.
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
        // One request object serves both steps: OnPermissionReadLogin takes the publish list from
        // it and binds the next callback to it again. Without read permissions the first step is
        // left out.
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

// Takes over after the read login of RequestPermissions. While publish permissions are still to be
// asked for, the caller is not told yet, as OnPermissionPublishLogin will do that; otherwise the
// answer is the login state the kit reports.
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

// The caller hears true only if there is a result, it carries no error and the kit reports a
// login. The log line and the handler follow the same condition.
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
    // A refusal calls onReply inside this call. Senders that hold a busy flag rely on it: their
    // reply method runs and clears the flag although nothing was sent.
    if (!manager->IsLoggedIn())
    {
        if (onReply != nullptr)
            onReply->Invoke(nullptr, String::New(kNotLoggedIn));
        return false;
    }
    try
    {
        // The kit gets the adaptor and not onReply. The adaptor turns the raw result into the
        // dictionary or texture that the caller's handler takes.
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

// The path is kept for more than messages: OnListDone and OnFriendList read it to learn which list
// they are serving.
SocialRequest* GraphContext(SocialManager* manager, String* path)
{
    auto* request = New<SocialRequest>();
    request->Manager = manager;
    request->Path = path;
    return request;
}
}  // namespace

// Sends a request whose reply should be a JSON object. The handler gets the dictionary with an
// empty error, or null with an error text; the error itself is never null, so handlers test it
// with IsEmpty. If false is returned, the handler has already been called.
bool SocialManager::GraphRequest(String* path, HttpMethod method, GraphReplyHandler* onReply,
                                 Tavix::Social::FormFields* formFields)
{
    SocialRequest* request = GraphContext(this, path);
    request->OnGraph = onReply;
    return SendGraph(this, path, method,
                     Tavix::Social::GraphCallback::Bind<&SocialRequest::OnGraphReply>(request),
                     formFields, onReply);
}

// Three kinds of failure look the same to the handler, null with a text: an error from the kit, a
// body that cannot be parsed, and a body that parses to something other than an object, such as a
// JSON list.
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
    // Called outside the try block, so an exception thrown by the handler is not mistaken for an
    // unreadable reply.
    if (OnGraph != nullptr)
        OnGraph->Invoke(dictionary, error != nullptr ? error : String::New(""));
}

// The counterpart of GraphRequest for replies that are a picture. It follows the same rules for
// refusals and for the error text, but the texture comes from the result itself and no JSON is
// parsed.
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
        // The engine's object test can be false for a pointer that is not null, as in Unity. Such
        // a texture is turned into a real null, so handlers can compare it plainly.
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

// Reads the player's permissions into a map from name to a boxed 1 or 0. Logged out, the handler
// hears false with a null map at once; after a reply it gets a map in either outcome, empty when
// the check failed. Handlers have to allow for both.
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
                    // An entry without a name or a status is left out of the map, while one whose
                    // status is not "granted" is entered with 0. The publish checks treat both as
                    // not granted.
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

// True means that the outcome reaches onDone, perhaps before this returns; it does not mean that
// the request could be sent. False means that a fetch is already out and onDone will not be called
// for this one.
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
    // Raised before sending. Logged out, GraphRequest runs OnOwnProfile before it returns, and
    // that clears the flag; raised afterwards, the flag would stay set and block later fetches.
    // The other fetches in this class follow the same order.
    fetchingOwnProfile = true;
    GraphRequest(String::New(kOwnProfilePath), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnOwnProfile>(request), nullptr);
    return true;
}

// On failure the handler gets three empty texts. On success a key the reply lacks gives null, as
// TextUnder returns it, so a handler has to expect both forms.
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
    // Cleared before the handler runs, so the handler may start the next fetch itself.
    Manager->fetchingOwnProfile = false;
    if (OnProfile != nullptr)
        OnProfile->Invoke(first, second, third);
}

bool SocialManager::FetchProfileText(TextHandler* onDone)
{
    // This flag is separate from the one of FetchOwnProfile, so the two fetches may be out at the
    // same time.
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
    // The text follows the rule of OnOwnProfile: empty after a failed request, null if the reply
    // came without the key.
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
    // The own id is settled first and gives ownRecord as it stands, without a search of the lists.
    if (token != nullptr && SameText(id, token->UserId))
        return ownRecord;
    // Players come before invitable friends and the first match wins. Leaderboard entries are not
    // searched, so a person known only from the leaderboard is not found.
    for (RecordList* list : {players, invitableFriends})
        for (int32_t i = 0; i < list->get_Count(); ++i)
            if (CloudRecord* record = list->get_Item(i);
                record != nullptr && SameText(record->Id, id))
                return record;
    GameLog::LogError(JoinTexts({kRecordNotFound, Text(id)}));
    return nullptr;
}

namespace
{
// A friend list fetch behind its busy flag; the flag is cleared before the
// caller hears the outcome.
bool FetchListOnce(SocialManager* manager, bool& busy, const char* warning, const char* path,
                   System::ActionOf<bool>* onDone)
{
    if (busy)
    {
        GameLog::LogWarning(warning);
        return false;
    }
    // This is a reference to one of the manager's two flags. It is up before the request goes out,
    // because a refusal reaches OnListDone within the call below.
    busy = true;
    SocialRequest* request = GraphContext(manager, String::New(path));
    request->OnBool = onDone;
    // FetchFriendList makes a second request object, which parses the reply. The one made here
    // only lowers the flag and passes the outcome on.
    return manager->FetchFriendList(
        request->Path, System::ActionOf<bool>::Bind<&SocialRequest::OnListDone>(request));
}
}  // namespace

bool SocialManager::FetchPlayers(System::ActionOf<bool>* onDone)
{
    return FetchListOnce(this, fetchingPlayers, kPlayersBusy, kPlayersPath, onDone);
}

bool SocialManager::FetchInvitableFriends(System::ActionOf<bool>* onDone)
{
    return FetchListOnce(this, fetchingInvitableFriends, kInvitableBusy, kInvitableFriendsPath,
                         onDone);
}

void SocialRequest::OnListDone(bool success)
{
    // The path chooses the flag. FetchListOnce is given just two paths, so whatever is not the
    // players' path belongs to the invitable friends.
    if (SameText(Path, String::New(kPlayersPath)))
        Manager->fetchingPlayers = false;
    else
        Manager->fetchingInvitableFriends = false;
    if (OnBool != nullptr)
        OnBool->Invoke(success);
}

// Guards nothing by itself; the busy flags belong to FetchListOnce. A path other than the two
// known ones is fetched as well, but OnFriendList reports it as failed, because there is no list
// to keep it in.
bool SocialManager::FetchFriendList(String* path, System::ActionOf<bool>* onDone)
{
    SocialRequest* request = GraphContext(this, path);
    request->OnBool = onDone;
    GraphRequest(path, HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnFriendList>(request), nullptr);
    return true;
}

// Builds the new list aside and gives it to the manager only after the last entry has been read,
// so a bad entry halfway cannot leave a half-filled list behind. Each way out goes through finish,
// which tells the caller once.
void SocialRequest::OnFriendList(ReplyDictionary* reply, String* error)
{
    auto finish = [&](bool outcome)
    {
        if (OnBool != nullptr)
            OnBool->Invoke(outcome);
    };
    if (!IsEmpty(error))
    {
        GameLog::LogError(JoinTexts({kFriendListFailed, Text(error)}));
        return finish(false);
    }
    if (reply == nullptr)
        return finish(true);
    const bool isPlayers = SameText(Path, String::New(kPlayersPath));
    const bool isInvitable = SameText(Path, String::New(kInvitableFriendsPath));
    // A data value that is no list, or entries that are no objects, are a
    // failed fetch: the old list stays.
    System::Object* data = nullptr;
    reply->TryGetValue(String::New(kDataKey), data);
    auto* entries = As<Tavix::Social::JSONList>(data);
    if (entries == nullptr)
    {
        GameLog::LogError(JoinTexts({kFriendListFailed, kDataKey}));
        return finish(false);
    }
    auto* records = New<RecordList>();
    // An empty list is only a warning: it replaces the old list and counts as success, as a player
    // may have no such friends.
    if (entries->get_Count() == 0)
        GameLog::LogWarning(kNoFriends);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        auto* entry = As<ReplyDictionary>(entries->get_Item(i));
        if (entry == nullptr)
        {
            GameLog::LogError(JoinTexts({kFriendListFailed, "an entry is no object"}));
            return finish(false);
        }
        // The address sits two levels down, under picture, data and url. An entry without a
        // picture keeps the empty address set here; one whose picture lacks a level gets null from
        // TextUnder.
        String* address = String::New("");
        System::Object* picture = nullptr;
        if (entry->TryGetValue(String::New(kPictureKey), picture))
        {
            System::Object* pictureData = nullptr;
            if (auto* pictureObject = As<ReplyDictionary>(picture))
                pictureObject->TryGetValue(String::New(kDataKey), pictureData);
            address = TextUnder(As<ReplyDictionary>(pictureData), kAddressKey);
        }
        auto* record = New<CloudRecord>();
        record->Id = TextUnder(entry, kIdKey);
        record->ProfileTextA = TextUnder(entry, kFirstNameKey);
        record->Name = TextUnder(entry, kNameKey);
        record->ProfileTextB = TextUnder(entry, kLastNameKey);
        record->PictureUrl = address;
        // Comes from the path and not from the reply. IdsOf and RequestRecordPicture later choose
        // by this flag, so it decides who can be invited and how a picture is loaded.
        record->IsPlayer = isPlayers;
        records->Add(record);
    }
    if (isPlayers)
        Manager->players = records;
    else if (isInvitable)
        Manager->invitableFriends = records;
    else
    {
        GameLog::LogError(JoinTexts({kFriendListUnknown, Text(Path)}));
        return finish(false);
    }
    finish(true);
}

namespace
{
// Form fields are sent as text, so the sizes are written as decimal numbers: 128 becomes "128".
Tavix::Social::FormFields* SizeFields(int32_t width, int32_t height)
{
    auto* fields = New<Tavix::Social::FormFields>();
    fields->set_Item(String::New(kWidthField), String::New(std::to_string(width).c_str()));
    fields->set_Item(String::New(kHeightField), String::New(std::to_string(height).c_str()));
    return fields;
}
}  // namespace

bool SocialManager::RequestOwnPicture(int32_t width, int32_t height, TextureHandler* onDone)
{
    if (fetchingOwnPicture)
    {
        GameLog::LogWarning(kOwnPictureBusy);
        return false;
    }
    // The one flag covers direct calls as well as those RequestRecordPicture makes for the
    // player's own record.
    fetchingOwnPicture = true;
    SocialRequest* request = GraphContext(this, String::New(kOwnPicturePath));
    request->OnTexture = onDone;
    GraphPictureRequest(request->Path, HttpMethod::GET,
                        PictureReplyHandler::Bind<&SocialRequest::OnOwnPicture>(request),
                        SizeFields(width, height));
    return true;
}

// A failure becomes a null texture for event listeners and the caller's handler alike, since
// neither gets a separate success flag. The event is raised first and the handler called after it.
void SocialRequest::OnOwnPicture(TavixEngine::Texture2D* texture, String* error)
{
    if (!IsEmpty(error))
    {
        GameLog::LogError(JoinTexts({kOwnPictureFailed, Text(error)}));
        texture = nullptr;
    }
    Manager->fetchingOwnPicture = false;
    Manager->RaiseOwnPictureLoaded(texture);
    if (OnTexture != nullptr)
        OnTexture->Invoke(texture);
}

bool SocialManager::RequestPictureById(String* id, int32_t width, int32_t height,
                                       PictureResultHandler* onDone)
{
    // The id 20 gives the path "20/picture". The id is also kept by itself, because the reply is
    // only a texture and does not say whose it is.
    SocialRequest* request = GraphContext(this, JoinTexts({Text(id), kUserPictureSuffix}));
    request->Id = id;
    request->OnPictureResult = onDone;
    return GraphPictureRequest(request->Path, HttpMethod::GET,
                               PictureReplyHandler::Bind<&SocialRequest::OnPictureById>(request),
                               SizeFields(width, height));
}

void SocialRequest::OnPictureById(TavixEngine::Texture2D* texture, String* error)
{
    const bool success = IsEmpty(error);
    if (success)
    {
        // The texture goes to whichever record the manager knows under this id. An id it does not
        // know is logged by FindRecord but still counts as success, and the caller gets the
        // texture.
        if (CloudRecord* record = Manager->FindRecord(Id))
            record->Image = texture;
    }
    else
        texture = nullptr;
    if (OnPictureResult != nullptr)
        OnPictureResult->Invoke(success, texture);
}

// Chooses between three sources. The player's own record uses the own picture request, a record
// marked as a player is asked for by id, and any other record is downloaded from the address the
// friend list gave for it.
void SocialManager::RequestRecordPicture(CloudRecord* record, TextureHandler* onDone)
{
    Tavix::Social::AccessToken* token = SocialKit::get_CurrentAccessToken();
    if (token != nullptr && SameText(Deref(record)->Id, token->UserId))
    {
        RequestOwnPicture(kRecordPictureSize, kRecordPictureSize, onDone);
        return;
    }
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->Record = record;
    request->OnTexture = onDone;
    if (record->IsPlayer)
        RequestPictureById(record->Id, kRecordPictureSize, kRecordPictureSize,
                           PictureResultHandler::Bind<&SocialRequest::OnPlayerPicture>(request));
    else
        DownloadPicture(record->PictureUrl,
                        TextureHandler::Bind<&SocialRequest::OnDownloaded>(request));
}

void SocialRequest::OnPlayerPicture(bool success, TavixEngine::Texture2D* texture)
{
    if (success)
    {
        // Set here as well, because OnPictureById writes only to a record found in the manager's
        // lists, and Record may be another object with the same id. It comes first, so the
        // registry is told about a record that already has its image.
        Record->Image = texture;
        UserRegistry::get_Instance()->RaiseRecordUpdated(New<CloudUserRecord>(Record));
    }
    if (OnTexture != nullptr)
        OnTexture->Invoke(success ? texture : nullptr);
}

void SocialRequest::OnDownloaded(TavixEngine::Texture2D* texture)
{
    // The download was made for this very record, so it is written to directly and no search by id
    // takes place.
    Record->Image = texture;
    if (OnTexture != nullptr)
        OnTexture->Invoke(texture);
}

void SocialManager::DownloadPicture(String* address, TextureHandler* onDone)
{
    auto* download = New<PictureDownload>();
    download->address = address;
    download->onDone = onDone;
    StartCoroutine(download);
}

ManagedRoutine PictureDownload::Steps()
{
    GameLog::LogWarning(JoinTexts({kDownloading, Text(address)}));
    request = New<TavixEngine::WWW>(address);
    // As in Unity, yielding the WWW object suspends the routine until the download has ended; the
    // texture is read only after that.
    co_yield request;
    if (onDone != nullptr)
        onDone->Invoke(request->get_texture());
}

namespace
{
PictureBatch* NewBatch(SocialManager* manager, RecordList* list, int32_t batchSize,
                       System::Action* onDone)
{
    auto* batch = New<PictureBatch>();
    batch->list = list;
    batch->batchSize = batchSize;
    batch->done = onDone;
    batch->manager = manager;
    return batch;
}
}  // namespace

// Only prepares the routine: nothing is sent until a caller starts the returned object as a
// coroutine, as StartLoadPicturesById does. The byId mark makes Send use the given size;
// LoadRecordPictures leaves it unset, and the size is then RequestRecordPicture's own.
System::Collections::IEnumerator* SocialManager::LoadPicturesById(RecordList* list,
                                                                  int32_t batchSize, int32_t width,
                                                                  int32_t height,
                                                                  System::Action* onDone)
{
    PictureBatch* batch = NewBatch(this, list, batchSize, onDone);
    batch->width = width;
    batch->height = height;
    batch->byId = true;
    return batch;
}

System::Collections::IEnumerator*
SocialManager::LoadRecordPictures(RecordList* list, int32_t batchSize, System::Action* onDone)
{
    return NewBatch(this, list, batchSize, onDone);
}

void SocialManager::StartLoadPicturesById(RecordList* list, int32_t batchSize, int32_t width,
                                          int32_t height, System::Action* onDone)
{
    StartCoroutine(LoadPicturesById(list, batchSize, width, height, onDone));
}

void SocialManager::StartLoadRecordPictures(RecordList* list, int32_t batchSize,
                                            System::Action* onDone)
{
    StartCoroutine(LoadRecordPictures(list, batchSize, onDone));
}

// Loads the list one batch at a time; the next batch starts when no answer of the last one is
// pending. With five records and a batch size of 2, batchStart runs 0, 2, 4, 5 and the batches
// hold 2, 2 and 1 records. An empty list goes straight to the done action.
ManagedRoutine PictureBatch::Steps()
{
    pending = 0;
    wait = New<TavixEngine::WaitForSeconds>(0.1f);
    batchStart = 0;
    while (batchStart < Deref(list)->get_Count())
    {
        GameLog::Log(JoinTexts({kBatchSize, std::to_string(batchSize)}));
        // The list's length is read again on each pass, because the routine yields a frame after
        // each record and the list may have changed meanwhile.
        for (index = batchStart; index < batchStart + batchSize && index < list->get_Count();)
        {
            // Counted before Send, because a refused request can answer inside it, and Answered
            // lowers the count.
            ++pending;
            GameLog::Log(JoinTexts({kBatchPending, std::to_string(pending)}));
            Send(list->get_Item(index));
            ++index;
            co_yield nullptr;  // one frame
        }
        // Answered lowers the count as replies arrive; here it is looked at again every tenth of a
        // second.
        while (pending >= 1)
        {
            GameLog::Log(JoinTexts({kBatchPending, std::to_string(pending)}));
            co_yield wait;
        }
        batchStart = std::clamp(batchStart + batchSize, 0, list->get_Count());
    }
    if (done != nullptr)
        done->Invoke();
}

void PictureBatch::Send(CloudRecord* record)
{
    auto* request = New<SocialRequest>();
    request->Manager = manager;
    request->Record = record;
    // The batch travels with the request so that the reply can be counted off there, and the
    // record does so that the reply can be matched to it.
    request->Batch = this;
    // The two requests report through different handler types, one with a success flag and one
    // with a texture only, so each has its own small adaptor leading to Answered.
    if (byId)
        manager->RequestPictureById(
            Deref(record)->Id, width, height,
            PictureResultHandler::Bind<&SocialRequest::OnBatchPicture>(request));
    else
        manager->RequestRecordPicture(
            record, TextureHandler::Bind<&SocialRequest::OnBatchRecordPicture>(request));
}

void SocialRequest::OnBatchPicture(bool success, TavixEngine::Texture2D* texture)
{
    Batch->Answered(Record, success, texture);
}

void SocialRequest::OnBatchRecordPicture(TavixEngine::Texture2D* texture)
{
    Batch->Answered(Record, true, texture);
}

void PictureBatch::Answered(CloudRecord* record, bool success, TavixEngine::Texture2D* texture)
{
    // Lowered first and whatever the outcome, since Steps waits for the count to reach zero. A
    // picture that fails is logged and does not hold up the batch.
    --pending;
    if (success)
    {
        record->Image = texture;
        GameLog::Log(JoinTexts({kBatchLoaded, Text(record->Id)}));
        // The image is on the record before this event, so a listener can read it from the record
        // it is given.
        manager->RaiseRecordPictureLoaded(record);
    }
    else
        GameLog::LogError(JoinTexts({kBatchFailed, Text(record->Id)}));
    GameLog::Log(JoinTexts({kBatchPending, std::to_string(pending)}));
}

void SocialManager::RaiseRecordPictureLoaded(CloudRecord* record)
{
    if (RecordPictureLoaded != nullptr)
        RecordPictureLoaded->Invoke(record);
}

void SocialManager::RaiseOwnPictureLoaded(TavixEngine::Texture2D* texture)
{
    if (OwnPictureLoaded != nullptr)
        OwnPictureLoaded->Invoke(texture);
}

namespace
{
// Makes a new set on each call, so a caller can add its own fields to it. Without a token the
// field is still present, with a null value.
Tavix::Social::FormFields* TokenFields()
{
    auto* fields = New<Tavix::Social::FormFields>();
    Tavix::Social::AccessToken* token = SocialKit::get_CurrentAccessToken();
    fields->set_Item(String::New(kAccessTokenField),
                     token != nullptr ? token->TokenString : nullptr);
    return fields;
}

String* ScoresPath()
{
    // An app id of 4242 gives "4242/scores", the scores of the app's users, while kOwnScoresPath
    // asks for the player alone.
    return JoinTexts({Text(SocialKit::get_AppId()), kScoresPathSuffix});
}

// The entry's score, when it is a whole number.
bool ScoreOf(ReplyDictionary* entry, int64_t& score)
{
    System::Object* value = nullptr;
    // The boxed class has to be exactly the 64-bit integer. Unboxing a text or a floating-point
    // number through an int64_t pointer would read unrelated bytes as a score.
    if (entry == nullptr || !entry->TryGetValue(String::New(kScoreKey), value) ||
        value == nullptr || value->GetScriptingClass() != ScriptingClassOfType<int64_t>())
        return false;
    score = *static_cast<int64_t*>(ScriptRuntimeUnbox(value));
    return true;
}

// Null stands alike for a missing reply, a missing key and a value that is no list.
// OnPlayerScores, OnLeaderboard and OnRequests then go on as with an empty list, while OnOwnScore
// reports it.
Tavix::Social::JSONList* DataList(ReplyDictionary* reply)
{
    System::Object* data = nullptr;
    if (reply != nullptr)
        reply->TryGetValue(String::New(kDataKey), data);
    return As<Tavix::Social::JSONList>(data);
}
}  // namespace

// Scores are written onto records that already exist, so the players have to be loaded first. With
// none loaded, this fetches them and returns false, and OnPlayersForScores calls it again with the
// same handler. A false result therefore does not rule out a later call of onDone.
bool SocialManager::FetchPlayerScores(System::ActionOf<bool>* onDone)
{
    if (fetchingScores)
    {
        GameLog::LogWarning(kScoresBusy);
        return false;
    }
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnBool = onDone;
    if (players->get_Count() == 0)
    {
        FetchPlayers(System::ActionOf<bool>::Bind<&SocialRequest::OnPlayersForScores>(request));
        return false;
    }
    // Shared with FetchLeaderboard, so only one of the two can be out at a time. It is raised
    // after the detour through FetchPlayers, which would otherwise find its own second call
    // refused.
    fetchingScores = true;
    Tavix::Social::FormFields* fields = TokenFields();
    fields->set_Item(String::New(kFieldsField), String::New(kScoreKey));
    GraphRequest(ScoresPath(), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnPlayerScores>(request), fields);
    return true;
}

void SocialRequest::OnPlayersForScores(bool success)
{
    if (!success)
    {
        GameLog::LogError(kPlayersFetchFailed);
        return;
    }
    // Fetching the players again and again would never end for a player
    // without playing friends: with still none, there is nothing to score.
    if (Manager->players->get_Count() == 0)
    {
        if (OnBool != nullptr)
            OnBool->Invoke(true);
        return;
    }
    // The players are loaded now, so this call passes the test for an empty list and sends the
    // score request itself.
    Manager->FetchPlayerScores(OnBool);
}

void SocialRequest::OnPlayerScores(ReplyDictionary* reply, String* error)
{
    bool success = false;
    if (IsEmpty(error))
    {
        success = true;
        if (Tavix::Social::JSONList* entries = DataList(reply))
            for (int32_t i = 0; i < entries->get_Count(); ++i)
            {
                auto* entry = As<ReplyDictionary>(entries->get_Item(i));
                int64_t score = 0;
                System::Object* user = nullptr;
                if (entry != nullptr)
                    entry->TryGetValue(String::New(kUserKey), user);
                String* id = TextUnder(As<ReplyDictionary>(user), kIdKey);
                // Entries of unknown users or without a score are passed over.
                if (id == nullptr || !ScoreOf(entry, score))
                    continue;
                // The loops do not stop at a match, so a person who appears in both lists, or
                // twice in one, gets the score on each record.
                for (RecordList* list : {Manager->players, Manager->invitableFriends})
                    for (int32_t j = 0; j < list->get_Count(); ++j)
                        if (SameText(list->get_Item(j)->Id, id))
                            list->get_Item(j)->Score = score;
            }
    }
    else
        GameLog::LogError(JoinTexts({kScoresFailed, Text(error)}));
    Manager->fetchingScores = false;
    if (OnBool != nullptr)
        OnBool->Invoke(success);
}

// Fetches the board anew on each call. A newScore of zero or more is entered on the fetched board
// as the player's own score before the handler sees it; a negative one leaves the scores as the
// reply gave them.
bool SocialManager::FetchLeaderboard(int64_t newScore, LeaderboardHandler* onDone)
{
    if (fetchingScores)
    {
        GameLog::LogWarning(kScoresBusy);
        return false;
    }
    fetchingScores = true;
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->Score = newScore;
    request->OnBoard = onDone;
    GraphRequest(ScoresPath(), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnLeaderboard>(request), TokenFields());
    return true;
}

void SocialRequest::OnLeaderboard(ReplyDictionary* reply, String* error)
{
    bool success = false;
    int32_t position = -1;
    if (IsEmpty(error))
    {
        Tavix::Social::AccessToken* token = SocialKit::get_CurrentAccessToken();
        String* ownId = token != nullptr ? token->UserId : nullptr;
        Tavix::Social::JSONList* entries = DataList(reply);
        auto* board = New<RecordList>();
        // Replaced as soon as the reply is known to have no error, so a reply without a usable
        // list leaves an empty board. After an error the former board stays, and the handler gets
        // it together with false.
        Manager->leaderboard = board;
        if (entries != nullptr)
            for (int32_t i = 0; i < entries->get_Count(); ++i)
            {
                auto* entry = As<ReplyDictionary>(entries->get_Item(i));
                System::Object* userValue = nullptr;
                int64_t score = 0;
                // An entry without its user or score is left out.
                if (entry == nullptr || !entry->TryGetValue(String::New(kUserKey), userValue) ||
                    As<ReplyDictionary>(userValue) == nullptr || !ScoreOf(entry, score))
                    continue;
                auto* user = As<ReplyDictionary>(userValue);
                auto* record = New<CloudRecord>();
                record->Id = TextUnder(user, kIdKey);
                record->ProfileTextA = TextUnder(user, kFirstNameKey);
                record->Name = TextUnder(user, kNameKey);
                record->ProfileTextB = TextUnder(user, kLastNameKey);
                record->Score = score;
                if (ownId != nullptr && SameText(record->Id, ownId))
                    position = board->get_Count() - 1;
                board->Add(record);
            }
        // Entering the new score can move the own entry, so the position is taken again from the
        // sorted board; it is -1 if the player is not on it.
        if (Score >= 0)
            position = SocialManager::UpdateOwnScore(board, ownId, Score);
        success = true;
    }
    else
        GameLog::LogError(JoinTexts({kScoresFailed, Text(error)}));
    Manager->fetchingScores = false;
    if (OnBoard != nullptr)
        OnBoard->Invoke(success, false, Manager->leaderboard, position);
}

// Works on the given list in place and returns the own entry's index after sorting, or -1 with the
// list unchanged if the id is not on it. With scores 90, 70 and an own 50, a new score of 80 gives
// 90, 80, 70 and the index 1.
int32_t SocialManager::UpdateOwnScore(RecordList* leaderboard, String* ownId, int64_t score)
{
    GameLog::Log(JoinTexts({kOwnScoreUpdate, Text(ownId), " ", std::to_string(score)}));
    auto indexOf = [&]()
    {
        for (int32_t i = 0; i < leaderboard->get_Count(); ++i)
            if (SameText(leaderboard->get_Item(i)->Id, ownId))
                return i;
        return -1;
    };
    const int32_t index = indexOf();
    if (index < 0)
        return -1;
    leaderboard->get_Item(index)->Score = score;
    std::vector<CloudRecord*> sorted;
    for (int32_t i = 0; i < leaderboard->get_Count(); ++i)
        sorted.push_back(leaderboard->get_Item(i));
    // Stable, so entries with equal scores keep their former order: an own score raised from 50 to
    // 70 stays behind a 70 that stood ahead of it.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](CloudRecord* a, CloudRecord* b) { return a->Score > b->Score; });
    for (int32_t i = 0; i < int32_t(sorted.size()); ++i)
        leaderboard->set_Item(i, sorted[size_t(i)]);
    // Searched again because the sort may have moved the entry; the index found above is out of
    // date by now.
    return indexOf();
}

// Runs in three stages: fetch the board, choose the entries around the player, load their pictures
// by id. The handler gets the chosen records without waiting for the pictures, which arrive on the
// same records later; a null list means that the board could not be fetched.
void SocialManager::FetchLeaderboardWindow(int32_t count, int64_t newScore, int32_t batchSize,
                                           int32_t width, int32_t height, RecordListHandler* onDone)
{
    if (loadingLeaderboardWindow)
    {
        GameLog::LogWarning(kWindowBusy);
        return;
    }
    loadingLeaderboardWindow = true;
    GameLog::Log(kWindowLoading);
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->Count = count;
    request->BatchSize = batchSize;
    request->Width = width;
    request->Height = height;
    request->OnWindow = onDone;
    // A refused fetch (a score fetch already out) would leave the window
    // flag set for good: the window fails at once instead.
    if (!FetchLeaderboard(
            newScore, LeaderboardHandler::Bind<&SocialRequest::OnLeaderboardForWindow>(request)))
        request->OnLeaderboardForWindow(false, false, nullptr, -1);
}

void SocialRequest::OnLeaderboardForWindow(bool success, bool, RecordList* list, int32_t position)
{
    RecordList* window = nullptr;
    if (success)
    {
        window = SocialManager::SelectLeaderboardWindow(list, position, Count);
        GameLog::Log(JoinTexts({kWindowSize, std::to_string(window->get_Count())}));
        // The flag stays up on this path: the batch gets EndLeaderboardWindow as its done action,
        // and a second window is refused while pictures are loading. On failure no batch runs, so
        // the flag falls here.
        Manager->StartCoroutine(Manager->LoadPicturesById(
            window, BatchSize, Width, Height,
            System::Action::Bind<&SocialManager::EndLeaderboardWindow>(Manager)));
    }
    else
        Manager->loadingLeaderboardWindow = false;
    if (OnWindow != nullptr)
        OnWindow->Invoke(window);
}

// Takes entries by turns from above and below the position and leaves out the entry at the
// position itself. With scores 90, 80, 80, 70, 60, a position of 3 and a count of 3, it takes the
// nearer 80, then 60, then skips the second 80 as a repeat and takes 90. The result is in that
// order and not in board order.
RecordList* SocialManager::SelectLeaderboardWindow(RecordList* leaderboard, int32_t position,
                                                   int32_t count)
{
    GameLog::Log(JoinTexts({kWindowSelect, std::to_string(Deref(leaderboard)->get_Count()), " at ",
                            std::to_string(position)}));
    auto* result = New<RecordList>();
    std::vector<CloudRecord*> copy;
    for (int32_t i = 0; i < leaderboard->get_Count(); ++i)
        copy.push_back(leaderboard->get_Item(i));
    // A count of zero or less asks for nothing and gets an empty list, before a step is made.
    if (result->get_Count() >= count)
        return result;
    const int32_t size = int32_t(copy.size());
    int32_t up = position - 1, down = position + 1;
    // The last scores taken keep their low 32 bits, as the game stores them.
    int32_t lastUp = -1, lastDown = -1;
    auto step = [&](int32_t& at, int32_t& last, int32_t direction)
    {
        // Takes at most one entry per call. Scores equal to the last one taken in this direction
        // and negative scores are passed over; the index moves on each pass, so the search ends at
        // the edge of the board.
        while (direction < 0 ? at >= 0 : at < size)
        {
            CloudRecord* entry = copy[size_t(at)];
            at += direction;
            if (entry->Score == int64_t(last) || entry->Score < 0)
                continue;
            result->Add(entry);
            last = int32_t(entry->Score);
            return;
        }
    };
    for (;;)
    {
        // Both directions have run off the board, so fewer entries than asked for are returned.
        // While one side is left, the other side's step does nothing.
        if (up < 0 && down >= size)
            break;
        step(up, lastUp, -1);
        step(down, lastDown, +1);
        // Tested once per pair of steps, after both. With entries left on each side a count of 3
        // is met only after the second pair, and 4 records come back.
        if (result->get_Count() >= count)
            break;
    }
    return result;
}

bool SocialManager::FetchOwnScore(ScoreHandler* onDone)
{
    if (fetchingOwnScore)
    {
        GameLog::LogWarning(kOwnScoreBusy);
        return false;
    }
    // As with the profile, the flag goes up first because a refused request answers OnOwnScore
    // within the call below.
    fetchingOwnScore = true;
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->OnScore = onDone;
    GraphRequest(String::New(kOwnScoresPath), HttpMethod::GET,
                 GraphReplyHandler::Bind<&SocialRequest::OnOwnScore>(request), TokenFields());
    return true;
}

// Reads the first entry of the list and no other. An error, a missing or empty list and an entry
// without a whole-number score all give false with a score of -1.
void SocialRequest::OnOwnScore(ReplyDictionary* reply, String* error)
{
    int64_t score = -1;
    bool success = false;
    if (!IsEmpty(error))
        GameLog::LogWarning(JoinTexts({kOwnScoreFailed, Text(error)}));
    else
    {
        Tavix::Social::JSONList* entries = DataList(reply);
        int64_t found = 0;
        if (entries == nullptr || entries->get_Count() == 0)
            GameLog::LogWarning(
                JoinTexts({kOwnScoreFailed, entries == nullptr ? "no list" : "no entry"}));
        else if (ScoreOf(As<ReplyDictionary>(entries->get_Item(0)), found))
        {
            success = true;
            score = found;
        }
        else
            GameLog::LogError(JoinTexts({kOwnScoreFailed, kScoreKey}));
    }
    Manager->fetchingOwnScore = false;
    if (OnScore != nullptr)
        OnScore->Invoke(success, score);
    // The caller's handler is served before the event, and both get the same pair. The flag is
    // already down, so either may fetch again.
    Manager->RaiseOwnScoreFetched(success, score);
}

// Posting runs through the permission check, a publish login if one is needed, the post and its
// reply. postingScore stays up from here to the end of that chain, and each method that can end it
// lowers the flag.
void SocialManager::PostScore(int64_t score)
{
    if (postingScore)
    {
        GameLog::LogWarning(kPostBusy);
        return;
    }
    postingScore = true;
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->Score = score;
    FetchPermissions(PermissionsHandler::Bind<&SocialRequest::OnPermissionsForPost>(request));
}

void SocialRequest::OnPermissionsForPost(bool success, PermissionMap* map)
{
    // Logged out, FetchPermissions calls this at once with false, so the flag falls and
    // ScorePosted reports the failure before PostScore returns.
    if (!success)
    {
        GameLog::Log(JoinTexts({kPostCheckFailed, Manager->IsLoggedIn() ? "yes" : "no"}));
        Manager->postingScore = false;
        Manager->RaiseScorePosted(false, Score);
        return;
    }
    System::Object* granted = nullptr;
    // A permission that is missing from the map, null or 0 counts as not granted and leads to the
    // publish login below.
    if (map != nullptr && map->TryGetValue(String::New(kPublishPermission), granted) &&
        granted != nullptr && *static_cast<int64_t*>(ScriptRuntimeUnbox(granted)) > 0)
    {
        GameLog::Log(JoinTexts({kPosting, std::to_string(Score)}));
        Manager->SubmitScore(Score);
        return;
    }
    GameLog::Log(kAskingPublish);
    // The same request object carries on, so Score is still at hand in OnPublishForPost. If no
    // login can be started, RequestPermissions calls that method with false, and the flag is
    // lowered there.
    Manager->RequestPermissions(
        String::New(""), String::New(kPublishPermission),
        System::ActionOf<bool>::Bind<&SocialRequest::OnPublishForPost>(this));
}

void SocialRequest::OnPublishForPost(bool granted)
{
    if (granted)
    {
        Manager->SubmitScore(Score);
        return;
    }
    Manager->postingScore = false;
    GameLog::Log(kPublishRefusedPost);
}

// Posts at once, without looking at the permission or at postingScore; PostScore is the entry that
// does both. If GraphRequest refuses, OnScoreSubmitted still runs, so the flag falls and
// ScorePosted is raised in that case too.
bool SocialManager::SubmitScore(int64_t score)
{
    GameLog::Log(JoinTexts({kSubmitting, std::to_string(score)}));
    Tavix::Social::FormFields* fields = TokenFields();
    fields->set_Item(String::New(kScoreKey), String::New(std::to_string(score).c_str()));
    auto* request = New<SocialRequest>();
    request->Manager = this;
    request->Score = score;
    return GraphRequest(String::New(kScorePostPath), HttpMethod::POST,
                        GraphReplyHandler::Bind<&SocialRequest::OnScoreSubmitted>(request), fields);
}

void SocialRequest::OnScoreSubmitted(ReplyDictionary*, String* error)
{
    // The body is not read here, but it matters all the same: OnGraphReply has already turned one
    // that is no JSON object into an error text, which counts as a failed post.
    const bool success = IsEmpty(error);
    if (success)
        GameLog::Log(kSubmitted);
    else
        GameLog::LogError(JoinTexts({kSubmitFailed, Text(error)}));
    Manager->postingScore = false;
    Manager->RaiseScorePosted(success, Score);
}

void SocialManager::RaiseScorePosted(bool success, int64_t score)
{
    if (ScorePosted != nullptr)
        ScorePosted->Invoke(success, score);
}

void SocialManager::RaiseOwnScoreFetched(bool success, int64_t score)
{
    if (OwnScoreFetched != nullptr)
        OwnScoreFetched->Invoke(success, score);
}

namespace
{
// The ids of the records whose player flag is the one asked for, in order.
Tavix::Social::TextList* IdsOf(RecordList* records, bool players)
{
    auto* ids = New<Tavix::Social::TextList>();
    // A null list gives no ids, and null entries are passed over. SendInvites asks for the people
    // who do not play yet, SendGameRequest for those who do.
    for (int32_t i = 0; records != nullptr && i < records->get_Count(); ++i)
        if (CloudRecord* record = records->get_Item(i);
            record != nullptr && record->IsPlayer == players)
            ids->Add(record->Id);
    return ids;
}

// Decides whether a share or post went through. Having no error is not enough: the word
// "cancelled" anywhere in the raw reply means false, while an empty raw reply passes.
bool PublishOutcome(Tavix::Social::Result* result)
{
    if (result == nullptr || !IsEmpty(result->Error))
        return false;
    return IsEmpty(result->RawResult) ||
           result->RawResult->ToUTF8().find(kShareFailureMarker) == std::string::npos;
}
}  // namespace

bool SocialManager::SendInvites(String* title, String* message, RecordList* records,
                                Tavix::Social::AppRequestCallback* onDone)
{
    Tavix::Social::TextList* ids = IdsOf(records, false);
    // If none of the records can be invited, no dialog opens and onDone is not called; the false
    // result is the only sign of it.
    if (ids->get_Count() == 0)
        return false;
    auto* request = New<SocialRequest>();
    request->OnRequest = onDone;
    SocialKit::AppRequest(
        message, ids, nullptr, nullptr, 0, String::New(""), title,
        Tavix::Social::AppRequestCallback::Bind<&SocialRequest::OnInviteDialog>(request));
    return true;
}

void SocialRequest::OnInviteDialog(Tavix::Social::AppRequestResult* result)
{
    if (result != nullptr && result->Error != nullptr)
        GameLog::LogWarning(JoinTexts({kInviteFailed, Text(result->Error)}));
    else if (OnRequest != nullptr)
        OnRequest->Invoke(result);
}

// Keeps only ids that are on the invitable friends list and drops the rest. With friends 20 and 21
// loaded, the ids 21, 30, 20 invite 21 and then 20. The friends have to be fetched beforehand, as
// an empty list matches nothing.
bool SocialManager::SendInvitesByIds(String* title, String* message, Tavix::Social::TextList* ids,
                                     Tavix::Social::AppRequestCallback* onDone)
{
    auto* records = New<RecordList>();
    for (int32_t i = 0; ids != nullptr && i < ids->get_Count(); ++i)
        for (int32_t j = 0; j < invitableFriends->get_Count(); ++j)
            if (SameText(invitableFriends->get_Item(j)->Id, ids->get_Item(i)))
            {
                records->Add(invitableFriends->get_Item(j));
                // Stops at the first match, so a friend listed twice is invited once for each id
                // given.
                break;
            }
    return SendInvites(title, message, records, onDone);
}

// Sends to the records marked as players and returns false if there are none. The result is read
// right after the dialog call, so it is true only if OnGameRequestSent ran within that call; an
// answer that comes later reaches onSent alone.
bool SocialManager::SendGameRequest(String* data, String* message, Tavix::Social::ActionType kind,
                                    String* objectId, RecordList* records, System::Action* onSent,
                                    String* title)
{
    Tavix::Social::TextList* ids = IdsOf(records, true);
    if (ids->get_Count() == 0)
        return false;
    auto* request = New<SocialRequest>();
    request->OnAction = onSent;
    request->ObjectId = objectId;
    SendGameRequestToIds(
        kind, objectId, ids, message, data, title,
        Tavix::Social::AppRequestCallback::Bind<&SocialRequest::OnGameRequestSent>(request),
        TextHandler::Bind<&SocialRequest::OnGameRequestError>(request), nullptr);
    return request->Sent;
}

void SocialRequest::OnGameRequestSent(Tavix::Social::AppRequestResult*)
{
    if (OnAction != nullptr)
        OnAction->Invoke();
    Sent = true;
}

void SocialRequest::OnGameRequestError(String* error)
{
    if (!IsEmpty(error))
        GameLog::LogWarning(
            JoinTexts({kGameRequestFailed, Text(ObjectId), kReplyErrorMiddle, Text(error)}));
}

// The dialog has one answer, and OnGameRequestDialog passes it to one of the three handlers, each
// of which may be null. Without a login no dialog opens and onError is called before this returns.
void SocialManager::SendGameRequestToIds(Tavix::Social::ActionType kind, String* objectId,
                                         Tavix::Social::TextList* ids, String* message,
                                         String* data, String* title,
                                         Tavix::Social::AppRequestCallback* onSuccess,
                                         TextHandler* onError,
                                         Tavix::Social::AppRequestCallback* onCancel)
{
    if (!SocialKit::get_IsLoggedIn())
    {
        if (onError != nullptr)
            onError->Invoke(String::New(kNotLoggedIn));
        return;
    }
    auto* request = New<SocialRequest>();
    request->OnRequest = onSuccess;
    request->OnError = onError;
    request->OnCancel = onCancel;
    SocialKit::AppRequest(
        message, kind, objectId, ids, data, title,
        Tavix::Social::AppRequestCallback::Bind<&SocialRequest::OnGameRequestDialog>(request));
}

void SocialRequest::OnGameRequestDialog(Tavix::Social::AppRequestResult* result)
{
    if (result == nullptr || !IsEmpty(result->Error))
    {
        if (OnError != nullptr)
            OnError->Invoke(result != nullptr ? result->Error : String::New(kNotLoggedIn));
        return;
    }
    // A reply that is no dictionary marks no cancellation: the request went.
    auto* reply = As<ReplyDictionary>(Tavix::Social::SocialJson::Deserialize(result->RawResult));
    System::Object* flag = nullptr;
    bool cancelled = false;
    // A cancellation shows in two ways: a true boolean under "cancelled", or the text "cancel"
    // under "gesture". The class is checked before unboxing, since a value of another type cannot
    // be read as a bool.
    if (reply != nullptr && reply->TryGetValue(String::New(kCancelFlagKey), flag) &&
        flag != nullptr && flag->GetScriptingClass() == ScriptingClassOfType<bool>())
        cancelled = *static_cast<bool*>(ScriptRuntimeUnbox(flag));
    if (String* gesture = TextUnder(reply, kGestureKey))
        cancelled = cancelled || gesture->ToUTF8() == kCancelGesture;
    Tavix::Social::AppRequestCallback* next = cancelled ? OnCancel : OnRequest;
    if (next != nullptr)
        next->Invoke(result);
}

// One of the two handlers hears the outcome, never both. A request that cannot be sent also
// reaches onError, since GraphRequest then calls OnRequests with the text.
bool SocialManager::FetchRequests(RequestsHandler* onDone, TextHandler* onError, int32_t limit)
{
    auto* fields = New<Tavix::Social::FormFields>();
    fields->set_Item(String::New(kFieldsField), String::New(kRequestFields));
    SocialRequest* request = GraphContext(this, String::New(kRequestsPath));
    request->OnRequestList = onDone;
    request->OnError = onError;
    request->Limit = limit;
    return GraphRequest(request->Path, HttpMethod::GET,
                        GraphReplyHandler::Bind<&SocialRequest::OnRequests>(request), fields);
}

void SocialRequest::OnRequests(ReplyDictionary* reply, String* error)
{
    if (!IsEmpty(error))
    {
        if (OnError != nullptr)
            OnError->Invoke(error);
        return;
    }
    auto* list = New<System::Collections::Generic::List<RequestRecord*>>();
    if (Tavix::Social::JSONList* entries = DataList(reply))
        for (int32_t i = 0; i < entries->get_Count(); ++i)
        {
            // Entries that are no objects are passed over.
            auto* entry = As<ReplyDictionary>(entries->get_Item(i));
            if (entry == nullptr)
                continue;
            list->Add(SocialManager::ParseRequest(entry));
            if (list->get_Count() > Limit)
                break;
        }
    auto* array = RequestArray::New(list->get_Count());
    for (int32_t i = 0; i < list->get_Count(); ++i)
        (*array)[i] = list->get_Item(i);
    if (OnRequestList != nullptr)
        OnRequestList->Invoke(array);
}

bool SocialManager::FetchRequestsOfKind(String* objectId, Tavix::Social::ActionType kind,
                                        RequestsHandler* onDone, TextHandler* onError,
                                        int32_t limit)
{
    // This object is only the filter: it holds what to keep and the caller's handler, while
    // FetchRequests makes its own request object for the reply. The limit is applied there, before
    // the filter, so it counts requests of all kinds.
    auto* filter = New<SocialRequest>();
    filter->ObjectId = objectId;
    filter->Kind = kind;
    filter->OnRequestList = onDone;
    return FetchRequests(RequestsHandler::Bind<&SocialRequest::OnRequestsOfKind>(filter), onError,
                         limit);
}

void SocialRequest::OnRequestsOfKind(RequestArray* requests)
{
    auto* kept = New<System::Collections::Generic::List<RequestRecord*>>();
    // Both conditions have to hold. SameText treats two nulls as equal, so asking for a null
    // object id keeps the requests that name no object.
    for (RequestRecord* record : *requests)
        if (SameText(record->ObjectId, ObjectId) && record->Kind == Kind)
            kept->Add(record);
    auto* array = RequestArray::New(kept->get_Count());
    for (int32_t i = 0; i < kept->get_Count(); ++i)
        (*array)[i] = kept->get_Item(i);
    if (OnRequestList != nullptr)
        OnRequestList->Invoke(array);
}

// Copies what the entry offers and leaves the other texts null. It never returns null itself: a
// null entry gives a record with nothing filled in.
RequestRecord* SocialManager::ParseRequest(ReplyDictionary* entry)
{
    auto* record = New<RequestRecord>();
    record->Id = TextUnder(entry, kIdKey);
    System::Object* value = nullptr;
    if (entry == nullptr)
        return record;
    if (entry->TryGetValue(String::New(kRequestTextKey), value))
        record->Text = As<String>(value);
    // A user or object that is no dictionary gives no ids.
    if (entry->TryGetValue(String::New(kRequestUserKey), value))
    {
        record->UserId = TextUnder(As<ReplyDictionary>(value), kIdKey);
        record->UserName = TextUnder(As<ReplyDictionary>(value), kFirstNameKey);
    }
    if (entry->TryGetValue(String::New(kRequestObjectKey), value))
        record->ObjectId = TextUnder(As<ReplyDictionary>(value), kIdKey);
    // The text "askfor" gives AskFor; another value, or a null one, gives Send. If the key is
    // missing altogether, the AskFor set by the record's constructor stays.
    if (entry->TryGetValue(String::New(kActionTypeKey), value))
        record->Kind = value != nullptr && value->ToString()->ToUTF8() == kActionMarker
                           ? Tavix::Social::ActionType::AskFor
                           : Tavix::Social::ActionType::Send;
    return record;
}

// Goes to the kit directly and not through GraphRequest, so the reply need not be a JSON object:
// OnDeleted looks at nothing but the error.
void SocialManager::DeleteRequest(String* id, System::Action* onDeleted, TextHandler* onError)
{
    if (!SocialKit::get_IsLoggedIn())
    {
        if (onError != nullptr)
            onError->Invoke(String::New(kNotLoggedIn));
        return;
    }
    auto* request = New<SocialRequest>();
    request->OnAction = onDeleted;
    request->OnError = onError;
    SocialKit::API(JoinTexts({kIdPathPrefix, Text(id)}), HttpMethod::DELETE,
                   Tavix::Social::GraphCallback::Bind<&SocialRequest::OnDeleted>(request), nullptr);
}

void SocialRequest::OnDeleted(Tavix::Social::GraphResult* result)
{
    if (result != nullptr && IsEmpty(result->Error))
    {
        if (OnAction != nullptr)
            OnAction->Invoke();
    }
    else if (OnError != nullptr)
        OnError->Invoke(result != nullptr ? result->Error : String::New(kNotLoggedIn));
}

// Makes one sub-request per id, with the id as its relative address and DELETE as its method, and
// leaves the sending to SendBatch. A null array counts as one without ids.
void SocialManager::DeleteRequests(System::ArrayOf<String*>* ids, System::Action* onDeleted,
                                   TextHandler* onError)
{
    const int32_t count = ids != nullptr ? ids->get_Length() : 0;
    auto* requests = System::ArrayOf<Tavix::Social::FormFields*>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* call = New<Tavix::Social::FormFields>();
        call->set_Item(String::New(kRelativeUrlField), JoinTexts({kIdPathPrefix, Text((*ids)[i])}));
        call->set_Item(String::New(kMethodField), String::New("DELETE"));
        (*requests)[i] = call;
    }
    SendBatch(requests, onDeleted, onError);
}

namespace
{
// Sends the next batch of at most kBatchLimit of the context's pending
// sub-requests; the rest stay pending.
void SendNextBatch(SocialRequest* request)
{
    // With 120 sub-requests the batches hold 50, 50 and 20, and Pending shrinks from 120 to 70, 20
    // and 0. Each answer reaches OnBatchSent, which calls this again until nothing is left.
    System::ArrayOf<Tavix::Social::FormFields*>* pending = request->Pending;
    const int32_t count = std::min(pending->get_Length(), kBatchLimit);
    auto* calls = New<Tavix::Social::JSONList>();
    for (int32_t i = 0; i < count; ++i)
        calls->Add((*pending)[i]);
    // The rest is copied into a new array, so the array the caller passed to SendBatch is not
    // changed.
    auto* rest = System::ArrayOf<Tavix::Social::FormFields*>::New(pending->get_Length() - count);
    for (int32_t i = count; i < pending->get_Length(); ++i)
        (*rest)[i - count] = (*pending)[i];
    // Replaced before the call to the kit, because OnBatchSent reads it to decide whether another
    // batch follows.
    request->Pending = rest;
    auto* fields = New<Tavix::Social::FormFields>();
    fields->set_Item(String::New(kBatchField), SocialKit::SerializeJson(calls));
    fields->set_Item(String::New(kIncludeHeadersField), String::New(kIncludeHeadersValue));
    SocialKit::API(String::New(kBatchPath), HttpMethod::POST,
                   Tavix::Social::GraphCallback::Bind<&SocialRequest::OnBatchSent>(request),
                   fields);
}
}  // namespace

void SocialManager::SendBatch(System::ArrayOf<Tavix::Social::FormFields*>* requests,
                              System::Action* onDone, TextHandler* onError)
{
    if (!SocialKit::get_IsLoggedIn())
    {
        if (onError != nullptr)
            onError->Invoke(String::New(kNotLoggedIn));
        return;
    }
    // One request object serves the whole chain, so the two handlers and the pending rest are
    // carried from batch to batch.
    auto* request = New<SocialRequest>();
    request->OnAction = onDone;
    request->OnError = onError;
    request->Pending =
        requests != nullptr ? requests : System::ArrayOf<Tavix::Social::FormFields*>::New(0);
    // One batch takes at most kBatchLimit sub-requests; the rest follow in
    // further batches, one after the other, instead of being dropped while
    // the caller hears they were sent.
    if (request->Pending->get_Length() > kBatchLimit)
        GameLog::LogWarning(JoinTexts({kBatchLimitWarning, std::to_string(kBatchLimit)}));
    SendNextBatch(request);
}

void SocialRequest::OnBatchSent(Tavix::Social::GraphResult* result)
{
    // A failed batch ends the chain: the error handler is called, the pending sub-requests are not
    // sent, and batches already sent are not taken back.
    if (result == nullptr || !IsEmpty(result->Error))
    {
        if (OnError != nullptr)
            OnError->Invoke(result != nullptr ? result->Error : String::New(kNotLoggedIn));
        return;
    }
    if (Pending->get_Length() > 0)
    {
        SendNextBatch(this);
        return;
    }
    // Reached when the last batch has been answered, so the caller hears of success once however
    // many batches there were.
    if (OnAction != nullptr)
        OnAction->Invoke();
}

namespace
{
// The context of a share or post, or null (with the warning) while another
// is out; the permission check follows once the caller has filled it.
SocialRequest* BeginPublishing(SocialManager* manager, System::ActionOf<bool>* onDone)
{
    if (manager->publishing)
    {
        GameLog::LogWarning(kPublishBusy);
        return nullptr;
    }
    // Taken here and held through the permission check, a possible login and the dialog or post,
    // so shares and posted actions exclude each other for that whole time.
    manager->publishing = true;
    auto* request = New<SocialRequest>();
    request->Manager = manager;
    request->OnBool = onDone;
    return request;
}

bool CheckThenPublish(SocialManager* manager, SocialRequest* request)
{
    // The request has to be filled before this call. FetchPermissions can answer inside it, and
    // PublishNow then reads the fields straight away.
    manager->FetchPermissions(
        PermissionsHandler::Bind<&SocialRequest::OnPermissionsForPublish>(request));
    return true;
}
}  // namespace

// False means that another share or post is still out, and onDone is not called for this one.
// Otherwise the outcome goes to onDone, also when the permission check fails.
bool SocialManager::ShareLink(String* contentURL, String* title, String* description,
                              String* photoURL, System::ActionOf<bool>* onDone)
{
    SocialRequest* request = BeginPublishing(this, onDone);
    if (request == nullptr)
        return false;
    // Tells PublishNow which of the two operations to run, and with it how the text fields are to
    // be read.
    request->Sharing = true;
    request->TextA = contentURL;
    request->TextB = title;
    request->TextC = description;
    request->TextD = photoURL;
    return CheckThenPublish(this, request);
}

bool SocialManager::PublishAction(String* path, bool flag, Tavix::Social::FormFields* formFields,
                                  System::ActionOf<bool>* onDone)
{
    SocialRequest* request = BeginPublishing(this, onDone);
    if (request == nullptr)
        return false;
    // Holds the path here, whereas ShareLink keeps the link in it. Sharing stays unset, so
    // PublishNow takes the other branch.
    request->TextA = path;
    request->Flag = flag;
    request->Fields = formFields;
    return CheckThenPublish(this, request);
}

namespace
{
// Reached from two places, after a check that finds the permission and after a login that grants
// it. Binding OnPublished to the same request brings the outcome back to where the caller's
// handler and the manager are known.
void PublishNow(SocialRequest* request)
{
    auto* done = System::ActionOf<bool>::Bind<&SocialRequest::OnPublished>(request);
    if (request->Sharing)
        SocialManager::ShareLinkNow(request->TextA, request->TextB, request->TextC, request->TextD,
                                    done);
    else
        SocialManager::PublishActionNow(request->TextA, request->Flag, request->Fields, done);
}
}  // namespace

void SocialRequest::OnPermissionsForPublish(bool success, PermissionMap* map)
{
    // Without a map there is nothing to decide on, so the task ends here: the flag is lowered
    // first, and then the caller hears false.
    if (!success)
    {
        GameLog::LogError(JoinTexts({kPublishCheckFailed, Manager->IsLoggedIn() ? "yes" : "no"}));
        Manager->publishing = false;
        if (OnBool != nullptr)
            OnBool->Invoke(false);
        return;
    }
    System::Object* granted = nullptr;
    if (map != nullptr && map->TryGetValue(String::New(kPublishPermission), granted) &&
        granted != nullptr && *static_cast<int64_t*>(ScriptRuntimeUnbox(granted)) > 0)
    {
        GameLog::Log(kPublishing);
        PublishNow(this);
        return;
    }
    GameLog::Log(kAskingPublishShare);
    // The same request goes on to the login step with its fields intact, so nothing has to be
    // passed again once the permission is granted.
    Manager->RequestPermissions(
        String::New(""), String::New(kPublishPermission),
        System::ActionOf<bool>::Bind<&SocialRequest::OnPublishPermission>(this));
}

// Also called with false if RequestPermissions could not start a login, so the flag is lowered and
// the caller told on that path as well.
void SocialRequest::OnPublishPermission(bool granted)
{
    if (granted)
    {
        PublishNow(this);
        return;
    }
    Manager->publishing = false;
    GameLog::LogError(kPublishRefusedShare);
    if (OnBool != nullptr)
        OnBool->Invoke(false);
}

void SocialRequest::OnPublished(bool success)
{
    // The caller hears first; the flag is cleared after it, on every path.
    if (OnBool != nullptr)
        OnBool->Invoke(success);
    // Since this comes last, a handler that starts another share from within its call is still
    // turned away by BeginPublishing.
    Manager->publishing = false;
}

// Opens the dialog without a permission check and without touching the publishing flag; ShareLink
// is the guarded way in.
void SocialManager::ShareLinkNow(String* contentURL, String* title, String* description,
                                 String* photoURL, System::ActionOf<bool>* onDone)
{
    auto* request = New<SocialRequest>();
    request->OnBool = onDone;
    SocialKit::ShareLink(
        contentURL, title, description, photoURL,
        Tavix::Social::ShareCallback::Bind<&SocialRequest::OnShareDialog>(request));
}

void SocialRequest::OnShareDialog(Tavix::Social::ShareResult* result)
{
    if (OnBool != nullptr)
        OnBool->Invoke(PublishOutcome(result));
}

// Posts at once, as ShareLinkNow does for links. The caller's own field set is used and gains the
// token and the flag, so it should not be reused where these two do not belong; null is allowed
// and gives a new set.
void SocialManager::PublishActionNow(String* path, bool flag, Tavix::Social::FormFields* formFields,
                                     System::ActionOf<bool>* onDone)
{
    Tavix::Social::FormFields* fields =
        formFields != nullptr ? formFields : New<Tavix::Social::FormFields>();
    Tavix::Social::AccessToken* token = SocialKit::get_CurrentAccessToken();
    fields->set_Item(String::New(kAccessTokenField),
                     token != nullptr ? token->TokenString : nullptr);
    // Sent as the text "True" or "False", since form values are strings here.
    fields->set_Item(String::New(kFlagField), String::New(flag ? "True" : "False"));
    auto* request = New<SocialRequest>();
    request->OnBool = onDone;
    SocialKit::API(path, HttpMethod::POST,
                   Tavix::Social::GraphCallback::Bind<&SocialRequest::OnActionPosted>(request),
                   fields);
}

void SocialRequest::OnActionPosted(Tavix::Social::GraphResult* result)
{
    if (OnBool != nullptr)
        OnBool->Invoke(PublishOutcome(result));
}

// Defines the add and remove methods of one event. Combine and Remove return the delegate to keep,
// so the assignment back to the field is what changes the event. The field is null while nobody
// listens, which is why the code that raises an event tests it first.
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

// The delegate types come first, then the manager, the routines it starts as coroutines and the
// request object its callbacks are bound to.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LoginCompletedHandler, "Game.Online", "Game.Online",
                                 "LoginCompletedHandler", LOGIN_COMPLETED_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RecordHandler, "Game.Online", "Game.Online",
                                 "RecordHandler", RECORD_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::TextureHandler, "Game.Online", "Game.Online",
                                 "TextureHandler", TEXTURE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::ScoreHandler, "Game.Online", "Game.Online",
                                 "ScoreHandler", SCORE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::GraphReplyHandler, "Game.Online", "Game.Online",
                                 "GraphReplyHandler", GRAPH_REPLY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PictureReplyHandler, "Game.Online", "Game.Online",
                                 "PictureReplyHandler", PICTURE_REPLY_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PermissionsHandler, "Game.Online", "Game.Online",
                                 "PermissionsHandler", PERMISSIONS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::ProfileHandler, "Game.Online", "Game.Online",
                                 "ProfileHandler", PROFILE_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::TextHandler, "Game.Online", "Game.Online",
                                 "TextHandler", TEXT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PictureResultHandler, "Game.Online", "Game.Online",
                                 "PictureResultHandler", PICTURE_RESULT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LeaderboardHandler, "Game.Online", "Game.Online",
                                 "LeaderboardHandler", LEADERBOARD_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RecordListHandler, "Game.Online", "Game.Online",
                                 "RecordListHandler", RECORD_LIST_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::RequestsHandler, "Game.Online", "Game.Online",
                                 "RequestsHandler", REQUESTS_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::SocialManager, "Game.Online", "Game.Online",
                                 "SocialManager", SOCIAL_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::GameShownWait, "Game.Online", "Game.Online",
                                 "GameShownWait", GAME_SHOWN_WAIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::LogOutWait, "Game.Online", "Game.Online",
                                 "LogOutWait", LOG_OUT_WAIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::SocialRequest, "Game.Online", "Game.Online",
                                 "SocialRequest", SOCIAL_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PictureBatch, "Game.Online", "Game.Online",
                                 "PictureBatch", PICTURE_BATCH_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::PictureDownload, "Game.Online", "Game.Online",
                                 "PictureDownload", PICTURE_DOWNLOAD_MEMBERS);

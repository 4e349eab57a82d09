/*
 * Declares the manager that game code uses to reach the social kit, together with the delegate
 * types, wait routines and request contexts its operations need. An operation keeps the caller's
 * delegates in a SocialRequest, and the reply comes back through one of that object's On handlers,
 * which holds the manager pointer to report to. Work that lasts several frames sits in enumerator
 * classes that hand MoveNext to a ManagedRoutine. The busy flags, record lists and own record on
 * the manager are the state these parts share. The kit has to be initialised and the player logged
 * in before graph work can succeed.
 */
#pragma once
// SocialManager: the game's one access point to the social network kit. It
// initialises the kit, logs the player in (read, then publish permissions)
// and out, asks for more permissions, sends graph requests and hands their
// replies on as dictionaries, checks the granted permissions, reads the
// player's profile and finds a person's record. Every operation runs on the
// main thread; an operation family with a reply outstanding refuses a second
// call (a warning, false). Every failure is logged once through the game log
// and reported through the operation's delegate or event.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Online/Social/CloudRecord.h"
#include "GameKits/SocialKit/SocialKit.h"
#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace Game::Online
{
using RecordList = System::Collections::Generic::List<CloudRecord*>;
using ReplyDictionary = Tavix::Social::JSONObject;
using PermissionMap = System::Collections::Generic::Dictionary<System::String*, System::Object*>;

// The fixed texts that callers and tests see.
namespace SocialTexts
{
// A const pointer at namespace scope has internal linkage by default, so extern is what lets one
// definition serve all users of this header. The texts are plain char pointers, while GraphRequest
// and FetchFriendList take System::String*, so a path has to be turned into a managed string
// before it is passed on.
extern const char* const kPermissionsPath;
extern const char* const kOwnProfilePath;
extern const char* const kProfileTextPath;
extern const char* const kDataKey;
extern const char* const kPermissionKey;
extern const char* const kStatusKey;
extern const char* const kGrantedStatus;
extern const char* const kDefaultReadPermissions;
extern const char* const kPublishPermission;
// Compare a reported text with these by content. Using == on two char pointers compares addresses,
// and a managed string holding the same letters is a different object altogether.
extern const char* const kNotInitialized;
extern const char* const kNoNetwork;
extern const char* const kNoPermissions;
extern const char* const kCancelled;
extern const char* const kNotLoggedIn;
extern const char* const kAlreadyInitializing;
extern const char* const kAlreadyLoggedIn;
extern const char* const kProfileBusy;
extern const char* const kPlayersPath;
extern const char* const kInvitableFriendsPath;
extern const char* const kOwnPicturePath;
extern const char* const kPlayersBusy;
extern const char* const kInvitableBusy;
extern const char* const kNoFriends;
extern const char* const kScoresBusy;
extern const char* const kScorePostPath;
extern const char* const kActionMarker;
extern const char* const kBatchLimitWarning;
}  // namespace SocialTexts

// An X macro: whoever expands the list supplies X, and each entry becomes one X(kind, ...) call.
// The handler lists below all have this shape. The sealed flag states for the managed side what
// final states for C++, so the two should change together.
#define LOGIN_COMPLETED_HANDLER_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Carries the kit's LoginResult beside the flag, which an ActionOf<bool> could not do.
// LoginCompleted is an event of this type, so a change to the signature reaches its subscribers as
// well as the code that raises it.
class LoginCompletedHandler final
    : public System::TypedDelegate<LoginCompletedHandler, void(bool, Tavix::Social::LoginResult*)>
{
    // The managed parent named here is MulticastDelegate, although the C++ base is the
    // TypedDelegate template. The template argument fixes the call signature, and this line fixes
    // the place in the managed class tree.
    TAVIX_MANAGED_CLASS(LoginCompletedHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LOGIN_COMPLETED_HANDLER_MEMBERS)
};

#define RECORD_HANDLER_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Hands over the whole record and no success flag, so a RecordPictureLoaded subscriber has to read
// what it needs from the record itself.
class RecordHandler final : public System::TypedDelegate<RecordHandler, void(CloudRecord*)>
{
    TAVIX_MANAGED_CLASS(RecordHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(RECORD_HANDLER_MEMBERS)
};

#define TEXTURE_HANDLER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Has room for a texture and nothing else. A receiver gets neither a flag nor an error text, in
// contrast to PictureResultHandler and PictureReplyHandler.
class TextureHandler final
    : public System::TypedDelegate<TextureHandler, void(TavixEngine::Texture2D*)>
{
    TAVIX_MANAGED_CLASS(TextureHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TEXTURE_HANDLER_MEMBERS)
};

#define SCORE_HANDLER_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The arguments are success and score, in the order RaiseScorePosted takes them. The score is 64
// bits wide: 3000000000 is a valid value here but exceeds 2147483647, the largest int32_t, so a
// subscriber must not store it in 32 bits.
class ScoreHandler final : public System::TypedDelegate<ScoreHandler, void(bool, int64_t)>
{
    TAVIX_MANAGED_CLASS(ScoreHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SCORE_HANDLER_MEMBERS)
};

#define GRAPH_REPLY_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Takes the reply dictionary first and the error text second, the shape shared by SocialRequest
// handlers such as OnPermissions, OnFriendList and OnLeaderboard. A handler of this shape can be
// passed straight to GraphRequest.
class GraphReplyHandler final
    : public System::TypedDelegate<GraphReplyHandler, void(ReplyDictionary*, System::String*)>
{
    TAVIX_MANAGED_CLASS(GraphReplyHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GRAPH_REPLY_HANDLER_MEMBERS)
};

#define PICTURE_REPLY_HANDLER_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The picture counterpart of GraphReplyHandler: a texture takes the place of the dictionary, and
// the error text stays second. OnOwnPicture and OnPictureById have this shape.
class PictureReplyHandler final
    : public System::TypedDelegate<PictureReplyHandler,
                                   void(TavixEngine::Texture2D*, System::String*)>
{
    TAVIX_MANAGED_CLASS(PictureReplyHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PICTURE_REPLY_HANDLER_MEMBERS)
};

#define PERMISSIONS_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Delivers a success flag with the permission map. The map's values are plain System::Object
// pointers, so a reader has to convert a value before treating it as text.
class PermissionsHandler final
    : public System::TypedDelegate<PermissionsHandler, void(bool, PermissionMap*)>
{
    TAVIX_MANAGED_CLASS(PermissionsHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PERMISSIONS_HANDLER_MEMBERS)
};

#define PROFILE_HANDLER_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// All three arguments have the same type, so the compiler cannot notice two of them being swapped.
// Check the order at the place that invokes the delegate before changing a receiver.
class ProfileHandler final
    : public System::TypedDelegate<ProfileHandler,
                                   void(System::String*, System::String*, System::String*)>
{
    TAVIX_MANAGED_CLASS(ProfileHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PROFILE_HANDLER_MEMBERS)
};

#define PICTURE_RESULT_HANDLER_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Adds a success flag to the texture, so a failed request can be told apart without testing the
// pointer. RequestPictureById reports through this type.
class PictureResultHandler final
    : public System::TypedDelegate<PictureResultHandler, void(bool, TavixEngine::Texture2D*)>
{
    TAVIX_MANAGED_CLASS(PictureResultHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(PICTURE_RESULT_HANDLER_MEMBERS)
};

#define LEADERBOARD_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// The arguments are success, a second flag, the list and a position, as OnLeaderboardForWindow
// names them. That handler leaves the second flag unused, but it must keep the parameter to match
// this signature.
class LeaderboardHandler final
    : public System::TypedDelegate<LeaderboardHandler, void(bool, bool, RecordList*, int32_t)>
{
    TAVIX_MANAGED_CLASS(LeaderboardHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LEADERBOARD_HANDLER_MEMBERS)
};

#define RECORD_LIST_HANDLER_MEMBERS(X)                                                             \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Passes a list without a success flag, so FetchLeaderboardWindow has no separate way to tell its
// caller that the window could not be loaded.
class RecordListHandler final : public System::TypedDelegate<RecordListHandler, void(RecordList*)>
{
    TAVIX_MANAGED_CLASS(RecordListHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(RECORD_LIST_HANDLER_MEMBERS)
};
using RequestArray = System::ArrayOf<RequestRecord*>;
#define REQUESTS_HANDLER_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// Delivers an array, not a List, so the receiver gets a fixed length and cannot add or remove
// entries in place.
class RequestsHandler final : public System::TypedDelegate<RequestsHandler, void(RequestArray*)>
{
    TAVIX_MANAGED_CLASS(RequestsHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(REQUESTS_HANDLER_MEMBERS)
};

#define TEXT_HANDLER_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

// One string with no flag. It serves both for an answer, as in FetchProfileText, and for an error
// text, as in the onError parameters, so the meaning depends on the parameter it is passed for.
class TextHandler final : public System::TypedDelegate<TextHandler, void(System::String*)>
{
    TAVIX_MANAGED_CLASS(TextHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(TEXT_HANDLER_MEMBERS)
};

// Fields such as initialised and gameShown are declared by this list and nowhere in the class
// body, so removing an entry breaks the inline accessors. LogIn has two overloads, and its plain
// address would be ambiguous, hence the MethodAs entries with a cast that picks one. The comma
// between two parameter types is harmless because it stands inside parentheses, where the
// preprocessor does not split arguments. Each event needs both a Field entry for its delegate and
// its name in the Events entry.
#define SOCIAL_MANAGER_MEMBERS(X)                                                                  \
    X(Field, bool, initialising, kScriptingFieldPrivate)                                           \
    X(Field, bool, loggingOut, kScriptingFieldPrivate)                                             \
    X(Field, bool, fetchingPlayers, kScriptingFieldPrivate)                                        \
    X(Field, bool, fetchingInvitableFriends, kScriptingFieldPrivate)                               \
    X(Field, RecordList*, players, kScriptingFieldPrivate)                                         \
    X(Field, RecordList*, invitableFriends, kScriptingFieldPrivate)                                \
    X(Field, bool, fetchingScores, kScriptingFieldPrivate)                                         \
    X(Field, bool, loadingLeaderboardWindow, kScriptingFieldPrivate)                               \
    X(Field, RecordList*, leaderboard, kScriptingFieldPrivate)                                     \
    X(Field, bool, fetchingOwnPicture, kScriptingFieldPrivate)                                     \
    X(Field, bool, fetchingOwnProfile, kScriptingFieldPrivate)                                     \
    X(Field, bool, fetchingProfileText, kScriptingFieldPrivate)                                    \
    X(Field, bool, fetchingOwnScore, kScriptingFieldPrivate)                                       \
    X(Field, bool, postingScore, kScriptingFieldPrivate)                                           \
    X(Field, bool, publishing, kScriptingFieldPrivate)                                             \
    X(Field, System::ActionOf<bool>*, Initialized, kScriptingFieldPrivate)                         \
    X(Field, System::ActionOf<bool>*, GameShownChanged, kScriptingFieldPrivate)                    \
    X(Field, LoginCompletedHandler*, LoginCompleted, kScriptingFieldPrivate)                       \
    X(Field, System::ActionOf<bool>*, LoggedOut, kScriptingFieldPrivate)                           \
    X(Field, RecordHandler*, RecordPictureLoaded, kScriptingFieldPrivate)                          \
    X(Field, TextureHandler*, OwnPictureLoaded, kScriptingFieldPrivate)                            \
    X(Field, ScoreHandler*, OwnScoreFetched, kScriptingFieldPrivate)                               \
    X(Field, ScoreHandler*, ScorePosted, kScriptingFieldPrivate)                                   \
    X(Field, bool, gameShown, kScriptingFieldPrivate)                                              \
    X(Field, bool, initialised, kScriptingFieldPrivate)                                            \
    X(Field, CloudRecord*, ownRecord, kScriptingFieldPrivate)                                      \
    X(Constructor)                                                                                 \
    X(Methods, Initialize, OnInitComplete, OnGameShownChanged, get_IsInitialized,                  \
      set_IsInitialized, get_IsGameShown, set_IsGameShown, WaitUntilGameShown, IsLoggedIn)         \
    X(MethodAs, "LogIn",                                                                           \
      static_cast<void (SocialManager::*)(System::String*, System::String*)>(                      \
          &SocialManager::LogIn))                                                                  \
    X(MethodAs, "LogIn",                                                                           \
      static_cast<void (SocialManager::*)(System::String*)>(&SocialManager::LogIn))                \
    X(Methods, OnReadLoginResult, CompleteLogin, LogOut, RequestPermissions,                       \
      RequestPublishPermissions, GraphRequest, GraphPictureRequest, FetchPermissions,              \
      FetchOwnProfile, FetchProfileText, FindRecord, FetchPlayers, FetchInvitableFriends,          \
      FetchFriendList, RequestOwnPicture, RequestPictureById, RequestRecordPicture,                \
      DownloadPicture, LoadPicturesById, LoadRecordPictures, StartLoadPicturesById,                \
      StartLoadRecordPictures, FetchPlayerScores, FetchLeaderboard, UpdateOwnScore,                \
      FetchLeaderboardWindow, SelectLeaderboardWindow, FetchOwnScore, PostScore, SubmitScore,      \
      EndLeaderboardWindow, SendInvites, SendInvitesByIds, SendGameRequest, SendGameRequestToIds,  \
      FetchRequests, FetchRequestsOfKind, ParseRequest, DeleteRequest, DeleteRequests, SendBatch,  \
      ShareLink, ShareLinkNow, PublishAction, PublishActionNow, get_Players, get_InvitableFriends, \
      get_OwnRecord, set_OwnRecord)                                                                \
    X(Events, Initialized, GameShownChanged, LoginCompleted, LoggedOut, RecordPictureLoaded,       \
      OwnPictureLoaded, OwnScoreFetched, ScorePosted)

// The class passes itself to its base template, so the singleton is tied to this exact type.
// Several operations below are static and take all their input as arguments; the others depend on
// the flags and lists of the instance.
class SocialManager : public Game::Board::SingletonBehaviour<SocialManager>
{
    // Repeats the base class for the managed side, so a new base has to be written in both places.
    // A base type with two template arguments would need an alias here, since its comma would
    // split the macro's arguments.
    TAVIX_MANAGED_CLASS(SocialManager, Game::Board::SingletonBehaviour<SocialManager>)

    void ctor();

    // Sign-in.
    void Initialize();
    void OnInitComplete();
    // Has the shape of an ActionOf<bool> target. The property setter below stores the flag without
    // telling anyone, so the GameShownChanged event has to be raised separately from it.
    void OnGameShownChanged(bool shown);
    bool get_IsInitialized() { return initialised; }
    // Stores the flag and nothing more: Initialized is not raised and initialising stays as it
    // was. Setting the property by hand therefore does not stand in for Initialize.
    void set_IsInitialized(bool value) { initialised = value; }
    bool get_IsGameShown() { return gameShown; }
    void set_IsGameShown(bool value) { gameShown = value; }
    // A routine of the manager that waits one frame, then a frame at a time
    // until the game is shown.
    TavixEngine::Coroutine* WaitUntilGameShown();
    bool IsLoggedIn();
    // Returns nothing, so a caller learns the outcome from the LoginCompleted event. Both
    // parameters are strings, and swapping read and publish permissions would still compile.
    void LogIn(System::String* readPermissions, System::String* publishPermissions);
    // The single argument is the publish list, not the read list. Dropping the first argument from
    // a two-argument call therefore keeps its meaning, while dropping the second turns read
    // permissions into publish ones.
    void LogIn(System::String* publishPermissions);
    // Receives the publish list beside the read result because the publish step comes after the
    // read step, and the result alone does not say which publish permissions the caller wanted.
    // SocialRequest has a PublishList field to carry them across the wait.
    void OnReadLoginResult(Tavix::Social::LoginResult* result,
                           Tavix::Social::TextList* publishList);
    // Takes no publish list, unlike OnReadLoginResult, so any decision about asking for publish
    // permissions has to be made before this call.
    void CompleteLogin(Tavix::Social::LoginResult* result);
    void LogOut();
    // The result comes in two stages. The returned bool tells whether the request was taken on,
    // with false for a refusal, and the bool given to onDone tells how it ended. A true return
    // must not be read as permission granted.
    bool RequestPermissions(System::String* readPermissions, System::String* publishPermissions,
                            System::ActionOf<bool>* onDone);
    // The short form for callers that need publish permissions alone. OnPublishForPost and
    // OnPublishPermission take one granted flag, so either fits as its onDone.
    bool RequestPublishPermissions(System::String* publishPermissions,
                                   System::ActionOf<bool>* onDone);

    // Graph.
    bool GraphRequest(System::String* path, Tavix::Social::HttpMethod method,
                      GraphReplyHandler* onReply, Tavix::Social::FormFields* formFields);
    // Differs from GraphRequest in the reply type alone: the delegate receives a texture where the
    // other receives a dictionary. Path, method and form fields are given in the same order.
    bool GraphPictureRequest(System::String* path, Tavix::Social::HttpMethod method,
                             PictureReplyHandler* onReply, Tavix::Social::FormFields* formFields);
    // Reports through PermissionsHandler, the shape of OnPermissionsForPost and
    // OnPermissionsForPublish. A score post or a publish can therefore check what is granted
    // before it asks the player for more.
    bool FetchPermissions(PermissionsHandler* onDone);
    bool FetchOwnProfile(ProfileHandler* onDone);
    bool FetchProfileText(TextHandler* onDone);
    CloudRecord* FindRecord(System::String* id);

    // Friend lists and pictures.
    bool FetchPlayers(System::ActionOf<bool>* onDone);
    // Has its own busy flag and its own list, separate from those of FetchPlayers, so the two
    // fetches do not count as one operation family.
    bool FetchInvitableFriends(System::ActionOf<bool>* onDone);
    // The path is the one argument that FetchPlayers and FetchInvitableFriends lack, so it is what
    // tells the two lists apart here. A path that belongs to neither list has no flag or field of
    // its own on the manager.
    bool FetchFriendList(System::String* path, System::ActionOf<bool>* onDone);
    // Uses a TextureHandler, so onDone carries no success flag. The OwnPictureLoaded event has the
    // same type and the same limit.
    bool RequestOwnPicture(int32_t width, int32_t height, TextureHandler* onDone);
    // The manager's fields include no busy flag for pictures by id. PictureBatch relies on that,
    // since a batch size above one means several of these requests are outstanding together. A
    // flag added here would hold a batch to one picture at a time.
    bool RequestPictureById(System::String* id, int32_t width, int32_t height,
                            PictureResultHandler* onDone);
    // Neither the return type nor the delegate can state a failure outright. OnBatchRecordPicture,
    // which has the same delegate shape, must judge the result from the texture it is given.
    void RequestRecordPicture(CloudRecord* record, TextureHandler* onDone);
    void DownloadPicture(System::String* address, TextureHandler* onDone);
    // The batch routines, to start on a behaviour; the Start forms start them
    // on the manager.
    System::Collections::IEnumerator* LoadPicturesById(RecordList* list, int32_t batchSize,
                                                       int32_t width, int32_t height,
                                                       System::Action* onDone);
    // Takes no width or height, in contrast to the routine by id, so the caller has no say in the
    // picture size. As an enumerator it makes progress when something calls MoveNext; holding the
    // returned object loads nothing by itself.
    System::Collections::IEnumerator* LoadRecordPictures(RecordList* list, int32_t batchSize,
                                                         System::Action* onDone);
    // Returns no coroutine, so a caller cannot yield on it or stop this one run through a handle.
    // Use onDone to learn of the end, or start the enumerator form on a behaviour instead.
    void StartLoadPicturesById(RecordList* list, int32_t batchSize, int32_t width, int32_t height,
                               System::Action* onDone);
    void StartLoadRecordPictures(RecordList* list, int32_t batchSize, System::Action* onDone);
    // Public because the batch and request objects are separate classes that reach the event
    // through their manager pointer. The same holds for the other Raise methods.
    void RaiseRecordPictureLoaded(CloudRecord* record);

    // Scores and the leaderboard.
    bool FetchPlayerScores(System::ActionOf<bool>* onDone);
    // Position and list arrive together in the LeaderboardHandler, so a receiver does not have to
    // search the list for the player again.
    bool FetchLeaderboard(int64_t newScore, LeaderboardHandler* onDone);
    // Works without an instance: the list, the player's id and the score all come in as arguments.
    // The parameter leaderboard is whatever list the caller passes and need not be the manager's
    // field of that name.
    static int32_t UpdateOwnScore(RecordList* leaderboard, System::String* ownId, int64_t score);
    // Joins two stages, the leaderboard fetch and the batch loading of pictures, which is why it
    // takes a batch size and a picture size as well as a count. It returns void, so a caller
    // cannot see a refusal in a return value as it can with FetchLeaderboard.
    void FetchLeaderboardWindow(int32_t count, int64_t newScore, int32_t batchSize, int32_t width,
                                int32_t height, RecordListHandler* onDone);
    // Static and given everything it needs, so the choice of entries around a position can be
    // tested with a hand-made list and no kit. Position and count are both int32_t and easy to
    // swap: position comes first.
    static RecordList* SelectLeaderboardWindow(RecordList* leaderboard, int32_t position,
                                               int32_t count);
    bool FetchOwnScore(ScoreHandler* onDone);
    // The entry point that leaves permissions to the manager: OnPermissionsForPost and
    // OnPublishForPost are the request handlers for the steps before the score goes out. The
    // outcome comes through ScorePosted, as there is no return value or delegate.
    void PostScore(int64_t score);
    // The sending step alone, so the publish permission should already be held when it is called.
    // The bool tells whether the request was taken on; the outcome still arrives through
    // ScorePosted.
    bool SubmitScore(int64_t score);
    void RaiseScorePosted(bool success, int64_t score);
    void RaiseOwnScoreFetched(bool success, int64_t score);
    // Clears the busy flag and leaves the leaderboard list as it is. Every way a window load can
    // end has to reach this call, or the flag stays set and later loads count as overlapping.
    void EndLeaderboardWindow() { loadingLeaderboardWindow = false; }

    // Requests, invitations and sharing.
    static bool SendInvites(System::String* title, System::String* message, RecordList* records,
                            Tavix::Social::AppRequestCallback* onDone);
    // Takes bare ids where SendInvites takes records. It is an instance method while SendInvites
    // is static, so it needs a manager to be called on.
    bool SendInvitesByIds(System::String* title, System::String* message,
                          Tavix::Social::TextList* ids, Tavix::Social::AppRequestCallback* onDone);
    // Data comes first and message second here, while SendGameRequestToIds takes message before
    // data. Both are strings, so copying the arguments from one call to the other compiles and
    // sends them in each other's place.
    static bool SendGameRequest(System::String* data, System::String* message,
                                Tavix::Social::ActionType kind, System::String* objectId,
                                RecordList* records, System::Action* onSent, System::String* title);
    // Splits the outcome over three delegates: success and cancel receive the kit's request
    // result, and an error arrives as text. SendGameRequest offers its caller just onSent, so use
    // this form when a cancelled dialog must be told from a failed one.
    static void SendGameRequestToIds(Tavix::Social::ActionType kind, System::String* objectId,
                                     Tavix::Social::TextList* ids, System::String* message,
                                     System::String* data, System::String* title,
                                     Tavix::Social::AppRequestCallback* onSuccess,
                                     TextHandler* onError,
                                     Tavix::Social::AppRequestCallback* onCancel);
    bool FetchRequests(RequestsHandler* onDone, TextHandler* onError, int32_t limit);
    // Narrows FetchRequests by object id and kind. OnRequestsOfKind receives a finished
    // RequestArray, so the filtering works on parsed records and not on the raw reply. If the
    // limit is applied to the fetch, fewer matches than the limit can come back: with 10 fetched
    // and 4 of the kind, the caller gets 4.
    bool FetchRequestsOfKind(System::String* objectId, Tavix::Social::ActionType kind,
                             RequestsHandler* onDone, TextHandler* onError, int32_t limit);
    // Static and free of manager state, so one reply entry can be parsed on its own. The argument
    // is a single entry, not the whole reply dictionary.
    static RequestRecord* ParseRequest(ReplyDictionary* entry);
    static void DeleteRequest(System::String* id, System::Action* onDeleted, TextHandler* onError);
    // Takes many ids but has a single onDeleted and a single onError, so a caller cannot learn
    // from them which id an error belongs to.
    static void DeleteRequests(System::ArrayOf<System::String*>* ids, System::Action* onDeleted,
                               TextHandler* onError);
    // Each array element holds the form fields of one sub-request. SocialRequest keeps the
    // sub-requests still to send in Pending, so a set too large for one batch goes out in turns,
    // and onDone belongs to the whole set and not to one turn.
    static void SendBatch(System::ArrayOf<Tavix::Social::FormFields*>* requests,
                          System::Action* onDone, TextHandler* onError);
    // Four of the five arguments are strings, so their order has to be checked by eye: address,
    // title, description, photo address. The bool covers the start, and onDone covers the end.
    bool ShareLink(System::String* contentURL, System::String* title, System::String* description,
                   System::String* photoURL, System::ActionOf<bool>* onDone);
    // The same arguments without the permission step, so the permission should be settled before
    // this call. It returns nothing, which leaves onDone as the one sign of the outcome.
    static void ShareLinkNow(System::String* contentURL, System::String* title,
                             System::String* description, System::String* photoURL,
                             System::ActionOf<bool>* onDone);
    // Path, flag and form fields have to outlive the permission check, and SocialRequest has Path,
    // Flag and Fields members of matching types for them. Its Sharing member separates this case
    // from a pending ShareLink.
    bool PublishAction(System::String* path, bool flag, Tavix::Social::FormFields* formFields,
                       System::ActionOf<bool>* onDone);
    static void PublishActionNow(System::String* path, bool flag,
                                 Tavix::Social::FormFields* formFields,
                                 System::ActionOf<bool>* onDone);
    void RaiseOwnPictureLoaded(TavixEngine::Texture2D* texture);

    // Hands out the manager's own list and not a copy. A caller that adds, removes or sorts
    // entries changes what all other users of the list see.
    RecordList* get_Players() { return players; }
    RecordList* get_InvitableFriends() { return invitableFriends; }
    CloudRecord* get_OwnRecord() { return ownRecord; }
    // Swaps the pointer and does nothing else. Code that kept the earlier record goes on using
    // that object and is not told of the change.
    void set_OwnRecord(CloudRecord* value) { ownRecord = value; }

    // The events, each raised only with subscribers.
    void add_Initialized(System::ActionOf<bool>* handler);
    // Pass the same handler that was added. A subscriber that lives for less time than the manager
    // should remove itself before it ends, since the event belongs to the manager and not to the
    // subscriber.
    void remove_Initialized(System::ActionOf<bool>* handler);
    void add_GameShownChanged(System::ActionOf<bool>* handler);
    void remove_GameShownChanged(System::ActionOf<bool>* handler);
    void add_LoginCompleted(LoginCompletedHandler* handler);
    void remove_LoginCompleted(LoginCompletedHandler* handler);
    void add_LoggedOut(System::ActionOf<bool>* handler);
    void remove_LoggedOut(System::ActionOf<bool>* handler);
    void add_RecordPictureLoaded(RecordHandler* handler);
    void remove_RecordPictureLoaded(RecordHandler* handler);
    void add_OwnPictureLoaded(TextureHandler* handler);
    void remove_OwnPictureLoaded(TextureHandler* handler);
    void add_OwnScoreFetched(ScoreHandler* handler);
    void remove_OwnScoreFetched(ScoreHandler* handler);
    void add_ScorePosted(ScoreHandler* handler);
    void remove_ScorePosted(ScoreHandler* handler);

    // The logout wait routine's end.
    void FinishLogOut();

    TAVIX_MANAGED_MEMBERS(SOCIAL_MANAGER_MEMBERS)
};

// The started field exists because the wait takes one frame even when the game is already shown.
// In that case the first MoveNext suspends the routine and the second one ends it.
#define GAME_SHOWN_WAIT_MEMBERS(X)                                                                 \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, SocialManager*, manager, kScriptingFieldPrivate)                                      \
    X(Field, bool, started, kScriptingFieldPrivate)                                                \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The wait of WaitUntilGameShown: ends on the first resumption that finds the
// game shown.
class GameShownWait : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(GameShownWait, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    // A null current value asks the engine to resume on the next frame, which gives the check once
    // a frame without creating a wait object.
    System::Object* get_Current() override { return nullptr; }
    // Does nothing, so a finished or half-run wait cannot be rewound. Make a new object for
    // another wait; the other enumerators below follow the same rule.
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(GAME_SHOWN_WAIT_MEMBERS)
};

// Has a current field, which GameShownWait lacks, because this routine waits for a stretch of time
// and has to hand the engine an object that says so.
#define LOG_OUT_WAIT_MEMBERS(X)                                                                    \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, SocialManager*, manager, kScriptingFieldPrivate)                                      \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The logout wait: asks the kit every 0.1 seconds until nobody is logged in.
class LogOutWait : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LogOutWait, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    // The engine reads this after MoveNext returns true, so the routine has to store its wait
    // object in current before it suspends.
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    // Holds the waiting steps. When nobody is logged in any more, FinishLogOut on the manager
    // closes the logout. With a check every 0.1 seconds, a logout that takes 0.25 seconds is
    // noticed at about 0.3.
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(LOG_OUT_WAIT_MEMBERS)
};

#define PICTURE_BATCH_MEMBERS(X)                                                                   \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, RecordList*, list, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, batchSize, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, width, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, height, kScriptingFieldPrivate)                                              \
    X(Field, System::Action*, done, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, pending, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, batchStart, kScriptingFieldPrivate)                                          \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Field, TavixEngine::WaitForSeconds*, wait, kScriptingFieldPrivate)                           \
    X(Field, SocialManager*, manager, kScriptingFieldPrivate)                                      \
    X(Field, bool, byId,                                                                           \
      kScriptingFieldPrivate) /* by id (width, height), else the record routine */                 \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// One run of a batch picture routine: at most batch size requests
// outstanding, one sent per frame, each batch answered before the next.
class PictureBatch : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PictureBatch, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    // With 7 records and a batch size of 3, the batches are records 0 to 2, 3 to 5, and 6 alone.
    // At one request per frame the sending takes at least 7 frames, and the wait for each batch's
    // answers comes on top.
    ManagedRoutine Steps();
    // Returns a reference, so whoever drives the routine can write the step back into the object
    // as well as read it. Returning a value would lose those writes.
    static int32_t& RoutineStep(PictureBatch& self) { return self.step; }
    // One request per record. SocialRequest has Batch and Record fields, so the reply can find
    // both the run and the record it belongs to, even when answers arrive out of order.
    void Send(CloudRecord* record);
    // A failed picture has to be reported here too, with success false. The next batch waits until
    // the current one is fully answered, so one missing answer would stall the run and onDone
    // would not come.
    void Answered(CloudRecord* record, bool success, TavixEngine::Texture2D* texture);

    TAVIX_MANAGED_MEMBERS(PICTURE_BATCH_MEMBERS)
};

// The request is a field because it has to survive from the frame that starts the download to the
// frame that reads its result.
#define PICTURE_DOWNLOAD_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, System::String*, address, kScriptingFieldPrivate)                                     \
    X(Field, TextureHandler*, onDone, kScriptingFieldPrivate)                                      \
    X(Field, TavixEngine::WWW*, request, kScriptingFieldPrivate)                                   \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset)

// The download of one picture from its address.
class PictureDownload : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(PictureDownload, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    // Holds the download steps. The result goes to a TextureHandler, which has no room for an
    // error text, so any detail of a failure has to be logged here and cannot be passed on.
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(PICTURE_DOWNLOAD_MEMBERS)
};

// One list serves all kinds of request, so a given object fills just the fields its operation
// needs and leaves the rest at their defaults. A handler should read the fields set by its own
// operation and no others. Kinds such as Field and Methods may appear several times and in any
// order, which lets each group of fields stand next to the handlers that use it.
#define SOCIAL_REQUEST_MEMBERS(X)                                                                  \
    X(Field, SocialManager*, Manager, kScriptingFieldPrivate)                                      \
    X(Field, System::String*, Path, kScriptingFieldPrivate)                                        \
    X(Field, Tavix::Social::TextList*, PublishList, kScriptingFieldPrivate)                        \
    X(Field, System::ActionOf<bool>*, OnBool, kScriptingFieldPrivate)                              \
    X(Field, GraphReplyHandler*, OnGraph, kScriptingFieldPrivate)                                  \
    X(Field, PictureReplyHandler*, OnPicture, kScriptingFieldPrivate)                              \
    X(Field, PermissionsHandler*, OnPermissionMap, kScriptingFieldPrivate)                         \
    X(Field, ProfileHandler*, OnProfile, kScriptingFieldPrivate)                                   \
    X(Field, TextHandler*, OnText, kScriptingFieldPrivate)                                         \
    X(Field, TextureHandler*, OnTexture, kScriptingFieldPrivate)                                   \
    X(Field, PictureResultHandler*, OnPictureResult, kScriptingFieldPrivate)                       \
    X(Field, System::String*, Id, kScriptingFieldPrivate)                                          \
    X(Field, CloudRecord*, Record, kScriptingFieldPrivate)                                         \
    X(Field, PictureBatch*, Batch, kScriptingFieldPrivate)                                         \
    X(Methods, OnFriendList, OnListDone, OnOwnPicture, OnPictureById, OnPlayerPicture,             \
      OnDownloaded, OnBatchPicture, OnBatchRecordPicture)                                          \
    X(Field, int64_t, Score, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, Count, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, BatchSize, kScriptingFieldPrivate)                                           \
    X(Field, int32_t, Width, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, Height, kScriptingFieldPrivate)                                              \
    X(Field, LeaderboardHandler*, OnBoard, kScriptingFieldPrivate)                                 \
    X(Field, RecordListHandler*, OnWindow, kScriptingFieldPrivate)                                 \
    X(Field, ScoreHandler*, OnScore, kScriptingFieldPrivate)                                       \
    X(Methods, OnPlayersForScores, OnPlayerScores, OnLeaderboard, OnLeaderboardForWindow,          \
      OnOwnScore, OnPermissionsForPost, OnPublishForPost, OnScoreSubmitted)                        \
    X(Field, Tavix::Social::AppRequestCallback*, OnRequest, kScriptingFieldPrivate)                \
    X(Field, Tavix::Social::AppRequestCallback*, OnCancel, kScriptingFieldPrivate)                 \
    X(Field, TextHandler*, OnError, kScriptingFieldPrivate)                                        \
    X(Field, RequestsHandler*, OnRequestList, kScriptingFieldPrivate)                              \
    X(Field, System::Action*, OnAction, kScriptingFieldPrivate)                                    \
    X(Field, bool, Sent, kScriptingFieldPrivate)                                                   \
    X(Field, Tavix::Social::ActionType, Kind, kScriptingFieldPrivate)                              \
    X(Field, System::String*, ObjectId, kScriptingFieldPrivate)                                    \
    X(Field, System::ArrayOf<Tavix::Social::FormFields*>*, Pending,                                \
      kScriptingFieldPrivate) /* sub-requests still to send */                                     \
    X(Field, int32_t, Limit, kScriptingFieldPrivate)                                               \
    /* The share or post to make once the permission holds. */                                     \
    X(Field, bool, Sharing, kScriptingFieldPrivate)                                                \
    X(Field, System::String*, TextA, kScriptingFieldPrivate)                                       \
    X(Field, System::String*, TextB, kScriptingFieldPrivate)                                       \
    X(Field, System::String*, TextC, kScriptingFieldPrivate)                                       \
    X(Field, System::String*, TextD, kScriptingFieldPrivate)                                       \
    X(Field, bool, Flag, kScriptingFieldPrivate)                                                   \
    X(Field, Tavix::Social::FormFields*, Fields, kScriptingFieldPrivate)                           \
    X(Methods, OnInviteDialog, OnGameRequestDialog, OnGameRequestSent, OnGameRequestError,         \
      OnRequests, OnRequestsOfKind, OnDeleted, OnBatchSent, OnPermissionsForPublish,               \
      OnPublishPermission, OnPublished, OnShareDialog, OnActionPosted, OnReadLogin,                \
      OnPermissionReadLogin, OnPermissionPublishLogin, OnGraphReply, OnPictureReply,               \
      OnPermissions, OnOwnProfile, OnProfileText)

// The pending-operation context of one request: the caller's delegates and
// what the reply's handler needs.
class SocialRequest : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialRequest, System::Object)

    void OnReadLogin(Tavix::Social::LoginResult* result);
    void OnPermissionReadLogin(Tavix::Social::LoginResult* result);
    // The second half of RequestPermissions, apart from OnPermissionReadLogin because the kit
    // answers the read and publish questions separately. Both are distinct from OnReadLogin, which
    // belongs to LogIn.
    void OnPermissionPublishLogin(Tavix::Social::LoginResult* result);
    // Sits between the kit and the game: it receives the kit's GraphResult, while the caller's
    // GraphReplyHandler expects a dictionary and an error text.
    void OnGraphReply(Tavix::Social::GraphResult* result);
    void OnPictureReply(Tavix::Social::GraphResult* result);
    // Takes a raw graph reply and not the finished map. OnPermissionsForPost and
    // OnPermissionsForPublish work one stage later, on the map made from such a reply.
    void OnPermissions(ReplyDictionary* reply, System::String* error);
    void OnOwnProfile(ReplyDictionary* reply, System::String* error);
    void OnProfileText(ReplyDictionary* reply, System::String* error);
    void OnFriendList(ReplyDictionary* reply, System::String* error);
    // Has the ActionOf<bool> shape, so it can follow FetchFriendList, whereas OnFriendList takes
    // the graph reply itself.
    void OnListDone(bool success);
    void OnOwnPicture(TavixEngine::Texture2D* texture, System::String* error);
    void OnPictureById(TavixEngine::Texture2D* texture, System::String* error);
    // Matches PictureResultHandler, so it can receive the answer of RequestPictureById, with
    // success stated as a flag.
    void OnPlayerPicture(bool success, TavixEngine::Texture2D* texture);
    void OnDownloaded(TavixEngine::Texture2D* texture);
    void OnBatchPicture(bool success, TavixEngine::Texture2D* texture);
    // Gets a texture without a flag, unlike OnBatchPicture, yet PictureBatch::Answered wants one,
    // so success has to be derived from the texture.
    void OnBatchRecordPicture(TavixEngine::Texture2D* texture);
    // Matches the onDone of FetchPlayers. The player list has to be there before scores can be
    // matched to its records, which is why this step precedes OnPlayerScores.
    void OnPlayersForScores(bool success);
    void OnPlayerScores(ReplyDictionary* reply, System::String* error);
    void OnLeaderboard(ReplyDictionary* reply, System::String* error);
    // Matches LeaderboardHandler, so it can serve as the onDone of FetchLeaderboard. The window's
    // count, batch size and picture size are not in the reply and have to come from this object's
    // fields.
    void OnLeaderboardForWindow(bool success, bool unused, RecordList* list, int32_t position);
    void OnOwnScore(ReplyDictionary* reply, System::String* error);
    void OnPermissionsForPost(bool success, PermissionMap* map);
    // Reached when the permission had to be asked for. The score to post is not an argument, so it
    // has to be in the Score field from the start of the operation.
    void OnPublishForPost(bool granted);
    void OnScoreSubmitted(ReplyDictionary* reply, System::String* error);
    void OnInviteDialog(Tavix::Social::AppRequestResult* result);
    void OnGameRequestDialog(Tavix::Social::AppRequestResult* result);
    void OnGameRequestSent(Tavix::Social::AppRequestResult* result);
    // Matches TextHandler, so it fits the onError parameter of SendGameRequestToIds, as
    // OnGameRequestSent fits its result callbacks.
    void OnGameRequestError(System::String* error);
    void OnRequests(ReplyDictionary* reply, System::String* error);
    void OnRequestsOfKind(RequestArray* requests);
    void OnDeleted(Tavix::Social::GraphResult* result);
    // Answers one batch. Pending shows whether further sub-requests remain, so the caller's
    // delegate must wait until none are left.
    void OnBatchSent(Tavix::Social::GraphResult* result);
    void OnPermissionsForPublish(bool success, PermissionMap* map);
    // Sharing decides which operation goes ahead once the permission holds: the link share or the
    // action post. A refusal has to be passed to the caller as well, or its onDone would not be
    // called.
    void OnPublishPermission(bool granted);
    void OnPublished(bool success);
    void OnShareDialog(Tavix::Social::ShareResult* result);
    void OnActionPosted(Tavix::Social::GraphResult* result);

    TAVIX_MANAGED_MEMBERS(SOCIAL_REQUEST_MEMBERS)
};
}  // namespace Game::Online

#pragma once
// The social network kit: the operations the game's social manager calls
// (initialise, the logged-in state and access token, log in with read or
// publish permissions, log out, graph requests with text form fields, a login
// result made from a raw reply text, and a JSON reader), over a small local
// graph that a JSON state file describes (see README.md). Nothing leaves the
// machine. Every answer arrives on the main thread in a later frame, never
// inside the call that asked for it: a driver behaviour, made on first use,
// delivers the answers queued before its frame.

#include <cstdint>

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "Kits/ClassLibrary/SystemUri.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace Tavix::Social
{
enum class HttpMethod : int32_t
{
    GET = 0,
    POST = 1,
    DELETE = 2,
};
TAVIX_MANAGED_ENUM(HttpMethod);

// The action kind of a game request.
enum class ActionType : int32_t
{
    Send = 0,
    AskFor = 1,
};
TAVIX_MANAGED_ENUM(ActionType);

using TextList = System::Collections::Generic::List<System::String*>;
// What the JSON reader gives for objects and arrays.
using JSONObject = System::Collections::Generic::Dictionary<System::String*, System::Object*>;
using JSONList = System::Collections::Generic::List<System::Object*>;
using FormFields = System::Collections::Generic::Dictionary<System::String*, System::String*>;

#define ACCESS_TOKEN_MEMBERS(X)                                                                    \
    X(Field, System::String*, TokenString, kScriptingFieldPublic)                                  \
    X(Field, System::String*, UserId, kScriptingFieldPublic)

class AccessToken : public System::Object
{
    TAVIX_MANAGED_CLASS(AccessToken, System::Object)

    TAVIX_MANAGED_MEMBERS(ACCESS_TOKEN_MEMBERS)
};

#define RESULT_MEMBERS(X)                                                                          \
    X(Field, System::String*, Error, kScriptingFieldPublic)                                        \
    X(Field, System::String*, RawResult, kScriptingFieldPublic)                                    \
    X(Field, bool, Cancelled, kScriptingFieldPublic)

// What a login or a graph request answered: an error text (null or empty on
// success), the raw reply text and whether the user cancelled.
class Result : public System::Object
{
    TAVIX_MANAGED_CLASS(Result, System::Object)

    TAVIX_MANAGED_MEMBERS(RESULT_MEMBERS)
};

#define LOGIN_RESULT_MEMBERS(X)                                                                    \
    X(Field, AccessToken*, Token,                                                                  \
      kScriptingFieldPublic) /* the token after a successful login, else null */                   \
    X(Constructor)

class LoginResult : public Result
{
    TAVIX_MANAGED_CLASS(LoginResult, Result)

    // A result read from a raw reply text: a JSON object's "error" text and
    // "cancelled" flag; any other text is an error of its own.
    void ctor(System::String* rawResult);

    TAVIX_MANAGED_MEMBERS(LOGIN_RESULT_MEMBERS)
};

#define GRAPH_RESULT_MEMBERS(X)                                                                    \
    X(Field, TavixEngine::Texture2D*, Texture,                                                     \
      kScriptingFieldPublic) /* a picture reply's image, else null */

class GraphResult : public Result
{
    TAVIX_MANAGED_CLASS(GraphResult, Result)

    TAVIX_MANAGED_MEMBERS(GRAPH_RESULT_MEMBERS)
};

// What a request dialog answered: its raw reply names the request and its
// recipients, or tells how it was cancelled.
class AppRequestResult : public Result
{
    TAVIX_MANAGED_CLASS(AppRequestResult, Result)
};

// What the share-link dialog answered.
class ShareResult : public Result
{
    TAVIX_MANAGED_CLASS(ShareResult, Result)
};

#define APP_REQUEST_CALLBACK_MEMBERS(X)                                                            \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class AppRequestCallback final
    : public System::TypedDelegate<AppRequestCallback, void(AppRequestResult*)>
{
    TAVIX_MANAGED_CLASS(AppRequestCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(APP_REQUEST_CALLBACK_MEMBERS)
};
#define SHARE_CALLBACK_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class ShareCallback final : public System::TypedDelegate<ShareCallback, void(ShareResult*)>
{
    TAVIX_MANAGED_CLASS(ShareCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(SHARE_CALLBACK_MEMBERS)
};

#define LOGIN_CALLBACK_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class LoginCallback final : public System::TypedDelegate<LoginCallback, void(LoginResult*)>
{
    TAVIX_MANAGED_CLASS(LoginCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LOGIN_CALLBACK_MEMBERS)
};
#define GRAPH_CALLBACK_MEMBERS(X)                                                                  \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class GraphCallback final : public System::TypedDelegate<GraphCallback, void(GraphResult*)>
{
    TAVIX_MANAGED_CLASS(GraphCallback, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(GRAPH_CALLBACK_MEMBERS)
};

#define SOCIAL_KIT_MEMBERS(X)                                                                      \
    X(StaticAt, "state", &Tavix::Social::KitState::s_State, kScriptingFieldPrivate)                \
    X(StaticAt, "pending", &Tavix::Social::KitState::s_Pending, kScriptingFieldPrivate)

class SocialKit : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialKit, System::Object)

    // Reads the state file; false, with the reason, for a file that cannot
    // be read or is not a state. Without a state the kit knows no user, no
    // login succeeds and every graph request fails.
    static bool Open(System::String* path, System::String*& reason);
    // Forgets the state, the pending answers and the initialisation.
    static void Close();

    static void Init(System::Action* onInitComplete, System::ActionOf<bool>* onGameShown);
    static bool get_IsInitialized();
    static bool get_IsLoggedIn();
    static AccessToken* get_CurrentAccessToken();
    static System::String* get_AppId();
    static void LogInWithReadPermissions(TextList* permissions, LoginCallback* callback);
    static void LogInWithPublishPermissions(TextList* permissions, LoginCallback* callback);
    static void LogOut();
    static void API(System::String* path, HttpMethod method, GraphCallback* callback,
                    FormFields* formData);

    // The request dialogs: to the recipients, without or with an action kind.
    static void AppRequest(System::String* message, TextList* to, TextList* filters,
                           TextList* excludeIds, int32_t maxRecipients, System::String* data,
                           System::String* title, AppRequestCallback* callback);
    static void AppRequest(System::String* message, ActionType actionType, System::String* objectId,
                           TextList* to, System::String* data, System::String* title,
                           AppRequestCallback* callback);
    static void ShareLink(System::String* contentURL, System::String* contentTitle,
                          System::String* contentDescription, System::String* photoURL,
                          ShareCallback* callback);
    // The app-invite dialog, kept in the state's "invites" (the link and the
    // preview address or null); it answers as the request dialogs do, under
    // the "invite" outcome. A null callback hears nothing.
    static void AppInvite(System::Uri* appLinkUrl, System::Uri* previewImageUrl,
                          AppRequestCallback* callback);
    // The JSON text of a value the reader gives (dictionaries, lists, texts,
    // numbers, booleans, null).
    static System::String* SerializeJson(System::Object* value);

    // Runs every answer queued before this call (the driver does so once a frame).
    static void DeliverAnswers();

    TAVIX_MANAGED_MEMBERS(SOCIAL_KIT_MEMBERS)
};

#define SOCIAL_JSON_MEMBERS(X) X(Method, Deserialize)

// The JSON reader of the kit: dictionaries of text to objects, lists, texts,
// boxed 64-bit integers, doubles and booleans; null for a text that is no JSON.
class SocialJson : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialJson, System::Object)

    static System::Object* Deserialize(System::String* json);

    TAVIX_MANAGED_MEMBERS(SOCIAL_JSON_MEMBERS)
};

#define SOCIAL_KIT_DRIVER_MEMBERS(X)                                                               \
    X(Static, SocialKitDriver*, Instance, kScriptingFieldPrivate)                                  \
    X(Method, Update)

class SocialKitDriver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SocialKitDriver, TavixEngine::MonoBehaviour)

    void Update();
    static SocialKitDriver* Get();

    TAVIX_MANAGED_MEMBERS(SOCIAL_KIT_DRIVER_MEMBERS)
};

// The name of the driver's game object.
extern const char* const kSocialKitDriverName;
}  // namespace Tavix::Social

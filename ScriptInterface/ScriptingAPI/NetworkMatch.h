/*
 * The private helpers of NetworkMatch form one chain: StartForm gives an address and a form, Send
 * takes both and gives a WWW, and Start wraps that WWW and the callback in a ProcessMatchResponse
 * run as a coroutine. The routine suspends once, on the WWW, then turns the text into a T and
 * invokes the callback, with a default T where no answer could be read. The app id and the access
 * tokens are static in MatchUtility and so shared by all components, while the base address
 * belongs to one NetworkMatch. Fields such as client and baseUri are named in the member lists and
 * not in the class bodies, so a list is the place to add or change one.
 */
#pragma once
// The matchmaking client: a script component that posts URL-encoded forms to
// the matchmaking service and hands each parsed answer to one callback, and
// the identifiers every request carries. Nothing in the game calls it.

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemUri.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/MatchMessages.h"
#include "ScriptInterface/ScriptingAPI/WWW.h"

namespace TavixEngine::Networking::Match
{
// The macro passed as X is applied to each entry, so one list can serve for more than one
// expansion. The array field is listed here and has no separate declaration in the class.
#define NETWORK_ACCESS_TOKEN_MEMBERS(X)                                                            \
    X(Field, System::ArrayOf<uint8_t>*, array, kScriptingFieldPublic)                              \
    X(Constructor)                                                                                 \
    X(Method, GetByteString)

// Base64 writes 4 characters for each group of 3 bytes, and a partial last group also takes 4. 64
// bytes are 21 full groups and one byte over, so 22 groups give the 88 characters and the text
// ends in "==". Another array length would change the length of the text as well.
class NetworkAccessToken : public System::Object
{
    TAVIX_MANAGED_CLASS(NetworkAccessToken, System::Object)

    // 64 zero bytes.
    void ctor();
    // The bytes in Base64: 88 characters.
    System::String* GetByteString();

    TAVIX_MANAGED_MEMBERS(NETWORK_ACCESS_TOKEN_MEMBERS)
};

// The dictionary type stands in parentheses because the preprocessor splits macro arguments at
// commas and does not treat angle brackets as grouping. Without them the comma between NetworkID
// and NetworkAccessToken* would cut the type into two arguments.
#define MATCH_UTILITY_MEMBERS(X)                                                                   \
    /* all bits set: none */                                                                       \
    X(Static, AppID, s_ProgramAppID, kScriptingFieldPrivate)                                       \
    X(Static, (System::Collections::Generic::Dictionary<NetworkID, NetworkAccessToken*>*),         \
      s_TokenTable, kScriptingFieldPrivate)                                                        \
    X(Methods, GetSourceID, SetAppID, GetAppID, GetAccessTokenForNetwork)

// All state here is static, so the app id and the tokens belong to the program and not to one
// component. As the token given for an unknown network is not stored, changing it leaves the table
// as it was, and a second lookup gives another object.
class MatchUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(MatchUtility, System::Object)

    // The hash of the device identifier followed by "0": h = h * 31 + unit
    // over its UTF-16 units, wrapping in 32 bits, sign-extended.
    static SourceID GetSourceID();
    static void SetAppID(AppID appId);
    // All bits set is the value for "no id", so test for that and not for zero.
    static AppID GetAppID();
    // The stored token, or a new zero token (not stored).
    static NetworkAccessToken* GetAccessTokenForNetwork(NetworkID netId);

    TAVIX_MANAGED_MEMBERS(MATCH_UTILITY_MEMBERS)
};

// The source id of a device identifier as GetSourceID makes it.
SourceID SourceIDForDevice(System::String* deviceIdentifier);

// The list uses T without declaring it, so it can be expanded only inside a template whose
// parameter has that name.
#define RESPONSE_DELEGATE_MEMBERS(X)                                                               \
    X(GenericArgument, ScriptingClassOfType<T*>)                                                   \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, Invoke)

// The callback of one request.
template <typename T>
class ResponseDelegate final : public System::TypedDelegate<ResponseDelegate<T>, void(T*)>
{
public:
    // Registration sits inside the template because each T is a managed type of its own. The
    // suffix `1 is the .NET notation for a generic type with one type parameter, and it has to
    // agree with the single GenericArgument entry of the list.
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ResponseDelegate, System::MulticastDelegate,
                                             "TavixEngine", "TavixEngine.Networking.Match",
                                             "ResponseDelegate`1", RESPONSE_DELEGATE_MEMBERS)
    TAVIX_MANAGED_MEMBERS(RESPONSE_DELEGATE_MEMBERS)
};

// Logs what a finished request gave; the texts live with the client.
void LogParseFailure(System::Exception* exception);
// For a request without a transport error whose text did not give a JSON object; it gets the raw
// text.
void LogUnreadableAnswer(System::String* text);
// Takes the base System::Object, so one ordinary function serves each T that the template is used
// with.
void LogResponse(System::Object* response);
// For a request that reported an error; the text is passed too, since an answer body can come
// along with the error.
void LogTransportError(System::String* error, System::String* text);

// The fields hold what the routine works on: client and callback come from the constructor,
// jsonInterface to caught are filled while the answer is handled, and state decides what
// get_Current returns. The Native entry is the coroutine object that MoveNext drives.
#define PROCESS_MATCH_RESPONSE_MEMBERS(X)                                                          \
    X(GenericArgument, ScriptingClassOfType<T*>)                                                   \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Interface, System::IDisposable)                                                              \
    X(Field, WWW*, client, kScriptingFieldPrivate)                                                 \
    X(Field, ResponseDelegate<T>*, callback, kScriptingFieldPrivate)                               \
    X(Field, System::Object*, jsonInterface, kScriptingFieldPrivate)                               \
    X(Field, JSONObject*, dictJsonObj, kScriptingFieldPrivate)                                     \
    X(Field, T*, response, kScriptingFieldPrivate)                                                 \
    X(Field, System::FormatException*, caught, kScriptingFieldPrivate)                             \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Methods, MoveNext, get_Current, Reset, Dispose)

// Waits for one request, parses its answer into a T and calls back once.
template <typename T>
class ProcessMatchResponse final : public System::Object,
                                   public System::Collections::IEnumerator,
                                   public System::IDisposable
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ProcessMatchResponse, System::Object, "TavixEngine",
                                             "TavixEngine.Networking.Match",
                                             "ProcessMatchResponse`1",
                                             PROCESS_MATCH_RESPONSE_MEMBERS)

    void ctor(WWW* client_, ResponseDelegate<T>* callback_)
    {
        // Both pointers are only stored here; the request is first looked at after the routine's
        // first suspension.
        client = client_;
        callback = callback_;
    }

    // Hands the whole enumerator to the routine, which advances the body in Steps by one stage:
    // the first call runs to the co_yield, the second runs the rest and ends with the callback.
    bool MoveNext() override { return routine.MoveNext(*this); }
    // The body of the enumerator, written as a C++ coroutine. Its locals are all created after the
    // single co_yield, so none has to survive a suspension; what must last longer is kept in
    // fields.
    ManagedRoutine Steps()
    {
        // The yielded null is not what the scheduler waits for. That comes from get_Current, which
        // returns the client at this stage.
        co_yield nullptr;  // resumes when the request is done
        // From here on a null response means that no JSON object was read. The choice of log and
        // the fallback before the callback both depend on it.
        response = nullptr;
        System::String* error = client->get_error();
        // A null and an empty error string both count as success.
        if (error == nullptr || error->get_Length() == 0)
        {
            // Two conditions must hold: the text parses, and its top level is an object. An answer
            // such as [1,2] is valid JSON but fails the cast, so response stays null and the
            // answer is logged as unreadable.
            if (TryParseJSON(client->get_text(), jsonInterface) &&
                (dictJsonObj = As<JSONObject>(jsonInterface)) != nullptr)
            {
                // Assigned before Parse runs, so that a format error still leaves a non-null
                // response holding whatever had been read up to then.
                response = New<T>();
                try
                {
                    // Parse gets the untyped value; dictJsonObj serves only for the check that it
                    // is an object.
                    response->Parse(jsonInterface);
                }
                catch (const ScriptingThrownException& e)
                {
                    // Managed exceptions arrive wrapped in one C++ type, so the managed class has
                    // to be tested here and not in the catch clause.
                    caught = As<System::FormatException>(e.GetException());
                    // Anything but a format error goes on to whoever resumed the routine, and the
                    // callback is then not invoked. A format error is logged and the routine
                    // carries on.
                    if (caught == nullptr)
                        throw;
                    LogParseFailure(caught);
                }
            }
            // After a format error response is not null, so that case logs twice: first the parse
            // failure, then the partly filled response.
            if (response == nullptr)
                LogUnreadableAnswer(client->get_text());
            else
                LogResponse(response);
        }
        else
            LogTransportError(error, client->get_text());
        // Reached with null after a transport error or an unreadable answer. The callback then
        // gets a freshly made T, so callers tell failure from the contents of the response and not
        // from a null argument.
        if (response == nullptr)
            response = New<T>();
        // The last step, after all logging, so the log already tells the outcome when the script's
        // own code runs.
        callback->Invoke(response);
    }
    // Returns the client only while the routine is suspended on the request; in other states there
    // is nothing to wait for.
    System::Object* get_Current() override { return state == 1 ? client : nullptr; }
    // The routine cannot be rewound; a new request needs a new enumerator.
    void Reset() override { System::ThrowNotSupportedException(); }
    // Marks the enumerator as finished, after which get_Current gives null. The request itself is
    // not touched.
    void Dispose() override { state = -1; }

    TAVIX_MANAGED_MEMBERS(PROCESS_MATCH_RESPONSE_MEMBERS)
};

// Each of the five operations has two overloads, one taking separate values and one taking a
// request object. The address of an overloaded method is ambiguous by itself, so a static_cast to
// the exact signature picks the one meant. Both are registered under the same managed name and
// differ by their parameters, so a changed signature must be changed here too.
#define NETWORK_MATCH_MEMBERS(X)                                                                   \
    X(Field, System::Uri*, baseUri, kScriptingFieldPublic)                                         \
    X(Constructor)                                                                                 \
    X(Methods, get_baseUri, set_baseUri, SetProgramAppID)                                          \
    X(MethodAs, "CreateMatch",                                                                     \
      static_cast<Coroutine* (NetworkMatch::*)(System::String*, uint32_t, bool, System::String*,   \
                                               TavixEngine::Networking::Match::ResponseDelegate<   \
                                                   CreateMatchResponse>*)>(                        \
          &NetworkMatch::CreateMatch))                                                             \
    X(MethodAs, "CreateMatch",                                                                     \
      static_cast<Coroutine* (NetworkMatch::*)(CreateMatchRequest*,                                \
                                               TavixEngine::Networking::Match::ResponseDelegate<   \
                                                   CreateMatchResponse>*)>(                        \
          &NetworkMatch::CreateMatch))                                                             \
    X(MethodAs, "JoinMatch",                                                                       \
      static_cast<Coroutine* (                                                                     \
          NetworkMatch::*)(NetworkID, System::String*,                                             \
                           TavixEngine::Networking::Match::ResponseDelegate<JoinMatchResponse>*)>( \
          &NetworkMatch::JoinMatch))                                                               \
    X(MethodAs, "JoinMatch",                                                                       \
      static_cast<Coroutine* (                                                                     \
          NetworkMatch::*)(JoinMatchRequest*,                                                      \
                           TavixEngine::Networking::Match::ResponseDelegate<JoinMatchResponse>*)>( \
          &NetworkMatch::JoinMatch))                                                               \
    X(MethodAs, "DestroyMatch",                                                                    \
      static_cast<Coroutine* (                                                                     \
          NetworkMatch::*)(NetworkID, TavixEngine::Networking::Match::ResponseDelegate<            \
                                          BasicMatchResponse>*)>(&NetworkMatch::DestroyMatch))     \
    X(MethodAs, "DestroyMatch",                                                                    \
      static_cast<Coroutine* (NetworkMatch::*)(DestroyMatchRequest*,                               \
                                               TavixEngine::Networking::Match::ResponseDelegate<   \
                                                   BasicMatchResponse>*)>(                         \
          &NetworkMatch::DestroyMatch))                                                            \
    X(MethodAs, "DropConnection",                                                                  \
      static_cast<Coroutine* (NetworkMatch::*)(NetworkID, NodeID,                                  \
                                               TavixEngine::Networking::Match::ResponseDelegate<   \
                                                   BasicMatchResponse>*)>(                         \
          &NetworkMatch::DropConnection))                                                          \
    X(MethodAs, "DropConnection",                                                                  \
      static_cast<Coroutine* (NetworkMatch::*)(DropConnectionRequest*,                             \
                                               TavixEngine::Networking::Match::ResponseDelegate<   \
                                                   BasicMatchResponse>*)>(                         \
          &NetworkMatch::DropConnection))                                                          \
    X(MethodAs, "ListMatches",                                                                     \
      static_cast<Coroutine* (                                                                     \
          NetworkMatch::*)(int32_t, int32_t, System::String*,                                      \
                           TavixEngine::Networking::Match::ResponseDelegate<ListMatchResponse>*)>( \
          &NetworkMatch::ListMatches))                                                             \
    X(MethodAs, "ListMatches",                                                                     \
      static_cast<Coroutine* (                                                                     \
          NetworkMatch::*)(ListMatchRequest*,                                                      \
                           TavixEngine::Networking::Match::ResponseDelegate<ListMatchResponse>*)>( \
          &NetworkMatch::ListMatches))

class NetworkMatch : public MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NetworkMatch, MonoBehaviour)

    // The default service address, then the app id from the player
    // preferences when they hold a number.
    void ctor();

    System::Uri* get_baseUri() { return baseUri; }
    // Stores the given object without checking it. A script has to call this before its first
    // request, because the default address does not resolve.
    void set_baseUri(System::Uri* value) { baseUri = value; }
    void SetProgramAppID(AppID programAppID);

    Coroutine* CreateMatch(System::String* matchName, uint32_t matchSize, bool matchAdvertise,
                           System::String* matchPassword,
                           ResponseDelegate<CreateMatchResponse>* callback);
    Coroutine* CreateMatch(CreateMatchRequest* req,
                           ResponseDelegate<CreateMatchResponse>* callback);
    Coroutine* JoinMatch(NetworkID netId, System::String* matchPassword,
                         ResponseDelegate<JoinMatchResponse>* callback);
    Coroutine* JoinMatch(JoinMatchRequest* req, ResponseDelegate<JoinMatchResponse>* callback);
    Coroutine* DestroyMatch(NetworkID netId, ResponseDelegate<BasicMatchResponse>* callback);
    Coroutine* DestroyMatch(DestroyMatchRequest* req,
                            ResponseDelegate<BasicMatchResponse>* callback);
    Coroutine* DropConnection(NetworkID netId, NodeID dropNodeId,
                              ResponseDelegate<BasicMatchResponse>* callback);
    Coroutine* DropConnection(DropConnectionRequest* req,
                              ResponseDelegate<BasicMatchResponse>* callback);
    Coroutine* ListMatches(int32_t startPageNumber, int32_t resultPageSize,
                           System::String* matchNameFilter,
                           ResponseDelegate<ListMatchResponse>* callback);
    Coroutine* ListMatches(ListMatchRequest* req, ResponseDelegate<ListMatchResponse>* callback);

    TAVIX_MANAGED_MEMBERS(NETWORK_MATCH_MEMBERS)

private:
    // The operation's address, logged, and a form with the common fields.
    WWWForm* StartForm(const char* path, const char* logText, System::Uri*& address);
    // Takes the address and form that StartForm gives out and returns the client that Start waits
    // on, so the helpers are used in that order.
    WWW* Send(System::Uri* address, WWWForm* form);
    // T is deduced from the callback, so the callback's type alone decides which response class
    // the answer is parsed into.
    template <typename T>
    Coroutine* Start(WWW* client, ResponseDelegate<T>* callback)
    {
        // The coroutine belongs to this component, as StartCoroutine is called on it.
        return StartCoroutine(New<ProcessMatchResponse<T>>(client, callback));
    }
};

// The default base address of the service: under the reserved top-level
// domain "invalid", so it never resolves until a script sets its own.
inline constexpr const char* kDefaultMatchmakingAddress = "https://matchmaking.tavix.invalid";
// The player-preferences key of the program's app id.
inline constexpr const char* kAppIdPreferenceKey = "MatchmakingAppId";
}  // namespace TavixEngine::Networking::Match

/*
 * Answers a social network's login, graph and dialog calls from a JSON state file. Open parses the
 * file into KitState; each call works out its result at once against that state and queues a
 * PendingAnswer with the caller's callback. SocialKitDriver's Update then calls DeliverAnswers,
 * which runs the callbacks that are due, so a callback does not run inside the call that asked for
 * it. Init is queued the same way, and until its answer runs get_IsLoggedIn is false and graph
 * calls and dialogs answer with an error. Posts, scores, deletions and invites are written back to
 * the file.
 */
#include "GameKits/SocialKit/SocialKit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "GameKits/SocialKit/SocialStateFile.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/MatchMessages.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Tavix::Social
{
const char* const kSocialKitDriverName = "Social Kit";
// Declared ahead because KitState holds a list of these, while the class's own Run needs KitState.
class PendingAnswer;

namespace
{
using System::String;
using TavixEngine::Networking::Match::TryParseJSON;

// State file keys and the kit's fixed answers.
constexpr const char* kAppIdKey = "appId";
constexpr const char* kPlayerKey = "player";
constexpr const char* kIdKey = "id";
constexpr const char* kLoggedInKey = "loggedIn";
constexpr const char* kLoginKey = "login";  // "ok", "cancel" or an error text
// An integer: how many deliveries still count as logged in after LogOut.
constexpr const char* kLogoutFramesKey = "logoutFrames";
constexpr const char* kPermissionsKey = "permissions";
// An object of fixed replies keyed by method and path, such as "GET me/friends"; a match replaces
// the kit's own handling.
constexpr const char* kRepliesKey = "replies";
// Keyed like the replies, and looked up before them, so an error wins when both have the key.
constexpr const char* kErrorsKey = "errors";
constexpr const char* kTokenKey = "token";
constexpr const char* kFriendsKey = "friends";
constexpr const char* kInvitableKey = "invitable";
constexpr const char* kPictureKey = "picture";
// Keyed like the replies; each value is the number of deliveries an answer is held back.
constexpr const char* kDelaysKey = "delays";
constexpr const char* kScoresKey = "scores";
constexpr const char* kRequestsKey = "requests";
constexpr const char* kPostsKey = "posts";
// An object with one outcome text for each dialog, under "request", "share" and "invite".
constexpr const char* kDialogsKey = "dialogs";
constexpr const char* kInvitesKey = "invites";
constexpr const char* kNoRequest = "The graph has no request ";
constexpr const char* kNoPicture = "The graph has no picture for ";
constexpr const char* kGrantedStatus = "granted";
constexpr const char* kNotLoggedIn = "The user is not logged in.";
constexpr const char* kUnknownPath = "The graph has no path ";
constexpr const char* kCancelledReply = "{\"cancelled\": true}";
// The fields copied to friend entries and to the "me" reply; one that a person lacks is left out
// of the reply.
constexpr const char* kPlayerFields[] = {"id", "first_name", "name", "last_name"};

// The kit's state, kept reachable for the collector through static fields.
struct KitState
{
    // Null until Open succeeds and again after Close. Helpers change this object in place, and
    // WriteState saves it whole.
    static JSONObject* s_State;
    // Null while nothing waits. DeliverAnswers detaches the list before it runs callbacks, so
    // Queue makes a new one when needed.
    static System::Collections::Generic::List<PendingAnswer*>* s_Pending;
    // Set when the initialisation's answer is delivered, not when Init is called.
    static bool s_Initialized;
    static bool s_LoggedIn;
    static int64_t s_LogoutFrames;  // answers of logged in for this many deliveries
    static std::string s_Folder;    // the state file's folder, where its pictures lie
    static std::string s_Path;      // the state file, written back after each change
};
JSONObject* KitState::s_State = nullptr;
System::Collections::Generic::List<PendingAnswer*>* KitState::s_Pending = nullptr;
bool KitState::s_Initialized = false;
bool KitState::s_LoggedIn = false;
int64_t KitState::s_LogoutFrames = 0;
std::string KitState::s_Folder;
std::string KitState::s_Path;

// Null for a missing object as well as for a missing key, so lookups can be nested without a check
// at each level.
System::Object* Get(JSONObject* object, const char* key)
{
    System::Object* value = nullptr;
    if (object != nullptr)
        object->TryGetValue(String::New(key), value);
    return value;
}

// A value of another class counts as missing: an id written as the number 7 gives null, while "7"
// gives its text.
String* TextOf(JSONObject* object, const char* key)
{
    return As<String>(Get(object, key));
}

// Must hold before a value is unboxed as int64_t, since the unboxing casts check nothing
// themselves.
bool IsInt64(System::Object* value)
{
    return value != nullptr && value->GetScriptingClass() == ScriptingClassOfType<int64_t>();
}

void Queue(PendingAnswer* answer);

// JSON text of the values the kit's own replies hold.
void WriteJson(System::Object* value, std::string& out)
{
    // Writes one JSON string literal: a quote or backslash gets a backslash before it, and bytes
    // of multi-byte UTF-8 characters pass through unchanged.
    auto quoted = [&](const std::string& text)
    {
        out += '"';
        for (char c : text)
        {
            if (c == '"' || c == '\\')
                out += '\\';
            // The cast matters where plain char is signed: bytes from 0x80 up would be negative
            // there and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
                continue;
            }
            out += c;
        }
        out += '"';
    };
    // Null is tested first because the class tests further down call through the pointer.
    if (value == nullptr)
        out += "null";
    else if (auto* text = As<String>(value))
        quoted(text->ToUTF8());
    else if (IsInt64(value))
        out += std::to_string(*static_cast<int64_t*>(ScriptRuntimeUnbox(value)));
    else if (value->GetScriptingClass() == ScriptingClassOfType<bool>())
        out += *static_cast<bool*>(ScriptRuntimeUnbox(value)) ? "true" : "false";
    else if (auto* list = As<JSONList>(value))
    {
        out += '[';
        for (int32_t i = 0; i < list->get_Count(); ++i)
        {
            if (i > 0)
                out += ", ";
            WriteJson(list->get_Item(i), out);
        }
        out += ']';
    }
    else if (auto* fields = As<FormFields>(value))
    {
        // Form fields are copied into a JSONObject so that the object branch writes them, with the
        // same quoting and separators.
        auto* object = New<JSONObject>();
        for (auto entry : *fields)
            object->set_Item(entry.key, entry.value);
        WriteJson(object, out);
    }
    else if (auto* object = As<JSONObject>(value))
    {
        out += '{';
        bool first = true;
        for (auto entry : *object)
        {
            if (!first)
                out += ", ";
            first = false;
            quoted(entry.key->ToUTF8());
            out += ": ";
            WriteJson(entry.value, out);
        }
        out += '}';
    }
    else
        out += "null";
}

String* JsonText(System::Object* value)
{
    // WriteJson escapes control characters, a zero byte included, so the C string handed to
    // String::New does not end early.
    std::string out;
    WriteJson(value, out);
    return String::New(out.c_str());
}

// A picture's file: a plain name in the state file's folder (no folder part,
// so it cannot name a file elsewhere).
std::string PictureFile(String* name)
{
    // With the folder "/data", the name "ann.png" gives "/data/ann.png". A refused or missing name
    // gives "", which callers take as no picture.
    const std::string text = name != nullptr ? name->ToUTF8() : "";
    if (text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos ||
        text.find('\0') != std::string::npos)
        return "";
    return KitState::s_Folder + "/" + text;
}

// A friend list entry: the person's texts, and the address of their picture
// (a file URL) under picture.data.url when they have one.
JSONObject* FriendEntry(JSONObject* person)
{
    auto* entry = New<JSONObject>();
    for (const char* field : kPlayerFields)
        if (System::Object* value = Get(person, field))
            entry->set_Item(String::New(field), value);
    // Only the name is checked here, not whether the file exists; a missing file shows up when the
    // address is loaded.
    const std::string file = PictureFile(TextOf(person, kPictureKey));
    if (!file.empty())
    {
        auto* address = New<JSONObject>();
        address->set_Item(String::New("url"), String::New(("file://" + file).c_str()));
        auto* picture = New<JSONObject>();
        picture->set_Item(String::New("data"), address);
        entry->set_Item(String::New(kPictureKey), picture);
    }
    return entry;
}

// The person with the id: the player, a friend or an invitable friend.
JSONObject* PersonWithId(const std::string& id)
{
    // The player is tried before the lists, so an id that is also in a friend list still gives the
    // player's own object. For "me" the result is null when the state has no player.
    auto* player = As<JSONObject>(Get(KitState::s_State, kPlayerKey));
    if (id == "me" || (player != nullptr && TextOf(player, kIdKey) != nullptr &&
                       TextOf(player, kIdKey)->ToUTF8() == id))
        return player;
    // Friends come before invitable friends, and the first match wins. Entries that are not
    // objects or have no text id are passed over, as TextOf accepts null.
    for (const char* key : {kFriendsKey, kInvitableKey})
        if (auto* people = As<JSONList>(Get(KitState::s_State, key)))
            for (int32_t i = 0; i < people->get_Count(); ++i)
                if (auto* person = As<JSONObject>(people->get_Item(i));
                    TextOf(person, kIdKey) != nullptr && TextOf(person, kIdKey)->ToUTF8() == id)
                    return person;
    return nullptr;
}

// The picture of "<id>/picture" ("me/picture" is the player's) as a texture;
// false for another path.
bool ServePicture(const std::string& path, GraphResult* result)
{
    // The query is cut off first: "me/picture?width=100" is served as "me/picture", with the id
    // "me".
    const std::string base = path.substr(0, path.find('?'));
    const std::string suffix = "/picture";
    // The size test also turns away a bare "/picture", which has no id, and keeps the subtraction
    // on the next line from wrapping below zero.
    if (base.size() <= suffix.size() ||
        base.compare(base.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string id = base.substr(0, base.size() - suffix.size());
    // An unknown id, a person without a picture and a refused name all end as an empty file name.
    // The stream then fails to open and data stays empty, so one error path covers them.
    std::ifstream file(PictureFile(TextOf(PersonWithId(id), kPictureKey)), std::ios::binary);
    std::ostringstream bytes;
    if (file)
        bytes << file.rdbuf();
    const std::string data = bytes.str();
    auto* array = System::ArrayOf<uint8_t>::New(int32_t(data.size()));
    std::copy(data.begin(), data.end(), array->Data());
    auto* texture = data.empty() ? nullptr : New<TavixEngine::Texture2D>(2, 2);
    if (texture == nullptr || !texture->LoadImage(array))
    {
        // True although there is no picture: the path was recognised, so Answer must return this
        // error and not try ServeGet.
        result->Error = String::New((kNoPicture + id).c_str());
        return true;
    }
    // Set to empty text because the content travels in Texture.
    result->RawResult = String::New("");
    result->Texture = texture;
    return true;
}

// Lets callers compare or join a missing text without a null check.
std::string Text(String* text)
{
    return text != nullptr ? text->ToUTF8() : "";
}

// The score list: {"data": [{"user": person, "score": N}, ...]}, highest first
// (the player's alone for their own scores).
JSONObject* ScoreReply(bool ownOnly)
{
    // Collects the entries with their numeric scores first, so that they can be sorted before the
    // managed list is filled.
    auto* data = New<JSONList>();
    auto* scores = As<JSONObject>(Get(KitState::s_State, kScoresKey));
    std::vector<std::pair<int64_t, JSONObject*>> entries;
    if (scores != nullptr)
        for (auto entry : *scores)
        {
            JSONObject* person = PersonWithId(entry.key->ToUTF8());
            // Skips a score that is not an integer or whose id belongs to nobody known. The
            // pointer comparison works because PersonWithId returns the state's own player object
            // and not a copy.
            if (!IsInt64(entry.value) || person == nullptr ||
                (ownOnly && person != As<JSONObject>(Get(KitState::s_State, kPlayerKey))))
                continue;
            auto* item = New<JSONObject>();
            item->set_Item(String::New("user"), FriendEntry(person));
            item->set_Item(String::New("score"), entry.value);
            entries.emplace_back(*static_cast<int64_t*>(ScriptRuntimeUnbox(entry.value)), item);
        }
    // Equal scores keep the order in which they were read: 50 (Ann), 80 (Bob), 50 (Cy) becomes
    // Bob, Ann, Cy.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& entry : entries)
        data->Add(entry.second);
    auto* reply = New<JSONObject>();
    reply->set_Item(String::New("data"), data);
    return reply;
}

// Writes the state back: a temporary file beside it, then a rename.
bool WriteState()
{
    // The old file stays as it was until the rename, so a failed write does not leave it half
    // written. Being in the same folder keeps the rename within one file system.
    const std::string temporary = KitState::s_Path + ".tmp";
    {
        // This inner block closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        std::string text;
        WriteJson(KitState::s_State, text);
        out << text;
        // Output is buffered, so a full disk may show only at the flush; without this test a
        // cut-off file could replace the good one.
        if (!out.flush())
            return false;
    }
    return std::rename(temporary.c_str(), KitState::s_Path.c_str()) == 0;
}

// Removes the request with the id; false when there is none.
bool DeleteRequest(const std::string& id)
{
    // Changes only the state in memory; the caller has to call WriteState afterwards, as Answer
    // and ServeBatch do. Only the first request with the id goes.
    auto* requests = As<JSONList>(Get(KitState::s_State, kRequestsKey));
    if (requests == nullptr)
        return false;
    for (int32_t i = 0; i < requests->get_Count(); ++i)
        if (String* own = TextOf(As<JSONObject>(requests->get_Item(i)), kIdKey);
            own != nullptr && own->ToUTF8() == id)
        {
            requests->RemoveAt(i);
            return true;
        }
    return false;
}

// The state's list under the key, made when missing; without a state, an
// empty list of its own.
JSONList* ListIn(const char* key)
{
    // The list returned is the one inside the state, so what a caller adds becomes part of the
    // next write. A value under the key that is not a list is replaced.
    auto* list = As<JSONList>(Get(KitState::s_State, key));
    if (list == nullptr)
    {
        list = New<JSONList>();
        if (KitState::s_State != nullptr)
            KitState::s_State->set_Item(String::New(key), list);
    }
    return list;
}

// A batch ("batch": a JSON list of {"method", "relative_url"}): each DELETE
// removes its request; the reply lists one code a sub-request.
String* ServeBatch(FormFields* form)
{
    // Null when the field is missing or does not hold a JSON list; Answer turns that into an
    // error.
    String* batch = nullptr;
    if (form != nullptr)
        form->TryGetValue(String::New("batch"), batch);
    System::Object* parsed = nullptr;
    auto* calls = TryParseJSON(batch, parsed) ? As<JSONList>(parsed) : nullptr;
    if (calls == nullptr)
        return nullptr;
    auto* codes = New<JSONList>();
    for (int32_t i = 0; i < calls->get_Count(); ++i)
    {
        auto* call = As<JSONObject>(calls->get_Item(i));
        // The whole relative_url is taken as the request id. With a request "7" in the state, a
        // DELETE of "7" followed by a GET of "7" gives the codes 200 and 404.
        const bool done = Text(TextOf(call, "method")) == "DELETE" &&
                          DeleteRequest(Text(TextOf(call, "relative_url")));
        int64_t code = done ? 200 : 404;
        auto* item = New<JSONObject>();
        item->set_Item(String::New("code"),
                       ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &code));
        codes->Add(item);
    }
    // One write covers the whole batch, after its last sub-request.
    return WriteState() ? JsonText(codes) : nullptr;
}

// A POST: the player's score ("me/scores" with the form field "score"), a
// batch (the root path), or a post to any other path, kept in "posts".
String* ServePost(const std::string& path, FormFields* form)
{
    if (path.empty())
        return ServeBatch(form);
    if (path != "me/scores")
    {
        // The path and form fields are kept as sent, so the state file shows afterwards what was
        // posted.
        auto* post = New<JSONObject>();
        post->set_Item(String::New("path"), String::New(path.c_str()));
        auto* fields = New<JSONObject>();
        if (form != nullptr)
            for (auto entry : *form)
                fields->set_Item(entry.key, entry.value);
        post->set_Item(String::New("fields"), fields);
        JSONList* posts = ListIn(kPostsKey);
        posts->Add(post);
        // Counted after the new post was added, so the first one in an empty list is "post-1". The
        // id is only in the reply, not in the stored post.
        const std::string id = "post-" + std::to_string(posts->get_Count());
        return WriteState() ? String::New(("{\"id\": \"" + id + "\"}").c_str()) : nullptr;
    }
    String* value = nullptr;
    if (form != nullptr)
        form->TryGetValue(String::New("score"), value);
    char* end = nullptr;
    // Must stay a named variable: end points into its characters and is read after the conversion.
    const std::string text = Text(value);
    const long long score = std::strtoll(text.c_str(), &end, 10);
    String* id = TextOf(As<JSONObject>(Get(KitState::s_State, kPlayerKey)), kIdKey);
    // The whole text has to be a number: "12a" stops at the 'a' and is refused. Empty text needs
    // its own test, because there end already points at the terminator.
    if (text.empty() || *end != '\0' || id == nullptr)
        return nullptr;
    // Reached only once the score and the player's id are known to be usable, so a refused post
    // leaves the state unchanged.
    auto* scores = As<JSONObject>(Get(KitState::s_State, kScoresKey));
    if (scores == nullptr)
    {
        scores = New<JSONObject>();
        KitState::s_State->set_Item(String::New(kScoresKey), scores);
    }
    int64_t stored = score;
    // The new score replaces the player's earlier one, whether it is higher or lower.
    scores->set_Item(id, ScriptRuntimeBox(ScriptingClassOfType<int64_t>(), &stored));
    return WriteState() ? String::New("{\"success\": true}") : nullptr;
}

// The graph's own reply to a GET of the path, or null for a path it does not serve.
String* ServeGet(const std::string& path)
{
    JSONObject* player = As<JSONObject>(Get(KitState::s_State, kPlayerKey));
    // The query plays no part in the choice: "me?fields=id" is served as "me", with every player
    // field the state has.
    const std::string base = path.substr(0, path.find('?'));
    if (base == "me")
    {
        auto* reply = New<JSONObject>();
        // Without a player Get returns null for each field, and the reply is an empty object.
        for (const char* field : kPlayerFields)
            if (System::Object* value = Get(player, field))
                reply->set_Item(String::New(field), value);
        return JsonText(reply);
    }
    // Both lists have the same shape in the state and in the reply; only the key differs.
    if (base == "me/friends" || base == "me/invitable_friends")
    {
        auto* data = New<JSONList>();
        const char* key = base == "me/friends" ? kFriendsKey : kInvitableKey;
        if (auto* people = As<JSONList>(Get(KitState::s_State, key)))
            for (int32_t i = 0; i < people->get_Count(); ++i)
                if (auto* person = As<JSONObject>(people->get_Item(i)))
                    data->Add(FriendEntry(person));
        auto* reply = New<JSONObject>();
        reply->set_Item(String::New("data"), data);
        return JsonText(reply);
    }
    // With the app id "42", "42/scores" lists everyone with a score and "me/scores" only the
    // player.
    if (base == "me/scores" || base == Text(TextOf(KitState::s_State, kAppIdKey)) + "/scores")
        return JsonText(ScoreReply(base == "me/scores"));
    if (base == "me/apprequests")
    {
        auto* reply = New<JSONObject>();
        // ListIn puts an empty list in the state when there is none, so the reply holds a list
        // even before the first request.
        reply->set_Item(String::New("data"), ListIn(kRequestsKey));
        return JsonText(reply);
    }
    // The state keeps permissions as an object and the reply lists them: {"email": "granted"}
    // becomes [{"permission": "email", "status": "granted"}].
    if (base == "me/permissions")
    {
        auto* data = New<JSONList>();
        if (auto* permissions = As<JSONObject>(Get(KitState::s_State, kPermissionsKey)))
            for (auto entry : *permissions)
            {
                auto* item = New<JSONObject>();
                item->set_Item(String::New("permission"), entry.key);
                item->set_Item(String::New("status"), entry.value);
                data->Add(item);
            }
        auto* reply = New<JSONObject>();
        reply->set_Item(String::New("data"), data);
        return JsonText(reply);
    }
    return nullptr;
}

// These names are part of the keys in "errors", "replies" and "delays", so a changed spelling
// would stop existing state files from matching.
const char* MethodName(HttpMethod method)
{
    switch (method)
    {
        case HttpMethod::GET:
            return "GET";
        case HttpMethod::POST:
            return "POST";
        case HttpMethod::DELETE:
            return "DELETE";
    }
    return "GET";
}

// Tries the login test, a scripted error, a scripted reply and then the kit's own handling, in
// that order. The result object is never null; a failure is told by its Error.
GraphResult* Answer(String* path, HttpMethod method, FormFields* form)
{
    auto* result = New<GraphResult>();
    if (!SocialKit::get_IsLoggedIn())
    {
        result->Error = String::New(kNotLoggedIn);
        return result;
    }
    std::string key = path != nullptr ? path->ToUTF8() : "";
    // One leading slash is dropped, so "/me/friends" and "me/friends" find the same entries.
    if (!key.empty() && key[0] == '/')
        key.erase(0, 1);
    // The query stays in this key: an entry for "GET me/friends" does not match "GET
    // me/friends?limit=5".
    String* scripted = String::New((std::string(MethodName(method)) + " " + key).c_str());
    if (String* error = As<String>(
            Get(As<JSONObject>(Get(KitState::s_State, kErrorsKey)), scripted->ToUTF8().c_str())))
    {
        result->Error = error;
        return result;
    }
    // A scripted reply ends the search, so a POST that has one stores nothing and a DELETE that
    // has one removes nothing.
    if (String* reply = As<String>(
            Get(As<JSONObject>(Get(KitState::s_State, kRepliesKey)), scripted->ToUTF8().c_str())))
        result->RawResult = reply;
    else if (method == HttpMethod::GET && ServePicture(key, result))
        return result;
    else if (method == HttpMethod::GET)
        result->RawResult = ServeGet(key);
    else if (method == HttpMethod::POST)
        result->RawResult = ServePost(key, form);
    else if (method == HttpMethod::DELETE)
    {
        if (!DeleteRequest(key))
        {
            result->Error = String::New((kNoRequest + key).c_str());
            return result;
        }
        result->RawResult = WriteState() ? String::New("{\"success\": true}") : nullptr;
    }
    // A null reply stands for a path that is not served, a form that was refused or a state that
    // could not be written; all three get this error text.
    if (result->RawResult == nullptr)
        result->Error = String::Concat(String::New(kUnknownPath), scripted);
    return result;
}

// Builds a new token at each call from what the state holds then; a text the state lacks stays
// null.
AccessToken* TokenOfState()
{
    auto* token = New<AccessToken>();
    token->TokenString = TextOf(KitState::s_State, kTokenKey);
    token->UserId = TextOf(As<JSONObject>(Get(KitState::s_State, kPlayerKey)), kIdKey);
    return token;
}
}  // namespace

// Sorts a raw login text into its outcome. None or an empty one leaves a result without error,
// {"cancelled": true} sets Cancelled, and text that is not a JSON object, such as "server down",
// becomes the Error as a whole.
void LoginResult::ctor(String* rawResult)
{
    RawResult = rawResult;
    System::Object* parsed = nullptr;
    if (rawResult == nullptr || rawResult->get_Length() == 0)
        return;
    if (!TryParseJSON(rawResult, parsed) || As<JSONObject>(parsed) == nullptr)
    {
        Error = rawResult;
        return;
    }
    auto* object = As<JSONObject>(parsed);
    Error = TextOf(object, "error");
    System::Object* cancelled = Get(object, "cancelled");
    // The class is checked before unboxing, so "cancelled": "true", a text, does not count as
    // cancelled.
    Cancelled = cancelled != nullptr &&
                cancelled->GetScriptingClass() == ScriptingClassOfType<bool>() &&
                *static_cast<bool*>(ScriptRuntimeUnbox(cancelled));
}

// This one list feeds both the member block of the class and its registration at the end of the
// file, so a new field needs to be added only here.
#define PENDING_ANSWER_MEMBERS(X)                                                                  \
    X(Field, LoginCallback*, Login, kScriptingFieldPublic)                                         \
    X(Field, GraphCallback*, Graph, kScriptingFieldPublic)                                         \
    X(Field, System::Action*, Init, kScriptingFieldPublic)                                         \
    X(Field, System::ActionOf<bool>*, Shown, kScriptingFieldPublic)                                \
    X(Field, AppRequestCallback*, Request, kScriptingFieldPublic)                                  \
    X(Field, ShareCallback*, Share, kScriptingFieldPublic)                                         \
    X(Field, Result*, Answered, kScriptingFieldPublic)                                             \
    X(Field, int64_t, Frames, kScriptingFieldPublic) /* deliveries still to wait */                \
    X(Method, Run)

// One queued answer: the callback and its result, or the initialisation's two.
class PendingAnswer : public System::Object
{
    TAVIX_MANAGED_CLASS(PendingAnswer, System::Object)

    void Run()
    {
        // The first callback that is set decides the type Answered is cast to, and the casts are
        // unchecked. Whoever queues an answer must therefore pair each callback with its own kind
        // of result.
        if (Login != nullptr)
            Login->Invoke(static_cast<LoginResult*>(Answered));
        else if (Request != nullptr)
            Request->Invoke(static_cast<AppRequestResult*>(Answered));
        else if (Share != nullptr)
            Share->Invoke(static_cast<ShareResult*>(Answered));
        else if (Graph != nullptr)
            Graph->Invoke(static_cast<GraphResult*>(Answered));
        else if (Answered ==
                 nullptr)  // the initialisation's (a dialog without a callback has a result)
        {
            // Set before the callbacks run, so that they already see get_IsInitialized as true
            // and, when the state says so, a logged-in player.
            KitState::s_Initialized = true;
            if (Shown != nullptr)
                Shown->Invoke(true);
            if (Init != nullptr)
                Init->Invoke();
        }
    }

    TAVIX_MANAGED_MEMBERS(PENDING_ANSWER_MEMBERS)
};

namespace
{
// Queued answers run in the order they were added, apart from those that still have deliveries to
// wait.
void Queue(PendingAnswer* answer)
{
    if (KitState::s_Pending == nullptr)
        KitState::s_Pending = New<System::Collections::Generic::List<PendingAnswer*>>();
    KitState::s_Pending->Add(answer);
    // Makes sure the driver exists; without one nothing would call DeliverAnswers and the callback
    // would not run.
    SocialKitDriver::Get();
}
}  // namespace

namespace
{
// A dialog's answer from the state's "dialogs" outcome of that dialog: "ok"
// (the default) answers the ok reply, "cancel" a cancelled one, "gesture" a
// reply that names the cancel gesture; any other text is an error.
template <class R>
R* DialogAnswer(const char* dialog, const std::string& okReply)
{
    auto* result = New<R>();
    // With {"dialogs": {"share": "cancel"}} only the share dialog is cancelled; the others find no
    // outcome and answer ok.
    String* outcome = TextOf(As<JSONObject>(Get(KitState::s_State, kDialogsKey)), dialog);
    const std::string text = Text(outcome);
    // Comes before the outcome, so a missing state or login gives this error whatever the dialog
    // is set to answer.
    if (KitState::s_State == nullptr || !SocialKit::get_IsLoggedIn())
        result->Error = String::New(kNotLoggedIn);
    else if (outcome == nullptr || text == "ok")
        result->RawResult = String::New(okReply.c_str());
    else if (text == "cancel")
    {
        result->RawResult = String::New(kCancelledReply);
        // Set by hand, since this result is made without a text, unlike a LoginResult, which reads
        // the flag from its reply.
        result->Cancelled = true;
    }
    else if (text == "gesture")
        result->RawResult = String::New("{\"gesture\": \"cancel\"}");
    else
        result->Error = outcome;
    return result;
}

// The callback's type picks the field at compile time. A null callback is allowed: Run then finds
// no callback but a result, and does nothing.
template <class R, class C>
void QueueDialog(R* result, C* callback)
{
    auto* answer = New<PendingAnswer>();
    answer->Answered = result;
    if constexpr (std::is_same_v<C, AppRequestCallback>)
        answer->Request = callback;
    else
        answer->Share = callback;
    Queue(answer);
}

// For the receivers "7" and "8" and a state with three posts this gives {"request": "request-3",
// "to": ["7", "8"]}. Without receivers the list is empty.
std::string RequestReply(TextList* to)
{
    std::string ids;
    for (int32_t i = 0; to != nullptr && i < to->get_Count(); ++i)
        ids += (i > 0 ? ", \"" : "\"") + Text(to->get_Item(i)) + "\"";
    return "{\"request\": \"request-" + std::to_string(ListIn(kPostsKey)->get_Count()) +
           "\", \"to\": [" + ids + "]}";
}
}  // namespace

// Only the receivers and the callback have an effect; the other arguments are not read.
void SocialKit::AppRequest(String*, TextList* to, TextList*, TextList*, int32_t, String*, String*,
                           AppRequestCallback* callback)
{
    QueueDialog(DialogAnswer<AppRequestResult>("request", RequestReply(to)), callback);
}

void SocialKit::AppRequest(String*, ActionType, String*, TextList* to, String*, String*,
                           AppRequestCallback* callback)
{
    QueueDialog(DialogAnswer<AppRequestResult>("request", RequestReply(to)), callback);
}

void SocialKit::ShareLink(String*, String*, String*, String*, ShareCallback* callback)
{
    QueueDialog(DialogAnswer<ShareResult>("share", "{\"postId\": \"shared\"}"), callback);
}

void SocialKit::AppInvite(System::Uri* appLinkUrl, System::Uri* previewImageUrl,
                          AppRequestCallback* callback)
{
    // The same condition as in DialogAnswer, so a dialog that is refused for want of a login
    // records no invite.
    if (KitState::s_State != nullptr && SocialKit::get_IsLoggedIn())
    {
        auto* invite = New<JSONObject>();
        invite->set_Item(String::New("appLink"),
                         appLinkUrl != nullptr ? appLinkUrl->get_AbsoluteUri() : nullptr);
        invite->set_Item(String::New("preview"),
                         previewImageUrl != nullptr ? previewImageUrl->get_AbsoluteUri() : nullptr);
        ListIn(kInvitesKey)->Add(invite);
        WriteState();
    }
    QueueDialog(DialogAnswer<AppRequestResult>("invite", "{\"didComplete\": true}"), callback);
}

// Uses the same writer as the state file and the graph replies, so all three share one JSON
// format.
String* SocialKit::SerializeJson(System::Object* value)
{
    return JsonText(value);
}

bool SocialKit::Open(String* path, String*& reason)
{
    // The old state goes first, so a failed Open leaves the kit without a state rather than with
    // the former one. It also clears the initialised flag, so Init has to come after Open.
    Close();
    reason = nullptr;
    std::ifstream file(path != nullptr ? path->ToUTF8() : "", std::ios::binary);
    if (!file)
    {
        reason = String::New("the social state file cannot be read");
        return false;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    System::Object* parsed = nullptr;
    // The size is passed along so that a zero byte in the file does not cut the text short before
    // it is parsed.
    auto* state = TryParseJSON(String::New(text.c_str(), text.size()), parsed)
                      ? As<JSONObject>(parsed)
                      : nullptr;
    if (state == nullptr)
    {
        reason = String::New("the social state file holds no JSON object");
        return false;
    }
    // A state without a player is accepted; only a player of the wrong kind is refused, since it
    // would otherwise look like a missing one.
    if (Get(state, kPlayerKey) != nullptr && As<JSONObject>(Get(state, kPlayerKey)) == nullptr)
    {
        reason = String::New("the social state's player is not an object");
        return false;
    }
    KitState::s_State = state;
    // The path cannot be null here: a null one was opened as "" and has already returned with an
    // error.
    const std::string name = path->ToUTF8();
    const size_t slash = name.rfind('/');
    // "/data/social.json" gives "/data", and a bare "social.json" gives ".". For "/social.json"
    // the folder is empty, and PictureFile's own slash still makes it the root.
    KitState::s_Folder = slash == std::string::npos ? "." : name.substr(0, slash);
    KitState::s_Path = name;
    System::Object* loggedIn = Get(state, kLoggedInKey);
    // Takes effect only once the initialisation's answer has run, because get_IsLoggedIn tests
    // both flags.
    KitState::s_LoggedIn = loggedIn != nullptr &&
                           loggedIn->GetScriptingClass() == ScriptingClassOfType<bool>() &&
                           *static_cast<bool*>(ScriptRuntimeUnbox(loggedIn));
    return true;
}

// Waiting answers are dropped with the list, so their callbacks do not run. The folder and path
// stay until the next Open sets them.
void SocialKit::Close()
{
    KitState::s_State = nullptr;
    KitState::s_Pending = nullptr;
    KitState::s_Initialized = false;
    KitState::s_LoggedIn = false;
    KitState::s_LogoutFrames = 0;
}

void SocialKit::Init(System::Action* onInitComplete, System::ActionOf<bool>* onGameShown)
{
    // The player's state file, when nothing opened one before.
    if (KitState::s_State == nullptr && !GetSocialStateFile().empty())
    {
        // The reason is not passed on: initialisation completes even when the file cannot be
        // opened, and a later login then answers with an error.
        String* reason = nullptr;
        Open(String::New(GetSocialStateFile().c_str()), reason);
    }
    // Answered stays null here, which is how Run tells this answer from a dialog that was queued
    // without a callback.
    auto* answer = New<PendingAnswer>();
    answer->Init = onInitComplete;
    answer->Shown = onGameShown;
    Queue(answer);
}

bool SocialKit::get_IsInitialized()
{
    return KitState::s_Initialized;
}

// After LogOut with logoutFrames 2 this stays true through the first delivery and turns false at
// the second, when the count reaches 0.
bool SocialKit::get_IsLoggedIn()
{
    return KitState::s_Initialized && (KitState::s_LoggedIn || KitState::s_LogoutFrames > 0);
}

AccessToken* SocialKit::get_CurrentAccessToken()
{
    return get_IsLoggedIn() ? TokenOfState() : nullptr;
}

String* SocialKit::get_AppId()
{
    // Needs neither initialisation nor a login, only an opened state.
    return TextOf(KitState::s_State, kAppIdKey);
}

namespace
{
// Takes its outcome from the state's "login" text. A successful login changes the state at once,
// although the callback hears of it only at a later delivery.
void LogIn(TextList* permissions, LoginCallback* callback)
{
    String* outcome = TextOf(KitState::s_State, kLoginKey);
    LoginResult* result;
    if (KitState::s_State == nullptr || outcome == nullptr || outcome->ToUTF8() == "ok")
    {
        // A null text gives a result without an error, which the branches below then fill in.
        result = New<LoginResult>(static_cast<String*>(nullptr));
        if (KitState::s_State == nullptr)
            result->Error = String::New("There is no social network here.");
        else
        {
            KitState::s_LoggedIn = true;
            // Ends the countdown of an earlier logout, which no longer matters once the player is
            // logged in again.
            KitState::s_LogoutFrames = 0;
            auto* granted = As<JSONObject>(Get(KitState::s_State, kPermissionsKey));
            if (granted == nullptr)
            {
                granted = New<JSONObject>();
                KitState::s_State->set_Item(String::New(kPermissionsKey), granted);
            }
            // Only permissions the state does not list yet are granted; one that is there as
            // "declined" keeps that status.
            if (permissions != nullptr)
                for (int32_t i = 0; i < permissions->get_Count(); ++i)
                    if (String* name = permissions->get_Item(i);
                        name != nullptr && !granted->ContainsKey(name))
                        granted->set_Item(name, String::New(kGrantedStatus));
            result->Token = TokenOfState();
        }
    }
    else if (outcome->ToUTF8() == "cancel")
        result = New<LoginResult>(String::New(kCancelledReply));
    else
        result = New<LoginResult>(outcome);
    // The outcome is already in the result here, so success, cancel and error reach the callback
    // in the same way.
    auto* answer = New<PendingAnswer>();
    answer->Login = callback;
    answer->Answered = result;
    Queue(answer);
}
}  // namespace

void SocialKit::LogInWithReadPermissions(TextList* permissions, LoginCallback* callback)
{
    LogIn(permissions, callback);
}

// Grants exactly as the read variant does; the kit keeps no difference between the two kinds of
// permission.
void SocialKit::LogInWithPublishPermissions(TextList* permissions, LoginCallback* callback)
{
    LogIn(permissions, callback);
}

void SocialKit::LogOut()
{
    // A second call during the countdown returns here, so it does not start the count again.
    if (!KitState::s_LoggedIn)
        return;
    KitState::s_LoggedIn = false;
    System::Object* frames = Get(KitState::s_State, kLogoutFramesKey);
    // A missing, non-integer, zero or negative count ends the login at once, since get_IsLoggedIn
    // asks for more than zero.
    KitState::s_LogoutFrames =
        IsInt64(frames) ? *static_cast<int64_t*>(ScriptRuntimeUnbox(frames)) : 0;
    // The count goes down only in DeliverAnswers, so the driver is needed even when no answer is
    // queued.
    if (KitState::s_LogoutFrames > 0)
        SocialKitDriver::Get();
}

void SocialKit::API(String* path, HttpMethod method, GraphCallback* callback, FormFields* formData)
{
    auto* answer = New<PendingAnswer>();
    answer->Graph = callback;
    // Worked out now and not at delivery, so the next call already sees a stored score or a
    // removed request, however long this callback waits.
    answer->Answered = Answer(path, method, formData);
    std::string key = path != nullptr ? path->ToUTF8() : "";
    if (!key.empty() && key[0] == '/')
        key.erase(0, 1);
    // Looked up with the same key form as in Answer. With {"delays": {"GET me": 2}} the callback
    // runs at the third delivery: two pass while the count goes from 2 to 0.
    System::Object* frames = Get(As<JSONObject>(Get(KitState::s_State, kDelaysKey)),
                                 (std::string(MethodName(method)) + " " + key).c_str());
    // A negative delay waits for none, as zero does (and is never counted down past the end).
    answer->Frames = IsInt64(frames)
                         ? std::max<int64_t>(0, *static_cast<int64_t*>(ScriptRuntimeUnbox(frames)))
                         : 0;
    Queue(answer);
}

void SocialKit::DeliverAnswers()
{
    // Counted down before the callbacks run, so that they see the login as it stands after this
    // delivery.
    if (KitState::s_LogoutFrames > 0)
        --KitState::s_LogoutFrames;
    auto* pending = KitState::s_Pending;
    // Detached first, so a callback that makes a new call queues it for the next delivery and
    // cannot keep this one going for ever.
    KitState::s_Pending = nullptr;
    if (pending == nullptr)
        return;
    // Answers still waiting go back in the queue, in their order, before any
    // that the delivered ones ask for.
    auto* due = New<System::Collections::Generic::List<PendingAnswer*>>();
    for (int32_t i = 0; i < pending->get_Count(); ++i)
    {
        PendingAnswer* answer = pending->get_Item(i);
        // The test uses the count before the decrement: 0 is due now, while 1 goes back with 0 and
        // is due next time.
        if (answer->Frames-- > 0)
            Queue(answer);
        else
            due->Add(answer);
    }
    // Runs only after the waiting answers are back in the queue, which keeps them ahead of the
    // calls these callbacks make.
    for (int32_t i = 0; i < due->get_Count(); ++i)
        due->get_Item(i)->Run();
}

System::Object* SocialJson::Deserialize(String* json)
{
    System::Object* value = nullptr;
    // Text that does not parse gives null instead of an exception.
    return TryParseJSON(json, value) ? value : nullptr;
}

SocialKitDriver* SocialKitDriver::Instance = nullptr;

// One Update is one delivery, the unit in which delays and logoutFrames are counted.
void SocialKitDriver::Update()
{
    SocialKit::DeliverAnswers();
}

SocialKitDriver* SocialKitDriver::Get()
{
    // Asks the engine's own conversion rather than comparing with nullptr, so the engine decides
    // whether the object still counts as existing; if not, a new host is made.
    if (TavixEngine::Object::op_Implicit(Instance))
        return Instance;
    auto* host = New<TavixEngine::GameObject>(String::New(kSocialKitDriverName));
    // Keeps the host through scene changes, so that answers queued in one scene can still be
    // delivered in the next.
    TavixEngine::Object::DontDestroyOnLoad(host);
    Instance = host->AddComponent<SocialKitDriver>();
    return Instance;
}

TAVIX_MANAGED_ENUM_METADATA(HttpMethod, "Tavix.Social", "Tavix.Social", "HttpMethod");
TAVIX_MANAGED_ENUM_METADATA(ActionType, "Tavix.Social", "Tavix.Social", "ActionType");
}  // namespace Tavix::Social

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::AccessToken, "Tavix.Social", "Tavix.Social",
                                 "AccessToken", ACCESS_TOKEN_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::Result, "Tavix.Social", "Tavix.Social", "Result",
                                 RESULT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::LoginResult, "Tavix.Social", "Tavix.Social",
                                 "LoginResult", LOGIN_RESULT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::GraphResult, "Tavix.Social", "Tavix.Social",
                                 "GraphResult", GRAPH_RESULT_MEMBERS);

// Adds no members of its own: the RawResult, Error and Cancelled that DialogAnswer fills in come
// from its base class.
TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::AppRequestResult, "Tavix.Social", "Tavix.Social",
                                 "AppRequestResult", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::ShareResult, "Tavix.Social", "Tavix.Social",
                                 "ShareResult", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::AppRequestCallback, "Tavix.Social", "Tavix.Social",
                                 "AppRequestCallback", APP_REQUEST_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::ShareCallback, "Tavix.Social", "Tavix.Social",
                                 "ShareCallback", SHARE_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::LoginCallback, "Tavix.Social", "Tavix.Social",
                                 "LoginCallback", LOGIN_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::GraphCallback, "Tavix.Social", "Tavix.Social",
                                 "GraphCallback", GRAPH_CALLBACK_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::PendingAnswer, "Tavix.Social", "Tavix.Social",
                                 "PendingAnswer", PENDING_ANSWER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::SocialKit, "Tavix.Social", "Tavix.Social",
                                 "SocialKit", SOCIAL_KIT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::SocialJson, "Tavix.Social", "Tavix.Social",
                                 "SocialJson", SOCIAL_JSON_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Social::SocialKitDriver, "Tavix.Social", "Tavix.Social",
                                 "SocialKitDriver", SOCIAL_KIT_DRIVER_MEMBERS);

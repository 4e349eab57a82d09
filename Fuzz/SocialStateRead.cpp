// Social kit state files as the kit opens them (the player's `--social`
// file), then an initialisation, a log-in and the graph calls the game makes
// (the player, friends, scores, requests, permissions, a picture, a score
// post, a batch delete, a request dialog), each delivery answered. A refused
// file names its reason; a taken one answers every call with a reply or an
// error, no exception leaves the kit, and the state it writes back opens
// again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Fuzz/FuzzSeeds.h"
#include "GameKits/SocialKit/SocialKit.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
using namespace Tavix::Social;
using System::String;

class SocialListener : public System::Object
{
    TAVIX_MANAGED_CLASS(SocialListener, System::Object)

    void Graph(GraphResult* result)
    {
        // An answer with a texture alone passes, one with no error, text or texture traps. Request
        // below has no texture to fall back on, so its answer needs a text or an error.
        if (result == nullptr || (result->Error == nullptr && result->RawResult == nullptr &&
                                  result->Texture == nullptr))
            __builtin_trap();
    }
    void Login(LoginResult* result)
    {
        if (result == nullptr)
            __builtin_trap();
    }
    void Request(AppRequestResult* result)
    {
        if (result == nullptr || (result->Error == nullptr && result->RawResult == nullptr))
            __builtin_trap();
    }
};

// A folder of its own, so that the only picture a state can name is itself;
// made for each input and removed after it.
const std::string& StateFolder()
{
    // The process ID keeps fuzzing processes that run side by side out of each other's folders;
    // the name is built once and stays the same for every input.
    static const std::string folder =
        "/tmp/tavix-social-fuzz-" + std::to_string(static_cast<long>(getpid()));
    return folder;
}

// Init and the log-in each get a delivery before the next step, so that the graph calls can start
// from a session; those calls are then made together and share the deliveries at the end.
void Calls(SocialListener* l)
{
    auto* graph = GraphCallback::Bind<&SocialListener::Graph>(l);
    auto* permissions = New<TextList>();
    permissions->Add(String::New("public_profile"));
    permissions->Add(String::New("user_friends"));
    SocialKit::Init(nullptr, nullptr);
    SocialKit::DeliverAnswers();
    SocialKit::LogInWithReadPermissions(permissions,
                                        LoginCallback::Bind<&SocialListener::Login>(l));
    SocialKit::DeliverAnswers();
    String* app = SocialKit::get_AppId();
    const char* gets[] = {"me",         "/me/friends",           "me/invitable_friends",
                          "me/scores",  "me/apprequests",        "me/permissions",
                          "me/picture", "20/picture?type=square"};
    for (const char* path : gets)
        SocialKit::API(String::New(path), HttpMethod::GET, graph, nullptr);
    // Without an app ID there is no path to build, so the call is left out.
    if (app != nullptr)
        SocialKit::API(String::Concat(app, String::New("/scores")), HttpMethod::GET, graph,
                       nullptr);
    auto* score = New<FormFields>();
    score->set_Item(String::New("score"), String::New("1234"));
    SocialKit::API(String::New("me/scores"), HttpMethod::POST, graph, score);
    auto* batch = New<FormFields>();
    // One usable entry, then a number and an empty object, so that the batch reader meets entries
    // with no method or path. r1 is deleted this way and r2 by a direct DELETE; the logged-in seed
    // has both.
    batch->set_Item(String::New("batch"),
                    String::New(R"([{"method": "DELETE", "relative_url": "r1"}, 3, {}])"));
    SocialKit::API(String::New(""), HttpMethod::POST, graph, batch);
    SocialKit::API(String::New("r2"), HttpMethod::DELETE, graph, nullptr);
    auto* to = New<TextList>();
    to->Add(String::New("20"));
    SocialKit::AppRequest(String::New("a life"), to, nullptr, nullptr, 0, nullptr, nullptr,
                          AppRequestCallback::Bind<&SocialListener::Request>(l));
    // Logging out comes before the last deliveries, so answers still waiting are delivered after
    // it.
    SocialKit::LogOut();
    // The number of rounds is fixed because a state can ask for a delay of 9223372036854775807,
    // and waiting for the last answer would not end.
    for (int i = 0; i < 4; ++i)
        SocialKit::DeliverAnswers();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool built = (BuildScriptWorld("Tavix.Social"), true);
    (void)built;
    mkdir(StateFolder().c_str(), 0700);
    const std::string path = StateFolder() + "/state.json";
    // The stream is a temporary: it is destroyed, and so flushed and closed, at the end of this
    // statement, before the kit opens the file. A named stream would need its own scope or a close
    // here.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    String* file = String::New(path.c_str());
    String* reason = nullptr;
    const bool opened = SocialKit::Open(file, reason);
    // Result and reason must agree: either opened with a null reason, or refused with a reason
    // that has at least one character.
    if (opened != (reason == nullptr) || (reason != nullptr && reason->get_Length() == 0))
        __builtin_trap();
    try
    {
        // The calls run after a refusal as well, so the kit must also get through them without
        // throwing when the file was not taken.
        Calls(New<SocialListener>());
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    if (opened && !SocialKit::Open(file, reason))
        __builtin_trap();  // what the kit wrote back, or left as it was
    // The kit closes first, then the file goes, then the folder, since rmdir removes only an empty
    // one.
    SocialKit::Close();
    std::remove(path.c_str());
    rmdir(StateFolder().c_str());
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    // Several seeds sit at the edge of a rule: delays holds the largest and smallest 64-bit
    // integers and a -1, broken lacks its last brace, and zero-bytes needs the sv suffix because a
    // plain C string would end at the \0.
    static const FuzzTextSeed kSeeds[] = {
        {"logged-in",
         R"({"appId": "123", "token": "t", "loggedIn": true, "player": {"id": "10", "name": "Ann",)"
         R"( "picture": "ann.png"}, "friends": [{"id": "20", "first_name": "Bo", "picture": "../x"}],)"
         R"( "invitable": [{"id": "30"}], "scores": {"10": 500, "20": 900, "30": "high"},)"
         R"( "requests": [{"id": "r1"}, {"id": "r2"}], "permissions": {"user_friends": "declined"}})"},
        {"login-cancel", R"({"login": "cancel", "player": {"id": "10"}})"},
        {"login-error", R"({"login": "no network"})"},
        {"delays",
         R"({"loggedIn": true, "logoutFrames": 2, "delays": {"GET me": 3, "GET me/friends": -1,)"
         R"( "POST me/scores": 9223372036854775807, "DELETE r2": -9223372036854775808}})"},
        {"scripted", R"({"loggedIn": true, "replies": {"GET me": "{}", "GET me/scores": 5},)"
                     R"( "errors": {"POST me/scores": "refused", "GET me/friends": null},)"
                     R"( "dialogs": {"request": "gesture"}})"},
        {"wrong-kinds",
         R"({"loggedIn": "yes", "friends": {"id": "20"}, "scores": [1], "requests": {},)"
         R"( "permissions": [], "dialogs": 4, "player": {"id": 10, "picture": 3}})"},
        {"player-not-object", R"({"player": "10"})"},
        {"empty-object", "{}"},
        {"a-list", "[]"},
        {"broken", R"({"player": {"id": "10"})"},
        {"zero-bytes", "{\"player\": {\"id\": \"1\0\"}}"sv},
        {"empty", ""},
    };
    return FuzzTextSeeds(kSeeds);
}

TAVIX_MANAGED_CLASS_REGISTRATION(SocialListener, "Fuzz.SocialStateRead", "Fuzz", "SocialListener",
                                 TAVIX_NO_MEMBERS);

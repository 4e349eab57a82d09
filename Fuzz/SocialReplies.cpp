// Reply texts of the social network as the social manager's reply adaptor
// reads them and hands them to the friend list, score, leaderboard,
// permission, profile and received-request handlers. Whatever the text, the caller hears of it
// exactly once, the operation's busy flag is clear afterwards, and no
// exception leaves a handler. The first byte picks the handler.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Online/Social/SocialManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace
{
using namespace Game::Online;

// The list is expanded twice, inside the class and in the registration at the end, so both
// describe the same members.
#define REPLY_COUNTER_MEMBERS(X)                                                                   \
    X(Field, int32_t, calls, kScriptingFieldPublic)                                                \
    X(Methods, OnBool, OnBoard, OnScore, OnPermissions, OnProfile, OnText, OnRequests)

// Counts the calls of every delegate kind it hands out.
class ReplyCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(ReplyCounter, System::Object)

    void OnBool(bool) { ++calls; }
    void OnBoard(bool, bool, RecordList*, int32_t) { ++calls; }
    void OnScore(bool, int64_t) { ++calls; }
    void OnPermissions(bool, PermissionMap* map)
    {
        ++calls;
        if (map == nullptr)
            __builtin_trap();  // never null once a check ran
    }
    void OnProfile(System::String*, System::String*, System::String*) { ++calls; }
    void OnText(System::String*) { ++calls; }
    // A request list that is delivered must be a real object, if need be an empty one; a reply
    // that yields no list has to be reported through OnText instead.
    void OnRequests(RequestArray* requests)
    {
        ++calls;
        if (requests == nullptr)
            __builtin_trap();
    }

    TAVIX_MANAGED_MEMBERS(REPLY_COUNTER_MEMBERS)
};

// The values are part of the input format: the first byte modulo kHandlerCount (7) picks one, and
// the seeds are written with them. Reordering sends stored inputs to other handlers; a name added
// just before kHandlerCount keeps the meaning of bytes 0 to 6.
enum Handler : uint8_t
{
    kPlayers,
    kPlayerScores,
    kLeaderboard,
    kOwnScore,
    kPermissions,
    kProfile,
    kRequests,
    kHandlerCount,
};

SocialRequest* Context(SocialManager* manager, const char* path)
{
    auto* request = New<SocialRequest>();
    request->Manager = manager;
    request->Path = System::String::New(path);
    return request;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    auto* manager = New<SocialManager>();
    // Two players the manager already holds, so that a reply can name a known one ("20" in the
    // scores seed) or an unknown one ("10" in the leaderboard seed).
    for (const char* id : {"20", "21"})
    {
        auto* record = New<CloudRecord>();
        record->set_Id(System::String::New(id));
        manager->get_Players()->Add(record);
    }
    auto* counter = New<ReplyCounter>();
    SocialRequest* handler = Context(manager, SocialTexts::kPlayersPath);
    GraphReplyHandler* reply = nullptr;
    switch (data[0] % kHandlerCount)
    {
        // The one case with two requests in a row: OnFriendList reports to handler->OnBool, which
        // is OnListDone on caller, and that reports to the counter through caller->OnBool. A break
        // anywhere in the chain leaves calls at 0.
        case kPlayers:
        {
            SocialRequest* caller = Context(manager, SocialTexts::kPlayersPath);
            caller->OnBool = System::ActionOf<bool>::Bind<&ReplyCounter::OnBool>(counter);
            handler->OnBool = System::ActionOf<bool>::Bind<&SocialRequest::OnListDone>(caller);
            // No fetch is started here, so the busy flag is raised by hand; otherwise the check at
            // the end could not tell whether the handler clears it.
            manager->fetchingPlayers = true;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnFriendList>(handler);
            break;
        }
        case kPlayerScores:
            handler->OnBool = System::ActionOf<bool>::Bind<&ReplyCounter::OnBool>(counter);
            manager->fetchingScores = true;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnPlayerScores>(handler);
            break;
        case kLeaderboard:
            handler->OnBoard = LeaderboardHandler::Bind<&ReplyCounter::OnBoard>(counter);
            // The parity is that of the whole byte, not of the handler number. As 7 is odd, both
            // scores can be reached: byte 2 gives handler 2 with -1, byte 9 gives 9 % 7 = 2 with
            // 500.
            handler->Score = data[0] & 1 ? 500 : -1;
            manager->fetchingScores = true;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnLeaderboard>(handler);
            break;
        case kOwnScore:
            handler->OnScore = ScoreHandler::Bind<&ReplyCounter::OnScore>(counter);
            manager->fetchingOwnScore = true;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnOwnScore>(handler);
            break;
        case kPermissions:
            handler->OnPermissionMap =
                PermissionsHandler::Bind<&ReplyCounter::OnPermissions>(counter);
            reply = GraphReplyHandler::Bind<&SocialRequest::OnPermissions>(handler);
            break;
        case kRequests:
            handler->OnRequestList = RequestsHandler::Bind<&ReplyCounter::OnRequests>(counter);
            // List and error share one counter: reporting both for one reply makes calls 2 and
            // traps, just as reporting neither leaves it at 0.
            handler->OnError = TextHandler::Bind<&ReplyCounter::OnText>(counter);
            handler->Limit = data[0] & 1 ? 2 : 2147483647;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnRequests>(handler);
            break;
        default:
            handler->OnProfile = ProfileHandler::Bind<&ReplyCounter::OnProfile>(counter);
            manager->fetchingOwnProfile = true;
            reply = GraphReplyHandler::Bind<&SocialRequest::OnOwnProfile>(handler);
            break;
    }
    // The reply enters through a further request whose OnGraph is the chosen handler, so the raw
    // text passes the adaptor first instead of reaching the handler directly.
    SocialRequest* adaptor = Context(manager, "fuzz");
    adaptor->OnGraph = reply;
    auto* result = New<Tavix::Social::GraphResult>();
    result->RawResult = System::String::New(reinterpret_cast<const char*>(data + 1), size - 1);
    try
    {
        adaptor->OnGraphReply(result);
    }
    catch (const ScriptingThrownException&)
    {
        __builtin_trap();
    }
    // All four flags are tested whatever the case, so a handler that raises another operation's
    // flag and leaves it up is caught too.
    if (counter->calls != 1 || manager->fetchingPlayers || manager->fetchingScores ||
        manager->fetchingOwnScore || manager->fetchingOwnProfile)
        __builtin_trap();
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    // The leading escape is the handler byte and the rest is the reply: \x05[1, 2, 3] gives the
    // profile handler a list in place of an object. A hex escape runs on over hex digits, so the
    // reply after it must not begin with one; { and [ end it.
    static const FuzzTextSeed kSeeds[] = {
        {"players", "\x00{\"data\": [{\"id\": \"20\", \"name\": \"Bo\", \"picture\": {\"data\": "
                    "{\"url\": \"file:///bo.png\"}}}, {\"id\": \"21\"}]}"},
        {"players-not-a-list", "\x00{\"data\": 5}"},
        {"players-entry-not-an-object", "\x00{\"data\": [\"x\"]}"},
        {"scores",
         "\x01{\"data\": [{\"user\": {\"id\": \"20\"}, \"score\": 900}, {\"score\": 1}]}"},
        {"scores-wrong-types", "\x01{\"data\": [{\"user\": 3, \"score\": \"high\"}, 7]}"},
        {"leaderboard",
         "\x02{\"data\": [{\"user\": {\"id\": \"10\", \"name\": \"Ann\"}, \"score\": "
         "700}, {\"user\": {\"id\": \"20\"}, \"score\": 900}]}"},
        {"leaderboard-no-user", "\x02{\"data\": [{\"score\": 5}, {\"user\": {}}]}"},
        {"own-score", "\x03{\"data\": [{\"score\": 1234}]}"},
        {"own-score-empty", "\x03{\"data\": []}"},
        {"permissions", "\x04{\"data\": [{\"permission\": \"publish_actions\", \"status\": "
                        "\"granted\"}, {\"permission\": 5, \"status\": null}]}"},
        {"profile", "\x05{\"first_name\": \"Ann\", \"name\": 7, \"last_name\": null}"},
        {"a-list", "\x05[1, 2, 3]"},
        {"not-json", "\x02{\"data\": ["},
        {"requests", "\x06{\"data\": [{\"id\": \"r1\", \"from\": {\"id\": \"20\"}, \"object\": "
                     "{\"id\": \"life\"}, \"action_type\": \"askfor\"}, 5, {\"from\": 3}]}"},
    };
    return FuzzTextSeeds(kSeeds);
}

TAVIX_MANAGED_CLASS_REGISTRATION(ReplyCounter, "Fuzz.SocialReplies", "Fuzz", "ReplyCounter",
                                 REPLY_COUNTER_MEMBERS);

// The matchmaking messages (parsing the service's JSON and their texts), the
// identifiers requests carry, and the client against a loopback server that
// plays the service.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/Utilities/MainThread.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostURLLoading.h"
#include "Platform/Host/HostUserDefaults.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/LoopbackHttpServer.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/NetworkMatch.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/SystemInfo.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using namespace TavixEngine::Networking::Match;
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownWithMessage;
using System::Object;
using System::String;
using Thrown = std::pair<std::string, std::string>;

// Parses a JSON text that is expected to be valid. A failure is recorded but does not stop the
// test, and value may then still be null.
Object* Parsed(const char* json)
{
    Object* value = nullptr;
    EXPECT_TRUE(TryParseJSON(String::New(json), value)) << json;
    return value;
}

// Parses into a response the caller keeps, so a test can look at the fields that were already
// stored when an exception cut the parsing short.
template <typename T>
Thrown ParseInto(T* response, const char* json)
{
    return ThrownWithMessage([&] { response->Parse(Parsed(json)); });
}

// Two empty strings stand for a parse that raised nothing.
const Thrown kNone{};

TEST(MatchMessages, ConnectionAnswersFillEveryField)
{
    auto* response = New<CreateMatchResponse>();
    // The networkId is the largest unsigned 64-bit value. A double carries 53 significant bits and
    // would round it up to 2 to the power of 64, so the parser has to keep integers as integers.
    EXPECT_EQ(ParseInto(response, R"({"success":true,"extendedInfo":"ok","address":"10.0.0.1",
        "port":7777,"networkId":18446744073709551615,"accessTokenString":"tok","nodeId":3,
        "usingRelay":true})"),
              kNone);
    EXPECT_TRUE(response->success);
    EXPECT_EQ(Text(response->extendedInfo), "ok");
    EXPECT_EQ(Text(response->address), "10.0.0.1");
    EXPECT_EQ(response->port, 7777);
    EXPECT_EQ(uint64_t(response->networkId), UINT64_MAX);  // no double rounding
    EXPECT_EQ(Text(response->accessTokenString), "tok");
    EXPECT_EQ(uint16_t(response->nodeId), 3);
    EXPECT_TRUE(response->usingRelay);
    // The token is never printed.
    EXPECT_EQ(Text(response->ToString()),
              "[[TavixEngine.Networking.Match.CreateMatchResponse]-success:True,extendedInfo:ok]-"
              "address:10.0.0.1,port:7777,networkId:0xFFFFFFFFFFFFFFFF,nodeId:0x0000000000000003,"
              "usingRelay:True");
}

// Parsing stores each value as it goes, so an exception leaves the earlier ones in place. With
// nodeId 70000 the port already reads 1, and when the port itself fails the address is already
// there while the port is still 0.
TEST(MatchMessages, FieldValuesOfOtherKinds)
{
    // An unfinished object: the fields text of each case supplies the rest and the closing brace.
    const char* head = R"({"success":true,"extendedInfo":null,"address":"a","networkId":1,)"
                       R"("accessTokenString":"t","usingRelay":false,)";
    struct Case
    {
        const char* fields;
        Thrown thrown;
        // The port the response holds after parsing, whether or not it threw. A JSON null counts
        // as 0, and 70000 is accepted because the port is a 32-bit integer, while a nodeId has 16
        // bits and ends at 65535.
        int32_t port;
        const char* address;
    } cases[] = {
        {R"("port":null,"nodeId":1})", kNone, 0, "a"},
        {R"("port":70000,"nodeId":1})", kNone, 70000, "a"},
        {R"("port":1,"nodeId":70000})",
         {"OverflowException", "Value was either too large or too small for a UInt16."},
         1,
         "a"},
        {R"("port":"x","nodeId":1})",
         {"FormatException", "Input string was not in a correct format."},
         0,
         "a"},
        {R"("port":[],"nodeId":1})",
         {"InvalidCastException", "Object must implement IConvertible."},
         0,
         "a"},
        {R"("nodeId":1})", {"FormatException", "port value not present in JSON"}, 0, "a"},
    };
    for (const Case& c : cases)
    {
        // A new response for each case, so that a port of 0 cannot be left over from the case
        // before.
        auto* response = New<JoinMatchResponse>();
        EXPECT_EQ(ParseInto(response, (std::string(head) + c.fields).c_str()), c.thrown)
            << c.fields;
        EXPECT_EQ(response->port, c.port) << c.fields;
        EXPECT_EQ(Text(response->address), c.address) << c.fields;
    }
    // Numbers in place of texts are not converted and do not raise: the text fields simply end up
    // null.
    auto* numberForText = New<JoinMatchResponse>();
    ParseInto(numberForText, R"({"success":true,"extendedInfo":5,"address":5,"port":1,"networkId":1,
        "accessTokenString":"t","nodeId":1,"usingRelay":false})");
    EXPECT_EQ(numberForText->address, nullptr);
    EXPECT_EQ(numberForText->extendedInfo, nullptr);
}

TEST(MatchMessages, AFailedAnswerKeepsItsInfoAndThrows)
{
    auto* response = New<BasicMatchResponse>();
    // The success flag and the info are stored before the exception is raised, so a caller can
    // still read why the request was refused.
    EXPECT_EQ(ParseInto(response, R"({"success":false,"extendedInfo":"full"})"),
              (Thrown{"FormatException", "Request failed: full"}));
    EXPECT_FALSE(response->success);
    EXPECT_EQ(Text(response->extendedInfo), "full");

    auto* notObject = New<BasicMatchResponse>();
    EXPECT_EQ(ParseInto(notObject, "[1]"), kNone);  // left as it was
    // The same array that a basic response passes over makes a create response throw, since that
    // one needs its connection fields.
    EXPECT_EQ(ParseInto(New<CreateMatchResponse>(), "[1]").first, "FormatException");
}

// Covers the nested lists, from response to match to connection info, and then the errors of a
// single match whose connection list is absent, of the wrong kind or filled with something other
// than objects.
TEST(MatchMessages, MatchListsParseEachMatchAndItsConnections)
{
    auto* list = New<ListMatchResponse>();
    EXPECT_EQ(ParseInto(list, R"({"success":true,"extendedInfo":"","matches":[
        {"networkId":9,"name":"room","maxSize":4,"currentSize":2,"isPrivate":true,
         "directConnectInfos":[{"nodeId":5,"publicAddress":"p","privateAddress":"q"}]},
        {"networkId":10,"name":"hall","maxSize":8,"currentSize":0,"isPrivate":false,
         "directConnectInfos":[]}]})"),
              kNone);
    ASSERT_EQ(list->matches->get_Count(), 2);
    MatchDesc* room = list->matches->get_Item(0);
    EXPECT_EQ(uint64_t(room->networkId), 9u);
    EXPECT_EQ(Text(room->name), "room");
    EXPECT_EQ(room->maxSize, 4);
    EXPECT_EQ(room->currentSize, 2);
    EXPECT_TRUE(room->isPrivate);
    ASSERT_EQ(room->directConnectInfos->get_Count(), 1);
    MatchDirectConnectInfo* info = room->directConnectInfos->get_Item(0);
    EXPECT_EQ(Text(info->ToString()), "[TavixEngine.Networking.Match.MatchDirectConnectInfo]-"
                                      "nodeId:5,publicAddress:p,privateAddress:q");
    // An empty JSON list becomes an empty managed list, not null.
    EXPECT_EQ(list->matches->get_Item(1)->directConnectInfos->get_Count(), 0);
    // The score and the attributes are not in the JSON: they print as 0 and raise nothing, unlike
    // a missing directConnectInfos below.
    EXPECT_EQ(Text(room->ToString()), "[TavixEngine.Networking.Match.MatchDesc]-networkId:"
                                      "0x0000000000000009,name:room,averageScore:0,"
                                      "maxSize:4,currentSize:2,isPrivate:True,matchAttributes."
                                      "Count:0,directConnectInfos.Count:1");
    EXPECT_EQ(Text(list->ToString()), "[[TavixEngine.Networking.Match.ListMatchResponse]-success:"
                                      "True,extendedInfo:]-matches.Count:2");

    struct Case
    {
        const char* json;
        // An empty message here means that just the exception class is compared.
        Thrown thrown;
    } failures[] = {
        {R"({"networkId":1,"name":"r","maxSize":1,"currentSize":1,"isPrivate":false})",
         {"FormatException", "directConnectInfos value not present in JSON"}},
        {R"({"networkId":1,"name":"r","maxSize":1,"currentSize":1,"isPrivate":false,"directConnectInfos":{}})",
         {"FormatException", "directConnectInfos value is not a JSON list"}},
        {R"({"networkId":1,"name":"r","maxSize":1,"currentSize":1,"isPrivate":false,"directConnectInfos":[7]})",
         {"InvalidCastException", ""}},
    };
    for (const Case& c : failures)
    {
        Thrown thrown = ParseInto(New<MatchDesc>(), c.json);
        EXPECT_EQ(thrown.first, c.thrown.first) << c.json;
        if (!c.thrown.second.empty())
        {
            EXPECT_EQ(thrown.second, c.thrown.second) << c.json;
        }
    }
    // A response that was never parsed can still be printed, with a count of 0 for its matches.
    EXPECT_EQ(Text(New<ListMatchResponse>()->ToString()),
              "[[TavixEngine.Networking.Match.ListMatchResponse]-success:False,extendedInfo:]-"
              "matches.Count:0");
}

// A null password prints as hidden, just like a real one, and only an empty string prints as
// empty. The text thus gives away whether the password is the empty string, but not its content.
TEST(MatchMessages, RequestTextsHideThePassword)
{
    struct Case
    {
        String* password;
        const char* indicator;
    } cases[] = {
        {nullptr, "<hidden>"},
        {String::New("secret"), "<hidden>"},
        {String::New(""), "<empty>"},
    };
    for (const Case& c : cases)
    {
        auto* request = New<CreateMatchRequest>();
        request->name = String::New("room");
        request->size = 4;
        request->password = c.password;
        // Identifiers print as 16 hexadecimal digits, so 0x2A appears with 14 zeros before it.
        request->appId = AppID(0x2A);
        EXPECT_EQ(
            Text(request->ToString()),
            std::string(
                "[[TavixEngine.Networking.Match.CreateMatchRequest]-sourceId:0x0000000000000000,"
                "appId:0x000000000000002A,domain:0]-name:room,size:4,advertise:False,password:") +
                c.indicator + ",matchAttributes.Count:0");
    }
    auto* list = New<ListMatchRequest>();
    list->pageSize = 10;
    list->pageNum = 2;
    // Only the second filter is set. The first stays unset and must print as a count of 0.
    list->attributeFilterSecond = New<MatchAttributes>();
    list->attributeFilterSecond->set_Item(String::New("level"), 3);
    // The search starts at the bracket that closes the base part, so the common fields before it
    // are not compared here.
    EXPECT_NE(Text(list->ToString())
                  .find("]-pageSize:10,pageNum:2,nameFilter:,firstAttributeFilter.Count:0,"
                        "secondAttributeFilter.Count:1"),
              std::string::npos);
}

TEST(MatchUtility, SourceIdHashesTheDeviceIdentifierWithAZero)
{
    // Hashing with h * 31 + c gives 99162322 for hello, and the appended character 0, code 48,
    // makes it 3074032030. As a signed 32-bit number that is -1220935266, and widened with its
    // sign to 64 bits it is the value expected here. The empty identifier leaves just the 48.
    EXPECT_EQ(uint64_t(SourceIDForDevice(String::New("hello"))), 18446744072488616350u);
    EXPECT_EQ(uint64_t(SourceIDForDevice(String::New(""))), 48u);

    auto& calls = TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests();
    // The front end's answer is replaced for this test. The table is global, so the entry has to
    // be set back to null below or later tests would see the same device.
    calls.deviceUniqueIdentifier = [] { return "hello"; };
    EXPECT_EQ(Text(TavixEngine::SystemInfo::get_deviceUniqueIdentifier()), "hello");
    EXPECT_EQ(uint64_t(MatchUtility::GetSourceID()), 18446744072488616350u);
    calls.deviceUniqueIdentifier = nullptr;
    // With no front end call installed the identifier reads as empty, and the source id falls back
    // to the hash of the lone zero.
    EXPECT_EQ(Text(TavixEngine::SystemInfo::get_deviceUniqueIdentifier()), "");
    EXPECT_EQ(uint64_t(MatchUtility::GetSourceID()), 48u);
}

TEST(MatchUtility, AnUnknownNetworkHasAZeroToken)
{
    NetworkAccessToken* token = MatchUtility::GetAccessTokenForNetwork(NetworkID(5));
    // In Base64 the 84 letters carry 63 zero bytes and the last group one more, which makes a
    // token of 64 bytes.
    EXPECT_EQ(Text(token->GetByteString()), std::string(84, 'A') + "AA==");
    EXPECT_NE(MatchUtility::GetAccessTokenForNetwork(NetworkID(5)), token);  // not stored
}

// --- The client against the loopback server ---

template <typename T>
std::vector<T*>& Answers()
{
    static std::vector<T*> answers;
    return answers;
}

// A free function, because Recorder binds it as a template argument and such a function can carry
// no state; it has to store into the static list.
template <typename T>
void Record(T* response)
{
    Answers<T>().push_back(response);
}

template <typename T>
ResponseDelegate<T>* Recorder()
{
    return ResponseDelegate<T>::template Bind<&Record<T>>();
}

// Runs the real client inside a scripted world against a server on this machine. SetUp fixes what
// the requests depend on, namely the device identifier and the preferences file, and TearDown puts
// the global state back.
class MatchClientTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        SetCurrentThreadAsMainThread();
        // Preferences go to a file in the test's own folder, so the app id a test stores does not
        // reach the user's settings or another test.
        HostDefaultsSetFile(m_PrefsFile.c_str());
        // A fixed identifier makes the sourceId in the posted bodies a known number.
        TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests().deviceUniqueIdentifier = []
        { return "hello"; };
        Answers<CreateMatchResponse>().clear();
        Answers<JoinMatchResponse>().clear();
        Answers<BasicMatchResponse>().clear();
        Answers<ListMatchResponse>().clear();
    }
    void TearDown() override
    {
        // Connections still open are cancelled before the server they talk to stops, so that no
        // callback arrives during the rest of the teardown.
        HostCancelAllURLConnections();
        m_Server.Stop();
        // The app id is static and would carry over to the next test; UINT64_MAX is the value that
        // means unset.
        MatchUtility::SetAppID(AppID(UINT64_MAX));
        TavixEngine::g_SystemInfoFrontEndCalls.EntriesForTests().deviceUniqueIdentifier = nullptr;
        HostDefaultsSetFile(nullptr);
        ScriptComponentTest::TearDown();
    }

    // A client on a new game object, talking to the loopback server.
    NetworkMatch* Client()
    {
        GameObject& gameObject = NewGameObject("Matchmaker");
        EngineString error;
        Component* added = AddComponentWithoutChecks(
            gameObject, ClassID(MonoBehaviour),
            TestWorld::Class("TavixEngine", "TavixEngine.Networking.Match", "NetworkMatch"),
            nullptr, &error);
        EXPECT_TRUE(error.empty()) << error;
        auto* client =
            static_cast<NetworkMatch*>(static_cast<MonoBehaviour*>(added)->GetInstance());
        client->set_baseUri(New<System::Uri>(String::New(m_Server.Url("/").c_str())));
        return client;
    }

    // Frames with the URL loading turned until done holds; false after 20 seconds.
    bool RunUntil(const std::function<bool()>& done)
    {
        return ScriptingAPITests::TurnUntil(done, [this] { Frame(); });
    }

    // What the common three fields send for device "hello" and the given app id.
    static std::string Common(const char* appId)
    {
        // The values are joined as they stand, without form encoding, in the order the client
        // posts them.
        return "projectId=" + Text(TavixEngine::Application::get_cloudProjectId()) +
               "&sourceId=18446744072488616350&appId=" + appId;
    }

    static std::vector<std::string> LogLines()
    {
        std::vector<std::string> lines;
        for (const TestLog::Report& report : TestLog::Reports())
            lines.push_back(report.message);
        return lines;
    }

    TestTempDirectory m_Folder;
    // Uses m_Folder in its initializer and so must stay declared after it.
    std::string m_PrefsFile = m_Folder / "UserDefaults";
    LoopbackHttpServer m_Server;
};

// Builds a JSON answer and leaves the status at the route's default; the test for a 404 fills in a
// route of its own.
LoopbackRoute Answer(const char* json)
{
    LoopbackRoute route;
    route.fields = {{"Content-Type", "application/json"}};
    route.body = json;
    return route;
}

TEST_F(MatchClientTest, EveryOperationPostsItsFieldsInOrder)
{
    // The spaces around the number are deliberate: the preference is still read as 42.
    TavixEngine::PlayerPrefs::SetString(String::New(kAppIdPreferenceKey), String::New(" 42 "));
    const char* ok = R"({"success":true,"extendedInfo":""})";
    for (const char* path :
         {"/match/create", "/match/join", "/match/destroy", "/match/drop", "/match/list"})
        m_Server.Route(path, Answer(ok));
    NetworkMatch* client = Client();
    EXPECT_EQ(uint64_t(MatchUtility::GetAppID()), 42u);

    // The space and the ampersand check the form encoding: they must arrive as + and %26, or the
    // ampersand would split the password into two fields.
    client->CreateMatch(String::New("room 1"), 4, true, String::New("p&w"),
                        Recorder<CreateMatchResponse>());
    client->JoinMatch(NetworkID(7), String::New(""), Recorder<JoinMatchResponse>());
    client->DestroyMatch(NetworkID(7), Recorder<BasicMatchResponse>());
    client->DropConnection(NetworkID(7), NodeID(3), Recorder<BasicMatchResponse>());
    // The page number comes first and the page size second, while the posted body names the size
    // first.
    client->ListMatches(2, 10, String::New("r"), Recorder<ListMatchResponse>());
    // Create and join answers lack their connection fields: they fail to parse
    // after success was read, and are still handed over.
    ASSERT_TRUE(RunUntil(
        []
        {
            return Answers<CreateMatchResponse>().size() + Answers<JoinMatchResponse>().size() +
                       Answers<BasicMatchResponse>().size() + Answers<ListMatchResponse>().size() ==
                   5;
        }));

    // The token's two trailing equals signs are escaped in a form body. Network 7 has no token of
    // its own here, so destroy and drop send the zero token, whereas create, join and list send a
    // plain 0.
    const std::string zeroToken = std::string(84, 'A') + "AA%3D%3D";
    std::vector<std::pair<std::string, std::string>> expected = {
        {"/match/create", Common("42") +
                              "&accessTokenString=0&domain=0&name=room+1&size=4&advertise=True"
                              "&password=p%26w"},
        {"/match/join", Common("42") + "&accessTokenString=0&domain=0&networkId=7&password="},
        {"/match/destroy",
         Common("42") + "&accessTokenString=" + zeroToken + "&domain=0&networkId=7"},
        {"/match/drop",
         Common("42") + "&accessTokenString=" + zeroToken + "&domain=0&networkId=7&nodeId=3"},
        {"/match/list", Common("42") + "&includePasswordMatches=False&accessTokenString=0&domain=0"
                                       "&pageSize=10&pageNum=2&nameFilter=r"},
    };
    std::vector<LoopbackRequest> requests = m_Server.Requests();
    ASSERT_EQ(requests.size(), expected.size());
    // Requests are looked up by path and not by position, so the test does not depend on the order
    // in which they reach the server.
    for (const auto& [path, body] : expected)
    {
        const LoopbackRequest* found = nullptr;
        for (const LoopbackRequest& request : requests)
            if (request.target == path)
                found = &request;
        // Has to be an ASSERT, since the lines after it read through the pointer.
        ASSERT_NE(found, nullptr) << path;
        EXPECT_EQ(found->method, "POST");
        EXPECT_EQ(found->body, body) << path;
        ASSERT_NE(found->Find("Accept"), nullptr);
        EXPECT_EQ(*found->Find("Accept"), "application/json");
        ASSERT_NE(found->Find("Content-Type"), nullptr);
        EXPECT_EQ(*found->Find("Content-Type"), "application/x-www-form-urlencoded");
    }
    ASSERT_EQ(Answers<ListMatchResponse>().size(), 1u);
    EXPECT_EQ(Answers<ListMatchResponse>()[0]->success, true);
    ASSERT_EQ(Answers<BasicMatchResponse>().size(), 2u);
    EXPECT_TRUE(Answers<BasicMatchResponse>()[0]->success);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Matchmaking create: " + m_Server.Url("/match/create")),
              lines.end());
}

TEST_F(MatchClientTest, WithoutAnAppIdPreferenceTheAppIdStaysUnsetAndIsLogged)
{
    // A text that is no number counts the same as a missing preference.
    TavixEngine::PlayerPrefs::SetString(String::New(kAppIdPreferenceKey), String::New("forty-two"));
    Client();
    EXPECT_EQ(uint64_t(MatchUtility::GetAppID()), UINT64_MAX);
    const std::vector<std::string> lines = LogLines();
    // Exactly one line, so the message is neither lost nor repeated.
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "No matchmaking app id in the player preferences; set one with SetProgramAppID"),
        1);
}

TEST_F(MatchClientTest, FailuresCallBackOnceWithWhatTheyHave)
{
    m_Server.Route("/match/join", Answer(R"({"success":false,"extendedInfo":"match is full"})"));
    m_Server.Route("/match/destroy", Answer("not json"));
    NetworkMatch* client = Client();

    // A refusal by the service still reaches the callback, with the info the service sent. The
    // exception from parsing is written to the log and does not come out of the frame.
    client->JoinMatch(NetworkID(1), String::New(""), Recorder<JoinMatchResponse>());
    ASSERT_TRUE(RunUntil([] { return !Answers<JoinMatchResponse>().empty(); }));
    JoinMatchResponse* refused = Answers<JoinMatchResponse>()[0];
    EXPECT_FALSE(refused->success);
    EXPECT_EQ(Text(refused->extendedInfo), "match is full");
    std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "System.FormatException: Request failed: match is full"),
              lines.end());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "Matchmaking response: " + Text(refused->ToString())),
        lines.end());

    TestLog::ExpectError("Matchmaking answer is no JSON object: not json");
    client->DestroyMatch(NetworkID(1), Recorder<BasicMatchResponse>());
    ASSERT_TRUE(RunUntil([] { return !Answers<BasicMatchResponse>().empty(); }));
    // With an answer that is not JSON nothing could be parsed, so the callback gets a response
    // without success and with null info.
    EXPECT_FALSE(Answers<BasicMatchResponse>()[0]->success);
    EXPECT_EQ(Answers<BasicMatchResponse>()[0]->extendedInfo, nullptr);

    // A request is done at the head of a failed answer, before its body, so
    // the 404 here has none.
    LoopbackRoute missing;
    missing.status = 404;
    // Here the request itself fails, and two errors are expected: one with the status and one with
    // the answer's text, which is empty.
    m_Server.Route("/match/drop", missing);
    TestLog::ExpectError("Matchmaking request failed: 404: Not Found");
    TestLog::ExpectError("Matchmaking answer: ");
    client->DropConnection(NetworkID(1), NodeID(1), Recorder<BasicMatchResponse>());
    // The list still holds the answer to the destroy request above, so the drop request brings the
    // second entry.
    ASSERT_TRUE(RunUntil([] { return Answers<BasicMatchResponse>().size() == 2; }));
    EXPECT_FALSE(Answers<BasicMatchResponse>()[1]->success);
    EXPECT_EQ(Answers<BasicMatchResponse>().size(), 2u);
}

TEST_F(MatchClientTest, ARefusedConnectionCallsBackWithAFreshResponse)
{
    NetworkMatch* client = Client();
    // The address is taken while the server is still running, so that it names a port that was
    // really in use.
    const std::string refused = m_Server.Url("/");
    m_Server.Stop();  // nothing listens on the port any more
    client->set_baseUri(New<System::Uri>(String::New(refused.c_str())));
    // The connection error's text names timings: the test reads the errors itself.
    static std::vector<std::string> errors;
    errors.clear();
    SetScriptLogCallback(
        [](const char* message, const char*, LogType type)
        {
            if (type == kLogTypeError)
                errors.push_back(message);
        },
        false);
    client->ListMatches(0, 10, String::New(""), Recorder<ListMatchResponse>());
    // The result is kept and checked after the log capture is back. An ASSERT here would leave the
    // test early on failure, with the callback still installed.
    const bool answered = RunUntil([] { return !Answers<ListMatchResponse>().empty(); });
    TestLog::Reinstall();
    ASSERT_TRUE(answered);
    ListMatchResponse* response = Answers<ListMatchResponse>()[0];
    EXPECT_FALSE(response->success);
    // Nothing was parsed into this response, so its list is null and not empty.
    EXPECT_EQ(response->matches, nullptr);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("Matchmaking request failed: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "Matchmaking answer: ");
}

// A FormatException while parsing is logged and the response is still handed over. An
// OverflowException is not treated that way: it ends the request, and the callback is never made.
TEST_F(MatchClientTest, AConversionErrorEndsTheRequestWithoutACallback)
{
    m_Server.Route("/match/join",
                   Answer(R"({"success":true,"extendedInfo":"","address":"a","port":1,
        "networkId":1,"accessTokenString":"t","nodeId":70000,"usingRelay":false})"));
    NetworkMatch* client = Client();
    TestLog::ExpectError(
        "OverflowException: Value was either too large or too small for a UInt16.");
    client->JoinMatch(NetworkID(1), String::New(""), Recorder<JoinMatchResponse>());
    // There is no answer to wait for, so the wait ends when the expected error shows up among the
    // reports.
    ASSERT_TRUE(RunUntil(
        []
        {
            for (const TestLog::Report& report : TestLog::Reports())
                if (report.message.find("UInt16") != std::string::npos)
                    return true;
            return false;
        }));
    // A few more frames give a late callback the chance to arrive before the list is checked to be
    // empty.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(Answers<JoinMatchResponse>().empty());
}
}  // namespace

// Application as scripts use it: log forwarding to script handlers, the
// hosted-script call texts, the platform facts and the text format.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Platform/Host/HostDevice.h"
#include "Platform/Host/HostFolders.h"
#include "Platform/Host/HostURL.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace
{
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownClass;
using TavixEngine::Application;
using LogCallback = TavixEngine::Application::LogCallback;

// Handlers, openers and front-end entries here are plain functions that record what reaches them
// or give fixed answers, and the tests compare the records with exact lists. Handler records sit
// in one list behind a lock, because messages also come from other threads. Log handlers, the URL
// opener, the front-end table and the frame rate are shared by the whole process, so each test
// that changes one sets it back before it ends.
System::String* Str(const char* text)
{
    return System::String::New(text);
}

// Nothing here checks that builtin names the class of T, so callers spell the type out, as in
// int16_t{7} for the Int16 class.
template <typename T>
System::Object* Boxed(ScriptingBuiltinClass builtin, T value)
{
    return ScriptRuntimeBox(g_ScriptingBuiltinClasses[builtin], &value);
}

// Keeps the order of the list. A null item is stored as a null element, which the literal and
// format tests rely on.
System::ArrayOf<System::Object*>* Objects(std::initializer_list<System::Object*> items)
{
    auto* array = System::ArrayOf<System::Object*>::New(static_cast<int32_t>(items.size()));
    int32_t i = 0;
    for (System::Object* item : items)
        array->Data()[i++] = item;
    return array;
}

// --- Log forwarding ---

std::mutex g_Lock;
// Read and written only under g_Lock; tests take its contents through TakeReceived.
std::vector<std::string> g_Received;

// The template argument makes each handler a function of its own, so one body can record who was
// called. An entry reads name, message, type, as in "M:one:3"; the stack trace is ignored.
template <char Name>
void Receive(System::String* condition, System::String*, int32_t type)
{
    std::lock_guard<std::mutex> guard(g_Lock);
    g_Received.push_back(std::string(1, Name) + ":" + Text(condition) + ":" + std::to_string(type));
}

// Copies out and empties the list under one lock, so each check sees just the messages since the
// previous call.
std::vector<std::string> TakeReceived()
{
    std::lock_guard<std::mutex> guard(g_Lock);
    return std::exchange(g_Received, {});
}

// Joining before the return keeps the order of messages fixed and keeps text valid for as long as
// the thread uses it.
void LogOnAnotherThread(const char* text)
{
    std::thread([text] { LogString(text); }).join();
}

TEST(ApplicationLogForwarding, EachHandlerReceivesTheMessagesRoutedToItInOrder)
{
    LogCallback* mainHandler = LogCallback::Bind<&Receive<'M'>>();
    LogCallback* anyHandler = LogCallback::Bind<&Receive<'A'>>();
    LogCallback* olderHandler = LogCallback::Bind<&Receive<'R'>>();
    // Drops anything left by an earlier test.
    TakeReceived();

    // A main-thread handler alone: forwarding on, other threads not forwarded.
    Application::add_logMessageReceived(mainHandler);
    LogString("one");
    LogOnAnotherThread("lost");
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"M:one:3"}));

    // With an any-thread handler: main-thread messages reach both, the main-thread
    // handler first; another thread's reach only the any-thread handler.
    Application::add_logMessageReceivedAnyThread(anyHandler);
    LogString("two");
    LogOnAnotherThread("three");
    // A warning arrives as type 2, where LogString's messages arrive as type 3.
    LogMessage("four", 0, "", 0, kModeWarning, 0, 0, 0);
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"M:two:3", "A:two:3", "A:three:3",
                                                        "M:four:2", "A:four:2"}));

    // Removing leaves forwarding on; the removed handler hears nothing more.
    Application::remove_logMessageReceived(mainHandler);
    LogString("five");
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"A:five:3"}));

    // The older form: one handler on the main-thread event, replaced by null.
    Application::RegisterLogCallback(olderHandler);
    LogString("six");
    // Null takes the registered handler off again, so "seven" reaches only the any-thread handler.
    Application::RegisterLogCallback(nullptr);
    LogString("seven");
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"R:six:3", "A:six:3", "A:seven:3"}));
    EXPECT_EQ(Application::s_RegisterLogCallbackDeprecated, nullptr);

    // Its any-thread form goes to the any-thread event.
    Application::RegisterLogCallback(olderHandler, true);
    // The any-thread handler was added earlier, so it is called before the newly registered one.
    LogOnAnotherThread("eight");
    // The flag is not repeated here, yet the handler leaves the any-thread event: "nine" reaches
    // nobody.
    Application::RegisterLogCallback(nullptr);
    Application::remove_logMessageReceivedAnyThread(anyHandler);
    LogString("nine");
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"A:eight:3", "R:eight:3"}));

    // Once the last handler is removed, the combined delegate is null again and not an empty list.
    EXPECT_EQ(Application::s_LogCallbackHandler, nullptr);
    EXPECT_EQ(Application::s_LogCallbackHandlerThreaded, nullptr);
    // Forwarding stays on after the handlers are gone, so the test log is installed again for the
    // tests that follow.
    TestLog::Reinstall();
}

void ThrowFromHandler(System::String* condition, System::String* stackTrace, int32_t type)
{
    // Recording comes before the throw, so the list proves that the handler ran.
    Receive<'T'>(condition, stackTrace, type);
    Throw(New<System::ArgumentException>(Str("handler failed")));
}

TEST(ApplicationLogForwarding, AThrowingHandlerDoesNotStopTheLog)
{
    LogCallback* thrower = LogCallback::Bind<&ThrowFromHandler>();
    TakeReceived();
    Application::add_logMessageReceived(thrower);
    LogString("still logged");
    LogString("and again");
    Application::remove_logMessageReceived(thrower);
    TestLog::Reinstall();

    // The exception stayed in the forwarding: the next message was forwarded too.
    EXPECT_EQ(TakeReceived(), (std::vector<std::string>{"T:still logged:3", "T:and again:3"}));
}

// --- Hosted-script calls ---

TEST(ApplicationScriptLiterals, ValuesBecomeLiteralsOfTheHostingScriptLanguage)
{
    // An array of plain ints, unlike the Objects arrays, whose elements are already boxed; both
    // must come out as lists.
    auto* numbers = System::ArrayOf<int32_t>::New(2);
    numbers->Data()[0] = 1;
    numbers->Data()[1] = -2;
    struct Case
    {
        const char* name;
        System::Object* value;
        std::string literal;
    };
    // Int, short, uint, byte, float and double are written bare; bool, long and char become quoted
    // text. The uint is above the signed range, so a signed conversion would print -294967296.
    // Quotes, backslashes and line breaks are escaped, while U+2028 and U+2029, which can end a
    // line in JavaScript, are dropped.
    const Case cases[] = {
        {"null", nullptr, "null"},
        {"text", Str("a\"b\\c\nd\re"), "\"a\\\"b\\\\c\\nd\\re\""},
        {"line separators removed", Str("x\u2028y\u2029z"), "\"xyz\""},
        {"int", Boxed(kScriptingBuiltinInt32, int32_t{-42}), "-42"},
        {"short", Boxed(kScriptingBuiltinInt16, int16_t{7}), "7"},
        {"uint", Boxed(kScriptingBuiltinUInt32, uint32_t{4000000000u}), "4000000000"},
        {"byte", Boxed(kScriptingBuiltinByte, uint8_t{255}), "255"},
        {"float", Boxed(kScriptingBuiltinSingle, 1.5f), "1.5"},
        {"double", Boxed(kScriptingBuiltinDouble, 0.25), "0.25"},
        {"char", Boxed(kScriptingBuiltinChar, u'a'), "\"a\""},
        {"quote char", Boxed(kScriptingBuiltinChar, u'"'), "\"\\\"\""},
        {"bool", Boxed(kScriptingBuiltinBoolean, true), "\"True\""},
        {"long", Boxed(kScriptingBuiltinInt64, int64_t{5}), "\"5\""},
        {"list", Objects({Boxed(kScriptingBuiltinInt32, int32_t{1}), Str("x")}), "[1,\"x\"]"},
        {"list of ints", numbers, "[1,-2]"},
        {"nested list", Objects({Objects({}), nullptr}), "[[],null]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(Application::ToScriptLiteral(c.value)), c.literal);
    }
}

TEST(ApplicationScriptLiterals, CallTextsAndEvaluatedScriptsAreLoggedAsExternalCalls)
{
    // An empty array means a call without arguments; a null array, checked below, raises instead.
    EXPECT_EQ(Text(Application::BuildCallText(Str("f"), Objects({}))), "f();");
    // Arguments are joined by a bare comma. The apostrophe needs no escape because the literals
    // use double quotes.
    EXPECT_EQ(Text(Application::BuildCallText(
                  Str("show"), Objects({Str("it's"), Boxed(kScriptingBuiltinSingle, 2.5f)}))),
              "show(\"it's\",2.5);");
    EXPECT_EQ(ThrownClass([] { Application::BuildCallText(Str("f"), nullptr); }),
              "System.NullReferenceException");

    Application::ExternalCall(Str("go"), Objects({Boxed(kScriptingBuiltinInt32, int32_t{3})}));
    // A script gets a semicolon only when it has text and does not already end in one: "f()"
    // becomes "f();", while "g();" and "" stay as they are.
    Application::ExternalEvaluate(Str(""));
    Application::ExternalEvaluate(Str("f()"));
    Application::ExternalEvaluate(Str("g();"));
    std::vector<std::string> logged;
    // The full list is compared, so any further message logged during this test would fail it.
    for (const TestLog::Report& r : TestLog::Reports())
        logged.push_back(r.message);
    EXPECT_EQ(logged, (std::vector<std::string>{"External Call: go(3);", "External Call: ",
                                                "External Call: f();", "External Call: g();"}));
}

// --- Facts and requests ---

std::vector<std::string> g_Opened;
// Stands in for the real opener and reports success, so no URL leaves the test.
bool RecordURL(const char* url)
{
    g_Opened.push_back(url);
    return true;
}

TEST(ApplicationQueries, PlatformFactsPathsAndRequests)
{
    EXPECT_FALSE(Application::get_isEditor());
    EXPECT_TRUE(Application::get_isPlaying());
    EXPECT_EQ(Application::get_platform(), 8);
    EXPECT_EQ(Text(Application::get_tavixVersion()), "5.1.3f1");
    // Compared with the host's own answer, since the value depends on the machine running the
    // test.
    EXPECT_EQ(Application::get_internetReachability(), HostGetInternetReachability());

    TestTempDirectory documents;
    HostSetFolder(kHostDocumentsFolder, documents.Path().c_str());
    EXPECT_EQ(Text(Application::get_persistentDataPath()), documents.Path());
    // Null takes the override away before the temporary folder is deleted.
    HostSetFolder(kHostDocumentsFolder, nullptr);

    // The system language comes from the front end; unknown without it.
    EXPECT_EQ(Application::get_systemLanguage(), 42);
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = [] { return 10; };
    EXPECT_EQ(Application::get_systemLanguage(), 10);
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = nullptr;

    // The target rate is global, so the old one is put back after the check.
    int savedRate = GetTargetFrameRate();
    Application::set_targetFrameRate(45);
    EXPECT_EQ(GetTargetFrameRate(), 45);
    SetTargetFrameRate(savedRate);

    // Quit sets a flag in the input manager, so one has to be in its slot. The flag is all that
    // changes, and the test runs on.
    ScopedManager<InputManager> input{kInputManagerSlot};
    EXPECT_FALSE(input->ShouldQuit());
    Application::Quit();
    EXPECT_TRUE(input->ShouldQuit());
}

// The version is the front end's answer, asked from whichever thread asks;
// without a front end it is empty.
TEST(ApplicationQueries, TheVersionIsTheFrontEndsAnswerOnAnyThread)
{
    auto& calls = TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests();
    // Kept so that the last line can put back whatever entry was set before.
    const auto saved = calls.applicationVersion;
    calls.applicationVersion = nullptr;
    EXPECT_EQ(Text(Application::get_version()), "");
    calls.applicationVersion = [] { return std::string("2.4.1"); };
    // Sized before the threads start: each thread writes its own element, so the references stay
    // valid and no lock is needed.
    std::vector<std::string> versions(4);
    std::vector<std::thread> threads;
    for (std::string& version : versions)
        threads.emplace_back(
            [&version]
            {
                // The version comes back as a managed string, so the thread must be attached
                // before asking. It is copied to a std::string before detaching.
                AttachCurrentThreadToScripts(ScriptingDomainGet());
                version = Text(Application::get_version());
                DetachCurrentThreadFromScripts();
            });
    // All threads must finish before the results are read and before the front-end entry is put
    // back.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(versions, std::vector<std::string>(4, "2.4.1"));
    calls.applicationVersion = saved;
}

TEST(ApplicationQueries, OnlyAbsoluteURLsReachTheOpener)
{
    HostSetURLOpener(&RecordURL);
    g_Opened.clear();
    // Three pass: a web address, a mail address, and "itms-apps:x", whose scheme has a hyphen and
    // no slashes after it. The others fail for a leading dash, a missing scheme, a space in the
    // address, a scheme that starts with a digit, or having no text.
    for (const char* url : {"https://example.org/a?b=1", "mailto:me@example.org", "-rf /",
                            "no scheme", "http://bad host", "1http://x", "", "itms-apps:x"})
        Application::OpenURL(Str(url));
    // A null URL is dropped without raising and without reaching the opener.
    Application::OpenURL(nullptr);
    HostSetURLOpener(nullptr);
    EXPECT_EQ(g_Opened, (std::vector<std::string>{"https://example.org/a?b=1",
                                                  "mailto:me@example.org", "itms-apps:x"}));
}

TEST(ApiString, FormatsObjectsCompositely)
{
    auto* args = Objects({Boxed(kScriptingBuiltinSingle, 2.5f), Str("x"), nullptr,
                          Boxed(kScriptingBuiltinInt32, int32_t{-7})});
    // F2 rounds to two decimals, so 2.5 prints as 2.50. A null argument prints as nothing, and
    // doubled braces come out as single ones.
    EXPECT_EQ(Text(TavixEngine::ApiString::Format(Str("({0:F2}, {1}, [{2}], {3}) {{}}"), args)),
              "(2.50, x, [], -7) {}");
}
}  // namespace

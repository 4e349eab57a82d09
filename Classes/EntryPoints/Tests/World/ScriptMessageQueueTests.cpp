// Messages queued by native code, on any thread, reach the scripts of their
// game object at the frame's delivery point.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Classes/EntryPoints/ScriptMessageQueue.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace MessageScripts
{
std::vector<std::string> g_Received;

#define MESSAGE_SCRIPTS_RECEIVER_MEMBERS(X) X(Methods, OnText, Echo, NoArguments)

// Records "<object>.<method>(<text>)"; Echo queues one more message to itself.
class Receiver : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Receiver, TavixEngine::MonoBehaviour)

    void Record(const char* method, System::String* text)
    {
        const std::string value =
            text == nullptr ? "null" : ScriptingStringToStdString(text).c_str();
        const EngineString name = ScriptingStringToStdString(get_gameObject()->get_name());
        g_Received.push_back(std::string(name.c_str()) + "." + method + "(" + value + ")");
    }
    void OnText(System::String* text) { Record("OnText", text); }
    void Echo(System::String* text)
    {
        Record("Echo", text);
        QueueScriptMessage("Hero", "OnText", "echoed");
    }
    void NoArguments() { Record("NoArguments", nullptr); }

    TAVIX_MANAGED_MEMBERS(MESSAGE_SCRIPTS_RECEIVER_MEMBERS)
};
}  // namespace MessageScripts

TAVIX_MANAGED_CLASS_REGISTRATION(MessageScripts::Receiver, "Assembly-Game", "Game",
                                 "MessageReceiver", MESSAGE_SCRIPTS_RECEIVER_MEMBERS);

namespace
{
using Lines = std::vector<std::string>;

class ScriptMessages : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        MessageScripts::g_Received.clear();
    }
    void TearDown() override
    {
        GetScriptMessageQueue().messages.clear();
        ScriptComponentTest::TearDown();
    }
    GameObject& NewReceiver(const char* name, bool active = true)
    {
        GameObject& gameObject = NewGameObject(name, active);
        AddScript(gameObject, "MessageReceiver");
        return gameObject;
    }
    Lines Deliver()
    {
        MessageScripts::g_Received.clear();
        DeliverQueuedScriptMessages(GetScriptMessageQueue());
        return MessageScripts::g_Received;
    }

    ConsoleCapture console;
};

TEST_F(ScriptMessages, DeliveredInArrivalOrderAndQueuedDuringDeliveryInTheSamePass)
{
    NewReceiver("Hero");
    NewReceiver("Villain");
    QueueScriptMessage("Hero", "OnText", "first");
    QueueScriptMessage("Villain", "OnText", "");
    QueueScriptMessage("Hero", "Echo", "second");
    QueueScriptMessage("Hero", "NoArguments", "ignored");
    EXPECT_EQ(Deliver(), (Lines{"Hero.OnText(first)", "Villain.OnText()", "Hero.Echo(second)",
                                "Hero.NoArguments(null)", "Hero.OnText(echoed)"}));
    EXPECT_TRUE(GetScriptMessageQueue().messages.empty());
    EXPECT_EQ(Deliver(), Lines{});
    EXPECT_TRUE(ConsoleCapture::Texts().empty());
}

TEST_F(ScriptMessages, TargetsThatAreMissingOrCannotReceiveArePrinted)
{
    GameObject& root = NewReceiver("Root");
    GameObject& child = NewReceiver("Child");
    child.GetTransform()->SetParent(root.GetTransform());
    NewReceiver("Sleeper", false);
    const struct
    {
        const char* object;
        const char* method;
        const char* received;  // or the console line
    } cases[] = {
        {"Root/Child", "OnText", "Child.OnText(x)"},
        {"/Root", "OnText", "Root.OnText(x)"},
        {"/Child", "OnText", "SendMessage: object /Child not found!\n"},
        {"Sleeper", "OnText", "SendMessage: object Sleeper not found!\n"},
        {nullptr, "OnText", "SendMessage: object  not found!\n"},
        {"Root", "Missing",
         "SendMessage: object Root does not have receiver for function Missing!\n"},
        {"Root", nullptr, "SendMessage: object Root does not have receiver for function !\n"},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture::Lines().clear();
        QueueScriptMessage(c.object, c.method, "x");
        const Lines received = Deliver();
        const Lines printed = ConsoleCapture::Texts();
        EXPECT_EQ(received.empty() ? printed : received, Lines{c.received})
            << (c.object != nullptr ? c.object : "null");
    }
}

TEST_F(ScriptMessages, AMessageFromAnotherThreadArrivesWithTheNextFrame)
{
    NewReceiver("Hero");
    InstallScriptMessageDelivery();
    std::thread producer([] { QueueScriptMessage("Hero", "OnText", "from a thread"); });
    producer.join();
    MessageScripts::g_Received.clear();
    GetFrameStep(FrameStep::ScriptMessagesDeliver)();
    ReplaceFrameStepForTests(FrameStep::ScriptMessagesDeliver, nullptr);
    EXPECT_EQ(MessageScripts::g_Received, Lines{"Hero.OnText(from a thread)"});
}

TEST_F(ScriptMessages, ProducersOnThreadsAndDeliveryOnTheMainThreadLoseNothing)
{
    NewReceiver("Hero");
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back(
            [t]
            {
                for (int i = 0; i < kEach; ++i)
                    QueueScriptMessage("Hero", "OnText", std::to_string(t * kEach + i).c_str());
            });
    size_t received = 0;
    std::vector<int> lastOfThread(kThreads, -1);
    auto deliver = [&]
    {
        for (const std::string& line : Deliver())
        {
            const int value = std::stoi(line.substr(line.find('(') + 1));
            EXPECT_GT(value % kEach, lastOfThread[value / kEach]) << "order within a thread";
            lastOfThread[value / kEach] = value % kEach;
            ++received;
        }
    };
    while (received < size_t(kThreads * kEach) / 2)
        deliver();
    for (std::thread& producer : producers)
        producer.join();
    deliver();
    EXPECT_EQ(received, size_t(kThreads * kEach));
}

TEST_F(ScriptMessages, ArgumentsConvertToScriptValues)
{
    MessageArgument integer;
    integer.type = MessageArgument::kInteger;
    integer.integer = 42;
    MessageArgument number;
    number.type = MessageArgument::kFloat;
    number.number = 2.5f;
    MessageArgument text;
    text.text = "hi";
    MessageArgument array;
    array.type = MessageArgument::kArray;
    array.elements = {integer, number, text};

    ScriptingObjectPtr boxed = ConvertMessageArgument(integer);
    ASSERT_NE(boxed, nullptr);
    EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(boxed)), "Int32");
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(boxed)), 42);
    boxed = ConvertMessageArgument(number);
    EXPECT_EQ(*static_cast<float*>(ScriptingObjectUnbox(boxed)), 2.5f);
    EXPECT_EQ(
        ScriptingStringToStdString(static_cast<ScriptingStringPtr>(ConvertMessageArgument(text))),
        "hi");
    auto converted = static_cast<ScriptingArrayPtr>(ConvertMessageArgument(array));
    ASSERT_EQ(ScriptingArrayLength(converted), 3);
    EXPECT_EQ(ScriptingStringToStdString(
                  static_cast<ScriptingStringPtr>(ScriptingArrayGetReference(converted, 2))),
              "hi");

    // Ten levels of arrays convert; the eleventh is null.
    MessageArgument nested = integer;
    for (int level = 0; level < 10; ++level)
    {
        MessageArgument outer;
        outer.type = MessageArgument::kArray;
        outer.elements = {nested};
        nested = outer;
    }
    ScriptingObjectPtr level = ConvertMessageArgument(nested);
    for (int depth = 1; depth <= 10; ++depth)
    {
        ASSERT_NE(level, nullptr) << depth;
        level = ScriptingArrayGetReference(static_cast<ScriptingArrayPtr>(level), 0);
    }
    EXPECT_EQ(level, nullptr);
    MessageArgument unknown;
    unknown.type = 9;
    EXPECT_EQ(ConvertMessageArgument(unknown), nullptr);
}
}  // namespace

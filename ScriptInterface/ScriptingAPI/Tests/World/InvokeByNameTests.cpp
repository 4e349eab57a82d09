// Script methods called by name with one argument: called directly, converted
// by the engine, handed to the reflection call, or refused with a report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

namespace InvokeByName
{
// Log of script calls in the order they happen. It stands outside the fixture because the script
// classes write to it and have no fixture to reach; SetUp and Outcome empty it.
std::vector<std::string> s_Calls;

void Call(std::string line)
{
    s_Calls.push_back(std::move(line));
}

// The member list is used twice, once inside the class and once in its registration, so a single
// edit here changes both. The Field entries also declare the members limit and step that MoveNext
// uses.
#define COUNTER_MEMBERS(X)                                                                         \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, int64_t, limit, kScriptingFieldPrivate)                                               \
    X(Field, int64_t, step, kScriptingFieldPrivate)                                                \
    X(Methods, MoveNext, get_Current, Reset)

// Counts up to its limit, one step per frame.
class Counter : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(Counter, System::Object)

    bool MoveNext() override
    {
        // The test comes before the step. With a limit of 2 the calls log step 1 and step 2, and
        // the third returns false without logging.
        if (step == limit)
            return false;
        Call("step " + std::to_string(++step));
        return true;
    }
    // Yields null on each step, so the coroutine has nothing special to wait for and goes on with
    // a later frame.
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(COUNTER_MEMBERS)
};

#define MESSENGER_MEMBERS(X) X(Methods, Ping, TakesInt, TakesLong, TakesTwo, CountTo, Shared)

// Target of the calls. The methods write down the value they received, so a test sees the result
// of a conversion and not just that a call took place.
class Messenger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Messenger, TavixEngine::MonoBehaviour)

    void Ping() { Call("Ping"); }
    void TakesInt(int32_t v) { Call("TakesInt " + std::to_string(v)); }
    void TakesLong(int64_t v) { Call("TakesLong " + std::to_string(v)); }
    void TakesTwo(int32_t, int32_t) { Call("TakesTwo"); }
    // Builds the enumerator and returns it without moving it. Nothing is logged until somebody
    // calls MoveNext, which lets a test tell a returned enumerator from a started one.
    System::Collections::IEnumerator* CountTo(int64_t limit)
    {
        Counter* counter = New<Counter>();
        counter->limit = limit;
        return counter;
    }
    static void Shared() { Call("Shared"); }

    TAVIX_MANAGED_MEMBERS(MESSENGER_MEMBERS)
};

// Uses the Method entry, which takes attributes, where the other lists use Methods; that is how
// Shout is registered as private.
#define LOUD_MESSENGER_MEMBERS(X) X(Method, Shout, kScriptingMethodPrivate)

// Its private method is found although the engine holds a plain behaviour.
class LoudMessenger : public Messenger
{
    TAVIX_MANAGED_CLASS(LoudMessenger, Messenger)

    void Shout(int64_t v) { Call("Shout " + std::to_string(v)); }

    TAVIX_MANAGED_MEMBERS(LOUD_MESSENGER_MEMBERS)
};
}  // namespace InvokeByName

TAVIX_MANAGED_CLASS_REGISTRATION(InvokeByName::Counter, "Assembly-Game", "Game", "Counter",
                                 COUNTER_MEMBERS);

// The namespace and name given here are the ones the expected error texts print as Game.Messenger.
TAVIX_MANAGED_CLASS_REGISTRATION(InvokeByName::Messenger, "Assembly-Game", "Game", "Messenger",
                                 MESSENGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(InvokeByName::LoudMessenger, "Assembly-Game", "Game",
                                 "LoudMessenger", LOUD_MESSENGER_MEMBERS);

namespace
{
using InvokeByName::s_Calls;
using Lines = std::vector<std::string>;

// The C++ type of the argument picks the managed type of the box, and that type decides how a call
// is matched. This is why callers write int32_t(7) or uint8_t(9) instead of a bare literal.
template <typename T>
System::Object* Box(T value)
{
    return ScriptRuntimeBox(ScriptingClassOfType<T>(), &value);
}

class InvokeByNameTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        s_Calls.clear();
    }
    template <class T>
    T* Script(const char* className)
    {
        // The cast is unchecked, so className must name the managed class registered for T or one
        // derived from it.
        return static_cast<T*>(NewScript(className, className).GetInstance());
    }
    // The calls made, or the class of the managed exception raised.
    template <typename F>
    static Lines Outcome(F&& f)
    {
        // Emptied first, so the result holds just the lines that f itself caused.
        s_Calls.clear();
        try
        {
            f();
        }
        catch (const ScriptingThrownException& e)
        {
            // When an exception arrives, the lines logged before it are dropped and the class
            // name, without its namespace, is the whole result.
            return {ScriptingClassGetName(ScriptingObjectGetClass(e.GetException()))};
        }
        return s_Calls;
    }
};

// Each row sends one boxed argument. Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives
// -2, and smaller integers widen to int64. A surplus argument is dropped for Ping. An int64 is not
// narrowed to int32: the row with int64_t(1) ends in a logged MissingMethodException, although the
// value would fit.
TEST_F(InvokeByNameTest, SendMessageCallsConvertsRoutesOrRefuses)
{
    auto* messenger = Script<InvokeByName::Messenger>("Messenger");
    auto* loud = Script<InvokeByName::LoudMessenger>("LoudMessenger");
    struct Case
    {
        TavixEngine::MonoBehaviour* target;
        const char* method;
        System::Object* argument;
        // Expected log lines. For the refused rows this is empty, which also shows that the error
        // was logged and did not come out of SendMessage as an exception.
        Lines calls;
        const char* error;
    } cases[] = {
        {messenger, "Ping", Box(int32_t(7)), {"Ping"}, nullptr},
        {messenger, "TakesInt", Box(2.9f), {"TakesInt 2"}, nullptr},
        {messenger, "TakesInt", Box(-2.9), {"TakesInt -2"}, nullptr},
        {messenger, "TakesLong", Box(int32_t(7)), {"TakesLong 7"}, nullptr},
        {loud, "Shout", Box(int32_t(3)), {"Shout 3"}, nullptr},
        {loud, "TakesLong", Box(uint8_t(9)), {"TakesLong 9"}, nullptr},
        {messenger,
         "TakesInt",
         nullptr,
         {},
         "Failed to call function TakesInt of class Game.Messenger\nCalling function TakesInt "
         "with no parameters but the function requires 1."},
        {messenger,
         "TakesTwo",
         Box(int32_t(1)),
         {},
         "Failed to call function TakesTwo of class Game.Messenger\nCalling function TakesTwo "
         "with 1 parameter but the function requires 2."},
        {messenger,
         "TakesInt",
         Box(int64_t(1)),
         {},
         "MissingMethodException: Method 'Game.Messenger.TakesInt' not found."},
    };
    for (const Case& c : cases)
    {
        // The expected error has to be announced before the call that logs it.
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        EXPECT_EQ(Outcome(
                      [&] {
                          // The message goes to the game object, not to the script, so the
                          // expected single line also relies on the two scripts sitting on
                          // separate objects.
                          c.target->get_gameObject()->SendMessage(System::String::New(c.method),
                                                                  c.argument);
                      }),
                  c.calls)
            << c.method;
    }
}

TEST_F(InvokeByNameTest, TheReflectionCallSeesOnlyInstanceMethodsOfTheObjectsOwnClass)
{
    auto* messenger = Script<InvokeByName::Messenger>("Messenger");
    auto* loud = Script<InvokeByName::LoudMessenger>("LoudMessenger");
    // Calls the reflection helper directly, without the engine's own matching that SendMessage
    // goes through first. Failures therefore arrive here as exceptions, not as log reports.
    auto invoke = [](System::Object* target, const char* name, System::Object* argument)
    {
        return Outcome(
            [&] {
                TavixEngine::SetupCoroutine::InvokeMember(target, System::String::New(name),
                                                          argument);
            });
    };
    auto invokeStatic = [](System::Type* type, const char* name)
    {
        return Outcome(
            [&] {
                TavixEngine::SetupCoroutine::InvokeStatic(type, System::String::New(name), nullptr);
            });
    };
    EXPECT_EQ(invoke(messenger, "Ping", nullptr), Lines{"Ping"});
    // Without an argument only a method without parameters matches.
    EXPECT_EQ(invoke(messenger, "TakesInt", nullptr), Lines{"MissingMethodException"});
    // The int16 is widened to the int64 parameter, and private methods are found too.
    EXPECT_EQ(invoke(loud, "Shout", Box(int16_t(-4))), Lines{"Shout -4"});
    // Shout is declared by LoudMessenger, so the same call on a plain Messenger finds nothing.
    EXPECT_EQ(invoke(messenger, "Shout", Box(int16_t(-4))), Lines{"MissingMethodException"});
    // Instance and static lookups are kept apart: InvokeMember does not find the static Shared,
    // and InvokeStatic below does not find the instance method Ping.
    EXPECT_EQ(invoke(messenger, "Shared", nullptr), Lines{"MissingMethodException"});
    EXPECT_EQ(invoke(nullptr, "Ping", nullptr), Lines{"NullReferenceException"});
    EXPECT_EQ(invokeStatic(System::TypeOf<InvokeByName::Messenger>(), "Shared"), Lines{"Shared"});
    EXPECT_EQ(invokeStatic(System::TypeOf<InvokeByName::Messenger>(), "Ping"),
              Lines{"MissingMethodException"});
    EXPECT_EQ(invokeStatic(nullptr, "Shared"), Lines{"NullReferenceException"});
}

TEST_F(InvokeByNameTest, AnEnumeratorFromTheReflectionCallRunsAsACoroutine)
{
    auto* messenger = Script<InvokeByName::Messenger>("Messenger");
    // The result comes back unchanged.
    System::Object* counter = TavixEngine::SetupCoroutine::InvokeMember(
        messenger, System::String::New("CountTo"), Box(int32_t(2)));
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(counter), InvokeByName::Counter::GetScriptingClassStatic());
    // Still empty: the reflection call created the counter but took no step.
    EXPECT_EQ(s_Calls, Lines{});
    // Started by name with a value the engine cannot pass: the engine starts it.
    messenger->StartCoroutine(System::String::New("CountTo"), Box(int32_t(2)));
    // The first step runs inside StartCoroutine itself, before a frame has passed.
    EXPECT_EQ(s_Calls, Lines{"step 1"});
    Frame();
    // Two frames add just one line, because after step 2 the limit is reached and MoveNext returns
    // false.
    Frame();
    EXPECT_EQ(s_Calls, (Lines{"step 1", "step 2"}));
}
}  // namespace

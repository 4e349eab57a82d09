/*
 * Calls methods of managed test classes through ScriptingInvocation and its form without
 * arguments, and checks what arrives, what comes back and what happens to exceptions. A test
 * builds an invocation from an object, a class or names, adds arguments in parameter order,
 * invokes, then reads the result, the target's fields or the stored exception. Logged exceptions
 * are announced to TestLog before the call that raises them, and a TestWorld::LogEntries has to
 * exist before a report is made to hold it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/Tests/Scoreboard.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using TestWorld::GameClass;

// Allocates without a call to ScriptingObjectConstruct. The first test relies on the fields
// beginning at zero, as it reads calls as 1 after one Take.
Game::Receiver* NewReceiver()
{
    return static_cast<Game::Receiver*>(ScriptingObjectNew(GameClass("Receiver")));
}

TEST(ScriptingInvocation, TenArgumentsOfEveryKindArriveIntact)
{
    Game::Receiver* receiver = NewReceiver();
    ScriptingObjectPtr other = ScriptingObjectNew(GameClass("Plain"));
    // The array is compared by reference below, so the test shows that the same array arrives, not
    // a copy with equal elements.
    auto* numbers = System::ArrayOf<int32_t>::New(3);
    (*numbers)[0] = 7;
    (*numbers)[2] = -9;
    Game::Pair pair{-123456, 2.5f};

    ScriptingInvocation invocation(receiver, "Take");
    invocation.AddBoolean(true);
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int
    // literal.
    invocation.AddInt(-2147483647 - 1);
    invocation.AddFloat(-0.1f);
    invocation.AddString("naïve ☃");
    // Passed by address although Take declares the parameter by value, so both members are read
    // back below.
    invocation.AddStruct(&pair);
    invocation.AddObject(other);
    invocation.AddArray(numbers);
    invocation.AddInt(2147483647);
    // The length is given because a plain C string would end at the embedded zero: 4 characters,
    // the zero and 4 more make 9.
    invocation.AddString(EngineString("with\0zero", 9));
    invocation.AddBoolean(false);
    ASSERT_TRUE(invocation.Check());
    EXPECT_EQ(invocation.Invoke(), nullptr);  // no result
    EXPECT_EQ(invocation.exception, nullptr);

    EXPECT_EQ(receiver->calls, 1);
    EXPECT_TRUE(receiver->flag);
    EXPECT_EQ(receiver->count, -2147483647 - 1);
    EXPECT_EQ(receiver->ratio, -0.1f);
    EXPECT_EQ(ScriptingStringToStdString(receiver->name), "naïve ☃");
    EXPECT_EQ(receiver->pair.a, -123456);
    EXPECT_EQ(receiver->pair.b, 2.5f);
    EXPECT_EQ(receiver->other, other);
    EXPECT_EQ(receiver->numbers, numbers);
    EXPECT_EQ(receiver->last, 2147483647);
    EXPECT_EQ(ScriptingStringToStdString(receiver->label), EngineString("with\0zero", 9));
    EXPECT_FALSE(receiver->done);
}

TEST(ScriptingInvocation, AnEleventhArgumentIsNeverWrittenPastTheBlock)
{
    ScriptingArguments arguments;
    // Fills the slots with 0 to 9, so the last slot holds 9 and an overwrite of it would show.
    for (int i = 0; i < ScriptingArguments::kMaxArguments; ++i)
        arguments.AddInt(i);
    ASSERT_FALSE(arguments.HasRoom());
#ifdef NDEBUG
    // With NDEBUG the surplus arguments are dropped without a report. A number and an object
    // reference are both tried, and neither may change the count or the last slot.
    arguments.AddInt(99);
    arguments.AddObject(nullptr);
    EXPECT_EQ(arguments.GetCount(), ScriptingArguments::kMaxArguments);
    EXPECT_EQ(arguments.values[ScriptingArguments::kMaxArguments - 1], 9);
#else
    // Without NDEBUG the same call ends the process, so it has to run as a death test.
    EXPECT_DEATH(arguments.AddInt(99), "at most ten arguments");
#endif
}

TEST(ScriptingInvocation, ResultsOfStaticAndInstanceMethods)
{
    ScriptingClassPtr receiverClass = GameClass("Receiver");
    // A static method needs no target, so the class alone is enough to find and call it.
    ScriptingInvocation twice(receiverClass, "Twice");
    twice.AddInt(21);
    ScriptingObjectPtr boxed = twice.Invoke();
    ASSERT_NE(boxed, nullptr);
    // A value result comes back boxed: Twice(21) gives an object whose unboxed int32_t is 42.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(boxed)), 42);

    ScriptingInvocation echo("Assembly-Game.dll", "Game", "Receiver", "Echo");
    echo.AddString("hello");
    // A reference result is the returned object itself, so it is cast and not unboxed.
    EXPECT_EQ(ScriptingStringToStdString(reinterpret_cast<ScriptingStringPtr>(echo.Invoke())),
              "hello");

    struct Case
    {
        int32_t value;
        bool answer;
    };
    // Zero is the boundary of IsPositive, which tests value > 0.
    for (Case c : {Case{5, true}, Case{0, false}, Case{-3, false}})
    {
        ScriptingInvocation positive(NewReceiver(), "IsPositive");
        positive.AddInt(c.value);
        EXPECT_EQ(positive.InvokeReturnBool(), c.answer) << c.value;
    }
    // A failed lookup of a class or a method leaves method null, which a caller can test before
    // invoking.
    EXPECT_EQ(ScriptingInvocation("Assembly-Game.dll", "Game", "Nobody", "Echo").method, nullptr);
    EXPECT_EQ(ScriptingInvocation(receiverClass, "Nothing").method, nullptr);
}

TEST(ScriptingInvocation, CheckComparesTheArgumentCountWithTheParameters)
{
    Game::Receiver* receiver = NewReceiver();
    ScriptingInvocation invocation(receiver, "TwoParameters");
    invocation.AddInt(1);
    EXPECT_FALSE(invocation.Check());
    // With one argument for two parameters the checked call answers null, where a completed call
    // would give a boxed sum.
    EXPECT_EQ(invocation.CheckAndInvoke(), nullptr);

    invocation.AddInt(2);
    invocation.AddInt(3);
    EXPECT_FALSE(invocation.Check());
    // Cuts the surplus from the end: of 1, 2 and 3 the first two stay, and their sum is 3.
    // Dropping another argument would give 4 or 5.
    invocation.AdjustArgumentCount();
    EXPECT_EQ(invocation.arguments.GetCount(), 2);
    ScriptingObjectPtr sum = invocation.CheckAndInvoke();
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(*static_cast<int32_t*>(ScriptingObjectUnbox(sum)), 3);
    EXPECT_TRUE(ScriptingInvocationNoArgs().Check());
}

// Without arguments: a message runs on its target each time and answers null;
// a method with a result answers it boxed; an exception is stored and logged.
TEST(ScriptingInvocation, WithoutArgumentsMessagesResultsAndExceptions)
{
    // Scoreboard counts its Update calls in updates, which shows below whether a call reached the
    // object.
    Game::Scoreboard* board = New<Game::Scoreboard>(System::String::New("Ada"));
    ScriptingInvocationNoArgs update(
        ScriptingClassFindMethod(Game::Scoreboard::GetScriptingClassStatic(), "Update", 0, 0));
    update.object = board;
    EXPECT_EQ(update.Invoke(), nullptr);
    EXPECT_EQ(update.Invoke(), nullptr);
    EXPECT_EQ(update.exception, nullptr);
    EXPECT_EQ(board->updates, 2);

    ScriptingInvocationNoArgs fails(ScriptingClassFindMethod(GameClass("Receiver"), "Fails", 0, 0));
    TestLog::ExpectError("ArgumentException: no answer");
    ScriptingExceptionPtr thrown = nullptr;
    EXPECT_EQ(fails.InvokeWithException(&thrown), nullptr);
    // The out parameter and the field hold the same exception object.
    EXPECT_EQ(fails.exception, thrown);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(thrown)),
              System::ArgumentException::GetScriptingClassStatic());

    // A message without a target fails as the caller's error.
    update.object = nullptr;
    // No error is expected from here on, so logging is turned off before the failing call.
    update.logException = false;
    EXPECT_EQ(update.Invoke(), nullptr);
    ASSERT_NE(update.exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(update.exception)),
              System::NullReferenceException::GetScriptingClassStatic());
    // Still 2 from the calls above: the call without a target did not reach the board.
    EXPECT_EQ(board->updates, 2);
}

TEST(ScriptingInvocation, AThrownExceptionIsStoredLoggedWithItsContextAndNeverEscapes)
{
    TestWorld::LogEntries log;
    ScriptingInvocation fails(GameClass("Receiver"), "Fails");
    // The id set here travels with the report and is read back from the log entry, so the console
    // can tie an error to an object.
    fails.objectInstanceIDContextForException = -1234;
    TestLog::ExpectError("ArgumentException: no answer");
    ScriptingExceptionPtr thrown = nullptr;
    EXPECT_EQ(fails.InvokeWithException(&thrown), nullptr);
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(fails.exception, thrown);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(thrown)),
              System::ArgumentException::GetScriptingClassStatic());

    ASSERT_EQ(log.Get().size(), 1u);
    // Refers into the log's vector, so it is read before the next failing call adds an entry,
    // which may move the elements.
    const TestWorld::LogEntries::Entry& entry = log.Get()[0];
    EXPECT_EQ(entry.message, "ArgumentException: no answer");
    EXPECT_EQ(entry.instanceID, -1234);
    EXPECT_EQ(entry.mode, 0x20104u);
    EXPECT_EQ(entry.rawStackTrace, "Game.Receiver:Fails ()\n");
    EXPECT_EQ(entry.stackTrace, "Game.Receiver:Fails ()\n");

    // InvokeReturnBool answers false for a method that threw.
    TestLog::ExpectError("ArgumentException: no answer");
    // The invocation can be used again after a failure, and the second throw is logged anew, hence
    // its own expected error.
    EXPECT_FALSE(fails.InvokeReturnBool());
}

TEST(ScriptingInvocation, TheStackTraceNamesTheThrowingMethodAndItsCallersThroughInvokes)
{
    TestWorld::LogEntries log;
    TestLog::ExpectError("ArgumentException: inner failed");
    ScriptingInvocation outer(GameClass("Receiver"), "Outer");
    outer.Invoke();
    EXPECT_EQ(outer.exception, nullptr);  // the inner invocation kept it
    ASSERT_EQ(log.Get().size(), 1u);
    // The outer invocation has no context id set here, so 42 comes from the invocation made inside
    // Outer.
    EXPECT_EQ(log.Get()[0].instanceID, 42);
    // Frames run from the innermost outwards, and the trace continues across the native invocation
    // between Inner and Outer.
    EXPECT_EQ(log.Get()[0].rawStackTrace, "Game.Receiver:Inner ()\nGame.Receiver:Outer ()\n");
}

TEST(ScriptingInvocation, WithLoggingOffTheExceptionIsOnlyStored)
{
    TestWorld::LogEntries log;
    ScriptingInvocation fails(GameClass("Receiver"), "Fails");
    fails.logException = false;
    EXPECT_EQ(fails.Invoke(), nullptr);
    EXPECT_NE(fails.exception, nullptr);
    EXPECT_TRUE(log.Get().empty());
}

TEST(ScriptingInvocation, AnInstanceMethodWithoutTargetFailsAsTheCallersError)
{
    // Built from a class, the invocation has no target object, while IsPositive is an instance
    // method. The argument count is right, so the missing target alone causes the failure.
    ScriptingInvocation invocation(GameClass("Receiver"), "IsPositive");
    invocation.AddInt(1);
    invocation.logException = false;
    EXPECT_EQ(invocation.Invoke(), nullptr);
    ASSERT_NE(invocation.exception, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(invocation.exception)),
              System::NullReferenceException::GetScriptingClassStatic());
}
}  // namespace

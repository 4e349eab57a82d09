// Time, Random, Debug and the unhandled-exception handler as scripts use them.

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/Random.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Gizmos.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace ClockScripts
{
// What the probe saw of the clock in one pass.
struct Sample
{
    // The probe passes string literals, so keeping the bare pointer is enough; tests compare the
    // text with EXPECT_STREQ.
    const char* pass;
    int frame;
    float time;
    float deltaTime;
    float unscaledDeltaTime;
    float fixedDeltaTime;
};
// Global because Record is static and the test has no pointer to the probe. It grows until a test
// clears it, and the order of entries is the order in which the passes ran.
std::vector<Sample> g_Samples;

// One list feeds both the class body and the registration below, so the two can't disagree. A new
// script method on the probe has to be added here as well as written.
#define CLOCK_PROBE_MEMBERS(X) X(Methods, FixedUpdate, Update)

// Turns a frame into data: every fixed step and every update appends one Sample, so a test can
// count the steps of a frame and read the clock as each pass saw it.
class ClockProbe : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ClockProbe, TavixEngine::MonoBehaviour)

    void FixedUpdate() { Record("fixed"); }
    void Update() { Record("update"); }
    static void Record(const char* pass)
    {
        using TavixEngine::Time;
        // Positional initialisation: the values must stay in the field order of Sample. Four
        // floats follow one another, so a swap would compile and only show as wrong numbers.
        g_Samples.push_back({pass, Time::get_frameCount(), Time::get_time(), Time::get_deltaTime(),
                             Time::get_unscaledDeltaTime(), Time::get_fixedDeltaTime()});
    }

    TAVIX_MANAGED_MEMBERS(CLOCK_PROBE_MEMBERS)
};

// Throws from its finalizer.
class ThrowingFinalizer : public System::Object
{
    TAVIX_MANAGED_CLASS(ThrowingFinalizer, System::Object)

    void Finalize() override
    {
        // The throw happens while finalizers run, where no script code is on the stack to catch
        // it. The death test at the end of the file relies on that.
        Throw(New<System::ArgumentException>(System::String::New("finalizer failed")));
    }
};
}  // namespace ClockScripts

// The last string is the name by which the clock test asks AddScript for this class.
TAVIX_MANAGED_CLASS_REGISTRATION(ClockScripts::ClockProbe, "Assembly-Game", "Game", "ClockProbe",
                                 CLOCK_PROBE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ClockScripts::ThrowingFinalizer, "Assembly-Game", "Game",
                                 "ThrowingFinalizer", TAVIX_NO_MEMBERS);

namespace
{
using ScriptingAPITests::ThrownClass;
using TavixEngine::Debug;
using TavixEngine::Random;
using TavixEngine::Time;
using TavixEngine::UnhandledExceptionHandler;

System::String* Str(const char* text)
{
    // Makes a new managed string on every call, so two calls with the same text are not meant to
    // be compared by pointer.
    return System::String::New(text);
}

// --- Time ---

TEST_F(ScriptComponentTest, TimeFollowsTheScriptedClockThroughScalesAndTheStallClamp)
{
    // The numbers below build on one another: game time after each frame is 0, 0.02, 0.09, 0.09
    // and 0.09 + 1/3. Changing the length or scale of one frame shifts the expectations of the
    // later ones.
    ClockScripts::g_Samples.clear();
    AddScript(NewGameObject("Clock"), "ClockProbe");
    // Runs one frame of the given real length and returns a copy of its samples, so an earlier
    // result such as f1 stays intact when the next call clears the global list. Fixed steps come
    // first and the update is the last entry.
    auto frame = [&](double seconds)
    {
        ClockScripts::g_Samples.clear();
        Frame(seconds);
        return ClockScripts::g_Samples;
    };

    // The first frame only counts; its fixed step runs at time 0.
    auto f1 = frame(0.02);
    // Asserted rather than expected, because the lines below index into the vector and would read
    // past its end if a pass were absent.
    ASSERT_EQ(f1.size(), 2u);
    EXPECT_STREQ(f1[0].pass, "fixed");
    EXPECT_EQ(f1[0].time, 0.0f);
    // Inside a fixed step deltaTime reports the fixed step's length, not the frame's.
    EXPECT_FLOAT_EQ(f1[0].deltaTime, 0.02f);
    EXPECT_STREQ(f1[1].pass, "update");
    EXPECT_EQ(f1[1].frame, 1);
    EXPECT_EQ(f1[1].time, 0.0f);
    EXPECT_FLOAT_EQ(f1[1].unscaledDeltaTime, 0.02f);

    // The next advances by the start-up step whatever the clock did.
    auto f2 = frame(0.05);
    ASSERT_EQ(f2.size(), 2u);
    EXPECT_FLOAT_EQ(f2[0].time, 0.02f);
    EXPECT_EQ(f2[1].frame, 2);
    // Game time moves by 0.02 although 0.05 s went by; only the unscaled delta shows the real
    // length.
    EXPECT_FLOAT_EQ(f2[1].time, 0.02f);
    EXPECT_FLOAT_EQ(f2[1].deltaTime, 0.02f);
    EXPECT_FLOAT_EQ(f2[1].unscaledDeltaTime, 0.05f);

    // Twice as fast: 0.035 s of real time are 0.07 s of game time, three fixed steps.
    Time::set_timeScale(2.0f);
    EXPECT_EQ(Time::get_timeScale(), 2.0f);
    auto f3 = frame(0.035);
    // Game time goes from 0.02 to 0.02 + 0.035 * 2 = 0.09. Steps at 0.00 and 0.02 have already
    // run, so those at 0.04, 0.06 and 0.08 fall due: three fixed samples and one update make four.
    ASSERT_EQ(f3.size(), 4u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ(f3[i].pass, "fixed");
        EXPECT_FLOAT_EQ(f3[i].time, 0.04f + 0.02f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(f3[i].deltaTime, 0.02f);
        // The scale changes how many fixed steps run, not how long one is.
        EXPECT_FLOAT_EQ(f3[i].fixedDeltaTime, 0.02f);
    }
    EXPECT_FLOAT_EQ(f3[3].time, 0.09f);
    EXPECT_FLOAT_EQ(f3[3].deltaTime, 0.07f);
    EXPECT_FLOAT_EQ(f3[3].unscaledDeltaTime, 0.035f);

    // Stopped: game time stands, no fixed step, real time goes on.
    Time::set_timeScale(0.0f);
    auto f4 = frame(0.05);
    // The update still runs at scale 0, so scripts keep getting frames; only the fixed steps stop.
    ASSERT_EQ(f4.size(), 1u);
    EXPECT_FLOAT_EQ(f4[0].time, 0.09f);
    EXPECT_EQ(f4[0].deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(f4[0].unscaledDeltaTime, 0.05f);

    // A two-second stall advances the game by a third of a second only.
    Time::set_timeScale(1.0f);
    auto f5 = frame(2.0);
    // Game time goes from 0.09 to about 0.4233. Fixed steps fall due at 0.10, 0.12 and so on up to
    // 0.42, which is 17 of them at indices 0 to 16, and the update makes 18.
    ASSERT_EQ(f5.size(), 18u);
    EXPECT_FLOAT_EQ(f5.front().time, 0.10f);
    EXPECT_FLOAT_EQ(f5[16].time, 0.42f);
    EXPECT_EQ(f5.back().frame, 5);
    EXPECT_FLOAT_EQ(f5.back().time, 0.09f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(f5.back().deltaTime, 1.0f / 3.0f);
    // The clamp holds for the scaled delta alone; the unscaled one reports the whole two seconds.
    EXPECT_FLOAT_EQ(f5.back().unscaledDeltaTime, 2.0f);

    // Real time since start-up is the clock's, read now.
    EXPECT_FLOAT_EQ(Time::get_realtimeSinceStartup(), 2.155f);
    m_Clock.Advance(0.5);
    EXPECT_FLOAT_EQ(Time::get_realtimeSinceStartup(), 2.655f);
    // Still 2.155 after the clock moved by 0.5: unscaledTime is fixed for the length of a frame,
    // while realtimeSinceStartup follows the clock between frames.
    EXPECT_FLOAT_EQ(Time::get_unscaledTime(), 2.155f);
}

TEST_F(ScriptComponentTest, TimeScaleAcceptsZeroToHundredAndReportsTheRest)
{
    struct Case
    {
        float value;
        bool accepted;
    };
    // Both limits are accepted themselves, and a value just outside either one is refused.
    for (Case c : {Case{100.0f, true}, Case{0.0f, true}, Case{100.5f, false}, Case{-0.1f, false},
                   Case{1.5f, true}})
    {
        SCOPED_TRACE(c.value);
        // A known scale that is none of the tested values. A refused value must leave it in place,
        // so 100.5 has to read back as 0.5, neither 100.5 nor clamped to 100.
        Time::set_timeScale(0.5f);
        if (!c.accepted)
            TestLog::ExpectError("Time.timeScale is out of range. Needs to be between 0 and 100.");
        Time::set_timeScale(c.value);
        EXPECT_EQ(Time::get_timeScale(), c.accepted ? c.value : 0.5f);
    }
    // The last accepted case leaves 1.5 behind; game time should run at normal speed again when
    // the test ends.
    Time::set_timeScale(1.0f);
}

// --- Random ---

class RandomTest : public ::testing::Test
{
protected:
    // The generator is one global state shared with the rest of the process. Saving it here and
    // writing it back in TearDown keeps the seeds of these tests from changing what others draw.
    void SetUp() override { m_Saved = *GetGlobalRandomState(); }
    void TearDown() override { *GetGlobalRandomState() = m_Saved; }
    // Replaces the whole state, so whatever was drawn before has no influence on the sequence that
    // follows.
    static void Seed(uint32_t seed) { *GetGlobalRandomState() = MakeRandomState(seed); }

    RandomState m_Saved;
};

TEST_F(RandomTest, SequencesFromFixedSeedsMatchTheGeneratorDefinition)
{
    // Worked out from the xorshift-128 definition outside the engine: per seed,
    // Range(0,10), Range(10,0), Range(-5,5), value, Range(2f,4f), Range(int.Min,int.Max).
    struct Row
    {
        // Unsigned, so that the last row can use a seed with all 32 bits set.
        uint32_t seed;
        int32_t up, down, around;
        // The rows give these as hexadecimal literals, which name a float exactly; the comparison
        // below is for equality, without a tolerance.
        float value, range;
        // The span from int.Min to int.Max is 4294967295, which doesn't fit a signed 32-bit
        // number. This column catches a range computed with signed arithmetic.
        int32_t wide;
    };
    const Row rows[] = {
        {0, 6, 4, -3, 0x1.88739cp-1f, 0x1.b1e96ep+1f, -2041368792},
        {1, 4, 2, 1, 0x1.d781d4p-2f, 0x1.67d39cp+1f, -1075547142},
        {12345, 6, 4, 4, 0x1.d4ba8cp-1f, 0x1.be0526p+1f, -524916607},
        {0xFFFFFFFFu, 4, 8, -4, 0x1.dbe9e4p-1f, 0x1.e65794p+1f, -1895153707},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.seed);
        Seed(row.seed);
        // The calls share one sequence, so their order is part of the expected numbers. Moving,
        // adding or dropping one changes what the later calls return.
        EXPECT_EQ(Random::Range(0, 10), row.up);
        EXPECT_EQ(Random::Range(10, 0), row.down);
        EXPECT_EQ(Random::Range(-5, 5), row.around);
        EXPECT_EQ(Random::get_value(), row.value);
        EXPECT_EQ(Random::Range(2.0f, 4.0f), row.range);
        EXPECT_EQ(Random::Range(INT32_MIN, INT32_MAX), row.wide);
    }
}

TEST_F(RandomTest, IntegerRangesIncludeTheirFirstBoundOnly)
{
    // With a fixed seed the 2000 rounds draw the same numbers on every run, so the sets below
    // can't differ by chance.
    Seed(7);
    std::set<int32_t> upward, downward;
    for (int i = 0; i < 2000; ++i)
    {
        // A span of one leaves 0 as the sole answer, as 1 is the excluded bound.
        EXPECT_EQ(Random::Range(0, 1), 0);
        upward.insert(Random::Range(0, 10));
        downward.insert(Random::Range(10, 0));
    }
    EXPECT_EQ(upward, (std::set<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // With the bounds reversed the first one is still the included one: 10 can be drawn and 0
    // can't.
    EXPECT_EQ(downward, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Equal bounds answer the bound and leave the generator alone.
    Seed(7);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::RandomRangeInt(-3, -3), -3);
    // A second generator with the same seed, stepped by hand. If either call with equal bounds had
    // drawn a number, get_value would return the second number of the sequence and miss this first
    // one. The mask keeps 23 bits and 8388607 is the largest number they hold, so the division
    // covers 0 to 1 with both ends included.
    RandomState reference = MakeRandomState(7);
    EXPECT_EQ(Random::get_value(),
              static_cast<float>(NextRandom(reference) & 0x7FFFFF) * (1.0f / 8388607.0f));

    // The managed integer Range and the internal call draw alike.
    Seed(99);
    // The seed is set again before the second call because the first one has moved the state on.
    int32_t viaRange = Random::Range(-100, 100);
    Seed(99);
    EXPECT_EQ(Random::RandomRangeInt(-100, 100), viaRange);
}

TEST_F(RandomTest, ValueReachesBothEnds)
{
    // x = 0 makes the step's output w ^ (w >> 19).
    *GetGlobalRandomState() = RandomState{0, 0, 0, 0x7FFFF0u};
    // 0x7FFFF0 >> 19 is 0xF, and 0x7FFFF0 ^ 0xF is 0x7FFFFF: the low 23 bits are all set, which is
    // the largest fraction. The draw replaces the state, so it is set anew before each of the
    // calls below.
    EXPECT_EQ(Random::get_value(), 1.0f);
    *GetGlobalRandomState() = RandomState{0, 0, 0, 0};
    EXPECT_EQ(Random::get_value(), 0.0f);
    // Range mixes the bounds by the value: 1 gives min, 0 gives max.
    *GetGlobalRandomState() = RandomState{0, 0, 0, 0x7FFFF0u};
    EXPECT_EQ(Random::Range(-2.0f, 8.0f), -2.0f);
    *GetGlobalRandomState() = RandomState{0, 0, 0, 0};
    EXPECT_EQ(Random::Range(-2.0f, 8.0f), 8.0f);
}

// --- Debug ---

struct Entry
{
    std::string message;
    uint32_t mode;
    // 0 when the message was logged without a context object.
    int instanceID;
};
// The log observer is a plain function pointer and can carry no state, so what it sees goes into
// this global.
std::vector<Entry> g_Entries;

void Observe(const char* message, const char*, const char*, uint32_t mode, int instanceID)
{
    // The text is copied into a std::string, so the entry doesn't depend on how long the logger
    // keeps its buffer.
    g_Entries.push_back({message, mode, instanceID});
}

class DebugLogTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first and the list is emptied after it, so nothing logged while
        // the scripts start up counts as an entry of the test.
        ScriptComponentTest::SetUp();
        g_Entries.clear();
        SetLogEntryObserver(&Observe);
    }
    void TearDown() override
    {
        // Taken out before the base fixture is torn down, so messages logged by that no longer
        // reach Observe.
        SetLogEntryObserver(nullptr);
        ScriptComponentTest::TearDown();
    }
};

TEST_F(DebugLogTest, EveryLogFormCarriesItsTextSeverityAndContext)
{
    GameObject& owner = NewGameObject("Owner");
    auto* context = static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(&owner));
    const int id = owner.GetInstanceID();
    int32_t five = 5;
    float half = 2.5f;
    // Serves two uses: the single elements are logged as plain objects, giving "5" and "2.5", and
    // the whole array fills the format string, where F2 turns 2.5 into "2.50" and the doubled
    // braces come out as single ones.
    auto* args = System::ArrayOf<System::Object*>::New(2);
    args->Data()[0] = ScriptRuntimeBox(g_ScriptingBuiltinClasses[kScriptingBuiltinInt32], &five);
    args->Data()[1] = ScriptRuntimeBox(g_ScriptingBuiltinClasses[kScriptingBuiltinSingle], &half);

    struct Case
    {
        const char* name;
        // The lambdas that need args and context capture them by reference, so the cases must not
        // outlive the locals above.
        std::function<void()> log;
        std::string text;
        uint32_t mode;
        int instanceID;
    };
    const uint32_t log = 0x4400, warning = 0x4200, error = 0x4100;
    const Case cases[] = {
        {"Log(null)", [] { Debug::Log(nullptr); }, "Null", log, 0},
        {"Log(int, context)", [&] { Debug::Log(args->Data()[0], context); }, "5", log, id},
        {"LogError(null)", [] { Debug::LogError(nullptr); }, "Null", error, 0},
        {"LogError(text, context)", [&] { Debug::LogError(Str("bad"), context); }, "bad", error,
         id},
        {"LogWarning(float)", [&] { Debug::LogWarning(args->Data()[1]); }, "2.5", warning, 0},
        {"LogWarning(text, context)", [&] { Debug::LogWarning(Str("w"), context); }, "w", warning,
         id},
        {"LogWarningFormat", [&] { Debug::LogWarningFormat(Str("{0} of {1:F2} {{x}}"), args); },
         "5 of 2.50 {x}", warning, 0},
        {"Internal_Log(3)",
         [] { TavixEngine::DebugInternalCalls::Internal_Log(3, Str("assert"), nullptr); }, "assert",
         0x204000, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_Entries.clear();
        // The expectation has to stand before the call that logs. The assert form, with mode
        // 0x204000, counts as an error too, though its mode differs from the one LogError uses.
        if (c.mode == error || c.mode == 0x204000)
            TestLog::ExpectError(c.text);
        if (c.mode == warning)
            TestLog::ExpectWarning(c.text);
        c.log();
        // Exactly one entry per call: a form that logged twice would fail here, and with none the
        // reads of g_Entries[0] would be out of bounds.
        ASSERT_EQ(g_Entries.size(), 1u);
        EXPECT_EQ(g_Entries[0].message, c.text);
        EXPECT_EQ(g_Entries[0].mode, c.mode);
        EXPECT_EQ(g_Entries[0].instanceID, c.instanceID);
    }
}

// Null handling differs by overload: Log(null) and LogError(null) print "Null", as the test above
// shows, while LogWarning in both forms and LogError with a context raise.
TEST_F(DebugLogTest, NullMessagesRaiseWhereTheFormHasNoNullText)
{
    GameObject& owner = NewGameObject("Owner");
    auto* context = static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(&owner));
    EXPECT_EQ(ThrownClass([] { Debug::LogWarning(nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { Debug::LogWarning(nullptr, context); }),
              "System.NullReferenceException");
    EXPECT_EQ(ThrownClass([&] { Debug::LogError(nullptr, context); }),
              "System.NullReferenceException");
    // The exception comes before anything is logged, so no half-made entry is left behind.
    EXPECT_TRUE(g_Entries.empty());
}

TEST_F(DebugLogTest, LogExceptionPrintsClassAndMessageAsAManagedExceptionWithItsContext)
{
    GameObject& owner = NewGameObject("Owner");
    auto* context = static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(&owner));
    auto* exception = New<System::ArgumentException>(Str("bad value"));

    // Announced once per call, since each of the two calls logs its own error.
    TestLog::ExpectError("ArgumentException: bad value");
    Debug::LogException(exception, context);
    TestLog::ExpectError("ArgumentException: bad value");
    Debug::LogException(exception);
    ASSERT_EQ(g_Entries.size(), 2u);
    for (const Entry& entry : g_Entries)
    {
        // The class name appears without its namespace, unlike in the reports of the
        // unhandled-exception handler further down, which say System.ArgumentException.
        EXPECT_EQ(entry.message, "ArgumentException: bad value");
        EXPECT_EQ(entry.mode, uint32_t(kModeManagedException));
    }
    EXPECT_EQ(g_Entries[0].instanceID, owner.GetInstanceID());
    EXPECT_EQ(g_Entries[1].instanceID, 0);
}

// Records the lines the debug-line call is given.
std::vector<std::string> g_Lines;
// The function is registered through a void pointer, so the compiler can't check it against the
// real call. Parameters must match those of INTERNAL_CALL_DrawLine exactly: vectors and colour by
// reference, then the duration and the depth flag.
void RecordLine(TavixEngine::Vector3& a, TavixEngine::Vector3& b, TavixEngine::Color& c,
                float duration, bool depthTest)
{
    // std::to_string prints six decimals, hence "1.500000" for a duration of 1.5 in the expected
    // lines.
    g_Lines.push_back(ScriptingAPITests::Text(a.ToString()) + "-" +
                      ScriptingAPITests::Text(b.ToString()) + " " +
                      ScriptingAPITests::Text(c.ToString()) + " " + std::to_string(duration) +
                      (depthTest ? " depth" : " no depth"));
}

TEST(DebugLines, RaysEndAtStartPlusDirectionWithTheDefaultsOfTheShortForms)
{
    // The player's own call draws nothing: record instead, before the slot binds.
    RegisterInternalCall("TavixEngine.Debug::INTERNAL_CALL_DrawLine",
                         reinterpret_cast<const void*>(&RecordLine));
    using TavixEngine::Color;
    using TavixEngine::Vector3;
    // The end is (1, 2, 3) + (0, 0, 1) = (1, 2, 4). Colour, duration and depth test are left out
    // and arrive as white, 0 and true.
    Debug::DrawRay(Vector3{1, 2, 3}, Vector3{0, 0, 1});
    // Gives every argument a value other than its default, so one that was dropped on the way
    // would show. The end is (1, 2, 3) + (0, -2, 0) = (1, 0, 3).
    Debug::DrawRay(Vector3{1, 2, 3}, Vector3{0, -2, 0}, Color{1, 0, 0, 1}, 1.5f, false);
    Debug::DrawLine(Vector3{0, 0, 0}, Vector3{4, 5, 6});
    EXPECT_EQ(g_Lines, (std::vector<std::string>{
                           "(1.0, 2.0, 3.0)-(1.0, 2.0, 4.0) RGBA(1.000, 1.000, 1.000, 1.000) "
                           "0.000000 depth",
                           "(1.0, 2.0, 3.0)-(1.0, 0.0, 3.0) RGBA(1.000, 0.000, 0.000, 1.000) "
                           "1.500000 no depth",
                           "(0.0, 0.0, 0.0)-(4.0, 5.0, 6.0) RGBA(1.000, 1.000, 1.000, 1.000) "
                           "0.000000 depth",
                       }));
    // Puts the player's own function back under the name, so the recorder doesn't stay registered
    // after the test.
    RegisterInternalCall(
        "TavixEngine.Debug::INTERNAL_CALL_DrawLine",
        reinterpret_cast<const void*>(&TavixEngine::DebugInternalCalls::INTERNAL_CALL_DrawLine));
}

namespace GizmoCalls
{
// One list for all recorders, each starting its entry with a different word, so the test checks
// both the order of the calls and which function each one reached.
std::vector<std::string> g_Calls;

std::string Text(TavixEngine::Vector3& v)
{
    return ScriptingAPITests::Text(v.ToString());
}
// As with RecordLine, the signatures of these recorders must match the internal calls they stand
// in for, because registration passes them as untyped pointers.
void RecordIcon(TavixEngine::Vector3& center, System::String* name, bool allowScaling)
{
    g_Calls.push_back("icon " + Text(center) + " " + ScriptingAPITests::Text(name) +
                      (allowScaling ? " scaled" : " fixed"));
}
void RecordGizmoLine(TavixEngine::Vector3& from, TavixEngine::Vector3& to)
{
    g_Calls.push_back("line " + Text(from) + " " + Text(to));
}
void RecordSphere(TavixEngine::Vector3& center, float radius)
{
    g_Calls.push_back("sphere " + Text(center) + " " + std::to_string(radius));
}
void RecordWireCube(TavixEngine::Vector3& center, TavixEngine::Vector3& size)
{
    g_Calls.push_back("cube " + Text(center) + " " + Text(size));
}
void RecordWireSphere(TavixEngine::Vector3& center, float radius)
{
    g_Calls.push_back("wire sphere " + Text(center) + " " + std::to_string(radius));
}
void RecordColor(TavixEngine::Color& color)
{
    g_Calls.push_back("color " + ScriptingAPITests::Text(color.ToString()));
}
}  // namespace GizmoCalls

TEST(GizmoCalls, EachShapeReachesItsCallAndIconsScale)
{
    using namespace GizmoCalls;
    using namespace TavixEngine::GizmosInternalCalls;
    // Order matters: the array of the player's own functions at the end is paired with this one by
    // index.
    const std::pair<const char*, const void*> calls[] = {
        {"TavixEngine.Gizmos::INTERNAL_CALL_DrawIcon", reinterpret_cast<const void*>(&RecordIcon)},
        {"TavixEngine.Gizmos::INTERNAL_CALL_DrawLine",
         reinterpret_cast<const void*>(&RecordGizmoLine)},
        {"TavixEngine.Gizmos::INTERNAL_CALL_DrawSphere",
         reinterpret_cast<const void*>(&RecordSphere)},
        {"TavixEngine.Gizmos::INTERNAL_CALL_DrawWireCube",
         reinterpret_cast<const void*>(&RecordWireCube)},
        {"TavixEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
         reinterpret_cast<const void*>(&RecordWireSphere)},
        {"TavixEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&RecordColor)},
    };
    // The player's calls draw nothing: record instead, before the slots bind.
    for (const auto& [name, function] : calls)
        RegisterInternalCall(name, function);
    using TavixEngine::Gizmos;
    using TavixEngine::Vector3;
    // The short form has no scaling argument; the recorder must see true, which it writes as
    // "scaled".
    Gizmos::DrawIcon(Vector3{1, 2, 3}, Str("Light"));
    Gizmos::DrawLine(Vector3{0, 0, 0}, Vector3{4, 5, 6});
    Gizmos::DrawSphere(Vector3{1, 0, 0}, 2.0f);
    Gizmos::DrawWireCube(Vector3{0, 1, 0}, Vector3{2, 2, 2});
    Gizmos::DrawWireSphere(Vector3{0, 0, 1}, 0.5f);
    Gizmos::set_color(TavixEngine::Color{1, 0, 0, 1});
    EXPECT_EQ(g_Calls, (std::vector<std::string>{
                           "icon (1.0, 2.0, 3.0) Light scaled",
                           "line (0.0, 0.0, 0.0) (4.0, 5.0, 6.0)",
                           "sphere (1.0, 0.0, 0.0) 2.000000",
                           "cube (0.0, 1.0, 0.0) (2.0, 2.0, 2.0)",
                           "wire sphere (0.0, 0.0, 1.0) 0.500000",
                           "color RGBA(1.000, 0.000, 0.000, 1.000)",
                       }));
    // Must list the functions in the order of the names in calls. A swapped pair would compile and
    // register a function under the wrong name.
    const void* const own[] = {
        reinterpret_cast<const void*>(&INTERNAL_CALL_DrawIcon),
        reinterpret_cast<const void*>(&INTERNAL_CALL_DrawLine),
        reinterpret_cast<const void*>(&INTERNAL_CALL_DrawSphere),
        reinterpret_cast<const void*>(&INTERNAL_CALL_DrawWireCube),
        reinterpret_cast<const void*>(&INTERNAL_CALL_DrawWireSphere),
        reinterpret_cast<const void*>(&INTERNAL_set_color),
    };
    for (size_t i = 0; i < std::size(calls); ++i)
        RegisterInternalCall(calls[i].first, own[i]);
}

// --- Unhandled exceptions ---

System::Exception* ThreeDeep()
{
    // Built from the inside out, since an exception takes its inner one when it is constructed.
    auto* inner = New<System::NullReferenceException>(Str("inner"));
    auto* middle = New<System::InvalidCastException>(Str("middle"), inner);
    return New<System::ArgumentException>(Str("outer"), middle);
}

// The text before the first class name is what the caller hands to PrintException; the handler
// puts "Inner Exception: " before the nested ones by itself. Class names carry their namespace.
const std::vector<std::string> kThreeLines = {
    "Unhandled Exception: System.ArgumentException: outer",
    "Inner Exception: System.InvalidCastException: middle",
    "Inner Exception: System.NullReferenceException: inner",
};

// Collects the captured error messages in the order they were logged. Other log types are left
// out, so an unrelated warning wouldn't upset the comparison.
std::vector<std::string> ErrorReports()
{
    std::vector<std::string> lines;
    for (const TestLog::Report& r : TestLog::Reports())
        if (r.type == kLogTypeError)
            lines.push_back(r.message);
    return lines;
}

TEST(UnhandledExceptions, AnExceptionWithTwoInnerOnesPrintsThreeLinesOutermostFirst)
{
    for (const std::string& line : kThreeLines)
        TestLog::ExpectError(line);
    UnhandledExceptionHandler::PrintException(Str("Unhandled Exception: "), ThreeDeep());
    // ExpectError names the lines; comparing the whole list also fixes their order and rules out
    // extra ones.
    EXPECT_EQ(ErrorReports(), kThreeLines);
}

TEST(UnhandledExceptions, OffTheMainThreadTheHandlerReportsAndReturns)
{
    for (const std::string& line : kThreeLines)
        TestLog::ExpectError(line);
    // Created on the main thread, which waits in join while the other thread uses them.
    System::Exception* exception = ThreeDeep();
    auto* plain = New<System::Object>();
    // Keeps both alive across the thread (the collector sees the main stack).
    std::thread(
        [exception, plain]
        {
            // The thread must be attached before it makes managed objects, which the New calls
            // below do, and is detached again before it ends.
            AttachCurrentThreadToScripts(ScriptingDomainGet());
            UnhandledExceptionHandler::HandleUnhandledException(
                nullptr, New<System::UnhandledExceptionEventArgs>(exception, true));
            // Not an exception: nothing to print, and the call still returns.
            UnhandledExceptionHandler::HandleUnhandledException(
                nullptr, New<System::UnhandledExceptionEventArgs>(plain, true));
            DetachCurrentThreadFromScripts();
        })
        .join();
    // Three lines and no fourth: the plain object added nothing. That this line is reached at all
    // shows that the handler did not end the process.
    EXPECT_EQ(ErrorReports(), kThreeLines);
}

TEST(UnhandledExceptionsDeathTest, AFinalizerExceptionOnTheMainThreadEndsTheProcess)
{
    // The lines go to the standard output; the abort is what shows here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process. Should no finalizer throw, the block runs to its end
    // without SIGABRT and the check fails.
    EXPECT_EXIT(
        {
            UnhandledExceptionHandler::RegisterUECatcher();
            // Made on a thread that ends, so that no stack or register of the
            // main thread can still hold it when the collector looks.
            std::thread(
                []
                {
                    // The thread needs the attachment to allocate. The new object is stored
                    // nowhere, so nothing refers to it once the thread is gone.
                    AttachCurrentThreadToScripts(ScriptingDomainGet());
                    New<ClockScripts::ThrowingFinalizer>();
                    DetachCurrentThreadFromScripts();
                })
                .join();
            for (int i = 0; i < 5; ++i)
            {
                // Collecting finds the dead object and the second call runs its finalizer, in that
                // order. The first round that reaches the throw ends the process, so the remaining
                // ones run only if the object wasn't found yet.
                ScriptRuntimeCollect();
                ScriptRuntimeRunFinalizers();
            }
        },
        ::testing::KilledBySignal(SIGABRT), "");
}
}  // namespace

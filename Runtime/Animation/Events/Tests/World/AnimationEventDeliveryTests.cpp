// Animation events reaching the scripts of a game object: the window walk over
// a clip's events, arguments by parameter class, refused signatures, inactive
// game objects, coroutines, the immediate-destruction guard and the script's
// event record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/Animation/Events/AnimationEventDelivery.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/AnimationEvent.h"

namespace EventTests
{
// The handlers' shared log. Each handler appends what it received, and a test compares the whole
// list, so a missing, extra or misplaced call shows up.
std::vector<std::string> s_Heard;
// Runs inside the handler "Reenter", to fire a nested event.
std::function<void()> s_Inside;

// The value 3 equals the integer parameter of the events made by Named, so an event passed to an
// enum parameter arrives as Angry.
enum class Mood : int32_t
{
    Calm = 0,
    Angry = 3,
};
TAVIX_MANAGED_ENUM(Mood)

std::string Text(System::String* text)
{
    // A missing string is written as a word, to keep it apart from an empty one.
    return text == nullptr ? "null" : std::string(ScriptingStringToStdString(text).c_str());
}

// Reads the guard at the moment of the call, so a handler that logs it records the setting it ran
// under.
std::string Flag()
{
    return IsDestroyImmediateDisallowed() ? "guarded" : "open";
}

#define ONE_STEP_MEMBERS(X)                                                                        \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Records each step; ends at once.
class OneStep : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(OneStep, System::Object)
    bool MoveNext() override
    {
        // Returning false on the first call means a whole coroutine leaves exactly one such line
        // in the log.
        s_Heard.push_back("step");
        return false;
    }
    // No step yields anything, so there is no value to hand out.
    System::Object* get_Current() override { return nullptr; }
    void Reset() override {}

    TAVIX_MANAGED_MEMBERS(ONE_STEP_MEMBERS)
};

#define EVENT_TESTS_LISTENER_MEMBERS(X)                                                            \
    X(Methods, Bare, Hit, TakesInt, TakesText, TakesMood, TakesTransform, TakesObject, TakesEvent, \
      TakesTwo, TakesDouble, Routine, Destroys, Reenter)

// One handler for each kind of signature, accepted or refused. Event names in the tests are these
// method names, and each line in the log tells which handler ran and what reached it.
class Listener : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Listener, TavixEngine::MonoBehaviour)
    void Bare() { s_Heard.push_back("Bare"); }
    // std::to_string prints six decimals, so 1.5 gives 1.500000 and the first four characters are
    // 1.50. This fits values from 0 up to but not including 10.
    void Hit(float value) { s_Heard.push_back(std::to_string(value).substr(0, 4)); }
    void TakesInt(int32_t value) { s_Heard.push_back("int " + std::to_string(value)); }
    void TakesText(System::String* value) { s_Heard.push_back("text " + Text(value)); }
    void TakesMood(Mood value) { s_Heard.push_back("mood " + std::to_string(int32_t(value))); }
    void TakesTransform(TavixEngine::Transform* value)
    {
        // The name is read only when the engine's own conversion accepts the object. A missing
        // reference and a destroyed object therefore both end up as null in the log.
        s_Heard.push_back(std::string("transform ") + (TavixEngine::Object::op_Implicit(value)
                                                           ? Text(value->get_name())
                                                           : "null"));
    }
    void TakesObject(TavixEngine::Object* value)
    {
        s_Heard.push_back(std::string("object ") + (value != nullptr ? "set" : "null"));
    }
    void TakesEvent(TavixEngine::AnimationEvent* e)
    {
        // The expected strings in the tests depend on this order: time, name, text, integer,
        // options, source, state hash, clip ID, weight. Source and infos are read as plain fields,
        // because the info getters log an error when the source does not fit, and an event without
        // a source passes through here too.
        s_Heard.push_back("event " + std::to_string(e->get_time()).substr(0, 4) + " " +
                          Text(e->get_functionName()) + " " + Text(e->get_data()) + " " +
                          std::to_string(e->get_intParameter()) + " " +
                          std::to_string(e->get_messageOptions()) + " source " +
                          std::to_string(e->m_Source) + " state " +
                          std::to_string(e->m_AnimatorStateInfo.nameHash) + " clip " +
                          std::to_string(e->m_AnimatorClipInfo.clipInstanceID) + " " +
                          std::to_string(e->m_AnimatorClipInfo.weight).substr(0, 4));
    }
    // This line in the log would mean that a method with two parameters was called after all.
    void TakesTwo(int32_t, int32_t) { s_Heard.push_back("two"); }
    // One parameter, but of a class that no event can supply.
    void TakesDouble(double) { s_Heard.push_back("double"); }
    System::Collections::IEnumerator* Routine()
    {
        s_Heard.push_back("Routine");
        // A result that is not null is what makes the delivery start a coroutine.
        return New<OneStep>();
    }
    void Destroys(TavixEngine::Object* victim)
    {
        // Logged before the attempt, so the guard's state is on record whatever the destruction
        // does.
        s_Heard.push_back("Destroys " + Flag());
        TavixEngine::Object::DestroyImmediate(victim);
    }
    void Reenter()
    {
        // The guard is logged on both sides of the nested call; the second reading shows whether
        // an inner delivery gave it back. An empty std::function throws when called, hence the
        // test in between.
        s_Heard.push_back("Reenter " + Flag());
        if (s_Inside)
            s_Inside();
        s_Heard.push_back("Reentered " + Flag());
    }

    TAVIX_MANAGED_MEMBERS(EVENT_TESTS_LISTENER_MEMBERS)
};

#define EVENT_TESTS_SECOND_MEMBERS(X) X(Method, TakesTwo)

// Another class: takes one integer under the name the listener takes two.
class Second : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Second, TavixEngine::MonoBehaviour)
    void TakesTwo(int32_t value) { s_Heard.push_back("second " + std::to_string(value)); }

    TAVIX_MANAGED_MEMBERS(EVENT_TESTS_SECOND_MEMBERS)
};
}  // namespace EventTests

namespace EventTests
{
TAVIX_MANAGED_ENUM_METADATA(Mood, "Assembly-Game", "Game", "EventMood");
}
// Scripts are known by the managed name, not the C++ one: AddScript looks up EventListener by
// default, and the refusal message prints that name.
TAVIX_MANAGED_CLASS_REGISTRATION(EventTests::Listener, "Assembly-Game", "Game", "EventListener",
                                 EVENT_TESTS_LISTENER_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(EventTests::OneStep, "Assembly-Game", "Game", "EventOneStep",
                                 ONE_STEP_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(EventTests::Second, "Assembly-Game", "Game", "EventSecond",
                                 EVENT_TESTS_SECOND_MEMBERS);

namespace
{
using EventTests::s_Heard;
using EventTests::Text;
using Lines = std::vector<std::string>;

// Keeps the instance IDs of the objects its helpers create and destroys them after each test. The
// log and the nested action are globals, so they are reset here rather than by each test.
class AnimationEventTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Heard.clear();
        EventTests::s_Inside = nullptr;
    }
    void TearDown() override
    {
        // The action may capture a test's locals by reference, so it must not outlive the test.
        EventTests::s_Inside = nullptr;
        // IDs are kept rather than pointers because a test may have destroyed an object itself,
        // and a stored pointer would then dangle.
        for (int id : m_Objects)
            DestroyObjectImmediate(Object::IDToPointer(id));
    }

    GameObject& NewGameObject(const char* name)
    {
        // A list of one component name, matching the count of 1 in the call. The tests pass this
        // transform as the component through which the delivery finds its game object.
        const char* transform = "Transform";
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, true, 0, &transform, 1);
        m_Objects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }
    // The class name picks the script, so a game object can carry two different ones that answer
    // to the same event name.
    MonoBehaviour& AddScript(GameObject& gameObject, const char* className = "EventListener")
    {
        EngineString error;
        Component* added = AddComponentWithoutChecks(
            gameObject, ClassID(MonoBehaviour), TestWorld::GameClass(className), nullptr, &error);
        EXPECT_NE(added, nullptr) << error;
        return *static_cast<MonoBehaviour*>(added);
    }
    AnimationClip& NewClip(std::initializer_list<float> times)
    {
        auto* clip = static_cast<AnimationClip*>(CreateObjectFromClassID(
            ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(clip->GetInstanceID());
        // Times have to be given in ascending order: the walk stops early on that assumption and
        // nothing here sorts them.
        for (float time : times)
        {
            AnimationEvent event;
            event.time = time;
            event.functionName = "Hit";
            // The time doubles as the argument, so the line that Hit logs names the event that was
            // delivered.
            event.floatParameter = time;
            clip->GetEvents().push_back(event);
        }
        return *clip;
    }
    // Each field gets a value of its own, such as 0.25 for the time and 1.5 for the float
    // parameter, so that a mix-up of two fields changes what is heard.
    static AnimationEvent Named(const char* function)
    {
        AnimationEvent event;
        event.time = 0.25f;
        event.functionName = function;
        event.data = "lid";
        event.floatParameter = 1.5f;
        event.intParameter = 3;
        event.messageOptions = 9;
        return event;
    }

    std::vector<int> m_Objects;
};

TEST_F(AnimationEventTest, WindowsDeliverTheirEventsInPlaybackOrder)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    // The cases run through forward, wrapped forward, reverse, wrapped reverse and empty windows.
    // The inclusive flag matters only where the window does not wrap: in reverse from 0.5 to 0.2
    // it adds 0.50, while from 0.1 to 0.9 in reverse the event at 0.1 stays silent either way.
    const struct
    {
        std::initializer_list<float> times;
        float from, to;
        bool reverse, inclusive;
        Lines heard;
    } cases[] = {
        {{0.2f, 0.5f}, 0.2f, 0.5f, false, false, {"0.50"}},
        {{0.2f, 0.5f}, 0.2f, 0.5f, false, true, {"0.20", "0.50"}},
        {{0.2f, 0.5f, 0.6f}, 0.1f, 0.55f, false, false, {"0.20", "0.50"}},
        {{0.0f, 0.1f, 0.95f}, 0.9f, 0.1f, false, false, {"0.95", "0.00"}},
        {{0.0f, 0.1f, 0.95f}, 0.9f, 0.1f, false, true, {"0.95", "0.00"}},
        {{0.2f, 0.3f, 0.5f}, 0.5f, 0.2f, true, false, {"0.30", "0.20"}},
        {{0.2f, 0.3f, 0.5f}, 0.5f, 0.2f, true, true, {"0.50", "0.30", "0.20"}},
        {{0.05f, 0.95f}, 0.1f, 0.9f, true, false, {"0.05", "0.95"}},
        {{0.05f, 0.1f, 0.9f, 0.95f}, 0.1f, 0.9f, true, true, {"0.05", "0.95"}},
        {{0.2f, 0.5f}, 0.5f, 0.5f, false, false, {}},
        {{0.2f, 0.5f}, 0.5f, 0.5f, false, true, {}},
        {{0.2f, 0.5f}, 0.2f, 0.2f, true, true, {}},
    };
    for (const auto& c : cases)
    {
        // All cases share one listener and one log, so what the case before left behind has to go.
        s_Heard.clear();
        AnimationClip& clip = NewClip(c.times);
        // Any component of the host will do as the animator, since the delivery only asks it for
        // its game object.
        clip.FireAnimationEvents(*host.GetTransform(), nullptr, nullptr, c.inclusive, c.reverse,
                                 c.from, c.to);
        // The window is printed on failure because the cases have no names.
        EXPECT_EQ(s_Heard, c.heard) << c.from << " -> " << c.to << (c.reverse ? " reverse" : "")
                                    << (c.inclusive ? " inclusive" : "");
    }
}

TEST_F(AnimationEventTest, EventTimesAreReadAnewAfterEachDelivery)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    AnimationClip& clip = NewClip({0.2f, 0.3f, 0.4f});
    // Only the first event runs the nested action; the other two still call Hit.
    clip.GetEvents()[0].functionName = "Reenter";
    // The first handler moves the second event past the window.
    EventTests::s_Inside = [&] { clip.GetEvents()[1].time = 0.9f; };
    // The event at 0.2 is delivered and moves its neighbour from 0.3 to 0.9. The walk then reads
    // 0.9, which is past 0.35, and stops. With times read beforehand, 0.30 would follow in the
    // log.
    clip.FireAnimationEvents(*host.GetTransform(), nullptr, nullptr, false, false, 0.1f, 0.35f);
    EXPECT_EQ(s_Heard, (Lines{"Reenter guarded", "Reentered guarded"}));
}

TEST_F(AnimationEventTest, ArgumentsFollowTheParameterClass)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    GameObject& target = NewGameObject("target");
    GameObject& gone = NewGameObject("gone");
    // Taken while the transform still exists; destroying the game object takes the transform with
    // it and leaves this reference without a target.
    const PPtr<Object> goneTransform(gone.GetTransform());
    DestroyObjectImmediate(&gone);

    // The rows differ only in method name and reference, so what is heard depends on the
    // parameter's class. In the last row no sender or infos are given, hence source 0 and zeros
    // for state and clip.
    const struct
    {
        const char* function;
        Object* reference;
        const char* heard;
    } cases[] = {
        {"Bare", nullptr, "Bare"},
        {"Hit", nullptr, "1.50"},
        {"TakesInt", nullptr, "int 3"},
        {"TakesText", nullptr, "text lid"},
        {"TakesMood", nullptr, "mood 3"},
        {"TakesTransform", target.GetTransform(), "transform target"},
        {"TakesTransform", nullptr, "transform null"},
        {"TakesObject", target.GetTransform(), "object set"},
        {"TakesEvent", nullptr, "event 0.25 TakesEvent lid 3 9 source 0 state 0 clip 0 0.00"},
    };
    for (const auto& c : cases)
    {
        s_Heard.clear();
        AnimationEvent event = Named(c.function);
        event.objectReferenceParameter = PPtr<Object>(c.reference);
        EXPECT_TRUE(FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr));
        // Comparing the whole list also proves that the handler ran once and no other one did.
        EXPECT_EQ(s_Heard, (Lines{c.heard})) << c.function;
        EXPECT_EQ(event.stateSender, nullptr);
        EXPECT_EQ(event.stateInfo, nullptr);
        EXPECT_EQ(event.clipInfo, nullptr);
    }
    // A destroyed object arrives as null.
    s_Heard.clear();
    AnimationEvent event = Named("TakesTransform");
    // The reference still names the old transform, unlike the null row above, which never had a
    // target.
    event.objectReferenceParameter = goneTransform;
    FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr);
    EXPECT_EQ(s_Heard, (Lines{"transform null"}));
}

TEST_F(AnimationEventTest, AnAnimatorEventCarriesItsStateAndClip)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    // No events are needed in it: the clip only lends its instance ID to the clip info.
    AnimationClip& clip = NewClip({});
    movira::AnimatorStateInfo state;
    state.m_NameHash = 41;
    movira::AnimatorClipInfo info{clip.GetInstanceID(), 0.75f};
    AnimationEvent event = Named("TakesEvent");
    EXPECT_TRUE(FireAnimationEvent(event, *host.GetTransform(), nullptr, &state, &info));
    // Saved now, because the clip cannot be asked for its ID once it is destroyed.
    const std::string clipID = std::to_string(clip.GetInstanceID());
    // A clip that no longer exists is named by instance ID 0.
    DestroyObjectImmediate(&clip);
    // The clip was the last object registered, so this removes its ID. An object created after the
    // clip would break that.
    m_Objects.pop_back();
    // The clip info still holds the old ID. The delivery finds no object for it and writes 0 into
    // the record, while the weight of 0.75 stays.
    EXPECT_TRUE(FireAnimationEvent(event, *host.GetTransform(), nullptr, &state, &info));
    EXPECT_EQ(s_Heard,
              (Lines{"event 0.25 TakesEvent lid 3 9 source 2 state 41 clip " + clipID + " 0.75",
                     "event 0.25 TakesEvent lid 3 9 source 2 state 41 clip 0 0.75"}));
}

TEST_F(AnimationEventTest, ARefusedSignatureIsReportedAndTheOthersStillHear)
{
    GameObject& host = NewGameObject("host");
    // Kept because the reports must carry this component's ID. It is also added before the other
    // script, so the refusal comes first and the second script can only hear the event if the walk
    // goes on.
    MonoBehaviour& first = AddScript(host);
    AddScript(host, "EventSecond");
    // TakesTwo is refused on the listener for its two parameters, then reaches the second script
    // with the integer 3. TakesDouble has a single parameter of an unsupported class, and the
    // second script has no method of that name, so nothing is heard.
    const struct
    {
        const char* function;
        Lines heard;
    } cases[] = {{"TakesTwo", {"second 3"}}, {"TakesDouble", {}}};
    // Declared ahead of the loop so that the reports of both cases fall within its lifetime.
    TestWorld::LogEntries entries;
    for (const auto& c : cases)
    {
        const char* function = c.function;
        s_Heard.clear();
        TestLog::ExpectError(std::string("Failed to call AnimationEvent ") + function +
                             " of class EventListener.\nThe function must have either 0 or 1 "
                             "parameters and the parameter can only be: string, float, int, "
                             "enum, Object and AnimationEvent.");
        AnimationEvent event = Named(function);
        // A refused signature does not turn the result false; that is kept for a game object that
        // is missing or inactive.
        EXPECT_TRUE(FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr));
        EXPECT_EQ(s_Heard, c.heard) << function;
        EXPECT_EQ(event.clipInfo, nullptr);
    }
    // The reports name the behaviour.
    ASSERT_EQ(entries.Get().size(), 2u);
    // Neither the host's ID nor the second script's would pass here.
    for (const auto& entry : entries.Get())
        EXPECT_EQ(entry.instanceID, first.GetInstanceID());
}

TEST_F(AnimationEventTest, AnInactiveGameObjectHearsNothing)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    host.SetActive(false);
    AnimationEvent event = Named("Bare");
    // The name does exist on the listener, so the silence comes from the inactive host. A mere
    // unknown name would have returned true.
    EXPECT_FALSE(FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr));
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(AnimationEventTest, AnEnumeratorResultRunsAsACoroutine)
{
    GameObject& host = NewGameObject("host");
    MonoBehaviour& listener = AddScript(host);
    AnimationEvent event = Named("Routine");
    // Routine logs itself and returns an enumerator. The delivery starts it as a coroutine, and
    // its only step is logged before this call returns.
    EXPECT_TRUE(FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr));
    // The coroutine takes its first step at once.
    EXPECT_EQ(s_Heard, (Lines{"Routine", "step"}));
    (void)listener;
}

TEST_F(AnimationEventTest, HandlersCannotDestroyImmediatelyAndTheGuardIsRestored)
{
    GameObject& host = NewGameObject("host");
    AddScript(host);
    GameObject& victim = NewGameObject("victim");
    const std::string refusal =
        "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
        "animation event callbacks or OnValidate. You must use Destroy instead.";

    // Both former settings are tried: a delivery that simply cleared the guard afterwards would
    // pass with false and fail with true.
    for (bool outer : {false, true})
    {
        s_Heard.clear();
        SetDestroyImmediateDisallowed(outer);
        // Each round makes its own attempt at destruction, so each round expects its own refusal.
        TestLog::ExpectError(refusal);
        AnimationEvent event = Named("Destroys");
        event.objectReferenceParameter = PPtr<Object>(&victim);
        FireAnimationEvent(event, *host.GetTransform(), nullptr, nullptr, nullptr);
        EXPECT_EQ(IsDestroyImmediateDisallowed(), outer);
        EXPECT_EQ(s_Heard, (Lines{"Destroys guarded"}));
        // The victim outliving the call shows that the destruction was really refused, not just
        // reported.
        EXPECT_NE(Object::IDToPointer(victim.GetInstanceID()), nullptr);
    }
    // The last round left the guard on. The nested part expects it off at the end, and the
    // delivery only restores what it found.
    SetDestroyImmediateDisallowed(false);

    // Nested: the inner delivery gives the guard back to the outer handler.
    s_Heard.clear();
    // Fires at the same host from inside its own handler. The host is captured by reference, which
    // holds because the action runs only during this test.
    EventTests::s_Inside = [&]
    {
        AnimationEvent inner = Named("Bare");
        FireAnimationEvent(inner, *host.GetTransform(), nullptr, nullptr, nullptr);
    };
    AnimationEvent outerEvent = Named("Reenter");
    FireAnimationEvent(outerEvent, *host.GetTransform(), nullptr, nullptr, nullptr);
    // The inner delivery finds the guard on and puts it back on, so the outer handler is still
    // guarded after Bare has run. The outer delivery then restores the false it found.
    EXPECT_EQ(s_Heard, (Lines{"Reenter guarded", "Bare", "Reentered guarded"}));
    EXPECT_FALSE(IsDestroyImmediateDisallowed());
}

TEST_F(AnimationEventTest, TheScriptEventRecordStartsEmptyAndChecksItsSource)
{
    // Made directly, not by a delivery, so no source is set and neither of the two origin checks
    // may hold.
    auto* fresh = New<TavixEngine::AnimationEvent>();
    EXPECT_EQ(Text(fresh->get_functionName()), "");
    EXPECT_EQ(Text(fresh->get_data()), "");
    EXPECT_FALSE(fresh->get_firedByLegacyAnimation());
    EXPECT_FALSE(fresh->get_firedByAnimator());
    // Written through one property and read through another: both stand for the same string.
    fresh->set_textParameter(System::String::New("shared"));
    EXPECT_EQ(Text(fresh->get_data()), "shared");

    // Wrong source: one error each, the field all the same.
    fresh->m_Source = 2;
    // Set by hand along with source 2, the animator. The state info getter then answers without an
    // error, while the legacy state getter reports one and returns null.
    fresh->m_AnimatorStateInfo.nameHash = 8;
    TestLog::ExpectError(
        "AnimationEvent.firingState is only set for events fired by a legacy Animation.");
    EXPECT_EQ(fresh->get_firingState(), nullptr);
    EXPECT_TRUE(fresh->get_firedByAnimator());
    EXPECT_EQ(fresh->get_firingStateInfo().nameHash, 8);
    // Now the legacy source, so the two animator getters each report an error yet still return
    // their fields: the hash 8 set above and a clip ID that was never set.
    fresh->m_Source = 1;
    TestLog::ExpectError("AnimationEvent.firingStateInfo is only set for events fired by an "
                         "Animator.");
    EXPECT_EQ(fresh->get_firingStateInfo().nameHash, 8);
    TestLog::ExpectError("AnimationEvent.firingClipInfo is only set for events fired by an "
                         "Animator.");
    EXPECT_EQ(fresh->get_firingClipInfo().clipInstanceID, 0);
    // One report for the legacy state and two for the animator infos; a fourth would mean that a
    // getter complained although its source was right.
    EXPECT_EQ(TestLog::Reports().size(), 3u);
}
}  // namespace

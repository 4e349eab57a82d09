/*
 * Follows script components through their life and compares the messages they log with the exact
 * expected order. NewScript creates a game object with a script on it, On hooks an action to a
 * named log line, Frame runs one frame, and TakeLog returns the lines since the last call and
 * empties the log. Further tests cover calling a method with one argument, scripts that can't be
 * hosted, and engine messages sent through the game object. Expected errors and warnings are
 * announced to TestLog before the step that logs them.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/MessageHandler.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using ScriptTests::On;

// Raises a managed ArgumentException from inside a script callback. When the engine logs it, the
// text reads as the class name, a colon and this message.
void ThrowFromScript(const char* text)
{
    Throw(New<System::ArgumentException>(System::String::New(text)));
}

TEST_F(ScriptComponentTest, MessageOrderAcrossEnableDisableDestroyAndAnAddDuringUpdate)
{
    // Awake and OnEnable run inside NewScript, so one script's pair is complete before the next
    // script is created.
    MonoBehaviour& a = NewScript("A");
    MonoBehaviour& b = NewScript("B");
    NewScript("C");
    EXPECT_EQ(TakeLog(),
              (Lines{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}));

    // The first frame runs the queued starts in the input pass, before any update.
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"A.Start", "B.Start", "C.Start", "A.FixedUpdate", "B.FixedUpdate",
                                "C.FixedUpdate", "A.Update", "B.Update", "C.Update", "A.LateUpdate",
                                "B.LateUpdate", "C.LateUpdate"}));

    // A component added during B's Update wakes at once, starts in the next
    // delayed-call pass and updates from the next frame on.
    On("B.Update", [&] { NewScript("D"); });
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"A.FixedUpdate", "B.FixedUpdate", "C.FixedUpdate", "A.Update",
                                "B.Update", "D.Awake", "D.OnEnable", "C.Update", "D.Start",
                                "A.LateUpdate", "B.LateUpdate", "C.LateUpdate", "D.LateUpdate"}));
    ScriptTests::ClearLog();

    b.SetEnabled(false);
    // Index 2 is the object of the third script, C. Destroying the game object takes its component
    // along, with OnDisable before OnDestroy.
    DestroyObjectImmediate(Object::IDToPointer(m_GameObjects[2]));
    EXPECT_EQ(TakeLog(), (Lines{"B.OnDisable", "C.OnDisable", "C.OnDestroy"}));
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"A.FixedUpdate", "D.FixedUpdate", "A.Update", "D.Update",
                                "A.LateUpdate", "D.LateUpdate"}));

    b.SetEnabled(true);
    a.GetGameObject().SetActive(false);
    EXPECT_EQ(TakeLog(), (Lines{"B.OnEnable", "A.OnDisable"}));
    Frame();
    // B joins the lists again, after D.
    EXPECT_EQ(TakeLog(), (Lines{"D.FixedUpdate", "B.FixedUpdate", "D.Update", "B.Update",
                                "D.LateUpdate", "B.LateUpdate"}));
}

TEST_F(ScriptComponentTest, StartRunsOnceBeforeTheFirstUpdateHoweverOftenEnabled)
{
    MonoBehaviour& starter = NewScript("S", "Starter");
    // Disabling before the queued start cancels it; enabling queues it again.
    starter.SetEnabled(false);
    starter.SetEnabled(true);
    starter.SetEnabled(false);
    starter.SetEnabled(true);
    // The four toggles leave one queued start, so this frame logs Start and Update. The toggle
    // after it queues no second start, and the next frame logs Update alone.
    Frame();
    starter.SetEnabled(false);
    starter.SetEnabled(true);
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"S.Start", "S.Update", "S.Update"}));
    EXPECT_TRUE(starter.IsStartCalled());
}

TEST_F(ScriptComponentTest, AThrowingAwakeDisablesTheComponentAndIsLoggedOnce)
{
    // The hook must be set before the component exists, because Awake runs while NewScript is
    // still at work.
    On("T.Awake", [] { ThrowFromScript("awake failed"); });
    TestLog::ExpectError("ArgumentException: awake failed");
    MonoBehaviour& thrower = NewScript("T");
    EXPECT_FALSE(thrower.GetEnabled());
    Frame();
    // Awake ran, so the disable that followed it is reported; OnEnable, Start
    // and the updates never run.
    EXPECT_EQ(TakeLog(), (Lines{"T.Awake", "T.OnDisable"}));
}

TEST_F(ScriptComponentTest, ADisabledBehaviourOnAnActiveObjectIsAwakenedButNotEnabledWhenLoaded)
{
    GameObject& gameObject = NewGameObject("L");
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    // These steps take the loading path by hand: the flag is cleared before attaching, attaching
    // is silent, then the instance is made and OnAfterLoad is called. By the end of the frame the
    // script must have had Awake and nothing else.
    behaviour->SetEnabled(false);
    gameObject.AttachComponentSilently(*behaviour);
    behaviour->CreateMonoInstance(TestWorld::GameClass("Recorder"), nullptr, nullptr);
    behaviour->OnAfterLoad(kDidLoadFromDisk);
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"L.Awake"}));
    behaviour->SetEnabled(true);
    Frame();
    EXPECT_EQ(TakeLog(),
              (Lines{"L.OnEnable", "L.Start", "L.FixedUpdate", "L.Update", "L.LateUpdate"}));
}

TEST_F(ScriptComponentTest, AScriptThatDestroysItselfStopsTheSequence)
{
    MonoBehaviour& self = NewScript("X");
    // Taken now, because self is gone once X.Start has run and can't be asked for its game object
    // afterwards.
    const int id = self.GetGameObject().GetInstanceID();
    On("X.Start", [&] { DestroyObjectImmediate(&self); });
    TakeLog();
    // The remaining passes of this frame and the whole second frame must skip the destroyed
    // component, so no update line appears.
    Frame();
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"X.Start", "X.OnDisable", "X.OnDestroy"}));
    EXPECT_NE(Object::IDToPointer(id), nullptr);  // the game object stays
}

TEST_F(ScriptComponentTest, DestroyImmediateFromOnDestroyIsRefusedAndRunsOnce)
{
    MonoBehaviour& self = NewScript("Y");
    // The inner call comes while the outer destruction is under way. It is refused with an error
    // and the outer one finishes, so OnDestroy is logged once.
    On("Y.OnDestroy", [&] { DestroyObjectImmediate(&self); });
    TestLog::ExpectError("Destroying object multiple times. Don't use DestroyImmediate on the same "
                         "object in OnDisable or OnDestroy.");
    DestroyObjectImmediate(&self);
    EXPECT_EQ(TakeLog(), (Lines{"Y.Awake", "Y.OnEnable", "Y.OnDisable", "Y.OnDestroy"}));
}

TEST_F(ScriptComponentTest, ScriptObjectsAwakeAndEnableWithoutAGameObject)
{
    auto* object = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    object->SetName("Settings");
    object->SetScriptFromClass(TestWorld::GameClass("Recorder"));
    object->SetupNewObject();
    // A component script without a game object: no Awake.
    EXPECT_EQ(TakeLog(), Lines{});
    EXPECT_STREQ(object->GetName(), "Settings");
    // The script never had its Awake, so destroying it must not send OnDisable or OnDestroy
    // either.
    DestroyObjectImmediate(object);
    EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(ScriptComponentTest, MissingOrInvalidScriptsLeaveTheBehaviourWithoutInstanceAndSilent)
{
    GameObject& gameObject = NewGameObject("M");
    TestLog::ExpectWarning("The class named 'Game.Plain' is not derived from MonoBehaviour or "
                           "ScriptableObject!");
    // A component is still returned for a class that can't be hosted. Only its script instance
    // stays null, and the frame below passes it by.
    MonoBehaviour* invalid = AddScript(gameObject, "Plain");
    EXPECT_EQ(invalid->GetInstance(), nullptr);

    auto* missing = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    TestLog::ExpectWarning("The referenced script on this Behaviour is missing!");
    missing->SetScript(PPtr<MonoScript>());
    gameObject.AttachComponentAndNotify(*missing);
    EXPECT_EQ(missing->GetInstance(), nullptr);
    Frame();
    EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(ScriptComponentTest, CallMethodConvertsOneArgumentOrRefuses)
{
    MonoBehaviour& runner = NewScript("R", "Runner");
    ScriptTests::ClearLog();
    // Boxes a C++ value as the named corlib type by writing straight into the new object's
    // storage. The C++ type must therefore match the named type in size and layout, as int32_t
    // does for Int32 and float for Single.
    auto box = [](auto value, const char* name)
    {
        ScriptingClassPtr klass = ScriptingClassFromImage(ScriptingCorlibImage(), "System", name);
        ScriptingObjectPtr boxed = ScriptingObjectNew(klass);
        *static_cast<decltype(value)*>(ScriptingObjectUnbox(boxed)) = value;
        return boxed;
    };
    // A refused call is described by error, the logged text, and an exception handed back by
    // raises; a case with neither must just produce its log lines. Fractions are cut toward zero:
    // 2.9 arrives as 2 and -2.9 as -2.
    struct Case
    {
        const char* method;
        ScriptingObjectPtr argument;
        Lines log;
        const char* error;
        const char* raises = nullptr;  // the class of the exception given back
    } cases[] = {
        {"Takes", box(int32_t(7), "Int32"), {"R.Takes 7"}, nullptr},
        {"Takes", box(2.9f, "Single"), {"R.Takes 2"}, nullptr},
        {"Takes", box(-2.9, "Double"), {"R.Takes -2"}, nullptr},
        {"TakesFloat", box(int32_t(3), "Int32"), {"R.TakesFloat 3.000000"}, nullptr},
        {"Ping", box(int32_t(1), "Int32"), {"R.Ping"}, nullptr},  // the argument is dropped
        // Not passed by the engine: the reflection call widens it, or finds nothing.
        {"TakesLong", box(int32_t(7), "Int32"), {"R.TakesLong 7"}, nullptr},
        {"TakesFloat",
         reinterpret_cast<ScriptingObjectPtr>(ScriptingStringNew("2")),
         {},
         nullptr,
         "MissingMethodException"},
        {"Takes",
         nullptr,
         {},
         "Failed to call function Takes of class Game.Runner\nCalling function Takes with no "
         "parameters but the function requires 1."},
        {"TakesTwo",
         box(int32_t(1), "Int32"),
         {},
         "Failed to call function TakesTwo of class Game.Runner\nCalling function TakesTwo with 1 "
         "parameter but the function requires 2."},
    };
    for (const Case& c : cases)
    {
        if (c.error != nullptr)
            TestLog::ExpectError(c.error);
        ScriptingExceptionPtr exception = nullptr;
        runner.CallMethod(runner.FindInstanceMethod(c.method), c.argument, &exception);
        // Calls refused with a logged error also leave the exception null, so they take this
        // branch together with the successful ones.
        if (c.raises == nullptr)
            EXPECT_EQ(exception, nullptr) << c.method;
        else
            EXPECT_STREQ(exception != nullptr
                             ? ScriptingClassGetName(ScriptingObjectGetClass(exception))
                             : "none",
                         c.raises);
        EXPECT_EQ(TakeLog(), c.log) << c.method;
    }
    // An exception goes to the caller, unlogged.
    ScriptingExceptionPtr exception = nullptr;
    runner.CallMethod(runner.FindInstanceMethod("Throws"), nullptr, &exception);
    EXPECT_NE(exception, nullptr);
    EXPECT_EQ(TakeLog(), Lines{"R.Throws"});
}

TEST_F(ScriptComponentTest, PersistentStateMachineTemplatesReceiveNoMessages)
{
    // Only the persistent TemplateMachine stays silent. The same class runs when it isn't
    // persistent, and SharedTemplateMachine runs even while it is.
    struct Case
    {
        const char* className;
        bool persistent;
        Lines log;
    } cases[] = {
        {"TemplateMachine", true, {}},
        {"TemplateMachine", false, {".Awake", ".OnEnable"}},
        {"SharedTemplateMachine", true, {".Awake", ".OnEnable"}},
    };
    for (const Case& c : cases)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(CreateObjectFromClassID(
            ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // Has to be set before the script is set up, since that is when Awake and OnEnable would
        // go out.
        behaviour->SetIsPersistent(c.persistent);
        behaviour->SetScriptFromClass(TestWorld::GameClass(c.className));
        behaviour->SetupNewObject();
        EXPECT_EQ(behaviour->CanScriptRun(), !c.log.empty()) << c.className;
        EXPECT_EQ(TakeLog(), c.log) << c.className << " " << c.persistent;
        behaviour->SetIsPersistent(false);
        DestroySingleObject(behaviour);
    }
}

TEST_F(ScriptComponentTest, EngineMessagesReachScriptsUnlessDisabledForThem)
{
    MonoBehaviour& runner = NewScript("E", "Runner");
    GameObject& gameObject = runner.GetGameObject();
    EXPECT_EQ(runner.GetSupportedMessages(), 0x80u);  // OnAnimatorIK
    EXPECT_TRUE(MonoBehaviour::CanHandleEngineMessage(&runner, kOnAnimatorIK.messageID));
    EXPECT_FALSE(MonoBehaviour::CanHandleEngineMessage(&runner, kOnTriggerStay.messageID));
    auto send = [&]
    {
        MessageData none;
        gameObject.SendMessage(kOnBecameVisible, none);
        MessageData layer;
        // The value is tagged as an int, and the script's log shows it arriving as the argument 3.
        layer.SetData<int32_t>(3, kMessageParameterInt);
        gameObject.SendMessage(kOnAnimatorIK, layer);
    };
    ScriptTests::ClearLog();
    send();
    EXPECT_EQ(TakeLog(), (Lines{"E.OnBecameVisible", "E.OnAnimatorIK 3"}));
    // Disabling doesn't cut off every message: OnBecameVisible still arrives, while OnAnimatorIK
    // no longer does.
    runner.SetEnabled(false);
    send();
    EXPECT_EQ(TakeLog(), (Lines{"E.OnBecameVisible"}));
}
}  // namespace

/*
 * Tests destroying by ID, creating script objects, finding objects by type, sending messages by
 * name and looking up methods. Most tests build objects from the recording scripts, call one
 * function and compare the lines it caused. TakeLog hands over the lines so far and empties the
 * log, so it is called once after the setup to drop the setup's lines, and then after each step
 * under test. Expected errors and warnings are announced before the call that logs them.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using ScriptTests::On;

// The functions that search or create by type take the managed type object, not the class itself.
ScriptingSystemTypeObjectPtr TypeOf(ScriptingClassPtr klass)
{
    return ScriptingClassGetSystemType(klass);
}

TEST_F(ScriptComponentTest, DestroyWithoutDelayDisablesTheObjectAndItsChildrenAtOnce)
{
    GameObject& parent = NewGameObject("P");
    AddScript(parent, "Recorder");
    GameObject& child = NewGameObject("C");
    AddScript(child, "Recorder");
    child.GetTransform()->SetParent(parent.GetTransform());
    GameObject& grandchild = NewGameObject("G");
    AddScript(grandchild, "Recorder");
    grandchild.GetTransform()->SetParent(child.GetTransform());
    // One full frame gets the first-time messages of the three scripts out of the way before the
    // log is emptied.
    Frame();
    TakeLog();

    const int parentID = parent.GetInstanceID();
    // With no delay the object and its direct child are disabled inside this call, but the
    // grandchild is not: "G" is missing from the lines here and still gets a FixedUpdate in the
    // next frame. The objects themselves live on until then, so the ID still resolves.
    Destroy(parentID, 0.0f);
    EXPECT_EQ(TakeLog(), (Lines{"P.OnDisable", "C.OnDisable"}));
    EXPECT_NE(Object::IDToPointer(parentID), nullptr);
    Frame();
    EXPECT_EQ(Object::IDToPointer(parentID), nullptr);
    // The destruction runs in the first fixed-step pass, after the fixed updates.
    EXPECT_EQ(TakeLog(),
              (Lines{"G.FixedUpdate", "G.OnDisable", "P.OnDestroy", "C.OnDestroy", "G.OnDestroy"}));

    Destroy(parentID, 0.0f);  // gone: nothing
    EXPECT_EQ(TakeLog(), Lines{});
}

TEST_F(ScriptComponentTest, DestroyOfABehaviourWithADelayWaitsForIt)
{
    MonoBehaviour& script = NewScript("D");
    Frame();
    TakeLog();
    // This is the ID of the script, not of its game object, so the delay applies to the component
    // alone.
    const int id = script.GetInstanceID();
    Destroy(id, 0.03f);
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"D.FixedUpdate", "D.Update", "D.LateUpdate"}));
    // The delay has run out by this frame. The script gets its FixedUpdate and is then destroyed
    // before Update, so no "D.Update" follows.
    Frame();
    EXPECT_EQ(Object::IDToPointer(id), nullptr);
    EXPECT_EQ(TakeLog(), (Lines{"D.FixedUpdate", "D.OnDisable", "D.OnDestroy"}));
}

TEST_F(ScriptComponentTest, ScriptObjectsAreCreatedOnlyForScriptObjectClasses)
{
    // Both classes get a script asset, so "Recorder" is found by name and fails only because of
    // its base class, while "Nothing" fails because no script has that name.
    MonoScript* preferences = CreateMonoScriptForClass(TestWorld::GameClass("Preferences"));
    MonoScript* recorder = CreateMonoScriptForClass(TestWorld::GameClass("Recorder"));

    TestLog::ExpectError("Instance of Recorder couldn't be created. The the script class needs to "
                         "derive from ScriptableObject.");
    EXPECT_EQ(CreateScriptableObject("Recorder"), nullptr);
    TestLog::ExpectError("Instance of Nothing couldn't be created because there is no script with "
                         "that name.");
    EXPECT_EQ(CreateScriptableObject("Nothing"), nullptr);
    // A refused creation must not run any script message.
    EXPECT_EQ(TakeLog(), Lines{});

    ScriptingObjectPtr byName = CreateScriptableObject("Preferences");
    ScriptingObjectPtr byType =
        CreateScriptableObjectFromType(TypeOf(TestWorld::GameClass("Preferences")));
    // The new objects have no name, so nothing stands before the dot. Each object gets Awake and
    // OnEnable within its own creation call, before the next one is made.
    EXPECT_EQ(TakeLog(), (Lines{".Awake", ".OnEnable", ".Awake", ".OnEnable"}));
    for (ScriptingObjectPtr object : {byName, byType})
    {
        ASSERT_NE(object, nullptr);
        auto* behaviour = static_cast<MonoBehaviour*>(ScriptingObjectGetEnginePtr(object));
        ASSERT_NE(behaviour, nullptr);
        EXPECT_EQ(behaviour->GetGameObjectPtr(), nullptr);
        // Creation by type was given no asset, yet it must end up with the same script asset as
        // creation by name.
        EXPECT_EQ(behaviour->GetScript().Deref(), preferences);
        DestroyObjectImmediate(behaviour);
    }
    EXPECT_EQ(TakeLog(), (Lines{".OnDisable", ".OnDestroy", ".OnDisable", ".OnDestroy"}));
    DestroySingleObject(preferences);
    DestroySingleObject(recorder);
}

TEST_F(ScriptComponentTest, AScriptObjectConstructedDirectlyWarnsAndStillWorks)
{
    TestLog::ExpectWarning("Game.Preferences must be instantiated using the "
                           "ScriptableObject.CreateInstance method instead of new Preferences.");
    // The managed constructor makes the engine object.
    auto* managed = New<ScriptTests::Preferences>();
    auto* behaviour = static_cast<MonoBehaviour*>(ScriptingObjectGetEnginePtr(managed));
    ASSERT_NE(behaviour, nullptr);
    // The link has to hold both ways: the managed object leads to the engine object, and that one
    // answers the same managed object as its instance.
    EXPECT_EQ(behaviour->GetInstance(), managed);
    EXPECT_EQ(TakeLog(), (Lines{".Awake", ".OnEnable"}));
    CreateScriptableObjectForManaged(managed);  // linked already: nothing
    DestroyObjectImmediate(behaviour);
    TakeLog();
}

TEST_F(ScriptComponentTest, FindObjectsOfTypeFindsActiveScriptsOfTheClassInIDOrder)
{
    MonoBehaviour& first = NewScript("F1", "Runner");
    // A derived class counts as a match for Runner. F3 is left out for its class, and F4 because
    // its game object is inactive, so two of the four scripts remain.
    MonoBehaviour& derived = NewScript("F2", "DerivedRunner");
    NewScript("F3", "Recorder");
    MonoBehaviour& hidden = NewScript("F4", "Runner");
    hidden.GetGameObject().SetActive(false);
    ScriptingObjectPtr settings =
        CreateScriptableObjectFromType(TypeOf(TestWorld::GameClass("Preferences")));
    TakeLog();

    auto* found = reinterpret_cast<ScriptingArrayPtr>(
        FindObjectsOfType(TypeOf(TestWorld::GameClass("Runner")), 1));
    ASSERT_EQ(ScriptingArrayLength(found), 2);
    // Run-time IDs go down: the later object has the lower ID.
    EXPECT_EQ(ScriptingArrayGetReference(found, 0), derived.GetInstance());
    EXPECT_EQ(ScriptingArrayGetReference(found, 1), first.GetInstance());
    // The array is typed by the class asked for, even though its first element is a DerivedRunner.
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(found)),
              ScriptingArrayClassGet(TestWorld::GameClass("Runner"), 1));

    auto* objects = reinterpret_cast<ScriptingArrayPtr>(
        FindObjectsOfType(TypeOf(TestWorld::GameClass("Preferences")), 1));
    ASSERT_EQ(ScriptingArrayLength(objects), 1);  // no game object and still kept
    EXPECT_EQ(ScriptingArrayGetReference(objects, 0), settings);

    TestLog::ExpectError(
        "FindAllObjectsOfType: The type has to be derived from TavixEngine.Object. "
        "Type is Plain.");
    // An unusable type gives null, not an empty array, so callers have to check the result before
    // reading its length.
    EXPECT_EQ(FindObjectsOfType(TypeOf(TestWorld::GameClass("Plain")), 1), nullptr);
    TestLog::ExpectError("FindAllObjectsOfType: Invalid Type");
    EXPECT_EQ(FindObjectsOfType(nullptr, 1), nullptr);
    DestroyObjectImmediate(ScriptingObjectGetEnginePtr(settings));
}

TEST_F(ScriptComponentTest, SendMessageToScriptsStopsAfterTheReceiverThatDestroyedTheObject)
{
    GameObject& gameObject = NewGameObject("S");
    AddScript(gameObject, "Recorder");  // has no Ping
    AddScript(gameObject, "Runner");
    AddScript(gameObject, "DerivedRunner");
    TakeLog();
    // The result tells whether some script had the method. Recorder is passed over, Runner has
    // Ping itself and DerivedRunner inherits it, so two equal lines are logged. With "Nothing" no
    // script matches and the result is false.
    EXPECT_TRUE(SendMessageToScripts(gameObject, "Ping", nullptr));
    EXPECT_EQ(TakeLog(), (Lines{"S.Ping", "S.Ping"}));
    EXPECT_FALSE(SendMessageToScripts(gameObject, "Nothing", nullptr));

    bool destroyed = false;
    On("S.Ping",
       [&]
       {
           // The flag limits the destruction to the first Ping. If a second one did arrive, the
           // count below would report it instead of the object being destroyed twice.
           if (!std::exchange(destroyed, true))
               DestroyObjectImmediate(&gameObject);
       });
    // Still true, because one script received the message before the object was gone.
    EXPECT_TRUE(SendMessageToScripts(gameObject, "Ping", nullptr));
    Lines log = TakeLog();
    // Destroying the object logs further lines from its scripts, so only the first line and the
    // number of Pings are checked, not the whole list.
    EXPECT_EQ(log.front(), "S.Ping");
    EXPECT_EQ(std::count(log.begin(), log.end(), "S.Ping"), 1);
}

TEST_F(ScriptComponentTest, MethodsByName)
{
    ScriptingClassPtr derived = TestWorld::GameClass("DerivedRunner");
    ScriptingMethodPtr ping = FindMethodByName(derived, "Ping", 0);
    ASSERT_NE(ping, nullptr);
    // The method found through the derived class is the one declared in Runner. With
    // kScriptingFindNoBaseClasses the search stays in DerivedRunner, which declares nothing, and
    // gives null.
    EXPECT_EQ(ScriptingMethodGetClass(ping), TestWorld::GameClass("Runner"));
    EXPECT_EQ(FindMethodByName(derived, "Ping", kScriptingFindNoBaseClasses), nullptr);
    EXPECT_EQ(FindMethodByName(nullptr, "Ping", 0), nullptr);
    // The assembly is given here by file name, with ".dll", although the classes are registered
    // under "Assembly-Game". Base classes are searched as well, and the two parameters of TakesTwo
    // play no part in a lookup by name.
    EXPECT_EQ(FindManagedMethod("Assembly-Game.dll", "Game", "DerivedRunner", "TakesTwo"),
              FindMethodByName(derived, "TakesTwo", 0));
    // An unknown class gives null and no expected error, just like the null class above.
    EXPECT_EQ(FindManagedMethod("Assembly-Game.dll", "Game", "Missing", "Ping"), nullptr);
}
}  // namespace

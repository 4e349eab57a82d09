// The managed engine objects reached as a script reaches them: comparisons of
// live, destroyed and null objects, component searches by type, adding,
// destroying and the failure forms of the internal calls.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/GameCode/LevelLoading.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using TavixEngine::CastTo;
using TavixEngine::Quaternion;
using TavixEngine::Space;
using TavixEngine::ToUTF8;
using TavixEngine::Vector3;

// Calls the managed engine classes as script code does and checks them against the engine objects
// behind them. Tests create engine objects, take their managed wrappers through Managed or
// GetInstance, act on these and compare pointers, poses, log lines or the class and message of an
// exception. An engine object keeps one wrapper, which is why pointers can be compared. Script
// callbacks write to a shared log that TakeLog reads and empties, so it is drained after the
// setup. Objects created by script calls get their instance IDs pushed into m_GameObjects by hand,
// since NewGameObject did not make them.
template <class T>
T* Managed(::Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingObject(&object));
}

// Allows 1e-5 for each component, because rotations computed in floats do not give exact zeros and
// ones; the text names the failing case.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class EngineObjectTest : public ScriptComponentTest
{
protected:
    // A managed game object whose engine object is already destroyed.
    TavixEngine::GameObject* DestroyedGameObject(const char* name)
    {
        ::GameObject& gameObject = NewGameObject(name);
        // The wrapper has to be made while the engine object is alive. Destroying the engine
        // object empties the wrapper but leaves it usable, which is the state a script sees when
        // it still holds a reference.
        auto* managed = Managed<TavixEngine::GameObject>(gameObject);
        DestroyObjectImmediate(&gameObject);
        return managed;
    }
};

TEST_F(EngineObjectTest, EqualityOfLiveDestroyedAndNullObjects)
{
    TavixEngine::Object* a = Managed<TavixEngine::Object>(NewGameObject("a"));
    TavixEngine::Object* b = Managed<TavixEngine::Object>(NewGameObject("b"));
    TavixEngine::Object* gone1 = DestroyedGameObject("gone1");
    TavixEngine::Object* gone2 = DestroyedGameObject("gone2");
    // The equality cases below start from this state: the wrapper of a destroyed object holds a
    // zero ID and a null pointer.
    ASSERT_EQ(gone1->m_InstanceID, 0);
    ASSERT_EQ(gone1->m_CachedPtr, nullptr);

    struct Case
    {
        TavixEngine::Object* left;
        TavixEngine::Object* right;
        bool equal;
    };
    // A destroyed object counts as null, so two different destroyed objects equal each other and
    // null, but not a live object. Pairs with null are listed in both orders, since the operators
    // take null on either side.
    const Case cases[] = {
        {a, a, true},
        {a, b, false},
        {a, nullptr, false},
        {nullptr, a, false},
        {nullptr, nullptr, true},
        {gone1, nullptr, true},
        {nullptr, gone1, true},
        {gone1, gone2, true},
        {gone1, a, false},
    };
    for (const Case& c : cases)
    {
        // The index comes from the distance of the case to the start of the array; the pair of two
        // destroyed objects, for example, is reported as 7.
        SCOPED_TRACE(testing::Message() << (&c - cases));
        EXPECT_EQ(TavixEngine::Object::op_Equality(c.left, c.right), c.equal);
        EXPECT_EQ(TavixEngine::Object::op_Inequality(c.left, c.right), !c.equal);
        // Equals needs an object to be called on, so a null left side is covered by the static
        // operators alone.
        if (c.left != nullptr)
        {
            EXPECT_EQ(c.left->Equals(c.right), c.equal);
        }
    }
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(a));
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(gone1));
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(nullptr));
    // Anything that is not an engine object counts as null.
    System::String* text = System::String::New("a");
    EXPECT_FALSE(a->Equals(text));
    EXPECT_TRUE(gone1->Equals(text));
}

TEST_F(EngineObjectTest, InstanceMembersOfDestroyedOrNullObjectsRaiseTheEmptyNullReference)
{
    TavixEngine::GameObject* gone = DestroyedGameObject("gone");
    // The empty message tells a dead receiver from a null argument, which raises the same class
    // with the text "(null)" in the tests further down.
    const std::pair<std::string, std::string> emptyNull{"NullReferenceException", ""};
    EXPECT_EQ(ThrownWithMessage([&] { gone->get_name(); }), emptyNull);
    EXPECT_EQ(ThrownWithMessage([&] { gone->get_transform(); }), emptyNull);
    EXPECT_EQ(ThrownWithMessage([&] { gone->SetActive(true); }), emptyNull);
    // A null receiver cannot be tried through a C++ member call, which would be undefined, so the
    // internal call gets the nullptr directly.
    EXPECT_EQ(ThrownWithMessage([&] { InternalCall(Object_get_name)(nullptr); }), emptyNull);
    // Printing and destroying accept both.
    EXPECT_EQ(ToUTF8(gone->ToString()), "null");
    EXPECT_EQ(ToUTF8(InternalCall(Object_ToString)(nullptr)), "null");
    TavixEngine::Object::Destroy(gone);
    TavixEngine::Object::Destroy(nullptr);
    TavixEngine::Object::DestroyImmediate(nullptr);
}

TEST_F(EngineObjectTest, ToStringNamesTheEngineClassOrTheScriptClass)
{
    ::GameObject& gameObject = NewGameObject("Hero");
    ::MonoBehaviour* script = AddScript(gameObject, "Recorder");
    TakeLog();
    EXPECT_EQ(ToUTF8(Managed<TavixEngine::Object>(gameObject)->ToString()),
              "Hero (TavixEngine.GameObject)");
    // A component prints the name of its game object; only the class in brackets is its own. For a
    // script that is the script's class with its namespace, Game.Recorder, and not MonoBehaviour.
    EXPECT_EQ(ToUTF8(Managed<TavixEngine::Object>(*gameObject.GetTransform())->ToString()),
              "Hero (TavixEngine.Transform)");
    EXPECT_EQ(ToUTF8(static_cast<TavixEngine::Object*>(script->GetInstance())->ToString()),
              "Hero (Game.Recorder)");
}

TEST_F(EngineObjectTest, GetComponentOfPresentAbsentAndDerivedTypes)
{
    ::GameObject& gameObject = NewGameObject("Hero");
    ::MonoBehaviour* script = AddScript(gameObject, "Recorder");
    TakeLog();
    auto* managed = Managed<TavixEngine::GameObject>(gameObject);
    // The two wrappers are fetched once, and the searches below must return these very pointers.
    System::Object* transform = GetOrCreateScriptingObject(gameObject.GetTransform());
    System::Object* instance = script->GetInstance();

    EXPECT_EQ(managed->GetComponent<TavixEngine::Transform>(), transform);
    // The script is a Component as well, but the single search answers with the transform, which
    // the object had before the script was added.
    EXPECT_EQ(managed->GetComponent<TavixEngine::Component>(), transform);
    // An engine base class finds the script component; so does its script class.
    EXPECT_EQ(managed->GetComponent<TavixEngine::Behaviour>(), instance);
    EXPECT_EQ(managed->GetComponent<TavixEngine::MonoBehaviour>(), instance);
    EXPECT_EQ(managed->GetComponent<ScriptTests::Recorder>(), instance);
    // The match goes by the script's class: a Recorder is a MonoBehaviour, yet it does not answer
    // for another script class.
    EXPECT_EQ(managed->GetComponent<ScriptTests::Starter>(), nullptr);
    // The component form searches the component's game object.
    auto* fromTransform = static_cast<TavixEngine::Component*>(transform);
    EXPECT_EQ(fromTransform->GetComponent<ScriptTests::Recorder>(), instance);
    EXPECT_EQ(fromTransform->get_gameObject(), managed);
    EXPECT_EQ(fromTransform->GetComponent(System::TypeOf<TavixEngine::Transform>()), transform);
    // The untyped single search and the array forms agree.
    EXPECT_EQ(managed->GetComponent(System::TypeOf<ScriptTests::Recorder>()), instance);
    System::ArrayOf<TavixEngine::Behaviour*>* behaviours =
        managed->GetComponents<TavixEngine::Behaviour>();
    // A transform is no Behaviour, so the script is the only entry.
    ASSERT_EQ(behaviours->get_Length(), 1);
    EXPECT_EQ((*behaviours)[0], instance);
    // The array is made with the requested class as its element type, although its one entry is a
    // Recorder.
    EXPECT_EQ(ScriptingObjectGetClass(behaviours),
              ScriptingArrayClassGet(TavixEngine::Behaviour::GetScriptingClassStatic(), 1));
}

TEST_F(EngineObjectTest, FastPathOnADestroyedObjectWritesNullIntoTheCallersSlotAndRaises)
{
    TavixEngine::GameObject* gone = DestroyedGameObject("gone");
    // The pointer passed lies one past the slot that takes the result: the call receives &slots[1]
    // and writes slots[0]. The old text in slots[0] shows that null really is written even though
    // the call raises.
    System::Object* slots[2] = {System::String::New("stale"), nullptr};
    auto thrown = ThrownWithMessage(
        [&]
        {
            InternalCall(GameObject_GetComponentFastPath)(
                gone, System::TypeOf<TavixEngine::Transform>(), &slots[1]);
        });
    EXPECT_EQ(thrown.first, "NullReferenceException");
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], nullptr);
}

TEST_F(EngineObjectTest, TypedCastsPassNullAndDerivedClassesAndNameBothClassesOtherwise)
{
    ::GameObject& gameObject = NewGameObject("Hero");
    auto* transform = Managed<TavixEngine::Object>(*gameObject.GetTransform());
    // Null passes the cast whatever the target class is.
    EXPECT_EQ(CastTo<TavixEngine::Transform>(nullptr), nullptr);
    EXPECT_EQ(CastTo<TavixEngine::Component>(transform), transform);
    auto thrown = ThrownWithMessage([&] { CastTo<TavixEngine::GameObject>(transform); });
    EXPECT_EQ(thrown.first, "InvalidCastException");
    // Only the two class names are looked for, the actual one and the requested one, so the
    // wording around them may change.
    EXPECT_NE(thrown.second.find("TavixEngine.Transform"), std::string::npos) << thrown.second;
    EXPECT_NE(thrown.second.find("TavixEngine.GameObject"), std::string::npos) << thrown.second;
}

TEST_F(EngineObjectTest, ScriptsCreateGameObjectsAndAddComponents)
{
    auto* unnamed = New<TavixEngine::GameObject>();
    // The parameterless constructor must create the engine object as well; a wrapper without one
    // would convert to false here, and the lines below would work on nothing.
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(unnamed));
    m_GameObjects.push_back(unnamed->m_InstanceID);
    EXPECT_EQ(ToUTF8(unnamed->get_name()), "New Game Object");
    EXPECT_NE(unnamed->get_transform(), nullptr);

    auto* hero = New<TavixEngine::GameObject>(System::String::New("Hero"));
    m_GameObjects.push_back(hero->m_InstanceID);
    EXPECT_EQ(ToUTF8(hero->get_name()), "Hero");
    // Checks the link in both directions: m_CachedPtr leads to the engine object, and that object
    // points back to the wrapper the script constructed, not to a second one.
    EXPECT_EQ(static_cast<::Object*>(hero->m_CachedPtr)->GetCachedScriptingObject(),
              reinterpret_cast<ScriptingObject*>(hero));

    ScriptTests::Recorder* added = hero->AddComponent<ScriptTests::Recorder>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(hero->GetComponent<ScriptTests::Recorder>(), added);
    // On an active object AddComponent runs Awake and then OnEnable, with no frame needed in
    // between.
    EXPECT_EQ(TakeLog(), (Lines{"Hero.Awake", "Hero.OnEnable"}));
}

TEST_F(EngineObjectTest, RefusedAddsAreReportedAndAnswerNull)
{
    auto* hero = New<TavixEngine::GameObject>(System::String::New("Hero"));
    m_GameObjects.push_back(hero->m_InstanceID);
    // A refused add logs an error and returns null instead of raising, and the expectation has to
    // be registered before the call that logs.
    TestLog::ExpectError("Can't add component 'Transform' to Hero because such a component is "
                         "already added to the game object!");
    // A game object has its Transform from creation, so a second one is refused.
    EXPECT_EQ(hero->AddComponent<TavixEngine::Transform>(), nullptr);
    TestLog::ExpectError("AddComponent asking for invalid type");
    // Steps is not accepted as a component class, which gives a different error from the duplicate
    // above but the same null answer.
    EXPECT_EQ(hero->AddComponent(System::TypeOf<ScriptTests::Steps>()), nullptr);
    // A null type is not a refused add: it raises, with "(null)" as the message.
    EXPECT_EQ(ThrownWithMessage([&] { hero->AddComponent(nullptr); }),
              (std::pair<std::string, std::string>{"NullReferenceException", "(null)"}));
}

TEST_F(EngineObjectTest, ScriptsDestroyComponentsGameObjectsAndAssets)
{
    ::GameObject& holder = NewGameObject("Holder");
    ::MonoBehaviour* script = AddScript(holder, "Recorder");
    auto* component = static_cast<TavixEngine::Object*>(script->GetInstance());
    ::GameObject& doomed = NewGameObject("Doomed");
    auto* doomedManaged = Managed<TavixEngine::Object>(doomed);
    // Drops the lines written while Recorder was added, so that the next TakeLog holds only what
    // Destroy causes.
    TakeLog();

    TavixEngine::Object::Destroy(component);
    TavixEngine::Object::Destroy(doomedManaged);
    // Not before the delayed call runs: the behaviour is only disabled.
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(component));
    EXPECT_TRUE(TavixEngine::Object::op_Implicit(doomedManaged));
    EXPECT_EQ(TakeLog(), (Lines{"Holder.OnDisable"}));
    // The frame carries out the delayed destruction. OnDisable was logged when Destroy was called,
    // so only OnDestroy follows now.
    Frame();
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(component));
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(doomedManaged));
    EXPECT_EQ(TakeLog(), (Lines{"Holder.OnDestroy"}));
    // Only the holder's transform is left: destroying a component does not touch its game object.
    EXPECT_EQ(holder.GetComponentCount(), 1);

    TavixEngine::ScriptableObject* asset =
        TavixEngine::ScriptableObject::CreateInstance<ScriptTests::Preferences>();
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(asset));
    TakeLog();
    // Unlike Destroy, this form takes effect before it returns, so no Frame is needed before the
    // check.
    TavixEngine::Object::DestroyImmediate(asset);
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(asset));
}

TEST_F(EngineObjectTest, InstantiateOfNullRaisesTheArgumentExceptionAndClonesNothing)
{
    // A plain null gets the ArgumentException with its text. A destroyed object equals null under
    // op_Equality and still gets past that test, so the test has to look at the pointer itself;
    // using the operator there would change the exception expected below.
    auto thrown = ThrownWithMessage([] { TavixEngine::Object::Instantiate(nullptr); });
    EXPECT_EQ(thrown.first, "ArgumentException");
    EXPECT_EQ(thrown.second, "The Object you want to instantiate is null.");
    // A destroyed source passes the script-side test and reaches the engine.
    TavixEngine::GameObject* gone = DestroyedGameObject("gone");
    EXPECT_EQ(ThrownWithMessage([&] { TavixEngine::Object::Instantiate(gone); }).first,
              "NullReferenceException");
}

TEST_F(EngineObjectTest, InstantiatePlacesTheClone)
{
    ::GameObject& source = NewGameObject("Tile");
    auto* original = Managed<TavixEngine::GameObject>(source);
    // Instantiate returns a plain Object, so the result goes through the checked cast. The
    // rotation passed is the identity.
    auto* clone = CastTo<TavixEngine::GameObject>(TavixEngine::Object::Instantiate(
        original, Vector3{1.0f, 2.0f, 3.0f}, Quaternion{0.0f, 0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(TavixEngine::Object::op_Implicit(clone));
    m_GameObjects.push_back(clone->m_InstanceID);
    EXPECT_NE(clone, original);
    EXPECT_EQ(ToUTF8(clone->get_name()), "Tile(Clone)");
    Vector3 position = clone->get_transform()->get_position();
    // Exact comparison works because 1, 2 and 3 are held in a float without loss and are set on a
    // clone without a parent.
    EXPECT_EQ(position.x, 1.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    // The form without a pose adds the same suffix. The source is still named "Tile", so the
    // second clone does not become "Tile(Clone)(Clone)".
    auto* copy = CastTo<TavixEngine::GameObject>(TavixEngine::Object::Instantiate(original));
    m_GameObjects.push_back(copy->m_InstanceID);
    EXPECT_EQ(ToUTF8(copy->get_name()), "Tile(Clone)");
}

TEST_F(EngineObjectTest, TransformChildrenAndParents)
{
    ::GameObject& root = NewGameObject("Root");
    ::GameObject& child = NewGameObject("Child");
    auto* rootTransform = Managed<TavixEngine::Transform>(*root.GetTransform());
    auto* childTransform = Managed<TavixEngine::Transform>(*child.GetTransform());
    rootTransform->set_position(Vector3{10.0f, 0.0f, 0.0f});
    // With false the child keeps its local position of zero instead of its world position, so it
    // moves to the parent's x of 10.
    childTransform->SetParent(rootTransform, false);
    EXPECT_EQ(childTransform->get_parent(), rootTransform);
    EXPECT_EQ(childTransform->get_position().x, 10.0f);
    EXPECT_EQ(rootTransform->get_childCount(), 1);
    EXPECT_EQ(rootTransform->GetChild(0), childTransform);
    // With one child only index 0 is valid; -1 and 1 are the nearest values on either side of it.
    for (int32_t index : {-1, 1})
    {
        EXPECT_EQ(ThrownWithMessage([&] { rootTransform->GetChild(index); }),
                  (std::pair<std::string, std::string>{"TavixException",
                                                       "Transform child out of bounds"}));
    }
    // Keeping the world pose keeps the world position.
    childTransform->set_parent(nullptr);
    EXPECT_EQ(childTransform->get_parent(), nullptr);
    // To stay at x = 10 without the parent, the local position has to change from 0 to 10.
    EXPECT_EQ(childTransform->get_position().x, 10.0f);
}

// A script's local position set to the value it holds changes nothing: the
// cached matrix stays valid (zeros of either sign are the same value; NaN is
// never the same); any other value moves the transform and invalidates it.
TEST_F(EngineObjectTest, SettingTheHeldLocalPositionChangesNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Vector3 held, set;
        bool changes;
    } cases[] = {
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f}, false},
        {{0.0f, 2.0f, 3.0f}, {-0.0f, 2.0f, 3.0f}, false},
        {{1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.5f}, true},
        {{1.0f, 2.0f, 3.0f}, {1.0f, -2.0f, 3.0f}, true},
        {{1.0f, 2.0f, 3.0f}, {nan, 2.0f, 3.0f}, true},
    };
    ::GameObject& object = NewGameObject("Mover");
    ::Transform& engine = *object.GetTransform();
    auto* transform = Managed<TavixEngine::Transform>(engine);
    for (const auto& c : cases)
    {
        transform->set_localPosition(c.held);
        // Asking for the matrix computes and caches it. Without this step the matrix could be
        // invalid from the start, and the cases that expect a change would pass without testing
        // anything.
        engine.GetLocalToWorldMatrix();
        ASSERT_TRUE(engine.HasValidCachedMatrix());
        transform->set_localPosition(c.set);
        EXPECT_EQ(engine.HasValidCachedMatrix(), !c.changes) << c.set.x << " " << c.set.y;
        const Vector3 now = transform->get_localPosition();
        const Vector3 expected = c.changes ? c.set : c.held;
        // Compares bytes, because == would take 0.0 and -0.0 as equal and NaN as different from
        // itself. In the second case the position must still hold the positive zero, which shows
        // that -0.0 was not stored.
        EXPECT_EQ(std::memcmp(&now, &expected, sizeof now), 0) << c.set.x << " " << c.set.y;
    }
}

TEST_F(EngineObjectTest, TranslateMovesAlongOwnAxesUnlessWorld)
{
    ::GameObject& gameObject = NewGameObject("Mover");
    auto* transform = Managed<TavixEngine::Transform>(*gameObject.GetTransform());
    transform->Rotate(Vector3{0.0f, 90.0f, 0.0f});
    // After the quarter turn about y the local z axis points along the world's x axis, so one unit
    // forward ends at (1, 0, 0).
    transform->Translate(Vector3{0.0f, 0.0f, 1.0f});
    Vector3 moved = transform->get_position();
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 0.0f, 1e-5f);
    // In world space the rotation plays no part: 1 is added to the world's z, which gives (1, 0,
    // 1).
    transform->Translate(Vector3{0.0f, 0.0f, 1.0f}, Space::World);
    moved = transform->get_position();
    EXPECT_NEAR(moved.x, 1.0f, 1e-5f);
    EXPECT_NEAR(moved.z, 1.0f, 1e-5f);
}

TEST_F(EngineObjectTest, CoroutineCallsRefuseNullArgumentsAndDestroyedReceivers)
{
    ::MonoBehaviour& script = NewScript("Runner");
    TakeLog();
    // The managed pointer is taken while the component is alive. The engine reference must not be
    // used after the DestroyObjectImmediate below, but the wrapper can still be called.
    auto* managed = static_cast<TavixEngine::MonoBehaviour*>(script.GetInstance());
    const std::pair<std::string, std::string> nullArgument{"NullReferenceException", "(null)"};
    // The casts give nullptr a type and so choose the overload under test: here the one taking a
    // method name, below the one taking a Coroutine.
    EXPECT_EQ(
        ThrownWithMessage([&] { managed->StartCoroutine(static_cast<System::String*>(nullptr)); }),
        nullArgument);
    EXPECT_EQ(ThrownWithMessage(
                  [&] { managed->StopCoroutine(static_cast<TavixEngine::Coroutine*>(nullptr)); }),
              nullArgument);
    DestroyObjectImmediate(&script);
    TakeLog();
    // A destroyed receiver: the empty null reference, not the argument exception.
    EXPECT_EQ(ThrownWithMessage([&] { managed->StartCoroutine(System::String::New("Run")); }),
              (std::pair<std::string, std::string>{"NullReferenceException", ""}));
}

TEST_F(EngineObjectTest, SearchesThroughChildrenAndParentsSkipInactiveObjects)
{
    ::GameObject& root = NewGameObject("Root");
    ::GameObject& hidden = NewGameObject("Hidden", false);
    ::GameObject& inside = NewGameObject("Inside");
    ::GameObject& shown = NewGameObject("Shown");
    // The tree is Root with Hidden and then Shown below it, and Inside below Hidden. Inside is
    // active itself but counts as inactive because of its parent.
    hidden.GetTransform()->SetParent(root.GetTransform());
    inside.GetTransform()->SetParent(hidden.GetTransform());
    shown.GetTransform()->SetParent(root.GetTransform());
    // This Recorder comes before the one on Shown in the walk, so a search that ignored the
    // inactive state would return it instead.
    AddScript(inside, "Recorder");
    ::MonoBehaviour* visible = AddScript(shown, "Recorder");
    ::MonoBehaviour* top = AddScript(root, "Starter");
    TakeLog();
    auto* managedRoot = Managed<TavixEngine::GameObject>(root);
    auto* managedInside = Managed<TavixEngine::GameObject>(inside);

    // The inactive branch is walked but gives nothing; the next child does.
    EXPECT_EQ(managedRoot->GetComponentInChildren<ScriptTests::Recorder>(), visible->GetInstance());
    // Starting at the inactive object itself gives null, although Inside below it carries a
    // Recorder.
    EXPECT_EQ(Managed<TavixEngine::GameObject>(hidden)->GetComponentInChildren(
                  System::TypeOf<ScriptTests::Recorder>()),
              nullptr);
    // Upwards: an inactive object itself is skipped, the root is found.
    EXPECT_EQ(managedInside->GetComponentInParent(System::TypeOf<ScriptTests::Starter>()),
              top->GetInstance());
    // The upward search does not look at children: Root carries only a Starter, and the Recorders
    // sit below it.
    EXPECT_EQ(managedRoot->GetComponentInParent(System::TypeOf<ScriptTests::Recorder>()), nullptr);
    auto* component = static_cast<TavixEngine::Component*>(visible->GetInstance());
    EXPECT_EQ(component->GetComponentInParent<ScriptTests::Starter>(), top->GetInstance());
}

TEST_F(EngineObjectTest, TheChildEnumeratorYieldsChildrenInOrderAndResets)
{
    ::GameObject& root = NewGameObject("Root");
    std::vector<System::Object*> children;
    // The children are attached one by one, so their order under Root is A, B, C.
    for (const char* name : {"A", "B", "C"})
    {
        ::GameObject& child = NewGameObject(name);
        child.GetTransform()->SetParent(root.GetTransform());
        children.push_back(GetOrCreateScriptingObject(child.GetTransform()));
    }
    auto* transform = Managed<TavixEngine::Transform>(*root.GetTransform());
    TavixEngine::Transform::Enumerator* enumerator = transform->GetEnumerator();
    // The second pass uses the same enumerator and must give the full list again, which holds only
    // if Reset puts it back before the first child. MoveNext comes before each get_Current.
    for (int pass = 0; pass < 2; ++pass)
    {
        std::vector<System::Object*> seen;
        while (enumerator->MoveNext())
            seen.push_back(enumerator->get_Current());
        EXPECT_EQ(seen, children);
        enumerator->Reset();
    }
    // A transform that was never rotated looks along the positive z axis.
    EXPECT_EQ(transform->get_forward().z, 1.0f);
}
// Each case puts a new object at its start position, runs one action and compares the position and
// the forward direction. Forward begins as (0, 0, 1), and a positive turn about y takes it toward
// x, so 90 degrees give (1, 0, 0) and 180 give (0, 0, -1).
TEST_F(EngineObjectTest, RotationsAboutAxesAroundPointsAndTowardTargets)
{
    using T = TavixEngine::Transform;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    struct Case
    {
        const char* name;
        Vector3 start;
        // A std::function rather than a plain function pointer, because several of the lambdas
        // capture the up vector.
        std::function<void(T*)> act;
        Vector3 position;
        Vector3 forward;
    } cases[] = {
        {"axis", {}, [&](T* t) { t->Rotate(up, 90.0f); }, {}, {1, 0, 0}},
        {"half turn", {}, [&](T* t) { t->Rotate(up, 180.0f); }, {}, {0, 0, -1}},
        // Turned a quarter about z, the local x axis is the world's y axis.
        {"local axis",
         {},
         [](T* t)
         {
             t->Rotate(Vector3{0.0f, 0.0f, 90.0f});
             // Without a space argument the axis is the object's own. The turn about z has left
             // forward at (0, 0, 1), and turning about the world's y axis takes it to x.
             t->Rotate(Vector3{1.0f, 0.0f, 0.0f}, 90.0f);
         },
         {},
         {1, 0, 0}},
        {"world axis",
         {},
         [](T* t)
         {
             t->Rotate(Vector3{0.0f, 0.0f, 90.0f});
             // The same angles about the world's x axis give another result: forward goes from (0,
             // 0, 1) to (0, -1, 0).
             t->Rotate(Vector3{1.0f, 0.0f, 0.0f}, 90.0f, Space::World);
         },
         {},
         {0, -1, 0}},
        {"around the origin",
         {1, 0, 0},
         [&](T* t) { t->RotateAround({}, up, 90.0f); },
         {0, 0, -1},
         {1, 0, 0}},
        {"around itself",
         {1, 0, 0},
         [&](T* t) {
             // The pivot is the object's own position, so only the rotation changes. In the case
             // above the same turn around the origin also carries the object from (1, 0, 0) to (0,
             // 0, -1).
             t->RotateAround({1, 0, 0}, up, 90.0f);
         },
         {1, 0, 0},
         {1, 0, 0}},
        {"look ahead",
         {},
         [](T* t) {
             t->LookAt(Vector3{3.0f, 0.0f, 0.0f});
         },
         {},
         {1, 0, 0}},
        {"look at itself",
         {2, 0, 0},
         [](T* t) {
             // The target is the object's own position, so there is no direction to look in and
             // forward stays at (0, 0, 1).
             t->LookAt(Vector3{2.0f, 0.0f, 0.0f});
         },
         {2, 0, 0},
         {0, 0, 1}},
        {"look up",
         {},
         [](T* t) {
             // Forward falls on the world's y axis here, so an up vector along that axis cannot
             // settle the roll. The table compares forward only and holds for whatever roll
             // results.
             t->LookAt(Vector3{0.0f, 5.0f, 0.0f});
         },
         {},
         {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        ::GameObject& gameObject = NewGameObject(c.name);
        // A new object for each case keeps the rotations of earlier cases from adding up.
        auto* transform = Managed<T>(*gameObject.GetTransform());
        transform->set_position(c.start);
        c.act(transform);
        ExpectNear(transform->get_position(), c.position, c.name);
        ExpectNear(transform->get_forward(), c.forward, c.name);
    }
}

TEST_F(EngineObjectTest, EulerAnglesPointsDirectionsAndTheWorldToLocalMatrix)
{
    ::GameObject& parent = NewGameObject("Parent");
    ::GameObject& child = NewGameObject("Child");
    auto* parentTransform = Managed<TavixEngine::Transform>(*parent.GetTransform());
    auto* transform = Managed<TavixEngine::Transform>(*child.GetTransform());
    transform->SetParent(parentTransform);
    // Both turns are about the y axis, so they add: 90 for the parent and 45 for the child make
    // 135 in the world.
    parentTransform->set_localEulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    transform->set_localEulerAngles(Vector3{0.0f, 45.0f, 0.0f});
    // The angles pass through a rotation and back, and at 135 neighbouring floats are already
    // about 1.5e-5 apart, so the tolerance is wider than the 1e-5 used for positions.
    EXPECT_NEAR(parentTransform->get_localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_NEAR(transform->get_localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_NEAR(transform->get_eulerAngles().y, 135.0f, 1e-3f);

    // At (1, 2, 3), a quarter about y, scale 2: local x is world -z, twice as long.
    parentTransform->set_localEulerAngles(Vector3{});
    // The parent is back at no rotation, so the child's local turn is its world turn as well.
    transform->set_localEulerAngles(Vector3{0.0f, 90.0f, 0.0f});
    transform->set_position(Vector3{1.0f, 2.0f, 3.0f});
    transform->set_localScale(Vector3{2.0f, 2.0f, 2.0f});
    // Local (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and moved by (1, 2, 3), which
    // gives (1, 2, 1).
    const Vector3 point = transform->TransformPoint(Vector3{1.0f, 0.0f, 0.0f});
    ExpectNear(point, Vector3{1.0f, 2.0f, 1.0f}, "TransformPoint");
    ExpectNear(transform->InverseTransformPoint(point), Vector3{1.0f, 0.0f, 0.0f},
               "InverseTransformPoint");
    // Directions take the rotation alone. Neither the scale of 2 nor the position enters, so the
    // length stays 1.
    ExpectNear(transform->TransformDirection(Vector3{1.0f, 0.0f, 0.0f}), Vector3{0.0f, 0.0f, -1.0f},
               "TransformDirection");
    ExpectNear(transform->InverseTransformDirection(Vector3{0.0f, 0.0f, -1.0f}),
               Vector3{1.0f, 0.0f, 0.0f}, "InverseTransformDirection");
    // The w of 1 makes the matrix apply its translation, as a point needs. It must undo the scale
    // as well, to come back to (1, 0, 0).
    const TavixEngine::Vector4 local =
        transform->get_worldToLocalMatrix() * TavixEngine::Vector4{point.x, point.y, point.z, 1.0f};
    ExpectNear(Vector3{local.x, local.y, local.z}, Vector3{1.0f, 0.0f, 0.0f}, "worldToLocalMatrix");
    EXPECT_NEAR(local.w, 1.0f, 1e-6f);
}

TEST_F(EngineObjectTest, RootFindAndSiblingOrder)
{
    // Creates an object and attaches it at once, so siblings stand in the order of the calls.
    auto make = [&](const char* name, TavixEngine::Transform* parent, bool active = true)
    {
        auto* transform =
            Managed<TavixEngine::Transform>(*NewGameObject(name, active).GetTransform());
        if (parent != nullptr)
            transform->SetParent(parent);
        return transform;
    };
    auto* root = make("Root", nullptr);
    auto* a = make("A", root);
    auto* b = make("B", root);
    auto* c = make("C", root);
    auto* hidden = make("Hidden", b, false);
    // The root is looked for through all levels, here two up from Hidden; a transform without a
    // parent is its own root.
    EXPECT_EQ(hidden->get_root(), root);
    EXPECT_EQ(root->get_root(), root);
    // The path is relative to the transform it is called on, with one name per level. It finds the
    // inactive Hidden, which GameObject::Find would not.
    EXPECT_EQ(root->Find(System::String::New("B/Hidden")), hidden);
    EXPECT_EQ(root->FindChild(System::String::New("C")), c);
    EXPECT_EQ(root->Find(System::String::New("Nobody")), nullptr);

    // Reads the children by index on each call, so it shows the order after the latest move.
    auto order = [&]
    {
        std::vector<TavixEngine::Transform*> children;
        for (int32_t i = 0; i < root->get_childCount(); ++i)
            children.push_back(root->GetChild(i));
        return children;
    };
    // Moving C to the front shifts the others back without changing their own order: A, B, C
    // becomes C, A, B.
    c->SetAsFirstSibling();
    EXPECT_EQ(order(), (std::vector<TavixEngine::Transform*>{c, a, b}));
    c->SetAsLastSibling();
    EXPECT_EQ(order(), (std::vector<TavixEngine::Transform*>{a, b, c}));
    root->SetAsLastSibling();  // a root: nothing to reorder
    EXPECT_EQ(root->get_parent(), nullptr);
}

TEST_F(EngineObjectTest, FindByPathAndByTagAndKeepThroughSceneLoads)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // The searches by text below need the default tag names; "Respawn" is among them and "Nope" is
    // not.
    tags->SetDefaults();
    ::GameObject& root = NewGameObject("FindRoot");
    ::GameObject& child = NewGameObject("FindChild");
    ::GameObject& hidden = NewGameObject("FindHidden", false);
    Managed<TavixEngine::Transform>(*child.GetTransform())
        ->SetParent(Managed<TavixEngine::Transform>(*root.GetTransform()));
    auto find = [](const char* path)
    { return TavixEngine::GameObject::Find(System::String::New(path)); };
    // Names run from the root down, and the leading slash is optional. With it, the first name
    // must belong to an object without a parent.
    EXPECT_EQ(find("FindRoot/FindChild"), Managed<TavixEngine::GameObject>(child));
    EXPECT_EQ(find("/FindRoot"), Managed<TavixEngine::GameObject>(root));
    EXPECT_EQ(find("/FindChild"), nullptr);  // not a root
    EXPECT_EQ(find("FindHidden"), nullptr);  // inactive
    EXPECT_EQ(find(""), nullptr);

    auto withTag = [](const char* tag)
    {
        std::vector<TavixEngine::GameObject*> found;
        // The result is dereferenced without a test, because a search without a match gives an
        // empty array and not null.
        for (TavixEngine::GameObject* gameObject :
             *TavixEngine::GameObject::FindGameObjectsWithTag(System::String::New(tag)))
            found.push_back(gameObject);
        return found;
    };
    // A tag that is defined but used by no object gives an empty list, while the undefined "Nope"
    // below raises.
    EXPECT_EQ(withTag("Respawn"), std::vector<TavixEngine::GameObject*>{});
    root.SetTag(kRespawnTag);
    child.SetTag(kRespawnTag);
    hidden.SetTag(kRespawnTag);
    // FindHidden carries the tag too but is inactive, so only the other two are listed.
    EXPECT_EQ(withTag("Respawn"),
              (std::vector<TavixEngine::GameObject*>{Managed<TavixEngine::GameObject>(root),
                                                     Managed<TavixEngine::GameObject>(child)}));
    EXPECT_EQ(TavixEngine::GameObject::FindGameObjectWithTag(System::String::New("Respawn")),
              Managed<TavixEngine::GameObject>(root));
    EXPECT_EQ(ThrownWithMessage([&] { withTag("Nope"); }),
              (std::pair<std::string, std::string>{"TavixException", "Tag: Nope is not defined."}));

    // The count is compared with its earlier value, so the test does not depend on it starting at
    // zero. Null is accepted and leaves it unchanged.
    const int survivors = GetSurvivorCount();
    TavixEngine::Object::DontDestroyOnLoad(nullptr);
    EXPECT_EQ(GetSurvivorCount(), survivors);
    TavixEngine::Object::DontDestroyOnLoad(Managed<TavixEngine::GameObject>(root));
    EXPECT_EQ(GetSurvivorCount(), survivors + 1);
    ResetLevelState(GetLoadedLevelIndex());
    // The tags go back to 0 while the test's own TagManager is still in scope.
    for (::GameObject* gameObject : {&root, &child, &hidden})
        gameObject->SetTag(0);
}

TEST_F(EngineObjectTest, MainCameraIsNullWithoutACameraOnATaggedObject)
{
    ScopedManager<TagManager> tags(kTagManagerSlot);
    // With no tagged object the answer is null, not an exception.
    EXPECT_EQ(TavixEngine::Camera::get_main(), nullptr);
    ::GameObject& tagged = NewGameObject("TaggedWithoutCamera");
    // The tag alone is not enough: the object is now there to be found but has no Camera, so the
    // answer stays null. The tag is set by its constant, so no tag names have to be loaded first.
    tagged.SetTag(kMainCameraTag);
    EXPECT_EQ(TavixEngine::Camera::get_main(), nullptr);
    tagged.SetTag(0);
}

}  // namespace

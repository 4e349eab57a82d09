/*
 * Exercises the rules for which components may share a game object, and for when components and
 * game objects may be destroyed. Most tests are tables: each case builds a fresh game object named
 * G, adds components past the rule checks, performs one checked operation, and compares the
 * component list and the error text. Refusals come back in two ways, through the error string
 * passed to the add functions, or as a logged error that must be announced with
 * TestLog::ExpectError before the call. The later tests turn to the order of notifications, to
 * destruction attempted from inside a deactivation, and to the switch that forbids immediate
 * destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/ObjectModel/ComponentRequirement.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/SceneTestClasses.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Gives the class names in list order and keeps duplicates, so a comparison checks position and
// number as well as presence. Two box colliders show up as Transform, BoxCollider, BoxCollider.
std::vector<std::string> ComponentClassNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(gameObject.GetComponentAtIndex(i).GetClassName());
    return names;
}

TEST(ComponentRules, SetsAreSortedAndReachSubclasses)
{
    // TextMesh needs Transform (4) and MeshRenderer (23), in class order.
    const ClassIDSet& textMesh = GetRequiredComponents(ClassID(TextMesh));
    EXPECT_EQ(std::vector<int>(textMesh.begin(), textMesh.end()),
              (std::vector<int>{ClassID(Transform), ClassID(MeshRenderer)}));
    // Rules of an abstract base reach its registered subclasses.
    const ClassIDSet& hinge = GetRequiredComponents(ClassID(HingeJoint));
    EXPECT_EQ(std::vector<int>(hinge.begin(), hinge.end()), std::vector<int>{ClassID(Rigidbody)});
    const ClassIDSet& box = GetConflictingComponents(ClassID(BoxCollider));
    EXPECT_EQ(std::vector<int>(box.begin(), box.end()),
              (std::vector<int>{ClassID(Rigidbody2D), ClassID(Collider2D), ClassID(Joint2D)}));
    EXPECT_TRUE(GetRequiredComponents(ClassID(Transform)).empty());
    // An ID that belongs to no class yields an empty set, so callers can iterate over the result
    // without checking the ID first.
    EXPECT_TRUE(GetRequiredComponents(-1).empty());
    // Exact classes only.
    EXPECT_TRUE(AllowsMultipleComponents(ClassID(BoxCollider)));
    // Collider is the base of BoxCollider, yet the permission given to BoxCollider does not show
    // on it.
    EXPECT_FALSE(AllowsMultipleComponents(ClassID(Collider)));
    EXPECT_FALSE(AllowsMultipleComponents(ClassID(Rigidbody)));
}

TEST(ComponentRules, AddComponentAddsRequirementsFirstOrRefusesWithItsMessage)
{
    // One attempt to add a component. An empty `error` marks an accepted case and selects which
    // set of expectations the loop below applies.
    struct Case
    {
        const char* name;
        std::vector<int> existing;  // added without checks after the transform
        int add;
        std::vector<std::string> components;  // the list afterwards
        const char* error;                    // empty when accepted
    };
    // A refused add leaves the list as it was, requirements included. TextMesh needs MeshRenderer,
    // which conflicts with a present SpriteRenderer: the message names MeshRenderer, the
    // requirement, and neither of the two is added. With a MeshFilter present the conflict is with
    // TextMesh itself, and MeshRenderer isn't left behind either.
    const Case cases[] = {
        {"text mesh brings its mesh renderer",
         {},
         ClassID(TextMesh),
         {"Transform", "MeshRenderer", "TextMesh"},
         ""},
        {"cloth brings its skinned mesh renderer",
         {},
         ClassID(Cloth),
         {"Transform", "SkinnedMeshRenderer", "Cloth"},
         ""},
        {"hinge joint brings a rigidbody",
         {},
         ClassID(HingeJoint),
         {"Transform", "Rigidbody", "HingeJoint"},
         ""},
        {"a present requirement is not added again",
         {ClassID(Rigidbody)},
         ClassID(HingeJoint),
         {"Transform", "Rigidbody", "HingeJoint"},
         ""},
        {"second box collider",
         {ClassID(BoxCollider)},
         ClassID(BoxCollider),
         {"Transform", "BoxCollider", "BoxCollider"},
         ""},
        {"audio filter without audio behaviour",
         {},
         ClassID(AudioEchoFilter),
         {"Transform"},
         "Adding component failed. Add required component of type 'AudioListener' or "
         "'AudioSource' to the game object 'G' first."},
        {"3D body beside a 2D collider",
         {ClassID(BoxCollider2D)},
         ClassID(Rigidbody),
         {"Transform", "BoxCollider2D"},
         "Can't add component 'Rigidbody' to G because it conflicts with the existing "
         "'BoxCollider2D' derived component!"},
        {"a requirement's conflict refuses the whole add",
         {ClassID(SpriteRenderer)},
         ClassID(TextMesh),
         {"Transform", "SpriteRenderer"},
         "Can't add component 'MeshRenderer' to G because it conflicts with the existing "
         "'SpriteRenderer' derived component!"},
        {"text mesh beside a mesh filter",
         {ClassID(MeshFilter)},
         ClassID(TextMesh),
         {"Transform", "MeshFilter"},
         "Can't add component 'TextMesh' to G because it conflicts with the existing "
         "'MeshFilter' derived component!"},
        {"second rigidbody",
         {ClassID(Rigidbody)},
         ClassID(Rigidbody),
         {"Transform", "Rigidbody"},
         "Can't add component 'Rigidbody' to G because such a component is already added to the "
         "game object!"},
        {"effectors conflict with each other",
         {ClassID(AreaEffector2D)},
         ClassID(AreaEffector2D),
         {"Transform", "AreaEffector2D"},
         "Can't add component 'AreaEffector2D' to G because it conflicts with the existing "
         "'AreaEffector2D' derived component!"},
        {"abstract class",
         {},
         ClassID(Collider),
         {"Transform"},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type "
         "that is derived from 'Collider' instead."},
        {"not a component",
         {},
         ClassID(GameObject),
         {"Transform"},
         "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = NewGameObject("G");
        for (int classID : c.existing)
            AddTestComponentOfClass(gameObject, classID);
        // Seeded with a marker so that both outcomes can be told apart: success must leave the
        // string untouched, and a refusal must replace it entirely.
        EngineString error = "stale";
        Component* added = AddComponent(gameObject, c.add, &error);
        EXPECT_EQ(ComponentClassNames(gameObject), c.components);
        if (*c.error == '\0')
        {
            ASSERT_NE(added, nullptr);
            // Requirements go in before the component that needs them, so the returned component
            // is the last in the list and not one of its requirements.
            EXPECT_EQ(added, &gameObject.GetComponentAtIndex(gameObject.GetComponentCount() - 1));
            EXPECT_EQ(error, "stale");
        }
        else
        {
            EXPECT_EQ(added, nullptr);
            EXPECT_EQ(error, c.error);
        }
        DestroyObjectImmediate(&gameObject);
    }
}

TEST(ComponentRules, RequiredTransformIsAddedToAGameObjectWithoutOne)
{
    // Class ID 0 in place of a transform class builds a game object with an empty component list.
    GameObject& gameObject = NewGameObject("G", true, 0);
    // The error argument may be null when the caller doesn't want the message.
    Component* light = AddComponent(gameObject, ClassID(Light), nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(ComponentClassNames(gameObject), (std::vector<std::string>{"Transform", "Light"}));
    DestroyObjectImmediate(&gameObject);
}

TEST(ComponentRules, AddingToAGameObjectBeingDestroyedIsRefused)
{
    GameObject& gameObject = NewGameObject("G");
    // The mark alone is enough for a refusal. The game object still exists and still has its
    // transform at this point.
    gameObject.MarkBeingDestroyed();
    EngineString error;
    EXPECT_EQ(AddComponent(gameObject, ClassID(Rigidbody), &error), nullptr);
    EXPECT_EQ(error, "Can't add component to object that is being destroyed.");
    DestroyTestHierarchy(gameObject);
}

TEST(ComponentRules, AddComponentByName)
{
    // A lookup by class name. `added` is the class expected on the new component, which differs
    // from `name` when that carries a namespace prefix.
    struct Case
    {
        const char* name;
        const char* added;  // null when refused
        const char* error;
    };
    // The prefix is dropped before the lookup: TavixEngine.Rigidbody gives a Rigidbody, and the
    // refusal for TavixEngine.GameObject speaks of 'GameObject' only.
    const Case cases[] = {
        {"Rigidbody", "Rigidbody", ""},
        {"TavixEngine.Rigidbody", "Rigidbody", ""},
        {"NoSuchClass", nullptr, "Can't add component because class 'NoSuchClass' doesn't exist!"},
        {"TavixEngine.GameObject", nullptr,
         "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = NewGameObject("G");
        EngineString error;
        Component* added = AddComponentByName(gameObject, c.name, &error);
        if (c.added != nullptr)
        {
            ASSERT_NE(added, nullptr);
            EXPECT_STREQ(added->GetClassName(), c.added);
        }
        else
        {
            EXPECT_EQ(added, nullptr);
        }
        // Holds for both branches: the string starts empty and an accepted add doesn't write to
        // it.
        EXPECT_EQ(error, c.error);
        DestroyObjectImmediate(&gameObject);
    }
}

TEST(ComponentRules, CreateGameObjectWithComponentsReportsRefusals)
{
    // Naming Transform must not lead to a second one, and the abstract Collider at the end must
    // not undo what was added before it.
    const char* names[] = {"Transform", "Light", "Collider"};
    TestLog::ExpectError("Cannot add component of type 'Collider' because it is abstract. Add "
                         "component of type that is derived from 'Collider' instead.");
    // A refused name is logged and skipped. The caller still gets an active game object, with the
    // components that could be added.
    GameObject& gameObject = CreateGameObjectWithComponents("Main", names, 3);
    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_EQ(ComponentClassNames(gameObject), (std::vector<std::string>{"Transform", "Light"}));
    // The description is the object's name followed by its class with the namespace in
    // parentheses. A component has no name of its own and shows that of its game object.
    EXPECT_EQ(GetObjectDescription(&gameObject.GetComponentAtIndex(1)), "Main (TavixEngine.Light)");
    EXPECT_EQ(GetObjectDescription(nullptr), "null");
    DestroyObjectImmediate(&gameObject);
}

TEST(ComponentRules, DestroyComponentRefusals)
{
    // Each case builds G with a transform and these components, then destroys
    // the one at `destroy`.
    struct Case
    {
        const char* name;
        std::vector<int> components;
        int destroy;  // index in the list, 0 is the transform
        std::vector<std::string> left;
        const char* error;  // empty when destroyed
    };
    // What counts is whether the requirement is still met afterwards. With two rigidbodies and a
    // hinge joint, removing the one at index 1 is allowed because the other remains; with a single
    // rigidbody it is refused. A message lists dependants one by one, so two text meshes appear as
    // 'TextMesh, TextMesh'.
    const Case cases[] = {
        {"transform",
         {},
         0,
         {"Transform"},
         "Can't destroy Transform component of 'G'. If you want to destroy the game object, "
         "please call 'Destroy' on the game object instead. Destroying the transform component "
         "is not allowed."},
        {"required rigidbody",
         {ClassID(Rigidbody), ClassID(HingeJoint)},
         1,
         {"Transform", "Rigidbody", "HingeJoint"},
         "Can't remove Rigidbody because HingeJoint depends on it"},
        {"dependants are listed",
         {ClassID(MeshRenderer), ClassID(TextMesh), ClassID(TextMesh)},
         1,
         {"Transform", "MeshRenderer", "TextMesh", "TextMesh"},
         "Can't remove MeshRenderer because TextMesh, TextMesh depends on it"},
        {"one of two rigidbodies",
         {ClassID(Rigidbody), ClassID(Rigidbody), ClassID(HingeJoint)},
         1,
         {"Transform", "Rigidbody", "HingeJoint"},
         ""},
        {"the dependant itself",
         {ClassID(Rigidbody), ClassID(HingeJoint)},
         2,
         {"Transform", "Rigidbody"},
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = NewGameObject("G");
        for (int classID : c.components)
            AddTestComponentOfClass(gameObject, classID);
        TakeSceneLog();
        Component& target = gameObject.GetComponentAtIndex(c.destroy);
        // Taken before the destruction, because `target` may refer to a dead object afterwards.
        // The ID can still be looked up.
        const int id = target.GetInstanceID();
        if (*c.error != '\0')
            TestLog::ExpectError(c.error);
        DestroyObjectImmediate(&target);
        EXPECT_EQ(ComponentClassNames(gameObject), c.left);
        // Covers both outcomes in one line: the ID must resolve to nothing exactly when no error
        // was expected.
        EXPECT_EQ(Object::IDToPointer(id) == nullptr, *c.error == '\0');
        DestroyObjectImmediate(&gameObject);
    }
}

TEST(ComponentRules, DestroyedComponentIsDeactivatedThenToldAndDetached)
{
    GameObject& gameObject = NewGameObject("G");
    auto& component = AddTestComponent<TestComponent>(gameObject);
    TakeSceneLog();
    DestroyObjectImmediate(&component);
    // Deactivation comes first, with mode 1, while the component is still attached: both lines
    // carry the name G, which it takes from its game object.
    EXPECT_EQ(TakeSceneLog(), (std::vector<std::string>{"G deactivate 1", "G will destroy"}));
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    DestroyObjectImmediate(&gameObject);
}

TEST(ComponentRules, DestroyDuringActivationIsRefused)
{
    // B under A; B's component destroys B (then A) while A is deactivated.
    Transform& a = NewTransform("A");
    Transform& b = NewTransform("B", &a);
    auto& component = AddTestComponent<TestComponent>(b.GetGameObject());
    const int bID = b.GetGameObject().GetInstanceID();
    const int componentID = component.GetInstanceID();
    // Runs while A is being deactivated and tries the component, its game object and the parent in
    // turn. The refusals have to hold for an ancestor as well, since B is only being deactivated
    // because A is.
    component.onDeactivate = [&](TestComponent& self, int)
    {
        DestroyObjectImmediate(&self);
        DestroyObjectImmediate(&self.GetGameObject());
        DestroyObjectImmediate(&a.GetGameObject());
    };
    // One message for the component and two identical ones for B and A, in the order of the calls
    // in the callback.
    TestLog::ExpectError(
        "Cannot destroy Component while GameObject is being activated or deactivated.");
    TestLog::ExpectError("Cannot destroy GameObject while it is being activated or deactivated.");
    TestLog::ExpectError("Cannot destroy GameObject while it is being activated or deactivated.");
    a.GetGameObject().SetActive(false);
    // Looked up by ID and not through the references, which would be dangling if a refusal had
    // failed.
    EXPECT_NE(Object::IDToPointer(bID), nullptr);
    EXPECT_NE(Object::IDToPointer(componentID), nullptr);
    // The callback is removed first, so the destruction that follows can't run into it again.
    component.onDeactivate = nullptr;
    DestroyObjectImmediate(&a.GetGameObject());
    EXPECT_EQ(Object::IDToPointer(bID), nullptr);
}

TEST(ComponentRules, DestroyGameObjectTakesItsWholeHierarchyAndLeavesItsParent)
{
    Transform& root = NewTransform("Root");
    Transform& a = NewTransform("A", &root);
    Transform& b = NewTransform("B", &a);
    Transform& c = NewTransform("C", &b);
    AddTestComponentOfClass(c.GetGameObject(), ClassID(Rigidbody));
    // A game object, a transform and an ordinary component from three depths of the hierarchy,
    // collected as IDs because the references die with A.
    const int ids[] = {a.GetGameObject().GetInstanceID(), b.GetInstanceID(),
                       c.GetGameObject().GetComponentAtIndex(1).GetInstanceID()};
    // A component's path is that of its game object, written from the root down. The formatted
    // variant puts quotes around it and turns null into an empty string.
    EXPECT_EQ(GetSceneHierarchyPath(&c.GetGameObject().GetComponentAtIndex(1)), "Root/A/B/C");
    EXPECT_EQ(GetSceneHierarchyPath(&root), "Root");
    EXPECT_EQ(FormatSceneHierarchyPath(&b.GetGameObject()), "Scene hierarchy path \"Root/A/B\"");
    EXPECT_EQ(FormatSceneHierarchyPath(nullptr), "");

    DestroyObjectImmediate(&a.GetGameObject());
    for (int id : ids)
        EXPECT_EQ(Object::IDToPointer(id), nullptr);
    // The survivor must have dropped A from its children, or it would keep a pointer to a
    // destroyed transform.
    EXPECT_EQ(root.GetChildrenCount(), 0);
    DestroyObjectImmediate(&root.GetGameObject());
}

TEST(ComponentRules, DestroyImmediateDisallowedAndAssetBundle)
{
    GameObject& gameObject = NewGameObject("G");
    Component& transform = gameObject.GetComponentAtIndex(0);
    // This switch is shared by the whole process. It has to be turned off again below, or later
    // destructions, including the one at the end of this test, would be refused too.
    SetDestroyImmediateDisallowed(true);
    TestLog::ExpectError("Destroying components immediately is not permitted during physics "
                         "trigger/contact, animation event callbacks or OnValidate. You must use "
                         "Destroy instead.");
    TestLog::ExpectError("Destroying GameObjects immediately is not permitted during physics "
                         "trigger/contact, animation event callbacks or OnValidate. You must use "
                         "Destroy instead.");
    // The switch takes precedence over the transform's own rule: the message is the general one
    // for components and not the one about destroying a transform.
    DestroyObjectImmediate(&transform);
    DestroyObjectImmediate(&gameObject);
    SetDestroyImmediateDisallowed(false);
    EXPECT_EQ(gameObject.GetComponentCount(), 1);
    DestroyObjectImmediate(&gameObject);
}
}  // namespace

// Copies of game objects with script components: references held in script
// fields, arrays and nested classes point at the copies inside the copied
// hierarchy and keep pointing outside it.

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace ScriptTests
{
#define LINK_HOLDER_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TavixEngine::Object*, target, kScriptingFieldPublic)

// A plain managed class with no engine object behind it, marked serializable. It checks that
// copying goes into nested objects: the copy must get its own holder, with the reference inside it
// redirected.
class LinkHolder : public System::Object
{
    TAVIX_MANAGED_CLASS(LinkHolder, System::Object)
    TAVIX_MANAGED_MEMBERS(LINK_HOLDER_MEMBERS)
};

#define LINKER_MEMBERS(X)                                                                          \
    X(Field, TavixEngine::Object*, inside, kScriptingFieldPublic)                                  \
    X(Field, TavixEngine::Object*, outside, kScriptingFieldPublic)                                 \
    X(Field, System::ArrayOf<TavixEngine::Object*>*, both, kScriptingFieldPublic)                  \
    X(Field, LinkHolder*, holder, kScriptingFieldPublic)

// Holds engine references in the three shapes under test: direct fields, array elements and a
// field of a nested object.
class Linker : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Linker, TavixEngine::MonoBehaviour)
    TAVIX_MANAGED_MEMBERS(LINKER_MEMBERS)
};

TAVIX_MANAGED_CLASS_REGISTRATION(LinkHolder, "Assembly-Game", "Game", "LinkHolder",
                                 LINK_HOLDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Linker, "Assembly-Game", "Game", "Linker", LINKER_MEMBERS);

namespace
{
// Gives the managed object of an engine object, creating it if there is none yet. The pointer
// comparisons in the tests rely on getting the same managed object each time for the same engine
// object.
TavixEngine::Object* Managed(Object& object)
{
    return static_cast<TavixEngine::Object*>(GetOrCreateScriptingObject(&object));
}

// Answers the instance of the first script component, or null if there is no script component. The
// cast is unchecked, so the first script on the game object must be a Linker.
Linker* LinkerOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* script = dynamic_cast<MonoBehaviour*>(&gameObject.GetComponentAtIndex(i)))
            return static_cast<Linker*>(script->GetInstance());
    return nullptr;
}

TEST_F(ScriptComponentTest, CopiesRedirectScriptFieldReferencesInsideTheCopiedHierarchy)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child");
    // The child must be under the root before the copy is made, since this is what puts it inside
    // the copied hierarchy. "Outside" gets no parent and so stays out of it.
    child.GetTransform()->SetParent(root.GetTransform());
    GameObject& outside = NewGameObject("Outside");
    MonoScript* asset = CreateMonoScriptForClass(TestWorld::GameClass("Linker"));
    EngineString error;
    AddComponentWithoutChecks(root, ClassID(MonoBehaviour), nullptr, asset, &error);
    Linker* linker = LinkerOf(root);
    ASSERT_NE(linker, nullptr);
    linker->inside = Managed(child);
    linker->outside = Managed(outside);
    // Three slots but only two are filled: the last stays null, to check that the copy keeps both
    // the length and the empty element.
    linker->both = System::ArrayOf<TavixEngine::Object*>::New(3);
    linker->both->Data()[0] = Managed(child);
    linker->both->Data()[1] = Managed(outside);
    linker->holder = New<LinkHolder>();
    // The target is a transform, not a game object, so the redirection is also checked for a
    // reference to a component.
    linker->holder->target = Managed(*child.GetTransform());

    auto* copy = static_cast<GameObject*>(InstantiateObject(root));
    ASSERT_NE(copy, nullptr);
    // The list takes the ID, not the pointer, so destroying the copy at the end of the test leaves
    // no dangling pointer in it.
    m_GameObjects.push_back(copy->GetInstanceID());
    ASSERT_EQ(copy->GetTransform()->GetChildrenCount(), 1);
    Transform& childCopy = copy->GetTransform()->GetChild(0);
    Linker* copied = LinkerOf(*copy);
    ASSERT_NE(copied, nullptr);
    // The copy needs its own instance. If both components shared one, the checks below would read
    // the original's fields.
    ASSERT_NE(copied, linker);
    // The child was copied along with the root, so the reference must move from "Child" to its
    // copy.
    EXPECT_EQ(copied->inside, Managed(childCopy.GetGameObject()));
    // Nothing copied "Outside", so the copy refers to the same object as the original.
    EXPECT_EQ(copied->outside, Managed(outside));
    // The array must be a new one. With a shared array, redirecting element 0 for the copy would
    // change the original as well.
    ASSERT_NE(copied->both, linker->both);
    ASSERT_EQ(copied->both->get_Length(), 3);
    EXPECT_EQ(copied->both->Data()[0], Managed(childCopy.GetGameObject()));
    EXPECT_EQ(copied->both->Data()[1], Managed(outside));
    EXPECT_EQ(copied->both->Data()[2], nullptr);
    ASSERT_NE(copied->holder, nullptr);
    ASSERT_NE(copied->holder, linker->holder);
    // The holder pointed at the child's transform, so its copy must point at the transform of the
    // child's copy.
    EXPECT_EQ(copied->holder->target, Managed(childCopy));
    // The original is untouched.
    EXPECT_EQ(linker->inside, Managed(child));
    EXPECT_EQ(linker->holder->target, Managed(*child.GetTransform()));
    DestroyObjectImmediate(copy);
    DestroyObjectImmediate(&root);
    // The script asset goes last because the components of both hierarchies were created from it.
    DestroySingleObject(asset);
}

// Script components of the copied hierarchy that refer to each other, both
// ways: each copy's field reaches the other copy's instance, whichever copy is
// filled first.
TEST_F(ScriptComponentTest, CopiedScriptComponentsReferToEachOthersCopies)
{
    GameObject& root = NewGameObject("Root");
    GameObject& child = NewGameObject("Child", false);
    child.GetTransform()->SetParent(root.GetTransform());
    MonoScript* asset = CreateMonoScriptForClass(TestWorld::GameClass("Linker"));
    EngineString error;
    auto* rootScript = static_cast<MonoBehaviour*>(
        AddComponentWithoutChecks(root, ClassID(MonoBehaviour), nullptr, asset, &error));
    auto* childScript = static_cast<MonoBehaviour*>(
        AddComponentWithoutChecks(child, ClassID(MonoBehaviour), nullptr, asset, &error));
    // The two references form a cycle, so whichever copy is filled first has to refer to one that
    // is not filled yet. For a script component the managed object is its script instance, which
    // is why the checks below can compare with LinkerOf directly.
    LinkerOf(root)->inside = Managed(*childScript);
    LinkerOf(child)->inside = Managed(*rootScript);

    auto* copy = static_cast<GameObject*>(InstantiateObject(root));
    ASSERT_NE(copy, nullptr);
    m_GameObjects.push_back(copy->GetInstanceID());
    ASSERT_EQ(copy->GetTransform()->GetChildrenCount(), 1);
    GameObject& childCopy = copy->GetTransform()->GetChild(0).GetGameObject();
    Linker* rootLinker = LinkerOf(*copy);
    Linker* childLinker = LinkerOf(childCopy);
    ASSERT_NE(rootLinker, nullptr);
    ASSERT_NE(childLinker, nullptr);
    // Compared with the instances found on the copies: a field that still pointed at the
    // original's script, or at a second managed object for the copy, would fail here.
    EXPECT_EQ(rootLinker->inside, childLinker);
    EXPECT_EQ(childLinker->inside, rootLinker);
    // The original pair must still refer to each other and not to the copies.
    EXPECT_EQ(LinkerOf(root)->inside, LinkerOf(child));
    DestroyObjectImmediate(copy);
    DestroyObjectImmediate(&root);
    DestroySingleObject(asset);
}
}  // namespace
}  // namespace ScriptTests

// The attribute queries the engine makes of script classes.

#include <gtest/gtest.h>

#include <vector>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/ComponentAttributes.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace AttributeScripts
{
// One list goes to both the class body and the registration, so the two cannot drift apart. The
// lambda fills in the attribute by calling its constructor. Needs and TypeOf are declared further
// down, so the registrations must stay below them.
#define NEEDY_MEMBERS(X)                                                                           \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<TavixEngine::Transform>()); })

// Right below MonoBehaviour with one type: three slots, two of them null.
class Needy : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Needy, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(NEEDY_MEMBERS)
};
// Names another type than the base class does, so the order of the result shows which level was
// read first.
#define NEEDIER_CHILD_MEMBERS(X)                                                                   \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<TavixEngine::Behaviour>()); })

// Two levels below with its own attribute: its type, then its base's.
class NeedierChild : public Needy
{
    TAVIX_MANAGED_CLASS(NeedierChild, Needy)

    TAVIX_MANAGED_MEMBERS(NEEDIER_CHILD_MEMBERS)
};
// Two attributes of the same class on one script: three types and then one type with a null. The
// query must join them in this order and drop the null, which leaves four entries. SingleOne and
// Needy can be named here because the types are looked up where the macro is expanded.
#define CROWDED_MEMBERS(X)                                                                         \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a)                                                                        \
      {                                                                                            \
          Needs(a)->ctor(TypeOf<TavixEngine::Transform>(), TypeOf<TavixEngine::Behaviour>(),       \
                         TypeOf<Needy>());                                                         \
      })                                                                                           \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<SingleOne>(), nullptr); })

// One attribute naming three types, another naming two with a null.
class Crowded : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Crowded, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(CROWDED_MEMBERS)
};
// This attribute takes no arguments, so there is no lambda to fill it in.
#define SINGLE_ONE_MEMBERS(X) X(ClassAttribute, SingleComponentAttribute)

// The root of the single-component family: the classes below it inherit the limit, and refusals
// are reported in its name.
class SingleOne : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(SingleOne, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(SINGLE_ONE_MEMBERS)
};
// Repeats the attribute its base already has. With two carriers in one chain, the query has to
// choose, and the tests expect the base.
#define SINGLE_ONE_CHILD_MEMBERS(X) X(ClassAttribute, SingleComponentAttribute)

class SingleOneChild : public SingleOne
{
    TAVIX_MANAGED_CLASS(SingleOneChild, SingleOne)

    TAVIX_MANAGED_MEMBERS(SINGLE_ONE_CHILD_MEMBERS)
};
// Carries no attribute of its own, so whatever a query finds for it comes from further up the
// chain.
class BelowSingle : public SingleOneChild
{
    TAVIX_MANAGED_CLASS(BelowSingle, SingleOneChild)
};
#define NEEDS_SINGLE_MEMBERS(X)                                                                    \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<SingleOne>()); })

// Needs a script class that allows one per game object.
class NeedsSingle : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NeedsSingle, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(NEEDS_SINGLE_MEMBERS)
};
// Pong is declared only after Ping. The macro makes the cycle possible, since its body is not read
// until it is expanded.
#define PING_MEMBERS(X)                                                                            \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<Pong>()); })

// Each needs the other.
class Ping : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Ping, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(PING_MEMBERS)
};
#define PONG_MEMBERS(X)                                                                            \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<Ping>()); })

// Closes the cycle with Ping: following needs without remembering the scripts already planned
// would never end.
class Pong : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Pong, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(PONG_MEMBERS)
};
// Allows one per game object through its base.
class SingleOneSibling : public SingleOne
{
    TAVIX_MANAGED_CLASS(SingleOneSibling, SingleOne)
};
// The order matters to the test: Needy, which can be added, comes before SingleOneSibling, which
// may be refused. Code that added each need as it was checked would leave Needy behind.
#define NEEDS_PAIR_MEMBERS(X)                                                                      \
    X(ClassAttribute, NeedsComponentsAttribute,                                                    \
      [](System::Object* a) { Needs(a)->ctor(TypeOf<Needy>(), TypeOf<SingleOneSibling>()); })

// Needs a free script and one that may be refused.
class NeedsPair : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(NeedsPair, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(NEEDS_PAIR_MEMBERS)
};
#define EDITOR_TOOL_MEMBERS(X) X(ClassAttribute, RunInEditorAttribute)

class EditorTool : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(EditorTool, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(EDITOR_TOOL_MEMBERS)
};
// Has no attribute itself, so it counts as an editor script only if the query walks up to its
// base.
class EditorToolChild : public EditorTool
{
    TAVIX_MANAGED_CLASS(EditorToolChild, EditorTool)
};
}  // namespace AttributeScripts

namespace
{
using TavixEngine::NeedsComponentsAttribute;
using TavixEngine::RunInEditorAttribute;
using TavixEngine::SingleComponentAttribute;

// Gives the member macros a short name to use. The registrations expand them at global scope,
// where the using directive below makes the script classes visible as well.
template <class T>
System::Type* TypeOf()
{
    return System::TypeOf<T>();
}
// The cast is unchecked. It holds because the macros that call this name NeedsComponentsAttribute
// as the attribute to create.
NeedsComponentsAttribute* Needs(System::Object* attribute)
{
    return static_cast<NeedsComponentsAttribute*>(attribute);
}
}  // namespace

using namespace AttributeScripts;

// The assembly, namespace and class names are how a class is found by name: the last test looks up
// "Needy" and sets up its script with the same namespace and assembly.
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::Needy, "Assembly-Game", "Game", "Needy",
                                 NEEDY_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::NeedierChild, "Assembly-Game", "Game",
                                 "NeedierChild", NEEDIER_CHILD_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::Crowded, "Assembly-Game", "Game", "Crowded",
                                 CROWDED_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::SingleOne, "Assembly-Game", "Game", "SingleOne",
                                 SINGLE_ONE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::SingleOneChild, "Assembly-Game", "Game",
                                 "SingleOneChild", SINGLE_ONE_CHILD_MEMBERS);
// No attributes of its own to register. What the base classes carry is registered with them.
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::BelowSingle, "Assembly-Game", "Game",
                                 "BelowSingle", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::NeedsSingle, "Assembly-Game", "Game",
                                 "NeedsSingle", NEEDS_SINGLE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::Ping, "Assembly-Game", "Game", "Ping",
                                 PING_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::Pong, "Assembly-Game", "Game", "Pong",
                                 PONG_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::SingleOneSibling, "Assembly-Game", "Game",
                                 "SingleOneSibling", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::NeedsPair, "Assembly-Game", "Game", "NeedsPair",
                                 NEEDS_PAIR_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::EditorTool, "Assembly-Game", "Game",
                                 "EditorTool", EDITOR_TOOL_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AttributeScripts::EditorToolChild, "Assembly-Game", "Game",
                                 "EditorToolChild", TAVIX_NO_MEMBERS);

namespace
{
using TavixEngine::AttributeHelperEngine;

// Turns a null array into an empty vector, so the two look the same in a comparison. The cases
// where null itself is the expected answer call the query directly.
std::vector<System::Type*> Required(System::Type* type)
{
    System::ArrayOf<System::Type*>* array = AttributeHelperEngine::GetRequiredComponents(type);
    if (array == nullptr)
        return {};
    return std::vector<System::Type*>(array->begin(), array->end());
}

TEST(AttributeHelperEngine, RequiredComponentsOfTheChain)
{
    struct Case
    {
        System::Type* type;
        std::vector<System::Type*> required;
    };
    // The shape of the result depends on the chain. A single attribute gives its three slots as
    // they are, nulls included; once a second attribute is found, the types are gathered into a
    // list without nulls. NeedierChild thus gets two entries and Crowded four.
    const Case cases[] = {
        {TypeOf<Needy>(), {TypeOf<TavixEngine::Transform>(), nullptr, nullptr}},
        {TypeOf<NeedierChild>(),
         {TypeOf<TavixEngine::Behaviour>(), TypeOf<TavixEngine::Transform>()}},
        {TypeOf<Crowded>(),
         {TypeOf<TavixEngine::Transform>(), TypeOf<TavixEngine::Behaviour>(), TypeOf<Needy>(),
          TypeOf<SingleOne>()}},
    };
    for (const Case& c : cases)
    {
        // The pointer difference gives the index of the failing case. It works because the loop
        // takes the case by reference; a copy would not lie inside the array.
        SCOPED_TRACE(testing::Message() << (&c - cases));
        EXPECT_EQ(Required(c.type), c.required);
    }
    // None at all, and attributes of MonoBehaviour or above are never seen.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(TypeOf<BelowSingle>()), nullptr);
    // The walk up the chain stops at MonoBehaviour, so asking for MonoBehaviour itself finds
    // nothing. A null type is accepted and gives null too.
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(TypeOf<TavixEngine::MonoBehaviour>()),
              nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetRequiredComponents(nullptr), nullptr);
}

TEST(AttributeHelperEngine, TheClassNearestMonoBehaviourDisallowsMultipleInclusion)
{
    // The chain is BelowSingle, SingleOneChild, SingleOne, MonoBehaviour. The two in the middle
    // both carry the attribute, and the last one met before MonoBehaviour wins, so the answer is
    // SingleOne.
    EXPECT_EQ(
        AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<BelowSingle>()),
        TypeOf<SingleOne>());
    // The class asked about carries the attribute itself, yet the answer is still its base.
    EXPECT_EQ(
        AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<SingleOneChild>()),
        TypeOf<SingleOne>());
    // Needy has an attribute, but of another class, so it must not count.
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(TypeOf<Needy>()),
              nullptr);
    EXPECT_EQ(AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(nullptr), nullptr);
}

TEST(AttributeHelperEngine, EditorScriptsAnywhereInTheChain)
{
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditorTool>()));
    EXPECT_TRUE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<EditorToolChild>()));
    // This chain has attributes, though none that marks an editor script.
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(TypeOf<BelowSingle>()));
    EXPECT_FALSE(AttributeHelperEngine::CheckIsEditorScript(nullptr));
}

TEST_F(ScriptComponentTest, ScriptsGetTheirRequiredComponentsAndOneOfASingleClass)
{
    GameObject& gameObject = NewGameObject("Hero");
    auto* managed = static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&gameObject));
    // Adding one script brings in another: the object starts with one component, then gets
    // SingleOne and NeedsSingle, which makes three.
    ASSERT_NE(managed->AddComponent<NeedsSingle>(), nullptr);
    // The needed script comes first.
    ASSERT_EQ(gameObject.GetComponentCount(), 3);
    EXPECT_EQ(GetOrCreateScriptingObject(&gameObject.GetComponentAtIndex(1)),
              managed->GetComponent<SingleOne>());
    EXPECT_NE(managed->GetComponent<NeedsSingle>(), nullptr);

    // The error is announced before the call that logs it. The message has one line here, because
    // the script in the way is the very class that sets the limit.
    TestLog::ExpectError(
        "Can't add 'SingleOne' to Hero because a 'SingleOne' is already added to the game object!");
    EXPECT_EQ(managed->AddComponent<SingleOne>(), nullptr);
    // The limit covers derived classes: SingleOneChild is refused because both scripts trace back
    // to SingleOne.
    TestLog::ExpectError("Can't add 'SingleOneChild' to Hero because a 'SingleOne' is already "
                         "added to the game object!");
    EXPECT_EQ(managed->AddComponent<SingleOneChild>(), nullptr);
    // A derived class already there names the class that allows one.
    GameObject& other = NewGameObject("Other");
    auto* otherManaged = static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&other));
    ASSERT_NE(otherManaged->AddComponent<SingleOneChild>(), nullptr);
    // The reverse order, with the derived script there first. Its name differs from the class that
    // sets the limit, so a second line names that class.
    TestLog::ExpectError("Can't add 'SingleOne' to Other because a 'SingleOneChild' is already "
                         "added to the game object!\nA GameObject can only contain one "
                         "'SingleOne' component");
    EXPECT_EQ(otherManaged->AddComponent<SingleOne>(), nullptr);
    // The two refused adds left the first object as it was.
    EXPECT_EQ(gameObject.GetComponentCount(), 3);
}
TEST_F(ScriptComponentTest, AScriptAndWhatItNeedsAreCheckedAsOnePlan)
{
    GameObject& gameObject = NewGameObject("Hero");
    auto* managed = static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&gameObject));
    // Two scripts that need each other: each is added once, the needed one first.
    ASSERT_NE(managed->AddComponent<Ping>(), nullptr);
    // Ping needs Pong, and Pong needs Ping, which is already planned, so the search ends there.
    // With the component the object starts with, that makes three: Pong at index 1 and Ping at
    // index 2.
    ASSERT_EQ(gameObject.GetComponentCount(), 3);
    EXPECT_EQ(GetOrCreateScriptingObject(&gameObject.GetComponentAtIndex(1)),
              managed->GetComponent<Pong>());
    EXPECT_EQ(GetOrCreateScriptingObject(&gameObject.GetComponentAtIndex(2)),
              managed->GetComponent<Ping>());

    // A refused need refuses the whole plan: nothing of it is added.
    GameObject& other = NewGameObject("Other");
    auto* otherManaged = static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&other));
    // Puts a script of the SingleOne family in place, so that the second need of NeedsPair is
    // bound to be refused.
    ASSERT_NE(otherManaged->AddComponent<SingleOneChild>(), nullptr);
    // The message names the need that was refused, not NeedsPair, the script that was asked for.
    TestLog::ExpectError("Can't add 'SingleOneSibling' to Other because a 'SingleOneChild' is "
                         "already added to the game object!\nA GameObject can only contain one "
                         "'SingleOne' component");
    EXPECT_EQ(otherManaged->AddComponent<NeedsPair>(), nullptr);
    // The first component and SingleOneChild are all there is. Needy could have been added by
    // itself, but it must not stay when the plan fails.
    EXPECT_EQ(other.GetComponentCount(), 2);
}

TEST_F(ScriptComponentTest, AScriptAssetInABadStateRefusesItsComponent)
{
    // The last two rows differ only in the editor flag, and the expected text changes with it.
    // When both reasons apply, the editor one is therefore reported.
    struct Case
    {
        const char* className;
        bool editorScript;
        const char* refusal;  // null: added
    } cases[] = {
        {"Needy", false, nullptr},
        {"Preferences", false,
         "Can't add script behaviour Preferences. The script needs to derive from MonoBehaviour!"},
        {"Preferences", true,
         "Can't add script behaviour Preferences because it is an editor script. To attach a "
         "script it needs to be outside the 'Editor' folder."},
    };
    for (const Case& c : cases)
    {
        auto* script = static_cast<MonoScript*>(
            CreateObjectFromClassID(ClassID(MonoScript), 0, kMemBaseObject, kCreateObjectDefault));
        script->SetName(c.className);
        // The class name, namespace, assembly and editor flag are set before Rebuild, and the
        // component is added after it, so the refusal is judged on the rebuilt script.
        script->Init(EngineString(), c.className, "Game", "Assembly-Game.dll", c.editorScript);
        script->Rebuild();
        GameObject& gameObject = NewGameObject(c.className);
        EngineString error;
        // Calls the engine's function directly, so the reason comes back in the error string and
        // no logged error has to be announced.
        Component* added = AddComponent(gameObject, ClassID(MonoBehaviour),
                                        TestWorld::GameClass(c.className), &error);
        // Component and text must agree: an added component leaves the error empty, and a refused
        // one comes with its exact reason.
        EXPECT_EQ(added != nullptr, c.refusal == nullptr) << c.className;
        EXPECT_EQ(error, c.refusal != nullptr ? c.refusal : "") << c.className;
        // The component goes before the script asset it was made from.
        if (added != nullptr)
            DestroyObjectImmediate(added);
        // The asset is destroyed in every pass, because the next row may describe the same class
        // in another state, as the two "Preferences" rows do.
        DestroySingleObject(script);
    }
}
}  // namespace

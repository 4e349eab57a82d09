/*
 * Checks the component search behind the script queries on a small tree of game objects that is
 * built anew for each test. The tests fill a ComponentQuery and pass it to
 * GetComponentsImplementation, which answers with an array, a single object or a filled list,
 * depending on the fields set. Results are turned into "object:class" text, so one comparison
 * covers content, type and order. The fast path for a single component is called directly, without
 * a query.
 */
#include <gtest/gtest.h>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Runtime/Mono/ComponentQuery.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

namespace
{
using ComponentList = System::Collections::Generic::List<TavixEngine::Component*>;

// Root "P" (Runner) with children "A" (DerivedRunner, with child "G": Runner)
// and "I" (inactive, Runner).
class ComponentQueryTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as the game objects and scripts below are made in the world it
        // sets up.
        ScriptComponentTest::SetUp();
        m_Root = &NewGameObject("P");
        AddScript(*m_Root, "Runner");
        GameObject& a = Child(*m_Root, "A");
        AddScript(a, "DerivedRunner");
        AddScript(Child(a, "G"), "Runner");
        GameObject& inactive = Child(*m_Root, "I");
        AddScript(inactive, "Runner");
        inactive.SetActive(false);
        // G is the only child of A, hence index 0.
        m_Leaf = static_cast<GameObject*>(&a.GetTransform()->GetChild(0).GetGameObject());
        // Drops what the scripts logged while the tree was built.
        TakeLog();
    }

    GameObject& Child(GameObject& parent, const char* name)
    {
        GameObject& child = NewGameObject(name);
        child.GetTransform()->SetParent(parent.GetTransform());
        return child;
    }

    static ScriptingSystemTypeObjectPtr TypeOf(ScriptingClassPtr klass)
    {
        return ScriptingClassGetSystemType(klass);
    }

    // "<game object>:<class>" of each managed object, in order.
    static std::string Describe(ScriptingObjectPtr object)
    {
        // The name comes from the engine object and the class from the managed one. A component
        // answers with the name of its game object, which is how "P:Runner" arises. The object
        // must not be null.
        auto* engine = ScriptingObjectGetEnginePtr(object);
        return std::string(engine->GetName()) + ":" +
               ScriptingClassGetName(ScriptingObjectGetClass(object));
    }
    static Lines Describe(ScriptingArrayPtr array)
    {
        Lines lines;
        for (int32_t i = 0; i < ScriptingArrayLength(array); ++i)
            lines.push_back(Describe(ScriptingArrayGetReference(array, i)));
        return lines;
    }

    GameObject* m_Root = nullptr;
    // G, the deepest object, from which the upward search starts.
    GameObject* m_Leaf = nullptr;
};

TEST_F(ComponentQueryTest, SearchesByEngineAndScriptTypeDownAndUp)
{
    ScriptingClassPtr runner = TestWorld::GameClass("Runner");
    ScriptingClassPtr derived = TestWorld::GameClass("DerivedRunner");
    ScriptingClassPtr behaviour = TestWorld::EngineClass("Behaviour");
    ScriptingClassPtr transform = TestWorld::EngineClass("Transform");
    struct Case
    {
        const char* name;
        ScriptingClassPtr type;
        bool fromLeaf;
        bool recursive;
        // 0 searches down through the children, 1 up through the parents.
        int32_t direction;
        bool includeInactive;
        Lines found;
    } cases[] = {
        {"own script", runner, false, false, 0, false, {"P:Runner"}},
        {"derived scripts",
         runner,
         false,
         true,
         0,
         false,
         {"P:Runner", "A:DerivedRunner", "G:Runner"}},
        {"inactive too",
         runner,
         false,
         true,
         0,
         true,
         {"P:Runner", "A:DerivedRunner", "G:Runner", "I:Runner"}},
        {"only the derived class", derived, false, true, 0, true, {"A:DerivedRunner"}},
        {"engine base class",
         behaviour,
         false,
         true,
         0,
         false,
         {"P:Runner", "A:DerivedRunner", "G:Runner"}},
        {"engine class",
         transform,
         false,
         true,
         0,
         false,
         {"P:Transform", "A:Transform", "G:Transform"}},
        {"parents", runner, true, true, 1, false, {"G:Runner", "A:DerivedRunner", "P:Runner"}},
        {"parents of the root", runner, false, true, 1, false, {"P:Runner"}},
    };
    // Each case runs twice, first for the whole array and then for a single object, which must be
    // the first of the expected ones.
    for (const Case& c : cases)
    {
        ComponentQuery query;
        query.gameObject = c.fromLeaf ? m_Leaf : m_Root;
        query.type = TypeOf(c.type);
        query.recursive = c.recursive;
        query.direction = c.direction;
        query.includeInactive = c.includeInactive;
        query.typedArray = true;
        auto* array = reinterpret_cast<ScriptingArrayPtr>(GetComponentsImplementation(query));
        EXPECT_EQ(Describe(array), c.found) << c.name;
        // The array has the requested type as its element type, whatever was found: asking for
        // Behaviour gives a Behaviour array even though it holds Runner objects.
        EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(array)),
                  ScriptingArrayClassGet(c.type, 1))
            << c.name;

        // typedArray stays set from the first run, so this also shows that single takes precedence
        // over it.
        query.single = true;
        ScriptingObjectPtr first = GetComponentsImplementation(query);
        EXPECT_EQ(first != nullptr ? Describe(first) : "", c.found.empty() ? "" : c.found[0])
            << c.name;
    }
}

TEST_F(ComponentQueryTest, TheFastPathFindsComponentsOfInactiveObjects)
{
    // Child 1 of the root is I, the inactive one.
    GameObject& inactive = m_Root->GetTransform()->GetChild(1).GetGameObject();
    ScriptingObjectPtr script =
        GetComponentFastPathImpl(inactive, TypeOf(TestWorld::GameClass("Runner")));
    // Has to stop the test on null, because Describe would dereference it.
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(Describe(script), "I:Runner");
    // Every component matches the base class, so the answer is the first one on the object, its
    // Transform.
    EXPECT_EQ(
        Describe(GetComponentFastPathImpl(inactive, TypeOf(TestWorld::EngineClass("Component")))),
        "I:Transform");
    EXPECT_EQ(GetComponentFastPathImpl(inactive, TypeOf(TestWorld::GameClass("DerivedRunner"))),
              nullptr);
}

TEST_F(ComponentQueryTest, FillsAListInPlaceWhenItHasRoom)
{
    // A list may still hold items of its own: those past the found ones go.
    auto* held =
        static_cast<TavixEngine::Component*>(GetOrCreateScriptingObject(m_Root->GetTransform()));
    // The search finds three scripts, P, A and G. A capacity of 3 or 8 therefore keeps the backing
    // array, while 2 and 0 need a new one.
    struct Case
    {
        int32_t capacity;
        int32_t held;
        bool sameItems;
    } cases[] = {{8, 0, true},  {3, 0, true}, {2, 0, false},
                 {0, 0, false}, {8, 6, true}, {8, 8, true}};
    for (const Case& c : cases)
    {
        ComponentList* list = New<ComponentList>(c.capacity);
        // Filling and clearing leaves a count of 0 with the array still allocated: capacity 8
        // gives eight free slots. The items held are then added from slot 0.
        for (int32_t i = 0; i < c.capacity; ++i)
            list->Add(nullptr);
        list->Clear();
        for (int32_t i = 0; i < c.held; ++i)
            list->Add(held);
        auto* before = list->_items;
        // Read only after the list is prepared, since Add and Clear change the version too. The
        // query itself must raise it by exactly one, however many items it writes.
        const int32_t version = list->_version;
        ComponentQuery query;
        query.gameObject = m_Root;
        query.type = TypeOf(TestWorld::GameClass("Runner"));
        query.resultList = list;
        query.recursive = true;
        // The results go into the list, so the return value is null.
        EXPECT_EQ(GetComponentsImplementation(query), nullptr);
        EXPECT_EQ(list->_items == before, c.sameItems) << c.capacity;
        EXPECT_EQ(list->get_Count(), 3);
        EXPECT_EQ(list->_version, version + 1);
        EXPECT_EQ(Describe(list->_items->Data()[2]), "G:Runner");
        // With 8 held items, slots 3 to 7 contained the Transform before the query; they must be
        // null now, or the list would keep objects alive beyond its count.
        for (int32_t i = 3; i < list->get_Capacity(); ++i)
        {
            EXPECT_EQ(list->_items->Data()[i], nullptr) << i;
        }
        if (!c.sameItems)
        {
            // A replaced array is sized to the three results with no spare room.
            EXPECT_EQ(list->get_Capacity(), 3);
        }
    }
}

TEST_F(ComponentQueryTest, AnswersMoreComponentsThanTheSearchKeepsAtHand)
{
    GameObject& wide = NewGameObject("W");
    // W itself has no script, so only the children count. They are expected in order of creation,
    // with C10 after C9 and not after C1.
    for (int i = 0; i < 20; ++i)
        AddScript(Child(wide, ("C" + std::to_string(i)).c_str()), "Runner");
    TakeLog();
    ComponentQuery query;
    query.gameObject = &wide;
    query.type = TypeOf(TestWorld::GameClass("Runner"));
    query.recursive = true;
    const Lines found =
        Describe(reinterpret_cast<ScriptingArrayPtr>(GetComponentsImplementation(query)));
    // Stops the test on a wrong size, as the loop below indexes all twenty entries.
    ASSERT_EQ(found.size(), 20u);
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_EQ(found[size_t(i)], "C" + std::to_string(i) + ":Runner");
    }
}

TEST_F(ComponentQueryTest, ANullTypeRaisesIntoTheScript)
{
    ComponentQuery query;
    // The type is left unset, which is the condition under test.
    query.gameObject = m_Root;
    try
    {
        GetComponentsImplementation(query);
        // Reached only when the call returns normally.
        FAIL() << "no exception";
    }
    catch (const ScriptingThrownException& thrown)
    {
        // The C++ exception carries the managed one, so both the managed class and its message can
        // be checked.
        EXPECT_STREQ(ScriptingClassGetName(ScriptingObjectGetClass(thrown.GetException())),
                     "ArgumentException");
        EXPECT_EQ(ScriptingStringToStdString(thrown.GetException()->m_Message),
                  "Type cannot be null.");
    }
}
}  // namespace

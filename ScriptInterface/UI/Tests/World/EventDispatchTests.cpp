// UI events reach the components that implement the kind's handler interface.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/EventDispatcher.h"
#include "ScriptInterface/UI/EventSystem.h"

namespace DispatchScripts
{
using namespace TavixEngine::UI;

// One log shared by all script instances, so its text shows the order of calls across objects.
// Tests compare the whole string, trailing spaces included.
std::string g_Calls;
// An extra action that a recorder tagged 'P' takes and runs after noting a click; empty means
// there is none.
std::function<void()> g_OnClick;

// Used both inside the class and in its registration at the end of the file. A handler kind added
// to the C++ bases has to be listed here too, along with its method.
#define HANDLER_RECORDER_MEMBERS(X)                                                                \
    X(Interface, PointerClickHandler)                                                              \
    X(Interface, SelectHandler)                                                                    \
    X(Interface, DeselectHandler)                                                                  \
    X(Interface, MoveHandler)                                                                      \
    X(Field, char16_t, tag, kScriptingFieldPublic)                                                 \
    X(Field, bool, throws, kScriptingFieldPublic)                                                  \
    X(Methods, OnPointerClick, OnSelect, OnDeselect, OnMove)

// Writes "<tag><kind> " for every event it receives; may throw instead.
class HandlerRecorder : public TavixEngine::MonoBehaviour,
                        public PointerClickHandler,
                        public SelectHandler,
                        public DeselectHandler,
                        public MoveHandler
{
    TAVIX_MANAGED_CLASS(HandlerRecorder, TavixEngine::MonoBehaviour)

    void Note(const char* kind)
    {
        // The call is noted before the throw, so a throwing handler still shows in the log: tag
        // 'A' with kind "click" adds "Aclick ".
        g_Calls += std::string(1, static_cast<char>(tag)) + kind + " ";
        if (throws)
            TavixEngine::ThrowManagedException(
                New<System::InvalidOperationException>(System::String::New("boom")));
    }
    void OnPointerClick(PointerEventData*) override
    {
        Note("click");
        if (g_OnClick && tag == 'P')
        {
            // The action runs from a local, so the callable stays alive even if the global is
            // reassigned or this component is destroyed while it runs.
            auto again = std::move(g_OnClick);
            again();
        }
    }
    void OnSelect(EventData*) override { Note("select"); }
    void OnDeselect(EventData*) override { Note("deselect"); }
    void OnMove(MoveEventData*) override { Note("move"); }

    TAVIX_MANAGED_MEMBERS(HANDLER_RECORDER_MEMBERS)
};

#define RESELECTOR_MEMBERS(X)                                                                      \
    X(Interface, SelectHandler)                                                                    \
    X(Field, TavixEngine::GameObject*, target, kScriptingFieldPublic)                              \
    X(Method, OnSelect)

// Selects its target again while a selection runs.
class Reselector : public TavixEngine::MonoBehaviour, public SelectHandler
{
    TAVIX_MANAGED_CLASS(Reselector, TavixEngine::MonoBehaviour)

    void OnSelect(EventData* eventData) override
    {
        // Noted before the nested request, so the log proves that the handler ran even when the
        // request is refused.
        g_Calls += "reselect ";
        eventData->set_selectedObject(target);
    }
    TAVIX_MANAGED_MEMBERS(RESELECTOR_MEMBERS)
};

// Adds no behaviour to EventSystem; it gives AddScript a registered script class to create by
// name.
class TestEventSystem : public EventSystem
{
    TAVIX_MANAGED_CLASS(TestEventSystem, EventSystem)
};
}  // namespace DispatchScripts

namespace EventDispatchTests
{
using namespace TavixEngine::UI;
using DispatchScripts::g_Calls;
using DispatchScripts::HandlerRecorder;
using ScriptingAPITests::ThrownWithMessage;
using ManagedObject = TavixEngine::GameObject;

// The logged form of the exception from Note: class name, colon, message. It has to change
// together with the "boom" there.
const char kBoom[] = "InvalidOperationException: boom";

class EventDispatchTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Both globals outlive a test, so calls or an unused action left by an earlier one are
        // dropped here.
        g_Calls.clear();
        DispatchScripts::g_OnClick = nullptr;
        // One record serves all clicks of a test. Its event system can be null because the
        // recorders never look into the record.
        m_Click = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        // The current event system is static and would otherwise still refer to an object of the
        // finished test.
        EventSystem::set_current(nullptr);
    }
    // Creates the script by its registered name and casts the managed instance, so the fields can
    // be set directly. The order of these calls on one object is the component order that the
    // tests expect in the log.
    HandlerRecorder* AddRecorder(GameObject& gameObject, char tag, bool throws = false)
    {
        auto* recorder =
            static_cast<HandlerRecorder*>(AddScript(gameObject, "HandlerRecorder")->GetInstance());
        recorder->tag = tag;
        recorder->throws = throws;
        return recorder;
    }
    // The dispatcher takes and returns managed objects, while the fixture makes native ones; tests
    // convert with this on both sides of a comparison.
    static ManagedObject* Managed(GameObject& gameObject)
    {
        return TavixEngine::ManagedOf<ManagedObject>(&gameObject);
    }
    // The members are references, so unpacking a Chain with structured bindings names the scene
    // objects themselves and copies none of them.
    struct Chain
    {
        GameObject& child;
        GameObject& parent;
        GameObject& grandparent;
    };
    // Three new objects, made in this order: child under parent under grandparent.
    Chain NewChain(const char* child = "Child", const char* parent = "Parent",
                   const char* grandparent = "Grandparent")
    {
        // Braced initialisers are evaluated left to right, which guarantees the order of creation;
        // function arguments in parentheses would not.
        Chain chain{NewGameObject(child), NewGameObject(parent), NewGameObject(grandparent)};
        SetParent(chain.child, chain.parent);
        SetParent(chain.parent, chain.grandparent);
        return chain;
    }
    static void SetParent(GameObject& child, GameObject& parent)
    {
        Managed(child)->get_transform()->SetParent(Managed(parent)->get_transform());
    }
    // True means that the target had an active handler, not that the handler succeeded: it stays
    // true when the handler throws.
    bool Click(GameObject& target)
    {
        return EventDispatcher::Execute<PointerClickHandler>(
            Managed(target), m_Click, EventDispatcher::get_pointerClickHandler());
    }

    PointerEventData* m_Click = nullptr;
};

TEST_F(EventDispatchTest, EveryEnabledHandlerOfTheObjectRunsInComponentOrder)
{
    GameObject& target = NewGameObject("Target");
    AddRecorder(target, 'A');
    HandlerRecorder* b = AddRecorder(target, 'B');
    AddRecorder(target, 'C');
    EXPECT_TRUE(Click(target));
    EXPECT_EQ(g_Calls, "Aclick Bclick Cclick ");

    g_Calls.clear();
    // A disabled component is passed over without ending the run, so C still gets the click, and
    // the two handlers left keep the answer true.
    b->set_enabled(false);
    EXPECT_TRUE(Click(target));
    EXPECT_EQ(g_Calls, "Aclick Cclick ");
}

TEST_F(EventDispatchTest, AnInactiveMissingOrDestroyedTargetHasNoHandlers)
{
    GameObject& target = NewGameObject("Target");
    AddRecorder(target, 'A');
    target.SetActive(false);
    EXPECT_FALSE(Click(target));
    EXPECT_FALSE(EventDispatcher::Execute<PointerClickHandler>(
        nullptr, m_Click, EventDispatcher::get_pointerClickHandler()));

    GameObject& doomed = NewGameObject("Doomed");
    AddRecorder(doomed, 'D');
    // The managed reference is taken while the object is alive, so the calls below get a non-null
    // reference whose engine object is gone, a different case from the plain null above.
    ManagedObject* destroyed = Managed(doomed);
    // Removes the last entry of the fixture's list before the object is destroyed. This relies on
    // doomed being the object made most recently.
    m_GameObjects.pop_back();
    DestroyObjectImmediate(&doomed);
    EXPECT_FALSE(EventDispatcher::Execute<PointerClickHandler>(
        destroyed, m_Click, EventDispatcher::get_pointerClickHandler()));
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  destroyed, m_Click, EventDispatcher::get_pointerClickHandler()),
              nullptr);
    EXPECT_EQ(EventDispatcher::GetEventHandler<PointerClickHandler>(destroyed), nullptr);
    EXPECT_EQ(g_Calls, "");
}

TEST_F(EventDispatchTest, AnObjectUnderAnInactiveParentHasNoHandlers)
{
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(child, 'C');
    AddRecorder(grandparent, 'G');
    parent.SetActive(false);
    // The child's own flag is still on, so the refusal below can only come from its inactive
    // parent.
    ASSERT_TRUE(child.IsSelfActive());
    EXPECT_FALSE(Click(child));
    // Inactive objects are passed over and do not end the walk. The grandparent sits above the
    // inactive parent, so it is still active and takes the click.
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  Managed(child), m_Click, EventDispatcher::get_pointerClickHandler()),
              Managed(grandparent));
    EXPECT_EQ(g_Calls, "Gclick ");
}

TEST_F(EventDispatchTest, AThrowingHandlerIsLoggedAndTheNextStillRuns)
{
    GameObject& target = NewGameObject("Target");
    AddRecorder(target, 'A', true);
    AddRecorder(target, 'B');
    TestLog::ExpectError(kBoom);
    // The exception stays inside the dispatcher: A notes its click and throws, B runs next, and
    // the answer is still true.
    EXPECT_TRUE(Click(target));
    EXPECT_EQ(g_Calls, "Aclick Bclick ");
}

TEST_F(EventDispatchTest, TheHierarchyStopsAtTheFirstObjectWithAHandler)
{
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(parent, 'P', true);
    AddRecorder(grandparent, 'G');
    TestLog::ExpectError(kBoom);
    // A handler that throws still counts as having handled the event. The child has no recorder,
    // the parent's one runs and fails, and the walk ends there without reaching G.
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  Managed(child), m_Click, EventDispatcher::get_pointerClickHandler()),
              Managed(parent));
    EXPECT_EQ(g_Calls, "Pclick ");
}

TEST_F(EventDispatchTest, TheWalkTestsEachComponentsOwnFlagsOnTheWayUp)
{
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(child, 'C')->set_enabled(false);
    AddRecorder(parent, 'D')->set_enabled(false);
    AddRecorder(parent, 'P');
    AddRecorder(grandparent, 'G');
    // The child's only handler is disabled, so the walk moves on. On the parent, D is disabled but
    // P is not, which is enough to stop there; only P is called.
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  Managed(child), m_Click, EventDispatcher::get_pointerClickHandler()),
              Managed(parent));
    EXPECT_EQ(g_Calls, "Pclick ");
}

TEST_F(EventDispatchTest, AHandlerThatDispatchesAgainKeepsTheOuterAnswer)
{
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(parent, 'P');
    AddRecorder(grandparent, 'G');
    auto [otherLeaf, otherMid, otherTop] = NewChain("OtherLeaf", "OtherMid", "OtherTop");
    AddRecorder(otherTop, 'O');
    // The init captures turn the structured bindings into ordinary references, which a lambda can
    // capture under C++17 rules as well.
    DispatchScripts::g_OnClick = [&, &otherLeaf = otherLeaf, &otherTop = otherTop]
    {
        EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                      Managed(otherLeaf), m_Click, EventDispatcher::get_pointerClickHandler()),
                  Managed(otherTop));
    };
    // The nested walk runs in the middle of this one and ends at another object. The outer walk
    // must still return its own parent object, and G must stay uncalled: P notes its click, then
    // O, then both walks end.
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  Managed(child), m_Click, EventDispatcher::get_pointerClickHandler()),
              Managed(parent));
    EXPECT_EQ(g_Calls, "Pclick Oclick ");
}

TEST_F(EventDispatchTest, AHandlerThatDestroysItsObjectStillEndsTheWalkThere)
{
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(parent, 'P');
    AddRecorder(grandparent, 'G');
    // Looked up before the walk, because the click destroys the native parent and it can't be used
    // for the lookup afterwards.
    ManagedObject* handler = Managed(parent);
    DispatchScripts::g_OnClick = [&parent = parent] { DestroyObjectImmediate(&parent); };
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  Managed(child), m_Click, EventDispatcher::get_pointerClickHandler()),
              handler);
    // The conversion to bool gives false for a destroyed object, so this shows that the walk
    // returned a reference to an object that no longer exists instead of null or the grandparent.
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(handler));
    EXPECT_EQ(g_Calls, "Pclick ");
}

TEST_F(EventDispatchTest, TheEventChainIsTheRootThenEachAncestorInAListReused)
{
    auto [child, parent, grandparent] = NewChain();
    auto [deepest, deeper, deep] = NewChain("Deepest", "Deeper", "Deep");
    // Joins the two chains into one of six: deepest, deeper, deep, child, parent, grandparent.
    SetParent(deep, child);
    // Starts with room for one item, so the chain of six forces it to grow.
    auto* chain = New<EventDispatcher::TransformList>(1);
    EventDispatcher::GetEventChain(Managed(deepest), chain);
    EXPECT_EQ(chain->get_Count(), 6);

    // Filling the same list again must replace its contents: a count of 3 and not 9 shows that the
    // old entries are gone. The start object comes first and the topmost ancestor last.
    EventDispatcher::GetEventChain(Managed(child), chain);
    ASSERT_EQ(chain->get_Count(), 3);
    EXPECT_EQ(chain->get_Item(0), Managed(child)->get_transform());
    EXPECT_EQ(chain->get_Item(1), Managed(parent)->get_transform());
    EXPECT_EQ(chain->get_Item(2), Managed(grandparent)->get_transform());

    EventDispatcher::GetEventChain(nullptr, chain);
    EXPECT_EQ(chain->get_Count(), 0);
}

// The walk takes a handler list for every object of the chain and a component
// list for every active one, each given back before the next object (the
// handlers found, once they ran); the pools end as those round trips leave
// them, and run a give-back action other than their own, or log a list given
// back twice, at each round trip.
struct PoolMark
{
    // A list that had to be made anew raises this count, so equal marks also show that the walk
    // made no lists.
    int32_t created;
    int32_t inactive;
    // Compared by address only, to tell whether the same list is back on top; null when the pool
    // holds none.
    const void* top;
    bool operator==(const PoolMark&) const = default;
};
template <typename Pool>
PoolMark Mark(Pool* pool)
{
    // The count is read first because Peek needs at least one item on the stack.
    const int32_t inactive = pool->get_inactiveCount();
    return {pool->get_createdCount(), inactive,
            inactive > 0 ? static_cast<const void*>(pool->m_Stack->Peek()) : nullptr};
}

using ComponentLists = ListPool<TavixEngine::Component*>;
// The counters are globals because the give-back actions are bound to plain functions, which have
// no state of their own to count in.
int g_HandlerGiveBacks = 0;
int g_ComponentGiveBacks = 0;
void CountHandlerGiveBack(EventDispatcher::HandlerList* list)
{
    ++g_HandlerGiveBacks;
    // The replacement action still has to empty the list, or the next taker would find the
    // handlers of an earlier object in it.
    list->Clear();
}
void CountComponentGiveBack(ComponentLists::List* list)
{
    ++g_ComponentGiveBacks;
    list->Clear();
}

TEST_F(EventDispatchTest, TheWalkLeavesItsListPoolsAsARoundTripPerObjectDoes)
{
    struct Case
    {
        const char* name;
        char handlerOn;  // 'C', 'P', 'G' or none
        // Matched, like handlerOn, against the first letter of the names Child, Parent and
        // Grandparent; 0 matches none of them.
        char inactive;   // the object made inactive, or none
        bool found;
        int handlerTrips;    // objects walked, the one with handlers included
        int componentTrips;  // active objects walked
    };
    // In "under an inactive parent" the walk visits three objects, so three handler lists, but
    // only the grandparent is active, so one component list. In "leaf" it ends at the child after
    // one of each. In "all inactive" the grandparent switches off everything below it, so no
    // component list is taken.
    const Case cases[] = {
        {"top", 'G', 0, true, 3, 3},
        {"leaf", 'C', 0, true, 1, 1},
        {"none", 0, 0, false, 3, 3},
        {"under an inactive parent", 'G', 'P', true, 3, 1},
        {"all inactive", 'G', 'G', false, 3, 0},
    };
    ObjectPool<EventDispatcher::HandlerList*>* handlerPool = EventDispatcher::HandlerPool();
    ComponentLists::Pool* componentPool = ComponentLists::GetPool();
    for (const Case& c : cases)
    {
        auto [child, parent, grandparent] = NewChain();
        GameObject* objects[] = {&child, &parent, &grandparent};
        for (GameObject* object : objects)
            if (c.handlerOn == object->GetName()[0])
                AddRecorder(*object, 'H');
        for (GameObject* object : objects)
            if (c.inactive == object->GetName()[0])
                object->SetActive(false);
        // A plain reference for the lambda to capture in place of the structured binding.
        GameObject& start = child;
        auto walk = [&]
        {
            return EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                       Managed(start), m_Click, EventDispatcher::get_pointerClickHandler()) !=
                   nullptr;
        };
        // A list taken now is given back at once, so each pool has one on top.
        handlerPool->Release(handlerPool->Get());
        componentPool->Release(componentPool->Get());
        // The first walk runs with the pools' own actions. Afterwards the created count, the
        // inactive count and the list on top must all match these marks, so no list was lost,
        // added or left in a different order on top.
        const PoolMark handlersBefore = Mark(handlerPool);
        const PoolMark componentsBefore = Mark(componentPool);
        EXPECT_EQ(walk(), c.found) << c.name;
        EXPECT_EQ(Mark(handlerPool), handlersBefore) << c.name;
        EXPECT_EQ(Mark(componentPool), componentsBefore) << c.name;
        // The marks do not look inside a list, so this checks separately that the list on top came
        // back empty.
        EXPECT_EQ(componentPool->m_Stack->Peek()->get_Count(), 0) << c.name;

        // Give-back actions of their own run at every round trip.
        auto* const handlerAction = handlerPool->m_ActionOnRelease;
        auto* const componentAction = componentPool->m_ActionOnRelease;
        handlerPool->m_ActionOnRelease = TavixEngine::Events::EventAction<
            EventDispatcher::HandlerList*>::Bind<&CountHandlerGiveBack>();
        componentPool->m_ActionOnRelease = TavixEngine::Events::EventAction<
            ComponentLists::List*>::Bind<&CountComponentGiveBack>();
        g_HandlerGiveBacks = g_ComponentGiveBacks = 0;
        // The answer is kept in a local so that the pools get their own actions back before any
        // check runs. The pools are shared, and later walks would otherwise go on counting.
        const bool found = walk();
        handlerPool->m_ActionOnRelease = handlerAction;
        componentPool->m_ActionOnRelease = componentAction;
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(g_HandlerGiveBacks, c.handlerTrips) << c.name;
        EXPECT_EQ(g_ComponentGiveBacks, c.componentTrips) << c.name;

        // A list given back twice sits on top twice: each round trip logs.
        ComponentLists::List* doubled = componentPool->Get();
        componentPool->Release(doubled);
        componentPool->m_Stack->Push(doubled);
        // One error is expected for each active object walked, so "top" expects three and "all
        // inactive" expects none.
        for (int i = 0; i < c.componentTrips; ++i)
            TestLog::ExpectError(
                "An element was given back to the pool while it is the last one given back.");
        // Reports from earlier cases are still in the log, so only the growth during this walk is
        // compared.
        const size_t reports = TestLog::Reports().size();
        EXPECT_EQ(walk(), c.found) << c.name;
        EXPECT_EQ(TestLog::Reports().size() - reports, size_t(c.componentTrips)) << c.name;
        // Takes the extra copy off again; otherwise two later takers could be handed the same list
        // at once.
        componentPool->m_Stack->Pop();
        // Each case walks three times: with the pools' own actions, with the counting ones and
        // with the doubled list. A found handler therefore notes three clicks.
        EXPECT_EQ(g_Calls, std::string(c.found ? "Hclick Hclick Hclick " : "")) << c.name;
        g_Calls.clear();
    }
}

TEST_F(EventDispatchTest, TheEventHandlerIsTheNearestObjectUpward)
{
    EXPECT_EQ(EventDispatcher::GetEventHandler<PointerClickHandler>(nullptr), nullptr);
    auto [child, parent, grandparent] = NewChain();
    AddRecorder(grandparent, 'G');
    EXPECT_EQ(EventDispatcher::GetEventHandler<PointerClickHandler>(Managed(child)),
              Managed(grandparent));
    // A recorder alone is not enough: it has to implement the interface asked for, and
    // HandlerRecorder is no SubmitHandler.
    EXPECT_EQ(EventDispatcher::GetEventHandler<SubmitHandler>(Managed(child)), nullptr);
    // Looking for a handler calls none, unlike ExecuteHierarchy.
    EXPECT_EQ(g_Calls, "");
}

TEST_F(EventDispatchTest, ARecordOfTheWrongClassIsLoggedAndCallsNothing)
{
    GameObject& target = NewGameObject("Target");
    AddRecorder(target, 'A');
    TestLog::ExpectError(
        "ArgumentException: The event record is a TavixEngine.EventSystems.EventData, the handler "
        "needs a TavixEngine.EventSystems.MoveEventData.");
    // The recorder does implement MoveHandler, so the answer is true. The mismatch shows only when
    // the record is handed over, and it is logged in place of the call to OnMove.
    EXPECT_TRUE(EventDispatcher::Execute<MoveHandler>(
        Managed(target), New<EventData>(static_cast<EventSystem*>(nullptr)),
        EventDispatcher::get_moveHandler()));
    EXPECT_EQ(g_Calls, "");
}

TEST_F(EventDispatchTest, ANullResultListRaises)
{
    GameObject& target = NewGameObject("Target");
    // The first part of the result is the exception's class; its message is not compared.
    EXPECT_EQ(ThrownWithMessage(
                  [&]
                  { EventDispatcher::GetEventList<PointerClickHandler>(Managed(target), nullptr); })
                  .first,
              "ArgumentException");
}

// A list of an interface holds the interface parts of its items, also when the
// query has to give the list a longer item array.
TEST_F(EventDispatchTest, ComponentsOfAnInterfaceFillAListOfThatInterface)
{
    GameObject& target = NewGameObject("Target");
    AddRecorder(target, 'A');
    AddRecorder(target, 'B');
    auto* handlers = New<System::Collections::Generic::List<SelectHandler*>>();
    // The first pass starts from an empty list that has to grow, and the second finds room already
    // there. A count of 2 both times shows that the query replaces the items and does not append.
    for (int pass = 0; pass < 2; ++pass)
    {
        g_Calls.clear();
        Managed(target)->GetComponents<SelectHandler>(handlers);
        ASSERT_EQ(handlers->get_Count(), 2);
        // The call goes through the interface pointer itself. With several bases this address can
        // differ from the component's, so an item stored without the conversion would not reach
        // OnSelect properly.
        for (int32_t i = 0; i < handlers->get_Count(); ++i)
            handlers->get_Item(i)->OnSelect(m_Click);
        EXPECT_EQ(g_Calls, "Aselect Bselect ") << "pass " << pass;
    }
}

// --- Selection ---

class SelectionTest : public EventDispatchTest
{
protected:
    // Tests call the returned system directly and do not depend on it being the current one.
    EventSystem* NewEventSystem()
    {
        return static_cast<EventSystem*>(
            AddScript(NewGameObject("EventSystem"), "TestEventSystem")->GetInstance());
    }
};

TEST_F(SelectionTest, OnlyAChangeSendsDeselectAndSelect)
{
    EventSystem* system = NewEventSystem();
    GameObject& a = NewGameObject("A");
    GameObject& b = NewGameObject("B");
    AddRecorder(a, 'A');
    AddRecorder(b, 'B');
    system->SetSelectedGameObject(Managed(a));
    // Selecting the object that is already selected sends nothing, so the log keeps its single
    // entry.
    system->SetSelectedGameObject(Managed(a));
    EXPECT_EQ(g_Calls, "Aselect ");
    // The old object hears of the change before the new one: A is deselected, then B is selected.
    system->SetSelectedGameObject(Managed(b));
    EXPECT_EQ(g_Calls, "Aselect Adeselect Bselect ");
    // Null clears the selection: B is deselected and no select event follows.
    system->SetSelectedGameObject(nullptr);
    EXPECT_EQ(g_Calls, "Aselect Adeselect Bselect Bdeselect ");
    EXPECT_EQ(system->get_currentSelectedGameObject(), nullptr);
}

TEST_F(SelectionTest, SelectingFromASelectHandlerIsRefused)
{
    EventSystem* system = NewEventSystem();
    GameObject& a = NewGameObject("A");
    GameObject& other = NewGameObject("Other");
    auto* reselector =
        static_cast<DispatchScripts::Reselector*>(AddScript(a, "Reselector")->GetInstance());
    // The handler on A asks for Other, a different object, so the request is a real change and not
    // a repeat of the selection under way.
    reselector->target = Managed(other);
    TestLog::ExpectError("Cannot select Other while another selection change is running.");
    system->SetSelectedGameObject(Managed(a));
    EXPECT_EQ(g_Calls, "reselect ");
    // The refused request leaves the outer change intact, so A ends up selected.
    EXPECT_EQ(system->get_currentSelectedGameObject(), Managed(a));
    // The flag has to be down again after the refusal, or later selections would be refused as
    // well.
    EXPECT_FALSE(system->get_alreadySelecting());
}
}  // namespace EventDispatchTests

using namespace DispatchScripts;

// The class name given here is the one the tests pass to AddScript, so the two have to stay equal.
// The member list is the same macro that the class body uses.
TAVIX_MANAGED_CLASS_REGISTRATION(HandlerRecorder, "Assembly-Game", "Game", "HandlerRecorder",
                                 HANDLER_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Reselector, "Assembly-Game", "Game", "Reselector",
                                 RESELECTOR_MEMBERS);

// The class declares no fields, methods or handler interfaces of its own, hence the empty member
// list.
TAVIX_MANAGED_CLASS_REGISTRATION(TestEventSystem, "Assembly-Game", "Game", "TestEventSystem",
                                 TAVIX_NO_MEMBERS);

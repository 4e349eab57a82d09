// An event trigger answers every UI event kind with its entries' callbacks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/EventSystem.h"
#include "ScriptInterface/UI/EventTrigger.h"
#include "ScriptInterface/UI/Tests/World/UIAssemblyFixture.h"

namespace TriggerScripts
{
using namespace TavixEngine::UI;

// Filled by the two callbacks below in the order they run. SetUp empties it, and a test that
// checks several calls in turn empties it between them.
std::vector<std::string> g_Calls;

// A free function, because Entry takes its handler as a template argument. The event data is
// ignored; only the fact and the order of the call are recorded.
void First(EventData*)
{
    g_Calls.push_back("first");
}

void Second(EventData*)
{
    g_Calls.push_back("second");
}

// Adds nothing to EventTrigger; it gives the tests a registered script class that AddScript can
// find by name.
class TestEventTrigger : public EventTrigger
{
    TAVIX_MANAGED_CLASS(TestEventTrigger, EventTrigger)
};

// The element type is the same as in the trigger's own list. Only the field's name differs, and
// that name is what the loading test depends on.
#define FORMER_TRIGGER_MEMBERS(X)                                                                  \
    X(Field, System::Collections::Generic::List<TriggerEntry*>*, delegates, kScriptingFieldPublic)

// Stored data under the list's former name.
class FormerTrigger : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FormerTrigger, TavixEngine::MonoBehaviour)

    TAVIX_MANAGED_MEMBERS(FORMER_TRIGGER_MEMBERS)
};
}  // namespace TriggerScripts

namespace EventTriggerTests
{
using namespace TavixEngine::UI;
using TavixEngine::Events::EventAction;
using TriggerScripts::g_Calls;
using Handler = void (*)(EventData*);
using ManagedObject = TavixEngine::GameObject;

class EventTriggerTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        g_Calls.clear();
    }
    EventTrigger* NewTrigger(const char* name)
    {
        return static_cast<EventTrigger*>(
            AddScript(NewGameObject(name), "TestEventTrigger")->GetInstance());
    }
    // The handler is fixed at compile time because Bind takes it as a template argument, while the
    // kind may vary at run time. A new entry already has a callback object, so the handler can be
    // added straight away.
    template <Handler F>
    static TriggerEntry* Entry(TriggerKind kind)
    {
        auto* entry = New<TriggerEntry>();
        entry->eventID = kind;
        entry->callback->AddHandler(EventAction<EventData*>::Bind<F>());
        return entry;
    }
};

TEST_F(EventTriggerTest, EveryEntryOfTheKindRunsInListOrder)
{
    EventTrigger* trigger = NewTrigger("Trigger");
    EventTrigger::Entries* entries = trigger->get_triggers();
    entries->Add(Entry<&TriggerScripts::Second>(TriggerKind::PointerClick));
    entries->Add(Entry<&TriggerScripts::First>(TriggerKind::PointerDown));
    // Keeps the default kind, PointerClick, so it matches the event although it has no callback.
    // It stands between two matching entries: if the run stopped here, "first" would be missing.
    TriggerEntry* empty = New<TriggerEntry>();
    empty->callback = nullptr;
    entries->Add(empty);
    entries->Add(Entry<&TriggerScripts::First>(TriggerKind::PointerClick));

    // The event needs no event system here. The cast gives the null pointer the type that the
    // constructor takes.
    auto* click = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    EXPECT_TRUE(EventDispatcher::Execute<PointerClickHandler>(
        trigger->get_gameObject(), click, EventDispatcher::get_pointerClickHandler()));
    // In list order: the first entry logs "second", the PointerDown entry does not match, the
    // entry without a callback is passed over, and the last one logs "first".
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"second", "first"}));
}

TEST_F(EventTriggerTest, EachHandlerRunsTheEntriesOfItsOwnKind)
{
    EventTrigger* trigger = NewTrigger("Trigger");
    auto* pointer = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    auto* move = New<MoveEventData>(static_cast<EventSystem*>(nullptr));
    auto* base = New<EventData>(static_cast<EventSystem*>(nullptr));
    using Call = std::function<void()>;
    // Pairs each kind with the handler that should run it. The handlers take three types of event
    // data, so one object of each type serves the whole table. The lambdas capture by reference
    // and are valid only inside this test.
    const std::pair<TriggerKind, Call> kinds[] = {
        {TriggerKind::PointerEnter, [&] { trigger->OnPointerEnter(pointer); }},
        {TriggerKind::PointerExit, [&] { trigger->OnPointerExit(pointer); }},
        {TriggerKind::PointerDown, [&] { trigger->OnPointerDown(pointer); }},
        {TriggerKind::PointerUp, [&] { trigger->OnPointerUp(pointer); }},
        {TriggerKind::PointerClick, [&] { trigger->OnPointerClick(pointer); }},
        {TriggerKind::Drag, [&] { trigger->OnDrag(pointer); }},
        {TriggerKind::Drop, [&] { trigger->OnDrop(pointer); }},
        {TriggerKind::Scroll, [&] { trigger->OnScroll(pointer); }},
        {TriggerKind::UpdateSelected, [&] { trigger->OnUpdateSelected(base); }},
        {TriggerKind::Select, [&] { trigger->OnSelect(base); }},
        {TriggerKind::Deselect, [&] { trigger->OnDeselect(base); }},
        {TriggerKind::Move, [&] { trigger->OnMove(move); }},
        {TriggerKind::PotentialDrag, [&] { trigger->OnPotentialDrag(pointer); }},
        {TriggerKind::BeginDrag, [&] { trigger->OnBeginDrag(pointer); }},
        {TriggerKind::EndDrag, [&] { trigger->OnEndDrag(pointer); }},
        {TriggerKind::Submit, [&] { trigger->OnSubmit(base); }},
        {TriggerKind::Cancel, [&] { trigger->OnCancel(base); }},
    };
    // Stops the test if a row is lost from the table, since the loops below would simply check
    // fewer kinds.
    ASSERT_EQ(std::size(kinds), 17u);
    for (const auto& [kind, call] : kinds)
    {
        SCOPED_TRACE(int(kind));
        // Drops the previous round's list. The next get_triggers makes a new one, so the trigger
        // holds exactly one entry in each round.
        trigger->set_triggers(nullptr);
        trigger->get_triggers()->Add(Entry<&TriggerScripts::First>(kind));
        for (const auto& [other, otherCall] : kinds)
        {
            // Calls every handler against the single entry, 17 by 17 or 289 calls in all, of which
            // 17 should log something. The log is emptied after each call, so its size counts that
            // call alone.
            otherCall();
            const bool own = other == kind;
            EXPECT_EQ(g_Calls.size(), own ? 1u : 0u) << int(other);
            g_Calls.clear();
        }
    }
}

TEST_F(EventTriggerTest, AnEmptyTriggerStillStopsTheSearchUpward)
{
    EventTrigger* parent = NewTrigger("Parent");
    parent->get_triggers()->Add(Entry<&TriggerScripts::First>(TriggerKind::PointerClick));
    EventTrigger* child = NewTrigger("Child");
    // The parent has a click entry that would log "first", while the child has no entries at all.
    child->get_transform()->SetParent(parent->get_transform());
    auto* click = New<PointerEventData>(static_cast<EventSystem*>(nullptr));
    // The search starts at the child and returns the object that took the event. Being a click
    // handler is enough for that, with or without an entry of the kind, so the parent is never
    // reached.
    EXPECT_EQ(EventDispatcher::ExecuteHierarchy<PointerClickHandler>(
                  child->get_gameObject(), click, EventDispatcher::get_pointerClickHandler()),
              child->get_gameObject());
    EXPECT_EQ(g_Calls, std::vector<std::string>{});
}

TEST_F(EventTriggerTest, ANewEntryIsAClickAndTheListIsMadeOnFirstUse)
{
    auto* entry = New<TriggerEntry>();
    EXPECT_EQ(entry->eventID, TriggerKind::PointerClick);
    // The number is checked as well as the name, so reordering the enumerators fails here.
    EXPECT_EQ(int(entry->eventID), 4);
    EXPECT_NE(entry->callback, nullptr);

    EventTrigger* trigger = NewTrigger("Trigger");
    // Reads the field itself, because calling get_triggers would already create the list.
    EXPECT_EQ(trigger->m_Delegates, nullptr);
    EventTrigger::Entries* entries = trigger->get_triggers();
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->get_Count(), 0);
    // Both getters have to give the same list, so that entries added through one are seen through
    // the other.
    EXPECT_EQ(trigger->get_delegates(), entries);
}

TEST_F(EventTriggerTest, EntriesStoredUnderTheCurrentAndFormerNamesLoad)
{
    // Kept until the end of the test, since the class lookups and loads below all run while it
    // exists.
    WithUIAssembly assemblies;
    for (bool former : {false, true})
    {
        SCOPED_TRACE(former ? "former name" : "current name");
        auto* entries = New<EventTrigger::Entries>();
        TriggerEntry* stored = New<TriggerEntry>();
        // Differs from a new entry's PointerClick, so an entry that was created but never filled
        // from the data would be noticed.
        stored->eventID = TriggerKind::Submit;
        entries->Add(stored);
        System::Object* source;
        if (former)
        {
            auto* old = static_cast<TriggerScripts::FormerTrigger*>(
                ScriptingObjectNew(TriggerScripts::FormerTrigger::GetScriptingClassStatic()));
            old->delegates = entries;
            source = old;
        }
        else
        {
            auto* current = static_cast<EventTrigger*>(
                ScriptingObjectNew(TriggerScripts::TestEventTrigger::GetScriptingClassStatic()));
            current->m_Delegates = entries;
            source = current;
        }

        auto* target = static_cast<EventTrigger*>(
            ScriptingObjectNew(TriggerScripts::TestEventTrigger::GetScriptingClassStatic()));
        // Writes the source's fields out and reads them into the target. In the second round the
        // data calls the list delegates, and it still has to arrive in m_Delegates.
        ASSERT_FALSE(FieldTests::LoadFieldsThroughTree(source, target).outOfBounds);
        ASSERT_NE(target->m_Delegates, nullptr);
        // Asserted because the next line reads item 0.
        ASSERT_EQ(target->m_Delegates->get_Count(), 1);
        EXPECT_EQ(target->m_Delegates->get_Item(0)->eventID, TriggerKind::Submit);
    }
}
}  // namespace EventTriggerTests

using namespace TriggerScripts;

TAVIX_MANAGED_CLASS_REGISTRATION(TestEventTrigger, "Assembly-Game", "Game", "TestEventTrigger",
                                 TAVIX_NO_MEMBERS);

// Registered in a different namespace from the test trigger. The test reaches it through its
// static class and not by name.
TAVIX_MANAGED_CLASS_REGISTRATION(FormerTrigger, "Assembly-Game", "FormerData", "FormerTrigger",
                                 FORMER_TRIGGER_MEMBERS);

/*
 * Turns each UI event the component receives into a walk over its entries. The On... methods do no
 * more than name their TriggerKind and pass the event data to Execute, which raises the callbacks
 * of the matching entries. The rest sets up the scripting side: the enum's metadata, the attribute
 * initializers, the former field name and the three class registrations.
 */
#include "ScriptInterface/UI/EventTrigger.h"

#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"

namespace TavixEngine::UI
{
EventTrigger::Entries* EventTrigger::get_triggers()
{
    // The list is created here and not in a constructor, so a component without stored entries
    // holds null until the first read. Other code should come through this getter rather than read
    // m_Delegates.
    if (m_Delegates == nullptr)
        m_Delegates = New<Entries>();
    return m_Delegates;
}

void EventTrigger::Execute(TriggerKind id, EventData* eventData)
{
    // The list is fetched once, so a callback that assigns a new list does not affect the walk in
    // progress. The count is read again on each pass, so an entry appended by a callback is still
    // reached.
    Entries* entries = get_triggers();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        TriggerEntry* entry = entries->get_Item(i);
        // The callback is a public field that scripts may set to null; such an entry is skipped.
        // Several entries of one kind are all raised.
        if (entry->eventID == id && entry->callback != nullptr)
            entry->callback->Raise(eventData);
    }
}

// clang-format off
void EventTrigger::OnPointerEnter(PointerEventData* eventData) { Execute(TriggerKind::PointerEnter, eventData); }
// A new forwarder needs its own kind here; with a wrong one, entries of another kind would answer
// the event.
void EventTrigger::OnPointerExit(PointerEventData* eventData) { Execute(TriggerKind::PointerExit, eventData); }
void EventTrigger::OnDrag(PointerEventData* eventData) { Execute(TriggerKind::Drag, eventData); }
void EventTrigger::OnDrop(PointerEventData* eventData) { Execute(TriggerKind::Drop, eventData); }
void EventTrigger::OnPointerDown(PointerEventData* eventData) { Execute(TriggerKind::PointerDown, eventData); }
void EventTrigger::OnPointerUp(PointerEventData* eventData) { Execute(TriggerKind::PointerUp, eventData); }
void EventTrigger::OnPointerClick(PointerEventData* eventData) { Execute(TriggerKind::PointerClick, eventData); }
void EventTrigger::OnSelect(EventData* eventData) { Execute(TriggerKind::Select, eventData); }
void EventTrigger::OnDeselect(EventData* eventData) { Execute(TriggerKind::Deselect, eventData); }
void EventTrigger::OnScroll(PointerEventData* eventData) { Execute(TriggerKind::Scroll, eventData); }
void EventTrigger::OnMove(MoveEventData* eventData) { Execute(TriggerKind::Move, eventData); }
void EventTrigger::OnUpdateSelected(EventData* eventData) { Execute(TriggerKind::UpdateSelected, eventData); }
void EventTrigger::OnPotentialDrag(PointerEventData* eventData) { Execute(TriggerKind::PotentialDrag, eventData); }
void EventTrigger::OnBeginDrag(PointerEventData* eventData) { Execute(TriggerKind::BeginDrag, eventData); }
void EventTrigger::OnEndDrag(PointerEventData* eventData) { Execute(TriggerKind::EndDrag, eventData); }
void EventTrigger::OnSubmit(EventData* eventData) { Execute(TriggerKind::Submit, eventData); }
void EventTrigger::OnCancel(EventData* eventData) { Execute(TriggerKind::Cancel, eventData); }
// clang-format on

TAVIX_MANAGED_ENUM_METADATA(TriggerKind, "TavixEngine.UI", "TavixEngine.EventSystems",
                            "TriggerKind");
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// Runs the attribute's constructor by hand with the former name. It must stay above the
// EventTrigger registration, whose member list takes its address. The name has to match the one
// given to RegisterRenamedField below.
void InitFormerDelegatesName(System::Object* attribute)
{
    static_cast<TavixEngine::FormerlySerializedAsAttribute*>(attribute)->ctor(
        System::String::New("delegates"));
}

// Script fields are read under the component's root; older data kept the
// entries as "delegates".
InitCleanupRegistration s_FormerDelegatesName(
    [](void*) { RegisterRenamedField("MonoBehaviour", "delegates", "m_Delegates"); }, nullptr);

// Gives the menu path attribute its text; like the initializer above, it is named in
// EVENT_TRIGGER_MEMBERS.
void InitMenuPath(System::Object* attribute)
{
    static_cast<TavixEngine::MenuPathAttribute*>(attribute)->ctor(
        System::String::New("Event/Event Trigger"));
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(TriggerEvent, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "TriggerEvent", TRIGGER_EVENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TriggerEntry, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "TriggerEntry", TRIGGER_ENTRY_MEMBERS);

// Expands the member list that refers to both initializers, so it has to follow their definitions.
TAVIX_MANAGED_CLASS_REGISTRATION(EventTrigger, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "EventTrigger", EVENT_TRIGGER_MEMBERS);

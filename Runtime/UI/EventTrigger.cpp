/*
 * Routes UI events to callbacks that are kept as data on a component. The handler methods hold no
 * logic of their own: they pair the event with its TriggerKind and go through Execute, which walks
 * the entry list and raises the callbacks whose kind matches. The list is made on first use and is
 * stored with the component as m_Delegates. The metadata at the end publishes the handler
 * interfaces and methods to the scripting side, so a new event kind needs a TriggerKind value, a
 * handler method, an interface and a method registration that agree.
 */
#include "Runtime/UI/EventTrigger.h"

#include "Runtime/ScriptingAPI/AnnotationAttributes.h"
#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Utilities/RuntimeInitializeAndCleanup.h"

namespace TavixEngine::UI
{
// Returns the component's own list, not a copy, so entries added through the result are seen by
// the next Execute.
EventTrigger::Entries* EventTrigger::get_triggers()
{
    // Created on demand, so the result is not null even for a component that has never had an
    // entry.
    if (m_Delegates == nullptr)
        m_Delegates = New<Entries>();
    return m_Delegates;
}

// Entries of the same kind are all raised, in list order. With entries for PointerClick, Drag and
// PointerClick, a click raises the first and the third and passes over the second.
void EventTrigger::Execute(TriggerKind id, EventData* eventData)
{
    // The list is fetched once, but its count is read on each pass: an entry that a callback
    // appends is reached in this same call, while a different list put into m_Delegates waits for
    // the next one.
    Entries* entries = get_triggers();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        TriggerEntry* entry = entries->get_Item(i);
        // An entry without a callback is passed over like one of another kind.
        if (entry->eventID == id && entry->callback != nullptr)
            entry->callback->Raise(eventData);
    }
}

// clang-format off
void EventTrigger::OnPointerEnter(PointerEventData* eventData) { Execute(TriggerKind::PointerEnter, eventData); }
// The kind given here must match the method's event, as Execute has nothing else to choose entries
// by.
void EventTrigger::OnPointerExit(PointerEventData* eventData) { Execute(TriggerKind::PointerExit, eventData); }
void EventTrigger::OnDrag(PointerEventData* eventData) { Execute(TriggerKind::Drag, eventData); }
void EventTrigger::OnDrop(PointerEventData* eventData) { Execute(TriggerKind::Drop, eventData); }
void EventTrigger::OnPointerDown(PointerEventData* eventData) { Execute(TriggerKind::PointerDown, eventData); }
void EventTrigger::OnPointerUp(PointerEventData* eventData) { Execute(TriggerKind::PointerUp, eventData); }
void EventTrigger::OnPointerClick(PointerEventData* eventData) { Execute(TriggerKind::PointerClick, eventData); }
void EventTrigger::OnSelect(EventData* eventData) { Execute(TriggerKind::Select, eventData); }
void EventTrigger::OnDeselect(EventData* eventData) { Execute(TriggerKind::Deselect, eventData); }
void EventTrigger::OnScroll(PointerEventData* eventData) { Execute(TriggerKind::Scroll, eventData); }
// Callbacks receive the record as its base type, so one that wants moveDir or moveVector has to
// cast back to MoveEventData.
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
// The attribute arrives as a plain object and the cast is unchecked, so register this function
// with FormerlySerializedAsAttribute alone. The name must stay equal to the one
// s_FormerDelegatesName registers.
void InitFormerDelegatesName(System::Object* attribute)
{
    static_cast<TavixEngine::FormerlySerializedAsAttribute*>(attribute)->ctor(
        System::String::New("delegates"));
}

// Script fields are read under the component's root; older data kept the
// entries as "delegates".
InitCleanupRegistration s_FormerDelegatesName(
    [](void*) { RegisterRenamedField("MonoBehaviour", "delegates", "m_Delegates"); }, nullptr);

void InitMenuPath(System::Object* attribute)
{
    static_cast<TavixEngine::MenuPathAttribute*>(attribute)->ctor(
        System::String::New("Event/Event Trigger"));
}
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(TriggerEvent, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "TriggerEvent")
{
    b.Flags(kScriptingTypeSerializable);
}

// Entries are plain serializable objects, not components; eventID selects the kind and callback
// holds what Execute raises.
TAVIX_MANAGED_CLASS_METADATA(TriggerEntry, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "TriggerEntry")
{
    using C = TriggerEntry;
    b.Flags(kScriptingTypeSerializable);
    b.Field("eventID", &C::eventID);
    b.Field("callback", &C::callback);
    b.Method(".ctor", &C::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(EventTrigger, "TavixEngine.UI", "TavixEngine.EventSystems",
                             "EventTrigger")
{
    using C = EventTrigger;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath);
    // All seventeen handler interfaces are declared whatever the entries hold, so a lookup by
    // interface finds this component even for a kind that has no entry.
    b.Interface<PointerEnterHandler>();
    b.Interface<PointerExitHandler>();
    b.Interface<PointerDownHandler>();
    b.Interface<PointerUpHandler>();
    b.Interface<PointerClickHandler>();
    b.Interface<PotentialDragHandler>();
    b.Interface<BeginDragHandler>();
    b.Interface<DragHandler>();
    b.Interface<EndDragHandler>();
    b.Interface<DropHandler>();
    b.Interface<ScrollHandler>();
    b.Interface<UpdateSelectedHandler>();
    b.Interface<SelectHandler>();
    b.Interface<DeselectHandler>();
    b.Interface<MoveHandler>();
    b.Interface<SubmitHandler>();
    b.Interface<CancelHandler>();
    // Private to scripts but marked for storage. Renaming it means registering the present name as
    // a former one, as is done for "delegates".
    b.Field("m_Delegates", &C::m_Delegates, kScriptingFieldPrivate)
        .Attribute<TavixEngine::SerializeField>()
        .Attribute<TavixEngine::FormerlySerializedAsAttribute>(&InitFormerDelegatesName);
    b.Method("get_triggers", &C::get_triggers);
    b.Method("set_triggers", &C::set_triggers);
    b.Method("get_delegates", &C::get_delegates);
    b.Method("set_delegates", &C::set_delegates);
    b.Method("Execute", &C::Execute);
    b.Method("OnPointerEnter", &C::OnPointerEnter);
    b.Method("OnPointerExit", &C::OnPointerExit);
    b.Method("OnDrag", &C::OnDrag);
    b.Method("OnDrop", &C::OnDrop);
    b.Method("OnPointerDown", &C::OnPointerDown);
    b.Method("OnPointerUp", &C::OnPointerUp);
    b.Method("OnPointerClick", &C::OnPointerClick);
    b.Method("OnSelect", &C::OnSelect);
    b.Method("OnDeselect", &C::OnDeselect);
    b.Method("OnScroll", &C::OnScroll);
    b.Method("OnMove", &C::OnMove);
    b.Method("OnUpdateSelected", &C::OnUpdateSelected);
    b.Method("OnPotentialDrag", &C::OnPotentialDrag);
    b.Method("OnBeginDrag", &C::OnBeginDrag);
    b.Method("OnEndDrag", &C::OnEndDrag);
    b.Method("OnSubmit", &C::OnSubmit);
    b.Method("OnCancel", &C::OnCancel);
}

/*
 * Three types build on each other: a TriggerEvent holds callbacks, a TriggerEntry ties one such
 * event to a TriggerKind, and an EventTrigger owns a list of entries. An incoming event reaches
 * one of the On... overrides, which calls Execute with its kind, and Execute raises the entries
 * that match. The enum, the handler base classes, the Interface rows and the overrides run in
 * parallel, 17 of each, and have to be extended together.
 */
#pragma once
// EventTrigger: a component that handles every UI event kind and answers each
// event with the stored callbacks of its entries for that kind, so that scene
// data can wire events without a script.

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/SerializedEvent.h"
#include "ScriptInterface/UI/EventDispatcher.h"

namespace TavixEngine::UI
{
// The event kind of an entry; one number per handler kind.
enum class TriggerKind : int32_t
{
    // The numbers are written out because entries store them in scene data. Renumbering would
    // silently rewire saved entries: a stored 4 means PointerClick, whatever its place in this
    // list. Append new kinds with unused numbers.
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    // The drag kinds are not contiguous (5, then 12 to 14), so they cannot be tested as a range.
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    PotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
// Declares the enum to the scripting side; its matching metadata is defined in the .cpp.
TAVIX_MANAGED_ENUM(TriggerKind)

#define TRIGGER_EVENT_MEMBERS(X) X(Flags, kScriptingTypeSerializable)

// Callbacks that take the event's record.
class TriggerEvent : public Events::SerializedEvent<EventData*>
{
    // Adds no members of its own. A named, non-generic class with the serializable flag is what
    // the callback field of TriggerEntry refers to.
    TAVIX_MANAGED_CLASS(TriggerEvent, Events::SerializedEvent<EventData*>)

    TAVIX_MANAGED_MEMBERS(TRIGGER_EVENT_MEMBERS)
};

// Both fields are public to scripts, so either may change at any time, and callback may become
// null.
#define TRIGGER_ENTRY_MEMBERS(X)                                                                   \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TriggerKind, eventID, kScriptingFieldPublic)                                          \
    X(Field, TriggerEvent*, callback, kScriptingFieldPublic)                                       \
    X(Constructor)

// One kind with its callbacks. Entries of the same kind may repeat in a list, and each one is
// raised.
class TriggerEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(TriggerEntry, System::Object)

    void ctor()
    {
        // Without this line a new entry would have the zero value, which is PointerEnter.
        eventID = TriggerKind::PointerClick;
        // Gives a new entry an empty event at once, so listeners can be added without creating one
        // first.
        callback = New<TriggerEvent>();
    }

    // Declares eventID and callback from the Field rows, which is why the constructor can use them
    // although the body does not list them.
    TAVIX_MANAGED_MEMBERS(TRIGGER_ENTRY_MEMBERS)
};

// The Interface rows tell the scripting side which handlers the class implements and must agree
// with the C++ base classes below. The two attributes after m_Delegates belong to that field: one
// makes it serialized though private, the other names its former form. The initializer functions
// are defined in the .cpp, ahead of the registration that uses them.
#define EVENT_TRIGGER_MEMBERS(X)                                                                   \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath)                               \
    X(Interface, PointerEnterHandler)                                                              \
    X(Interface, PointerExitHandler)                                                               \
    X(Interface, PointerDownHandler)                                                               \
    X(Interface, PointerUpHandler)                                                                 \
    X(Interface, PointerClickHandler)                                                              \
    X(Interface, PotentialDragHandler)                                                             \
    X(Interface, BeginDragHandler)                                                                 \
    X(Interface, DragHandler)                                                                      \
    X(Interface, EndDragHandler)                                                                   \
    X(Interface, DropHandler)                                                                      \
    X(Interface, ScrollHandler)                                                                    \
    X(Interface, UpdateSelectedHandler)                                                            \
    X(Interface, SelectHandler)                                                                    \
    X(Interface, DeselectHandler)                                                                  \
    X(Interface, MoveHandler)                                                                      \
    X(Interface, SubmitHandler)                                                                    \
    X(Interface, CancelHandler)                                                                    \
    X(Field, Entries*, m_Delegates, kScriptingFieldPrivate)                                        \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerDelegatesName)             \
    X(Methods, get_triggers, set_triggers, get_delegates, set_delegates, Execute, OnPointerEnter,  \
      OnPointerExit, OnDrag, OnDrop, OnPointerDown, OnPointerUp, OnPointerClick, OnSelect,         \
      OnDeselect, OnScroll, OnMove, OnUpdateSelected, OnPotentialDrag, OnBeginDrag, OnEndDrag,     \
      OnSubmit, OnCancel)

// Implements every handler interface whether or not an entry exists for it, so an event of a kind
// without entries still arrives here and ends in a walk that raises nothing.
class EventTrigger : public MonoBehaviour,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler,
                     public ScrollHandler,
                     public UpdateSelectedHandler,
                     public SelectHandler,
                     public DeselectHandler,
                     public MoveHandler,
                     public SubmitHandler,
                     public CancelHandler
{
    TAVIX_MANAGED_CLASS(EventTrigger, MonoBehaviour)

    using Entries = System::Collections::Generic::List<TriggerEntry*>;

    // Made empty on first use.
    Entries* get_triggers();
    // Keeps the given list itself, not a copy, so later changes by the caller take effect here.
    // After null, the next read creates a fresh empty list.
    void set_triggers(Entries* value) { m_Delegates = value; }
    // Kept for old scripts: the same list as triggers.
    Entries* get_delegates() { return get_triggers(); }
    // Goes through set_triggers, so both names keep acting on one field.
    void set_delegates(Entries* value) { set_triggers(value); }

    // Every entry of the kind, in list order.
    void Execute(TriggerKind id, EventData* eventData);

    // The specific event types are passed on to Execute as the base EventData. A callback that
    // needs pointer details has to cast its argument back to PointerEventData.
    void OnPointerEnter(PointerEventData* eventData) override;
    void OnPointerExit(PointerEventData* eventData) override;
    void OnDrag(PointerEventData* eventData) override;
    void OnDrop(PointerEventData* eventData) override;
    void OnPointerDown(PointerEventData* eventData) override;
    void OnPointerUp(PointerEventData* eventData) override;
    void OnPointerClick(PointerEventData* eventData) override;
    void OnSelect(EventData* eventData) override;
    void OnDeselect(EventData* eventData) override;
    void OnScroll(PointerEventData* eventData) override;
    // The one override that takes MoveEventData; callbacks of a Move entry receive that object
    // through the base type.
    void OnMove(MoveEventData* eventData) override;
    void OnUpdateSelected(EventData* eventData) override;
    void OnPotentialDrag(PointerEventData* eventData) override;
    void OnBeginDrag(PointerEventData* eventData) override;
    void OnEndDrag(PointerEventData* eventData) override;
    void OnSubmit(EventData* eventData) override;
    void OnCancel(EventData* eventData) override;

    // Expands the list above inside the class and so declares m_Delegates.
    TAVIX_MANAGED_MEMBERS(EVENT_TRIGGER_MEMBERS)
};
}  // namespace TavixEngine::UI

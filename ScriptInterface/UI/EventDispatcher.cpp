/*
 * Finds the components that take a UI event, on one object or up its parent chain, and makes the
 * class-wide data that dispatch runs on. The header's Execute and ExecuteHierarchy templates enter
 * through TakeHandlers and TakeFirstHandlers, get a handler list from the pool, call its entries
 * and give the list back. The scans share one test, TakesEvents, which remembers the last class
 * that lacked the interface. The delegates, the handler list pool and the shared chain are static
 * and are made together on first use, so code reaches them through accessors that call
 * MakeClassData first.
 */
#include "ScriptInterface/UI/EventDispatcher.h"

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/ObjectModel/Behaviour.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/Transform.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"

namespace TavixEngine::UI
{
namespace DispatchDetail
{
using System::TypeFullName;

// CallEntry comes here after its null check, so the record's class can be read. The raise happens
// inside the delegate call, so CallHandlers catches and logs it for that handler and goes on to
// the next.
void ThrowWrongRecord(System::Object* record, ScriptingClass* needed)
{
    const std::string message = "The event record is a " +
                                TypeFullName(record->GetScriptingClass()) +
                                ", the handler needs a " + TypeFullName(needed) + ".";
    ThrowManagedException(New<System::ArgumentException>(System::String::New(message.c_str())));
}

// The received object must not be null, since its class is read for the message. Handler lists
// filled by the scans below hold no null, because TakesEvents rejects it. The failure may be null:
// CallHandlers passes null when the interface lookup itself finds nothing.
void LogConversionFailure(ScriptingClass* expected, System::Object* received,
                          System::Exception* failure)
{
    const std::string message = "A handler of type " + TypeFullName(received->GetScriptingClass()) +
                                " could not be used as a " + TypeFullName(expected) + ".";
    Debug::LogException(New<System::Exception>(System::String::New(message.c_str()), failure));
}

// Call this only from inside a catch block, as CallHandlers does. If the runtime hands back no
// exception object, nothing is logged.
void LogCurrentException()
{
    System::Exception* exception = nullptr;
    ScriptRuntimeCatchException(&exception);
    if (exception != nullptr)
        Debug::LogException(exception);
}

void ThrowNullResultList()
{
    ThrowManagedException(New<System::ArgumentException>(
        System::String::New("The list to fill with event handlers is null.")));
}

void ThrowNullRecord()
{
    ThrowManagedException(New<System::NullReferenceException>());
}

namespace
{
using Components = ListPool<Component*>;
using HandlerList = EventDispatcher::HandlerList;

// The C++ vtable of the last component class found not to implement the
// interface: the components of a scan are mostly of one class (in a chain,
// each object's transform), and a class's answer never changes.
struct ClassAnswers
{
    // Null until a class has been rejected. The answer holds for one interface only, so an
    // instance must not be carried over to a scan for another interface; callers make a fresh one
    // per call.
    const void* notHandler = nullptr;
};

// The rule of ShouldSendToComponent, for a component not of the class last
// found not to implement the interface.
[[gnu::noinline]] bool TakesEventsLookingUp(Component* component, ScriptingClass* handlerInterface,
                                            ClassAnswers& last)
{
    ScriptingClass* klass = component->GetScriptingClass();
    // A negative offset means the class does not implement the interface; InterfaceOf in the
    // header reads it the same way.
    if (ScriptRuntimeInterfaceOffset(klass, handlerInterface) < 0)
    {
        // Only this rejection is remembered, because it holds for the whole class. A disabled
        // behaviour is turned down further below for its own state, and remembering its class
        // would also drop enabled components of that class.
        last.notHandler = ScriptingVTableOfObject(component);
        return false;
    }
    // A component that is not a Behaviour has no enabled state to ask about, so implementing the
    // interface is enough.
    if (!ScriptRuntimeClassIsSubclassOf(klass, Behaviour::GetScriptingClassStatic()))
        return true;
    const ::Behaviour* behaviour = EngineOrNull<::Behaviour>(component);
    if (behaviour == nullptr)
        return true;
    return behaviour->GetEnabled() && behaviour->IsAddedToManager();
}

// The rule of ShouldSendToComponent, inlined into the scan of each object.
[[gnu::always_inline]] inline bool TakesEvents(Component* component,
                                               ScriptingClass* handlerInterface, ClassAnswers& last)
{
    // With five plain transforms scanned in a row, the first is looked up and the other four end
    // at this comparison. Only one class is kept, so two non-handler classes that alternate are
    // looked up each time; the answer is the same, only slower.
    if (component == nullptr || ScriptingVTableOfObject(component) == last.notHandler)
        return false;
    return TakesEventsLookingUp(component, handlerInterface, last);
}

// Every component of an active engine object in the engine's order, the
// managed object of each, as GetComponents<Component> answers, added to the
// empty list at once; each is tested as it is written.
[[gnu::always_inline]] inline void ListComponents(::GameObject* engine,
                                                  ScriptingClass* handlerInterface,
                                                  HandlerList* results,
                                                  Components::List* components, ClassAnswers& last)
{
    const ComponentContainer& all = engine->GetComponentContainer();
    const int32_t count = static_cast<int32_t>(all.size());
    // Room for all components is made at once and written through the returned pointer, so nothing
    // may be added to this list during the loop. Adding to results is fine, as that is a separate
    // list.
    Component** listed = components->Append(count);
    for (int32_t i = 0; i < count; ++i)
    {
        Component* component = ManagedOf<Component>(all[size_t(i)].component);
        listed[i] = component;
        if (TakesEvents(component, handlerInterface, last))
            results->Add(component);
    }
}

// The scan of GetEventList, inlined where a handler list is filled.
[[gnu::always_inline]] inline void FillEventList(::GameObject* engine,
                                                 ScriptingClass* handlerInterface,
                                                 HandlerList* results, Components::Pool* pool,
                                                 ClassAnswers& last)
{
    // Leaves before a component list is taken, so nothing has to be given back. The results stay
    // as they were: handlers are only added, never cleared first, so a list of two entries and an
    // object with three handlers gives five.
    if (engine == nullptr || !engine->IsActive())
        return;
    Components::List* components = pool->Get();
    ListComponents(engine, handlerInterface, results, components, last);
    Components::ReleaseTo(pool, components);
}

// The root's transform, where its event chain begins; null for a null or
// destroyed root.
::Transform* ChainStart(GameObject* root)
{
    const ::GameObject* engine = EngineOrNull<::GameObject>(root);
    return engine != nullptr ? engine->GetTransform() : nullptr;
}
}  // namespace

// Empties the chain, then writes it from the root upward. For a button in a panel in a canvas the
// depth is 3 and the chain holds their transforms in that order. A null or destroyed root gives
// depth 0 and an empty chain.
void FillEventChain(GameObject* root, System::Collections::Generic::List<Transform*>* chain)
{
    chain->Clear();
    // Counted first, so that the list makes room once and each transform's
    // managed object is written straight into it.
    ::Transform* const start = ChainStart(root);
    int32_t depth = 0;
    for (const ::Transform* t = start; t != nullptr; t = t->GetParent())
        ++depth;
    Transform** slot = chain->Append(depth);
    // The slots are not bounds checked, so this walk must meet the same parents as the counting
    // walk above; the hierarchy must not change between the two.
    for (::Transform* t = start; t != nullptr; t = t->GetParent())
        *slot++ = ManagedOf<Transform>(t);
}

bool ShouldSendToComponent(Component* component, ScriptingClass* handlerInterface)
{
    ClassAnswers answers;
    return TakesEvents(component, handlerInterface, answers);
}

void GetEventList(::GameObject* engine, ScriptingClass* handlerInterface, HandlerList* results)
{
    ClassAnswers answers;
    FillEventList(engine, handlerInterface, results, Components::GetPool(), answers);
}

// The caller owns the list until it passes it to ReleaseHandlers, and must do so even when the
// list is empty, as it is for a null or inactive object.
HandlerList* TakeHandlers(::GameObject* gameObject, ScriptingClass* handlerInterface)
{
    HandlerList* handlers = EventDispatcher::HandlerPool()->Get();
    ClassAnswers answers;
    FillEventList(gameObject, handlerInterface, handlers, Components::GetPool(), answers);
    return handlers;
}

// Both paths below give the same answer and differ only in how often lists pass through the pools.
// When an object is found, its handler list belongs to the caller, who releases it after the
// handlers have run; with a null answer nothing is left to release.
ChainHandlers TakeFirstHandlers(GameObject* root,
                                System::Collections::Generic::List<Transform*>* chain,
                                ScriptingClass* handlerInterface)
{
    FillEventChain(root, chain);
    // The pools never change once made: fetched once for the walk.
    ObjectPool<HandlerList*>* handlerPool = EventDispatcher::HandlerPool();
    Components::Pool* componentPool = Components::GetPool();
    ClassAnswers answers;
    if (chain->get_Count() == 0)
        return {nullptr, nullptr};
    if (handlerPool->RoundTripsMayKeep<&EventDispatcher::ClearHandlerList>() &&
        componentPool->RoundTripsMayKeep<&Components::ClearList>()) [[likely]]
    {
        // Each object would take both lists and give them back before the
        // next: one of each is kept over the walk instead, the component list
        // cleared where it was given back, the handler list empty until found.
        HandlerList* handlers = handlerPool->Get();
        // Taken at the first active object only, so a chain of inactive objects never touches the
        // component pool.
        Components::List* components = nullptr;
        ::GameObject* found = nullptr;
        for (int32_t i = 0; i < chain->get_Count(); ++i)
        {
            ::GameObject* gameObject = GameObjectOf(chain->get_Item(i));
            // The same test as in FillEventList, which this path does not go through. An inactive
            // object is passed over and the walk goes on to its parent.
            if (gameObject == nullptr || !gameObject->IsActive())
                continue;
            if (components == nullptr)
                components = componentPool->Get();
            else
                Components::ClearList(components);
            ListComponents(gameObject, handlerInterface, handlers, components, answers);
            if (handlers->get_Count() > 0)
            {
                found = gameObject;
                // Leaves the loop instead of returning, so that the component list is given back
                // below whether or not a handler was found.
                break;
            }
        }
        if (components != nullptr)
            Components::ReleaseTo(componentPool, components);
        if (found != nullptr)
            return {found, handlers};
        // No object added a handler, so the list goes back as empty as it came.
        EventDispatcher::ReleaseHandlers(handlerPool, handlers);
        return {nullptr, nullptr};
    }
    for (int32_t i = 0; i < chain->get_Count(); ++i)
    {
        ::GameObject* gameObject = GameObjectOf(chain->get_Item(i));
        HandlerList* handlers = handlerPool->Get();
        // For a null or inactive object this adds nothing, so the list is released below and the
        // walk continues.
        FillEventList(gameObject, handlerInterface, handlers, componentPool, answers);
        if (handlers->get_Count() > 0)
            return {gameObject, handlers};
        EventDispatcher::ReleaseHandlers(handlerPool, handlers);
    }
    return {nullptr, nullptr};
}

void GetEventList(GameObject* gameObject, ScriptingClass* handlerInterface,
                  System::Collections::Generic::List<System::Object*>* results)
{
    // Tested before the object is looked at, so a null list raises even when the object is null or
    // destroyed.
    if (results == nullptr)
        ThrowNullResultList();
    GetEventList(EngineOrNull<::GameObject>(gameObject), handlerInterface, results);
}

bool HasEventHandlers(::GameObject* gameObject, ScriptingClass* handlerInterface)
{
    HandlerList* handlers = TakeHandlers(gameObject, handlerInterface);
    // Read before the release, which clears the list; afterwards the count would no longer tell
    // what was found.
    const int32_t count = handlers->get_Count();
    EventDispatcher::ReleaseHandlers(EventDispatcher::HandlerPool(), handlers);
    return count != 0;
}

// Follows the parent links directly and leaves the shared chain alone. The root itself can be the
// answer; an inactive object on the way counts as having no handler.
GameObject* FindEventHandler(GameObject* root, ScriptingClass* handlerInterface)
{
    for (::Transform* t = ChainStart(root); t != nullptr; t = t->GetParent())
        if (HasEventHandlers(t->GetGameObjectPtr(), handlerInterface))
            return ManagedOf<GameObject>(t->GetGameObjectPtr());
    return nullptr;
}
}  // namespace DispatchDetail

// The class-wide data, in the order it is made; static fields of the managed
// class, so that the collector sees them.
static HandlerFunction<PointerEnterHandler*>* s_PointerEnterHandler;
static HandlerFunction<PointerExitHandler*>* s_PointerExitHandler;
static HandlerFunction<PointerDownHandler*>* s_PointerDownHandler;
static HandlerFunction<PointerUpHandler*>* s_PointerUpHandler;
static HandlerFunction<PointerClickHandler*>* s_PointerClickHandler;
static HandlerFunction<PotentialDragHandler*>* s_InitializePotentialDragHandler;
static HandlerFunction<BeginDragHandler*>* s_BeginDragHandler;
static HandlerFunction<DragHandler*>* s_DragHandler;
static HandlerFunction<EndDragHandler*>* s_EndDragHandler;
static HandlerFunction<DropHandler*>* s_DropHandler;
static HandlerFunction<ScrollHandler*>* s_ScrollHandler;
static HandlerFunction<UpdateSelectedHandler*>* s_UpdateSelectedHandler;
static HandlerFunction<SelectHandler*>* s_SelectHandler;
static HandlerFunction<DeselectHandler*>* s_DeselectHandler;
static HandlerFunction<MoveHandler*>* s_MoveHandler;
static HandlerFunction<SubmitHandler*>* s_SubmitHandler;
static HandlerFunction<CancelHandler*>* s_CancelHandler;
static Events::EventAction<EventDispatcher::HandlerList*>* s_ClearHandlerList;

namespace
{
// The delegate runs CallEntry, which checks the record for null and for the class the kind needs
// before it calls the interface method.
template <typename T>
HandlerFunction<T*>* MakeEntry()
{
    return HandlerFunction<T*>::template Bind<&EventDispatcher::CallEntry<T>>();
}

}  // namespace

// A new event kind needs a row in TAVIX_UI_HANDLERS, a static above, its StaticAt entry in
// EVENT_DISPATCHER_MEMBERS, a line here and a getter.
void EventDispatcher::MakeClassDataOnce()
{
    s_PointerEnterHandler = MakeEntry<PointerEnterHandler>();
    s_PointerExitHandler = MakeEntry<PointerExitHandler>();
    s_PointerDownHandler = MakeEntry<PointerDownHandler>();
    s_PointerUpHandler = MakeEntry<PointerUpHandler>();
    s_PointerClickHandler = MakeEntry<PointerClickHandler>();
    s_InitializePotentialDragHandler = MakeEntry<PotentialDragHandler>();
    s_BeginDragHandler = MakeEntry<BeginDragHandler>();
    s_DragHandler = MakeEntry<DragHandler>();
    s_EndDragHandler = MakeEntry<EndDragHandler>();
    s_DropHandler = MakeEntry<DropHandler>();
    s_ScrollHandler = MakeEntry<ScrollHandler>();
    s_UpdateSelectedHandler = MakeEntry<UpdateSelectedHandler>();
    s_SelectHandler = MakeEntry<SelectHandler>();
    s_DeselectHandler = MakeEntry<DeselectHandler>();
    s_MoveHandler = MakeEntry<MoveHandler>();
    s_SubmitHandler = MakeEntry<SubmitHandler>();
    s_CancelHandler = MakeEntry<CancelHandler>();
    s_ClearHandlerList = Events::EventAction<EventDispatcher::HandlerList*>::Bind<
        &EventDispatcher::ClearHandlerList>();
    // Needs the clear action bound just above, which the pool takes as its give-back action.
    s_HandlerListPool = New<ObjectPool<EventDispatcher::HandlerList*>>(nullptr, s_ClearHandlerList);
    // Must stay last: MakeClassData takes a non-null chain as the sign that everything else
    // exists. Set earlier, a failure further down would leave null entries that no later call
    // fills. The 30 is a starting capacity, not a limit on depth.
    s_InternalTransformList = New<EventDispatcher::TransformList>(30);
}

namespace
{
// Takes the static by reference, so it is read after MakeClassData has filled it. By value, the
// first call would copy the null from before and return that.
template <typename F>
F* Entry(F*& entry)
{
    EventDispatcher::MakeClassData();
    return entry;
}
}  // namespace

// clang-format off
HandlerFunction<PointerEnterHandler*>* EventDispatcher::get_pointerEnterHandler() { return Entry(s_PointerEnterHandler); }
HandlerFunction<PointerExitHandler*>* EventDispatcher::get_pointerExitHandler() { return Entry(s_PointerExitHandler); }
HandlerFunction<PointerDownHandler*>* EventDispatcher::get_pointerDownHandler() { return Entry(s_PointerDownHandler); }
HandlerFunction<PointerUpHandler*>* EventDispatcher::get_pointerUpHandler() { return Entry(s_PointerUpHandler); }
HandlerFunction<PointerClickHandler*>* EventDispatcher::get_pointerClickHandler() { return Entry(s_PointerClickHandler); }
// The one getter here whose name does not end in Handler.
HandlerFunction<PotentialDragHandler*>* EventDispatcher::get_initializePotentialDrag() { return Entry(s_InitializePotentialDragHandler); }
HandlerFunction<BeginDragHandler*>* EventDispatcher::get_beginDragHandler() { return Entry(s_BeginDragHandler); }
HandlerFunction<DragHandler*>* EventDispatcher::get_dragHandler() { return Entry(s_DragHandler); }
HandlerFunction<EndDragHandler*>* EventDispatcher::get_endDragHandler() { return Entry(s_EndDragHandler); }
HandlerFunction<DropHandler*>* EventDispatcher::get_dropHandler() { return Entry(s_DropHandler); }
HandlerFunction<ScrollHandler*>* EventDispatcher::get_scrollHandler() { return Entry(s_ScrollHandler); }
HandlerFunction<UpdateSelectedHandler*>* EventDispatcher::get_updateSelectedHandler() { return Entry(s_UpdateSelectedHandler); }
HandlerFunction<SelectHandler*>* EventDispatcher::get_selectHandler() { return Entry(s_SelectHandler); }
HandlerFunction<DeselectHandler*>* EventDispatcher::get_deselectHandler() { return Entry(s_DeselectHandler); }
HandlerFunction<MoveHandler*>* EventDispatcher::get_moveHandler() { return Entry(s_MoveHandler); }
HandlerFunction<SubmitHandler*>* EventDispatcher::get_submitHandler() { return Entry(s_SubmitHandler); }
HandlerFunction<CancelHandler*>* EventDispatcher::get_cancelHandler() { return Entry(s_CancelHandler); }
// clang-format on

void EventDispatcher::GetEventChain(GameObject* root, TransformList* eventChain)
{
    // Works on the caller's list, not the shared chain; what the list held before is dropped.
    DispatchDetail::FillEventChain(root, eventChain);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

// The variadic part takes up the method and record of each row, which registration does not need.
// The interface's own name, as a string, becomes the managed class name.
#define TAVIX_UI_HANDLER_REGISTRATION(Interface, ...)                                              \
    TAVIX_MANAGED_CLASS_REGISTRATION(Interface, "TavixEngine.UI", "TavixEngine.EventSystems",      \
                                     #Interface, UI_HANDLER_MEMBERS);
// Expands to one registration per row, so a row added to TAVIX_UI_HANDLERS is registered without a
// change here.
TAVIX_UI_HANDLERS(TAVIX_UI_HANDLER_REGISTRATION)
#undef TAVIX_UI_HANDLER_REGISTRATION

TAVIX_MANAGED_CLASS_REGISTRATION(EventDispatcher, "TavixEngine.UI", "TavixEngine.EventSystems",
                                 "EventDispatcher", EVENT_DISPATCHER_MEMBERS);

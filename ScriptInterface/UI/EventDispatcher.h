#pragma once
// UI events delivered by interface: the handlers of a kind on a game object
// (or the nearest ancestor that has one) are called with the event's record;
// a failing handler is logged and the next one runs.

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/HandlerFunction.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
// The one method of a handler interface, which names it and its function.
#define UI_HANDLER_MEMBERS(X) X(MethodAs, kMethodName, kMethod)

// A handler interface.
#define TAVIX_UI_HANDLER(Interface, Method, Record)                                                \
    class Interface                                                                                \
    {                                                                                              \
        TAVIX_MANAGED_INTERFACE(Interface)                                                         \
        using RecordType = Record;                                                                 \
        virtual void Method(Record* eventData) = 0;                                                \
        static void Call(Interface* handler, Record* eventData) { handler->Method(eventData); }    \
        static constexpr const char* kMethodName = #Method;                                        \
        static constexpr void (Interface::*kMethod)(Record*) = &Interface::Method;                 \
        TAVIX_MANAGED_MEMBERS(UI_HANDLER_MEMBERS)                                                  \
    };

// The handler interfaces, one per event kind: X(Interface, Method, Record),
// the record being what the method receives.
#define TAVIX_UI_HANDLERS(X)                                                                       \
    X(PointerEnterHandler, OnPointerEnter, PointerEventData)                                       \
    X(PointerExitHandler, OnPointerExit, PointerEventData)                                         \
    X(PointerDownHandler, OnPointerDown, PointerEventData)                                         \
    X(PointerUpHandler, OnPointerUp, PointerEventData)                                             \
    X(PointerClickHandler, OnPointerClick, PointerEventData)                                       \
    X(PotentialDragHandler, OnPotentialDrag, PointerEventData)                                     \
    X(BeginDragHandler, OnBeginDrag, PointerEventData)                                             \
    X(DragHandler, OnDrag, PointerEventData)                                                       \
    X(EndDragHandler, OnEndDrag, PointerEventData)                                                 \
    X(DropHandler, OnDrop, PointerEventData)                                                       \
    X(ScrollHandler, OnScroll, PointerEventData)                                                   \
    X(UpdateSelectedHandler, OnUpdateSelected, EventData)                                          \
    X(SelectHandler, OnSelect, EventData)                                                          \
    X(DeselectHandler, OnDeselect, EventData)                                                      \
    X(MoveHandler, OnMove, MoveEventData)                                                          \
    X(SubmitHandler, OnSubmit, EventData)                                                          \
    X(CancelHandler, OnCancel, EventData)

TAVIX_UI_HANDLERS(TAVIX_UI_HANDLER)
#undef TAVIX_UI_HANDLER

namespace DispatchDetail
{
// The argument error of a record that is not of the class the kind needs.
[[noreturn]] void ThrowWrongRecord(System::Object* record, ScriptingClass* needed);
// Logs an exception naming both classes, with the failure as its inner exception.
void LogConversionFailure(ScriptingClass* expected, System::Object* received,
                          System::Exception* failure);
// Logs the exception being handled.
void LogCurrentException();
[[noreturn]] void ThrowNullResultList();
[[noreturn]] void ThrowNullRecord();
// Not implementing the interface: no; not a behaviour, or a destroyed one:
// yes; else only when enabled, and active and enabled.
bool ShouldSendToComponent(Component* component, ScriptingClass* handlerInterface);
// Fills results with the engine object's components that take events of the
// interface, in component order; nothing for null or an inactive object. The
// components are read into a list from the component list pool.
void GetEventList(::GameObject* gameObject, ScriptingClass* handlerInterface,
                  System::Collections::Generic::List<System::Object*>* results);
// The same for a managed object (nothing for a destroyed one); a null list raises.
void GetEventList(GameObject* gameObject, ScriptingClass* handlerInterface,
                  System::Collections::Generic::List<System::Object*>* results);
// A handler list from the pool, filled with the engine object's handlers of
// the interface.
System::Collections::Generic::List<System::Object*>* TakeHandlers(::GameObject* gameObject,
                                                                  ScriptingClass* handlerInterface);
// Fills the chain with the root's transform and then each ancestor's.
void FillEventChain(GameObject* root, System::Collections::Generic::List<Transform*>* chain);
// Fills the chain of the root, then answers its first object with handlers of
// the interface, and that object's handler list, still taken from the pool;
// null for both when none has one. Every object before it had a handler list
// taken, filled (with nothing) and given back.
struct ChainHandlers
{
    ::GameObject* gameObject;
    System::Collections::Generic::List<System::Object*>* handlers;
};
ChainHandlers TakeFirstHandlers(GameObject* root,
                                System::Collections::Generic::List<Transform*>* chain,
                                ScriptingClass* handlerInterface);
// Whether the engine object has a handler of the interface, found through a
// pooled handler list.
bool HasEventHandlers(::GameObject* gameObject, ScriptingClass* handlerInterface);
// The nearest object from the root upward with a handler of the interface, or null.
GameObject* FindEventHandler(GameObject* root, ScriptingClass* handlerInterface);
// The engine game object of a transform of an event chain.
inline ::GameObject* GameObjectOf(Transform* transform)
{
    return EngineSelf<::Component>(transform).GetGameObjectPtr();
}
}  // namespace DispatchDetail

#define EVENT_DISPATCHER_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(StaticAt, "s_PointerEnterHandler", &s_PointerEnterHandler, kScriptingFieldPrivate)           \
    X(StaticAt, "s_PointerExitHandler", &s_PointerExitHandler, kScriptingFieldPrivate)             \
    X(StaticAt, "s_PointerDownHandler", &s_PointerDownHandler, kScriptingFieldPrivate)             \
    X(StaticAt, "s_PointerUpHandler", &s_PointerUpHandler, kScriptingFieldPrivate)                 \
    X(StaticAt, "s_PointerClickHandler", &s_PointerClickHandler, kScriptingFieldPrivate)           \
    X(StaticAt, "s_InitializePotentialDragHandler", &s_InitializePotentialDragHandler,             \
      kScriptingFieldPrivate)                                                                      \
    X(StaticAt, "s_BeginDragHandler", &s_BeginDragHandler, kScriptingFieldPrivate)                 \
    X(StaticAt, "s_DragHandler", &s_DragHandler, kScriptingFieldPrivate)                           \
    X(StaticAt, "s_EndDragHandler", &s_EndDragHandler, kScriptingFieldPrivate)                     \
    X(StaticAt, "s_DropHandler", &s_DropHandler, kScriptingFieldPrivate)                           \
    X(StaticAt, "s_ScrollHandler", &s_ScrollHandler, kScriptingFieldPrivate)                       \
    X(StaticAt, "s_UpdateSelectedHandler", &s_UpdateSelectedHandler, kScriptingFieldPrivate)       \
    X(StaticAt, "s_SelectHandler", &s_SelectHandler, kScriptingFieldPrivate)                       \
    X(StaticAt, "s_DeselectHandler", &s_DeselectHandler, kScriptingFieldPrivate)                   \
    X(StaticAt, "s_MoveHandler", &s_MoveHandler, kScriptingFieldPrivate)                           \
    X(StaticAt, "s_SubmitHandler", &s_SubmitHandler, kScriptingFieldPrivate)                       \
    X(StaticAt, "s_CancelHandler", &s_CancelHandler, kScriptingFieldPrivate)                       \
    X(StaticInline, ObjectPool<HandlerList*>*, s_HandlerListPool, kScriptingFieldPrivate, nullptr) \
    X(StaticAt, "s_ClearHandlerList", &s_ClearHandlerList, kScriptingFieldPrivate)                 \
    X(StaticInline, TransformList*, s_InternalTransformList, kScriptingFieldPrivate, nullptr)      \
    X(Methods, get_pointerClickHandler, GetEventChain)

class EventDispatcher : public System::Object
{
    TAVIX_MANAGED_CLASS(EventDispatcher, System::Object)

    using HandlerList = System::Collections::Generic::List<System::Object*>;
    using TransformList = System::Collections::Generic::List<Transform*>;

    static HandlerFunction<PointerEnterHandler*>* get_pointerEnterHandler();
    static HandlerFunction<PointerExitHandler*>* get_pointerExitHandler();
    static HandlerFunction<PointerDownHandler*>* get_pointerDownHandler();
    static HandlerFunction<PointerUpHandler*>* get_pointerUpHandler();
    static HandlerFunction<PointerClickHandler*>* get_pointerClickHandler();
    static HandlerFunction<PotentialDragHandler*>* get_initializePotentialDrag();
    static HandlerFunction<BeginDragHandler*>* get_beginDragHandler();
    static HandlerFunction<DragHandler*>* get_dragHandler();
    static HandlerFunction<EndDragHandler*>* get_endDragHandler();
    static HandlerFunction<DropHandler*>* get_dropHandler();
    static HandlerFunction<ScrollHandler*>* get_scrollHandler();
    static HandlerFunction<UpdateSelectedHandler*>* get_updateSelectedHandler();
    static HandlerFunction<SelectHandler*>* get_selectHandler();
    static HandlerFunction<DeselectHandler*>* get_deselectHandler();
    static HandlerFunction<MoveHandler*>* get_moveHandler();
    static HandlerFunction<SubmitHandler*>* get_submitHandler();
    static HandlerFunction<CancelHandler*>* get_cancelHandler();

    // The entry of a kind: checks the record's class, then calls the handler.
    template <typename T>
    static void CallEntry(T* handler, System::Object* eventData)
    {
        using Record = typename T::RecordType;
        if (eventData == nullptr)
            DispatchDetail::ThrowNullRecord();
        if (!ScriptRuntimeClassIsSubclassOf(eventData->GetScriptingClass(),
                                            Record::GetScriptingClassStatic()))
            DispatchDetail::ThrowWrongRecord(eventData, Record::GetScriptingClassStatic());
        T::Call(handler, static_cast<Record*>(eventData));
    }

    // The root's transform, then each ancestor up to the top.
    static void GetEventChain(GameObject* root, TransformList* eventChain);

    // Not a T: no; not a behaviour, or a destroyed one: yes; else only when enabled.
    template <typename T>
    static bool ShouldSendToComponent(Component* component)
    {
        return DispatchDetail::ShouldSendToComponent(component, T::GetScriptingClassStatic());
    }

    // Fills results with the object's handlers of T, in component order.
    template <typename T>
    static void GetEventList(GameObject* gameObject, HandlerList* results)
    {
        DispatchDetail::GetEventList(gameObject, T::GetScriptingClassStatic(), results);
    }

    // Whether the target had a handler of T; a failing handler still counts.
    template <typename T>
    static bool Execute(GameObject* target, System::Object* eventData, HandlerFunction<T*>* functor)
    {
        HandlerList* handlers = DispatchDetail::TakeHandlers(EngineOrNull<::GameObject>(target),
                                                             T::GetScriptingClassStatic());
        if (handlers->get_Count() > 0)
            CallHandlers<T>(handlers, eventData, functor);
        const int32_t count = handlers->get_Count();
        ReleaseHandlers(HandlerPool(), handlers);
        return count > 0;
    }

    // Each handler converted to T and called through the kind entry; a failure
    // is logged and the next one runs.
    template <typename T>
    [[gnu::noinline]] static void CallHandlers(HandlerList* handlers, System::Object* eventData,
                                               HandlerFunction<T*>* functor)
    {
        for (int32_t i = 0; i < handlers->get_Count(); ++i)
        {
            System::Object* candidate = handlers->get_Item(i);
            T* handler = InterfaceOf<T>(candidate);
            if (handler == nullptr)
            {
                DispatchDetail::LogConversionFailure(T::GetScriptingClassStatic(), candidate,
                                                     nullptr);
                continue;
            }
            try
            {
                functor->Invoke(handler, eventData);
            }
            catch (...)
            {
                DispatchDetail::LogCurrentException();
            }
        }
    }

    // The first object of the root's chain that handles the event, or null.
    template <typename T>
    static GameObject* ExecuteHierarchy(GameObject* root, System::Object* eventData,
                                        HandlerFunction<T*>* callbackFunction)
    {
        // The chain is filled, then Execute runs on each object of it up to
        // the first with handlers; those before it run nothing, so the walk to
        // it is one call.
        const DispatchDetail::ChainHandlers found =
            DispatchDetail::TakeFirstHandlers(root, SharedChain(), T::GetScriptingClassStatic());
        if (found.handlers == nullptr)
            return nullptr;
        // Made before the handlers run: one may destroy the object. One that
        // dispatches again refills the shared chain, which is read no more.
        GameObject* handled = ManagedOf<GameObject>(found.gameObject);
        CallHandlers<T>(found.handlers, eventData, callbackFunction);
        ReleaseHandlers(HandlerPool(), found.handlers);
        return handled;
    }

    template <typename T>
    static bool CanHandleEvent(GameObject* gameObject)
    {
        return DispatchDetail::HasEventHandlers(EngineOrNull<::GameObject>(gameObject),
                                                T::GetScriptingClassStatic());
    }

    // The nearest object from the root upward with a handler of T, or null.
    template <typename T>
    static GameObject* GetEventHandler(GameObject* root)
    {
        return DispatchDetail::FindEventHandler(root, T::GetScriptingClassStatic());
    }

    // The object's part implementing T, or null.
    template <typename T>
    static T* InterfaceOf(System::Object* object)
    {
        if (object == nullptr)
            return nullptr;
        const int32_t offset =
            ScriptRuntimeInterfaceOffset(object->GetScriptingClass(), T::GetScriptingClassStatic());
        if (offset < 0)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + offset);
    }

    static ObjectPool<HandlerList*>* HandlerPool()
    {
        MakeClassData();
        return s_HandlerListPool;
    }
    static TransformList* SharedChain()
    {
        MakeClassData();
        return s_InternalTransformList;
    }
    // The pool's give-back action, bound once as a delegate; a list already
    // empty is left as it is.
    static void ClearHandlerList(HandlerList* list)
    {
        if (list->get_Count() > 0)
            list->Clear();
    }
    static void ReleaseHandlers(ObjectPool<HandlerList*>* pool, HandlerList* list)
    {
        pool->template ReleaseKnowing<&ClearHandlerList>(list);
    }

    // Made once, in this order, when the class is first used: the kind
    // entries, the handler list pool, the shared chain.
    static void MakeClassData()
    {
        if (s_InternalTransformList == nullptr) [[unlikely]]
            MakeClassDataOnce();
    }
    static void MakeClassDataOnce();
    TAVIX_MANAGED_MEMBERS(EVENT_DISPATCHER_MEMBERS)
};
}  // namespace TavixEngine::UI

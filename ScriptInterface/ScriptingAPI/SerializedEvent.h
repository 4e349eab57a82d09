#pragma once
// Serialized-callback events: a script field that holds stored calls (read
// from scene data: a target object, a method name and a mode) and handlers
// added at run time. Raising the event calls every stored call, then every
// handler. Stored calls find their method by name on their target when the
// event is first raised after a load, and keep it until the next load.
//
//   class ClickedEvent : public Events::SerializedEvent<> { ... };
//   clicked->AddHandler(Events::EventAction<>::Bind<&Screen::OnClose>(screen));
//   clicked->Raise();

#include <cstdint>
#include <type_traits>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/EventAction.h"
#include "ScriptInterface/ScriptingAPI/ManagedChecks.h"
#include "ScriptInterface/ScriptingAPI/Object.h"
#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"

namespace TavixEngine::Events
{
using ArgumentArray = System::ArrayOf<System::Object*>;

class SerializedEventBase;

// What a stored call passes, and which parameters its method takes.
enum class StoredCallMode : int32_t
{
    ModeEventArguments = 0,  // the event's own parameters and arguments
    ModeNone = 1,
    ModeObject = 2,  // the object argument, as the class its type name names
    ModeInt = 3,
    ModeFloat = 4,
    ModeString = 5,
    ModeBool = 6,
};
TAVIX_MANAGED_ENUM(StoredCallMode)

// --- Calls ---

#define CALL_BASE_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Method, Invoke)

// Everything a call list holds.
class CallBase : public System::Object
{
    TAVIX_MANAGED_CLASS(CallBase, System::Object)

    virtual void Invoke(ArgumentArray* args) = 0;
    // True when the call is bound to that target and that method.
    virtual bool Find(System::Object* target, System::DelegateMethod method) = 0;

    // A static method, or a target that is not a null reference (a destroyed
    // engine object still counts).
    static bool CanInvoke(System::Delegate* callable);
    // Null, an object of the class or of a class derived from it passes;
    // anything else raises ArgumentException naming both classes.
    static void CheckArgumentType(System::Object* value, ScriptingClass* klass);
    template <typename T>
    static void CheckArgumentType(System::Object* value)
    {
        CheckArgumentType(value, ScriptingClassOfType<T>());
    }

    TAVIX_MANAGED_MEMBERS(CALL_BASE_MEMBERS)
};

namespace EventDetail
{
// The callable of a method found at run time; the parameter classes override
// the callable's own (a shared reference-type instance passes the class it
// stands for). Raises ArgumentNullException for a null target or method.
template <typename Action>
Action* BindFound(System::Object* target, const ScriptingMethod* method,
                  ScriptingClass* const* parameters);
[[noreturn]] void ThrowArgumentCount();
[[noreturn]] void ThrowNullBinding(bool targetIsNull);
// An argument as the parameter type T takes it: a reference cast to T, a
// value unboxed from a box of exactly T's class.
void* UnboxExact(System::Object* value, ScriptingClass* klass);
template <typename T>
T ArgumentAs(System::Object* value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<T>(ScriptRuntimeCastTo(value, ScriptingClassOfType<T>()));
    else
        return *static_cast<T*>(UnboxExact(value, ScriptingClassOfType<T>()));
}
// The value as an object: boxed for value types.
template <typename T>
System::Object* Boxed(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return ObjectOf(value);
    else
        return ScriptRuntimeBox(ScriptingClassOfType<T>(), &value);
}
}  // namespace EventDetail

inline constexpr const char* kDelegateCallNames[] = {
    "DelegateCall", "DelegateCall`1", "DelegateCall`2", "DelegateCall`3", "DelegateCall`4"};

#define DELEGATE_CALL_MEMBERS(X)                                                                   \
    X(GenericArguments, T)                                                                         \
    X(Field, Action*, m_Delegate, kScriptingFieldPrivate)                                          \
    X(Method, Invoke)

// A call of a callable taking one to four arguments from the raise.
template <typename... T>
class DelegateCall : public CallBase
{
public:
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);
    using Action = EventAction<T...>;
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(DelegateCall, CallBase, "TavixEngine",
                                             "TavixEngine.Events", kDelegateCallNames[sizeof...(T)],
                                             DELEGATE_CALL_MEMBERS)

    void ctor(System::Object* target, const ScriptingMethod* method,
              ScriptingClass* const* parameters = nullptr)
    {
        m_Delegate = EventDetail::BindFound<Action>(target, method, parameters);
    }
    void ctor(Action* callable) { m_Delegate = callable; }

    void Invoke(ArgumentArray* args) override
    {
        if (args == nullptr || args->get_Length() != int32_t(sizeof...(T)))
            EventDetail::ThrowArgumentCount();
        System::Object** values = args->Data();
        int32_t i = 0;
        (CheckArgumentType<T>(values[i++]), ...);
        if (CanInvoke(m_Delegate))
            InvokeWith(values, std::index_sequence_for<T...>{});
    }
    bool Find(System::Object* target, System::DelegateMethod method) override
    {
        return m_Delegate->get_Target() == target && m_Delegate->get_Method() == method;
    }

    TAVIX_MANAGED_MEMBERS(DELEGATE_CALL_MEMBERS)

private:
    template <size_t... I>
    void InvokeWith(System::Object** values, std::index_sequence<I...>)
    {
        m_Delegate->Invoke(EventDetail::ArgumentAs<T>(values[I])...);
    }
};

#define PARAMETERLESS_DELEGATE_CALL_MEMBERS(X)                                                     \
    X(Field, Action*, m_Delegate, kScriptingFieldPrivate)                                          \
    X(Method, Invoke)

// A call of a parameterless callable; the raise's arguments are ignored.
template <>
class DelegateCall<> : public CallBase
{
public:
    using Action = EventAction<>;
    TAVIX_MANAGED_CLASS(DelegateCall, CallBase)

    void ctor(System::Object* target, const ScriptingMethod* method)
    {
        m_Delegate = EventDetail::BindFound<Action>(target, method, nullptr);
    }
    void ctor(Action* callable) { m_Delegate = callable; }

    void Invoke(ArgumentArray* args) override;
    bool Find(System::Object* target, System::DelegateMethod method) override;

    TAVIX_MANAGED_MEMBERS(PARAMETERLESS_DELEGATE_CALL_MEMBERS)
};

#define FIXED_ARGUMENT_CALL_MEMBERS(X)                                                             \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Field, ArgumentArray*, m_Arguments, kScriptingFieldPrivate)                                  \
    X(Native, ScriptingClass*, m_ArgumentClass)                                                    \
    X(Method, Invoke)

// A call with one constant argument, stored at construction. The instance for
// System::Object* serves every reference type: it carries the class that the
// argument must have.
template <typename T>
class FixedArgumentCall final : public DelegateCall<T>
{
public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(FixedArgumentCall, DelegateCall<T>, "TavixEngine",
                                             "TavixEngine.Events", "FixedArgumentCall`1",
                                             FIXED_ARGUMENT_CALL_MEMBERS)

    // argumentClass: for the shared reference-type instance, the class the
    // method's parameter takes (the value is null or of that class).
    void ctor(System::Object* target, const ScriptingMethod* method, T value,
              ScriptingClass* argumentClass = nullptr)
    {
        if (argumentClass == nullptr)
            argumentClass = ScriptingClassOfType<T>();
        DelegateCall<T>::ctor(target, method, &argumentClass);
        m_Arguments = ArgumentArray::New(1);
        m_Arguments->Data()[0] = EventDetail::Boxed<T>(value);
        m_ArgumentClass = argumentClass;
    }

    void Invoke(ArgumentArray*) override
    {
        CallBase::CheckArgumentType(m_Arguments->Data()[0], m_ArgumentClass);
        DelegateCall<T>::Invoke(m_Arguments);
    }

    TAVIX_MANAGED_MEMBERS(FIXED_ARGUMENT_CALL_MEMBERS)
};

#define CALL_LIST_MEMBERS(X)                                                                       \
    X(Field, Calls*, m_StoredCalls, kScriptingFieldPrivate)                                        \
    X(Field, Calls*, m_RuntimeCalls, kScriptingFieldPrivate)                                       \
    X(Field, Calls*, m_WorkingCalls, kScriptingFieldPrivate)                                       \
    X(Constructor)                                                                                 \
    X(Method, Invoke)

// The calls of one event: stored calls, runtime handlers, and the working list
// of the raise under way.
class CallList : public System::Object
{
    TAVIX_MANAGED_CLASS(CallList, System::Object)

    using Calls = System::Collections::Generic::List<CallBase*>;

    void ctor();
    void AddStoredCall(CallBase* call) { m_StoredCalls->Add(call); }
    void AddCall(CallBase* call) { m_RuntimeCalls->Add(call); }
    // Removes every runtime call bound to the target and the method.
    void RemoveHandler(System::Object* target, System::DelegateMethod method);
    void ClearStoredCalls() { m_StoredCalls->Clear(); }
    // The stored calls, then the runtime calls, as they were when the raise
    // began; an error of a call ends the raise and reaches the caller.
    void Invoke(ArgumentArray* args);

    TAVIX_MANAGED_MEMBERS(CALL_LIST_MEMBERS)
};

// --- Stored data ---

// FormerNameInit<I>() declares the .cpp file's kFormerNames[I] on a field.
#define STORED_CALL_ARGUMENTS_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    X(Field, TavixEngine::Object*, m_ObjectArgument, kScriptingFieldPrivate)                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<0>())                               \
    X(Field, System::String*, m_ObjectArgumentAssemblyTypeName, kScriptingFieldPrivate)            \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<1>())                               \
    X(Field, int32_t, m_IntArgument, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<2>())                               \
    X(Field, float, m_FloatArgument, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<3>())                               \
    X(Field, System::String*, m_StringArgument, kScriptingFieldPrivate)                            \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<4>())                               \
    X(Field, bool, m_BoolArgument, kScriptingFieldPrivate)                                         \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Methods, OnBeforeSerialize, OnAfterDeserialize)

// The constant arguments of one stored call.
class StoredCallArguments : public System::Object, public ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(StoredCallArguments, System::Object)

    void OnBeforeSerialize() override { TidyTypeName(); }
    void OnAfterDeserialize() override { TidyTypeName(); }
    // Drops the version, culture and key parts of the object argument's type name.
    void TidyTypeName();
    // The bool argument: data may store any byte in it, and every byte but 0 is true.
    bool StoredBool() const;

    TAVIX_MANAGED_MEMBERS(STORED_CALL_ARGUMENTS_MEMBERS)
};

#define STORED_CALL_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, TavixEngine::Object*, m_Target, kScriptingFieldPrivate)                               \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<5>())                               \
    X(Field, System::String*, m_MethodName, kScriptingFieldPrivate)                                \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<6>())                               \
    X(Field, StoredCallMode, m_Mode, kScriptingFieldPrivate)                                       \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<7>())                               \
    X(Field, StoredCallArguments*, m_Arguments, kScriptingFieldPrivate)                            \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<8>())                               \
    X(Field, int32_t, m_CallState, kScriptingFieldPrivate)                                         \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<9>())                               \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<10>())                              \
    X(Constructor)                                                                                 \
    X(Methods, get_target, get_methodName, get_mode, get_arguments, IsValid)

// One handler stored in data. Call state 0 is off, anything else on.
class StoredCall : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCall, System::Object)

    void ctor();

    TavixEngine::Object* get_target() { return m_Target; }
    System::String* get_methodName() { return m_MethodName; }
    StoredCallMode get_mode() { return m_Mode; }
    StoredCallArguments* get_arguments() { return m_Arguments; }

    // A live target and a method name.
    bool IsValid();
    // The class of the object argument: the class its type name names, else
    // the engine Object class.
    ScriptingClass* ObjectArgumentClass();
    const ScriptingMethod* FindMethod(SerializedEventBase* event);
    // The call this stored call makes, or null when it is off, its method is
    // not found or its mode is unknown.
    CallBase* CreateRuntimeCall(SerializedEventBase* event);

    TAVIX_MANAGED_MEMBERS(STORED_CALL_MEMBERS)

private:
    CallBase* CreateObjectCall(const ScriptingMethod* method);
};

#define STORED_CALL_GROUP_MEMBERS(X)                                                               \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::Collections::Generic::List<StoredCall*>*, m_Calls, kScriptingFieldPrivate)    \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<11>())                              \
    X(Constructor)                                                                                 \
    X(Method, Initialize)

class StoredCallGroup : public System::Object
{
    TAVIX_MANAGED_CLASS(StoredCallGroup, System::Object)

    void ctor();
    // Adds the call of every stored call that makes one, in stored order.
    void Initialize(CallList* calls, SerializedEventBase* event);

    TAVIX_MANAGED_MEMBERS(STORED_CALL_GROUP_MEMBERS)
};

// --- Events ---

#define SERIALIZED_EVENT_BASE_MEMBERS(X)                                                           \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)                                  \
    X(Interface, TavixEngine::ISerializationCallbackReceiver)                                      \
    X(Field, CallList*, m_Calls, kScriptingFieldPrivate)                                           \
    X(Field, StoredCallGroup*, m_StoredCalls, kScriptingFieldPrivate)                              \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Attribute, FormerlySerializedAsAttribute, FormerNameInit<12>())                              \
    X(Field, System::String*, m_TypeName, kScriptingFieldPrivate)                                  \
    X(Attribute, TavixEngine::SerializeField)                                                      \
    X(Field, bool, m_CallsDirty, kScriptingFieldPrivate)                                           \
    X(Constructor)                                                                                 \
    X(Methods, OnBeforeSerialize, OnAfterDeserialize, Invoke, MarkStoredCallsDirty, ToString)

class SerializedEventBase : public System::Object, public ISerializationCallbackReceiver
{
    TAVIX_MANAGED_CLASS(SerializedEventBase, System::Object)

    void ctor();

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    // The method the event's own parameters take (mode 0), and its call.
    virtual const ScriptingMethod* FindTargetMethod(System::String* name,
                                                    System::Object* target) = 0;
    virtual CallBase* CreateCall(System::Object* target, const ScriptingMethod* method) = 0;

    void AddCall(CallBase* call) { m_Calls->AddCall(call); }
    void RemoveHandler(System::Object* target, System::DelegateMethod method)
    {
        m_Calls->RemoveHandler(target, method);
    }
    // Rebuilds the stored calls after a load, then calls everything.
    void Invoke(ArgumentArray* args);
    void MarkStoredCallsDirty();
    System::String* ToString() override;

    // The instance method, public or not, that the target's class or a base
    // below System.Object declares with the name, taking the given types;
    // each parameter primitive exactly when its type is. Null when none; a
    // null target raises NullReferenceException.
    static const ScriptingMethod* ResolveMethod(System::Object* target, System::String* name,
                                                ScriptingClass* const* types, int32_t count);

    TAVIX_MANAGED_MEMBERS(SERIALIZED_EVENT_BASE_MEMBERS)
};

inline constexpr const char* kSerializedEventNames[] = {"SerializedEvent", "SerializedEvent`1",
                                                        "SerializedEvent`2", "SerializedEvent`3",
                                                        "SerializedEvent`4"};

#define SERIALIZED_EVENT_MEMBERS(X)                                                                \
    X(GenericArguments, T)                                                                         \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)                                  \
    X(Field, ArgumentArray*, m_RaiseArguments, kScriptingFieldPrivate)                             \
    X(Constructor)

// An event whose handlers take one to four arguments.
template <typename... T>
class SerializedEvent : public SerializedEventBase
{
public:
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4);
    using Action = EventAction<T...>;
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(SerializedEvent, SerializedEventBase, "TavixEngine",
                                             "TavixEngine.Events",
                                             kSerializedEventNames[sizeof...(T)],
                                             SERIALIZED_EVENT_MEMBERS)

    void ctor()
    {
        SerializedEventBase::ctor();
        m_RaiseArguments = ArgumentArray::New(int32_t(sizeof...(T)));
    }

    void AddHandler(Action* callable) { AddCall(New<DelegateCall<T...>>(callable)); }
    void RemoveHandler(Action* callable)
    {
        SerializedEventBase::RemoveHandler(callable->get_Target(), callable->get_Method());
    }
    using SerializedEventBase::RemoveHandler;

    const ScriptingMethod* FindTargetMethod(System::String* name, System::Object* target) override
    {
        ScriptingClass* types[] = {ScriptingClassOfType<T>()...};
        return ResolveMethod(target, name, types, int32_t(sizeof...(T)));
    }
    CallBase* CreateCall(System::Object* target, const ScriptingMethod* method) override
    {
        return New<DelegateCall<T...>>(target, method);
    }

    void Raise(T... values)
    {
        System::Object** slots = m_RaiseArguments->Data();
        int32_t i = 0;
        ((slots[i++] = EventDetail::Boxed<T>(values)), ...);
        Invoke(m_RaiseArguments);
    }

    TAVIX_MANAGED_MEMBERS(SERIALIZED_EVENT_MEMBERS)
};

#define PARAMETERLESS_SERIALIZED_EVENT_MEMBERS(X)                                                  \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, ArgumentArray*, m_RaiseArguments, kScriptingFieldPrivate)                             \
    X(Constructor)                                                                                 \
    X(Method, Raise)

// An event whose handlers take no arguments.
template <>
class SerializedEvent<> : public SerializedEventBase
{
public:
    using Action = EventAction<>;
    TAVIX_MANAGED_CLASS(SerializedEvent, SerializedEventBase)

    void ctor();
    void AddHandler(Action* callable) { AddCall(New<DelegateCall<>>(callable)); }
    void RemoveHandler(Action* callable)
    {
        SerializedEventBase::RemoveHandler(callable->get_Target(), callable->get_Method());
    }
    using SerializedEventBase::RemoveHandler;
    const ScriptingMethod* FindTargetMethod(System::String* name, System::Object* target) override;
    CallBase* CreateCall(System::Object* target, const ScriptingMethod* method) override;
    void Raise() { Invoke(m_RaiseArguments); }

    TAVIX_MANAGED_MEMBERS(PARAMETERLESS_SERIALIZED_EVENT_MEMBERS)
};

// Makes the reader accept the former names of the stored-call fields, for the
// event classes registered so far. The runtime's start-up calls it.
void RegisterStoredCallFormerNames();

namespace EventDetail
{
template <typename Action>
Action* BindFound(System::Object* target, const ScriptingMethod* method,
                  ScriptingClass* const* parameters)
{
    if (target == nullptr || method == nullptr)
        ThrowNullBinding(target == nullptr);
    Action* callable = parameters != nullptr ? Action::BindMethod(target, method, parameters)
                                             : Action::BindMethod(target, method);
    return static_cast<Action*>(CastClassChecked(callable, Action::GetScriptingClassStatic()));
}
}  // namespace EventDetail
}  // namespace TavixEngine::Events

#pragma once
// Delegates. A delegate holds its target object and a C++ function that calls
// the bound method on it; a combined delegate holds the list of the delegates it
// invokes, in order. A delegate type is a class derived from TypedDelegate:
//   class Action : public TypedDelegate<Action, void()>
//   {
//       TAVIX_MANAGED_CLASS(Action, MulticastDelegate)
//   };
//   Action* a = Action::Bind<&Hud::OnSettled>(hud);
//   s_Settled = Action::Combine(s_Settled, a);
//   ...
//   if (s_Settled != nullptr)
//       s_Settled->Invoke();
// A delegate of a method found by name at run time binds its registered method:
//   Action::BindMethod(target, method)

#include <cstring>

#include "Kits/ClassLibrary/SystemArray.h"

namespace System
{
// What identifies a bound method: the bytes of its C++ member or function
// pointer. A delegate bound in code and one made from the registered method
// have the same.
struct DelegateMethod
{
    uintptr_t words[2];

    static DelegateMethod Of(const ScriptingMethod* method);
    bool operator==(const DelegateMethod& other) const
    {
        return words[0] == other.words[0] && words[1] == other.words[1];
    }
};

#define DELEGATE_MEMBERS(X)                                                                        \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)                                  \
    /* The whole object (null for a static method). */                                             \
    X(Field, Object*, m_Target, kScriptingFieldPrivate)                                            \
    /* Calls the method on the target. */                                                          \
    X(Field, void*, m_Function, kScriptingFieldPrivate)                                            \
    /* The bound C++ member or function pointer: the method's identity. */                         \
    X(Native, uintptr_t[2], m_Method)                                                              \
    /* Made by BindMethod: the registered method. */                                               \
    X(Native, const ScriptingMethod*, m_RuntimeMethod)                                             \
    X(Methods, get_Target, Equals, GetHashCode)

class Delegate : public Object
{
    TAVIX_MANAGED_CLASS(Delegate, Object)

    Object* get_Target() { return m_Target; }
    DelegateMethod get_Method() const { return DelegateMethod{{m_Method[0], m_Method[1]}}; }
    // True for a static method (a delegate made in code knows it by its null target).
    bool IsStatic() const;

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    // Same class, same target, same method.
    bool BindsSameMethodAs(const Delegate* other) const;

    TAVIX_MANAGED_MEMBERS(DELEGATE_MEMBERS)
};

// BindMethod's part that needs no signature: throws System.ArgumentException
// unless the method takes `parameters` (value types exactly, references as
// the class or a base of it) and returns `result` (anything when the delegate
// returns nothing: the result is dropped). The parameters stand for the
// delegate's `declared` ones: the same classes, or derived reference classes.
void CheckDelegateSignature(const ScriptingMethod* method, ScriptingClass* result,
                            ScriptingClass* const* parameters, ScriptingClass* const* declared,
                            int32_t count);
// Calls the method of a delegate made by BindMethod with the arguments as its
// invoker takes them; the result goes to *result when result is not null. An
// instance method without a target throws System.NullReferenceException.
void InvokeDelegateMethod(const Delegate* delegate, void** args, void* result);

#define MULTICAST_DELEGATE_MEMBERS(X)                                                              \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSerializable)                                  \
    X(Field, ArrayOf<Delegate*>*, m_InvocationList,                                                \
      kScriptingFieldPrivate) /* null for a single delegate */                                     \
    X(Methods, Combine, Remove, GetInvocationList, Equals, GetHashCode)

class MulticastDelegate : public Delegate
{
    TAVIX_MANAGED_CLASS(MulticastDelegate, Delegate)

    // a followed by b, as one delegate of their class; null when both are null.
    // Delegates of different classes throw System.ArgumentException.
    static Delegate* Combine(Delegate* a, Delegate* b);
    // source without the last occurrence of value's invocation list; null when
    // nothing remains.
    static Delegate* Remove(Delegate* source, Delegate* value);

    // The delegates this one invokes, in order (itself alone when not combined).
    ArrayOf<Delegate*>* GetInvocationList();

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    TAVIX_MANAGED_MEMBERS(MULTICAST_DELEGATE_MEMBERS)
};

template <typename Self, typename Signature>
class TypedDelegate;

// The C++ side of a delegate type: binding, combining and invoking with its signature.
template <typename Self, typename R, typename... A>
class TypedDelegate<Self, R(A...)> : public MulticastDelegate
{
public:
    using Function = R (*)(Delegate* self, A... args);

    // A delegate of the member function Method on target (a class or an interface).
    template <auto Method, typename C>
    static Self* Bind(C* target)
    {
        Self* d = NewDelegate(ObjectOf(target), &CallMember<Method, C>);
        StoreMethod<Method>(d->m_Method);
        return d;
    }

    // A delegate of the static function Function.
    template <auto StaticFunction>
    static Self* Bind()
    {
        Self* d = NewDelegate(nullptr, &CallStatic<StaticFunction>);
        StoreMethod<StaticFunction>(d->m_Method);
        return d;
    }

    // A delegate of a registered method found at run time, on target (null for a
    // static method).
    static Self* BindMethod(Object* target, const ScriptingMethod* method)
    {
        ScriptingClass* declared[sizeof...(A) + 1] = {ScriptingClassOfType<A>()..., nullptr};
        return BindMethod(target, method, declared);
    }
    // The same with the parameter classes that the delegate stands for at run
    // time (an instance shared by reference types is made for a class found
    // at run time).
    static Self* BindMethod(Object* target, const ScriptingMethod* method,
                            ScriptingClass* const* parameters)
    {
        ScriptingClass* declared[sizeof...(A) + 1] = {ScriptingClassOfType<A>()..., nullptr};
        CheckDelegateSignature(method, ScriptingClassOfType<R>(), parameters, declared,
                               static_cast<int32_t>(sizeof...(A)));
        Self* d = NewDelegate(target, &CallMethod);
        DelegateMethod identity = DelegateMethod::Of(method);
        d->m_Method[0] = identity.words[0];
        d->m_Method[1] = identity.words[1];
        d->m_RuntimeMethod = method;
        return d;
    }

    static Self* Combine(Self* a, Self* b)
    {
        return static_cast<Self*>(MulticastDelegate::Combine(a, b));
    }
    static Self* Remove(Self* source, Self* value)
    {
        return static_cast<Self*>(MulticastDelegate::Remove(source, value));
    }

    // Calls every bound method in order; answers the last one's result.
    R Invoke(A... args)
    {
        ArrayOf<Delegate*>* list = m_InvocationList;
        if (list == nullptr)
            return reinterpret_cast<Function>(m_Function)(this, args...);
        int32_t last = list->get_Length() - 1;
        for (int32_t i = 0; i < last; ++i)
            static_cast<TypedDelegate*>(list->Data()[i])->Invoke(args...);
        return static_cast<TypedDelegate*>(list->Data()[last])->Invoke(args...);
    }

    // Whether invoking calls the static function StaticFunction and nothing
    // else: a delegate made by Bind<StaticFunction>() and not combined. A
    // caller that knows the function may then call it directly, inline.
    template <auto StaticFunction>
    bool CallsOnly() const
    {
        return m_InvocationList == nullptr &&
               m_Function == reinterpret_cast<void*>(&CallStatic<StaticFunction>);
    }

private:
    template <auto Method>
    static void StoreMethod(uintptr_t (&words)[2])
    {
        auto method = Method;
        static_assert(sizeof method <= sizeof words);
        words[0] = 0;
        words[1] = 0;
        std::memcpy(words, &method, sizeof method);
    }

    static Self* NewDelegate(Object* target, Function function)
    {
        Self* d = static_cast<Self*>(ScriptRuntimeNewObject(Self::GetScriptingClassStatic()));
        d->m_Target = target;
        d->m_Function = reinterpret_cast<void*>(function);
        return d;
    }

    template <auto Method, typename C>
    static R CallMember(Delegate* delegate, A... args)
    {
        Object* target = delegate->m_Target;
        C* self;
        if constexpr (std::is_base_of_v<Object, C>)
            self = static_cast<C*>(target);
        else
            self = static_cast<C*>(ScriptRuntimeCastTo(target, C::GetScriptingClassStatic()));
        return (self->*Method)(args...);
    }

    template <auto StaticFunction>
    static R CallStatic(Delegate*, A... args)
    {
        return StaticFunction(args...);
    }

    // The argument as the method's invoker takes it: the object for references,
    // the address of the value otherwise.
    template <typename P>
    static void* InvokerArgument(P& value)
    {
        using V = std::remove_reference_t<P>;
        if constexpr (!std::is_reference_v<P> && std::is_pointer_v<V> &&
                      std::is_class_v<std::remove_pointer_t<V>>)
            return ObjectOf(value);
        else
            return const_cast<std::remove_const_t<V>*>(&value);
    }

    static R CallMethod(Delegate* delegate, A... args)
    {
        void* pointers[sizeof...(A) + 1] = {InvokerArgument<A>(args)..., nullptr};
        if constexpr (std::is_void_v<R>)
            InvokeDelegateMethod(delegate, pointers, nullptr);
        else
        {
            R result{};
            InvokeDelegateMethod(delegate, pointers, &result);
            return result;
        }
    }
};

#define ACTION_MEMBERS(X)                                                                          \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

class Action final : public TypedDelegate<Action, void()>
{
    TAVIX_MANAGED_CLASS(Action, MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(ACTION_MEMBERS)
};
}  // namespace System

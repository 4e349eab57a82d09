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

#include <cstring>

#include "Platform/ClassLibrary/SystemArray.h"

namespace System
{
class Delegate : public Object
{
    TAVIX_MANAGED_CLASS(Delegate, Object)

    Object* get_Target() { return m_Target; }

    bool Equals(Object* other) override;
    int32_t GetHashCode() override;

    // Same class, same target, same method.
    bool BindsSameMethodAs(const Delegate* other) const;

    Object* m_Target;       // the whole object (null for a static method)
    void* m_Function;       // calls the method on the target
    uintptr_t m_Method[2];  // the bound C++ member or function pointer: the method's identity
};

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

    ArrayOf<Delegate*>* m_InvocationList;  // null for a single delegate
};

template <typename Self, typename Signature>
class TypedDelegate;

// The C++ side of a delegate type: binding, combining and invoking with its signature.
template <typename Self, typename R, typename... A>
class TypedDelegate<Self, R(A...)> : public MulticastDelegate
{
public:
    using Function = R (*)(Object* target, A... args);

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
            return reinterpret_cast<Function>(m_Function)(m_Target, args...);
        int32_t last = list->get_Length() - 1;
        for (int32_t i = 0; i < last; ++i)
            static_cast<TypedDelegate*>(list->Data()[i])->Invoke(args...);
        return static_cast<TypedDelegate*>(list->Data()[last])->Invoke(args...);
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
    static R CallMember(Object* target, A... args)
    {
        C* self;
        if constexpr (std::is_base_of_v<Object, C>)
            self = static_cast<C*>(target);
        else
            self = static_cast<C*>(ScriptRuntimeCastTo(target, C::GetScriptingClassStatic()));
        return (self->*Method)(args...);
    }

    template <auto StaticFunction>
    static R CallStatic(Object*, A... args)
    {
        return StaticFunction(args...);
    }
};

class Action final : public TypedDelegate<Action, void()>
{
    TAVIX_MANAGED_CLASS(Action, MulticastDelegate)
};
}  // namespace System

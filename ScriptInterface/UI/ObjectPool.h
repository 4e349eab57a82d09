#pragma once
// The UI library's pool: a stack of elements given back for reuse, with an
// optional action on each element taken and on each given back.

#include "Kits/ClassLibrary/GenericStack.h"
#include "ScriptInterface/ScriptingAPI/EventAction.h"

namespace TavixEngine::UI
{
// Logs the pool's error about an element given back twice in a row.
void LogElementReleasedTwice();

#define OBJECT_POOL_MEMBERS(X)                                                                     \
    X(GenericArgument, ScriptingClassOfType<T>)                                                    \
    X(Field, System::Collections::Generic::Stack<T>*, m_Stack,                                     \
      kScriptingFieldPrivate | kScriptingFieldInitOnly)                                            \
    X(Field, Action*, m_ActionOnGet, kScriptingFieldPrivate | kScriptingFieldInitOnly)             \
    X(Field, Action*, m_ActionOnRelease, kScriptingFieldPrivate | kScriptingFieldInitOnly)         \
    X(Field, int32_t, createdCount, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, get_createdCount, get_activeCount, get_inactiveCount, Get, Release)

template <typename T>
class ObjectPool : public System::Object
{
    using Action = Events::EventAction<T>;

public:
    TAVIX_MANAGED_GENERIC_CLASS_REGISTRATION(ObjectPool, System::Object, "TavixEngine.UI",
                                             "TavixEngine.UI", "ObjectPool`1", OBJECT_POOL_MEMBERS)

    void ctor(Action* actionOnGet, Action* actionOnRelease)
    {
        m_Stack = New<System::Collections::Generic::Stack<T>>();
        m_ActionOnGet = actionOnGet;
        m_ActionOnRelease = actionOnRelease;
    }

    int32_t get_createdCount() const { return createdCount; }
    int32_t get_inactiveCount() const { return m_Stack->get_Count(); }
    int32_t get_activeCount() const { return createdCount - get_inactiveCount(); }

    T Get() { return GetKnowing<nullptr>(); }

    // Get by a caller that knows the static function its pool's take action
    // was bound to: when the action is that function alone, it is called
    // directly (inline), else through the delegate.
    template <auto KnownAction>
    T GetKnowing()
    {
        T element;
        if (m_Stack->get_Count() == 0)
        {
            element = NewElement();
            ++createdCount;
        }
        else
        {
            element = m_Stack->Pop();
        }
        if (m_ActionOnGet != nullptr)
            RunAction<KnownAction>(m_ActionOnGet, element);
        return element;
    }

    // Only the top of the stack is compared; the element is pushed even then.
    void Release(T element) { ReleaseKnowing<nullptr>(element); }

    // Release by a caller that knows the static function its pool's give-back
    // action was bound to: when the action is that function alone, it is
    // called directly (inline), else through the delegate.
    template <auto KnownAction>
    void ReleaseKnowing(T element)
    {
        if (m_Stack->get_Count() > 0 && SameElement(m_Stack->Peek(), element))
            LogElementReleasedTwice();
        if (m_ActionOnRelease != nullptr)
            RunAction<KnownAction>(m_ActionOnRelease, element);
        m_Stack->Push(element);
    }

    // Whether a run of takes, each given back before the next, with nothing
    // else using the pool in between, may instead keep one element and run
    // KnownAction on it where each give-back was: so when taking runs
    // nothing, giving back runs KnownAction alone, and the element taken next
    // is not also the one under it (whose give-back logs).
    template <auto KnownAction>
    bool RoundTripsMayKeep() const
    {
        if (m_ActionOnGet != nullptr || m_ActionOnRelease == nullptr ||
            !m_ActionOnRelease->template CallsOnly<KnownAction>())
            return false;
        const int32_t size = m_Stack->get_Count();
        if (size < 2)
            return true;
        const T* elements = m_Stack->_array->Data();
        return !SameElement(elements[size - 1], elements[size - 2]);
    }

    TAVIX_MANAGED_MEMBERS(OBJECT_POOL_MEMBERS)

private:
    template <auto KnownAction>
    static void RunAction(Action* action, T element)
    {
        if constexpr (!std::is_null_pointer_v<decltype(KnownAction)>)
            if (action->template CallsOnly<KnownAction>()) [[likely]]
            {
                KnownAction(element);
                return;
            }
        InvokeAction(action, element);
    }
    // Out of line, so that taking and giving back stay small enough to inline.
    [[gnu::noinline]] static void InvokeAction(Action* action, T element)
    {
        action->Invoke(element);
    }
    static T NewElement()
    {
        if constexpr (std::is_pointer_v<T>)
            return New<std::remove_pointer_t<T>>();
        else
            return T();
    }
    // Reference identity for objects; a value type is never the same object.
    static bool SameElement(const T& a, const T& b)
    {
        if constexpr (std::is_pointer_v<T>)
            return ObjectOf(a) == ObjectOf(b);
        else
            return false;
    }
};
}  // namespace TavixEngine::UI

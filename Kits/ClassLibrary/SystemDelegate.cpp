/*
 * Combines, splits, compares and removes delegates, and checks and calls those bound to a
 * registered method. The list operations first view each delegate as a run of singles, so a lone
 * delegate and a combined one go through the same loops. Combining and removing leave their inputs
 * unaltered and answer an existing delegate, a new one or null. For binding at run time,
 * BindMethod has the signature checked before it makes the delegate, and the later call relies on
 * that check.
 */
#include "Kits/ClassLibrary/SystemDelegate.h"

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
namespace
{
// The single delegates that a delegate invokes (itself when it is single).
struct Singles
{
    // Null for a single delegate, which is then held in self; otherwise self is null.
    Delegate* const* items;
    int32_t count;
    Delegate* self;
};

// Points into the delegate's own list without copying it. The cast needs d to be a
// MulticastDelegate.
Singles SinglesOf(Delegate* d)
{
    auto* list = static_cast<MulticastDelegate*>(d)->m_InvocationList;
    if (list == nullptr)
        return Singles{nullptr, 1, d};
    return Singles{list->Data(), list->get_Length(), nullptr};
}

Delegate* At(const Singles& s, int32_t i)
{
    return s.items != nullptr ? s.items[i] : s.self;
}

// A delegate of the class that invokes the singles in order.
Delegate* FromSingles(ScriptingClass* klass, ArrayOf<Delegate*>* singles, int32_t count)
{
    if (count == 0)
        return nullptr;
    // A lone delegate is returned itself, so a list made here holds at least two.
    if (count == 1)
        return singles->Data()[0];
    auto* d = static_cast<MulticastDelegate*>(ScriptRuntimeNewObject(klass));
    // The last single's target and method stand for the whole, so get_Target, get_Method and
    // GetHashCode answer for it; Invoke goes by the list instead.
    Delegate* last = singles->Data()[count - 1];
    d->m_Target = last->m_Target;
    d->m_Function = last->m_Function;
    d->m_Method[0] = last->m_Method[0];
    d->m_Method[1] = last->m_Method[1];
    d->m_RuntimeMethod = last->m_RuntimeMethod;
    if (count == singles->get_Length())
        d->m_InvocationList = singles;
    else
    {
        d->m_InvocationList = ArrayOf<Delegate*>::New(count);
        std::memcpy(d->m_InvocationList->Data(), singles->Data(),
                    sizeof(Delegate*) * static_cast<size_t>(count));
    }
    return d;
}
}  // namespace

DelegateMethod DelegateMethod::Of(const ScriptingMethod* method)
{
    DelegateMethod identity{};
    static_assert(sizeof identity.words == sizeof method->function);
    std::memcpy(identity.words, method->function, sizeof identity.words);
    return identity;
}

bool Delegate::IsStatic() const
{
    // BindMethod accepts an instance method with a null target, so the registered flags decide
    // when there are any.
    return m_RuntimeMethod != nullptr ? (m_RuntimeMethod->flags & kScriptingMethodStatic) != 0
                                      : m_Target == nullptr;
}

void CheckDelegateSignature(const ScriptingMethod* method, ScriptingClass* result,
                            ScriptingClass* const* parameters, ScriptingClass* const* declared,
                            int32_t count)
{
    // References may widen to a base class, but a value type must match exactly: the invoker takes
    // a value by address and a reference as the object pointer, so one cannot stand in for the
    // other.
    auto binds = [](const ScriptingClass* given, const ScriptingClass* taken)
    {
        if (given == taken)
            return true;
        return (given->flags & kScriptingClassValueType) == 0 &&
               (taken->flags & kScriptingClassValueType) == 0 &&
               ScriptRuntimeClassIsSubclassOf(given, taken);
    };
    // The null test must come first, and the count must agree before the loop below indexes
    // parameterTypes.
    bool fits = method != nullptr && method->parameterCount == count && method->byRefMask == 0 &&
                (method->runtimeFlags & kScriptingMethodGenericDefinition) == 0 &&
                (result == g_ScriptingBuiltinClasses[kScriptingBuiltinVoid] ||
                 binds(method->returnType->klass, result));
    // Each run-time parameter class must fit both the delegate's declaration and the method. With
    // Object declared and String given, a method taking String or Object binds.
    for (int32_t i = 0; fits && i < count; ++i)
        fits = binds(parameters[i], declared[i]) &&
               binds(parameters[i], method->parameterTypes[i]->klass);
    if (!fits)
        Throw(New<ArgumentException>(
            String::New("Cannot bind to the target method because its signature is not "
                        "compatible with that of the delegate type.")));
}

void InvokeDelegateMethod(const Delegate* delegate, void** args, void* result)
{
    const ScriptingMethod* method = delegate->m_RuntimeMethod;
    void* self = nullptr;
    if ((method->flags & kScriptingMethodStatic) == 0)
    {
        if (delegate->m_Target == nullptr)
            Throw(New<NullReferenceException>());
        // The invoker expects self shifted by the method's thisAdjust, while m_Target points to
        // the whole object.
        self = reinterpret_cast<char*>(delegate->m_Target) + method->thisAdjust;
    }
    method->unboxedInvoker(method, self, args, result);
}

// m_Function is left out on purpose: Bind and BindMethod store different callers for the same
// method, and such delegates must still be equal.
bool Delegate::BindsSameMethodAs(const Delegate* other) const
{
    return other != nullptr && GetScriptingClass() == other->GetScriptingClass() &&
           m_Target == other->m_Target && m_Method[0] == other->m_Method[0] &&
           m_Method[1] == other->m_Method[1];
}

bool Delegate::Equals(Object* other)
{
    return BindsSameMethodAs(As<Delegate>(other));
}

int32_t Delegate::GetHashCode()
{
    // Uses only fields that equality compares, so equal delegates hash alike; those differing only
    // in m_Method[1] collide.
    return static_cast<int32_t>(m_Method[0] ^ (m_Method[0] >> 32) ^
                                reinterpret_cast<uintptr_t>(m_Target));
}

bool MulticastDelegate::Equals(Object* other)
{
    auto* d = As<Delegate>(other);
    if (d == nullptr || d->GetScriptingClass() != GetScriptingClass())
        return false;
    Singles a = SinglesOf(this);
    Singles b = SinglesOf(d);
    if (a.count != b.count)
        return false;
    for (int32_t i = 0; i < a.count; ++i)
        if (!At(a, i)->BindsSameMethodAs(At(b, i)))
            return false;
    return true;
}

// Hashes the last single's fields, which a combined delegate copies. Equal lists end alike and so
// agree; [f, h] and [g, h] collide.
int32_t MulticastDelegate::GetHashCode()
{
    return Delegate::GetHashCode();
}

Delegate* MulticastDelegate::Combine(Delegate* a, Delegate* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    if (a->GetScriptingClass() != b->GetScriptingClass())
        Throw(New<ArgumentException>(String::New("Delegates must be of the same type.")));
    Singles first = SinglesOf(a);
    Singles second = SinglesOf(b);
    // Lists are flattened, never nested: [f, g] combined with h gives three entries, f, g, h.
    auto* singles = ArrayOf<Delegate*>::New(first.count + second.count);
    for (int32_t i = 0; i < first.count; ++i)
        singles->Data()[i] = At(first, i);
    for (int32_t i = 0; i < second.count; ++i)
        singles->Data()[first.count + i] = At(second, i);
    return FromSingles(a->GetScriptingClass(), singles, singles->get_Length());
}

Delegate* MulticastDelegate::Remove(Delegate* source, Delegate* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    Singles from = SinglesOf(source);
    Singles what = SinglesOf(value);
    // Searches from the end for a contiguous run. Taking [f, g] from [f, g, f, g] matches at start
    // 2 and leaves the first pair. A value longer than the source makes start negative, so source
    // comes back unchanged.
    for (int32_t start = from.count - what.count; start >= 0; --start)
    {
        bool match = true;
        for (int32_t i = 0; i < what.count && match; ++i)
            match = At(from, start + i)->BindsSameMethodAs(At(what, i));
        if (!match)
            continue;
        int32_t count = from.count - what.count;
        if (count == 0)
            return nullptr;
        auto* singles = ArrayOf<Delegate*>::New(count);
        // Closes the gap: with g removed from [f, g, h], f goes to 0 and h to 1.
        for (int32_t i = 0, j = 0; i < from.count; ++i)
            if (i < start || i >= start + what.count)
                singles->Data()[j++] = At(from, i);
        return FromSingles(source->GetScriptingClass(), singles, count);
    }
    return source;
}

ArrayOf<Delegate*>* MulticastDelegate::GetInvocationList()
{
    // Answers a fresh array, so a caller that changes it does not alter what this delegate
    // invokes.
    Singles singles = SinglesOf(this);
    auto* list = ArrayOf<Delegate*>::New(singles.count);
    for (int32_t i = 0; i < singles.count; ++i)
        list->Data()[i] = At(singles, i);
    return list;
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Delegate, "mscorlib", "System", "Delegate",
                                 DELEGATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::MulticastDelegate, "mscorlib", "System",
                                 "MulticastDelegate", MULTICAST_DELEGATE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(System::Action, "mscorlib", "System", "Action", ACTION_MEMBERS);

#pragma once
// Internal calls: engine functions that managed code calls by name. The engine
// registers each under its bare name ("TavixEngine.Mesh::set_vertices") before
// the runtime starts. A managed caller asks with its binding key, the name and
// its parameter list ("TavixEngine.Mesh::set_vertices(TavixEngine.Vector3[])"),
// on its first call, and keeps the answer in the one slot of that name, which
// every caller of the name shares. Every call loads the slot and calls through it.

#include <atomic>

// Hands the pair to the runtime's map, which copies the name. A second
// registration of a name replaces the function of the first.
void RegisterInternalCall(const char* name, const void* function);
// The same under the binding key's text before its '(' (the whole key when it
// has none).
void RegisterInternalCallByKey(const char* key, const void* function);

// The function registered under the whole key, else under the text before its
// first '('; null when neither is registered. Letter case counts.
const void* ResolveInternalCall(const char* key);

// System.MissingMethodException "Internal call <key> is not registered".
[[noreturn]] void RaiseMissingInternalCall(const char* key);

// The slot of one internal call. Entry names it:
//   struct Entry { using Function = R (*)(Args...); static constexpr const char* kKey = "..."; };
// The slot starts out holding a binder of the same signature, which resolves
// the key, stores the function and calls it; so a call is one load and one
// indirect call, bound or not. Any thread may bind: the slot is atomic, and
// racing binders store the same function. An unregistered key raises the
// missing-method exception and leaves the binder in the slot.
template <class Entry, class Function = typename Entry::Function>
class InternalCallSlot;

template <class Entry, class R, class... Args>
class InternalCallSlot<Entry, R (*)(Args...)>
{
public:
    using Function = R (*)(Args...);

    static Function Get() { return s_Function.load(std::memory_order_acquire); }

    // Whether the first call has bound the slot.
    static bool IsBound() { return s_Function.load(std::memory_order_acquire) != &BindAndCall; }

private:
    static R BindAndCall(Args... args)
    {
        const void* resolved = ResolveInternalCall(Entry::kKey);
        if (resolved == nullptr)
            RaiseMissingInternalCall(Entry::kKey);
        Function function = reinterpret_cast<Function>(const_cast<void*>(resolved));
        s_Function.store(function, std::memory_order_release);
        return function(static_cast<Args&&>(args)...);
    }

    static inline std::atomic<Function> s_Function{&BindAndCall};
};

// The function of an internal-call entry type, bound on first use.
#define TAVIX_INTERNAL_CALL(Entry) (::InternalCallSlot<Entry>::Get())

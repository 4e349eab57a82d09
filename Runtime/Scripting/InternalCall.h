#pragma once
// Internal calls: engine functions that managed code calls by name. The engine
// registers each under its bare name ("TavixEngine.Mesh::set_vertices") before
// the runtime starts. A managed caller asks with its binding key, the name and
// its parameter list ("TavixEngine.Mesh::set_vertices(TavixEngine.Vector3[])"),
// on its first call, and keeps the answer in the one slot of that name, which
// every caller of the name shares. Later calls load the slot and call through it.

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
// Any thread may bind: the slot is atomic, and racing binders store the same
// function. An unregistered key raises the missing-method exception and leaves
// the slot empty, so it is never called.
template <class Entry>
class InternalCallSlot
{
public:
    using Function = typename Entry::Function;

    static Function Get()
    {
        Function function = s_Function.load(std::memory_order_acquire);
        if (function != nullptr) [[likely]]
            return function;
        return Bind();
    }

    // Whether the first call has bound the slot.
    static bool IsBound() { return s_Function.load(std::memory_order_acquire) != nullptr; }

private:
    [[gnu::noinline]] static Function Bind()
    {
        const void* resolved = ResolveInternalCall(Entry::kKey);
        if (resolved == nullptr)
            RaiseMissingInternalCall(Entry::kKey);
        Function function = reinterpret_cast<Function>(const_cast<void*>(resolved));
        s_Function.store(function, std::memory_order_release);
        return function;
    }

    static inline std::atomic<Function> s_Function{nullptr};
};

// The function of an internal-call entry type, bound on first use.
#define TAVIX_INTERNAL_CALL(Entry) (::InternalCallSlot<Entry>::Get())

/*
 * Turns a script's request to call a method by name later into a delayed call that owns a copy of
 * the name, looks the method up only when the call is due, and cancels by comparing names.
 */
#include "Runtime/Mono/DelayedInvoke.h"

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// Due on the smaller of the fixed and the frame clock, in whichever of the two
// passes comes first.
const int kInvokeMode = kDelayedCallFixedStep | kDelayedCallUpdate;

void FreeName(void* name)
{
    TAVIX_FREE(kMemMono, name);
}
}  // namespace

void Invoke(MonoBehaviour* behaviour, ScriptingStringPtr methodName, float delay, float repeatRate)
{
    // Written as a negation so that NaN, which fails both comparisons, raises as well; so do
    // negative rates and 0.00001 itself.
    if (!(repeatRate > 0.00001f || repeatRate == 0.0f))
        RaiseTavixException("Invoke repeat rate has to be larger than 0.00001F)");
    EngineString text = ScriptingStringToStdString(methodName);
    // The call outlives the local string, so it gets its own copy with the terminating zero, which
    // FreeName frees as the call's cleanup.
    auto* name = static_cast<char*>(TAVIX_MALLOC(kMemMono, text.size() + 1));
    std::memcpy(name, text.c_str(), text.size() + 1);
    GetDelayedCallManager().CallDelayed(&InvokeDelayedCallback, behaviour, name, &FreeName,
                                        kInvokeMode, delay, repeatRate);
}

void CancelInvoke(MonoBehaviour* behaviour, ScriptingStringPtr methodName)
{
    EngineString text = ScriptingStringToStdString(methodName);
    GetDelayedCallManager().CancelCallDelayed(behaviour, &InvokeDelayedCallback, &InvokeNameMatches,
                                              text.data());
}

void CancelInvoke(MonoBehaviour* behaviour)
{
    GetDelayedCallManager().CancelCallDelayed(behaviour, &InvokeDelayedCallback, nullptr, nullptr);
}

void InvokeDelayedCallback(Object* behaviour, void* methodName)
{
    auto* script = static_cast<MonoBehaviour*>(behaviour);
    // A component without a managed instance has nothing to call, so the due call passes silently.
    if (script->GetInstance() != nullptr)
        script->CallMethodIfExists(static_cast<const char*>(methodName));
}

bool InvokeNameMatches(void* nameA, void* nameB)
{
    return std::strcmp(static_cast<const char*>(nameA), static_cast<const char*>(nameB)) == 0;
}

/*
 * Keeps per-control state in one static dictionary, which the class initializer creates and
 * GetOrCreate reads and fills.
 */
#include "ScriptInterface/ManagedGUI/GUIStateObjects.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
void GUIControlStateCache::cctor()
{
    s_States = New<System::Collections::Generic::Dictionary<int32_t, System::Object*>>();
}

System::Object* GUIControlStateCache::GetOrCreate(System::Type* type, int32_t controlID)
{
    // Without this, the first call could find s_States still null.
    ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    System::Object* state = nullptr;
    // The class must match exactly, so a derived class does not count. An ID asked for with
    // another type loses its old state.
    if (s_States->TryGetValue(controlID, state) && state != nullptr && type != nullptr &&
        state->GetScriptingClass() == type->GetScriptingClassOfType())
        return state;
    // Created before the entry is written, so a constructor that raises leaves the dictionary
    // untouched.
    state = System::Activator::CreateInstance(type);
    s_States->set_Item(controlID, state);
    return state;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIControlStateCache, "TavixEngine", "TavixEngine",
                                 "GUIControlStateCache", GUI_CONTROL_STATE_CACHE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUISliderRecord, "TavixEngine", "TavixEngine",
                                 "GUISliderRecord", GUI_SLIDER_RECORD_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIObjectStack, "TavixEngine", "TavixEngine",
                                 "GUIObjectStack", GUI_OBJECT_STACK_MEMBERS);

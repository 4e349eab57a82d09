/*
 * Keeps one managed object per control ID in a static dictionary that GetOrCreate fills on demand,
 * and describes the GUI's helper classes to the script runtime. The class initializer makes the
 * dictionary, and the metadata blocks tie managed names to the C++ members.
 */
#include "Runtime/IMGUI/GUIStateObjects.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
void GUIControlStateCache::cctor()
{
    s_States = New<System::Collections::Generic::Dictionary<int32_t, System::Object*>>();
}

System::Object* GUIControlStateCache::GetOrCreate(System::Type* type, int32_t controlID)
{
    // cctor creates s_States, so it has to have run before the lookup below.
    ScriptRuntimeEnsureClassInitialized(GetScriptingClassStatic());
    System::Object* state = nullptr;
    // The classes must be identical; a derived class does not match. If ID 7 holds an object of
    // one class and another class is asked for, the new object replaces the old one under 7, and
    // the old values are no longer found there.
    if (s_States->TryGetValue(controlID, state) && state != nullptr && type != nullptr &&
        state->GetScriptingClass() == type->GetScriptingClassOfType())
        return state;
    state = System::Activator::CreateInstance(type);
    s_States->set_Item(controlID, state);
    return state;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUIControlStateCache, "TavixEngine", "TavixEngine",
                             "GUIControlStateCache")
{
    using C = TavixEngine::GUIControlStateCache;
    // Abstract and sealed together is how a C# static class appears in metadata.
    b.Flags(kScriptingTypeAbstract | kScriptingTypeSealed);
    b.StaticField("s_States", &C::s_States, kScriptingFieldPrivate);
    b.ClassInitializer(&C::cctor);
    b.Method("GetOrCreate", &C::GetOrCreate);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUISliderRecord, "TavixEngine", "TavixEngine",
                             "GUISliderRecord")
{
    using R = TavixEngine::GUISliderRecord;
    b.Field("position", &R::position, kScriptingFieldPrivate);
    b.Field("value", &R::value, kScriptingFieldPrivate);
    b.Field("size", &R::size, kScriptingFieldPrivate);
    b.Field("start", &R::start, kScriptingFieldPrivate);
    b.Field("end", &R::end, kScriptingFieldPrivate);
    b.Field("trackStyle", &R::trackStyle, kScriptingFieldPrivate);
    b.Field("thumbStyle", &R::thumbStyle, kScriptingFieldPrivate);
    b.Field("horizontal", &R::horizontal, kScriptingFieldPrivate);
    b.Field("controlID", &R::controlID, kScriptingFieldPrivate);
    b.Method(".ctor", &R::ctor);
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUIObjectStack, "TavixEngine", "TavixEngine",
                             "GUIObjectStack")
{
    b.Method(".ctor", &TavixEngine::GUIObjectStack::ctor);
}

/*
 * Brackets a GUI pass and forwards control IDs, hot and keyboard control and the copy buffer to
 * engine calls. BeginGUI stores the skin mode and instance ID in statics that GetDefaultSkin and
 * EndGUI read later, so it has to come first. A pass is closed through ExitGUI, either by EndGUI
 * or by EndGUIFromException.
 */
#include "ScriptInterface/ManagedGUI/GUIUtility.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ManagedGUI/GUIStateObjects.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    // Drops the skin set earlier; the mode is stored first because GetDefaultSkin reads it.
    GUI::set_skin(nullptr);
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectLayoutCache(instanceID, false);
        GUILayoutUtility::BeginLayoutPass(instanceID);
    }
    // Resets the changed flag, so a change from an earlier pass does not show up in this one.
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    // ExitGUI has to run whether or not the layout work raises. The catch block closes the pass
    // and passes the same exception on.
    try
    {
        Event* current = Event::get_current();
        if (current == nullptr)
            RaiseNullReferenceForObject(nullptr);
        if (layoutType == 1 && current->get_type() == 8)
            GUILayoutUtility::Layout();
        // Selects again the cache BeginGUI chose for this instance, whatever is selected by now.
        GUILayoutUtility::SelectLayoutCache(s_OriginalID, false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        ExitGUI();
        throw;
    }
    ExitGUI();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    ScriptingClass* exit = ExitGUIException::GetScriptingClassStatic();
    System::Exception* inner = exception->get_InnerException();
    // Looks one level deep and compares classes exactly, so a subclass of ExitGUIException does
    // not match. On false, ExitGUI is not called here.
    if (exception->GetScriptingClass() != exit &&
        (inner == nullptr || inner->GetScriptingClass() != exit))
        return false;
    ExitGUI();
    return true;
}

// Kept out of line so that the inlined CheckOnGUI stays a compare and a rarely taken call.
void GUIUtility::RaiseOutsideOnGUI()
{
    Throw(New<System::ArgumentException>(
        System::String::New("You can only call GUI functions from inside OnGUI.")));
}

// Same as the two-argument form with a hint of 0.
int32_t GUIUtility::GetControlID(int32_t focus)
{
    return GetControlID(0, focus);
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus)
{
    return InternalCall(GUIUtility_GetControlID)(hint, focus);
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus, Rect position)
{
    return InternalCall(GUIUtility_INTERNAL_CALL_Internal_GetNextControlID2)(hint, focus, position);
}

int32_t GUIUtility::get_hotControl()
{
    return InternalCall(GUIUtility_Internal_GetHotControl)();
}

void GUIUtility::set_hotControl(int32_t value)
{
    InternalCall(GUIUtility_Internal_SetHotControl)(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    return InternalCall(GUIUtility_get_keyboardControl)();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    InternalCall(GUIUtility_set_keyboardControl)(value);
}

void GUIUtility::set_mouseUsed(bool value)
{
    InternalCall(GUIUtility_set_mouseUsed)(value);
}

System::String* GUIUtility::get_systemCopyBuffer()
{
    return InternalCall(GUIUtility_get_systemCopyBuffer)();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    InternalCall(GUIUtility_set_systemCopyBuffer)(value);
}

// Depends on the mode of the latest BeginGUI, so the result can differ between passes.
GUISkin* GUIUtility::GetDefaultSkin()
{
    return static_cast<GUISkin*>(InternalCall(GUIUtility_Internal_GetDefaultSkin)(s_SkinMode));
}

System::Object* GUIUtility::GetStateObject(System::Type* type, int32_t controlID)
{
    return GUIControlStateCache::GetOrCreate(type, controlID);
}

void GUIUtility::ExitGUI()
{
    InternalCall(GUIUtility_Internal_ExitGUI)();
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ExitGUIException, "TavixEngine", "TavixEngine",
                                 "ExitGUIException", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIUtility, "TavixEngine", "TavixEngine",
                                 "GUIUtility", GUI_UTILITY_MEMBERS);

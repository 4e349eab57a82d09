#pragma once
// TavixEngine.GUIUtility: the managed GUI's entry points, which the engine
// calls around every script GUI pass, and the utilities every control relies
// on (the GUI-pass check, control IDs, hot and keyboard control, per-control
// state objects, the default skin). ExitGUIException ends a pass quietly.

#include <cstdint>

#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"

namespace TavixEngine
{
class GUISkin;

class ExitGUIException : public System::Exception
{
    TAVIX_MANAGED_CLASS(ExitGUIException, System::Exception)
};

#define GUI_UTILITY_MEMBERS(X)                                                                     \
    X(StaticInline, int32_t, s_SkinMode, kScriptingFieldPrivate)                                   \
    X(StaticInline, int32_t, s_OriginalID, kScriptingFieldPrivate)                                 \
    X(Methods, BeginGUI, EndGUI, EndGUIFromException, CheckOnGUI, get_hotControl, set_hotControl,  \
      get_keyboardControl, set_keyboardControl, GetDefaultSkin, GetStateObject, ExitGUI)

class GUIUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIUtility, System::Object)

    // The engine's calls around a script's OnGUI.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    static void EndGUI(int32_t layoutType);
    // True when the exception, or its inner one, is exactly ExitGUIException.
    static bool EndGUIFromException(System::Exception* exception);

    // System.ArgumentException outside a GUI pass. Every GUI call makes it,
    // hence inline.
    static void CheckOnGUI()
    {
        if (InternalCall(GUIUtility_Internal_GetGUIDepth)() <= 0) [[unlikely]]
            RaiseOutsideOnGUI();
    }
    static int32_t GetControlID(int32_t focus);
    static int32_t GetControlID(int32_t hint, int32_t focus);
    static int32_t GetControlID(int32_t hint, int32_t focus, Rect position);
    static int32_t get_hotControl();
    static void set_hotControl(int32_t value);
    static int32_t get_keyboardControl();
    static void set_keyboardControl(int32_t value);
    static void set_mouseUsed(bool value);
    static System::String* get_systemCopyBuffer();
    static void set_systemCopyBuffer(System::String* value);
    static GUISkin* GetDefaultSkin();
    // The state stored under the ID when it is exactly of the type, else a new
    // one of the type in its place.
    static System::Object* GetStateObject(System::Type* type, int32_t controlID);
    static void ExitGUI();

    TAVIX_MANAGED_MEMBERS(GUI_UTILITY_MEMBERS)

private:
    [[noreturn, gnu::cold, gnu::noinline]] static void RaiseOutsideOnGUI();
};
}  // namespace TavixEngine

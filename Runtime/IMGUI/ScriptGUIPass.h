#pragma once
// A script's GUI pass: the managed GUI's entry points around its OnGUI, and
// the hooks through which script components with OnGUI join the GUI manager.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

// TavixEngine.GUIUtility::EndGUIFromException: true when the exception ended
// the GUI pass on purpose; false when it threw, or without the method.
bool EndGUIFromException(ScriptingExceptionPtr exception);

// Lends script components the manager's list while it exists.
void InstallScriptGUIHooks();
void RemoveScriptGUIHooks();

#pragma once
// The checked cast and the raise that the scripting interface's generated
// code uses.

#include "Kits/ClassLibrary/SystemException.h"

namespace TavixEngine
{
// The object when it is null or of exactly the class; otherwise raises
// System.InvalidCastException naming the object's class and the class.
System::Object* CastClassChecked(System::Object* object, ScriptingClass* klass);

// Raises the exception into the scripts; does not return.
[[noreturn]] void ThrowManagedException(System::Exception* exception);
}  // namespace TavixEngine

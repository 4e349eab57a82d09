/*
 * Registers System.Type with the script runtime, with its handle as a private field.
 */
#include "Platform/ClassLibrary/SystemType.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

TAVIX_MANAGED_CLASS_METADATA(System::Type, "mscorlib", "System", "Type")
{
    b.Field("m_Handle", &System::Type::m_Handle, kScriptingFieldPrivate);
}

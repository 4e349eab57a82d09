#include "Platform/ClassLibrary/SystemEnvironment.h"

#include "Platform/ClassLibrary/SystemString.h"

#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
String* Environment::get_StackTrace()
{
    return ScriptRuntimeStackTrace();
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Environment, "mscorlib", "System", "Environment",
                                 ENVIRONMENT_MEMBERS);

/*
 * Answers managed code's request for a stack trace by handing on the string that the script
 * runtime makes for the calling thread.
 */
#include "Kits/ClassLibrary/SystemEnvironment.h"

#include "Kits/ClassLibrary/SystemString.h"

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace System
{
String* Environment::get_StackTrace()
{
    return ScriptRuntimeStackTrace();
}
}  // namespace System

TAVIX_MANAGED_CLASS_REGISTRATION(System::Environment, "mscorlib", "System", "Environment",
                                 ENVIRONMENT_MEMBERS);

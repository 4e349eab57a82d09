/*
 * Looks up managed classes and methods by assembly, namespace and name, and fills the table of
 * those the engine refers to directly. The required and optional lookups go through the same two
 * helpers and differ only in whether a miss is logged; either way the caller gets null. Init
 * expands the .def list with macros that turn an entry into an assignment to its field. The filled
 * table is reached through the script manager, so GetCommonScriptingClasses has nothing to return
 * until one exists.
 */
#include "Runtime/Scripting/CommonScriptingClasses.h"

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"

namespace
{
const char* AssemblyFor(const char* nameSpace)
{
    // Only the first six characters are compared, so "System" and "System.Collections" both give
    // mscorlib.dll, while an empty namespace gives TavixEngine.dll.
    return std::strncmp(nameSpace, "System", 6) == 0 ? "mscorlib.dll" : "TavixEngine.dll";
}

ScriptingClassPtr FindClass(const char* assembly, const char* nameSpace, const char* name,
                            bool report)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, nameSpace, name);
    if (klass == nullptr && report)
        ErrorString(
            FormatString("Unable to find type [%s]%s.%s", assembly, nameSpace, name).c_str());
    return klass;
}

ScriptingMethodPtr FindMethod(const char* assembly, const char* nameSpace, const char* className,
                              const char* methodName, bool report)
{
    ScriptingClassPtr klass = ScriptingClassFromName(assembly, nameSpace, className);
    // A missing class skips the method search, so both kinds of miss end in the same null and the
    // same message.
    ScriptingMethodPtr method =
        klass != nullptr ? ScriptingClassFindMethod(klass, methodName, -1, 0) : nullptr;
    if (method == nullptr && report)
        ErrorString(FormatString("Unable to find method %s in [%s]%s.%s", methodName, assembly,
                                 nameSpace, className)
                        .c_str());
    return method;
}

// Engine classes come from the manager rather than from a lookup by assembly; without a manager
// the result is null and nothing is logged here, even for a required class.
ScriptingClassPtr EngineClass(const char* name, bool required)
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? manager->GetEngineClass(name, !required) : nullptr;
}
}  // namespace

ScriptingClassPtr FindRequiredClass(const char* assembly, const char* nameSpace, const char* name)
{
    return FindClass(assembly, nameSpace, name, true);
}

ScriptingMethodPtr FindRequiredMethod(const char* assembly, const char* nameSpace,
                                      const char* className, const char* methodName)
{
    return FindMethod(assembly, nameSpace, className, methodName, true);
}

ScriptingClassPtr FindOptionalClass(const char* assembly, const char* nameSpace, const char* name)
{
    return FindClass(assembly, nameSpace, name, false);
}

ScriptingMethodPtr FindOptionalMethod(const char* assembly, const char* nameSpace,
                                      const char* className, const char* methodName)
{
    return FindMethod(assembly, nameSpace, className, methodName, false);
}

void CommonScriptingClasses::Init()
{
// The header expands the same list under these macro names to declare the fields, so a new kind of
// entry needs a definition in both places.
#define COMMON_CLASS(field, nameSpace, name, report)                                               \
    field = FindClass(AssemblyFor(nameSpace), nameSpace, name, report);
#define COMMON_METHOD(field, nameSpace, className, method, report)                                 \
    field = FindMethod(AssemblyFor(nameSpace), nameSpace, className, method, report);
#define COMMON_METHOD_IN(field, assembly, nameSpace, className, method, report)                    \
    field = FindMethod(assembly, nameSpace, className, method, report);
#define COMMON_ENGINE_CLASS(field, name, required) field = EngineClass(name, required);
// The class serves only to reach its image and is looked up without a report, so a miss leaves the
// field null silently. The braces keep the local name from clashing between entries.
#define COMMON_IMAGE(field, nameSpace, name)                                                       \
    {                                                                                              \
        ScriptingClassPtr klass = FindClass(AssemblyFor(nameSpace), nameSpace, name, false);       \
        field = klass != nullptr ? ScriptingClassGetImage(klass) : nullptr;                        \
    }
// The element class is reported when missing, and the array class is requested only once the
// element is known.
#define COMMON_ARRAY_CLASS(field, nameSpace, name, rank)                                           \
    {                                                                                              \
        ScriptingClassPtr element = FindClass(AssemblyFor(nameSpace), nameSpace, name, true);      \
        field = element != nullptr ? ScriptingArrayClassGet(element, rank) : nullptr;              \
    }
#include "Runtime/Scripting/CommonScriptingClasses.def"
}

const CommonScriptingClasses* GetCommonScriptingClasses()
{
    ScriptingManager* manager = GetScriptingManager();
    return manager != nullptr ? &manager->GetCommonClasses() : nullptr;
}

#pragma once
// The managed classes and methods that the engine refers to directly, looked
// up once after the script assemblies have loaded (CommonScriptingClasses.def
// lists them). An entry whose class or method is missing stays null; code that
// uses an entry which may legitimately be absent tests it.

#include "Runtime/ObjectTypes/ScriptingTypes.h"

struct CommonScriptingClasses
{
#define COMMON_CLASS(field, nameSpace, name, report) ScriptingClassPtr field = nullptr;
#define COMMON_METHOD(field, nameSpace, className, method, report)                                 \
    ScriptingMethodPtr field = nullptr;
#define COMMON_METHOD_IN(field, assembly, nameSpace, className, method, report)                    \
    ScriptingMethodPtr field = nullptr;
#define COMMON_ENGINE_CLASS(field, name, required) ScriptingClassPtr field = nullptr;
#define COMMON_IMAGE(field, nameSpace, name) ScriptingImagePtr field = nullptr;
#define COMMON_ARRAY_CLASS(field, nameSpace, name, rank) ScriptingClassPtr field = nullptr;
#include "Runtime/Scripting/CommonScriptingClasses.def"

    // Fills every entry in the listed order; a missing entry that is reported
    // logs "Unable to find type [%s]%s.%s", "Unable to find method %s in
    // [%s]%s.%s" or, for an engine class, the manager's missing-class error.
    void Init();
};

// The class by assembly, namespace and name; an error names it when it is missing.
ScriptingClassPtr FindRequiredClass(const char* assembly, const char* nameSpace, const char* name);
// The class's method of that name with any parameter count, bases searched; an
// error names it when the class or the method is missing.
ScriptingMethodPtr FindRequiredMethod(const char* assembly, const char* nameSpace,
                                      const char* className, const char* methodName);
// The same lookups without a report.
ScriptingClassPtr FindOptionalClass(const char* assembly, const char* nameSpace, const char* name);
ScriptingMethodPtr FindOptionalMethod(const char* assembly, const char* nameSpace,
                                      const char* className, const char* methodName);

// The script manager's table; null before a script manager exists.
const CommonScriptingClasses* GetCommonScriptingClasses();

/*
 * Turns a printf-style message into a managed exception and throws it through the script runtime.
 * The variadic functions share one macro and differ in the image, namespace and class they hand to
 * it. The macro expands to a whole function body, so its user must be variadic and name its last
 * fixed parameter format.
 */
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstdarg>
#include <cstdio>

#include "Kits/ScriptRuntime/ScriptRuntime.h"

namespace
{
// Includes the terminator: vsnprintf cuts a longer message to 5119 characters. The buffer lives on
// the stack, so nothing is left to free when the throw leaves the function.
constexpr size_t kMessageSize = 5120;
}  // namespace

// Formats the message, makes the exception of the class and throws it.
#define TAVIX_RAISE_FROM(image, nameSpace, name)                                                   \
    char message[kMessageSize];                                                                    \
    va_list args;                                                                                  \
    va_start(args, format);                                                                        \
    std::vsnprintf(message, sizeof message, format, args);                                         \
    va_end(args);                                                                                  \
    ScriptRuntimeThrow(ScriptRuntimeExceptionFromName(image, nameSpace, name, message))

void RaiseManagedException(const char* nameSpace, const char* name, const char* format, ...)
{
    TAVIX_RAISE_FROM(ScriptRuntimeCorlibImage(), nameSpace, name);
}

void RaiseNullReferenceException(const char* format, ...)
{
    TAVIX_RAISE_FROM(ScriptRuntimeCorlibImage(), "System", "NullReferenceException");
}

void RaiseArgumentException(const char* format, ...)
{
    TAVIX_RAISE_FROM(ScriptRuntimeCorlibImage(), "System", "ArgumentException");
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    TAVIX_RAISE_FROM(ScriptRuntimeCorlibImage(), "System", "IndexOutOfRangeException");
}

void RaiseSecurityException(const char* format, ...)
{
    TAVIX_RAISE_FROM(ScriptRuntimeCorlibImage(), "System.Security", "SecurityException");
}

void RaiseTavixException(const char* format, ...)
{
    // This class lives in the engine's own assembly, so its image is looked up by name at each
    // raise.
    TAVIX_RAISE_FROM(ScriptRuntimeFindImage("TavixEngine"), "TavixEngine", "TavixException");
}

void RaiseNullReferenceForObject(ScriptingObjectPtr)
{
    // There is no format to expand, so this bypasses the macro and its buffer.
    ScriptRuntimeThrow(ScriptRuntimeExceptionFromName(ScriptRuntimeCorlibImage(), "System",
                                                      "NullReferenceException", ""));
}

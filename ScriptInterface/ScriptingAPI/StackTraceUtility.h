#pragma once
// TavixEngine.StackTraceUtility: what the engine asks for the log's script
// stack traces and for the texts of managed exceptions. A trace has one frame a
// line, innermost first, "Namespace.Class:Method (Parameters)".

#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
#define STACK_TRACE_UTILITY_MEMBERS(X)                                                             \
    X(Static, System::String*, s_ProjectFolder, kScriptingFieldPrivate)                            \
    X(Methods, ExtractStackTrace, ExtractStringFromExceptionInternal, PostprocessStacktrace,       \
      SetProjectFolder)

class StackTraceUtility : public System::Object
{
    TAVIX_MANAGED_CLASS(StackTraceUtility, System::Object)

    // The calling script's stack, without the frames of the logging classes
    // (Debug and this one).
    static System::String* ExtractStackTrace();
    // "Class: message" of an exception (the class alone without a message) and
    // the stack trace recorded at its throw; anything but an exception raises
    // InvalidCastException, null ArgumentNullException.
    static void ExtractStringFromExceptionInternal(System::Object* exception,
                                                   System::String*& message,
                                                   System::String*& stackTrace);
    // The text with the project folder taken off its file paths and, with strip,
    // the logging classes' frames left out.
    static System::String* PostprocessStacktrace(System::String* text, bool strip);
    static void SetProjectFolder(System::String* folder);

    TAVIX_MANAGED_MEMBERS(STACK_TRACE_UTILITY_MEMBERS)
};
}  // namespace TavixEngine

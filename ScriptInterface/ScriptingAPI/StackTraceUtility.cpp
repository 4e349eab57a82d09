/*
 * Turns the running script's stack and managed exceptions into text for the log. The live stack
 * and an already recorded trace go through the same line filter, which works on an engine string
 * and hands its result back as a new managed string. SetProjectFolder leaves its folder in a
 * static that PostprocessStacktrace reads on each call, so a folder affects only the traces
 * processed after it was set.
 */
#include "ScriptInterface/ScriptingAPI/StackTraceUtility.h"

#include <cstring>

#include "Foundation/Utilities/EngineString.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"

namespace TavixEngine
{
System::String* StackTraceUtility::s_ProjectFolder = nullptr;

namespace
{
// Lines of the classes through which a log entry or a trace request passes.
bool IsLoggingFrame(const EngineString& text, size_t lineStart)
{
    // The closing colon ends the class name, so a class whose name only starts the same way, such
    // as TavixEngine.DebugView, keeps its frames.
    static const char* const kPrefixes[] = {"TavixEngine.Debug:", "TavixEngine.StackTraceUtility:"};
    for (const char* prefix : kPrefixes)
        if (text.compare(lineStart, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

EngineString WithoutLoggingFrames(const EngineString& text)
{
    EngineString out;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The end lies past the newline, so a dropped frame takes its line break with it and
        // leaves no blank line. A last line without a newline ends at the end of the text.
        end = end == EngineString::npos ? text.size() : end + 1;
        if (!IsLoggingFrame(text, start))
            out.append(text, start, end - start);
        start = end;
    }
    return out;
}

System::String* NewString(const EngineString& text)
{
    return System::String::New(text.c_str(), text.size());
}
}  // namespace

System::String* StackTraceUtility::ExtractStackTrace()
{
    return NewString(WithoutLoggingFrames(ScriptingStringToStdString(ScriptRuntimeStackTrace())));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exception,
                                                           System::String*& message,
                                                           System::String*& stackTrace)
{
    if (exception == nullptr)
        System::ThrowArgumentNullException("exception");
    auto* e = static_cast<System::Exception*>(
        System::CheckedCast(exception, System::Exception::GetScriptingClassStatic()));
    EngineString text = ScriptingClassGetName(ScriptingObjectGetClass(e));
    EngineString messageText = ScriptingStringToStdString(e->get_Message());
    if (!messageText.empty())
    {
        text += ": ";
        text += messageText;
    }
    message = NewString(text);
    stackTrace = e->get_StackTrace();
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* text, bool strip)
{
    EngineString out = ScriptingStringToStdString(text);
    if (strip)
        out = WithoutLoggingFrames(out);
    EngineString folder = ScriptingStringToStdString(s_ProjectFolder);
    // An empty folder must skip this block: with the slash added it would be "/" and every slash
    // in the trace would be erased.
    if (!folder.empty())
    {
        folder += '/';
        // The search goes on from the place of the erasure, since the following text has moved
        // there. With the folder "/work/game", "/work/game/Assets/A.cs" becomes "Assets/A.cs".
        for (size_t at = out.find(folder); at != EngineString::npos; at = out.find(folder, at))
            out.erase(at, folder.size());
    }
    return NewString(out);
}

void StackTraceUtility::SetProjectFolder(System::String* folder)
{
    s_ProjectFolder = folder;
}
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::StackTraceUtility, "TavixEngine", "TavixEngine",
                                 "StackTraceUtility", STACK_TRACE_UTILITY_MEMBERS);

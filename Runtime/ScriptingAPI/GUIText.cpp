/*
 * Lets scripts set the text of the legacy GUI text element: the managed setter forwards to an
 * internal call, which finds the native element and gives it the text as UTF-8.
 */
#include "Runtime/ScriptingAPI/GUIText.h"

#include "Platform/ClassLibrary/SystemString.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/EngineObjectAccess.h"
#include "Runtime/ScriptingAPI/InternalCalls.h"
#include "Runtime/TextRendering/GUIText.h"

namespace TavixEngine
{
void GUIText::set_text(System::String* value)
{
    InternalCall(GUIText_set_text)(this, value);
}

namespace GUITextInternalCalls
{
void set_text(GUIText* self, System::String* value)
{
    ::GUIText& element = EngineSelf<::GUIText>(self);
    // Null clears the text. The string is passed without a length, so anything after an embedded
    // NUL character is dropped.
    element.SetText(value != nullptr ? EngineString(value->ToUTF8().c_str()) : EngineString());
}
}  // namespace GUITextInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUIElement, "TavixEngine", "TavixEngine", "GUIElement")
{
}

TAVIX_MANAGED_CLASS_METADATA(TavixEngine::GUIText, "TavixEngine", "TavixEngine", "GUIText")
{
    b.Flags(kScriptingTypeSealed);
    b.Method("set_text", &TavixEngine::GUIText::set_text);
}

#pragma once
// TavixEngine.GUIElement, the base of the legacy screen-space elements, and
// TavixEngine.GUIText, whose text scripts set; it shows at the next draw.

#include "Runtime/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class GUIElement : public Behaviour
{
    TAVIX_MANAGED_CLASS(GUIElement, Behaviour)
};

class GUIText : public GUIElement
{
    TAVIX_MANAGED_CLASS(GUIText, GUIElement)

    void set_text(System::String* value);
};

namespace GUITextInternalCalls
{
void set_text(GUIText* self, System::String* value);
}  // namespace GUITextInternalCalls
}  // namespace TavixEngine

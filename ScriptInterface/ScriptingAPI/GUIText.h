#pragma once
// TavixEngine.GUIElement, the base of the legacy screen-space elements,
// TavixEngine.GUIText, whose text scripts set (it shows at the next draw), and
// TavixEngine.GUITexture, its texture and pixel inset, and TavixEngine.GUILayer,
// the camera component that finds the element under a screen point.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace TavixEngine
{
class Texture;

class GUIElement : public Behaviour
{
    TAVIX_MANAGED_CLASS(GUIElement, Behaviour)
};

#define GUI_TEXT_MEMBERS(X)                                                                        \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, set_text)

class GUIText : public GUIElement
{
    TAVIX_MANAGED_CLASS(GUIText, GUIElement)

    void set_text(System::String* value);

    TAVIX_MANAGED_MEMBERS(GUI_TEXT_MEMBERS)
};

#define GUI_TEXTURE_MEMBERS(X)                                                                     \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Methods, set_texture, get_pixelInset, set_pixelInset)

class GUITexture : public GUIElement
{
    TAVIX_MANAGED_CLASS(GUITexture, GUIElement)

    void set_texture(Texture* value);
    Rect get_pixelInset();
    void set_pixelInset(Rect value);

    TAVIX_MANAGED_MEMBERS(GUI_TEXTURE_MEMBERS)
};

#define GUI_LAYER_MEMBERS(X)                                                                       \
    X(Flags, kScriptingTypeSealed)                                                                 \
    X(Method, HitTest)

class GUILayer : public Behaviour
{
    TAVIX_MANAGED_CLASS(GUILayer, Behaviour)

    // The topmost element under the screen position (z ignored) for the
    // layer's camera; null when there is none.
    GUIElement* HitTest(Vector3 screenPosition);

    TAVIX_MANAGED_MEMBERS(GUI_LAYER_MEMBERS)
};

namespace GUILayerInternalCalls
{
GUIElement* INTERNAL_CALL_HitTest(GUILayer* self, Vector3& screenPosition);
}  // namespace GUILayerInternalCalls

namespace GUITextInternalCalls
{
void set_text(GUIText* self, System::String* value);
}  // namespace GUITextInternalCalls

namespace GUITextureInternalCalls
{
void set_texture(GUITexture* self, Texture* value);
void INTERNAL_get_pixelInset(GUITexture* self, Rect& value);
// Only the inset is stored; nothing is refreshed.
void INTERNAL_set_pixelInset(GUITexture* self, Rect& value);
}  // namespace GUITextureInternalCalls
}  // namespace TavixEngine

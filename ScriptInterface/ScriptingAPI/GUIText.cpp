/*
 * Lets scripts drive the legacy screen-space text and texture and the hit test of a GUI layer.
 * Each managed method forwards to a matching internal call, whose body fetches the engine object
 * behind the handle with EngineSelf, converts between script and engine types and calls the
 * engine. The managed classes keep no copy of the text, texture or inset, so a read asks the
 * engine each time.
 */
#include "ScriptInterface/ScriptingAPI/GUIText.h"

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/LegacyGUI/GUILayer.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/TextRendering/GUIText.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace TavixEngine
{
GUIElement* GUILayer::HitTest(Vector3 screenPosition)
{
    return InternalCall(GUILayer_INTERNAL_CALL_HitTest)(this, screenPosition);
}

namespace GUILayerInternalCalls
{
GUIElement* INTERNAL_CALL_HitTest(GUILayer* self, Vector3& screenPosition)
{
    return ManagedOf<GUIElement>(EngineSelf<::GUILayer>(self).HitTest(
        Vector3f(screenPosition.x, screenPosition.y, screenPosition.z)));
}
}  // namespace GUILayerInternalCalls

void GUIText::set_text(System::String* value)
{
    InternalCall(GUIText_set_text)(this, value);
}

namespace GUITextInternalCalls
{
void set_text(GUIText* self, System::String* value)
{
    ::GUIText& element = EngineSelf<::GUIText>(self);
    // A null value sets an empty text instead of being dereferenced. The temporary UTF-8 string
    // behind c_str() lives to the end of the statement, which covers the SetText call.
    element.SetText(value != nullptr ? EngineString(value->ToUTF8().c_str()) : EngineString());
}
}  // namespace GUITextInternalCalls

void GUITexture::set_texture(Texture* value)
{
    InternalCall(GUITexture_set_texture)(this, value);
}

Rect GUITexture::get_pixelInset()
{
    Rect value{};
    InternalCall(GUITexture_INTERNAL_get_pixelInset)(this, value);
    return value;
}

void GUITexture::set_pixelInset(Rect value)
{
    InternalCall(GUITexture_INTERNAL_set_pixelInset)(this, value);
}

namespace GUITextureInternalCalls
{
// A null value is passed on as a null engine texture rather than raising. The static_cast rests on
// the managed parameter type: the handle must belong to an engine texture.
void set_texture(GUITexture* self, Texture* value)
{
    ::Object* engine = value == nullptr ? nullptr : ScriptingObjectGetEnginePtr(value);
    EngineSelf<::GUITexture>(self).SetTexture(static_cast<::Texture*>(engine));
}

void INTERNAL_get_pixelInset(GUITexture* self, Rect& value)
{
    const Rectf& inset = EngineSelf<::GUITexture>(self).GetPixelInset();
    // The four numbers are a position and a size on both sides, not two corners: an inset reaching
    // from 10 to 110 has x 10 and width 100.
    value = Rect{inset.x, inset.y, inset.width, inset.height};
}

void INTERNAL_set_pixelInset(GUITexture* self, Rect& value)
{
    EngineSelf<::GUITexture>(self).SetPixelInset(
        Rectf(value.m_XMin, value.m_YMin, value.m_Width, value.m_Height));
}
}  // namespace GUITextureInternalCalls
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIElement, "TavixEngine", "TavixEngine",
                                 "GUIElement", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUILayer, "TavixEngine", "TavixEngine", "GUILayer",
                                 GUI_LAYER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUIText, "TavixEngine", "TavixEngine", "GUIText",
                                 GUI_TEXT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::GUITexture, "TavixEngine", "TavixEngine",
                                 "GUITexture", GUI_TEXTURE_MEMBERS);

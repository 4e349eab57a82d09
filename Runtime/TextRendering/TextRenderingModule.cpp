/*
 * Connects the text layout cache and the font code to the rest of the engine through one interface
 * object and a set of callbacks. Starting the module publishes the object, then hooks the cache's
 * expiry into the frame and its flush into scene loads and device release. Stopping undoes these
 * steps in reverse and ends with a flush. The object holds no state of its own: its methods
 * forward to the cache functions, or to the layout or font passed in.
 */
#include "Runtime/TextRendering/TextRenderingModule.h"

#include "Runtime/GameCode/FrameSteps.h"
#include "Runtime/GfxDevice/DeviceResourceCallbacks.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectModel/ITextRendering.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/ModuleRegistration.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace TextRenderingPrivate
{
namespace
{
class TextRenderingModule : public TextRendering::ITextRendering
{
public:
    TextMeshGenerator* GetTextMeshGenerator(const UTF16String& text, Font* font, int anchor,
                                            int alignment, bool richText, bool pixelCorrect,
                                            ColorRGBA32 color, int fontSize, float wrapWidth,
                                            float tabSize, float lineSpacing,
                                            int fontStyle) override
    {
        // The namespace has to be spelled out: the bare name would find this method first and call
        // itself without end.
        return TextRenderingPrivate::GetTextMeshGenerator(text, font, anchor, alignment, richText,
                                                          pixelCorrect, color, fontSize, wrapWidth,
                                                          tabSize, lineSpacing, fontStyle);
    }
    Vector2f GetCursorPosition(TextMeshGenerator& layout, const Rectf& rect, int index) override
    {
        return layout.GetCursorPosition(rect, index);
    }
    int GetCursorIndexAtPosition(TextMeshGenerator& layout, const Rectf& rect,
                                 const Vector2f& point) override
    {
        return layout.GetCursorIndexAtPosition(rect, point);
    }
    void FlushTextMeshGenerators() override { TextRenderingPrivate::FlushTextMeshGenerators(); }
    int GetCharacterCountForWidth(Font& font, const uint16_t* text, int length, int size, int style,
                                  float width) override
    {
        return font.GetCharacterCountForWidth(text, length, size, style, width);
    }
};

// Null while the module is stopped. Start and stop both test it, so calling either twice in a row
// does nothing the second time.
TextRenderingModule* s_Module = nullptr;

ModuleRegistration s_TextRenderingModule(kModuleTextRendering, &CreateTextRenderingModule,
                                         &DestroyTextRenderingModule);
}  // namespace

void CreateTextRenderingModule()
{
    if (s_Module != nullptr)
        return;
    s_Module = TAVIX_NEW(TextRenderingModule, kMemFont)();
    SetITextRendering(s_Module);
    InstallFrameStep(FrameStep::TextCacheUpdate, "TavixTextRendering", &ExpireTextMeshGenerators);
    GetGlobalCallbacks().didLoadScene.Register(&FlushTextMeshGenerators);
    // Releasing device resources drops the cached layouts, and recreating them rebuilds the font
    // textures. Layouts need no recreate step, since the next request for a text lays it out
    // again.
    GetDeviceResourceCallbacks().releaseResources.Register(&FlushTextMeshGenerators);
    GetDeviceResourceCallbacks().recreateResources.Register(&RebuildAllFontTextures);
}

void DestroyTextRenderingModule()
{
    if (s_Module == nullptr)
        return;
    GetDeviceResourceCallbacks().recreateResources.Unregister(&RebuildAllFontTextures);
    GetDeviceResourceCallbacks().releaseResources.Unregister(&FlushTextMeshGenerators);
    GetGlobalCallbacks().didLoadScene.Unregister(&FlushTextMeshGenerators);
    RemoveFrameStep(FrameStep::TextCacheUpdate, "TavixTextRendering");
    // The interface is withdrawn before the object behind it is deleted, so that the published
    // pointer does not outlive it.
    SetITextRendering(nullptr);
    TAVIX_DELETE(s_Module, kMemFont);
    s_Module = nullptr;
    // The expiry step and the flush callbacks are gone by now, so the entries still cached are
    // destroyed here directly.
    FlushTextMeshGenerators();
}
}  // namespace TextRenderingPrivate

#pragma once
// The realtime global-illumination module as the engine reaches it (slot
// GetIEnlighten, null while the module is absent).

class Renderer;
struct ColorRGBA;

class IEnlighten
{
public:
    // The animated emission colour of a renderer with a realtime lightmap.
    virtual void UpdateDynamicEmission(Renderer& renderer, const ColorRGBA& color) = 0;
    // The renderer's GI system must capture its albedo again; false when the
    // renderer has none.
    virtual bool MarkRendererSystemDirty(int rendererInstanceID) = 0;

protected:
    ~IEnlighten() = default;
};

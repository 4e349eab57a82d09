#pragma once
// ImageFilters: a camera's chains of image filters, the script components on
// its game object that draw the camera's picture into another texture. Filters
// marked before-transparent run after the opaque queues, the others at the end
// of the camera's render; each chain keeps the order of the components on the
// game object. The chains' textures and their runs (Prepare, DoRender) are
// defined with the render loops (RenderLoops/ImageFilterChain.cpp).

#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class Behaviour;
class Object;
class RenderTexture;

// Runs the behaviour's filter from source into destination (render textures).
using ImageFilterCallback = void (*)(Behaviour* behaviour, Object* source, Object* destination);

struct ImageFilter
{
    Behaviour* behaviour;
    ImageFilterCallback callback;
    bool transformsToLDR;
    bool beforeTransparent;
};

class ImageFilters
{
public:
    // After every filter whose component comes at or before this one's.
    void AddImageFilter(const ImageFilter& filter);
    // Every entry of both chains with this behaviour and callback.
    void RemoveImageFilter(Behaviour* behaviour, ImageFilterCallback callback);

    const dynamic_array<ImageFilter>& GetBeforeTransparentFilters() const
    {
        return m_BeforeTransparent;
    }
    const dynamic_array<ImageFilter>& GetFilters() const { return m_Filters; }

    // Before a camera render: the camera texture (with depth) and the stage
    // texture, when a chain has filters or the camera uses an intermediate
    // texture; nothing where render textures cannot be used.
    void Prepare(bool usesIntermediate, bool hdr, int antiAliasing);
    // What the camera renders into; null outside a prepared render.
    RenderTexture* GetTargetTexture() const { return m_CameraTexture; }
    // The final chain's source.
    RenderTexture* GetTargetForPass(bool usesIntermediate, bool grabbed) const;
    RenderTexture* GetOpaqueStageTexture() const { return m_LastOutput; }
    // Runs one chain into destination (null: the back buffer); the final
    // chain gives the camera and stage textures back.
    void DoRender(RenderTexture* destination, bool usesIntermediate, bool beforeTransparent,
                  bool grabbed, bool hdr);

private:
    RenderTexture* GetTempTexture(bool depth, bool hdr, int antiAliasing);
    RenderTexture* SwitchToLDRTexture(RenderTexture* texture);
    void ReleaseTexture(RenderTexture*& texture);

    dynamic_array<ImageFilter> m_BeforeTransparent{kMemRenderer};
    dynamic_array<ImageFilter> m_Filters{kMemRenderer};
    RenderTexture* m_CameraTexture = nullptr;
    RenderTexture* m_StageTexture = nullptr;
    RenderTexture* m_LastOutput = nullptr;
};

// Whether image filters can run on this device (render textures of any size).
bool CanUseImageFilters();

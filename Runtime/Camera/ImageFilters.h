#pragma once
// ImageFilters: a camera's chains of image filters, the script components on
// its game object that draw the camera's picture into another texture. Filters
// marked before-transparent run after the opaque queues, the others at the end
// of the camera's render; each chain keeps the order of the components on the
// game object.

#include <cstdint>

#include "Runtime/Utilities/DynamicArray.h"

class Behaviour;
class Object;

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

private:
    dynamic_array<ImageFilter> m_BeforeTransparent{kMemRenderer};
    dynamic_array<ImageFilter> m_Filters{kMemRenderer};
};

#pragma once
// BillboardAsset (class 226): a flat stand-in for a tree or a similar object:
// a small 2D outline mesh, the rectangles of its pre-rendered images in its
// material's atlas, its size and its material. The billboard batch manager
// turns it into a batch mesh and shader values; the asset only holds and
// stores the data.

#include <cstdint>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;

class BillboardAsset : public NamedObject
{
    TAVIX_DECLARE_OBJECT_CLASS(BillboardAsset, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    explicit BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    float width = 0.0f;
    float bottom = 0.0f;
    float height = 0.0f;
    // One rectangle per image, as the shader reads it.
    dynamic_array<Vector4f> imageTexCoords;
    // Per image: non-zero when the image lies rotated in the atlas.
    dynamic_array<uint8_t> rotated;
    dynamic_array<Vector2f> vertices;
    // Triangles of the outline mesh.
    dynamic_array<uint16_t> indices;
    PPtr<Material> material;

protected:
    ~BillboardAsset() override = default;
};

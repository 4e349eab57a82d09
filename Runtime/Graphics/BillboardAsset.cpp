/*
 * Stores and loads a billboard's size, image rectangles, outline mesh and material through one
 * templated Transfer, with a helper that pads the byte and 16-bit arrays.
 */
#include "Runtime/Graphics/BillboardAsset.h"

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material.h"

TAVIX_IMPLEMENT_CLASS(BillboardAsset);

namespace
{
// An array of small elements padded to 4 bytes; the type tree marks both the
// array node and the field as aligned after.
template <class TransferFunction, class T>
void TransferPaddedArray(TransferFunction& transfer, dynamic_array<T>& array, const char* name)
{
    // The nodes are spelled out by hand here so that Align can be called between the end of the
    // array and the end of the field.
    if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        transfer.BeginField(name, "vector", &array, kNoFieldMetaFlags);
        transfer.BeginArray("Array", "Array", &array, kNoFieldMetaFlags);
        T element = 0;
        transfer.Transfer(element, "data");
        transfer.EndArray();
        transfer.Align();
        transfer.EndField();
    }
    else
        transfer.Transfer(array, name);
    // Keeps the next field on a 4-byte boundary: three rotated bytes are followed by one of
    // padding, five indices (10 bytes) by two.
    transfer.Align();
}
}  // namespace

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), imageTexCoords(label), rotated(label), vertices(label), indices(label)
{
}

// The order of these calls is the stored order, so moving one changes the layout of the data.
template <class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(width, "width");
    transfer.Transfer(bottom, "bottom");
    transfer.Transfer(height, "height");
    transfer.Transfer(imageTexCoords, "imageTexCoords");
    TransferPaddedArray(transfer, rotated, "rotated");
    transfer.Transfer(vertices, "vertices");
    transfer.Align();
    TransferPaddedArray(transfer, indices, "indices");
    transfer.Transfer(material, "material");
}
TAVIX_IMPLEMENT_TRANSFER(BillboardAsset);

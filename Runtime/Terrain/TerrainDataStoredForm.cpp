// The stored form of terrain data and of every record nested in it, for every
// backend. The tree database's arrays are stored inside the detail database's
// record; the heightmap stores its thickness before its levels.

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferHelpers.h"
#include "Runtime/Terrain/TerrainData.h"

TAVIX_IMPLEMENT_TRANSFER(TerrainData);

namespace
{
// An array of vectors whose element nodes carry the vector flag.
template <class TransferFunction, class Vectors>
void TransferVectorArray(TransferFunction& transfer, Vectors& vectors, const char* name)
{
    // A type tree describes the layout and not the contents, so the array is spelled out by hand
    // here to put the vector flag on its "data" node. The other backends move the whole array in
    // one call.
    if constexpr (TransferFunction::IsGeneratingTypeTree())
    {
        transfer.BeginField(name, ContainerTypeName<Vectors>(), &vectors, kNoFieldMetaFlags);
        transfer.BeginArray("Array", "Array", &vectors, kNoFieldMetaFlags);
        // A default element is enough to describe the type, so this works for an empty array too.
        TransferElementType<Vectors> element{};
        transfer.Transfer(element, "data", kFieldVectorOrColor);
        transfer.EndArray();
        transfer.EndField();
    }
    else
    {
        transfer.Transfer(vectors, name);
    }
}
}  // namespace

// The same body serves reading and writing, and the order of the calls is the order of the stored
// fields. Moving or renaming a field here changes the stored form in both directions.
template <class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    transfer.Transfer(tileSize, "tileSize", kFieldVectorOrColor);
    transfer.Transfer(tileOffset, "tileOffset", kFieldVectorOrColor);
    transfer.Transfer(specularMetallic, "specularMetallic", kFieldVectorOrColor);
    transfer.Transfer(smoothness, "smoothness");
}

template <class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
    transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
    transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
    // Pads after the last two fields, so that whatever is stored next starts on an aligned
    // position.
    transfer.Align();
}

// Both byte arrays go through the aligned helper, as their lengths alone need not end on an
// aligned position.
template <class TransferFunction>
void DetailPatch::Transfer(TransferFunction& transfer)
{
    TransferBox(transfer, bounds, "bounds");
    TransferAlignedBytes(transfer, layerIndices, "layerIndices");
    TransferAlignedBytes(transfer, numberOfObjects, "numberOfObjects");
}

template <class TransferFunction>
void DetailPrototype::Transfer(TransferFunction& transfer)
{
    // Declares the version that this layout writes; the check at the end of the function handles
    // data stored as version 1.
    transfer.SetVersion(2);
    transfer.Transfer(prototype, "prototype");
    transfer.Transfer(prototypeTexture, "prototypeTexture");
    transfer.Transfer(minWidth, "minWidth");
    transfer.Transfer(maxWidth, "maxWidth");
    transfer.Transfer(minHeight, "minHeight");
    transfer.Transfer(maxHeight, "maxHeight");
    transfer.Transfer(noiseSpread, "noiseSpread");
    transfer.Transfer(bendFactor, "bendFactor");
    transfer.Transfer(healthyColor, "healthyColor", kFieldVectorOrColor);
    transfer.Transfer(dryColor, "dryColor", kFieldVectorOrColor);
    transfer.Transfer(lightmapFactor, "lightmapFactor");
    transfer.Transfer(renderMode, "renderMode");
    transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    // Version 1 had no mesh switch: a layer with a prototype object draws its mesh.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Has to follow the transfer of prototype, because the switch is derived from it: a
        // version 1 layer whose prototype resolves gets 1, one with only a texture gets 0. Only
        // the type tree reader compiles this branch, so the other backends take the switch as
        // stored.
        if (transfer.IsStoredVersion(1))
            usePrototypeMesh = prototype.Deref() != nullptr ? 1 : 0;
    }
}

template <class TransferFunction>
void TreeInstance::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(position, "position", kFieldVectorOrColor);
    transfer.Transfer(widthScale, "widthScale");
    transfer.Transfer(heightScale, "heightScale");
    transfer.Transfer(rotation, "rotation");
    TransferColor32(transfer, color, "color", Color32Field::kTreeColor);
    TransferColor32(transfer, lightmapColor, "lightmapColor", Color32Field::kTreeColor);
    transfer.Transfer(index, "index");
}

template <class TransferFunction>
void TreePrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(prefab, "prefab");
    transfer.Transfer(bendFactor, "bendFactor");
}

// Reaches into the tree database through m_TreeDatabase, so that pointer must be set before a
// transfer; the constructor of TerrainData does this.
template <class TransferFunction>
void DetailDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Patches, "m_Patches");
    transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
    transfer.Transfer(m_PatchCount, "m_PatchCount");
    transfer.Transfer(m_PatchSamples, "m_PatchSamples");
    TransferVectorArray(transfer, m_RandomRotations, "m_RandomRotations");
    // The stored name has no "m_" prefix, unlike its neighbours. It is part of the stored form and
    // has to stay as it is.
    transfer.Transfer(m_WavingGrassTint, "WavingGrassTint", kFieldVectorOrColor);
    transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
    transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
    transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
    // Reading these two lines fills the tree database's own arrays, so trees are loaded as a side
    // effect of loading the details.
    transfer.Transfer(m_TreeDatabase->m_Instances, "m_TreeInstances");
    transfer.Transfer(m_TreeDatabase->m_TreePrototypes, "m_TreePrototypes");
    transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    // Runs last, when the patches, prototypes and patch counts it may need have all been read.
    // Writing skips it at compile time.
    if constexpr (TransferFunction::IsReading())
        CheckStoredPatches();
}

template <class TransferFunction>
void Heightmap::Transfer(TransferFunction& transfer)
{
    TransferPlainArray(transfer, m_Heights, "m_Heights");
    // The heights are moved as one plain block whose length depends on the terrain, so the padding
    // keeps m_PrecomputedError aligned for whatever count came before.
    transfer.Align();
    transfer.Transfer(m_PrecomputedError, "m_PrecomputedError");
    transfer.Transfer(m_MinMaxPatchHeights, "m_MinMaxPatchHeights");
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Thickness, "m_Thickness");
    transfer.Transfer(m_Levels, "m_Levels");
    transfer.Transfer(m_Scale, "m_Scale", kFieldVectorOrColor);
    // The arrays and the dimensions are separate stored fields, so the check can run only after
    // the last of them is in.
    if constexpr (TransferFunction::IsReading())
        CheckStoredData();
}

// The template's body is visible only in this source file. Instantiating it for each backend lets
// other source files link to Heightmap::Transfer; a new backend is covered once it is in the
// TAVIX_TRANSFER_BACKENDS list.
#define TAVIX_IMPLEMENT_HEIGHTMAP_TRANSFER(backend, unused)                                        \
    template void Heightmap::Transfer<backend>(backend & transfer);
TAVIX_TRANSFER_BACKENDS(TAVIX_IMPLEMENT_HEIGHTMAP_TRANSFER, )
#undef TAVIX_IMPLEMENT_HEIGHTMAP_TRANSFER

template <class TransferFunction>
void TerrainData::Transfer(TransferFunction& transfer)
{
    // The base class's fields come first in the stored form. The tree database has no line of its
    // own, since its arrays travel inside m_DetailDatabase, and the list of users is not stored at
    // all: it is filled at run time through AddUser.
    Super::Transfer(transfer);
    transfer.Transfer(m_SplatDatabase, "m_SplatDatabase", kFieldHidden);
    transfer.Transfer(m_DetailDatabase, "m_DetailDatabase", kFieldHidden);
    transfer.Transfer(m_Heightmap, "m_Heightmap", kFieldHidden);
}

/*
 * Turns a terrain's detail layers, stored as object counts per cell, into one mesh per patch and
 * render mode. Prototypes are first reduced to plain vertex arrays, and their textures are packed
 * into one atlas, onto which their texture coordinates are mapped. The packing may be done ahead
 * on the loading thread, in which case the main thread finishes and uploads it. CreatePatchMesh
 * does not refresh prototypes itself, so RefreshIfDirty has to come before it when they have
 * changed. Patches read from storage are checked against the grid size, and the accessors treat a
 * patch that does not fit as absent.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include <algorithm>
#include <bit>
#include <bitset>
#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/SpeedTreeWind.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kMaxAtlasSize = 2048;

FastPropertyName s_MainTex;
// The variable exists for its initializer, which registers the property name during static
// initialization. CopyPrototypeMesh reads the index from s_MainTex later.
[[maybe_unused]] const bool s_DetailNamesQueued =
    (FastPropertyName::Init(&s_MainTex, "_MainTex"), true);

// An ordered dither matrix holding 0 to 63 once each, with neighbouring cells far apart in value.
// DitherThreshold reads it as [row][column].
constexpr uint8_t kBayer[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

// The texture behind a reference, on the loading thread.
Texture2D* ResolveTextureThreaded(const PPtr<Texture2D>& texture)
{
    // Uses the thread-safe lookup instead of dereferencing the pointer, since this runs off the
    // main thread. An object that is not found, or is no Texture2D, gives null, and the caller
    // then leaves the packing to the main thread.
    Object* object =
        InstanceIDToObjectThreadSafe(texture.GetInstanceID(), kInstanceIDLookupThreadSafe);
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Texture2D)))
        return nullptr;
    return static_cast<Texture2D*>(object);
}

// Packs the slots (null: none) into the atlas, sRGB when any slot is.
bool PackAtlas(Texture2D& atlas, const dynamic_array<Texture2D*>& textures, Rectf* rects,
               bool upload)
{
    // The atlas has a single colour space, so one sRGB texture decides it for all of them. It is
    // set before the packing, which writes the pixels.
    bool sRGB = false;
    for (Texture2D* texture : textures)
        sRGB = sRGB || (texture != nullptr && texture->GetStoredColorSpace() == 1);
    atlas.SetStoredColorSpaceNoApply(sRGB ? 1 : 0);
    return Texture2D::PackTextures(atlas, kMaxAtlasSize, int(textures.size()), textures.data(),
                                   rects, 0, upload, false);
}

// Empties a prototype that cannot be drawn.
void MakeInvalid(DetailPrototype& prototype)
{
    // The prototype keeps its place in the list, because patches refer to prototypes by index.
    // Empty arrays are what makes FitsMode turn it down later.
    prototype.vertices.clear();
    prototype.normals.clear();
    prototype.uvs.clear();
    prototype.colors.clear();
    prototype.triangles.clear();
}

// The source mesh of a prototype drawn with its object's mesh; false (the
// reason left unreported) when the object cannot give one.
bool CopyPrototypeMesh(DetailPrototype& prototype, GameObject& object, Texture2D*& texture)
{
    // Fills the arrays step by step and can fail halfway, so after a false result they may be
    // partly filled; RefreshPrototypes then empties them. The object needs a renderer with exactly
    // one material, and a mesh with positions, texture coordinates and triangles.
    auto* renderer = static_cast<Renderer*>(object.QueryComponentDerivedFrom(ClassID(Renderer)));
    if (renderer == nullptr || renderer->GetMaterialCount() != 1)
        return false;
    Material* material = renderer->GetMaterial(0);
    if (material == nullptr)
        return false;
    auto* filter = static_cast<MeshFilter*>(object.QueryComponentDerivedFrom(ClassID(MeshFilter)));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMeshPPtr().Deref() : nullptr;
    if (mesh == nullptr)
        return false;
    const uint32_t count = mesh->GetVertexCount();
    if (count == 0 || !mesh->GetVertexData().HasChannel(kShaderChannelVertex))
        return false;
    prototype.vertices.resize_uninitialized(count);
    mesh->ExtractVertexArray(prototype.vertices.data());
    // Colours start out white and normals pointing up, so a mesh without these channels still gets
    // arrays as long as its vertex list. Texture coordinates have no such default, and a mesh
    // without them is refused below.
    prototype.colors.resize_initialized(count, ColorRGBA32(255, 255, 255, 255));
    if (mesh->GetVertexData().HasChannel(kShaderChannelColor))
        mesh->GetColors32(prototype.colors.data());
    prototype.normals.resize_initialized(count, Vector3f(0.0f, 1.0f, 0.0f));
    auto normal = mesh->GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
    if (!normal.IsNull())
        for (uint32_t i = 0; i < count; ++i, ++normal)
            prototype.normals[i] = *normal;
    if (!mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0))
        return false;
    prototype.uvs.resize_uninitialized(count);
    mesh->CopyUVChannelAsFloats(0, &prototype.uvs[0].x, 2);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    mesh->GetTriangles(indices);
    if (indices.empty())
        return false;
    prototype.triangles.resize_uninitialized(indices.size());
    // Indices are narrowed to 16 bits, the width that the patch mesh's index buffer uses.
    for (size_t i = 0; i < indices.size(); ++i)
        prototype.triangles[i] = uint16_t(indices[i]);
    Texture* mainTexture = material->GetTexture(s_MainTex.index);
    // A missing main texture, or one of another class, does not make the prototype invalid. Its
    // atlas slot is left null.
    texture = mainTexture != nullptr &&
                      IsDerivedFromClassID(mainTexture->GetClassID(), ClassID(Texture2D))
                  ? static_cast<Texture2D*>(mainTexture)
                  : nullptr;
    return true;
}

// The unit quad of a texture prototype, standing on the ground: the bottom
// edge darker and transparent.
void MakeQuad(DetailPrototype& prototype)
{
    // Corners run bottom left, top left, top right, bottom right. CreatePatchMesh lists its
    // billboard corners in the same order, so the two must be changed together, or colours and
    // coordinates would land on the wrong corners.
    const ColorRGBA32 bottom(160, 160, 160, 0), top(255, 255, 255, 255);
    const Vector3f vertices[4] = {Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0),
                                  Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0)};
    const ColorRGBA32 colors[4] = {bottom, top, top, bottom};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
    const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
    prototype.vertices.assign(vertices, vertices + 4);
    prototype.colors.assign(colors, colors + 4);
    prototype.uvs.assign(uvs, uvs + 4);
    prototype.triangles.assign(triangles, triangles + 6);
    // Left empty because grass takes its normals from the terrain. It also means that a quad never
    // passes FitsMode for the vertex-lit mode.
    prototype.normals.clear();
}

// healthyColor × t + dryColor × (1 − t), as bytes.
ColorRGBA32 Tint(const DetailPrototype& prototype, float t)
{
    // With t = 0.25 the result is a quarter of the healthy colour and three quarters of the dry
    // one. Alpha is blended like the other channels.
    const ColorRGBA& a = prototype.healthyColor;
    const ColorRGBA& b = prototype.dryColor;
    const float s = 1.0f - t;
    ColorRGBA32 tint;
    ConvertColorToColor32(tint, ColorRGBA(a.r * t + b.r * s, a.g * t + b.g * s, a.b * t + b.b * s,
                                          a.a * t + b.a * s));
    return tint;
}

// Whether the prototype can be drawn in the mode: billboard grass expands a
// quad of four corners, vertex-lit meshes turn their own normals.
bool FitsMode(const DetailPrototype& prototype, int mode)
{
    // Besides choosing the mode, this keeps empty prototypes out of CreatePatchMesh, which divides
    // by the vertex count.
    if (prototype.renderMode != mode || prototype.vertices.empty() || prototype.triangles.empty())
        return false;
    if (mode == kDetailBillboardGrass)
        return prototype.vertices.size() == 4;
    // The vertex-lit branch reads one prototype normal for each vertex, so the two arrays must be
    // equally long.
    if (mode == kDetailVertexLit)
        return prototype.normals.size() == prototype.vertices.size();
    return true;
}
}  // namespace

float DetailRandom::Fraction()
{
    // The factor lies one step above 2^-23, so the largest 23-bit value, 0x7FFFFF, gives 1.0 after
    // rounding. Results run from 0 to 1 with both ends included.
    constexpr float kUnit = std::bit_cast<float>(uint32_t(0x34000001));
    return float(Next() & 0x7FFFFFu) * kUnit;
}

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* treeDatabase)
    : m_TerrainData(owner), m_TreeDatabase(treeDatabase)
{
    // Gives the generator a defined start. CreatePatchMesh seeds it anew for each cell it fills,
    // so this value has no bearing on the meshes.
    m_Random.Seed(0);
}

int DetailDatabase::OwnerID() const
{
    // Errors raised without terrain data are reported with the identifier 0.
    return m_TerrainData != nullptr ? m_TerrainData->GetInstanceID() : 0;
}

float DetailDatabase::DitherThreshold(int cx, int cy)
{
    // The matrix repeats every eight cells. Half a step is added so that the result stays strictly
    // between 0 and 1, from 0.5 / 64 to 63.5 / 64. Added to a whole number and cut off, it
    // therefore changes nothing, while a fraction is rounded up in a matching share of the cells:
    // 0.5 becomes 1 in half of them.
    return (float(kBayer[cy & 7][cx & 7]) + 0.5f) / 64.0f;
}

// Rebuilds the arrays of every prototype and fills one texture slot for each, in the same order.
// The slots must stay parallel to the prototypes, because the atlas rectangles are matched to them
// by index.
void DetailDatabase::RefreshPrototypes(dynamic_array<Texture2D*>& textures)
{
    textures.resize_initialized(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        GameObject* object = prototype.prototype.Deref();
        Texture2D* texture = prototype.prototypeTexture.Deref();
        bool valid = false;
        // The flag alone decides the source: a prototype set to use a mesh but lacking its object
        // does not fall back to its texture, and becomes invalid.
        if (prototype.usePrototypeMesh != 0 && object != nullptr)
        {
            valid = CopyPrototypeMesh(prototype, *object, textures[i]);
        }
        else if (prototype.usePrototypeMesh == 0 && texture != nullptr)
        {
            MakeQuad(prototype);
            textures[i] = texture;
            valid = true;
        }
        if (!valid)
        {
            MakeInvalid(prototype);
            textures[i] = nullptr;
        }
    }
}

void DetailDatabase::MapCoordinates(const Rectf* rects, size_t count)
{
    // Maps coordinates in place from the source texture into its atlas rectangle: with x = 0.5 and
    // width = 0.25, a coordinate of 1 becomes 0.75. A second run would shrink them again, so it
    // must happen once after each RefreshPrototypes, which restores the originals.
    for (size_t i = 0; i < m_DetailPrototypes.size() && i < count; ++i)
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(rects[i].x + rects[i].width * uv.x, rects[i].y + rects[i].height * uv.y);
}

// Runs on the main thread and meets one of three cases: no atlas yet, an atlas from the loading
// thread that still has no instance ID, or an atlas from an earlier run, which is packed again.
void DetailDatabase::SetupPrototypesAndAtlas()
{
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    RefreshPrototypes(textures);
    if (m_AtlasTexture == nullptr)
    {
        m_AtlasTexture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemTerrain, kCreateObjectDefault));
        m_AtlasTexture->Reset();
        m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
        m_AtlasTexture->SetHideFlags(kHideFlagHideAndDontSave);
        m_AtlasTexture->SetWrapMode(1);
    }
    else if (m_AtlasTexture->GetInstanceID() == 0)
    {
        // Packed on the loading thread from the preload textures, one per prototype.
        Object::AssignNewInstanceID(m_AtlasTexture);
        m_AtlasTexture->SetWrapMode(1);
        // The counts differ when prototypes and preload textures do not match, or when the packing
        // on the loading thread failed and cleared the rectangles. The coordinates are then still
        // unmapped, and the full packing below starts from them.
        const bool fits = m_PreloadRects.size() == m_DetailPrototypes.size();
        if (fits)
            MapCoordinates(m_PreloadRects.data(), m_PreloadRects.size());
        m_PreloadRects.clear_dealloc();
        if (fits)
        {
            // The loading thread packed without uploading, so the mip levels and the upload are
            // made up for here. The prototypes were refreshed above, which leaves nothing else to
            // do.
            Texture2D::UpdateMipsAndUpload(*m_AtlasTexture, false);
            m_PrototypesDirty = false;
            return;
        }
    }
    m_PreloadRects.clear_dealloc();
    dynamic_array<Rectf> rects(kMemTempAlloc);
    rects.resize_initialized(textures.size(), Rectf(0, 0, 0, 0));
    // If the packing fails, the coordinates keep their range within the source texture. The dirty
    // flag is cleared in either case, so the attempt is not repeated on every refresh.
    if (PackAtlas(*m_AtlasTexture, textures, rects.data(), true))
        MapCoordinates(rects.data(), rects.size());
    m_PrototypesDirty = false;
}

// Packs the atlas early from the preload textures, without touching the prototypes. Any early
// return is harmless to the result, since the dirty flag set first makes the next RefreshIfDirty
// do the whole job.
void DetailDatabase::PrepareAtlasThreaded()
{
    m_PrototypesDirty = true;
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture != nullptr)
        return;
    dynamic_array<Texture2D*> textures(kMemTempAlloc);
    textures.reserve(m_PreloadTextureAtlasData.size());
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = ResolveTextureThreaded(reference);
        // One unresolved texture ends the attempt, because the rectangles are of use only when
        // there is one per prototype in the right order.
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    // Created for use off the main thread and left without an instance ID. SetupPrototypesAndAtlas
    // recognises it by the ID of 0 and assigns one.
    m_AtlasTexture = TAVIX_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectFromNonMainThread);
    Object::SetCachedClassID(m_AtlasTexture);
    m_AtlasTexture->Reset();
    m_AtlasTexture->OnAfterLoadThreaded();
    m_AtlasTexture->SetHideFlags(kHideFlagHideAndDontSave);
    m_PreloadRects.resize_initialized(textures.size(), Rectf(0, 0, 0, 0));
    // Empty rectangles tell the main thread that this packing cannot be used. The texture object
    // itself is kept and packed again there.
    if (!PackAtlas(*m_AtlasTexture, textures, m_PreloadRects.data(), false))
        m_PreloadRects.clear_dealloc();
}

void DetailDatabase::RefreshIfDirty()
{
    if (m_PrototypesDirty)
        SetupPrototypesAndAtlas();
}

void DetailDatabase::DestroyAtlasTexture()
{
    DestroySingleObject(m_AtlasTexture);
    // A null pointer makes the next SetupPrototypesAndAtlas create a new atlas. The dirty flag is
    // not raised here, so RefreshIfDirty will not rebuild the atlas on that account alone.
    m_AtlasTexture = nullptr;
    m_PreloadRects.clear_dealloc();
}

// Drops layers whose prototype no longer exists. In a patch, the layer at position k owns the k-th
// block of counts, so index and block have to be erased together or the later layers would read
// the wrong counts.
void DetailDatabase::RemoveInvalidLayers()
{
    const size_t cells = size_t(std::max(m_PatchSamples, 0)) * size_t(std::max(m_PatchSamples, 0));
    // A layer number is a byte, so 256 bits cover them all. Collecting them first gives one error
    // per layer number, however many patches held it.
    std::bitset<256> removed;
    for (DetailPatch& patch : m_Patches)
    {
        // The index k advances only past a layer that is kept. After an erase the next layer has
        // moved into position k and still has to be examined.
        for (size_t k = 0; k < patch.layerIndices.size();)
        {
            const uint8_t layer = patch.layerIndices[k];
            if (layer < m_DetailPrototypes.size())
            {
                ++k;
                continue;
            }
            removed.set(layer);
            patch.layerIndices.erase(patch.layerIndices.begin() + k);
            // Limiting both ends to the array's size lets a patch with short or missing counts
            // pass without reading beyond it. With 64 cells, the layer at position 2 covers 128 up
            // to 192.
            const size_t first = std::min(k * cells, patch.numberOfObjects.size());
            const size_t last = std::min(first + cells, patch.numberOfObjects.size());
            patch.numberOfObjects.erase(patch.numberOfObjects.begin() + first,
                                        patch.numberOfObjects.begin() + last);
        }
    }
    for (int layer = 0; layer < 256; ++layer)
        if (removed.test(size_t(layer)))
            ErrorStringObject(
                FormatString("Detail removed: invalid detail layer %d", layer).c_str(), OwnerID());
}

void DetailDatabase::CheckStoredPatches()
{
    // No patches at all is read as it is: nothing is lost.
    const int64_t count = m_PatchCount;
    // The product is taken in 64 bits, so a large stored count cannot overflow. With a wrong
    // number of patches their places in the grid are unknown, and all of them are dropped.
    if (!m_Patches.empty() && int64_t(m_Patches.size()) != count * count)
    {
        ErrorStringObject(FormatString("The detail patches of terrain data '%s' are damaged (%zu "
                                       "patches for %d x %d): they are read as none",
                                       m_TerrainData != nullptr ? m_TerrainData->GetName() : "",
                                       m_Patches.size(), m_PatchCount, m_PatchCount)
                              .c_str(),
                          OwnerID());
        m_Patches.clear();
        return;
    }
    const int64_t cells = int64_t(m_PatchSamples) * int64_t(m_PatchSamples);
    int damaged = 0;
    for (DetailPatch& patch : m_Patches)
    {
        // Each layer needs one count per cell: two layers of 8 x 8 cells take 128 counts. A patch
        // without counts is accepted as empty even if it lists layers. Others that fail are
        // emptied one by one, and a single error gives their number.
        if (patch.numberOfObjects.empty() ||
            int64_t(patch.numberOfObjects.size()) == int64_t(patch.layerIndices.size()) * cells)
            continue;
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
        ++damaged;
    }
    if (damaged > 0)
        ErrorStringObject(FormatString("Detail patches of terrain data '%s' are damaged (%d whose "
                                       "counts do not fill a block of %d x %d cells per layer): "
                                       "they are read as empty",
                                       m_TerrainData != nullptr ? m_TerrainData->GetName() : "",
                                       damaged, m_PatchSamples, m_PatchSamples)
                              .c_str(),
                          OwnerID());
}

// The common gate to a patch's counts: a result that is not null has exactly one block of counts
// per layer, so callers can index it without further checks. The pointer refers into m_Patches and
// lasts until that vector is changed.
const DetailPatch* DetailDatabase::FindIntactPatch(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount ||
        int64_t(m_Patches.size()) != int64_t(m_PatchCount) * m_PatchCount)
        return nullptr;
    // Patches are stored row by row: in a grid 4 wide, patch (1, 2) is element 1 + 2 * 4 = 9.
    const DetailPatch& patch = m_Patches[size_t(x) + size_t(y) * size_t(m_PatchCount)];
    const int64_t cells = int64_t(m_PatchSamples) * int64_t(m_PatchSamples);
    if (patch.numberOfObjects.empty() ||
        int64_t(patch.numberOfObjects.size()) != int64_t(patch.layerIndices.size()) * cells)
        return nullptr;
    return &patch;
}

bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    // Positions outside the grid and damaged patches count as empty as well. The counts themselves
    // are not looked at, so a patch whose counts are all zero is not empty here.
    return FindIntactPatch(x, y) == nullptr;
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    // Checks the position but not the counts, because a patch that has just lost its last layer
    // may still be dirty.
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount ||
        int64_t(m_Patches.size()) != int64_t(m_PatchCount) * m_PatchCount)
        return false;
    return m_Patches[size_t(x) + size_t(y) * size_t(m_PatchCount)].dirty;
}

namespace
{
// The scratch arrays of one patch mesh, sized by the count.
struct PatchMeshArrays
{
    // All arrays are parallel, one entry per vertex, apart from the indices. Tangents are sized
    // for billboard grass alone, so other modes must not read them.
    dynamic_array<Vector3f> positions{kMemTempAlloc};
    dynamic_array<Vector3f> normals{kMemTempAlloc};
    dynamic_array<ColorRGBA32> colors{kMemTempAlloc};
    dynamic_array<Vector2f> uvs{kMemTempAlloc};
    dynamic_array<Vector2f> uvs2{kMemTempAlloc};
    dynamic_array<Vector4f> tangents{kMemTempAlloc};
    dynamic_array<uint16_t> indices{kMemTempAlloc};

    // Every channel written into the mesh's vertices in one pass; false when
    // a channel is not laid out as the arrays are.
    bool CopyInto(Mesh& mesh, uint32_t count, bool withTangents) const
    {
        auto position =
            mesh.GetChannelIterator<Vector3f>(kShaderChannelVertex, kChannelFormatFloat, 3);
        auto normal =
            mesh.GetChannelIterator<Vector3f>(kShaderChannelNormal, kChannelFormatFloat, 3);
        auto color =
            mesh.GetChannelIterator<ColorRGBA32>(kShaderChannelColor, kChannelFormatColor, 4);
        auto uv =
            mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord0, kChannelFormatFloat, 2);
        auto uv2 =
            mesh.GetChannelIterator<Vector2f>(kShaderChannelTexCoord1, kChannelFormatFloat, 2);
        StrideIterator<Vector4f> tangent;
        if (withTangents)
            tangent =
                mesh.GetChannelIterator<Vector4f>(kShaderChannelTangent, kChannelFormatFloat, 4);
        // All iterators are tested before the first write. When one is missing the mesh data is
        // untouched, and the caller can fill it through the ordinary setters.
        if (position.IsNull() || normal.IsNull() || color.IsNull() || uv.IsNull() || uv2.IsNull() ||
            (withTangents && tangent.IsNull()))
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            position[i] = positions[i];
            normal[i] = normals[i];
            color[i] = colors[i];
            uv[i] = uvs[i];
            uv2[i] = uvs2[i];
            if (withTangents)
                tangent[i] = tangents[i];
        }
        return true;
    }
};

}  // namespace

// Works in two passes: the first counts what each layer will place, so that the arrays can be
// sized once, and the second places it. The result is a new mesh that passes to the caller, or
// null when the patch is absent or has nothing to draw in this mode.
Mesh* DetailDatabase::CreatePatchMesh(int px, int py, int mode, const Vector3f& size, float density)
{
    const DetailPatch* patch = FindIntactPatch(px, py);
    if (patch == nullptr)
        return nullptr;
    const float d = std::clamp(density, 0.0f, 1.0f);
    const int samples = m_PatchSamples;
    const size_t cells = size_t(samples) * size_t(samples);
    const size_t layers = patch->layerIndices.size();

    // Count: the instances each layer places, within the vertex cap.
    dynamic_array<int> layerInstances(kMemTempAlloc);
    layerInstances.resize_initialized(layers, 0);
    int totalVertices = 0, totalIndices = 0;
    for (size_t k = 0; k < layers; ++k)
    {
        const uint8_t layer = patch->layerIndices[k];
        // Skipped layers keep an instance count of 0, which the second pass uses to pass over
        // them.
        if (layer >= m_DetailPrototypes.size() || !FitsMode(m_DetailPrototypes[layer], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[layer];
        const int nv = int(prototype.vertices.size()), ni = int(prototype.triangles.size());
        const uint8_t* counts = patch->numberOfObjects.data() + k * cells;
        int64_t sum = 0;
        for (int cy = 0; cy < samples; ++cy)
            for (int cx = 0; cx < samples; ++cx)
                if (const uint8_t n = counts[size_t(cy) * size_t(samples) + size_t(cx)]; n > 0)
                    sum += int64_t(float(n) * d + DitherThreshold(cx, cy));
        // Whole instances only: with 10 vertices left and 4 per instance, two more fit. Earlier
        // layers are served first, so the later ones are cut when a patch is full.
        const int instances = int(std::min<int64_t>(sum, (kMaxPatchVertices - totalVertices) / nv));
        layerInstances[k] = instances;
        totalVertices += instances * nv;
        totalIndices += instances * ni;
    }
    if (totalVertices == 0 || totalIndices == 0)
        return nullptr;

    PatchMeshArrays a;
    a.positions.resize_uninitialized(size_t(totalVertices));
    a.normals.resize_uninitialized(size_t(totalVertices));
    a.colors.resize_uninitialized(size_t(totalVertices));
    a.uvs.resize_uninitialized(size_t(totalVertices));
    a.uvs2.resize_uninitialized(size_t(totalVertices));
    if (mode == kDetailBillboardGrass)
        a.tangents.resize_uninitialized(size_t(totalVertices));
    a.indices.resize_uninitialized(size_t(totalIndices));

    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float patchCount = float(m_PatchCount);
    // The number of cells along one side of the whole terrain. With 4 patches of 8 cells it is 32,
    // so cell 2 of patch 1 starts at 1 / 4 + 2 / 32 = 0.3125 of the side.
    const float cellSpan = float(m_PatchCount) * float(samples);
    float largestHeight = 0.0f, largestHalfWidth = 0.0f;
    MinMaxAABB box;
    box.Init();
    int V = 0, I = 0;
    for (size_t k = 0; k < layers; ++k)
    {
        if (layerInstances[k] == 0)
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[patch->layerIndices[k]];
        const int nv = int(prototype.vertices.size()), ni = int(prototype.triangles.size());
        const uint8_t* counts = patch->numberOfObjects.data() + k * cells;
        int budget = layerInstances[k];
        for (int cy = 0; cy < samples && budget > 0; ++cy)
            for (int cx = 0; cx < samples && budget > 0; ++cx)
            {
                const int n = counts[size_t(cy) * size_t(samples) + size_t(cx)];
                if (n == 0)
                    continue;
                // Seeding from patch, layer position and cell makes a rebuild give the same
                // plants, and a changed count in one cell does not disturb the others. When
                // density falls, the remaining instances of a cell keep their places, as they use
                // the first draws. Since k takes part, moving a layer within the patch changes its
                // layout.
                m_Random.Seed((uint32_t(py) + uint32_t(m_PatchCount) * uint32_t(px)) * 1013u +
                              uint32_t(k * cells) + uint32_t(cy) * uint32_t(samples) +
                              uint32_t(cx));
                const int room = (kMaxPatchVertices - V) / nv;
                // Repeats the rounding of the first pass. The budget then holds the layer to the
                // number counted there, so the writes below stay within the arrays.
                const int wanted = int(DitherThreshold(cx, cy) + float(std::min(n, room)) * d);
                const int instances = std::min(wanted, budget);
                budget -= instances;
                for (int i = 0; i < instances; ++i)
                {
                    // The order of the draws is part of the layout: two for the position and,
                    // except for billboards, a third for the angle. An extra draw in between would
                    // move every later instance in the cell.
                    const float r1 = m_Random.Fraction();
                    const float r2 = m_Random.Fraction();
                    const float u = float(px) / patchCount + float(cx) / cellSpan + r1 / cellSpan;
                    const float v = float(py) / patchCount + float(cy) / cellSpan + r2 / cellSpan;
                    const Vector3f position(u * size.x, heightmap.GetInterpolatedHeight(u, v),
                                            v * size.z);
                    // The noise depends on the place on the terrain, so neighbours get similar
                    // values. A noise of -0.69 gives t = 0 and 0.793 gives t = 1. The same t sets
                    // the tint, width and height, which therefore vary together.
                    const float t = (PerlinNoise2D(prototype.noiseSpread * position.x,
                                                   prototype.noiseSpread * position.z) +
                                     0.69f) /
                                    1.483f;
                    const ColorRGBA32 tint = Tint(prototype, t);
                    for (int j = 0; j < nv; ++j)
                    {
                        // Adding 1 to the tint makes 255 neutral: 256 * c >> 8 is c again. A tint
                        // of 127 halves, as 128 * 200 >> 8 is 100. The products are computed as
                        // int, so they do not overflow a byte.
                        const ColorRGBA32 c = prototype.colors[size_t(j)];
                        a.colors[size_t(V + j)] = ColorRGBA32(
                            uint8_t(((tint.r + 1) * c.r) >> 8), uint8_t(((tint.g + 1) * c.g) >> 8),
                            uint8_t(((tint.b + 1) * c.b) >> 8), uint8_t(((tint.a + 1) * c.a) >> 8));
                        a.uvs[size_t(V + j)] = prototype.uvs[size_t(j)];
                        // Every vertex of an instance carries the same terrain coordinate, that of
                        // its root.
                        a.uvs2[size_t(V + j)] = Vector2f(u, v);
                    }
                    if (mode == kDetailBillboardGrass)
                    {
                        const float halfWidth =
                            prototype.minWidth / 2.0f +
                            (prototype.maxWidth - prototype.minWidth) / 2.0f * t;
                        const float height =
                            prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * t;
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                        // All four vertices share the root position, and the offsets travel in the
                        // tangents for the vertex shader to apply. The prototype's own vertex
                        // positions are not used in this mode.
                        const Vector4f corners[4] = {
                            Vector4f(-halfWidth, 0, 0, 0), Vector4f(-halfWidth, height, 0, 0),
                            Vector4f(halfWidth, height, 0, 0), Vector4f(halfWidth, 0, 0, 0)};
                        for (int j = 0; j < 4; ++j)
                        {
                            a.positions[size_t(V + j)] = position;
                            a.normals[size_t(V + j)] = normal;
                            a.tangents[size_t(V + j)] = corners[j];
                        }
                        // Covers just the roots. The largest height and half width are remembered
                        // so that the bounds can be widened at the end.
                        box.Encapsulate(position);
                        largestHeight = std::max(largestHeight, height);
                        largestHalfWidth = std::max(largestHalfWidth, halfWidth);
                    }
                    else
                    {
                        const float angle = m_Random.Fraction() * 6.283185f;
                        // A turn about the vertical axis, written as a quaternion with half the
                        // angle. In the matrix below the width scales both horizontal axes, so the
                        // turn does not distort the shape.
                        const Quaternionf rotation(0.0f, std::sin(angle / 2.0f), 0.0f,
                                                   std::cos(angle / 2.0f));
                        const float width =
                            prototype.minWidth * (1.0f - t) + prototype.maxWidth * t;
                        const float height =
                            prototype.minHeight * (1.0f - t) + prototype.maxHeight * t;
                        Matrix4x4f matrix;
                        matrix.SetTRS(position, rotation, Vector3f(width, height, width));
                        for (int j = 0; j < nv; ++j)
                        {
                            const Vector3f corner =
                                matrix.MultiplyPoint3(prototype.vertices[size_t(j)]);
                            a.positions[size_t(V + j)] = corner;
                            box.Encapsulate(corner);
                        }
                        // Grass takes the normal of the ground and is lit like it. Vertex-lit
                        // meshes keep their own normals, which are turned with the instance but
                        // not scaled.
                        if (mode == kDetailGrass)
                        {
                            const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                            for (int j = 0; j < nv; ++j)
                                a.normals[size_t(V + j)] = normal;
                        }
                        else
                        {
                            for (int j = 0; j < nv; ++j)
                                a.normals[size_t(V + j)] =
                                    RotateVectorByQuat(rotation, prototype.normals[size_t(j)]);
                        }
                    }
                    // Moves the prototype's indices to this instance's vertices. For the second
                    // quad V is 4, so 0, 1, 2, 2, 3, 0 becomes 4, 5, 6, 6, 7, 4.
                    for (int j = 0; j < ni; ++j)
                        a.indices[size_t(I + j)] = uint16_t(prototype.triangles[size_t(j)] + V);
                    V += nv;
                    I += ni;
                }
            }
    }

    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemTerrain, kCreateObjectDefault));
    mesh->Reset();
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kHideFlagHideAndDontSave);
    uint32_t channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                        (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) |
                        (1u << kShaderChannelTexCoord1);
    if (mode == kDetailBillboardGrass)
        channels |= 1u << kShaderChannelTangent;
    mesh->Clear(false);
    // Sized by V, the vertices really written, and not by the total of the first pass, which is an
    // upper limit. The channels must exist before CopyInto asks for their iterators.
    mesh->ResizeVertices(uint32_t(V), channels);
    const uint32_t count = uint32_t(V);
    if (!a.CopyInto(*mesh, count, mode == kDetailBillboardGrass))
    {
        mesh->SetVertices(a.positions.data(), count);
        mesh->SetNormals(a.normals.data(), count);
        mesh->SetColors32(a.colors.data(), count);
        mesh->SetUVChannel(0, a.uvs.data(), count);
        mesh->SetUVChannel(1, a.uvs2.data(), count);
        if (mode == kDetailBillboardGrass)
            mesh->SetTangents(a.tangents.data(), count);
    }
    // One triangle list over every vertex; the box is the one the positions make.
    const uint32_t indexCount = uint32_t(I);
    // The layout sets the size of the index buffer, so it has to come before the copy through the
    // index pointer.
    mesh->SetTriangleSubMeshLayout(&indexCount, 1);
    std::memcpy(mesh->GetSubMeshIndexPointer(0), a.indices.data(), size_t(I) * sizeof(uint16_t));
    AABB bounds((box.m_Max + box.m_Min) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
    mesh->SetSubMeshRangeAndBounds(0, 0, uint32_t(V), bounds);
    mesh->SetChannelsDirty(channels, true);
    if (mode == kDetailBillboardGrass)
    {
        // The quads grow in the vertex shader: room for the largest of them.
        bounds.m_Center.y += largestHeight / 2.0f;
        // Centre and extent each grow by half the height, which leaves the bottom in place and
        // raises the top: roots at 0 with a height of 2 give 0 to 2. The submesh was given its box
        // before this, so the growth goes to the mesh's bounds alone.
        bounds.m_Extent.y += largestHeight / 2.0f;
        const float grow = std::max(largestHeight, largestHalfWidth);
        bounds.m_Extent.x += grow;
        bounds.m_Extent.z += grow;
    }
    mesh->SetBounds(bounds);
    return mesh;
}

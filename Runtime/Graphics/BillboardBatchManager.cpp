/*
 * Groups billboard assets with matching materials so that many instances can be drawn with one
 * material and one dynamic batch. AddAsset and RemoveAsset count the users of an asset; a placed
 * asset owns a slot in a group, and that slot number links its mesh colour, its instance words and
 * its material values. Before a camera renders, changed assets are refreshed and the camera's
 * vectors are computed. Drawing goes BeginBatch, AddInstance, EndBatch, after which the device
 * calls FillBuffers, possibly later on a worker. Fences therefore guard the instances and the
 * copied asset data against change while a fill may still read them.
 */
#include "Runtime/Graphics/BillboardBatchManager.h"

#include <cmath>
#include <cstring>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/Logging.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BillboardAsset.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/Mesh/VertexData.h"
#include "Runtime/ObjectModel/GlobalCallbacks.h"
#include "Runtime/ObjectTypes/ObjectDefines.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Switched on or off in each group material according to the quality setting.
constexpr const char* kFaceCameraKeyword = "BILLBOARD_FACE_CAMERA_POS";

const char* const kTreeInfoNames[4] = {"_TreeInfo0", "_TreeInfo1", "_TreeInfo2", "_TreeInfo3"};
const char* const kTreeSizeNames[4] = {"_TreeSize0", "_TreeSize1", "_TreeSize2", "_TreeSize3"};
// One slot per image, shared by the members of a group, so a group must not hold more images than
// there are names here.
const char* const kImageTexCoordsNames[32] = {
    "_ImageTexCoords0",  "_ImageTexCoords1",  "_ImageTexCoords2",  "_ImageTexCoords3",
    "_ImageTexCoords4",  "_ImageTexCoords5",  "_ImageTexCoords6",  "_ImageTexCoords7",
    "_ImageTexCoords8",  "_ImageTexCoords9",  "_ImageTexCoords10", "_ImageTexCoords11",
    "_ImageTexCoords12", "_ImageTexCoords13", "_ImageTexCoords14", "_ImageTexCoords15",
    "_ImageTexCoords16", "_ImageTexCoords17", "_ImageTexCoords18", "_ImageTexCoords19",
    "_ImageTexCoords20", "_ImageTexCoords21", "_ImageTexCoords22", "_ImageTexCoords23",
    "_ImageTexCoords24", "_ImageTexCoords25", "_ImageTexCoords26", "_ImageTexCoords27",
    "_ImageTexCoords28", "_ImageTexCoords29", "_ImageTexCoords30", "_ImageTexCoords31"};

FastPropertyName s_BillboardTangent, s_BillboardNormal, s_CameraXZAngle, s_InstanceData;
FastPropertyName s_TreeInfo[4], s_TreeSize[4], s_ImageTexCoords[32];
// Runs during static initialisation. It must stay below the property names it fills, since objects
// in one source file are initialised in the order of their definition.
[[maybe_unused]] const bool s_BillboardNamesQueued = []
{
    FastPropertyName::Init(&s_BillboardTangent, "_BillboardTangent");
    FastPropertyName::Init(&s_BillboardNormal, "_BillboardNormal");
    FastPropertyName::Init(&s_CameraXZAngle, "_CameraXZAngle");
    FastPropertyName::Init(&s_InstanceData, "_InstanceData");
    for (int i = 0; i < 4; ++i)
    {
        FastPropertyName::Init(&s_TreeInfo[i], kTreeInfoNames[i]);
        FastPropertyName::Init(&s_TreeSize[i], kTreeSizeNames[i]);
    }
    for (int i = 0; i < 32; ++i)
        FastPropertyName::Init(&s_ImageTexCoords[i], kImageTexCoordsNames[i]);
    return true;
}();

// The billboard channel formats: the defaults, texture coordinate 1 four wide.
const ChannelFormatDimension* BillboardChannelFormats()
{
    static ChannelFormatDimension s_Formats[kShaderChannelCount];
    static const bool s_Made = []
    {
        for (int c = 0; c < kShaderChannelCount; ++c)
            s_Formats[c] = kDefaultChannelFormats[c];
        // The four floats carry an instance's width scale, height scale, yaw and fourth value, the
        // last 16 bytes of a vertex in FillBuffers.
        s_Formats[kShaderChannelTexCoord1] = ChannelFormatDimension{kChannelFormatFloat, 4};
        return true;
    }();
    (void)s_Made;
    return s_Formats;
}

// Looked up on the first call and kept, so later batches reuse the same format.
MeshVertexFormat* BillboardVertexFormat()
{
    static MeshVertexFormat* s_Format = nullptr;
    if (s_Format == nullptr)
    {
        VertexChannelsLayout channels;
        BuildChannelLayoutForMask(BillboardBatchManager::kChannelMask, BillboardChannelFormats(),
                                  channels.channels);
        s_Format = GetMeshVertexFormatManager().GetFormat(channels);
    }
    return s_Format;
}

// Counts as off when there are no quality settings.
bool FaceCameraPositionSetting()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().billboardsFaceCameraPosition;
}

// The asset behind an ID, without loading it; null for anything else.
BillboardAsset* ResolveBillboardAsset(int assetID)
{
    Object* object = Object::IDToPointer(assetID);
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(BillboardAsset)))
        return nullptr;
    return static_cast<BillboardAsset*>(object);
}

// The class check comes before the cast because an ID may name an object of another type. Null
// sends callers down their no-material path.
Material* ResolveBillboardMaterial(PPtr<Material> reference)
{
    Object* object = Object::IDToPointer(reference.GetInstanceID());
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), ClassID(Material)))
        return nullptr;
    return static_cast<Material*>(object);
}

// An empty array leaves the running checksum as it is, so its data pointer is not used.
template <class T>
uint32_t FeedBillboardArray(uint32_t crc, const dynamic_array<T>& array)
{
    return array.empty() ? crc : CRC32Feed(crc, array.data(), array.size() * sizeof(T));
}

// Covers the values that BuildGroupMaterial writes for a member. A new asset field used there must
// be added here too, or RefreshAssets will not notice when it changes.
uint32_t BillboardShapeHash(const BillboardAsset& asset)
{
    uint32_t crc = CRC32Begin();
    crc = CRC32Feed(crc, &asset.width, 4);
    crc = CRC32Feed(crc, &asset.height, 4);
    crc = CRC32Feed(crc, &asset.bottom, 4);
    crc = FeedBillboardArray(crc, asset.imageTexCoords);
    crc = FeedBillboardArray(crc, asset.rotated);
    return CRC32Done(crc);
}

// Covers what BuildAssetMesh takes from the asset; a change here means a new mesh but leaves the
// group's materials alone.
uint32_t BillboardMeshHash(const BillboardAsset& asset)
{
    return CRC32Done(
        FeedBillboardArray(FeedBillboardArray(CRC32Begin(), asset.vertices), asset.indices));
}

// Counts the filled slots only. The array can be longer, because a member that leaves is replaced
// by null.
int GroupMemberCount(const BillboardBatchGroup& group)
{
    int count = 0;
    for (const BillboardBatchEntry* member : group.members)
        count += member != nullptr;
    return count;
}

// Images of the group's members other than except.
int GroupImageCount(const BillboardBatchGroup& group, const BillboardBatchEntry* except = nullptr)
{
    int count = 0;
    for (const BillboardBatchEntry* member : group.members)
        if (member != nullptr && member != except)
            count += int(member->imageTexCoords.size());
    return count;
}

int GroupSlotOf(const BillboardBatchGroup& group, const BillboardBatchEntry& entry)
{
    for (size_t i = 0; i < group.members.size(); ++i)
        if (group.members[i] == &entry)
            return int(i);
    return -1;
}

// Reusing a hole keeps slot numbers small, as they index the four tree properties.
int GroupFirstHole(const BillboardBatchGroup& group)
{
    for (size_t i = 0; i < group.members.size(); ++i)
        if (group.members[i] == nullptr)
            return int(i);
    return -1;
}

// The two materials are rebuilt separately, each when it is next asked for.
void SetGroupDirty(BillboardBatchGroup& group)
{
    group.rendererMaterialDirty = group.terrainMaterialDirty = true;
}

// Takes the pointer by reference so that the owner's copy is cleared with the object.
void DestroyGroupMaterial(Material*& material)
{
    if (material != nullptr)
        DestroySingleObject(material);
    material = nullptr;
}

// The three floats belong to the callback's signature and are left untouched.
void OnBeforeCameraRenderHook(Camera& camera, float&, float&, float&)
{
    GetBillboardBatchManager().OnBeforeCameraRender(camera);
}

StaticObjectHolder<BillboardBatchManager> s_BillboardManager("BillboardBatchManager", "Graphics",
                                                             kMemRenderer,
                                                             kStaticCreateInInitializePass);
}  // namespace

BillboardBatchManager& GetBillboardBatchManager()
{
    return s_BillboardManager.Get();
}

BillboardBatchManager::BillboardBatchManager() : m_Instances(kMemRenderer)
{
    // A full hook list is reported by the list itself.
    (void)GetGlobalCallbacks().cameraRenderParameters.Register(&OnBeforeCameraRenderHook);
}

// Users have dropped their references by now; the meshes and materials left
// go with the remaining objects at shutdown.
BillboardBatchManager::~BillboardBatchManager()
{
    // The hook leads back to this manager, so it is removed before the groups are deleted.
    GetGlobalCallbacks().cameraRenderParameters.Unregister(&OnBeforeCameraRenderHook);
    for (BillboardBatchGroup* group : m_Groups)
        delete group;
}

// Reduces a material to a checksum that is equal for materials that can share a group. The
// per-group properties are set to zero first, because their values would otherwise separate
// materials that agree in everything else. The zeros are written into the material that is passed
// in. No material gives key 0.
uint32_t BillboardBatchManager::ComputeMaterialKey(Material* material)
{
    if (material == nullptr)
        return 0;
    const ColorRGBA zero(0, 0, 0, 0);
    material->SetColor(s_InstanceData.index, zero);
    for (int i = 0; i < 4; ++i)
    {
        material->SetColor(s_TreeInfo[i].index, zero);
        material->SetColor(s_TreeSize[i].index, zero);
    }
    for (int i = 0; i < 32; ++i)
        material->SetColor(s_ImageTexCoords[i].index, zero);
    return material->ComputeCRC();
}

// The entry is kept even when the asset cannot be placed yet; RefreshAssets tries again before
// later cameras. Each call needs its own RemoveAsset.
void BillboardBatchManager::AddAsset(int assetID)
{
    if (assetID == 0)
        return;
    BillboardBatchEntry& entry = m_Entries[assetID];
    entry.asset = assetID;
    ++entry.references;
    PlaceAsset(entry);
}

void BillboardBatchManager::RemoveAsset(int assetID)
{
    auto it = m_Entries.find(assetID);
    if (it == m_Entries.end())
        return;
    if (--it->second.references > 0)
        return;
    DetachAsset(it->second);
    m_Entries.erase(it);
}

// Finds a group with the same material key and room for the asset, or makes one, then copies the
// asset's data and builds its mesh. True also when the entry already has a group. On false the
// entry has no group and nothing in it has changed.
bool BillboardBatchManager::PlaceAsset(BillboardBatchEntry& entry)
{
    if (entry.group != nullptr)
        return true;
    BillboardAsset* asset = ResolveBillboardAsset(entry.asset);
    if (asset == nullptr || asset->imageTexCoords.empty())
        return false;
    Material* material = ResolveBillboardMaterial(asset->material);
    if (material == nullptr)
        return false;
    const int images = int(asset->imageTexCoords.size());
    TAVIX_FAIL_IF_OBJECT(images > kMaxImagesPerAsset,
                         FormatString("Tree '%s' have too many billboard images (max %d).",
                                      asset->GetName(), kMaxImagesPerAsset)
                             .c_str(),
                         asset->GetInstanceID(), false);
    const uint32_t key = ComputeMaterialKey(material);
    BillboardBatchGroup* group = nullptr;
    // Both limits must hold: a free slot and enough image space. The entry is in no group at this
    // point, so its own images are not counted twice.
    for (BillboardBatchGroup* candidate : m_Groups)
        if (candidate->materialKey == key && GroupMemberCount(*candidate) < kMaxAssetsPerGroup &&
            GroupImageCount(*candidate) + images <= kMaxImagesPerGroup)
        {
            group = candidate;
            break;
        }
    if (group == nullptr)
    {
        group = new BillboardBatchGroup();
        group->materialKey = key;
        group->members = dynamic_array<BillboardBatchEntry*>(kMemRenderer);
        m_Groups.insert(group);
    }
    SetGroupDirty(*group);
    int slot = GroupFirstHole(*group);
    if (slot < 0)
    {
        slot = int(group->members.size());
        // The group keeps the entry's address, so the map must not move its elements while an
        // entry is placed.
        group->members.push_back(&entry);
    }
    else
        group->members[size_t(slot)] = &entry;
    entry.group = group;
    CopyAssetData(entry, *asset);
    entry.shapeHash = BillboardShapeHash(*asset);
    entry.meshHash = BillboardMeshHash(*asset);
    // Needs the copied vertices and indices, so it comes after CopyAssetData, and the slot, which
    // is stored in the vertex colours.
    BuildAssetMesh(entry, slot);
    return true;
}

// Fills use this copy and not the asset, which may change or go away in the meantime. For a placed
// entry, call WaitForEntry first.
void BillboardBatchManager::CopyAssetData(BillboardBatchEntry& entry, const BillboardAsset& asset)
{
    entry.width = asset.width;
    entry.bottom = asset.bottom;
    entry.height = asset.height;
    entry.imageTexCoords.assign(asset.imageTexCoords.begin(), asset.imageTexCoords.end());
    entry.rotated.assign(asset.rotated.begin(), asset.rotated.end());
    entry.vertices.assign(asset.vertices.begin(), asset.vertices.end());
    entry.indices.assign(asset.indices.begin(), asset.indices.end());
    entry.material = asset.material;
}

// Fence 0 means that no batch has used the entry since it was placed.
void BillboardBatchManager::WaitForEntry(const BillboardBatchEntry& entry)
{
    if (entry.fence != 0)
        GetGfxDevice().WaitOnCommandFence(entry.fence);
}

void BillboardBatchManager::DestroyEntryMesh(BillboardBatchEntry& entry)
{
    if (entry.mesh != nullptr)
        DestroySingleObject(entry.mesh);
    entry.mesh = nullptr;
}

// Takes the entry out of its group and frees its mesh; the entry itself stays, so it can be placed
// again. The wait comes first because a pending fill may still read the entry. A group that loses
// its last member goes too, with both materials.
void BillboardBatchManager::DetachAsset(BillboardBatchEntry& entry)
{
    BillboardBatchGroup* group = entry.group;
    if (group == nullptr)
        return;
    WaitForEntry(entry);
    const int slot = GroupSlotOf(*group, entry);
    // The slot becomes a hole instead of being erased: the other members' slot numbers are already
    // in their mesh colours and must not shift.
    if (slot >= 0)
        group->members[size_t(slot)] = nullptr;
    if (GroupMemberCount(*group) > 0)
        SetGroupDirty(*group);
    else
    {
        DestroyGroupMaterial(group->rendererMaterial);
        DestroyGroupMaterial(group->terrainMaterial);
        m_Groups.erase(group);
        if (m_CurrentGroup == group)
            m_CurrentGroup = nullptr;
        delete group;
    }
    DestroyEntryMesh(entry);
    entry.fence = 0;
    entry.group = nullptr;
    // The hashes describe placed data only; PlaceAsset sets them again.
    entry.shapeHash = entry.meshHash = 0;
}

// Builds a mesh with the vertex layout of the batches but no instance: positions and the second
// texture coordinates are zero, the first ones hold the outline corners.
void BillboardBatchManager::BuildAssetMesh(BillboardBatchEntry& entry, int slot)
{
    Mesh* mesh = static_cast<Mesh*>(
        CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->Reset();
    mesh->OnAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    mesh->SetHideFlags(kBatchHideFlags);
    const uint32_t count = uint32_t(entry.vertices.size());
    mesh->ResizeVertices(count, kChannelMask, 0, BillboardChannelFormats());
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    positions.resize_initialized(count, Vector3f(0, 0, 0));
    mesh->SetVertices(positions.data(), count);
    dynamic_array<ColorRGBA32> colors(kMemTempAlloc);
    // The slot travels in alpha. Slot 2 gives the bytes 0, 0, 0, 2, the same as the instance word
    // 2 << 24 on a little-endian machine.
    colors.resize_initialized(count, ColorRGBA32(0, 0, 0, uint8_t(slot)));
    mesh->SetColors32(colors.data(), count);
    mesh->SetUVChannel(0, entry.vertices.data(), count);
    dynamic_array<float> zeros(kMemTempAlloc);
    zeros.resize_initialized(size_t(count) * 4, 0.0f);
    mesh->SetUV(1, zeros.data(), 4, count);
    mesh->SetSubMeshCount(1, false);
    (void)mesh->SetIndices(entry.indices.data(), uint32_t(entry.indices.size()), 0,
                           kPrimitiveTriangles, kMeshIndices16Bit);
    mesh->SetChannelsDirty(kChannelMask, true);
    entry.mesh = mesh;
}

// Brings each entry in line with its asset by the cheapest step that will do: keep it, mark the
// group's materials, rebuild the mesh, or move it to another group. Placing and detaching leave
// the map's own elements in place, so the loop may call them.
void BillboardBatchManager::RefreshAssets()
{
    const bool faceCamera = FaceCameraPositionSetting();
    for (auto& [id, entry] : m_Entries)
    {
        if (entry.group == nullptr && !PlaceAsset(entry))
            continue;
        BillboardAsset* asset = ResolveBillboardAsset(entry.asset);
        if (asset == nullptr)
        {
            // The entry and its reference count survive, so the asset is placed again if it comes
            // back.
            DetachAsset(entry);
            continue;
        }
        BillboardBatchGroup& group = *entry.group;
        const uint32_t key = ComputeMaterialKey(ResolveBillboardMaterial(asset->material));
        if (key != group.materialKey || faceCamera != m_FaceCameraPosition)
        {
            // With other members present the group's key cannot simply change, so the asset leaves
            // and looks for a fitting group. A sole member keeps its group, which takes the new
            // key.
            if (GroupMemberCount(group) > 1)
            {
                DetachAsset(entry);
                PlaceAsset(entry);
                continue;
            }
            group.materialKey = key;
            SetGroupDirty(group);
        }
        const int images = int(asset->imageTexCoords.size());
        // The asset's old images are left out of the sum: growing from 8 to 12 beside 20 images of
        // other members is tested as 32, not 40.
        if (images != int(entry.imageTexCoords.size()) &&
            images + GroupImageCount(group, &entry) > kMaxImagesPerGroup)
        {
            DetachAsset(entry);
            PlaceAsset(entry);
            continue;
        }
        const uint32_t shapeHash = BillboardShapeHash(*asset);
        const uint32_t meshHash = BillboardMeshHash(*asset);
        const bool shapeChanged = shapeHash != entry.shapeHash;
        const bool meshChanged = meshHash != entry.meshHash;
        if (shapeChanged)
        {
            SetGroupDirty(group);
            entry.shapeHash = shapeHash;
        }
        if (shapeChanged || meshChanged)
        {
            // A pending fill may still read the old copy, so wait before overwriting it.
            WaitForEntry(entry);
            CopyAssetData(entry, *asset);
        }
        if (meshChanged)
        {
            WaitForEntry(entry);
            DestroyEntryMesh(entry);
            BuildAssetMesh(entry, GroupSlotOf(group, entry));
            entry.meshHash = meshHash;
        }
    }
    // Set after the loop, so that each entry is compared with the old setting and no group misses
    // the change.
    m_FaceCameraPosition = faceCamera;
}

// Rewrites the material in place, creating it on first use, so a pointer handed out earlier stays
// valid while the group lives. Members were placed by equal key, so one of them can supply the
// source. Without a source the shader is cleared.
void BillboardBatchManager::BuildGroupMaterial(BillboardBatchGroup& group, Material*& material)
{
    if (material == nullptr)
    {
        material = Material::NewMaterialObject();
        material->SetHideFlags(kBatchHideFlags);
        material->SetName("BillboardBatchManager Material");
    }
    const BillboardBatchEntry* last = nullptr;
    for (const BillboardBatchEntry* member : group.members)
        if (member != nullptr)
            last = member;
    Material* source = last != nullptr ? ResolveBillboardMaterial(last->material) : nullptr;
    if (source == nullptr)
    {
        material->SetShader(nullptr);
        return;
    }
    // Starting from a reset material drops values left by members that are gone.
    material->Reset();
    material->CopyPropertiesFrom(*source);
    material->SetColor(s_InstanceData.index, ColorRGBA(0, 0, 0, 0));
    int k = 0;
    for (size_t i = 0; i < group.members.size(); ++i)
    {
        const BillboardBatchEntry* member = group.members[i];
        if (member == nullptr)
            continue;
        const int n = int(member->imageTexCoords.size());
        // Holds the image count, images per radian and the first image's index. For 8 images
        // placed after 8 others this is 8, about 1.273 and 8; an angle of pi times 1.273 gives
        // image 4.
        material->SetColor(
            s_TreeInfo[i].index,
            ColorRGBA(float(n), 1.0f / (BillboardBatchManager::kTwoPi / float(n)), float(k), 0));
        material->SetColor(s_TreeSize[i].index,
                           ColorRGBA(member->width, member->height, member->bottom, 0));
        // k runs on across members while j restarts, so the images of the group lie one after
        // another without gaps, even where a slot is a hole.
        for (int j = 0; j < n && k < kMaxImagesPerGroup; ++j, ++k)
        {
            Vector4f r = member->imageTexCoords[size_t(j)];
            if (size_t(j) < member->rotated.size() && member->rotated[size_t(j)] != 0)
            {
                // The negative signs tell the shader that the image is rotated. An image without a
                // flag in the array counts as not rotated.
                r.z = -r.z;
                r.w = -r.w;
            }
            material->SetColor(s_ImageTexCoords[k].index, ColorRGBA(r.x, r.y, r.z, r.w));
        }
    }
    material->SetShader(source->GetShader());
    material->SetShaderKeywordsFromString(source->GetShaderKeywords().c_str());
    // Comes after the source's keywords are copied, so the quality setting decides whatever the
    // source had.
    if (FaceCameraPositionSetting())
        material->EnableKeyword(kFaceCameraKeyword);
    else
        material->DisableKeyword(kFaceCameraKeyword);
    material->InvalidatePropertySheet();
}

// The member pointers choose one of the group's two materials and its dirty flag, so the renderer
// and terrain versions share this path. Null when the asset is unknown or has no group; otherwise
// a stale material is rebuilt before it is returned.
Material* BillboardBatchManager::GetGroupMaterial(int assetID,
                                                  Material* BillboardBatchGroup::*material,
                                                  bool BillboardBatchGroup::*dirty)
{
    auto it = m_Entries.find(assetID);
    if (it == m_Entries.end() || it->second.group == nullptr)
        return nullptr;
    BillboardBatchGroup& group = *it->second.group;
    if (group.*dirty)
    {
        BuildGroupMaterial(group, group.*material);
        group.*dirty = false;
    }
    return group.*material;
}

Material* BillboardBatchManager::GetRendererMaterialForAsset(int assetID)
{
    return GetGroupMaterial(assetID, &BillboardBatchGroup::rendererMaterial,
                            &BillboardBatchGroup::rendererMaterialDirty);
}

Material* BillboardBatchManager::GetMaterialForAsset(int assetID)
{
    return GetGroupMaterial(assetID, &BillboardBatchGroup::terrainMaterial,
                            &BillboardBatchGroup::terrainMaterialDirty);
}

// Null for an unknown or unplaced asset. The mesh is replaced when the outline changes, so callers
// should ask again and not keep the pointer.
Mesh* BillboardBatchManager::GetMeshForAsset(int assetID) const
{
    auto it = m_Entries.find(assetID);
    return it != m_Entries.end() ? it->second.mesh : nullptr;
}

void BillboardBatchManager::OnBeforeCameraRender(const Camera& camera)
{
    // A camera whose mask is exactly the top layer bit skips the upkeep but still gets its own
    // vectors below.
    if (camera.GetCullingMask() != 0x80000000u)
    {
        for (auto it = m_Entries.begin(); it != m_Entries.end();)
        {
            if (it->second.references == 0)
            {
                DetachAsset(it->second);
                // Erasing yields the next entry, so the iterator is advanced only in the other
                // branch.
                it = m_Entries.erase(it);
            }
            else
                ++it;
        }
        RefreshAssets();
    }
    m_CameraProperties.Clear();
    SetCameraProperties(camera);
    // Comes last, once the values it covers have been added.
    m_CameraProperties.ComputeHash();
}

// Derives an upright frame from the camera. For b = (0, 0, 1) the tangent is (-1, 0, 0), the
// normal (0, 0, 1) and the angle pi/2. The normal is the horizontal part of b, so billboards do
// not tilt when the camera pitches.
void BillboardBatchManager::SetCameraProperties(const Camera& camera)
{
    const Matrix4x4f c = camera.GetCameraToWorldMatrix();
    const Vector3f b(c.Get(0, 2), c.Get(1, 2), c.Get(2, 2));
    const Vector3f up(0, 1, 0);
    Vector3f t = Cross(b, up);
    const float lengthSquared = SqrMagnitude(t);
    // Looking almost straight up or down leaves b parallel to up and the cross product near zero;
    // the camera's own x axis then replaces it, which avoids a division by zero.
    if (lengthSquared > 0.000001f)
        t = t / std::sqrt(lengthSquared);
    else
        t = Vector3f(c.Get(0, 0), c.Get(1, 0), c.Get(2, 0));
    const Vector3f n = Normalize(Cross(up, t));
    float angle = std::atan2(-t.x, t.z);
    // Moves the atan2 result from -pi..pi to 0..2 pi: -pi/2 becomes 3 pi/2.
    if (angle < 0.0f)
        angle += BillboardBatchManager::kTwoPi;
    m_CameraProperties.AddVector(s_BillboardTangent.index, Vector4f(t.x, t.y, t.z, 0));
    m_CameraProperties.AddVector(s_BillboardNormal.index, Vector4f(n.x, n.y, n.z, 0));
    m_CameraProperties.AddFloat(s_CameraXZAngle.index, angle);
}

// Selects the group by the address of its material, so pass one that came from GetMaterialForAsset
// or GetRendererMaterialForAsset. On false no group is current, and AddInstance and EndBatch do
// nothing.
bool BillboardBatchManager::BeginBatch(Material* material, const ChannelAssigns* channels)
{
    m_CurrentGroup = nullptr;
    for (BillboardBatchGroup* group : m_Groups)
        if (material != nullptr &&
            (group->rendererMaterial == material || group->terrainMaterial == material))
        {
            m_CurrentGroup = group;
            break;
        }
    if (m_CurrentGroup == nullptr)
        return false;
    // A threaded device fills the last batch from the instances later, on its
    // worker: they are kept until it has.
    if (m_FillFence != 0)
        GetGfxDevice().WaitOnCommandFence(m_FillFence);
    m_FillFence = 0;
    m_CurrentChannels = channels;
    // Safe to empty only after the wait above, since a late fill reads this array.
    m_Instances.clear();
    m_VertexTotal = m_IndexTotal = 0;
    return true;
}

void BillboardBatchManager::AddInstance(int assetID, const Vector3f& position, float widthScale,
                                        float heightScale, float yaw, float fourth)
{
    // Written as a negated test so that a NaN scale is rejected along with zero and negative ones.
    if (!(widthScale > 0.0f) || !(heightScale > 0.0f) || m_CurrentGroup == nullptr)
        return;
    int slot = -1;
    for (size_t i = 0; i < m_CurrentGroup->members.size(); ++i)
        if (m_CurrentGroup->members[i] != nullptr && m_CurrentGroup->members[i]->asset == assetID)
            slot = int(i);
    // Only the group's own assets can be drawn by its material.
    if (slot < 0)
        return;
    const BillboardBatchEntry& entry = *m_CurrentGroup->members[size_t(slot)];
    const size_t at = m_Instances.size();
    m_Instances.resize_uninitialized(at + kWordsPerInstance, true);
    // Taken after the resize, which may move the storage.
    uint32_t* words = &m_Instances[at];
    std::memcpy(&words[0], &position, 12);
    // Puts the slot in the top byte: slot 3 becomes 0x03000000. FillBuffers shifts it back to find
    // the member and copies the word into the vertex as its colour.
    words[3] = uint32_t(slot) << 24;
    std::memcpy(&words[4], &widthScale, 4);
    std::memcpy(&words[5], &heightScale, 4);
    std::memcpy(&words[6], &yaw, 4);
    std::memcpy(&words[7], &fourth, 4);
    // The totals size the dynamic chunk in EndBatch, so they must grow with each stored instance.
    m_VertexTotal += int(entry.vertices.size());
    m_IndexTotal += int(entry.indices.size());
}

void BillboardBatchManager::EndBatch()
{
    if (!m_Instances.empty() && m_CurrentGroup != nullptr)
    {
        GfxDevice& device = GetGfxDevice();
        // Read before the draw so that the members can be marked with the fence inserted after it;
        // waiting on that fence then covers the fill.
        const uint32_t fence = device.GetNextCommandFence();
        for (int i = 0; i < kMaxAssetsPerGroup; ++i)
        {
            BillboardBatchEntry* member = size_t(i) < m_CurrentGroup->members.size()
                                              ? m_CurrentGroup->members[size_t(i)]
                                              : nullptr;
            if (member != nullptr && member->references > 0)
                member->fence = fence;
            // The fill gets its own member list because the current group is cleared below. Slots
            // past the group's end are set to null, so nothing stays from the batch before.
            m_FillMembers[i] = member != nullptr && member->references > 0 ? member : nullptr;
        }
        const uint32_t passMask =
            m_CurrentChannels != nullptr ? m_CurrentChannels->GetSourceMap() : kChannelMask;
        if (device.BeginDynamicBatching(m_CurrentChannels, kChannelMask, kVertexStride,
                                        BillboardVertexFormat()->GetVertexDeclaration(passMask),
                                        uint32_t(m_VertexTotal), uint32_t(m_IndexTotal),
                                        kPrimitiveTriangles))
        {
            device.DynamicBatchBillboards(*this);
            device.EndDynamicBatching(0);
            device.InsertCommandFence();
            m_FillFence = fence;
        }
    }
    // The instances and fill members stay for the fill until the next batch.
    m_CurrentGroup = nullptr;
    m_CurrentChannels = nullptr;
}

// Expands each stored instance into its outline's vertices and indices, in the order in which the
// instances were added. It reads only m_Instances, m_FillMembers and the entries' copied data,
// which must stay unchanged until the fence has passed. The two counts report what was written.
void BillboardBatchManager::FillBuffers(void* vertices, uint16_t* indices, uint32_t baseVertex,
                                        uint32_t& vertexCount, uint32_t& indexCount) const
{
    auto* out = static_cast<uint32_t*>(vertices);
    uint32_t base = baseVertex;
    vertexCount = indexCount = 0;
    const size_t instances = m_Instances.size() / kWordsPerInstance;
    for (size_t i = 0; i < instances; ++i)
    {
        const uint32_t* words = &m_Instances[i * kWordsPerInstance];
        const BillboardBatchEntry* entry = m_FillMembers[words[3] >> 24];
        // A member without references is left out, so the counts can be lower than the totals that
        // were requested.
        if (entry == nullptr)
            continue;
        for (uint16_t index : entry->indices)
            *indices++ = uint16_t(index + base);
        const uint32_t count = uint32_t(entry->vertices.size());
        base += count;
        for (const Vector2f& corner : entry->vertices)
        {
            // A vertex is ten words, 40 bytes: position and slot colour, then the outline corner,
            // then the scales, yaw and fourth value. This order must match the channel layout and
            // the stride given to the device.
            std::memcpy(&out[0], &words[0], 16);
            std::memcpy(&out[4], &corner, 8);
            std::memcpy(&out[6], &words[4], 16);
            out += 10;
        }
        vertexCount += count;
        indexCount += uint32_t(entry->indices.size());
    }
}

#pragma once
// The billboard batch manager: for every billboard asset in use, a copy of its
// data and a small batch mesh; groups of up to four assets whose materials
// are interchangeable share one batch material whose shader values carry all
// their images (32 at most); before each camera renders it refreshes that and
// sets the camera's billboard values; and it draws a run of billboards as one
// dynamic batch whose vertices carry each instance's position, size and yaw.
// Billboard renderers and, later, terrain trees are its users. Main thread.

#include <cstdint>
#include <map>
#include <set>

#include "Foundation/Math/Vector2.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/PropertyBlock.h"

class BillboardAsset;
class Camera;
class ChannelAssigns;
class Material;
class Mesh;
struct BillboardBatchGroup;

struct BillboardBatchEntry
{
    int asset = 0;
    int references = 0;
    uint32_t shapeHash = 0;
    uint32_t meshHash = 0;
    BillboardBatchGroup* group = nullptr;
    // Copies of the asset's fields.
    float width = 0, bottom = 0, height = 0;
    dynamic_array<Vector4f> imageTexCoords;
    dynamic_array<uint8_t> rotated;
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    PPtr<Material> material;
    Mesh* mesh = nullptr;
    // Device fence of the last batch that used the entry; 0 for none.
    uint32_t fence = 0;
};

struct BillboardBatchGroup
{
    uint32_t materialKey = 0;
    Material* rendererMaterial = nullptr;
    bool rendererMaterialDirty = true;
    Material* terrainMaterial = nullptr;
    bool terrainMaterialDirty = true;
    // A removed member leaves a null hole that the next member fills.
    dynamic_array<BillboardBatchEntry*> members;
};

class BillboardBatchManager : private BillboardInstances
{
public:
    static constexpr int kMaxImagesPerAsset = 32;
    static constexpr int kMaxImagesPerGroup = 32;
    static constexpr int kMaxAssetsPerGroup = 4;
    // Position, colour, texture coordinates 0 and 1 (four wide): 40 bytes.
    static constexpr uint32_t kChannelMask = 29;
    static constexpr uint32_t kVertexStride = 40;
    static constexpr int kWordsPerInstance = 8;
    static constexpr int kBatchHideFlags = kHideFlagHideAndDontSave;
    // 2 pi as the billboard values are computed with.
    static constexpr float kTwoPi = 6.2831855f;

    BillboardBatchManager();
    ~BillboardBatchManager() override;
    BillboardBatchManager(const BillboardBatchManager&) = delete;
    BillboardBatchManager& operator=(const BillboardBatchManager&) = delete;

    void AddAsset(int assetID);
    void RemoveAsset(int assetID);
    Material* GetRendererMaterialForAsset(int assetID);
    Material* GetMaterialForAsset(int assetID);
    Mesh* GetMeshForAsset(int assetID) const;

    // Batches: the group of material, instances of its assets, one draw.
    bool BeginBatch(Material* material, const ChannelAssigns* channels);
    void AddInstance(int assetID, const Vector3f& position, float widthScale, float heightScale,
                     float yaw, float fourth);
    void EndBatch();
    // Writes the instances' vertices and indices (indices raised by baseVertex
    // as each instance goes); answers how many of each it wrote.
    void FillBuffers(void* vertices, uint16_t* indices, uint32_t baseVertex, uint32_t& vertexCount,
                     uint32_t& indexCount) const;

    // Before each camera renders: the refresh, unless the camera sees layer 31
    // alone, and the camera's billboard values.
    void OnBeforeCameraRender(const Camera& camera);
    void RefreshAssets();
    void SetCameraProperties(const Camera& camera);
    const PropertyBlock& GetCameraProperties() const { return m_CameraProperties; }

    // The key materials that differ only in the group values share. Zeroes
    // those values on material itself.
    static uint32_t ComputeMaterialKey(Material* material);

    // What tests read.
    const std::map<int, BillboardBatchEntry>& GetEntries() const { return m_Entries; }
    size_t GetGroupCount() const { return m_Groups.size(); }

private:
    bool PlaceAsset(BillboardBatchEntry& entry);
    void DetachAsset(BillboardBatchEntry& entry);
    void CopyAssetData(BillboardBatchEntry& entry, const BillboardAsset& asset);
    void BuildAssetMesh(BillboardBatchEntry& entry, int slot);
    void BuildGroupMaterial(BillboardBatchGroup& group, Material*& material);
    // One of the group's two materials, rebuilt first when its flag is set.
    Material* GetGroupMaterial(int assetID, Material* BillboardBatchGroup::*material,
                               bool BillboardBatchGroup::*dirty);
    static void DestroyEntryMesh(BillboardBatchEntry& entry);
    static void WaitForEntry(const BillboardBatchEntry& entry);
    void Write(void* vertices, uint16_t* indices, uint32_t baseVertex, uint32_t& vertexCount,
               uint32_t& indexCount) const override
    {
        FillBuffers(vertices, indices, baseVertex, vertexCount, indexCount);
    }

    std::map<int, BillboardBatchEntry> m_Entries;
    std::set<BillboardBatchGroup*> m_Groups;
    bool m_FaceCameraPosition = false;
    BillboardBatchGroup* m_CurrentGroup = nullptr;
    const ChannelAssigns* m_CurrentChannels = nullptr;
    // The members drawn by the current batch's fill, by slot.
    BillboardBatchEntry* m_FillMembers[kMaxAssetsPerGroup] = {};
    dynamic_array<uint32_t> m_Instances;
    // Device fence of the last batch's fill; 0 once it needs no wait.
    uint32_t m_FillFence = 0;
    int m_VertexTotal = 0;
    int m_IndexTotal = 0;
    PropertyBlock m_CameraProperties;
};

BillboardBatchManager& GetBillboardBatchManager();

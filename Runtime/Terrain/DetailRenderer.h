#pragma once
// DetailRenderer: draws a terrain's details (grass and small objects) for the
// cameras that render it. One material per detail render mode, a cache per
// mode of the patch meshes the detail database builds (entries from the
// shared pool "mempoolalloc"), and the per-render shader values that make
// grass wave and billboards face the camera. Main thread only.

#include <cstdint>
#include <functional>
#include <map>

#include "Foundation/Math/Vector3.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/MemoryPool.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class Material;
class Mesh;
class TerrainData;

// The pool every detail cache takes its nodes from.
MemoryPool& GetDetailPatchNodePool();

// Map nodes from the pool; anything larger comes from the heap.
template <class T>
struct DetailPatchNodeAllocator
{
    using value_type = T;
    DetailPatchNodeAllocator() = default;
    template <class U>
    DetailPatchNodeAllocator(const DetailPatchNodeAllocator<U>&)
    {
    }
    T* allocate(size_t n)
    {
        MemoryPool& pool = GetDetailPatchNodePool();
        if (n == 1 && sizeof(T) <= size_t(pool.GetBlockSize()))
            if (void* block = pool.Allocate(sizeof(T)))
                return static_cast<T*>(block);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        MemoryPool& pool = GetDetailPatchNodePool();
        if (n == 1 && sizeof(T) <= size_t(pool.GetBlockSize()))
            pool.Deallocate(p);
        else
            std::allocator<T>().deallocate(p, n);
    }
    template <class U>
    bool operator==(const DetailPatchNodeAllocator<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const DetailPatchNodeAllocator<U>&) const
    {
        return false;
    }
};

class DetailRenderer
{
public:
    enum
    {
        kModeCount = 3
    };
    struct Patch
    {
        Mesh* mesh = nullptr;  // owned
        bool visible = false;
        bool empty = false;  // the database built nothing for this patch and mode
        bool initialized = false;
        int32_t lastUsed = 0;
        int32_t x = 0;
        int32_t y = 0;
    };
    using PatchCache = std::map<uint32_t, Patch, std::less<uint32_t>,
                                DetailPatchNodeAllocator<std::pair<const uint32_t, Patch>>>;

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    // One pass for one camera. With collect set only the patches around the
    // camera are visited and the others dropped; without it every patch is
    // visited and the ones outside made invisible.
    void Render(Camera& camera, int layer, bool collect, float distance, float density);
    Patch& GetOrCreatePatch(int x, int y, int mode, float density);
    void ResetPatches();
    void ReloadDirtyPatches();
    // Destroys the materials and meshes; entries stay and rebuild on demand.
    void Cleanup();

    void SetLightmapIndex(int which, uint16_t index) { m_LightmapIndex[which] = index; }
    void SetLightmapST(int which, const Vector4f& scaleOffset)
    {
        m_LightmapST[which] = scaleOffset;
    }
    void SetPosition(const Vector3f& position) { m_Position = position; }

    Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    const PatchCache& GetPatches(int mode) const { return m_Patches[mode]; }
    int GetRenderCounter() const { return m_RenderCounter; }
    float GetWaveTime() const { return m_WaveTime; }
    // The patch range of the last render (inclusive).
    void GetLastRange(int& minX, int& minZ, int& maxX, int& maxZ) const
    {
        minX = m_Range[0];
        minZ = m_Range[1];
        maxX = m_Range[2];
        maxZ = m_Range[3];
    }

private:
    void Erase(PatchCache& cache, PatchCache::iterator at);

    Material* m_Materials[kModeCount] = {};
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainSize{0.0f, 0.0f, 0.0f};
    uint16_t m_LightmapIndex[2] = {0xFFFF, 0xFFFF};
    Vector4f m_LightmapST[2] = {Vector4f(1.0f, 1.0f, 0.0f, 0.0f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f)};
    PatchCache m_Patches[kModeCount];
    Vector3f m_Position;
    int32_t m_RenderCounter = 0;
    float m_WaveTime = 0.0f;
    int32_t m_Range[4] = {0, 0, -1, -1};
};

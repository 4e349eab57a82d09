#pragma once
// TempRenderTexturePool: render textures for short-lived use (image effects,
// grab passes, command buffers), handed out and taken back so that textures
// of one description are reused across frames. Free textures wait on a list,
// oldest release first; the frame ages them and destroys those not asked for
// again within 15 frames.

#include <cstddef>
#include <cstdint>

#include "Foundation/Utilities/DynamicArray.h"

class RenderTexture;

class TempRenderTexturePool
{
public:
    // Bits of GetTempBuffer's flags.
    enum Flags : uint32_t
    {
        kFlagCubeMap = 1,
        kFlagDiscardContents = 2,  // also: made for a script
        kFlagRandomWrite = 4,
    };
    // Read/write modes: 0 by the colour space, 1 linear, 2 sRGB.
    enum ReadWrite : int
    {
        kReadWriteDefault = 0,
        kReadWriteLinear = 1,
        kReadWriteSRGB = 2,
    };

    TempRenderTexturePool() = default;
    ~TempRenderTexturePool();
    TempRenderTexturePool(const TempRenderTexturePool&) = delete;
    TempRenderTexturePool& operator=(const TempRenderTexturePool&) = delete;

    // A texture of the description, reused when a free one matches, or null
    // (no message) for an unusable request. Sizes below 1 come from the
    // current camera's pixel size: -n divides it by n, anything else takes it.
    RenderTexture* GetTempBuffer(int width, int height, int depthFormat, int format, uint32_t flags,
                                 int readWrite, int antiAliasing);
    // Gives a texture back; null is ignored, a texture not handed out is
    // reported.
    void ReleaseTempBuffer(RenderTexture* texture);
    // One aging pass: free textures older than maxAge frames are destroyed.
    void Update(int maxAge);
    // Destroys every texture of the pool, free and in use.
    void DestroyAllTextures();

    size_t GetFreeCount() const { return m_FreeCount; }
    size_t GetInUseCount() const { return m_InUse.size(); }
    // Textures made since the pool started (a request no free one served).
    int32_t GetCreatedCount() const { return m_CreatedCount; }
    bool IsInUse(int instanceID) const;

private:
    struct FreeNode
    {
        FreeNode* previous;
        FreeNode* next;
        uint32_t frame;
        int32_t texture;
    };
    void RemoveFree(FreeNode* node);
    void AddInUse(int instanceID);

    FreeNode m_Free{&m_Free, &m_Free, 0, 0};
    uint64_t m_FreeCount = 0;
    // Instance IDs in ascending order.
    dynamic_array<int32_t> m_InUse{kMemRenderer};
    int32_t m_CreatedCount = 0;
    uint32_t m_Frame = 0;
};

// Null before the runtime initialisation and after its clean-up.
TempRenderTexturePool* GetTempRenderTexturePool();

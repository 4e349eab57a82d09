#pragma once
// The cube maps the GI kit allocates for dynamic reflections and fills
// itself: the allocator makes an RGBM cube map with mips, the texture owns an
// updater, and the updater hands out each face's pixels and uploads them on
// Commit. Main thread only.

#include <cstdint>

class TavixGPUCubeMapTextureUpdater
{
public:
    // Takes ownership of the cube map: destroyed with the updater.
    TavixGPUCubeMapTextureUpdater(int32_t cubemapID, int32_t identifier);
    TavixGPUCubeMapTextureUpdater(const TavixGPUCubeMapTextureUpdater&) = delete;
    TavixGPUCubeMapTextureUpdater& operator=(const TavixGPUCubeMapTextureUpdater&) = delete;

    virtual void Release();
    virtual ~TavixGPUCubeMapTextureUpdater();
    virtual uint8_t* GetFaceData(int face) const
    {
        return face >= 0 && face < 6 ? m_FaceData[face] : nullptr;
    }
    virtual int32_t GetRowPitch() const { return m_RowPitch; }
    virtual int32_t QueryReservedValue() const { return -1; }
    virtual int32_t GetMipCount() const { return m_MipCount; }
    // Uploads the faces, keeping the pixels readable.
    virtual void Commit();
    virtual void NotifyA() {}
    virtual void NotifyB() {}
    virtual void NotifyC() {}
    virtual bool HasIdentifier(int32_t identifier) const { return identifier == m_Identifier; }

    int32_t GetCubemapID() const { return m_Cubemap; }

private:
    int32_t m_Cubemap;
    uint8_t* m_FaceData[6] = {};
    int32_t m_RowPitch = 0;
    int32_t m_MipCount = 0;
    int32_t m_Identifier;
};

class TavixGPUTexture
{
public:
    explicit TavixGPUTexture(TavixGPUCubeMapTextureUpdater* updater) : m_Updater(updater) {}
    TavixGPUTexture(const TavixGPUTexture&) = delete;
    TavixGPUTexture& operator=(const TavixGPUTexture&) = delete;

    virtual void Release();
    virtual ~TavixGPUTexture();
    virtual TavixGPUCubeMapTextureUpdater* GetUpdater() const { return m_Updater; }

private:
    TavixGPUCubeMapTextureUpdater* m_Updater;
};

class TavixGPUTextureAllocator
{
public:
    virtual ~TavixGPUTextureAllocator() = default;
    virtual TavixGPUTexture* AllocateTextureA() { return nullptr; }
    virtual TavixGPUTexture* AllocateTextureB() { return nullptr; }
    // An RGBM cube map of size with mips; null, reported, when none can be made.
    virtual TavixGPUTexture* AllocateCubeMap(int size, int32_t identifier);
    virtual TavixGPUTexture* AllocateTextureC() { return nullptr; }
};

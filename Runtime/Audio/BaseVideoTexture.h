#pragma once
// BaseVideoTexture (class 237, abstract): a texture whose pixels change while
// the game runs. It keeps a CPU frame buffer with a copy of the picture's last
// row and column beside it, the device texture (padded to powers of two where
// the device needs them) with the UV scale of the picture inside it, the play
// state, and the list of live video textures through which the player loop
// updates, pauses and stops them all (through IAudio).

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Image/TextureFormat.h"

class BaseVideoTexture : public Texture
{
    TAVIX_DECLARE_OBJECT_CLASS(BaseVideoTexture, Texture)
public:
    explicit BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode);

    // Virtual operations added to Texture's, in slot order.
    // Sizes the picture, the device texture and the buffer (opaque black),
    // and creates the device texture; an overflowing size logs and allocates
    // nothing.
    virtual void InitVideoMemory(int width, int height);
    virtual void ReleaseVideoMemory();
    virtual uint32_t* GetImageBuffer() { return m_ImageBuffer; }
    virtual void Update() {}
    virtual void Play() { m_IsPlaying = true; }
    virtual void Pause() { m_IsPlaying = false; }
    virtual void Stop() { m_IsPlaying = false; }
    virtual bool IsPlaying() const { return m_IsPlaying; }
    virtual int GetVideoRotationAngle() { return 0; }
    virtual bool IsVideoVerticallyMirrored() { return false; }
    virtual int GetBufferTextureFormat() const { return kTexFormatARGB32; }

    int GetDimension() const override { return kTexDim2D; }
    // The picture (video width x height) out of the buffer; false without one.
    bool ExtractImage(ImageReference& destination, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_VideoWidth; }
    int GetDataHeight() const override { return m_VideoHeight; }
    bool HasMipMap() const override { return false; }
    int CountMipmaps() const override { return 1; }
    int GetRuntimeMemorySize() const override { return m_PaddedWidth * m_PaddedHeight * 4; }
    void CleanupBeforeDestroy() override;

    // Copies the picture's last row and column into the spare ones and hands
    // the buffer to the device.
    void UploadFrame();

    int GetVideoWidth() const { return m_VideoWidth; }
    int GetVideoHeight() const { return m_VideoHeight; }
    int GetPaddedWidth() const { return m_PaddedWidth; }
    int GetPaddedHeight() const { return m_PaddedHeight; }
    int GetBufferWidth() const { return m_BufferWidth; }
    int GetBufferHeight() const { return m_BufferHeight; }
    bool IsUpdatedThisFrame() const { return m_UpdatedThisFrame; }
    bool UsesImageBuffer() const { return m_UsesImageBuffer; }

    // Every live video texture in construction order: the updated flag
    // cleared and, when playing, updated; paused; stopped.
    static void UpdateAll();
    static void PauseAll();
    static void StopAll();
    static int GetVideoTextureCount();

protected:
    ~BaseVideoTexture() override;

    // The device texture at the padded size (black where the buffer does not
    // reach), then, when asked, the frame; sampler settings and UV scale.
    void CreateGfxTexture(bool uploadFrame);
    void UploadFullTexture(const uint32_t* pixels);
    int GetActiveColorSpaceFlag() const { return GetActiveSRGB(); }
    // Bilinear, clamped, no anisotropy, no mip levels.
    void ApplyVideoSamplerSettings() const;

    // width x height pixels, with a spare row in front when asked; null and
    // an error on overflow. The block is kept beside the buffer, and every
    // free goes through FreeImageBuffer, which clears both: a buffer is freed
    // once, however it was made.
    uint32_t* AllocateImageBuffer(int width, int height, bool spareRow);
    void FreeImageBuffer();

    uint32_t* m_ImageBuffer = nullptr;
    uint32_t* m_ImageBlock = nullptr;  // where the buffer's allocation starts
    int32_t m_VideoWidth = 16;
    int32_t m_VideoHeight = 16;
    int32_t m_PaddedWidth = 16;
    int32_t m_PaddedHeight = 16;
    int32_t m_BufferWidth = 0;
    int32_t m_BufferHeight = 0;
    bool m_IsPlaying = false;
    bool m_UpdatedThisFrame = false;
    bool m_UsesImageBuffer = true;
};

// The camera texture's base: whether a capture is open.
class BaseWebCamTexture : public BaseVideoTexture
{
public:
    using BaseVideoTexture::BaseVideoTexture;
    virtual bool IsCaptureStarted() const = 0;

protected:
    ~BaseWebCamTexture() override = default;
};

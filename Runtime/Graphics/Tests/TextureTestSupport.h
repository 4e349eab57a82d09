/*
 * Records what texture code sends to the graphics device, under capabilities that a test chooses.
 * The device's overrides append the arguments of an upload or sampler call to public vectors and
 * then forward it to RecordingGfxDevice, so the base class's own call log fills as well. The
 * fixture makes its device current before the test body runs, and keeps a list of the textures it
 * hands out. Teardown destroys those textures first and only then puts the earlier device back.
 */
#pragma once
// What the texture tests share: a recording device that also keeps the bytes
// of every 2D upload and the sampler settings it is given, and a fixture that
// makes it current with the capabilities a test sets, restoring everything
// (device, capabilities, process-wide texture state) afterwards.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"

class TextureTestDevice : public RecordingGfxDevice
{
public:
    // Used for 2D and cube uploads alike. For a cube, width and height both hold the face size and
    // bytes holds the six faces one after another.
    struct Upload
    {
        TextureID texture;
        int width, height, format, mipCount;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    struct Params
    {
        TextureID texture;
        TextureSamplingSettings settings;
    };

    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, uint32_t uploadFlags,
                         int colorSpace) override
    {
        // The bytes are copied because the caller's buffer may be gone by the time the test looks.
        // A size of zero or less leaves the vector empty.
        uploads.push_back({texture, width, height, format, mipCount, uploadFlags,
                           std::vector<uint8_t>(data, data + (dataSize > 0 ? dataSize : 0))});
        RecordingGfxDevice::UploadTexture2D(texture, dimension, data, dataSize, width, height,
                                            format, mipCount, uploadFlags, colorSpace);
    }
    // Cube uploads keep the six faces' bytes; 3D uploads their arguments.
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size,
                           int format, int mipCount, uint32_t uploadFlags, int colorSpace) override
    {
        // faceDataSize counts one face, so 64 bytes per face record 384. Null data or a size of
        // zero or less records none.
        const size_t bytes = data != nullptr && faceDataSize > 0 ? size_t(faceDataSize) * 6 : 0;
        cubeUploads.push_back({texture, size, size, format, mipCount, uploadFlags,
                               std::vector<uint8_t>(data, data + bytes)});
        // Upload has no field for the colour space, so it goes into a parallel vector: entry i
        // belongs to cubeUploads[i].
        cubeColorSpaces.push_back(colorSpace);
        RecordingGfxDevice::UploadTextureCube(texture, data, faceDataSize, size, format, mipCount,
                                              uploadFlags, colorSpace);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height, int depth,
                         int format, int mipCount, uint32_t uploadFlags) override
    {
        // Only the pointer is kept here, not the bytes. A test may compare it but must not read
        // through it once the caller's buffer is gone.
        volumeUploads.push_back(
            {texture, data, width, height, depth, format, mipCount, uploadFlags});
        RecordingGfxDevice::UploadTexture3D(texture, data, width, height, depth, format, mipCount,
                                            uploadFlags);
    }
    void SetTextureParams(TextureID texture, int dimension,
                          const TextureSamplingSettings& settings) override
    {
        params.push_back({texture, settings});
        RecordingGfxDevice::SetTextureParams(texture, dimension, settings);
    }
    // Whether the device renders into textures the way it shows the screen.
    void SetOpenGLConventions(bool on) { m_UsesOpenGLConventions = on; }
    using RecordingGfxDevice::Clear;
    // This overload would hide the base class's Clear overloads, hence the using declaration
    // above. Tests call it after creating a texture, so that the counts they check cover only the
    // calls that follow.
    void Clear()
    {
        uploads.clear();
        cubeUploads.clear();
        cubeColorSpaces.clear();
        volumeUploads.clear();
        params.clear();
        ClearCalls();
    }

    struct VolumeUpload
    {
        TextureID texture;
        const uint8_t* data;
        int width, height, depth, format, mipCount;
        uint32_t flags;
    };

    std::vector<Upload> uploads;
    std::vector<Upload> cubeUploads;
    std::vector<int> cubeColorSpaces;
    std::vector<VolumeUpload> volumeUploads;
    std::vector<Params> params;
};

// Capabilities of a device that renders into 2D and cube textures of every
// format with one sample, at sizes up to 2048 that need not be powers of two.
inline void AllowRenderTextures()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    caps.maxRenderTargetSize = 2048;
    // Bound by reference so that the loop writes into the global capabilities and not into a copy.
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    caps.npotRenderTextureSupport = 2;
    for (int f = 0; f < kRTFormatCount; ++f)
        caps.renderTextureSampleCounts[f] = caps.renderTextureSampleCountsSRGB[f] = 2;
    for (uint32_t& depth : caps.depthFormatSampleCounts)
        depth = 2;
}

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before SetCaps below overwrites the same three values. The order is that of the
        // members of m_SavedCaps.
        m_SavedCaps = {GetGraphicsCaps().npotTextureSupport, GetGraphicsCaps().maxTextureSize,
                       GetGraphicsCaps().compressedTexturesNeedPOT};
        m_Previous = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        // The defaults allow sizes that are not powers of two, with and without mips, and sides of
        // up to 4096. A test that needs tighter limits calls SetCaps itself.
        SetCaps(2, 4096, false);
    }
    void TearDown() override
    {
        // Destroying a texture hands its ID back to the graphics device, so this runs before the
        // previous device returns.
        for (Texture* texture : m_Textures)
            DestroySingleObject(texture);
        // No reload: the test's textures are already gone, and only the static value has to go
        // back.
        Texture::SetMasterTextureLimit(0, false);
        Texture::SetAnisotropicMode(1);
        // SetAnisotropicMode returns early when the mode is already 1, so limits a test set by
        // hand, such as 0 and 17, would outlive it without this direct call.
        Texture::SetAnisoLimits(1, 16);
        SetGfxDevice(m_Previous);
        SetCaps(m_SavedCaps.npot, m_SavedCaps.maxSize, m_SavedCaps.compressedPOT);
    }

    static void SetCaps(int npot, int maxSize, bool compressedPOT)
    {
        GetGraphicsCaps().npotTextureSupport = npot;
        GetGraphicsCaps().maxTextureSize = maxSize;
        GetGraphicsCaps().compressedTexturesNeedPOT = compressedPOT;
    }

    // A texture of class T destroyed after the test.
    template <class T = Texture2D>
    T& NewTexture()
    {
        // The cast is unchecked: T::kClassID must create an object that really is a T.
        auto* texture = static_cast<T*>(
            CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        return *texture;
    }
    // The size and format go to InitTexture. A failure there is recorded but does not end the
    // test, which goes on with the returned texture.
    Texture2D& NewTexture(int width, int height, int format, bool mips)
    {
        Texture2D& texture = NewTexture();
        EXPECT_TRUE(texture.InitTexture(width, height, format, mips ? 1 : 0, 1, 0));
        return texture;
    }
    // For a test that destroys a texture itself. Without this call TearDown would destroy the same
    // pointer a second time.
    void Forget(Texture& texture) { std::erase(m_Textures, &texture); }

    TextureTestDevice m_Device;

private:
    struct
    {
        int npot, maxSize;
        bool compressedPOT;
    } m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
    std::vector<Texture*> m_Textures;
};

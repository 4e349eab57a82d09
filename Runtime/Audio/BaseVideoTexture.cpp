/*
 * Keeps a picture that changes at run time in a CPU buffer and moves it to a device texture that
 * may be larger than the picture. InitVideoMemory settles the picture, padded and buffer sizes,
 * blackens the buffer and has CreateGfxTexture make the device texture; after that UploadFrame
 * sends the buffer's current pixels and sets the updated flag. Each object joins a shared list in
 * its constructor and leaves it in CleanupBeforeDestroy. The static passes walk that list without
 * a lock, so construction, cleanup and passes must not overlap on different threads.
 */
#include "Runtime/Audio/BaseVideoTexture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/ObjectModel/ClassRegistration.h"

TAVIX_IMPLEMENT_CLASS(BaseVideoTexture);

namespace
{
// Opaque black in the buffer's format (bytes 255, 0, 0, 0).
constexpr uint32_t kBlackPixel = 255;
// Below this many pixels the padded picture lives on the stack.
constexpr int kStackPicturePixels = 500;

// The live video textures in construction order; made with the first and
// freed with the last.
dynamic_array<BaseVideoTexture*>* s_VideoTextures = nullptr;

// Without non-power-of-two support 640 becomes 1024 and 512 stays 512. Sizes of 1 and below come
// back unchanged, so zero stays zero, where bit_ceil would make it 1.
int DeviceSize(int size)
{
    if (HasNPOTSupport(false) || size <= 1)
        return size;
    return int(std::bit_ceil(uint32_t(size)));
}

void FillBlack(uint32_t* pixels, size_t count)
{
    std::fill(pixels, pixels + count, kBlackPixel);
}
}  // namespace

BaseVideoTexture::BaseVideoTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
    if (s_VideoTextures == nullptr)
        s_VideoTextures = TAVIX_NEW(dynamic_array<BaseVideoTexture*>, kMemTexture)(kMemTexture);
    s_VideoTextures->push_back(this);
}

BaseVideoTexture::~BaseVideoTexture()
{
    // Virtual dispatch in a destructor stops at this class, so this frees the base buffer; a
    // derived class has to release its own memory itself.
    ReleaseVideoMemory();
}

void BaseVideoTexture::CleanupBeforeDestroy()
{
    if (IsGfxDevice())
        GetGfxDevice().DeleteTexture(GetTextureID());
    if (s_VideoTextures != nullptr)
    {
        auto it = std::find(s_VideoTextures->begin(), s_VideoTextures->end(), this);
        // erase, not a swap with the last entry, keeps the remaining textures in construction
        // order. The last one out frees the list, which is why the passes test the pointer again
        // at each step.
        if (it != s_VideoTextures->end())
            s_VideoTextures->erase(it);
        if (s_VideoTextures->empty())
        {
            TAVIX_DELETE(s_VideoTextures, kMemTexture);
            s_VideoTextures = nullptr;
        }
    }
    Super::CleanupBeforeDestroy();
}

uint32_t* BaseVideoTexture::AllocateImageBuffer(int width, int height, bool spareRow)
{
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    const int extraRows = spareRow ? 1 : 0;
    TAVIX_FAIL_IF(height > kMax - extraRows, "integer overflow in addition", nullptr);
    const int rows = height + extraRows;
    // Dividing the limit by the row count tests the product without forming it; the test for zero
    // rows keeps that division valid.
    TAVIX_FAIL_IF(width < 0 || rows < 0 || (rows != 0 && width > kMax / rows),
                  "integer overflow in multiplication", nullptr);
    FreeImageBuffer();
    // The checks bound the pixel count, not the bytes, so the factor of 4 is applied in size_t. A
    // buffer of 641 x 481 with a spare row takes 641 * 482 * 4 = 1235848 bytes.
    const size_t bytes = size_t(width) * size_t(rows) * 4;
    m_ImageBlock = static_cast<uint32_t*>(TAVIX_MALLOC_ALIGNED(GetMemoryLabel(), bytes, 16));
    // With a spare row the buffer starts one row into the block, so only the block pointer may be
    // freed. The 16-byte alignment holds for the block: at width 641 the buffer lies 2564 bytes
    // in, which is not a multiple of 16.
    m_ImageBuffer = m_ImageBlock + (spareRow ? width : 0);
    return m_ImageBuffer;
}

void BaseVideoTexture::FreeImageBuffer()
{
    if (m_ImageBlock != nullptr)
        TAVIX_FREE(GetMemoryLabel(), m_ImageBlock);
    m_ImageBlock = nullptr;
    m_ImageBuffer = nullptr;
}

void BaseVideoTexture::InitVideoMemory(int width, int height)
{
    m_VideoWidth = width;
    m_VideoHeight = height;
    m_PaddedWidth = DeviceSize(width);
    m_PaddedHeight = DeviceSize(height);
    // One spare column is added when the picture is narrower than the padded texture, and a spare
    // row likewise below. A picture of 640 x 480 padded to 1024 x 512 gets a buffer of 641 x 481;
    // one of 512 x 256 gets no spares.
    m_BufferWidth = width >= m_PaddedWidth ? m_PaddedWidth : width + 1;
    m_BufferHeight = height >= m_PaddedHeight ? m_PaddedHeight : height + 1;
    // Without a CPU buffer CreateGfxTexture uploads nothing and just sets the sampler and the UV
    // scale.
    if (!m_UsesImageBuffer)
    {
        CreateGfxTexture(false);
        return;
    }
    if (AllocateImageBuffer(m_BufferWidth, m_BufferHeight, true) == nullptr)
        return;
    FillBlack(m_ImageBuffer, size_t(m_BufferWidth) * size_t(m_BufferHeight));
    CreateGfxTexture(false);
}

void BaseVideoTexture::ReleaseVideoMemory()
{
    FreeImageBuffer();
}

void BaseVideoTexture::CreateGfxTexture(bool uploadFrame)
{
    if (m_UsesImageBuffer)
    {
        // The buffer covers only part of the padded texture, so a full black picture goes up first
        // to define the texels outside it; UploadFrame then replaces the buffer's rectangle. With
        // equal sizes the buffer itself serves as the full picture.
        if (m_PaddedWidth != m_BufferWidth || m_PaddedHeight != m_BufferHeight)
        {
            const size_t count = size_t(m_PaddedWidth) * size_t(m_PaddedHeight);
            uint32_t onStack[kStackPicturePixels];
            uint32_t* picture =
                count < size_t(kStackPicturePixels)
                    ? onStack
                    : static_cast<uint32_t*>(TAVIX_MALLOC_ALIGNED(kMemTempAlloc, count * 4, 16));
            FillBlack(picture, count);
            UploadFullTexture(picture);
            if (picture != onStack)
                TAVIX_FREE(kMemTempAlloc, picture);
            if (uploadFrame)
                UploadFrame();
        }
        else
        {
            UploadFullTexture(m_ImageBuffer);
        }
        m_UpdatedThisFrame = true;
    }
    ApplyVideoSamplerSettings();
    // A picture of 640 x 480 in a 1024 x 512 texture gives 0.625 and 0.9375. Both factors are set
    // before the notification goes out.
    m_UVScaleX = float(m_VideoWidth) / float(m_PaddedWidth);
    m_UVScaleY = float(m_VideoHeight) / float(m_PaddedHeight);
    NotifyUVScaleChanged();
}

void BaseVideoTexture::ApplyVideoSamplerSettings() const
{
    if (!IsGfxDevice())
        return;
    TextureSamplingSettings settings;
    settings.filter = 1;
    settings.wrap = 1;
    settings.anisotropy = 1;
    settings.hasMips = false;
    GetGfxDevice().SetTextureParams(GetTextureID(), kTexDim2D, settings);
}

void BaseVideoTexture::UploadFullTexture(const uint32_t* pixels)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.DeleteTexture(GetTextureID());
    device.UploadTexture2D(GetTextureID(), kTexDim2D, reinterpret_cast<const uint8_t*>(pixels),
                           m_PaddedWidth * m_PaddedHeight * 4, m_PaddedWidth, m_PaddedHeight,
                           GetBufferTextureFormat(), 1, 3, GetActiveColorSpaceFlag());
    TextureIdMap::Register(GetTextureID(), this);
}

void BaseVideoTexture::UploadFrame()
{
    // With no buffer there is nothing to send; the frame counts as updated only for a texture that
    // works without one.
    if (m_ImageBuffer == nullptr)
    {
        m_UpdatedThisFrame = !m_UsesImageBuffer;
        return;
    }
    const size_t rowPixels = size_t(m_BufferWidth);
    // Clamping acts at the padded texture's edge, not the picture's, so bilinear sampling at the
    // picture's border would blend in black without these copies. For 480 rows, row 479 is copied
    // to row 480; a buffer height above 1 ensures that a source row exists.
    if (m_VideoHeight < m_BufferHeight && m_BufferHeight > 1)
        std::memcpy(m_ImageBuffer + size_t(m_VideoHeight) * rowPixels,
                    m_ImageBuffer + size_t(m_VideoHeight - 1) * rowPixels, rowPixels * 4);
    // The loop also covers the spare row, so the corner pixel beyond both edges is filled too.
    if (m_VideoWidth < m_BufferWidth && m_BufferWidth > 1 && m_BufferHeight > 0)
        for (int row = 0; row < m_BufferHeight; ++row)
        {
            uint32_t* line = m_ImageBuffer + size_t(row) * rowPixels;
            line[m_VideoWidth] = line[m_VideoWidth - 1];
        }
    if (IsGfxDevice())
        GetGfxDevice().UploadTextureSubData2D(GetTextureID(),
                                              reinterpret_cast<const uint8_t*>(m_ImageBuffer), 0,
                                              RectInt{0, 0, m_BufferWidth, m_BufferHeight},
                                              GetBufferTextureFormat(), GetActiveColorSpaceFlag());
    m_UpdatedThisFrame = true;
}

bool BaseVideoTexture::ExtractImage(ImageReference& destination, int) const
{
    if (m_ImageBuffer == nullptr)
        return false;
    // The row stride is the buffer's width, while the picture's width is the video's, so the spare
    // column is stepped over and never reaches the destination.
    ImageReference source(m_VideoWidth, m_VideoHeight, m_BufferWidth * 4, GetBufferTextureFormat(),
                          m_ImageBuffer);
    destination.BlitImage(source, kBlitModeBilinear);
    return true;
}

void BaseVideoTexture::UpdateAll()
{
    if (s_VideoTextures == nullptr)
        return;
    // An update may make or destroy video textures: walk by index.
    for (size_t i = 0; s_VideoTextures != nullptr && i < s_VideoTextures->size(); ++i)
    {
        BaseVideoTexture* texture = (*s_VideoTextures)[i];
        // Cleared for paused textures as well, so the flag tells whether a frame arrived since
        // this pass last reached the texture.
        texture->m_UpdatedThisFrame = false;
        if (texture->IsPlaying())
            texture->Update();
    }
}

void BaseVideoTexture::PauseAll()
{
    for (size_t i = 0; s_VideoTextures != nullptr && i < s_VideoTextures->size(); ++i)
        (*s_VideoTextures)[i]->Pause();
}

void BaseVideoTexture::StopAll()
{
    for (size_t i = 0; s_VideoTextures != nullptr && i < s_VideoTextures->size(); ++i)
    {
        BaseVideoTexture* texture = (*s_VideoTextures)[i];
        texture->Stop();
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
}

int BaseVideoTexture::GetVideoTextureCount()
{
    return s_VideoTextures != nullptr ? int(s_VideoTextures->size()) : 0;
}

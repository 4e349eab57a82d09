/*
 * Checks how the Metal backend turns engine texture data, sampling settings and render surfaces
 * into Metal objects. Most tests go through m_Device, then look the result up by texture ID in the
 * record map and inspect the fake Metal texture or count the calls that reached it. The fixture
 * starts each test with fresh state, but its setup already makes Metal calls, so tests that count
 * calls either clear the log first, compare with an earlier count or include the setup's calls.
 * The record pool and the format tables are tested without a device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/TextureFormat.h"

namespace
{
using MetalTextures = MetalDeviceTest;

TEST_F(MetalTextures, ThreeBytePixelsArriveAsFour)
{
    const TextureID id = m_Device->CreateTextureID();
    // 2 x 2 RGB24, then its 1 x 1 level.
    const std::vector<uint8_t> data = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2, 3};
    // The 15 bytes are tightly packed, without row padding: 2 * 2 * 3 = 12 for level 0, then 3 for
    // the 1 x 1 level, which therefore starts at byte 12.
    m_Device->UploadTexture2D(id, kTexDim2D, data.data(), int(data.size()), 2, 2, kTexFormatRGB24,
                              2, 0, 0);
    Metal::Texture* texture = GetTextureMetal(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->PixelFormat(), uint64_t(Metal::kPixelFormatRGBA8Unorm));
    EXPECT_EQ(texture->MipmapLevelCount(), 2u);
    const uint8_t* level0 = texture->Image(0, 0);
    // Each source triple gains an alpha of 255, so 12 bytes in become 16 bytes out, still in the
    // same pixel order.
    EXPECT_EQ(std::vector<uint8_t>(level0, level0 + 16),
              (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255, 100, 110,
                                    120, 255}));
    const uint8_t* level1 = texture->Image(1, 0);
    EXPECT_EQ(std::vector<uint8_t>(level1, level1 + 4), (std::vector<uint8_t>{1, 2, 3, 255}));
    // sRGB data picks the sRGB pixel format.
    const TextureID srgb = m_Device->CreateTextureID();
    // Only the last argument asks for sRGB. One level is requested this time, so the three bytes
    // after the first 12 go unused.
    m_Device->UploadTexture2D(srgb, kTexDim2D, data.data(), int(data.size()), 2, 2, kTexFormatRGB24,
                              1, 0, 1);
    EXPECT_EQ(GetTextureMetal(srgb)->PixelFormat(), uint64_t(Metal::kPixelFormatRGBA8Unorm_sRGB));
}

TEST_F(MetalTextures, CubeMapsInFourBitPVRTCDropTheLevelsBelowSixteen)
{
    const TextureID id = m_Device->CreateTextureID();
    // Size of one face with its whole chain, nine levels from 256 down to 1. The caller hands over
    // the full chain for each face even though the small levels are dropped, so this stays the
    // distance from one face to the next.
    int64_t faceBytes = 0;
    for (int level = 0; level < 9; ++level)
        faceBytes += CalculateImageSize(256 >> level, 256 >> level, kTexFormatPVRTC_RGB_4BPP);
    std::vector<uint8_t> data(size_t(faceBytes) * 6, 0x5A);
    m_Metal->ClearCalls();
    m_Device->UploadTextureCube(id, data.data(), int(faceBytes), 256, kTexFormatPVRTC_RGB_4BPP, 9,
                                0, 0);
    Metal::Texture* texture = GetTextureMetal(id);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->TextureType(), uint64_t(Metal::kTextureTypeCube));
    EXPECT_EQ(texture->PixelFormat(), uint64_t(Metal::kPixelFormatPVRTC_RGB_4BPP));
    EXPECT_EQ(texture->MipmapLevelCount(), 5u);  // 256 down to 16
    // Five levels (256, 128, 64, 32, 16) times six faces.
    EXPECT_EQ(m_Metal->CountCalls("replaceRegion:mipmapLevel:slice:"), 30);
    // The smallest kept level of the last face, so a filled byte here shows that the upload got to
    // the end.
    EXPECT_EQ(texture->Image(4, 5)[0], 0x5A);
}

TEST_F(MetalTextures, ASecondUploadWritesIntoTheFirstTexture)
{
    const TextureID id = m_Device->CreateTextureID();
    const std::vector<uint8_t> big(4 * 4 * 4, 1);
    m_Device->UploadTexture2D(id, kTexDim2D, big.data(), int(big.size()), 4, 4, kTexFormatRGBA32, 1,
                              0, 0);
    Metal::Texture* first = GetTextureMetal(id);
    const std::vector<uint8_t> small(2 * 2 * 4, 9);
    m_Device->UploadTexture2D(id, kTexDim2D, small.data(), int(small.size()), 2, 2,
                              kTexFormatRGBA32, 1, 0, 0);
    // The same pointer: the smaller upload neither replaces nor resizes the texture, it only
    // overwrites the top left 2 x 2 pixels.
    EXPECT_EQ(GetTextureMetal(id), first);
    EXPECT_EQ(first->Width(), 4u);
    EXPECT_EQ(first->Image(0, 0)[0], 9);      // (0, 0)
    // Four bytes a pixel puts x = 2 of the first row at byte 8, just right of the two pixels that
    // the second upload wrote.
    EXPECT_EQ(first->Image(0, 0)[2 * 4], 1);  // (2, 0) keeps the first upload
    // The log isn't cleared in this test, so the textures made during SetUp are counted too.
    EXPECT_EQ(m_Metal->CountCalls("newTextureWithDescriptor:"),
              3);  // two back buffers, one texture
}

TEST_F(MetalTextures, AnUploadWithTooLittleDataStopsAtItsEnd)
{
    struct Case
    {
        const char* name;
        int format;
        int bytes;          // what the caller hands over
        int levelsWritten;  // levels of the 4 x 4 chain of 3 that fit
    };
    // The 4 x 4 chain in RGBA32 takes 64 + 16 + 4 = 84 bytes, so 83 loses only the last level and
    // 63 can't fill even the first. A level is written whole or not at all. For RGB24 the limit is
    // counted in source bytes, before conversion: 48 cover level 0, and the 11 left are one short
    // of the 12 that level 1 needs.
    const Case cases[] = {
        {"RGBA32, whole chain", kTexFormatRGBA32, 84, 3},
        {"RGBA32, one level short", kTexFormatRGBA32, 83, 2},
        {"RGBA32, less than a level", kTexFormatRGBA32, 63, 0},
        {"RGB24 converted", kTexFormatRGB24, 48 + 11, 1},
        {"no data size", kTexFormatRGBA32, 0, 0},
    };
    for (const Case& c : cases)
    {
        const TextureID id = m_Device->CreateTextureID();
        // Exactly the bytes given, so that the address sanitizer sees a read past them.
        std::vector<uint8_t> data(size_t(c.bytes) + 1, 7);
        m_Metal->ClearCalls();
        // Skipping the extra first byte makes the handed-over range end exactly where the vector
        // ends. It also gives a non-null pointer in the case of 0 bytes, so that case tests the
        // size and not a missing pointer.
        m_Device->UploadTexture2D(id, kTexDim2D, data.data() + 1, c.bytes, 4, 4, c.format, 3, 0, 0);
        EXPECT_EQ(m_Metal->CountCalls("replaceRegion:"), c.levelsWritten) << c.name;
    }
    // A cube map is bounded by six faces of the face size.
    const TextureID cube = m_Device->CreateTextureID();
    // 70 bytes a face hold level 0 (64 bytes) and leave 6 of the 16 that level 1 needs. Reading on
    // into the next face would stay inside this vector for every face but the last, so the call
    // count is what shows that the limit applies per face.
    std::vector<uint8_t> faces(6 * 70, 3);
    m_Metal->ClearCalls();
    m_Device->UploadTextureCube(cube, faces.data(), 70, 4, kTexFormatRGBA32, 3, 0, 0);
    EXPECT_EQ(m_Metal->CountCalls("replaceRegion:"), 6);  // level 0 of each face
}

TEST_F(MetalTextures, BindingAnIDWithoutARecordKeepsThePreviousBinding)
{
    const TextureID bound = m_Device->CreateTextureID();
    const std::vector<uint8_t> pixel(4, 0);
    m_Device->UploadTexture2D(bound, kTexDim2D, pixel.data(), 4, 1, 1, kTexFormatRGBA32, 1, 0, 0);
    Target(GetMainDisplayColorSurface());
    m_Device->BeforeDrawCall();  // opens the encoder
    // The two numbers are separate slots: the texture goes to index 3 and its sampler to index 2,
    // as the encoder checks below show.
    m_Device->SetTexture(kShaderFragment, 3, 2, bound, kTexDim2D, 0.0f);
    EXPECT_EQ(m_Device->GetBoundTexture(kShaderFragment, 3), bound);
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
    ASSERT_NE(encoder, nullptr);
    EXPECT_EQ(encoder->FragmentTexture(3), GetTextureMetal(bound));
    EXPECT_NE(encoder->FragmentSampler(2), nullptr);

    // Creating an ID only reserves it; the record comes with the first upload, which this ID never
    // gets.
    const TextureID unknown = m_Device->CreateTextureID();
    EXPECT_FALSE(BindTextureMetal(m_Device->GetSamplerCache(), kShaderFragment, 3, 2, unknown));
    m_Device->SetTexture(kShaderFragment, 3, 2, unknown, kTexDim2D, 0.0f);
    // The device must go on reporting the old ID. Had it noted the unknown one, its idea of slot 3
    // would no longer match what the encoder holds, and the skipping of repeated binds tested
    // below relies on that match.
    EXPECT_EQ(m_Device->GetBoundTexture(kShaderFragment, 3), bound);
    EXPECT_EQ(encoder->FragmentTexture(3), GetTextureMetal(bound));
    // Binding the same ID again makes no call.
    const int calls = m_Metal->CountCalls("setFragmentTexture:atIndex:");
    m_Device->SetTexture(kShaderFragment, 3, 2, bound, kTexDim2D, 0.0f);
    EXPECT_EQ(m_Metal->CountCalls("setFragmentTexture:atIndex:"), calls);
}

TEST_F(MetalTextures, OneSamplerServesEveryTextureWithTheSameParameters)
{
    SamplerCacheMetal& samplers = m_Device->GetSamplerCache();
    const std::vector<uint8_t> pixel(4, 0);
    // Makes a new 1 x 1 texture on each call, so two results differ in ID and texture even when
    // their sampling settings are equal.
    auto textureWith = [&](int filter, int wrap, int anisotropy, bool mips)
    {
        const TextureID id = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(id, kTexDim2D, pixel.data(), 4, 1, 1, kTexFormatRGBA32, 1, 0, 0);
        m_Device->SetTextureParams(id, kTexDim2D,
                                   TextureSamplingSettings{filter, wrap, anisotropy, mips});
        return id;
    };
    const TextureID a = textureWith(1, 0, 0, false);
    const TextureID b = textureWith(1, 0, 0, false);
    // Binding is what puts a sampler into the cache, which is why the size is checked after both
    // binds: two textures, one entry.
    ASSERT_TRUE(BindTextureMetal(samplers, kShaderFragment, 0, 0, a));
    ASSERT_TRUE(BindTextureMetal(samplers, kShaderFragment, 1, 1, b));
    EXPECT_EQ(samplers.Size(), 1u);
    Metal::SamplerState* bilinear = samplers.GetSampler(*GetTextureRecordMetal(a));
    EXPECT_EQ(bilinear->Label(), "Sampler_flt1_wrap0");
    EXPECT_EQ(bilinear->Values().minFilter, uint64_t(Metal::kSamplerMinMagFilterLinear));
    // Filter 1 is linear within a level but takes the nearest level; filter 2, used for the next
    // texture, is linear between levels too.
    EXPECT_EQ(bilinear->Values().mipFilter, uint64_t(Metal::kSamplerMipFilterNearest));
    EXPECT_EQ(bilinear->Values().sAddressMode, uint64_t(Metal::kSamplerAddressModeRepeat));

    // The requested anisotropy of 40 is above Metal's maximum of 16 and must be clamped, as
    // checked below.
    const TextureID c = textureWith(2, 1, 40, true);
    ASSERT_TRUE(BindTextureMetal(samplers, kShaderFragment, 0, 0, c));
    EXPECT_EQ(samplers.Size(), 2u);
    Metal::SamplerState* trilinear = samplers.GetSampler(*GetTextureRecordMetal(c));
    // The label carries only filter and wrap, so it doesn't tell apart samplers that differ in
    // anisotropy or in the mip-chain flag.
    EXPECT_EQ(trilinear->Label(), "Sampler_flt2_wrap1");
    EXPECT_EQ(trilinear->Values().maxAnisotropy, 16u);
    EXPECT_EQ(trilinear->Values().mipFilter, uint64_t(Metal::kSamplerMipFilterLinear));
    EXPECT_EQ(trilinear->Values().tAddressMode, uint64_t(Metal::kSamplerAddressModeClampToEdge));
    // The mip-chain flag is part of the key.
    const TextureID d = textureWith(2, 1, 40, false);
    ASSERT_TRUE(BindTextureMetal(samplers, kShaderFragment, 0, 0, d));
    EXPECT_EQ(samplers.Size(), 3u);
}

TEST(MetalTextureRecords, TwoHundredFiftySixRecordsTakeTwoBlocksAndFreedSlotsAreReused)
{
    TextureRecordPoolMetal pool;
    std::vector<TextureRecordMetal*> records;
    for (int i = 0; i < 256; ++i)
        records.push_back(pool.Allocate());
    EXPECT_EQ(pool.BlockCount(), 2);
    // Or-ing the fields gives 0 only if all four are 0, so one check covers the whole cleared
    // state of a new record.
    for (TextureRecordMetal* record : records)
        EXPECT_EQ(record->filter | record->wrap | record->anisotropy | record->flags, 0);
    // A freed slot of the block last used is the next one given.
    TextureRecordMetal* freed = records[255];
    pool.Free(freed);
    // Getting the same slot back also means that records again holds 256 live entries, so the loop
    // below frees each exactly once.
    EXPECT_EQ(pool.Allocate(), freed);
    // Every slot distinct.
    std::sort(records.begin(), records.end());
    // Sorting brings equal pointers next to each other, so finding no equal neighbours proves that
    // no slot was given out twice.
    EXPECT_EQ(std::adjacent_find(records.begin(), records.end()), records.end());
    for (TextureRecordMetal* record : records)
        pool.Free(record);
    for (int i = 0; i < 256; ++i)
        pool.Allocate();
    // The second round of 256 fits into the slots just freed; a third block would mean that some
    // were lost.
    EXPECT_EQ(pool.BlockCount(), 2);
}

TEST_F(MetalTextures, DeletingATextureFreesItsRecordAndReleasesIt)
{
    const TextureID id = m_Device->CreateTextureID();
    const std::vector<uint8_t> pixel(4, 0);
    m_Device->UploadTexture2D(id, kTexDim2D, pixel.data(), 4, 1, 1, kTexFormatRGBA32, 1, 0, 0);
    // Holding a reference of its own keeps the texture alive past DeleteTexture, so that its count
    // can still be read afterwards.
    Metal::Ref<Metal::Texture> texture = GetTextureMetal(id);
    EXPECT_EQ(texture->RefCount(), 2);  // the record and this test
    m_Device->SetTextureName(id, "Grass");
    EXPECT_EQ(texture->Label(), "Grass");
    m_Device->DeleteTexture(id);
    EXPECT_EQ(GetTextureRecordMetal(id), nullptr);
    EXPECT_EQ(texture->RefCount(), 1);
    // Operations on an ID without a record do nothing.
    m_Device->SetTextureParams(id, kTexDim2D, TextureSamplingSettings{});
    EXPECT_EQ(m_Device->GetNativeTexturePointer(id), nullptr);
}

TEST_F(MetalTextures, ColorSurfacesRegisterTheirTextureAndResolveIntoAnother)
{
    RenderSurfaceMetal* msaa = MakeColorSurface(8, 8, 4);
    // A multisampled surface owns two textures: the one rendered into, with 4 samples, and a
    // single-sample one that takes the resolved result.
    ASSERT_TRUE(msaa->texture && msaa->secondTexture);
    EXPECT_EQ(msaa->texture->SampleCount(), 4u);
    EXPECT_EQ(msaa->texture->TextureType(), uint64_t(Metal::kTextureType2DMultisample));
    EXPECT_EQ(msaa->secondTexture->SampleCount(), 1u);
    EXPECT_EQ(GetTextureMetal(msaa->textureID), msaa->texture.Get());
    RenderSurfaceMetal* resolved = MakeColorSurface(8, 8, 1);
    m_Device->ResolveColorSurface(msaa, resolved);
    // Resolving copies nothing into the target's own texture here: the target's ID is pointed at
    // the single-sample texture of msaa, so sampling that ID reads the resolved image.
    EXPECT_EQ(GetTextureMetal(resolved->textureID), msaa->secondTexture.Get());
    m_Device->SetRenderSurfaceName(msaa, "Scene");
    EXPECT_EQ(msaa->texture->Label(), "Scene");
    EXPECT_EQ(msaa->secondTexture->Label(), "Scene");
    // Copied out because the surface must not be read once it is destroyed.
    const TextureID id = msaa->textureID;
    m_Device->DestroyRenderSurface(msaa);
    EXPECT_EQ(GetTextureRecordMetal(id), nullptr);
    m_Device->DestroyRenderSurface(resolved);
}

TEST_F(MetalTextures, SurfaceFormatsFollowTheRenderTextureTable)
{
    struct Case
    {
        int format;
        uint32_t flags;
        uint64_t pixelFormat;
    };
    // The sRGB flag moves format 0 from 80 to 81 and format 7 from 70 to 71. Different surface
    // formats may share a result, as 0 and 20 do.
    const Case cases[] = {{0, 0, 80},  {0, kSurfaceSRGB, 81}, {2, kSurfaceSRGB, 115},
                          {7, 0, 70},  {7, kSurfaceSRGB, 71}, {16, kSurfaceSRGB, 11},
                          {20, 0, 80}, {11, 0, 125}};
    for (const Case& c : cases)
    {
        RenderSurfaceMetal* surface = MakeColorSurface(4, 4, 1, kTexDim2D, c.flags, c.format);
        ASSERT_TRUE(surface->texture) << c.format;
        EXPECT_EQ(SurfaceColorFormatMetal(surface), c.pixelFormat) << c.format;
        m_Device->DestroyRenderSurface(surface);
    }
    // Formats without a pixel format make no texture (Metal refuses format 0).
    RenderSurfaceMetal* none = MakeColorSurface(4, 4, 1, kTexDim2D, 0, 1);
    EXPECT_FALSE(none->texture);
    m_Device->DestroyRenderSurface(none);
    m_Metal->ClearCalls();

    auto* depth = static_cast<RenderSurfaceMetal*>(
        m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 2, 0));
    EXPECT_EQ(depth->texture->PixelFormat(), uint64_t(Metal::kPixelFormatDepth32Float));
    // Depth and stencil are separate textures with separate pixel formats. Depth format 2 asks for
    // both, while format 1, used next, leaves secondTexture empty.
    EXPECT_EQ(SurfaceStencilFormatMetal(depth), uint64_t(Metal::kPixelFormatStencil8));
    auto* depthOnly = static_cast<RenderSurfaceMetal*>(
        m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 1, 0));
    EXPECT_FALSE(depthOnly->secondTexture);
    auto* placeholder = static_cast<RenderSurfaceMetal*>(
        m_Device->CreateRenderDepthSurface(0, 4, 4, 1, kTexDim2D, 2, kSurfacePlaceholder));
    // The placeholder flag wins over the depth format: 2 is passed again, yet no texture is made
    // and only the flag is kept.
    EXPECT_FALSE(placeholder->texture);
    EXPECT_EQ(placeholder->flags, uint32_t(kSurfacePlaceholder));
    // The list includes the surface without textures, so destroying has to cope with empty
    // references.
    for (RenderSurfaceMetal* surface : {depth, depthOnly, placeholder})
        m_Device->DestroyRenderSurface(surface);
}

TEST_F(MetalTextures, RenderTexturesTakeTheSamplesTheyAskFor)
{
    const struct
    {
        int asked;
        bool sRGB;
        // Asking for 8 samples gives 4; the other counts are taken as they are, and sRGB doesn't
        // change the result.
        uint32_t samples;
    } cases[] = {{1, false, 1}, {2, false, 2}, {4, false, 4}, {8, false, 4}, {4, true, 4}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->SetWidth(16);
        texture->SetHeight(16);
        // Size, samples and sRGB are set before Create, which makes the surfaces from them.
        texture->SetAntiAliasing(c.asked);
        texture->SetSRGBReadWrite(c.sRGB);
        ASSERT_TRUE(texture->Create());
        const auto* color =
            static_cast<const RenderSurfaceMetal*>(texture->GetColorSurfaceHandle());
        const auto* depth =
            static_cast<const RenderSurfaceMetal*>(texture->GetDepthSurfaceHandle());
        ASSERT_TRUE(color != nullptr && color->texture);
        ASSERT_TRUE(depth != nullptr && depth->texture);
        EXPECT_EQ(color->texture->SampleCount(), c.samples);
        // Colour and depth must agree, because Metal requires the attachments of one render pass
        // to have the same sample count.
        EXPECT_EQ(depth->texture->SampleCount(), c.samples);
        // What is sampled is the single-sample texture the samples resolve into.
        EXPECT_EQ(texture->GetResolveSurfaceHandle() != nullptr, c.samples > 1);
        DestroySingleObject(texture);
    }
}

TEST_F(MetalTextures, DestroyingABackBufferSurfaceThroughTheDeviceDoesNothing)
{
    MetalSetBackBuffers(GetMainDisplayColorSurface(), GetMainDisplayDepthSurface());
    // A reference into the global Metal state, not a surface that the device handed out, so the
    // device must leave it and its registered texture alone.
    RenderSurfaceMetal& backBuffer = GetMetalState().backBufferColor;
    Metal::Texture* texture = backBuffer.texture.Get();
    ASSERT_NE(texture, nullptr);
    m_Device->DestroyRenderSurface(&backBuffer);
    EXPECT_EQ(backBuffer.texture.Get(), texture);
    EXPECT_EQ(GetTextureMetal(backBuffer.textureID), texture);
}

// The placeholder that the backend attaches for camera textures.
TEST_F(MetalTextures, PlaceholderIsOneSharedBilinearClampTexture)
{
    const TextureID a = m_Device->CreateTextureID();
    const TextureID b = m_Device->CreateTextureID();
    MetalAttachPlaceholderTexture(a);
    MetalAttachPlaceholderTexture(b);
    ASSERT_NE(GetTextureMetal(a), nullptr);
    // Two IDs, one texture: attaching registers the shared texture under the new ID instead of
    // making another.
    EXPECT_EQ(GetTextureMetal(a), GetTextureMetal(b));
    EXPECT_EQ(GetTextureMetal(a)->Width(), 4u);
    const TextureRecordMetal* record = GetTextureRecordMetal(a);
    // Filter 1 and wrap 1 are the values that the sampler test above shows as linear filtering and
    // clamp to edge.
    EXPECT_EQ(record->filter, 1);
    EXPECT_EQ(record->wrap, 1);
    EXPECT_EQ(record->anisotropy, 1);
    EXPECT_EQ(record->flags, 0);
}

TEST(MetalTextureFormats, UploadAndReadBackFormats)
{
    struct Case
    {
        int format;
        bool sRGB;
        uint64_t pixelFormat;
        int uploaded;
    };
    // The last column is the layout the data must have when Metal gets it; where it differs from
    // the first, the pixels need converting. BGR24 becomes RGBA32 because Metal has no 24-bit
    // colour format, while RGB565 passes through unchanged. DXT1 gives pixel format 0, meaning no
    // texture can be made from it, and keeps its own format.
    const Case cases[] = {
        {kTexFormatAlpha8, false, 1, kTexFormatAlpha8},
        {kTexFormatARGB4444, false, 42, kTexFormatRGBA4444},
        {kTexFormatARGB32, true, 71, kTexFormatRGBA32},
        {kTexFormatBGR24, false, 70, kTexFormatRGBA32},
        {kTexFormatRGB565, false, 40, kTexFormatRGB565},
        {kTexFormatBGRA32, true, 81, kTexFormatBGRA32},
        {kTexFormatRGBAHalf, false, 115, kTexFormatRGBAHalf},
        {kTexFormatPVRTC_RGBA_2BPP, true, 165, kTexFormatPVRTC_RGBA_2BPP},
        {kTexFormatETC2_RGBA8, false, 178, kTexFormatETC2_RGBA8},
        {kTexFormatDXT1, false, 0, kTexFormatDXT1},
    };
    for (const Case& c : cases)
    {
        const MetalUploadFormat upload = TextureFormatToMetal(c.format, c.sRGB);
        EXPECT_EQ(upload.pixelFormat, c.pixelFormat) << c.format;
        EXPECT_EQ(upload.uploadedFormat, c.uploaded) << c.format;
    }
    // The way back drops the sRGB choice: 71 came from an sRGB request above, but yields plain
    // RGBA32.
    EXPECT_EQ(MetalToTextureFormat(71), kTexFormatRGBA32);
    EXPECT_EQ(MetalToTextureFormat(115), kTexFormatRGBAHalf);
    EXPECT_EQ(MetalToTextureFormat(125), kTexFormatRGBAFloat);
    EXPECT_EQ(MetalToTextureFormat(80), kTexFormatBGRA32);
    // 55 appears nowhere in the table above and yields the same BGRA32 as 80.
    EXPECT_EQ(MetalToTextureFormat(55), kTexFormatBGRA32);
}
}  // namespace

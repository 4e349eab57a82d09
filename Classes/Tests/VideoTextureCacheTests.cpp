// Video frames as GL textures on Mesa: the texture cache of the main display's
// context, the sampling record, and a display surface rendering into a pixel
// buffer.

#include <GLES3/gl3.h>

#include <cstring>
#include <string>
#include <vector>

#include "Classes/FrontEnd/Tavix/CVTextureCache.h"
#include "Classes/FrontEnd/Tavix/DisplayManager.h"
#include "Classes/Tests/DisplaySurfaceTestFixture.h"
#include "Platform/Host/HostScreens.h"
#include "Platform/Media/VideoBuffers.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// Wraps a frame in a sample at time zero. The caller gets a reference of its own and gives it back
// with ReleaseCVObject.
void* Sample(Media::Ref<Media::PixelBuffer> frame)
{
    auto* sample = new Media::SampleBuffer(std::move(frame), Media::ZeroTime());
    sample->Retain();
    // Converted to Metal::Object before the type is lost, because a void pointer must be cast back
    // to the very type it came from.
    return static_cast<Metal::Object*>(sample);
}

using VideoTextureCacheTest = MainDisplayTest;

TEST_F(VideoTextureCacheTest, APixelBufferBecomesAGLTextureOfItsColours)
{
    // The surface comes before the cache, which cannot be made without the context that the
    // surface brings.
    main->RecreateSurface({0, 0, 0, 0, 0, 0});
    void* cache = CreateTextureCache();
    ASSERT_NE(cache, nullptr);
    Media::Ref<Media::PixelBuffer> frame = MakeTestFrame(64, 32, 200);
    void* texture = CreateTextureFromImage(cache, static_cast<Metal::Object*>(frame.Get()), 64, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(IsCVTextureFlipped(texture));
    const unsigned name = GetGLTextureFromCVTextureCache(texture);
    EXPECT_EQ(GetNativeTextureFromCVTexture(texture), uintptr_t(name));
    ASSERT_TRUE(glIsTexture(name));
    const std::vector<uint32_t> pixels = ReadTexture(name, 64, 32);
    // Four corners and one inner point show a flip, a shifted row or swapped channels. At (17, 9)
    // green is 72 and blue 68; the largest values, 248 and 252, still fit a byte.
    for (const auto& [x, y] : {std::pair{0, 0}, {63, 0}, {0, 31}, {17, 9}, {63, 31}})
        EXPECT_EQ(pixels[size_t(y) * 64 + x], RGBA(200, uint8_t(y * 8), uint8_t(x * 4), 255))
            << x << "," << y;
    ReleaseCVObject(texture);
    ReleaseCVObject(cache);
}

TEST_F(VideoTextureCacheTest, ANewFrameLetsThePreviousTextureAndImageGoFirst)
{
    main->RecreateSurface({0, 0, 0, 0, 0, 0});
    CMVideoSampling sampling;
    InitVideoSampling(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    // Goes back through Metal::Object, the type behind the void pointer, to reach the cache's
    // counters.
    auto* cache =
        dynamic_cast<Media::TextureCache*>(static_cast<Metal::Object*>(sampling.cvTextureCache));
    Media::Ref<Media::PixelBuffer> first = MakeTestFrame(64, 32, 1);
    Media::Ref<Media::PixelBuffer> second = MakeTestFrame(64, 32, 2);
    void* firstSample = Sample(first);
    void* secondSample = Sample(second);

    int width = 0;
    int height = 0;
    const uintptr_t firstTexture = SampleVideoBuffer(&sampling, firstSample, &width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    ASSERT_NE(firstTexture, 0u);
    EXPECT_EQ(GetLastSampledTexture(&sampling), firstTexture);
    // Ours, the sample's, the record's and its texture's.
    EXPECT_EQ(first->RefCount(), 4);

    const uintptr_t secondTexture = SampleVideoBuffer(&sampling, secondSample, &width, &height);
    ASSERT_NE(secondTexture, 0u);
    // The record and its texture have let the first frame go, which takes the count from 4 to 2:
    // ours and the sample's.
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(cache->LiveTextures(), 1);
    EXPECT_EQ(cache->PendingReleases(), 0);  // flushed: the GL texture is gone
    // GL may give a deleted name out again. If both names are equal, the name is valid for the new
    // texture and says nothing about the old one.
    if (secondTexture != firstTexture)
    {
        EXPECT_FALSE(glIsTexture(GLuint(firstTexture)));
    }
    EXPECT_EQ(ReadTexture(unsigned(secondTexture), 1, 1)[0], RGBA(2, 0, 0, 255));
    // Sampled textures filter linearly and clamp.
    GLint filter = 0;
    GLint wrap = 0;
    glBindTexture(GL_TEXTURE_2D, GLuint(secondTexture));
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(filter, GL_LINEAR);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);

    ReleaseVideoSampling(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    // The second frame is also back to two references, ours and the sample's, so releasing the
    // record drops both of its own.
    EXPECT_EQ(second->RefCount(), 2);
    // A released record can still be asked and answers with no texture.
    EXPECT_EQ(GetLastSampledTexture(&sampling), 0u);
    ReleaseCVObject(firstSample);
    ReleaseCVObject(secondSample);
    ForgetGLState();
}

TEST_F(VideoTextureCacheTest, WithoutACacheEveryFrameGivesNoTexture)
{
    // No main display surface yet: no context for the cache.
    CMVideoSampling sampling;
    {
        ConsoleCapture console;
        // The capture has a scope of its own, so this message does not mix with those of the
        // frames below.
        InitVideoSampling(&sampling);
        EXPECT_EQ(console.Texts(),
                  (std::vector<std::string>{"Error at CVOpenGLESTextureCacheCreate: -6661"}));
    }
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    void* sample = Sample(MakeTestFrame(8, 8, 1));
    // Two passes show that a failed frame is tried afresh: each one logs its own error.
    for (int frame = 0; frame < 2; ++frame)
    {
        ConsoleCapture console;
        int width = 0;
        int height = 0;
        EXPECT_EQ(SampleVideoBuffer(&sampling, sample, &width, &height), 0u);
        // The size comes from the frame itself and is filled in even when no texture could be
        // made.
        EXPECT_EQ(width, 8);
        EXPECT_EQ(console.Texts(),
                  (std::vector<std::string>{
                      "Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"}));
    }
    // Releasing must also work for a record that never got a cache.
    ReleaseVideoSampling(&sampling);
    ReleaseCVObject(sample);
}

TEST_F(VideoTextureCacheTest, ASurfaceInAPixelBufferRendersIntoItAndIsCopiedToTheScreen)
{
    // The final 1 asks for a surface backed by the texture cache; the 0 in the later call asks for
    // an ordinary one.
    main->RecreateSurface({0, 0, 0, 0, 0, 1});
    TavixDisplaySurfaceGLES* s = main->SurfaceGLES();
    ASSERT_NE(s->cvTextureCache, nullptr);
    ASSERT_NE(s->cvPixelBuffer, nullptr);
    // The colour target is the cached texture itself, so drawing to the surface lands in the pixel
    // buffer without a copy.
    EXPECT_EQ(s->targetColorRT, GetGLTextureFromCVTextureCache(s->cvTextureCacheTexture));
    ASSERT_NE(s->targetFramebuffer, 0u);
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    Fill(s->targetFramebuffer, 0, 0, 640, 960, green);
    // Preparing comes before presenting. The system framebuffer is then read near two opposite
    // corners, so a copy of only part of the picture shows.
    PreparePresentGLES(s);
    PresentSurfaceGLES(s);
    EXPECT_EQ(Read(s->systemFramebuffer, 5, 5, 1, 1)[0], RGBA(0, 255, 0, 255));
    EXPECT_EQ(Read(s->systemFramebuffer, 600, 900, 1, 1)[0], RGBA(0, 255, 0, 255));
    // Without the cache again: an ordinary target, the cache's objects let go.
    const unsigned cached = s->targetColorRT;
    main->RecreateSurface({0, 320, 480, 0, 0, 0});
    EXPECT_EQ(s->cvTextureCache, nullptr);
    EXPECT_EQ(s->cvPixelBuffer, nullptr);
    EXPECT_NE(s->targetColorRT, 0u);
    // The new target may have been given the old name, so a live texture of that name is wrong
    // only if it is not the target.
    EXPECT_FALSE(glIsTexture(cached) && cached != s->targetColorRT);
    ForgetGLState();
}
}  // namespace

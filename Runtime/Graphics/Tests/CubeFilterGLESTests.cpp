// The cube blend, blur and copy shaders on the OpenGL ES devices: blending two
// cube maps fills every face and mip of a 16 x 16 cube render texture with the
// mix, and the two filter steps of a probe keep each face's colour in its own
// face down the whole mip chain.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/CubeFaceReadBack.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectTypes/HideFlags.h"

namespace
{
// Draws cube maps on a real device and compares the read-back pixels with colours worked out on
// the CPU. Flat-coloured source cubes are written and uploaded, CubeBlend mixes them into a render
// target between BeginFrame and EndFrame, and ReadCubeFace fetches the result one face and mip at
// a time. The filter test takes that blended target on through FilterCubeMips, mip 1 first and the
// rest of the chain second. The fixture adds the shaders before a test and records the instance ID
// of each object it creates, so that TearDown can destroy them while the device still exists.
constexpr int kCubeTargetSize = 16;
// The full chain of a 16 texel face: 16, 8, 4, 2 and 1.
constexpr int kCubeTargetMips = 5;

class CubeFilterGLES : public ShaderAssetsGLESTest
{
protected:
    void SetUp() override
    {
        ShaderAssetsGLESTest::SetUp();
        // Returning here does not skip the test body, so TearDown and both tests look at the
        // device again.
        if (device == nullptr)
            return;
        for (const char* name :
             {"Internal-CubeBlend.shader", "Internal-CubeBlur.shader", "Internal-CubeCopy.shader"})
            ASSERT_TRUE(m_Scope->Add(BuiltinShaderText(name))->IsSupported()) << name;
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // The filter's materials and then the objects go before the base TearDown, with the
            // newest object destroyed first.
            ReleaseCubeFilterMaterials();
            // IDs are kept instead of pointers, so an object that is already gone looks up as null
            // and is skipped.
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroySingleObject(object);
        }
        ShaderAssetsGLESTest::TearDown();
    }

    // A cube map whose every mip of face f is the flat colour colors[f].
    Cubemap* FlatCube(const std::array<CubePixel, 6>& colors)
    {
        auto* cube = static_cast<Cubemap*>(
            CreateObjectFromClassID(ClassID(Cubemap), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(cube->GetInstanceID());
        // The 1 asks for a mip chain and the 6 is the number of images, one for each face.
        EXPECT_TRUE(cube->InitTexture(kCubeTargetSize, kCubeTargetSize, kTexFormatRGBA32, 1, 6, 0));
        for (int face = 0; face < 6; ++face)
        {
            ImageReference image;
            EXPECT_TRUE(cube->GetWriteImageReference(image, face, 0));
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                {
                    // Each row is found through GetRowPtr, so the loop does not rely on rows being
                    // packed. A texel is 4 bytes, which puts x = 3 at byte 12 of its row.
                    uint8_t* texel = image.GetRowPtr(y) + x * 4;
                    for (int c = 0; c < 3; ++c)
                        texel[c] = uint8_t(colors[face][c]);
                    texel[3] = 255;
                }
        }
        // Level 0 is all that has been written so far. Averaging a flat face gives the same colour
        // again, and this has to happen before the upload for the device to receive the smaller
        // levels.
        cube->RebuildMipMap();
        cube->UploadTexture(false);
        return cube;
    }
    RenderTexture* CubeTarget()
    {
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture->GetInstanceID());
        texture->Reset();
        texture->SetHideFlags(kHideFlagHideAndDontSave);
        texture->SetWidth(kCubeTargetSize);
        texture->SetHeight(kCubeTargetSize);
        // This may be an 8-bit or a half float format depending on the device; ReadCubeFace brings
        // both to the range 0 to 255.
        texture->SetColorFormat(device->GetDefaultRTFormat());
        texture->SetDepthFormat(kDepthBufferNone);
        texture->SetDimension(kTexDimCube);
        texture->SetMipMap(true);
        // With automatic generation on, a level could be filled from mip 0 and hide a draw that
        // the shaders missed.
        texture->SetGenerateMips(false);
        EXPECT_TRUE(texture->Create());
        return texture;
    }
    std::vector<int> m_Objects;
};

const std::array<CubePixel, 6> kCubeFacesA = {
    {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}, {40, 200, 200}, {200, 40, 200}}};
// Against the first set the channels move both ways: on face 0 red falls from 200 to 0 while blue
// rises from 40 to 250.
const std::array<CubePixel, 6> kCubeFacesB = {
    {{0, 100, 250}, {250, 0, 100}, {100, 250, 0}, {0, 0, 0}, {250, 250, 250}, {120, 60, 30}}};

TEST_P(CubeFilterGLES, BlendingFillsEveryFaceAndMipWithTheClampedMix)
{
    if (device == nullptr)
        return;
    Cubemap* a = FlatCube(kCubeFacesA);
    Cubemap* b = FlatCube(kCubeFacesB);
    RenderTexture* target = CubeTarget();
    const struct
    {
        // The weight is the factor after clamping to 0..1, so 3 counts as 1 and -2 as 0.
        float factor, weight;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {3.0f, 1.0f}, {-2.0f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.factor);
        device->BeginFrame();
        ASSERT_TRUE(CubeBlend(a, b, target, c.factor));
        device->EndFrame();
        for (int mip = 0; mip < kCubeTargetMips; ++mip)
            for (int face = 0; face < 6; ++face)
            {
                SCOPED_TRACE(testing::Message() << "mip " << mip << " face " << face);
                CubePixel expected;
                // Adding 0.5 before the cast rounds to nearest, as no mix is negative. For face 0
                // at weight 0.25, red is 200 - 50 + 0.5, cut to 150, and blue is 40 + 52.5 + 0.5 =
                // 93.
                for (int k = 0; k < 3; ++k)
                    expected[k] =
                        int(kCubeFacesA[face][k] +
                            (kCubeFacesB[face][k] - kCubeFacesA[face][k]) * c.weight + 0.5f);
                const std::vector<CubePixel> pixels = ReadCubeFace(*device, *target, face, mip);
                // Without this an empty read-back would pass, since the loop below would compare
                // nothing.
                ASSERT_EQ(pixels.size(),
                          size_t((kCubeTargetSize >> mip) * (kCubeTargetSize >> mip)));
                for (const CubePixel& pixel : pixels)
                    ExpectCubePixelNear(pixel, expected, 1);
            }
    }
}

TEST_P(CubeFilterGLES, TheProbeFilterStepsKeepEachFaceInItsOwnFaceDownTheChain)
{
    if (device == nullptr)
        return;
    RenderTexture* working = CubeTarget();
    RenderTexture* partner = CubeTarget();

    // One colour everywhere: every texel of every mip keeps it.
    const std::array<CubePixel, 6> uniform = {
        {{90, 160, 30}, {90, 160, 30}, {90, 160, 30}, {90, 160, 30}, {90, 160, 30}, {90, 160, 30}}};
    // A face of its own colour each: mip 0 stays sharp, and the middle of
    // each face's first blurred mip is still that face's colour.
    const struct
    {
        const char* name;
        // A reference, not a copy: the address comparison further down recognises the uniform
        // source by it.
        const std::array<CubePixel, 6>& faces;
    } sources[] = {{"uniform", uniform}, {"a colour per face", kCubeFacesA}};
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source.name);
        device->BeginFrame();
        // Both inputs have the same colours, so the blend serves as a plain fill of every mip of
        // the working cube.
        ASSERT_TRUE(CubeBlend(FlatCube(source.faces), FlatCube(source.faces), working, 1.0f));
        // Garbage in the mips that the filter must write.
        ASSERT_TRUE(CubeBlend(FlatCube(kCubeFacesB), FlatCube(kCubeFacesB), partner, 1.0f));
        device->EndFrame();
        // The mask 0x3f selects all six faces. This step covers mip 1 alone and is not the final
        // one, so false is the expected answer even when it has drawn. The next call runs from mip
        // 2 to the end of the chain, which is what -1 stands for, and finishes.
        EXPECT_FALSE(FilterCubeMips(working, partner, 0x3f, 1, 1, false));
        EXPECT_TRUE(FilterCubeMips(working, partner, 0x3f, 2, -1, true));

        const bool isUniform = &source.faces == &uniform;
        // OpenGL ES 2 reads the level its own derivatives give, which on a
        // 1 x 1 target is not the one the chain asks for.
        const int checkedMips =
            GetParam() == kRenderingAPIOpenGLES2 ? kCubeTargetMips - 1 : kCubeTargetMips;
        for (int mip = 0; mip < checkedMips; ++mip)
            for (int face = 0; face < 6; ++face)
            {
                SCOPED_TRACE(testing::Message() << "mip " << mip << " face " << face);
                const int size = kCubeTargetSize >> mip;
                // The result is expected in the working cube, not in its partner.
                const std::vector<CubePixel> pixels = ReadCubeFace(*device, *working, face, mip);
                // Mip 0 of the coloured source must match exactly, as filtering starts at mip 1.
                // At mip 1 the face is 8 wide, so the centre is the four texels with x and y of 3
                // and 4; texels nearer the edges may take in a neighbouring face. Smaller mips of
                // that source are read back but not compared with a colour.
                if (isUniform || mip == 0)
                    for (const CubePixel& pixel : pixels)
                        ExpectCubePixelNear(pixel, source.faces[face], isUniform ? 2 : 0);
                else if (mip == 1)
                    for (int y = size / 2 - 1; y <= size / 2; ++y)
                        for (int x = size / 2 - 1; x <= size / 2; ++x)
                            ExpectCubePixelNear(pixels[y * size + x], source.faces[face], 2);
            }
    }
}

TAVIX_INSTANTIATE_GLES_VERSIONS(CubeFilterGLES);
}  // namespace

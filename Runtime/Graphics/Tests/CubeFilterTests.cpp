// The cube filter's draws on a recording device: which faces and mips a face
// mask draws, at which depths, and the filtering each texture is left with.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
// Runs FilterCubeMips without a GPU and checks the quads it issues. The device notes the face and
// mip of the latest render target and the depth of the latest vertex, and joins them into one
// record when a quad ends. The fixture turns on the capabilities that cube targets with mips need
// before any target is created, and puts the saved ones back at the end. The test compares the
// records, the return value and the filter modes for each pair of face mask and filter step.
constexpr int kPointFilter = 0;
constexpr int kTrilinearFilter = 2;

// Each immediate quad with the face and mip it was drawn into and its depth.
class FaceDrawDevice : public InstalledRecordingDevice
{
public:
    struct Draw
    {
        int face, mip;
        float depth;
    };
    void SetRenderTargets(const RenderTargetSetup& setup) override
    {
        m_Face = setup.cubemapFace;
        m_Mip = setup.mipLevel;
        InstalledRecordingDevice::SetRenderTargets(setup);
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        // Each vertex overwrites the last, so a quad is recorded with the depth of its final
        // vertex.
        m_Depth = z;
        InstalledRecordingDevice::ImmediateVertex(x, y, z);
    }
    void ImmediateEnd() override
    {
        // Target and depth were stored by the earlier calls, so one record is complete here.
        draws.push_back({m_Face, m_Mip, m_Depth});
        InstalledRecordingDevice::ImmediateEnd();
    }
    std::vector<Draw> draws;

private:
    int m_Face = -1, m_Mip = 0;
    float m_Depth = 0.0f;
};

class CubeFilterDrawTest : public ::testing::Test
{
protected:
    CubeFilterDrawTest() : m_SavedCaps(GetGraphicsCaps())
    {
        AllowRenderTextures();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsRenderToCubemap = true;
        caps.supportsRenderTextureMipmaps = true;
        // Empty passes are enough because the device records calls and runs no shader. The blend
        // shader is left out, as this test does not blend.
        m_Scope.Add("Shader \"Hidden/CubeBlur\" { SubShader { Pass { } } }");
        m_Scope.Add("Shader \"Hidden/CubeCopy\" { SubShader { Pass { } } }");
    }
    ~CubeFilterDrawTest() override
    {
        // The destructor body runs before the members are destroyed, so the materials and textures
        // are released while the recording device still exists.
        ReleaseCubeFilterMaterials();
        for (RenderTexture* texture : m_Textures)
            DestroySingleObject(texture);
        GetGraphicsCaps() = m_SavedCaps;
    }
    RenderTexture* CubeTarget(int size)
    {
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        m_Textures.push_back(texture);
        texture->Reset();
        texture->SetHideFlags(kHideFlagHideAndDontSave);
        texture->SetWidth(size);
        texture->SetHeight(size);
        texture->SetDepthFormat(kDepthBufferNone);
        texture->SetDimension(kTexDimCube);
        texture->SetMipMap(true);
        texture->SetGenerateMips(false);
        EXPECT_TRUE(texture->Create());
        return texture;
    }

    // Declared first, so the capabilities are copied before the device member is constructed and
    // before the constructor body changes them.
    GraphicsCaps m_SavedCaps;
    FaceDrawDevice m_Device;
    ShaderAssetScope m_Scope;
    std::vector<RenderTexture*> m_Textures;
};

TEST_F(CubeFilterDrawTest, AMaskDrawsOnlyItsFacesEachLowerByOneStepAndOnlyFaceFiveFinishes)
{
    const struct
    {
        int mask;
        bool succeeds;
    } cases[] = {{1 << 0, false}, {1 << 3, false}, {1 << 5, true}, {63, true}};
    // The probe's two steps: mip 1 alone, then every mip from 2 on.
    const struct
    {
        int first, last;
        bool final;
        // Counts for a 16 texel cube. The blur chain of the second step has three draws because
        // mips 2, 3 and 4 remain; with the gather and the resample that makes 11 for each face, so
        // mask 63 expects 66.
        size_t
            drawsPerFace;  // the blur chain, the gather, the resample; or mip 1 and its copy back
    } steps[] = {{1, 1, false, 1 + 1}, {2, -1, true, 3 + 4 + 4}};
    for (const auto& c : cases)
        for (const auto& step : steps)
        {
            SCOPED_TRACE(testing::Message() << "mask " << c.mask << " from mip " << step.first);
            // New targets for every combination, so a filter mode left by an earlier one cannot
            // satisfy the checks.
            RenderTexture* a = CubeTarget(16);
            RenderTexture* b = CubeTarget(16);
            m_Device.draws.clear();
            const bool succeeds = step.final && c.succeeds;
            EXPECT_EQ(FilterCubeMips(a, b, c.mask, step.first, step.last, step.final), succeeds);
            // The depth restarts with each call and then falls with every draw, across mips and
            // faces alike: the third draw lies two steps below the first.
            float depth = kCubeFilterFirstDepth;
            for (const FaceDrawDevice::Draw& draw : m_Device.draws)
            {
                EXPECT_NE(c.mask & (1 << draw.face), 0) << "face " << draw.face;
                EXPECT_FLOAT_EQ(draw.depth, depth);
                depth -= kCubeFilterDepthStep;
            }
            int faces = 0;
            // Counts the set bits of the mask: 63 gives 6 and 1 << 3 gives 1.
            for (int face = 0; face < 6; ++face)
                faces += (c.mask >> face) & 1;
            EXPECT_EQ(m_Device.draws.size(), faces * step.drawsPerFace);
            // The two cubes differ when a final step lacks face 5: with mask 1 << 3 the first
            // stays on point filtering while the second is already trilinear.
            EXPECT_EQ(a->GetFilterMode(), succeeds ? kTrilinearFilter : kPointFilter);
            EXPECT_EQ(b->GetFilterMode(), step.final ? kTrilinearFilter : kPointFilter);
        }
}
}  // namespace

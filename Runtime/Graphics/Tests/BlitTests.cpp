// Blits on a device that makes programs from any text and counts the quads it
// is asked to draw: passes in order, the pass check, the copy material, the
// copy of the current target without a source, and multi-tap coordinates.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Foundation/Math/Vector2.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Tests/TextureTestSupport.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Goes to the fixture's ShaderAssetScope; its program texts differ from those PassText makes, so
// its programs can be told from a test pass's.
const char* const kErrorShader =
    "Shader \"Hidden/Test Error\" { SubShader { Pass {"
    " Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 error vertex\" } }"
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 error fragment\" } } } } }";

// Only the vertex text carries the index; the fragment text is the same in each pass. PassText(1)
// gives "!!GLES3 vertex 1", so the vertex program alone tells which pass drew.
std::string PassText(int i)
{
    return " Pass { Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 vertex " +
           std::to_string(i) +
           "\" } } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 fragment\" } } }";
}

// Three passes, each with a vertex program of its own, and "_MainTex".
const std::string kThreePasses = "Shader \"Test/Three\" { Properties { _MainTex (\"Base\", 2D) = "
                                 "\"white\" {} } SubShader {" +
                                 PassText(0) + PassText(1) + PassText(2) + " } }";
// One pass, so a plain blit through this shader must draw exactly one quad.
const std::string kBlitCopy = "Shader \"Hidden/BlitCopy\" { Properties { _MainTex (\"Base\", 2D) = "
                              "\"white\" {} } SubShader {" +
                              PassText(0) + " } }";

// Each quad with the vertex program current at its start and its texture
// coordinates.
class QuadDevice : public PassTestDevice
{
public:
    struct TexCoord
    {
        int unit;
        float u, v;
    };
    struct Quad
    {
        // Not owned; the tests compare it by address with the result of PassProgram.
        GpuProgram* vertexProgram;
        std::vector<TexCoord> texCoords;
    };
    // Opens a new record before forwarding, so the coordinates that follow land in it. The program
    // is read at this moment, so a pass has to be applied before its quad begins.
    void ImmediateBegin(int type, const ChannelAssigns* channels) override
    {
        quads.push_back(Quad{lastPrograms[kShaderVertex], {}});
        PassTestDevice::ImmediateBegin(type, channels);
    }
    void ImmediateTexCoord(int unit, float u, float v, float w) override
    {
        // back() on an empty vector is undefined, so a coordinate sent before the first quad is
        // forwarded but not recorded.
        if (!quads.empty())
            quads.back().texCoords.push_back(TexCoord{unit, u, v});
        PassTestDevice::ImmediateTexCoord(unit, u, v, w);
    }
    // Grows over the whole test; a test clears it before counting the quads of its next blit.
    std::vector<Quad> quads;
};

class BlitTest : public CameraScene
{
protected:
    BlitTest() { AllowRenderTextures(); }
    // This body runs before the members are destroyed, so the tracked objects go while the device
    // and the shader scope still exist. The active target is reset first because a blit leaves its
    // destination active, and that texture is about to be destroyed.
    ~BlitTest() override
    {
        RenderTexture::SetActive(nullptr);
        // Newest first, so an object goes before the older ones it may refer to.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
        // The copy material is kept between calls, and a test may have tracked it, so the loop
        // above may have destroyed it. Forgetting it keeps the next test from being handed a dead
        // pointer.
        ForgetBlitCopyMaterial();
        Material::ForgetSharedMaterials();
    }
    // Returns its argument so that a creation can be wrapped in place. Track an object once only:
    // a second entry would destroy it twice.
    template <class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    RenderTexture* NewTarget(int width, int height)
    {
        auto* texture = Track(static_cast<RenderTexture*>(CreateObjectFromClassID(
            ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault)));
        texture->SetWidth(width);
        texture->SetHeight(height);
        return texture;
    }
    // Follows the active sub-shader to the vertex program of one pass. Variant 0 is enough because
    // each program text holds a single SubProgram. The pass must exist, as nothing here checks it.
    GpuProgram* PassProgram(Shader* shader, int pass)
    {
        return shader->GetRuntimeShader()
            ->GetActiveSubShader()
            .passes[size_t(pass)]
            ->state.programs[Shadron::kProgramVertex]
            ->GetVariant(0)
            ->gpuProgram;
    }

    // Members are built in this order and destroyed in reverse, so the device outlives the shader
    // scope.
    QuadDevice m_Device;
    ShaderAssetScope m_Scope{kErrorShader};
    std::vector<Object*> m_Objects;
};

TEST_F(BlitTest, PassMinusOneDrawsEveryPassInOrderAndABadPassNone)
{
    Shader* shader = m_Scope.Add(kThreePasses);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    RenderTexture* source = NewTarget(16, 16);
    RenderTexture* destination = NewTarget(16, 16);
    const int mainTex = FastPropertyName::NameToIndex("_MainTex");

    BlitWithMaterial(source, destination, *material, -1, true, -1);
    ASSERT_EQ(m_Device.quads.size(), 3u);
    // Each pass has a vertex program of its own, so matching by position proves the order as well
    // as the count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_Device.quads[size_t(i)].vertexProgram, PassProgram(shader, i)) << i;
    EXPECT_EQ(RenderTexture::GetActive(), destination);
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);  // put back

    m_Device.quads.clear();
    BlitWithMaterial(source, destination, *material, 1, false, -1);
    ASSERT_EQ(m_Device.quads.size(), 1u);
    EXPECT_EQ(m_Device.quads[0].vertexProgram, PassProgram(shader, 1));

    m_Device.quads.clear();
    // Three passes are numbered 0 to 2, which makes 3 the first number out of range.
    TestLog::ExpectError(
        "Invalid pass number (3) for Graphics.Blit. Material=Test/Three, npasses=3");
    BlitWithMaterial(source, destination, *material, 3, true, -1);
    EXPECT_TRUE(m_Device.quads.empty());
    EXPECT_EQ(material->GetTexture(mainTex), nullptr);
}

TEST_F(BlitTest, ThePlainBlitUsesTheCopyShaderOnceItExists)
{
    RenderTexture* source = NewTarget(16, 16);
    RenderTexture* destination = NewTarget(16, 16);
    // One expectation for each of the two blits below: the message is not limited to one report.
    TestLog::ExpectError("Unable to use Blit. Shader is not yet initialized!");
    TestLog::ExpectError("Unable to use Blit. Shader is not yet initialized!");
    Blit(source, destination);
    Blit(source, nullptr);
    EXPECT_TRUE(m_Device.quads.empty());

    // Added after two failed blits, which shows that a failure is not remembered.
    m_Scope.Add(kBlitCopy);
    Material* copy = GetBlitCopyMaterial();
    ASSERT_NE(copy, nullptr);
    // Tracked once, although GetBlitCopyMaterial returns the same material again below.
    Track(copy);
    EXPECT_EQ(copy->GetHideFlags(), 61);
    EXPECT_EQ(GetBlitCopyMaterial(), copy);
    Blit(source, destination);
    EXPECT_EQ(m_Device.quads.size(), 1u);
    EXPECT_EQ(RenderTexture::GetActive(), destination);
}

TEST_F(BlitTest, WithoutASourceTheCurrentTargetIsCopied)
{
    RenderTexture* destination = NewTarget(64, 32);
    Blit(nullptr, destination);
    // A null source goes through the device's grab, which is why no quad is recorded.
    EXPECT_EQ(m_Device.GetGrabCount(), 1u);
    EXPECT_TRUE(m_Device.quads.empty());

    // Repeats the copy with a current camera and a 40 x 20 window, which differs from the 64 x 32
    // destination. The grab count is cumulative, so one more grab makes 2.
    GetRenderRegistry().SetWindowRect(Rectf(0.0f, 0.0f, 40.0f, 20.0f));
    GetRenderRegistry().SetCurrentCamera(&NewCamera());
    Blit(nullptr, destination);
    EXPECT_EQ(m_Device.GetGrabCount(), 2u);
    // The registry outlives this test, so the camera is taken out before the scene goes away.
    GetRenderRegistry().SetCurrentCamera(nullptr);
}

TEST_F(BlitTest, MultiTapCoordinatesFollowTheOffsets)
{
    Shader* shader = m_Scope.Add(kThreePasses);
    Material* material = Track(Material::CreateMaterial(shader, 0));
    const Vector2f offsets[2] = {Vector2f(1.0f, 2.0f), Vector2f(-1.0f, 0.5f)};

    // Without a source the taps are the corners themselves.
    BlitMultiTap(nullptr, NewTarget(8, 8), *material, 2, offsets, -1);
    ASSERT_EQ(m_Device.quads.size(), 3u);
    const std::array<std::array<float, 2>, 4> corners = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
    const auto& first = m_Device.quads[0].texCoords;
    ASSERT_EQ(first.size(), 8u);
    // Each corner sends one coordinate per tap, so 4 corners with 2 taps give 8 records. Record 5
    // is corner 5 / 2 = 2, which is (1, 1), on unit 5 % 2 = 1.
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(first[i].unit, int(i % 2));
        EXPECT_EQ(first[i].u, corners[i / 2][0]);
        EXPECT_EQ(first[i].v, corners[i / 2][1]);
    }

    // With a 16 x 32 source the offsets are in its texels.
    m_Device.quads.clear();
    // Width and height differ, so dividing an offset by the wrong one would show.
    RenderTexture* source = NewTarget(16, 32);
    BlitMultiTap(source, NewTarget(8, 8), *material, 2, offsets, -1);
    ASSERT_EQ(m_Device.quads.size(), 3u);
    const auto& taps = m_Device.quads[0].texCoords;
    ASSERT_EQ(taps.size(), 8u);
    EXPECT_EQ(taps[0].u, 1.0f / 16.0f);
    EXPECT_EQ(taps[0].v, 2.0f / 32.0f);
    EXPECT_EQ(taps[1].u, -1.0f / 16.0f);
    // Record 5 is corner (1, 1) with the second offset: 0.5 / 32 + 1 = 1.015625. The sizes are
    // powers of two, so the floats are exact and can be compared for equality.
    EXPECT_EQ(taps[5].v, 0.5f / 32.0f + 1.0f);
    // Holds the first offset as it was passed in, not divided by the source size.
    const ColorRGBA blur = material->GetColor(FastPropertyName::NameToIndex("_BlurOffsets"));
    EXPECT_EQ(blur.r, 1.0f);
    EXPECT_EQ(blur.g, 2.0f);
}
}  // namespace

// A realtime reflection probe rendered through the probes manager on the
// OpenGL ES devices: six coloured quads around the probe, one across each
// face's view, are read back from the probe's texture face by face and mip by
// mip.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/CubeFilter.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/ReflectionProbe.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Tests/CubeFaceReadBack.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"

namespace
{
// Sixteen halves to 8, 4, 2 and 1, which makes five levels. The two constants must change
// together.
constexpr int kProbeResolution = 16;
constexpr int kProbeMips = 5;

// The colour seen through each face (+X, -X, +Y, -Y, +Z, -Z).
const std::array<CubePixel, 6> kFaceColors = {
    {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40}, {40, 200, 200}, {200, 40, 200}}};

class ReflectionProbeGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        // The device may still be null after this. The rest of the setup, the tests and the
        // teardown each test for that and do nothing.
        SetUpFrame(8, 4);
        if (device == nullptr)
            return;
        // The shaders that filter and copy the cube faces have to be in the scope before the first
        // probe renders. An unsupported one stops the setup here with its name instead of showing
        // up later as wrong colours.
        for (const char* name : {"Internal-CubeBlend.shader", "Internal-CubeBlur.shader",
                                 "Internal-CubeCopy.shader", "Internal-BlitCopy.shader"})
            ASSERT_TRUE(m_Scope->Add(BuiltinShaderText(name))->IsSupported()) << name;
        // A manager of this device's own: its pooled textures live on it.
        m_HadManager = GetReflectionProbesPtr() != nullptr;
        // The earlier state is noted first, because after these two calls there is a manager in
        // either case.
        ReflectionProbes::Destroy();
        ReflectionProbes::Create();
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            // Walls and probes were added after the meshes and materials they use, so going
            // backwards takes the users away first.
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            Renderer::UpdateDirtyRenderers();
            // The probes camera would outlive the manager and this device.
            DestroyObjectImmediate(&GetReflectionProbes().GetProbesCamera().GetGameObject());
            // The cached materials and the manager go before the base class teardown, while the
            // device they were used on still exists.
            ReleaseCubeFilterMaterials();
            ForgetBlitCopyMaterial();
            ReflectionProbes::Destroy();
            // A manager is left behind only if there was one before SetUp.
            if (m_HadManager)
                ReflectionProbes::Create();
        }
        CameraFrameGLESTest::TearDown();
    }

    // A quad of half size 4 at distance 2 along the axis of the face, facing
    // the origin: it fills that face's 90-degree view.
    void AddFaceQuad(int face)
    {
        // The face number splits into an axis (face / 2) and a sign (face % 2). Face 3, for
        // example, gives axis y and sign -1, so its centre is (0, -2, 0).
        const Vector3f axis(face / 2 == 0 ? 1.0f : 0.0f, face / 2 == 1 ? 1.0f : 0.0f,
                            face / 2 == 2 ? 1.0f : 0.0f);
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        Vector3f u(0, 0, 0), v(0, 0, 0);
        // The quad spans the two other axes, found by counting on modulo 3: for face 3 these are z
        // and x.
        u[(face / 2 + 1) % 3] = 4.0f;
        v[(face / 2 + 2) % 3] = 4.0f;
        // At distance 2 a 90-degree view is only 2 wide to each side, so the quads reach past
        // their faces and cross their neighbours. Within a face its own quad is the nearest
        // surface, so the depth buffer has to sort this out; the order of drawing does not.
        const Vector3f center = axis * (2.0f * sign);
        std::vector<Vector3f> vertices = {center - u - v, center + u - v, center + u + v,
                                          center - u + v};
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        mesh->SetVertices(vertices.data(), uint32_t(vertices.size()));
        const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles, 6, 0));
        // The bounds are worked out from the vertices set above, so this has to come after them.
        mesh->RecalculateBounds();

        Material* material =
            Material::CreateMaterial(m_Scope->Add(TestShader("ZWrite On", "_Color")), 0);
        m_Objects.push_back(material);
        const CubePixel& color = kFaceColors[size_t(face)];
        // The bytes are scaled to the range 0 to 1, so that a colour read back as bytes can be
        // compared with the table directly: 40 becomes about 0.157 and returns as 40.
        material->SetColor(
            FastPropertyName::NameToIndex("_Color"),
            ColorRGBA(color[0] / 255.0f, color[1] / 255.0f, color[2] / 255.0f, 1.0f));

        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& object = CreateGameObjectWithHideFlags("Wall", true, 0, components, 3);
        m_Objects.push_back(&object);
        static_cast<MeshFilter*>(object.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        static_cast<MeshRenderer*>(object.QueryComponentExactClass(ClassID(MeshRenderer)))
            ->SetMaterialAt(material, 0);
    }

    // The probe is set up on an inactive object. Activating it queues a complete render because it
    // is realtime, refreshes on awake and has no time slicing; the next Update of the manager then
    // carries that render out.
    ReflectionProbe& AddProbe(bool hdr)
    {
        const char* components[] = {"Transform"};
        GameObject& object = CreateGameObjectWithHideFlags("Probe", false, 0, components, 1);
        m_Objects.push_back(&object);
        auto* probe = NewObjectOfClass<ReflectionProbe>();
        probe->Reset();
        probe->m_Mode = kReflectionProbeRealtime;
        probe->m_RefreshMode = kReflectionProbeRefreshOnAwake;
        probe->m_TimeSlicingMode = kReflectionProbeNoTimeSlicing;
        probe->m_Resolution = kProbeResolution;
        probe->m_HDR = hdr;
        probe->m_NearClip = 0.1f;
        probe->m_FarClip = 10.0f;
        // Black is far from all six wall colours, which each have a channel at 200, so a gap
        // between the quads could not pass for a wall.
        probe->m_ClearFlags = kCameraClearSolidColor;
        probe->m_BackGroundColor = ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f);
        // The fields must be final before the attach and the activation, since the queued render
        // is decided from them.
        object.AttachComponentAndNotify(*probe);
        object.Activate();
        return *probe;
    }

    bool m_HadManager = false;
};

TEST_P(ReflectionProbeGLES, ARealtimeProbeHoldsTheSceneAroundItInEveryFaceAndMip)
{
    if (device == nullptr)
        return;
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    ScopedManager<RenderSettings> settings(kRenderSettingsSlot);
    // GetCurrent hands out a const reference, so the switch is set through a cast. With it off the
    // manager would keep the steps queued and no texture would become valid.
    const_cast<QualitySetting&>(quality->GetCurrent()).realtimeReflectionProbes = true;
    for (int face = 0; face < 6; ++face)
        AddFaceQuad(face);
    // OpenGL ES 2 reads the level its own derivatives give, which on a 1 x 1
    // target is not the one the filter asks for.
    const bool lastMipChecked = GetParam() != kRenderingAPIOpenGLES2;
    // On OpenGL ES 2 this leaves mips 0 to 3, down to 2 x 2 pixels.
    const int checkedMips = lastMipChecked ? kProbeMips : kProbeMips - 1;

    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        ReflectionProbe& probe = AddProbe(hdr);
        // The walls' transforms and bounds are brought up to date before the manager culls them
        // for the six faces.
        Renderer::UpdateDirtyRenderers();
        GetReflectionProbes().Update();
        ASSERT_TRUE(probe.IsRealtimeTextureValid());
        RenderTexture* texture = probe.GetRealtimeTexture();
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->GetWidth(), kProbeResolution);
        ASSERT_TRUE(texture->GetMipMap());
        EXPECT_EQ(texture->GetColorFormat(),
                  hdr ? device->GetDefaultHDRRTFormat() : device->GetDefaultRTFormat());

        // Filled only when the last mip is read. The comparison of its entries at the end is
        // guarded by the same flag, so they are not read unset.
        std::array<CubePixel, 6> lastColors;
        for (int mip = 0; mip < checkedMips; ++mip)
            for (int face = 0; face < 6; ++face)
            {
                SCOPED_TRACE(testing::Message() << "mip " << mip << " face " << face);
                const CubePixel& color = kFaceColors[size_t(face)];
                // Mip 0 has 16 pixels a side and each level half as many, down to 1.
                const int size = kProbeResolution >> mip;
                const std::vector<CubePixel> pixels = ReadCubeFace(*device, *texture, face, mip);
                ASSERT_EQ(pixels.size(), size_t(size * size));
                if (mip == 0)
                {
                    // Sharp: the face's own colour up to its edges.
                    for (const CubePixel& pixel : pixels)
                        ExpectCubePixelNear(pixel, color, 1);
                    continue;
                }
                // At 8 x 8 these are the four pixels with x and y in 3 and 4. The first blur is
                // narrow enough that the middle of the face keeps its colour within 2, even though
                // the corner below has already changed.
                if (mip == 1)
                    for (int y = size / 2 - 1; y <= size / 2; ++y)
                        for (int x = size / 2 - 1; x <= size / 2; ++x)
                            ExpectCubePixelNear(pixels[size_t(y * size + x)], color, 2);
                // Blurred: the corner mixes in the neighbouring faces.
                int difference = 0;
                // The largest difference over the three channels is taken, because a neighbour may
                // share one or two channels with this face.
                for (int c = 0; c < 3; ++c)
                    difference =
                        std::max(difference, std::abs(pixels[0][size_t(c)] - color[size_t(c)]));
                EXPECT_GT(difference, 20);
                if (mip == kProbeMips - 1)
                {
                    for (const CubePixel& pixel : pixels)
                        ExpectCubePixelNear(pixel, pixels[0], 0);
                    // This level has a single pixel, which stands for the whole face when the six
                    // are compared in pairs.
                    lastColors[size_t(face)] = pixels[0];
                }
            }
        // Each face keeps a colour of its own down to the last mip.
        for (int a = 0; a < 6 && lastMipChecked; ++a)
            for (int b = a + 1; b < 6; ++b)
                EXPECT_NE(lastColors[size_t(a)], lastColors[size_t(b)]) << a << " and " << b;
    }
}

// Each bounce renders the faces, filters them and finishes again: three
// bounces draw three times what one does, in the one update.
TEST_P(ReflectionProbeGLES, EveryBounceDrawsTheWholeRenderAgain)
{
    if (device == nullptr)
        return;
    ScopedManager<QualitySettings> quality(kQualitySettingsSlot);
    ScopedManager<RenderSettings> settings(kRenderSettingsSlot);
    const_cast<QualitySetting&>(quality->GetCurrent()).realtimeReflectionProbes = true;
    for (int face = 0; face < 6; ++face)
        AddFaceQuad(face);
    // One count per round; index 0 is the single bounce that the other round is measured against.
    uint32_t draws[2] = {};
    const int bounces[2] = {1, 3};
    for (int i = 0; i < 2; ++i)
    {
        // The bounce count is set before the probe is made and the manager updated, so the whole
        // render runs with it.
        settings->m_ReflectionBounces = bounces[i];
        // The probe of the first round is still active in the second, but it refreshes only on
        // awake and is already finished, so it adds no draws there.
        ReflectionProbe& probe = AddProbe(false);
        Renderer::UpdateDirtyRenderers();
        // Reset directly before the update, so that only what the manager draws is counted.
        device->GetFrameStats().Reset();
        GetReflectionProbes().Update();
        draws[i] = device->GetFrameStats().drawCalls;
        EXPECT_TRUE(probe.IsRealtimeTextureValid()) << bounces[i];
        // No step may be left for a later frame, or the count would cover just part of the render.
        EXPECT_TRUE(GetReflectionProbes().GetImmediateSteps().empty());
    }
    // Without this check, no draws at all would satisfy the next one, since 0 equals 3 times 0.
    EXPECT_GT(draws[0], 0u);
    // The comparison is exact: if one bounce takes n draws, three take 3n, with no setup or final
    // draw outside the bounces.
    EXPECT_EQ(draws[1], 3 * draws[0]);
}

// The tests run once per OpenGL ES version; GetParam() in them tells which one is running.
TAVIX_INSTANTIATE_GLES_VERSIONS(ReflectionProbeGLES);
}  // namespace

// Shadow maps on the OpenGL ES device: a small grey quad between the camera
// and a white plane casts a hard shadow under a directional and under a spot
// light, which the plane reads from the map through the light's
// world-to-shadow matrix; compared with reviewed pictures of the 64 x 64
// display. With screen-space collection the forward loop's screen texture
// gives the directional picture again.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMaps.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

namespace
{
constexpr int kShadowFrameSize = 64;

// Depth only, for the map.
const char* const kGLESCasterPass = R"(        Pass {
            Tags { "LightMode"="ShadowCaster" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(1.0); }
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
)";

// The caster pass for the map; grey, for the camera.
const std::string kGLESCasterShader = std::string(R"(Shader "Test/Shadow Caster" {
    SubShader {
)") + kGLESCasterPass + R"(        Pass { Cull Off Color (0.5, 0.5, 0.5, 1) }
    }
})";

// White where the light reaches, dark where the map holds something nearer.
const char* const kGLESReceiverShader = R"(Shader "Test/Shadow Receiver" {
    SubShader {
        Pass {
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 tavix_World2Shadow0;
varying highp vec4 xlv_SHADOW;
void main() {
    gl_Position = glstate_matrix_mvp * _glesVertex;
    xlv_SHADOW = tavix_World2Shadow0 * (_Object2World * _glesVertex);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
varying highp vec4 xlv_SHADOW;
void main() {
    highp vec3 shadow = xlv_SHADOW.xyz / xlv_SHADOW.w;
    highp float nearest = texture2D(_ShadowMapTexture, shadow.xy).r;
    gl_FragColor = vec4(vec3(shadow.z - 0.01 > nearest ? 0.25 : 1.0), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 tavix_World2Shadow0;
out highp vec4 vs_SHADOW;
void main() {
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_SHADOW = tavix_World2Shadow0 * (_Object2World * in_POSITION0);
}
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp sampler2D _ShadowMapTexture;
in highp vec4 vs_SHADOW;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    highp vec3 shadow = vs_SHADOW.xyz / vs_SHADOW.w;
    highp float nearest = texture(_ShadowMapTexture, shadow.xy).r;
    SV_Target0 = vec4(vec3(shadow.z - 0.01 > nearest ? 0.25 : 1.0), 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
    }
})";

// The forward base pass of a receiver whose light's shadows were collected
// on screen: the light's attenuation read at the pixel's screen position,
// white where lit and dark (0.25) in shadow, as the map-reading receiver; its
// caster pass puts it into the camera's depth texture.
const std::string kGLESScreenReceiverShader = std::string(R"(Shader "Test/Screen Shadow Receiver" {
    SubShader {
        Pass {
            Tags { "LightMode"="ForwardBase" }
            Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
void main() {
    highp float lit = texture2D(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    gl_FragColor = vec4(vec3(0.25 + 0.75 * lit), 1.0);
}
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
#version 300 es
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ScreenParams;
layout(location = 0) out mediump vec4 SV_Target0;
void main() {
    highp float lit = texture(_ShadowMapTexture, gl_FragCoord.xy / _ScreenParams.xy).r;
    SV_Target0 = vec4(vec3(0.25 + 0.75 * lit), 1.0);
}
#endif
"
                }
            }
            Program "fp" {
                SubProgram "gles " { "!!GLES" }
                SubProgram "gles3 " { "!!GLES3" }
            }
        }
)") + kGLESCasterPass + R"(    }
})";

class ShadowsGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kShadowFrameSize, kShadowFrameSize);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kShadowFrameSize, kShadowFrameSize));
        m_PreviousShadows = std::exchange(g_CameraRenderCalls.EntriesForTests().shadowsAvailable,
                                          &ShadowsAvailable);
        m_PreviousQuality = GetManagerPtrFromContext(kQualitySettingsSlot);
        m_Quality = NewObjectOfClass<QualitySettings>();
        m_Quality->Reset();
        QualitySetting& level = m_Quality->m_QualitySettings[size_t(m_Quality->GetCurrentIndex())];
        level.shadows = 1;
        level.shadowDistance = 20.0f;
        level.shadowProjection = 0;
        level.shadowCascades = 1;
        SetManagerInContext(kQualitySettingsSlot, m_Quality);
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            if (m_MadeRegistry)
                DestroyLightRegistry();
            SetManagerInContext(kQualitySettingsSlot, m_PreviousQuality);
            DestroySingleObject(m_Quality);
            g_CameraRenderCalls.EntriesForTests().shadowsAvailable = m_PreviousShadows;
        }
        CameraFrameGLESTest::TearDown();
    }

    // A quad of the half size at the centre, facing the camera.
    void AddQuad(const char* shaderText, const Vector3f& center, float half)
    {
        Material* material = Material::CreateMaterial(m_Scope->Add(shaderText), 0);
        m_Objects.push_back(material);
        auto* mesh = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(mesh);
        const Vector3f vertices[] = {
            {-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
        const int32_t triangles[] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(vertices, 4);
        EXPECT_TRUE(mesh->SetTrianglesChecked(triangles, 6, 0));
        mesh->RecalculateBounds();
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& quad = CreateGameObjectWithHideFlags("Quad", false, 0, components, 3);
        m_Objects.push_back(&quad);
        quad.GetTransform()->SetPosition(center);
        static_cast<MeshFilter*>(quad.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(mesh);
        static_cast<MeshRenderer*>(quad.QueryComponentExactClass(ClassID(MeshRenderer)))
            ->SetMaterialAt(material, 0);
        quad.Activate();
        m_Bounds.Encapsulate(center - Vector3f(half, half, 0.0f));
        m_Bounds.Encapsulate(center + Vector3f(half, half, 0.0f));
    }

    Camera& NewSceneCamera()
    {
        Camera& camera = NewCamera();  // 16 pixels a unit, looking down +z
        camera.SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.5f, 1.0f));
        m_Camera = &camera;
        return camera;
    }

    Light& NewShadowedLight(int type, const Vector3f& position, const Vector3f& forward)
    {
        const char* components[] = {"Transform", "Light"};
        GameObject& lamp = CreateGameObjectWithHideFlags("Lamp", false, 0, components, 2);
        m_Objects.push_back(&lamp);
        Quaternionf rotation;
        LookRotationToQuaternion(forward, Vector3f(0.0f, 1.0f, 0.0f), rotation);
        lamp.GetTransform()->SetPosition(position);
        lamp.GetTransform()->SetRotation(rotation);
        auto& light = *static_cast<Light*>(lamp.QueryComponentExactClass(ClassID(Light)));
        light.SetType(type);
        light.SetShadows(1);
        light.UpdateDerivedState();
        lamp.Activate();
        return light;
    }

    // The light's map rendered and handed to the plane, then the camera's frame.
    std::vector<uint8_t> RenderShadowedFrame()
    {
        Renderer::UpdateDirtyRenderers();
        device->BeginFrame();
        CullResults results;
        m_Camera->Cull(results);
        EXPECT_EQ(results.activeLights.lights.size(), 1u);
        std::vector<uint8_t> frame(size_t(kShadowFrameSize) * kShadowFrameSize * 4);
        if (results.activeLights.lights.size() != 1)
            return frame;
        ShaderGlobalState& state = GetShaderGlobalState();
        Matrix4x4f worldToShadow[4];
        RenderTexture* map =
            RenderShadowMap(*results.shadowCullData, results.activeLights.lights[0], m_Bounds,
                            state, worldToShadow);
        EXPECT_NE(map, nullptr);
        const int name = FastPropertyName::NameToIndex("_ShadowMapTexture");
        device->GetBuiltinMatrix(kShaderMatWorld2Shadow) = worldToShadow[0];
        state.globalProperties.SetTexture(name, map);
        m_Camera->Render(results, state, kRenderFlagSetRenderTarget);
        EXPECT_TRUE(
            device->CaptureScreenshot(0, 0, kShadowFrameSize, kShadowFrameSize, frame.data()));
        device->EndFrame();
        state.globalProperties.SetTexture(name, nullptr);
        GetTempRenderTexturePool()->ReleaseTempBuffer(map);
        return frame;
    }

    // Differences from the reviewed picture fail the test; the frame is kept
    // under the name when it differs.
    void ExpectReviewed(const std::vector<uint8_t>& frame, const char* name)
    {
        const std::vector<uint8_t> reviewed =
            ReadReviewedPicture(std::string(TAVIX_FIXED_FUNCTION_GOLDEN_DIR "/") + name,
                                kShadowFrameSize, kShadowFrameSize);
        EXPECT_FALSE(reviewed.empty()) << name << " cannot be read";
        const std::vector<PictureDifference> differences =
            reviewed.empty()
                ? std::vector<PictureDifference>{}
                : PictureDifferences(frame, reviewed, kShadowFrameSize, kShadowFrameSize, 2);
        for (size_t i = 0; i < differences.size() && i < 10; ++i)
            ADD_FAILURE() << "pixel " << differences[i].x << ", " << differences[i].y << " channel "
                          << differences[i].channel << ": " << differences[i].actual << " vs "
                          << differences[i].expected;
        if (reviewed.empty() || !differences.empty())
            KeepPicture(frame, kShadowFrameSize, kShadowFrameSize, name);
    }

    QualitySetting& Level()
    {
        return m_Quality->m_QualitySettings[size_t(m_Quality->GetCurrentIndex())];
    }

    Camera* m_Camera = nullptr;
    MinMaxAABB m_Bounds{Vector3f(1e30f, 1e30f, 1e30f), Vector3f(-1e30f, -1e30f, -1e30f)};

private:
    decltype(CameraRenderCalls::shadowsAvailable) m_PreviousShadows = nullptr;
    Object* m_PreviousQuality = nullptr;
    QualitySettings* m_Quality = nullptr;
    bool m_MadeRegistry = false;
};

// The camera, the plane and the caster quad at (x, 0.5, -2); a shadowed light.
TEST_P(ShadowsGLES, AQuadCastsAHardShadowUnderADirectionalLight)
{
    if (device == nullptr)
        return;
    if (!ShadowsAvailable(true))
        GTEST_SKIP() << "this context has no shadow maps";
    // Travelling into the view and to the right: the shadow lands one unit
    // right of the caster.
    NewSceneCamera();
    AddQuad(kGLESReceiverShader, Vector3f(0.0f, 0.0f, 0.0f), 4.0f);
    AddQuad(kGLESCasterShader.c_str(), Vector3f(-1.0f, 0.5f, -2.0f), 0.5f);
    NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 1.0f));
    const std::vector<uint8_t> frame = RenderShadowedFrame();
    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kShadowFrameSize + x) * 4]; };
    // The caster is grey at (-1, 0.5), its shadow dark at (0, 0.5), the plane
    // white elsewhere.
    EXPECT_NEAR(pixel(16, 40)[0], 128, 2);
    EXPECT_NEAR(pixel(32, 40)[0], 64, 2);
    EXPECT_EQ(pixel(48, 40)[0], 255);
    EXPECT_EQ(pixel(32, 16)[0], 255);
    ExpectReviewed(frame, "shadow-directional.png");
}

TEST_P(ShadowsGLES, AQuadCastsAHardShadowUnderASpotLight)
{
    if (device == nullptr)
        return;
    if (!ShadowsAvailable(true))
        GTEST_SKIP() << "this context has no shadow maps";
    // The light 6 units before the plane, 4 before the caster: the shadow is
    // the caster half as large again, centred at x = -1.5 + 2 x 1.5 = 1.5.
    NewSceneCamera();
    AddQuad(kGLESReceiverShader, Vector3f(0.0f, 0.0f, 0.0f), 4.0f);
    AddQuad(kGLESCasterShader.c_str(), Vector3f(0.5f, 0.5f, -2.0f), 0.5f);
    Light& light =
        NewShadowedLight(kLightSpot, Vector3f(-1.5f, 0.5f, -6.0f), Vector3f(0.0f, 0.0f, 1.0f));
    light.SetSpotAngle(90.0f);
    light.SetRange(20.0f);
    light.UpdateDerivedState();
    const std::vector<uint8_t> frame = RenderShadowedFrame();
    auto pixel = [&frame](int x, int y) { return &frame[(size_t(y) * kShadowFrameSize + x) * 4]; };
    // The caster at (0.5, 0.5), the shadow beside it at (1.5, 0.5), lit below.
    EXPECT_NEAR(pixel(40, 40)[0], 128, 2);
    EXPECT_NEAR(pixel(56, 40)[0], 64, 2);
    EXPECT_EQ(pixel(56, 16)[0], 255);
    EXPECT_EQ(pixel(8, 40)[0], 255);
    ExpectReviewed(frame, "shadow-spot.png");
}

// On a device that collects shadows on screen, the forward loop renders the
// sun's map, collects it with our "Hidden/Internal-PrePassCollectShadows"
// over the camera's depth texture and hands the screen texture to the
// plane's base pass: with hard shadows the same picture as the plane reading
// the map itself; with soft shadows (the shader's 5 x 5 filter) the same
// inside and outside the shadow, with grey steps along its edges.
TEST_P(ShadowsGLES, TheForwardLoopCollectsADirectionalShadowOnScreen)
{
    if (device == nullptr)
        return;
    if (!ShadowsAvailable(true))
        GTEST_SKIP() << "this context has no shadow maps";
    Shader* collect = m_Scope->Add(BuiltinShaderText("Internal-PrePassCollectShadows.shader"));
    ASSERT_TRUE(collect->IsSupported());
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool collects = caps.supportsScreenSpaceShadows;
    caps.supportsScreenSpaceShadows = true;
    Camera& camera = NewSceneCamera();
    AddQuad(kGLESScreenReceiverShader.c_str(), Vector3f(0.0f, 0.0f, 0.0f), 4.0f);
    AddQuad(kGLESCasterShader.c_str(), Vector3f(-1.0f, 0.5f, -2.0f), 0.5f);
    Light& sun =
        NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.0f, 1.0f));
    Renderer::UpdateDirtyRenderers();
    for (int shadows : {1, 2})
    {
        SCOPED_TRACE(shadows == 1 ? "hard" : "soft");
        sun.SetShadows(shadows);
        Level().shadows = shadows;
        if (shadows == 2)
        {
            ASSERT_TRUE(SoftShadowFilterAllowed() && caps.shaderLevel >= 30);
        }
        device->BeginFrame();
        CullResults results;
        camera.Cull(results);
        ASSERT_TRUE(camera.UsesScreenSpaceShadows());
        camera.Render(results, GetShaderGlobalState(), kRenderFlagSetRenderTarget);
        std::vector<uint8_t> frame(size_t(kShadowFrameSize) * kShadowFrameSize * 4);
        EXPECT_TRUE(
            device->CaptureScreenshot(0, 0, kShadowFrameSize, kShadowFrameSize, frame.data()));
        device->EndFrame();
        ReleaseCachedTempTextures(camera.GetTempTextureMap());

        auto pixel = [&frame](int x, int y)
        { return &frame[(size_t(y) * kShadowFrameSize + x) * 4]; };
        EXPECT_NEAR(pixel(16, 40)[0], 128, 2);
        EXPECT_NEAR(pixel(32, 40)[0], 64, 2);
        EXPECT_EQ(pixel(48, 40)[0], 255);
        EXPECT_EQ(pixel(32, 16)[0], 255);
        if (shadows == 1)
        {
            ExpectReviewed(frame, "shadow-directional.png");
            continue;
        }
        // Along the row through the shadow, from its middle to the lit plane
        // on its right: at least one step between dark and white.
        int steps = 0;
        for (int x = 32; x < 48; ++x)
            steps += pixel(x, 40)[0] > 70 && pixel(x, 40)[0] < 250 ? 1 : 0;
        EXPECT_GE(steps, 1);
    }
    caps.supportsScreenSpaceShadows = collects;
}

TAVIX_INSTANTIATE_GLES_VERSIONS(ShadowsGLES);
}  // namespace

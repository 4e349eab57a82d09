// The skies on the OpenGL ES devices: a camera looking along +Z at the
// six-sided sky sees only the front texture and one turned to +X only the
// left one, whatever the sky's scale and far plane; the procedural sky is
// blue overhead, the ground colour below and shows the sun's disc except
// during a reflection probe's render.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/ReflectionProbes.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Draws a sky into a small display and judges it by reading the pixels back, once for each OpenGL
// ES version the suite is instantiated for. A test compiles a built-in shader, makes a material
// from it, points a camera and then runs one frame: begin, set the view, draw the sky, read, end.
// The fixture supplies flat textures, a square camera and the cleanup. Objects are collected in
// two lists because the light helper returns game objects while the rest is remembered by instance
// ID. The expected pixels are indexed as 8 columns by 4 rows.
class SkyboxGLES : public ShaderAssetsGLESTest
{
protected:
    void TearDown() override
    {
        // Without a device the tests return early, so there are no sky meshes or objects to
        // release.
        if (device != nullptr)
        {
            // The meshes are shared by all skies and not owned by a test, so they are released
            // here, before the base class is torn down at the end.
            Skybox::ReleaseMeshes();
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroyObjectImmediate(object);
            for (GameObject* object : m_GameObjects)
                DestroyObjectImmediate(object);
        }
        ShaderAssetsGLESTest::TearDown();
    }

    // Every texel has the same colour, so neither filtering nor the exact texture coordinates can
    // change what a pixel shows; only the choice of face can.
    Texture2D* FlatTexture(uint8_t r, uint8_t g, uint8_t b)
    {
        auto* texture = static_cast<Texture2D*>(
            CreateObjectFromClassID(ClassID(Texture2D), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture->GetInstanceID());
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        ImageReference image;
        EXPECT_TRUE(texture->GetWriteImageReference(image, 0, 0));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                // Four bytes per texel in the order red, green, blue, alpha. Rows are reached
                // through GetRowPtr, so the code does not depend on how far apart they lie in
                // memory.
                uint8_t* texel = image.GetRowPtr(y) + x * 4;
                texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = 255;
            }
        // The texels were written to the image in memory, so the upload has to follow them.
        texture->UploadTexture(false);
        return texture;
    }
    // A camera with a 90-degree square view at the origin.
    Camera& NewSkyCamera()
    {
        const char* components[] = {"Transform", "Camera"};
        GameObject& object = CreateGameObjectWithHideFlags("Sky camera", true, 0, components, 2);
        m_Objects.push_back(object.GetInstanceID());
        auto& camera = *static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
        // The view is kept square although the display is 8 by 4, so a pixel covers twice as much
        // of the view across as up.
        camera.SetAspect(1.0f);
        camera.SetFieldOfView(90.0f);
        camera.SetNearClipPlane(0.3f);
        camera.SetFarClipPlane(1000.0f);
        return camera;
    }
    // The display's pixels as r, g, b after the sky is drawn for the camera.
    std::vector<std::array<int, 3>> DrawSky(Material* material, Camera& camera)
    {
        // The pixels are read before EndFrame, while the frame is still open. The view matrix is
        // taken from the camera on each call, so a rotation set just before takes effect.
        BeginDrawing();
        device->SetViewMatrix(camera.GetWorldToCameraMatrix());
        Skybox::RenderSkybox(material, camera);
        std::vector<std::array<int, 3>> pixels;
        for (uint32_t pixel : ReadDisplay())
        {
            // Copying the pixel to bytes keeps the order in memory, red first, and avoids shifts
            // that would depend on the byte order of the machine.
            uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            pixels.push_back({bytes[0], bytes[1], bytes[2]});
        }
        device->EndFrame();
        return pixels;
    }

    std::vector<int> m_Objects;
    std::vector<GameObject*> m_GameObjects;
};

// Each side has its own colour and every pixel must match exactly, so one stray pixel from a
// neighbouring side fails the test. The view along +X expects _LeftTex, entry 2 of the table,
// which pins down the mirrored naming of the sides as well as the drawing.
TEST_P(SkyboxGLES, ASixSidedSkyShowsTheFaceTheCameraLooksAt)
{
    if (device == nullptr)
        return;
    Shader* shader = m_Scope->Add(BuiltinShaderText("Skybox-6Sided.shader"));
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.push_back(material->GetInstanceID());
    const struct
    {
        const char* property;
        uint8_t r, g, b;
    } faces[] = {
        {"_FrontTex", 200, 40, 40},  {"_BackTex", 40, 200, 40}, {"_LeftTex", 40, 40, 200},
        {"_RightTex", 200, 200, 40}, {"_UpTex", 40, 200, 200},  {"_DownTex", 200, 40, 200},
    };
    for (const auto& face : faces)
        material->SetTexture(FastPropertyName::NameToIndex(face.property),
                             FlatTexture(face.r, face.g, face.b));
    // One pass per side of the sky.
    ASSERT_EQ(material->GetPassCount(), 6);

    const char* components[] = {"Transform", "Camera"};
    GameObject& object = CreateGameObjectWithHideFlags("Sky camera", true, 0, components, 2);
    m_Objects.push_back(object.GetInstanceID());
    auto& camera = *static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
    // A side spans 90 degrees, so a square view turned straight at it stays within that one side
    // as long as its field of view is no wider.
    camera.SetAspect(1.0f);
    camera.SetNearClipPlane(0.3f);
    camera.SetFarClipPlane(1000.0f);

    const struct
    {
        const char* name;
        Quaternionf rotation;
        int face;
    } views[] = {
        {"along +Z", Quaternionf::Identity(), 0},
        {"along +X", Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f), 2},
    };
    for (const auto& view : views)
    {
        SCOPED_TRACE(view.name);
        object.GetTransform()->SetRotation(view.rotation);
        BeginDrawing();
        device->SetViewMatrix(camera.GetWorldToCameraMatrix());
        Skybox::RenderSkybox(material, camera);
        const auto& expected = faces[view.face];
        for (uint32_t pixel : ReadDisplay())
        {
            uint8_t bytes[4];
            std::memcpy(bytes, &pixel, 4);
            EXPECT_EQ(bytes[0], expected.r);
            EXPECT_EQ(bytes[1], expected.g);
            EXPECT_EQ(bytes[2], expected.b);
        }
        device->EndFrame();
    }
}

// Looks up, down and towards the sun with one material. The sky's exact colours are not pinned;
// the checks use margins for the blue, the known ground colour, and the difference between two
// renders for the sun. The sun is found through the render settings, so these have to exist before
// it is assigned.
TEST_P(SkyboxGLES, TheProceduralSkyIsBlueAboveGroundBelowAndHoldsTheSun)
{
    if (device == nullptr)
        return;
    Shader* shader = m_Scope->Add(BuiltinShaderText("Skybox-Procedural.shader"));
    ASSERT_TRUE(shader->IsSupported());
    Material* material = Material::CreateMaterial(shader, 0);
    m_Objects.push_back(material->GetInstanceID());
    material->SetFloat(FastPropertyName::NameToIndex("_Exposure"), 1.0f);
    // Large enough for the disc to reach the four middle pixels of so small a display.
    material->SetFloat(FastPropertyName::NameToIndex("_SunSize"), 0.3f);
    material->SetColor(FastPropertyName::NameToIndex("_GroundColor"),
                       ColorRGBA(0.4f, 0.3f, 0.2f, 1.0f));
    ASSERT_EQ(material->GetPassCount(), 1);

    // The sun, unturned, shines from -Z.
    ScopedManager<RenderSettings> settings(kRenderSettingsSlot);
    Light& sun = NewLightObject(m_GameObjects, kLightDirectional, Vector3f(0, 0, 0),
                                Quaternionf::Identity());
    sun.SetColor(ColorRGBA(0.5f, 0.25f, 0.0f, 1.0f));
    // Brings the light's derived values up to date after the colour change; the final colour read
    // near the end depends on it.
    sun.UpdateDerivedState();
    settings->m_Sun = PPtr<Object>(&sun);

    Camera& camera = NewSkyCamera();
    Transform& transform = *camera.GetGameObject().GetTransform();
    // Overhead: blue, deeper than the horizon's pale white.
    transform.SetRotation(Quaternionf(-0.70710677f, 0.0f, 0.0f, 0.70710677f));
    for (const auto& pixel : DrawSky(material, camera))
    {
        EXPECT_GT(pixel[2], pixel[0] + 60);
        EXPECT_GT(pixel[2], 200);
    }
    // Below: the ground colour everywhere.
    transform.SetRotation(Quaternionf(0.70710677f, 0.0f, 0.0f, 0.70710677f));
    for (const auto& pixel : DrawSky(material, camera))
    {
        // The ground colour times 255: 0.4 gives 102, 0.3 gives 76.5 and so 77, and 0.2 gives 51,
        // with one step allowed for rounding.
        EXPECT_NEAR(pixel[0], 102, 1);
        EXPECT_NEAR(pixel[1], 77, 1);
        EXPECT_NEAR(pixel[2], 51, 1);
    }
    // Towards the sun: its light's colour adds to the middle of the view,
    // not to the corners, and not at all while a probe renders.
    transform.SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    const auto withSun = DrawSky(material, camera);
    std::vector<std::array<int, 3>> withoutSun;
    {
        // The scope marks a probe's render as long as it lives, so the draw must happen inside the
        // block; the result is declared outside to outlast it.
        const ProbeRenderScope probeRender;
        withoutSun = DrawSky(material, camera);
    }
    const ColorRGBA& light = sun.GetFinalColor();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // With a 90-degree view the centres of the middle pixels lie about 16 degrees from the
            // axis and those of the corners about 49. The pixels between are not checked, since
            // the edge of the disc may cross them.
            const bool middle = (x == 3 || x == 4) && (y == 1 || y == 2);
            const bool corner = (x == 0 || x == 7) && (y == 0 || y == 3);
            const auto& lit = withSun[size_t(y * 8 + x)];
            const auto& unlit = withoutSun[size_t(y * 8 + x)];
            if (middle)
            {
                // The sun is added on top of the sky, so the render without it is the base. The
                // light's part is rounded to a byte and the sum capped at 255, as the display
                // would cap it.
                EXPECT_NEAR(lit[0], std::min(255, unlit[0] + int(light.r * 255.0f + 0.5f)), 1);
                EXPECT_NEAR(lit[1], std::min(255, unlit[1] + int(light.g * 255.0f + 0.5f)), 1);
            }
            else if (corner)
            {
                // Exact equality, because outside the disc the two renders should not differ at
                // all.
                EXPECT_EQ(lit, unlit);
            }
        }
}

// Parameterised tests run only when instantiated, so without this line none of the tests above
// would run.
TAVIX_INSTANTIATE_GLES_VERSIONS(SkyboxGLES);
}  // namespace

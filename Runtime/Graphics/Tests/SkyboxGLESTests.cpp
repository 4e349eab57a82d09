// The six-sided sky on the OpenGL ES devices: a camera looking along +Z sees
// only the front texture and one turned to +X only the left one, whatever
// the sky's scale and far plane.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/Tests/ShaderAssetsGLESTestFixture.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Shaders/Material.h"

namespace
{
class SkyboxGLES : public ShaderAssetsGLESTest
{
protected:
    void TearDown() override
    {
        if (device != nullptr)
        {
            Skybox::ReleaseMeshes();
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                if (Object* object = Object::IDToPointer(*it))
                    DestroyObjectImmediate(object);
        }
        ShaderAssetsGLESTest::TearDown();
    }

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
                uint8_t* texel = image.GetRowPtr(y) + x * 4;
                texel[0] = r, texel[1] = g, texel[2] = b, texel[3] = 255;
            }
        texture->UploadTexture(false);
        return texture;
    }

    std::vector<int> m_Objects;
};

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
    ASSERT_EQ(material->GetPassCount(), 6);

    const char* components[] = {"Transform", "Camera"};
    GameObject& object = CreateGameObjectWithHideFlags("Sky camera", true, 0, components, 2);
    m_Objects.push_back(object.GetInstanceID());
    auto& camera = *static_cast<Camera*>(object.QueryComponentExactClass(ClassID(Camera)));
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

TAVIX_INSTANTIATE_GLES_VERSIONS(SkyboxGLES);
}  // namespace

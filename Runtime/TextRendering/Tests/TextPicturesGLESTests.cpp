// Text and the legacy GUI on the OpenGL ES device, read back and compared
// with the reviewed pictures: a text mesh reading "Hello" seen by an
// orthographic camera (every lit pixel inside a glyph's quad), a pixel-correct
// GUI text and a GUI texture with borders drawn by the camera's GUI layer.
// The reviewed pictures in Golden/ are this test's own output, reviewed, as
// it keeps them in the test folder when they differ.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/PlayerLoop.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/Tests/ReviewedPicture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/LegacyGUI/GUILayer.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/GUIText.h"
#include "Runtime/TextRendering/Tests/FontTestSupport.h"
#include "Runtime/TextRendering/TextMesh.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"

namespace
{
const int kWidth = 64;
const int kHeight = 32;

// A frame of 3 light pixels around a blue inside.
void FrameTexel(uint8_t* t, int x, int y, int width, int height, int)
{
    const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
    t[0] = frame ? 230 : 40;
    t[1] = frame ? 230 : 90;
    t[2] = frame ? 230 : 200;
    t[3] = 255;
}

class TextPicturesGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kWidth, kHeight);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->CreateOffscreenDisplay(kWidth, kHeight));
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
                DestroyObjectImmediate(*it);
            m_Objects.clear();
            TextRenderingPrivate::FlushTextMeshGenerators();
            delete m_GUITextureShader;
            m_GUITextureShader = nullptr;
        }
        CameraFrameGLESTest::TearDown();
    }

    // DejaVu Sans at 16 pixels, one font pixel a world unit, with its
    // material on the font shader.
    TextRenderingPrivate::Font& NewFont()
    {
        TextRenderingPrivate::Font& font = NewDejaVuSansFont(m_Objects, 16);
        font.m_PixelScale = 1;
        Material* material =
            Material::CreateMaterial(m_Scope->Add(BuiltinShaderText("Font.shader")), 0);
        m_Objects.push_back(material);
        material->SetTexture(FastPropertyName::NameToIndex("_MainTex"), font.GetTexture());
        font.m_DefaultMaterial = material;
        return font;
    }
    GameObject& NewObject(const char* name, std::vector<const char*> components)
    {
        GameObject& gameObject =
            CreateGameObjectWithHideFlags(name, true, 0, components.data(), int(components.size()));
        m_Objects.push_back(&gameObject);
        return gameObject;
    }

    // One frame of every camera, read back (rows from the bottom).
    std::vector<uint8_t> RenderFrame()
    {
        Renderer::UpdateDirtyRenderers();
        device->BeginFrame();
        GetFrameStep(FrameStep::RenderCameras)();
        std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
        EXPECT_TRUE(device->CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
        device->EndFrame();
        return pixels;
    }

    BuiltinGUITextureShader* m_GUITextureShader = nullptr;
};

bool IsLit(const std::vector<uint8_t>& pixels, int x, int y)
{
    const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

// Exact where every neighbour is alike (inside glyphs, the background and the
// frame), within 3 per channel at glyph and frame edges.
void ExpectPicture(const std::vector<uint8_t>& actual, const std::string& name)
{
    const std::vector<uint8_t> expected =
        ReadReviewedPicture(std::string(TAVIX_TEXT_GOLDEN_DIR) + "/" + name, kWidth, kHeight);
    if (actual.size() != expected.size())
    {
        KeepPicture(actual, kWidth, kHeight, name);
        FAIL() << name << " cannot be read";
    }
    const std::vector<PictureDifference> differences =
        PictureDifferences(actual, expected, kWidth, kHeight, 3);
    int failures = 0;
    for (const PictureDifference& d : differences)
        if (failures++ < 10)
            ADD_FAILURE() << name << ": pixel " << d.x << ", " << d.y << " channel " << d.channel
                          << " is " << d.actual << ", not " << d.expected;
    EXPECT_EQ(failures, 0);
    if (failures != 0)
        KeepPicture(actual, kWidth, kHeight, name);
}

// One device for every picture: mesh vertex formats keep the declarations
// of the first device they met.
TEST_P(TextPicturesGLES, ATextMeshAGUITextAndAGUITexture)
{
    if (device == nullptr)
        return;
    Camera& camera = NewCamera();
    camera.SetOrthographicSize(kHeight / 2.0f);  // one unit a pixel
    ASSERT_NE(nullptr, AddComponent(camera.GetGameObject(), ClassID(GUILayer), nullptr));
    TextRenderingPrivate::Font& font = NewFont();

    // "Hello" centred on the camera.
    GameObject& meshObject = NewObject("Hello", {"Transform", "MeshRenderer", "TextMesh"});
    auto& textMesh =
        *static_cast<TextMesh*>(meshObject.QueryComponentExactClass(ClassID(TextMesh)));
    textMesh.SetFont(&font);
    textMesh.SetAnchor(4);
    textMesh.SetAlignment(1);
    textMesh.SetText("Hello");
    textMesh.SetupMeshRenderer();
    const std::vector<uint8_t> hello = RenderFrame();
    ExpectPicture(hello, "text-mesh-hello.png");
    // Every lit pixel's centre lies inside a glyph's quad (world units are
    // pixels from the display's centre).
    const Mesh& mesh = textMesh.GetMesh();
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (!IsLit(hello, x, y))
                continue;
            ++lit;
            const float px = x + 0.5f - kWidth / 2.0f, py = y + 0.5f - kHeight / 2.0f;
            bool inside = false;
            for (size_t q = 0; q + 4 <= positions.size() && !inside; q += 4)
            {
                MinMaxAABB quad;
                quad.Init();
                for (size_t v = q; v < q + 4; ++v)
                    quad.Encapsulate(positions[v]);
                inside = px >= quad.m_Min.x && px <= quad.m_Max.x && py >= quad.m_Min.y &&
                         py <= quad.m_Max.y;
            }
            EXPECT_TRUE(inside) << "pixel " << x << ", " << y;
        }
    EXPECT_GT(lit, 50);
    meshObject.Deactivate(kNormalDeactivate);

    // A pixel-correct GUI text at the middle of the screen, hanging below it.
    GameObject& textObject = NewObject("Label", {"Transform", "GUIText"});
    textObject.GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0));
    auto& guiText = *static_cast<GUIText*>(textObject.QueryComponentExactClass(ClassID(GUIText)));
    guiText.SetFont(&font);
    guiText.SetText("GUI");
    ExpectPicture(RenderFrame(), "gui-text.png");
    textObject.Deactivate(kNormalDeactivate);

    m_GUITextureShader =
        new BuiltinGUITextureShader(BuiltinShaderText("Internal-GUITexture.shader"));
    // A GUI texture of 24 by 16 pixels with borders of 3 around its middle.
    GameObject& textureObject = NewObject("Panel", {"Transform", "GUITexture"});
    textureObject.GetTransform()->SetPosition(Vector3f(0.25f, 0.25f, 0));
    textureObject.GetTransform()->SetLocalScale(Vector3f(0, 0, 1));  // the inset alone
    Texture2D* frame =
        CreateBuiltinTexture2D(nullptr, 8, 8, kTexFormatRGBA32, &FrameTexel, false, false);
    frame->SetFilterMode(0);
    m_Objects.push_back(frame);
    auto& panel =
        *static_cast<GUITexture*>(textureObject.QueryComponentExactClass(ClassID(GUITexture)));
    panel.SetTexture(frame);
    panel.SetPixelInset(Rectf(-4, -4, 24, 16));
    panel.SetBorders(3, 3, 3, 3);
    ExpectPicture(RenderFrame(), "gui-texture.png");
}

TAVIX_INSTANTIATE_GLES_VERSIONS(TextPicturesGLES);
}  // namespace

// The legacy GUI layer: the element registry, drawing order and culling, hit
// tests, GUI textures' nine-slices and DrawGUITexture, on a recording device
// whose dynamic buffer keeps the last chunk.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/LegacyGUI/GUILayer.h"
#include "Runtime/LegacyGUI/GUITexture.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Fixture for the tests below. The destructor body runs before any member goes, and members go in
// reverse order, so the listed objects are destroyed while the device, the shader and the caps
// scope still exist. Keep m_Device declared ahead of m_Shader and the textures' list.
class LegacyGUITest : public CameraScene
{
protected:
    LegacyGUITest()
    {
        // A window of 200 by 100 pixels turns viewport (0.5, 0.5) into pixel (100, 50), the point
        // most hit tests below use.
        GetRenderRegistry().SetWindowRect(Rectf(0, 0, 200, 100));
        // With no support for other sizes, a 100 x 50 texture is padded to 128 x 64, which
        // APaddedTextureDrawsItsDataPart relies on.
        GetGraphicsCaps().npotTextureSupport = 0;
    }
    ~LegacyGUITest() override
    {
        // Holds the textures of NewTexture and the one loose element of the stored form test.
        // Elements from NewElement are not listed here, since they belong to scene game objects.
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }

    // A camera with a GUI layer, seeing every layer.
    GUILayer& NewLayer()
    {
        Camera& camera = NewCamera();
        EngineString error;
        // The layer sits on the camera's own game object, so a test can get back from the layer to
        // the camera and its culling mask.
        auto* layer =
            static_cast<GUILayer*>(AddComponent(camera.GetGameObject(), ClassID(GUILayer), &error));
        return *layer;
    }

    // A GUI texture at the viewport position with the viewport size, local z
    // and layer.
    GUITexture& NewElement(Vector2f position, Vector2f size, float z = 0, int layer = 0,
                           Texture* texture = nullptr)
    {
        // Created inactive, so that layer, transform and texture are all set before Activate
        // brings the element into play.
        GameObject& gameObject = NewGameObject("Element", false);
        gameObject.SetLayer(uint32_t(layer));
        gameObject.GetTransform()->SetPosition(Vector3f(position.x, position.y, z));
        // The local scale is the size as a fraction of the viewport: (0.5, 0.5) covers 100 x 50
        // pixels of the test window, centred on the position.
        gameObject.GetTransform()->SetLocalScale(Vector3f(size.x, size.y, 1));
        EngineString error;
        auto* element =
            static_cast<GUITexture*>(AddComponent(gameObject, ClassID(GUITexture), &error));
        element->SetTexture(texture != nullptr ? texture : Texture64());
        gameObject.Activate();
        return *element;
    }

    // The fixture owns the texture through m_Objects; callers must not destroy it.
    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = NewObjectOfClass<Texture2D>();
        texture->Reset();
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        m_Objects.push_back(texture);
        return texture;
    }
    Texture2D* Texture64()
    {
        // Made on first use and then shared. A side of 64 keeps border coordinates exact in
        // binary, such as 8 / 64 = 0.125, so the tests can compare floats for equality.
        if (m_Texture64 == nullptr)
            m_Texture64 = NewTexture(64, 64);
        return m_Texture64;
    }

    // How many chunks were drawn so far.
    int Draws() { return m_Device.Buffer().draws; }

    GraphicsCapsScope m_Caps;
    LegacyGUITestDevice m_Device;
    ShaderAssetScope m_Shaders;
    BuiltinGUITextureShader m_Shader;
    std::vector<Object*> m_Objects;
    Texture2D* m_Texture64 = nullptr;
};

// The element covers x 50 to 150 and y 25 to 75, so (100, 50) is its centre and a missed hit can
// only come from the registry's state.
TEST_F(LegacyGUITest, AnElementJoinsAtTheNextRenderAndOnlyThenIsHit)
{
    GUILayer& layer = NewLayer();
    GUITexture& element = NewElement(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f));
    // Enabled, but the registry has not applied it yet.
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(100, 50, 0)));
    layer.RenderGUILayer();
    EXPECT_EQ(1, Draws());
    EXPECT_EQ(&element, layer.HitTest(Vector3f(100, 50, 0)));

    // Disabled: still hit until the next render takes it out.
    element.SetEnabled(false);
    // Hit tests see the set of elements the last render left, so the change shows only after
    // another RenderGUILayer.
    EXPECT_EQ(&element, layer.HitTest(Vector3f(100, 50, 0)));
    layer.RenderGUILayer();
    // The draw count is cumulative: staying at 1 means the second render drew nothing.
    EXPECT_EQ(1, Draws());
    EXPECT_EQ(nullptr, layer.HitTest(Vector3f(100, 50, 0)));
}

// Each case puts one element over the whole viewport. Clearing bit 3 of the mask hides layer 3
// from both drawing and hitting, while layer 2 is drawn under a full mask and still never hit.
TEST_F(LegacyGUITest, TheCullingMaskAndLayerTwoDecideDrawingAndHitting)
{
    struct Case
    {
        const char* name;
        int layer;
        uint32_t mask;
        bool drawn;
        bool hit;
    };
    const Case cases[] = {
        {"seen", 0, ~0u, true, true},
        {"culled", 3, ~0u & ~(1u << 3), false, false},
        {"layer two", 2, ~0u, true, false},
    };
    GUILayer& layer = NewLayer();
    Camera& camera =
        *static_cast<Camera*>(layer.GetGameObject().QueryComponentExactClass(ClassID(Camera)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        camera.SetCullingMask(c.mask);
        GUITexture& element = NewElement(Vector2f(0.5f, 0.5f), Vector2f(1, 1), 0, c.layer);
        // Earlier cases have already drawn, so only the difference counts.
        const int before = Draws();
        layer.RenderGUILayer();
        EXPECT_EQ(c.drawn ? 1 : 0, Draws() - before);
        EXPECT_EQ(c.hit ? &element : nullptr, layer.HitTest(Vector3f(100, 50, 0)));
        // Deactivating alone leaves the element registered; the extra render takes it out, so that
        // it cannot be hit or drawn in the next case.
        element.GetGameObject().SetActive(false);
        layer.RenderGUILayer();
    }
}

TEST_F(LegacyGUITest, HitsKeepTheHighestZAndTheSmallerIDOnTies)
{
    GUILayer& layer = NewLayer();
    GUITexture& a = NewElement(Vector2f(0.5f, 0.5f), Vector2f(1, 1), 1);
    GUITexture& b = NewElement(Vector2f(0.5f, 0.5f), Vector2f(1, 1), 1);
    NewElement(Vector2f(0.5f, 0.5f), Vector2f(1, 1), 0.5f);
    // Which of the two got the smaller ID is looked up instead of assumed from the order of
    // creation.
    GUITexture& smaller = a.GetInstanceID() < b.GetInstanceID() ? a : b;
    GUITexture& larger = &smaller == &a ? b : a;
    layer.RenderGUILayer();
    EXPECT_EQ(&smaller, layer.HitTest(Vector3f(100, 50, 0)));
    // Raising z to 2 wins at once, with no render in between: membership waits for a render, but
    // the position is read at the hit test.
    larger.GetGameObject().GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 2));
    EXPECT_EQ(&larger, layer.HitTest(Vector3f(100, 50, 0)));
    // Outside the viewport nothing is hit, even over an element.
    const Vector3f outside[] = {{-1, 50, 0}, {200, 50, 0}, {100, 100, 0}, {100, -0.5f, 0}};
    // The element covers the full viewport, so only the viewport check can refuse these points.
    // Its upper edges are exclusive: x = 200 and y = 100 are already outside.
    for (const Vector3f& point : outside)
        EXPECT_EQ(nullptr, layer.HitTest(point)) << point.x << " " << point.y;
}

// The element with the higher z is created first, so drawing in creation order would fail here.
TEST_F(LegacyGUITest, ElementsDrawLowestZFirst)
{
    GUILayer& layer = NewLayer();
    NewElement(Vector2f(0.75f, 0.5f), Vector2f(0.1f, 0.1f), 3);
    NewElement(Vector2f(0.25f, 0.5f), Vector2f(0.1f, 0.1f), -1);
    layer.RenderGUILayer();
    // The last chunk is the highest z: the element on the right.
    EXPECT_EQ(2, Draws());
    // Left edge of the element at 0.75: centre 150, width 20, so 140. The other element would give
    // 50 - 10 = 40.
    EXPECT_EQ(140.0f, m_Device.Buffer().Float(0, 0));
}

TEST_F(LegacyGUITest, AGUITextureDrawsANineSliceEvenWithoutBorders)
{
    GUILayer& layer = NewLayer();
    GUITexture& element = NewElement(Vector2f(0.5f, 0.5f), Vector2f(0.5f, 0.5f));
    // Only x is inset, which moves the left edge from 50 to 50.3 and shows the rounding to whole
    // pixels.
    element.SetPixelInset(Rectf(0.3f, 0, 0, 0));
    layer.RenderGUILayer();
    CapturingDynamicVBO& chunk = m_Device.Buffer();
    // A vertex is three position floats, four colour bytes at byte 12 and two texture coordinates,
    // which are floats 4 and 5: 12 + 4 + 8 = 24 bytes.
    ASSERT_EQ(24u, chunk.vertexStride);
    // A 4 x 4 grid of vertices makes 9 cells of two triangles each: 9 x 6 = 54 indices. Without
    // borders the outer cells have no area but are still sent.
    ASSERT_EQ(16u, chunk.VertexCount());
    ASSERT_EQ(54u, chunk.indices.size());
    // Rect (50.3, 25, 100, 50) rounded: columns 50, 50, 150, 150.
    EXPECT_EQ(50.0f, chunk.Float(0, 0));
    EXPECT_EQ(50.0f, chunk.Float(1, 0));
    EXPECT_EQ(150.0f, chunk.Float(3, 0));
    EXPECT_EQ(25.0f, chunk.Float(0, 1));
    EXPECT_EQ(75.0f, chunk.Float(15, 1));
    // The first cell: (0, 4, 1), (1, 4, 5); the last starts at vertex 10.
    EXPECT_EQ((std::vector<uint16_t>{0, 4, 1, 1, 4, 5}),
              std::vector<uint16_t>(chunk.indices.begin(), chunk.indices.begin() + 6));
    EXPECT_EQ((std::vector<uint16_t>{10, 14, 11, 11, 14, 15}),
              std::vector<uint16_t>(chunk.indices.end() - 6, chunk.indices.end()));

    // Borders in pixels, texture coordinates by the texture's size; the
    // colour is the tint at 8 bits (reset grey 0.5 gives 128).
    element.SetBorders(8, 16, 4, 2);
    // The same buffer is filled again, so chunk now shows the new slice: 50 + 8 = 58, 150 - 16 =
    // 134, 25 + 2 = 27 and 75 - 4 = 71.
    layer.RenderGUILayer();
    EXPECT_EQ(58.0f, chunk.Float(1, 0));
    EXPECT_EQ(134.0f, chunk.Float(2, 0));
    EXPECT_EQ(27.0f, chunk.Float(4, 1));
    EXPECT_EQ(71.0f, chunk.Float(8, 1));
    EXPECT_EQ(8.0f / 64, chunk.Float(1, 4));
    EXPECT_EQ(1 - 16.0f / 64, chunk.Float(2, 4));
    EXPECT_EQ(2.0f / 64, chunk.Float(4, 5));
    EXPECT_EQ(128, chunk.vertexBytes[12]);

    // A refused chunk draws nothing.
    const int before = Draws();
    // The device then returns false from ReserveChunk before it writes anything, so the caller
    // must give up without drawing.
    chunk.refuse = true;
    layer.RenderGUILayer();
    EXPECT_EQ(before, Draws());
}

// The scale is the data's share of the padded texture: 100 / 128 and 50 / 64. A 64 x 32 texture
// needs no padding, and usage mode 6 keeps a scale of 1 even at 100 x 50.
TEST_F(LegacyGUITest, APaddedTextureDrawsItsDataPart)
{
    struct Case
    {
        int width, height;
        int usageMode;
        Vector4f scaleOffset;
    };
    const Case cases[] = {
        {100, 50, 0, Vector4f(100.0f / 128, 50.0f / 64, 0, 0)},
        {64, 32, 0, Vector4f(1, 1, 0, 0)},
        {100, 50, 6, Vector4f(1, 1, 0, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        Texture2D* texture = NewTexture(c.width, c.height);
        texture->SetUsageMode(c.usageMode);
        GUITexture& element = NewElement(Vector2f(0.5f, 0.5f), Vector2f(1, 1), 0, 0, texture);
        // Nothing is rendered in this test: the scale is expected in the element's property sheet
        // as soon as the texture is set.
        const Shadron::PropertySheet::TextureProperty* slot =
            element.GetPropertySheet()->FindTextureProperty(
                FastPropertyName::NameToIndex("_MainTex"));
        ASSERT_NE(nullptr, slot);
        ASSERT_NE(nullptr, slot->scaleOffset);
        EXPECT_EQ(c.scaleOffset, *slot->scaleOffset);
    }
}

TEST_F(LegacyGUITest, DrawGUITextureDrawsAQuadWithoutBordersAndANineSliceWithThem)
{
    CapturingDynamicVBO& chunk = m_Device.Buffer();
    const ColorRGBA32 white(255, 255, 255, 255);
    DrawGUITexture(Rectf(10, 20, 30, 40), Texture64(), Rectf(0, 0, 0.5f, 1), 0, 0, 0, 0, white,
                   nullptr);
    // The vertices run bottom left, bottom right, top left, top right, so vertex 1 carries the
    // source rect's right edge, 0.5, and vertex 3 the top, y = 20.
    ASSERT_EQ(4u, chunk.VertexCount());
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), chunk.indices);
    // y downwards: the first vertex is the bottom left (10, 60) at v = 0.
    EXPECT_EQ(10.0f, chunk.Float(0, 0));
    EXPECT_EQ(60.0f, chunk.Float(0, 1));
    EXPECT_EQ(0.5f, chunk.Float(1, 4));
    EXPECT_EQ(20.0f, chunk.Float(3, 1));
    EXPECT_EQ(1, Draws());

    // This overload takes no source rect. The one border of 8 is the top one: its inner row lies
    // at y = 20 + 8 = 28 and at v = 1 - 8 / 64 = 0.875.
    DrawGUITexture(Rectf(10, 20, 30, 40), Texture64(), 0, 0, 8, 0, white, nullptr);
    ASSERT_EQ(16u, chunk.VertexCount());
    EXPECT_EQ(54u, chunk.indices.size());
    // Rows from the bottom: 60, 60, 28, 20.
    EXPECT_EQ(28.0f, chunk.Float(8, 1));
    EXPECT_EQ(1 - 8.0f / 64, chunk.Float(8, 5));

    // The error has to be announced before the call that logs it. The draw count then stays at 2.
    TestLog::ExpectError("DrawGUITexture: texture is null");
    DrawGUITexture(Rectf(0, 0, 1, 1), nullptr, 0, 0, 0, 0, white, nullptr);
    EXPECT_EQ(2, Draws());
}

TEST_F(LegacyGUITest, TheStoredFormKeepsItsStreamOrder)
{
    auto* element = NewObjectOfClass<GUITexture>();
    element->Reset();
    m_Objects.push_back(element);
    // The default tint is pinned down here; the byte 128 expected in the nine-slice test follows
    // from it.
    EXPECT_EQ(ColorRGBA(0.5f, 0.5f, 0.5f, 0.5f), element->GetColor());
    element->SetColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1));
    element->SetPixelInset(Rectf(1, 2, 3, 4));
    element->SetBorders(5, 6, 7, 8);
    // The inset and border values all differ, so two fields swapped in the stream would show. The
    // element was given no game object and no texture, hence the (0, 0) references.
    CheckObjectStoredForm(*element,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.Reference(0, 0);
                              b.F32(0.25f).F32(0.5f).F32(0.75f).F32(1);
                              b.F32(1).F32(2).F32(3).F32(4);
                              b.I32(5).I32(6).I32(7).I32(8);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*element, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ("PPtr<Texture>", NodeAt(tree, "m_Texture", &flags));
    EXPECT_EQ(uint32_t(kFieldScript), flags);
    EXPECT_EQ("ColorRGBA", NodeAt(tree, "m_Color", &flags));
    EXPECT_EQ(uint32_t(kFieldScript), flags);
    EXPECT_EQ("Rectf", NodeAt(tree, "m_PixelInset"));
    EXPECT_EQ("int", NodeAt(tree, "m_BottomBorder"));
}
}  // namespace

// Lens flares: the manager's slots and camera lists, fading by visibility with
// a raycaster double, the layout rectangles, the quads one flare makes, the
// stored forms, and the component and camera layer registering themselves.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Graphics/Tests/FlareRaycasterDouble.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ObjectModel/IRaycast.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

namespace
{
// The drawing code writes vertices through an untyped pointer, so the order and sizes of these
// fields must match what it writes: position, packed colour, texture coordinate.
struct FlareQuadVertex
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

// Keeps every chunk drawn.
class QuadKeepingVBO : public DynamicVBO
{
public:
    // Hands out m_Pending as the memory to write to. The byte size, stride × maxVertices, is
    // turned into a number of records, so a stride of 24 with 4 vertices gives 4 records when a
    // record has 24 bytes. The second output pointer is left untouched.
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t, int32_t mode,
                      void** outVertices, void**) override
    {
        primitive = mode;
        m_Pending.assign(size_t(stride) * maxVertices / sizeof(FlareQuadVertex), {});
        *outVertices = m_Pending.data();
        return true;
    }
    // Cuts the reserved records down to the ones committed, so a kept chunk's size is its vertex
    // count.
    void CommitChunk(uint32_t vertexCount, uint32_t) override { m_Pending.resize(vertexCount); }
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override
    {
        // A copy is kept, because the next ReserveChunk overwrites m_Pending. A chunk that is
        // committed but not drawn does not show up in chunks.
        chunks.push_back(m_Pending);
    }

    // Stays -1 until a chunk has been reserved.
    int32_t primitive = -1;
    std::vector<std::vector<FlareQuadVertex>> chunks;

private:
    std::vector<FlareQuadVertex> m_Pending;
};

class FlareDevice : public PassTestDevice
{
public:
    // Runs while the object is still a FlareDevice, before the base destructors.
    ~FlareDevice() override { ReleaseDynamicVBO(); }
    DynamicVBO* CreateDynamicVBO() override { return new QuadKeepingVBO; }
    // The cast relies on CreateDynamicVBO above making nothing but QuadKeepingVBO.
    QuadKeepingVBO& Buffer() { return static_cast<QuadKeepingVBO&>(GetDynamicVBO()); }
};

// Gives the tests a virtual clock with a fixed step and destroys the objects handed to Track.
// Steps of 0.25 are exact in binary, which lets the tests compare brightness with plain equality.
class FlareTest : public CameraScene
{
protected:
    // Frames of 0.25 s once the time manager's first steps are over.
    FlareTest()
    {
        // Eight tries at most, so a time manager that does not settle cannot hang the constructor.
        for (int i = 0; i < 8 && m_Time->GetDeltaTime() != 0.25f; ++i)
            Frame();
    }
    // Clears the current camera first, then destroys the tracked objects from the newest to the
    // oldest. An object that refers to an earlier one therefore goes first, as the flare does
    // before its texture in FlareDrawTest.
    ~FlareTest() override
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // Returns its argument, so a creation call can be wrapped in place. The fixture destroys the
    // object afterwards, so a test must not destroy it as well.
    template <class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    void Frame()
    {
        // The clock has to move before the update, since the update takes its step from it.
        m_Clock.Advance(0.25);
        m_Time->Update();
    }
    // A positional source at the point, fade speed 1.
    int AddSource(FlareManager& manager, const Vector3f& point, bool directional = false)
    {
        const int slot = manager.AddFlare();
        // No asset is given, as fading does not need one. The 6 is the set of ignored layers,
        // which the ray mask later shows inverted.
        manager.UpdateFlare(slot, nullptr, point, directional, ColorRGBA(1, 1, 1, 1), 1u, 6u, 1.0f,
                            1.0f);
        return slot;
    }

    // Declared before m_Time, so the clock exists when the time manager is built and outlives it.
    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    std::vector<Object*> m_Objects;
};

// One camera is added before the slots and one after them, so both ways for a brightness list to
// reach the length of the slot list are covered.
TEST_F(FlareTest, SlotsAreReusedAndStartDarkForEveryCamera)
{
    FlareManager manager;
    Camera& first = NewCamera();
    Camera& second = NewCamera(Vector3f(0.0f, 0.0f, 1.0f));
    manager.AddCamera(first);
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_EQ(manager.AddFlare(), 1);
    const FlareSlot& fresh = manager.GetSlots()[1];
    EXPECT_EQ(fresh.layer, ~0u);
    EXPECT_EQ(fresh.ignoreLayers, ~0u);
    EXPECT_EQ(fresh.fadeSpeed, 3.0f);
    EXPECT_EQ(fresh.brightness, 0.0f);
    manager.AddCamera(second);
    // A camera that comes late gets an entry for both slots already there.
    ASSERT_EQ(manager.GetBrightness(second)->size(), 2u);

    // Slot 0 brightens for the first camera, is freed and taken again.
    manager.UpdateFlare(0, nullptr, Vector3f(0.0f, 0.0f, 10.0f), false, ColorRGBA(1, 1, 1, 1), 1u,
                        0u, 1.0f, 1.0f);
    // Update fades for the current camera, so only the first camera's list changes here.
    GetRenderRegistry().SetCurrentCamera(&first);
    Frame();
    manager.Update();
    // One step of 0.25 s at fade speed 1.
    EXPECT_EQ((*manager.GetBrightness(first))[0], 0.25f);
    manager.RemoveFlare(0);
    // The freed index is handed out again before the list grows. Its old brightness of 0.25 must
    // be gone, or the new flare would start out lit.
    EXPECT_EQ(manager.AddFlare(), 0);
    EXPECT_EQ((*manager.GetBrightness(first))[0], 0.0f);
    EXPECT_EQ((*manager.GetBrightness(second))[0], 0.0f);
    // Slots 0 and 1 are both taken now, so a third is appended and the cameras' lists grow with
    // it.
    EXPECT_EQ(manager.AddFlare(), 2);
    EXPECT_EQ(manager.GetBrightness(second)->size(), 3u);

    manager.RemoveCamera(second);
    // Null tells an unregistered camera apart from one with an empty list.
    EXPECT_EQ(manager.GetBrightness(second), nullptr);
    manager.RemoveCamera(second);  // nothing to drop
}

// Fading in adds 0.25 × 1 a frame and fading out takes half of that, 0.125, so going from 1 back
// to 0 needs 1 / 0.125 = 8 frames.
TEST_F(FlareTest, AHiddenSourceFadesOutInTwiceTheTimeItTakesToFadeIn)
{
    FlareRaycasterDouble raycaster;
    FlareManager manager;
    Camera& camera = NewCamera();
    manager.AddCamera(camera);
    const int slot = AddSource(manager, Vector3f(0.0f, 0.0f, 10.0f));
    GetRenderRegistry().SetCurrentCamera(&camera);
    ASSERT_EQ(m_Time->GetDeltaTime(), 0.25f);

    // Visible: 1 / fade speed = 1 s, four frames.
    std::vector<float> values;
    // The fifth frame checks that the brightness stops at 1.
    for (int i = 0; i < 5; ++i)
    {
        Frame();
        manager.Update();
        values.push_back((*manager.GetBrightness(camera))[size_t(slot)]);
    }
    EXPECT_EQ(values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
    // One ray a frame, also in the last frame when the brightness is already full.
    ASSERT_EQ(raycaster.rays.size(), 5u);
    // The ray runs from the camera to the source with a unit direction, and its length of 10 is
    // the distance between them, so colliders behind the source do not count.
    EXPECT_EQ(raycaster.rays[0].direction, Vector3f(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(raycaster.lengths[0], 10.0f);
    // The ignored layers inverted: ~6 leaves out bits 1 and 2 and keeps the rest.
    EXPECT_EQ(raycaster.masks[0], ~6u);

    // Hidden by a collider: 2 / fade speed = 2 s, eight frames.
    raycaster.hidden = true;
    int frames = 0;
    // The bound of 20 ends the loop if the brightness never reaches 0; the count below then fails.
    while ((*manager.GetBrightness(camera))[size_t(slot)] > 0.0f && frames < 20)
    {
        Frame();
        manager.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 8);
}

// Each case runs one frame from darkness: 0.25 means the source counted as visible, 0 that it did
// not. The number of rays shows whether the answer came from a cast or was settled before one.
TEST_F(FlareTest, WhatCountsAsVisible)
{
    Camera& camera = NewCamera();
    camera.SetOrthographic(true);
    // Half the view height is 5 and the aspect is 1, so x and y run from -5 to 5. The border cases
    // at x = -5 and y = 5 lie exactly on the edge, and the edge counts as outside.
    camera.SetOrthographicSize(5.0f);
    camera.SetAspect(1.0f);
    GetRenderRegistry().SetCurrentCamera(&camera);
    struct Case
    {
        const char* what;
        Vector3f point;
        bool directional;
        bool raycaster;
        float expected;  // after one frame
        // Sources outside the view expect 0, as they are rejected before any cast.
        size_t rays;
    };
    const Case cases[] = {
        {"inside", Vector3f(1.0f, 1.0f, 10.0f), false, true, 0.25f, 1},
        {"on the left border", Vector3f(-5.0f, 0.0f, 10.0f), false, true, 0.0f, 0},
        {"on the top border", Vector3f(0.0f, 5.0f, 10.0f), false, true, 0.0f, 0},
        {"beyond the far plane", Vector3f(0.0f, 0.0f, 1000.0f), false, true, 0.0f, 0},
        // Light travelling toward the camera: the source ahead, cast at.
        {"directional", Vector3f(0.0f, 0.0f, -1.0f), true, true, 0.25f, 1},
        {"no raycaster", Vector3f(1.0f, 1.0f, 10.0f), false, false, 0.25f, 0},
    };
    for (const Case& c : cases)
    {
        // A new manager for each case, so the brightness starts from 0 and the source takes slot
        // 0.
        FlareManager manager;
        manager.AddCamera(camera);
        FlareRaycasterDouble raycaster;
        // The double has installed itself on construction, so it is taken out again here. It stays
        // alive, and its empty list proves that nothing was cast. Without a raycaster a source
        // inside the view counts as visible.
        if (!c.raycaster)
            SetIRaycast(nullptr);
        AddSource(manager, c.point, c.directional);
        Frame();
        manager.Update();
        EXPECT_EQ((*manager.GetBrightness(camera))[0], c.expected) << c.what;
        EXPECT_EQ(raycaster.rays.size(), c.rays) << c.what;
        if (c.directional && !raycaster.rays.empty())
        {
            // The point of a directional source is the way its light travels, so the ray goes
            // against it: (0, 0, -1) gives (0, 0, 1). With no distance to measure, the length is a
            // fixed 10000.
            EXPECT_EQ(raycaster.rays[0].direction, -c.point) << c.what;
            EXPECT_EQ(raycaster.lengths[0], 10000.0f) << c.what;
        }
    }
}

// Checks the part of the texture an image takes up for a layout and an index, with an inset of h
// at the edges. Layouts 2, 3 and 5 behave as square grids of 1, 2 and 4 cells a side: image 5 of
// layout 5 is column 5 % 4 = 1, row 5 / 4 = 1, so both axes span 0.25 to 0.5 before the inset.
TEST(FlareLayouts, ImageRectangles)
{
    struct Case
    {
        int layout, image;
        FlareImageRect expected;
    };
    // A large inset with an exact binary value, so an edge without one stands out: images 0 to 2
    // of layout 1 start at u = 0 and are pulled in at the far end alone.
    const float h = 0.125f;
    const Case cases[] = {
        {0, 0, {h, 1 - h, h, 0.5f - h}},
        {0, 4, {0.5f + h, 1 - h, 0.75f + h, 1 - h}},
        {1, 0, {0, 1 - h, 0, 0.5f - h}},
        {1, 1, {0, 0.5f - h, 0.5f, 0.75f - h}},
        {1, 2, {0, 0.5f - h, 0.75f, 1 - h}},
        {1, 4, {0.75f + h, 1 - h, 0.5f + h, 0.625f - h}},
        {2, 0, {h, 1 - h, h, 1 - h}},
        {2, 1, {h, 1 - h, 1 + h, 2 - h}},  // a whole texture height down
        {5, 5, {0.25f + h, 0.5f - h, 0.25f + h, 0.5f - h}},
        {3, 3, {0.5f + h, 1 - h, 0.5f + h, 1 - h}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = GetFlareImageRect(c.layout, c.image, h, h);
        EXPECT_FLOAT_EQ(r.uMin, c.expected.uMin) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(r.uMax, c.expected.uMax) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(r.vMin, c.expected.vMin) << c.layout << " " << c.image;
        EXPECT_FLOAT_EQ(r.vMax, c.expected.vMax) << c.layout << " " << c.image;
    }
    // Stored layouts and indices at the ends of their range stay finite (and,
    // under the sanitizers, free of overflow).
    const int extreme = std::numeric_limits<int>::min();
    for (int layout : {0, 1, 5, extreme, std::numeric_limits<int>::max(), -1})
        for (int image : {extreme, -1, std::numeric_limits<int>::max()})
        {
            const FlareImageRect r = GetFlareImageRect(layout, image, h, h);
            EXPECT_TRUE(std::isfinite(r.uMin) && std::isfinite(r.vMax)) << layout << " " << image;
        }
}

// Draws single flares into FlareDevice and reads back their vertices. The texture's width and
// height in texels differ, so mixing up the two axes changes the results.
class FlareDrawTest : public FlareTest
{
protected:
    FlareDrawTest()
    {
        // Has to be registered before anything asks for the flare material.
        m_Scope.Add("Shader \"Hidden/Internal-Flare\" { SubShader { Pass { } } }");
        m_Texture = Track(NewObjectOfClass<Texture2D>());
        m_Texture->SetTexelSize(1.0f / 64.0f, 1.0f / 32.0f);
        m_Flare = Track(NewObjectOfClass<Flare>());
        m_Flare->Reset();
        m_Flare->m_FlareTexture = PPtr<Texture>(m_Texture);
        // Layout 2 makes image 0 the whole texture, which keeps the expected coordinates simple.
        m_Flare->m_TextureLayout = 2;
    }
    // The shared material is destroyed and forgotten here, while m_Device and m_Scope still exist,
    // so that the next test does not meet a material from this one. The tracked texture and flare
    // follow in the base destructor.
    ~FlareDrawTest() override
    {
        if (Material* material = GetFlareMaterial())
            DestroySingleObject(material);
        Material::ForgetSharedMaterials();
    }
    // One frame of a fully bright source at (0, 0, 10) for a camera at the
    // origin; the element's quad.
    std::vector<FlareQuadVertex> DrawOne(const FlareElement& element, float brightness)
    {
        m_Flare->m_Elements.assign(1, element);
        FlareSlot slot{};
        // Red differs from the other channels, so the red of a vertex tells whether the light's
        // colour was applied.
        slot.color = ColorRGBA(0.5f, 1.0f, 1.0f, 1.0f);
        // Chunks of an earlier call must go, or they would be returned when this one draws
        // nothing.
        m_Device.Buffer().chunks.clear();
        m_Flare->Render(Vector3f(3.0f, 4.0f, -10.0f), slot, m_Channels, brightness);
        return m_Device.Buffer().chunks.empty() ? std::vector<FlareQuadVertex>()
                                                : m_Device.Buffer().chunks.back();
    }

    FlareDevice m_Device;
    ShaderAssetScope m_Scope;
    Texture2D* m_Texture = nullptr;
    Flare* m_Flare = nullptr;
    ChannelAssigns m_Channels;
};

// With the light's colour off, the brightness g scales the element whether fade is set or not.
// With it on, the light's red of 0.5 is applied and g counts only if fade is set.
TEST_F(FlareDrawTest, ColoursFollowTheLightColourAndTheGammaBrightness)
{
    const float b = 0.25f;
    const float g = LinearToGammaSpace(b);
    struct Case
    {
        bool useLightColor, fade;
        float red;  // of element red 1
    };
    for (const Case& c : {Case{false, false, g}, Case{false, true, g}, Case{true, false, 0.5f},
                          Case{true, true, 0.5f * g}})
    {
        FlareElement element;
        element.m_Color = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        element.m_UseLightColor = c.useLightColor;
        element.m_Fade = c.fade;
        const std::vector<FlareQuadVertex> quad = DrawOne(element, b);
        ASSERT_EQ(quad.size(), 4u);
        ColorRGBA32 expected;
        // The expected value takes the usual route to bytes, so rounding cannot make the
        // comparison fail.
        ConvertColorToColor32(expected, ColorRGBA(c.red, c.red, c.red, c.red));
        EXPECT_EQ(quad[0].color.r, expected.r) << c.useLightColor << c.fade;
    }
    EXPECT_EQ(m_Device.Buffer().primitive, kPrimitiveQuads);
}

// Position 2 moves the point (3, 4) to (-3, -4). The negative h of -1 sets the corner order: the
// first is centre − h = (-2, -3), the third centre + h = (-4, -5).
TEST_F(FlareDrawTest, TheQuadAroundItsPointOnTheLineThroughTheCentre)
{
    FlareElement element;
    element.m_Position = 2.0f;  // mirrored across the centre
    element.m_Size = 10.0f;
    element.m_Zoom = false;
    const std::vector<FlareQuadVertex> quad = DrawOne(element, 1.0f);
    ASSERT_EQ(quad.size(), 4u);
    // h = size × z × 0.01 = -1; centre = -(3, 4).
    const float hx = 0.5f / 64.0f, hy = 0.5f / 32.0f;
    EXPECT_EQ(m_Flare->GetHalfTexelSize(), Vector2f(hx, hy));
    EXPECT_EQ(quad[0].position, Vector3f(-2.0f, -3.0f, -10.0f));
    EXPECT_EQ(quad[1].position, Vector3f(-4.0f, -3.0f, -10.0f));
    EXPECT_EQ(quad[2].position, Vector3f(-4.0f, -5.0f, -10.0f));
    EXPECT_EQ(quad[3].position, Vector3f(-2.0f, -5.0f, -10.0f));
    // The first corner takes the far end of the texture and the third the near end, both drawn in
    // by half a texel.
    EXPECT_EQ(quad[0].uv, Vector2f(1.0f - hx, 1.0f - hy));
    EXPECT_EQ(quad[2].uv, Vector2f(hx, hy));

    // The half texel is measured again after a load.
    m_Texture->SetTexelSize(1.0f / 16.0f, 1.0f / 16.0f);
    DrawOne(element, 1.0f);
    // The value is cached: changing the texture alone does not alter it.
    EXPECT_EQ(m_Flare->GetHalfTexelSize(), Vector2f(hx, hy));
    m_Flare->OnAfterLoad(kDefaultAwakeFromLoad);
    DrawOne(element, 1.0f);
    // Loading drops the cached value, and the next draw measures 0.5 / 16 = 1/32.
    EXPECT_EQ(m_Flare->GetHalfTexelSize(), Vector2f(1.0f / 32.0f, 1.0f / 32.0f));
}

// Follows the components through the global manager: creation and activation register the camera
// and the source, a render fades and draws them, and disabling takes them out again.
TEST_F(FlareDrawTest, TheManagerDrawsBrightSlotsWithAnAssetForCamerasWithALayer)
{
    const char* components[] = {"Transform", "Camera", "FlareLayer"};
    GameObject& cameraObject = CreateGameObjectWithHideFlags("Eye", true, 0, components, 3);
    m_GameObjects.push_back(&cameraObject);
    Camera& camera = *static_cast<Camera*>(cameraObject.QueryComponentExactClass(ClassID(Camera)));
    EXPECT_TRUE(HasEnabledFlareLayer(camera));
    ASSERT_NE(GetFlareManager().GetBrightness(camera), nullptr);

    const char* sourceComponents[] = {"Transform", "LensFlare"};
    // Created inactive, so that the position and the asset are in place before activation takes a
    // slot.
    GameObject& source = CreateGameObjectWithHideFlags("Sun", false, 0, sourceComponents, 2);
    m_GameObjects.push_back(&source);
    source.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    auto& lens = *static_cast<LensFlare*>(source.QueryComponentExactClass(ClassID(LensFlare)));
    lens.m_Flare = PPtr<Flare>(m_Flare);
    EXPECT_EQ(lens.GetSlot(), -1);
    source.Activate();
    const int slot = lens.GetSlot();
    // The manager is shared by the process, so the test does not count on a certain index.
    ASSERT_GE(slot, 0);
    EXPECT_EQ(GetFlareManager().GetSlots()[size_t(slot)].flare, m_Flare->GetInstanceID());
    EXPECT_EQ(GetFlareManager().GetSlots()[size_t(slot)].position, Vector3f(0.0f, 0.0f, 10.0f));

    // The render fades first (fade speed 3: 0.75 a quarter second), so the
    // slot is drawn at once.
    GetRenderRegistry().SetCurrentCamera(&camera);
    GetFlareManager().RenderFlares();
    ASSERT_EQ(m_Device.Buffer().chunks.size(), 1u);
    EXPECT_EQ((*GetFlareManager().GetBrightness(camera))[size_t(slot)], 0.75f);
    // Without an asset the slot fades on but draws nothing.
    lens.m_Flare = PPtr<Flare>();
    // Writing the field does not reach the slot by itself; this call passes the cleared asset on.
    lens.UpdateFlareState();
    Frame();
    GetFlareManager().RenderFlares();
    EXPECT_EQ(m_Device.Buffer().chunks.size(), 1u);
    // 0.75 + 0.75 is held at 1. The chunk count above stays at 1 because this render adds no draw.
    EXPECT_EQ((*GetFlareManager().GetBrightness(camera))[size_t(slot)], 1.0f);

    lens.SetEnabled(false);
    EXPECT_EQ(lens.GetSlot(), -1);
    // The slot list does not shrink. The entry is only marked unused, and the index saved earlier
    // is needed because the component now reports -1.
    EXPECT_EQ(GetFlareManager().GetSlots()[size_t(slot)].used, 0);
    static_cast<FlareLayer*>(cameraObject.QueryComponentExactClass(ClassID(FlareLayer)))
        ->SetEnabled(false);
    // Disabling the layer drops the camera's whole brightness list.
    EXPECT_EQ(GetFlareManager().GetBrightness(camera), nullptr);
    EXPECT_FALSE(HasEnabledFlareLayer(camera));
}

// Compares the serialized bytes of both objects field by field. Several fields are changed from
// their defaults first, so that a missing or swapped field shows.
TEST_F(FlareTest, StoredForms)
{
    Flare* flare = Track(NewObjectOfClass<Flare>());
    flare->Reset();
    flare->m_FlareTexture.SetInstanceID(7);
    flare->m_TextureLayout = 3;
    // Reset leaves one element, which the count of 1 in the expected bytes confirms.
    flare->m_Elements[0].m_ImageIndex = 2;
    flare->m_UseFog = false;
    CheckObjectStoredForm(*flare,
                          [](ByteBuilder& b)
                          {
                              b.String("").Reference(7, 0).I32(3).U32(1);
                              b.U32(2).F32(0.0f).F32(0.5f).F32(1).F32(1).F32(1).F32(0);
                              // The flags are packed as single bytes and padded once, after the
                              // last of them.
                              b.U8(1).U8(0).U8(1).U8(1).U8(0).Align();
                          });
    LensFlare* lens = Track(NewObjectOfClass<LensFlare>());
    lens->m_Flare.SetInstanceID(8);
    lens->m_Directional = true;
    CheckObjectStoredForm(*lens,
                          [](ByteBuilder& b)
                          {
                              // The component belongs to no game object, hence the null reference
                              // ahead of the enabled byte.
                              b.Reference(0, 0).U8(1).Align();
                              b.Reference(8, 0).F32(1).F32(1).F32(1).F32(0).F32(1).F32(3);
                              b.U32(6).U8(1).Align();
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*lens, tree, kNoTransferOptions);
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_IgnoreLayers.m_Bits", &flags), "unsigned int");
    // Equality, not a bit test: the node must carry these two flags and no others.
    EXPECT_EQ(flags, kFieldHidden | kFieldBitMask);
}
}  // namespace

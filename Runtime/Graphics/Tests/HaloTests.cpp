// Halos: the manager's handles, the component's entry, and what one camera
// draws of them (the fade over the second radius, culling by distance and
// layer, the cap on the strip, the matrices put back).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Math/Vector2.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/Halo.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

namespace
{
// Vertex reads the raw chunk memory as this type, so the field order and sizes must match what the
// halo code writes.
struct HaloVertexRecord
{
    Vector3f position;
    ColorRGBA32 color;
    Vector2f uv;
};

// Keeps the vertices of the last chunk and the matrices of its draw.
class KeptChunkVBO : public DynamicVBO
{
public:
    explicit KeptChunkVBO(GfxDevice& device) : m_Device(device) {}
    bool ReserveChunk(uint32_t stride, uint32_t maxVertices, uint32_t, int32_t mode,
                      void** outVertices, void**) override
    {
        reserved = maxVertices;
        primitive = mode;
        // The filler is not zero, so a vertex that was never written cannot pass for a black one.
        m_Memory.assign(size_t(stride) * maxVertices, 0xCD);
        *outVertices = m_Memory.data();
        return true;
    }
    void CommitChunk(uint32_t vertexCount, uint32_t) override { committed = vertexCount; }
    // Counts a draw even if the chunk has no vertices. The view matrix is copied now because the
    // halo code puts the old one back after drawing.
    void DrawCommittedChunk(const ChannelAssigns*, VertexDeclaration*) override
    {
        ++draws;
        drawView = m_Device.GetViewMatrix();
    }
    // The index must lie below the reserved count, and the reference lasts until the next
    // ReserveChunk.
    const HaloVertexRecord& Vertex(size_t i) const
    {
        return reinterpret_cast<const HaloVertexRecord*>(m_Memory.data())[i];
    }

    uint32_t reserved = 0, committed = 0;
    int32_t primitive = -1;
    int draws = 0;
    Matrix4x4f drawView;

private:
    GfxDevice& m_Device;
    std::vector<uint8_t> m_Memory;
};

class HaloDevice : public PassTestDevice
{
public:
    // The buffer holds a reference to this device, so it is released while the device is still
    // whole.
    ~HaloDevice() override { ReleaseDynamicVBO(); }
    DynamicVBO* CreateDynamicVBO() override { return new KeptChunkVBO(*this); }
    KeptChunkVBO& Buffer() { return static_cast<KeptChunkVBO&>(GetDynamicVBO()); }
};

// Puts a new HaloManager in the manager slot, so handles start at 1 in each test, and draws
// through it directly.
class HaloTest : public CameraScene
{
protected:
    HaloTest()
    {
        m_Previous = GetManagerPtrFromContext(kHaloManagerSlot);
        m_Manager = NewObjectOfClass<HaloManager>();
        SetManagerInContext(kHaloManagerSlot, m_Manager);
        m_Scope.Add("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { } } }");
    }
    ~HaloTest() override
    {
        GetRenderRegistry().SetCurrentCamera(nullptr);
        // The previous manager returns to its slot before this one is destroyed, so the slot does
        // not point at a dead object.
        SetManagerInContext(kHaloManagerSlot, m_Previous);
        DestroySingleObject(m_Manager);
        if (Material* material = GetHaloMaterial())
            DestroySingleObject(material);
        Material::ForgetSharedMaterials();
    }

    // Draws for a camera at the origin looking down +z.
    void Draw(Camera& camera, Object* replacementShader = nullptr)
    {
        // The halos are drawn for the current camera; the cull results carry nothing but the
        // replacement shader.
        GetRenderRegistry().SetCurrentCamera(&camera);
        CullResults results;
        results.replacementShader = replacementShader;
        m_Manager->RenderRenderable(results, GetShaderGlobalState());
    }
    // The layer argument is a bit mask, not an index: 1 stands for layer 0. The four default
    // colour bytes differ, so swapped channels would show.
    int AddAt(float z, float size, ColorRGBA32 color = ColorRGBA32(200, 100, 50, 255),
              uint32_t layer = 1)
    {
        const int handle = m_Manager->AddHalo();
        m_Manager->UpdateHalo(handle, color, layer, Vector3f(0.0f, 0.0f, z), size);
        return handle;
    }

    HaloDevice m_Device;
    ShaderAssetScope m_Scope;
    HaloManager* m_Manager = nullptr;
    Object* m_Previous = nullptr;
};

// A new handle is the last entry's plus one, or 1 for an empty list. With 1 and 2 present,
// deleting 1 leaves 2 last, so the next is 3. Deleting that 3 makes 2 last again, and 3 is handed
// out once more.
TEST_F(HaloTest, HandlesGrowFromTheLastEntryAndDeletionKeepsTheOrder)
{
    EXPECT_EQ(m_Manager->AddHalo(), 1);  // A
    EXPECT_EQ(m_Manager->AddHalo(), 2);  // B
    m_Manager->DeleteHalo(1);
    EXPECT_EQ(m_Manager->AddHalo(), 3);  // C
    ASSERT_EQ(m_Manager->GetHalos().size(), 2u);
    EXPECT_EQ(m_Manager->GetHalos()[0].handle, 2);

    m_Manager->DeleteHalo(3);
    EXPECT_EQ(m_Manager->AddHalo(), 3);  // the newest gone: its number again
    m_Manager->DeleteHalo(2);
    m_Manager->DeleteHalo(3);
    // An unknown handle is ignored.
    m_Manager->DeleteHalo(7);  // no such entry
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    EXPECT_EQ(m_Manager->AddHalo(), 1);
    const HaloEntry& fresh = m_Manager->GetHalos()[0];
    EXPECT_EQ(fresh.color, ColorRGBA32(0, 0, 0, 255));
    EXPECT_EQ(fresh.size, 1.0f);
    EXPECT_EQ(fresh.layer, 1u);
}

// The entry appears with activation, follows the transform, and goes when the component is
// disabled.
TEST_F(HaloTest, TheComponentKeepsAnEntryWhileEnabledOnAnActiveObject)
{
    GameObject& object = NewGameObject("Glow", false);
    object.SetLayer(4);
    object.GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    auto* halo = NewObjectOfClass<Halo>();
    halo->Reset();
    EXPECT_EQ(halo->m_Color, ColorRGBA32(128, 128, 128, 255));
    EXPECT_EQ(halo->m_Size, 5.0f);
    object.AttachComponentAndNotify(*halo);
    object.Activate();
    ASSERT_EQ(halo->GetHandle(), 1);
    ASSERT_EQ(m_Manager->GetHalos().size(), 1u);
    const HaloEntry& entry = m_Manager->GetHalos()[0];
    EXPECT_EQ(entry.position, Vector3f(1.0f, 2.0f, 3.0f));
    // The entry holds the layer as a bit: layer 4 becomes 16.
    EXPECT_EQ(entry.layer, 1u << 4);
    EXPECT_EQ(entry.size, 5.0f);

    // A move reaches the entry through the transform message.
    object.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 9.0f));
    EXPECT_EQ(m_Manager->GetHalos()[0].position, Vector3f(0.0f, 0.0f, 9.0f));

    halo->SetEnabled(false);
    // Handle 0 means no entry, which is why the manager's numbers begin at 1.
    EXPECT_EQ(halo->GetHandle(), 0);
    EXPECT_TRUE(m_Manager->GetHalos().empty());
    halo->SetEnabled(true);
    EXPECT_EQ(halo->GetHandle(), 1);
}

TEST_F(HaloTest, StoredFormKeepsTheColourBytesInOrder)
{
    auto* halo = NewObjectOfClass<Halo>();
    halo->m_Color = ColorRGBA32(1, 2, 3, 4);
    halo->m_Size = 2.5f;
    // The behaviour part: its enabled byte, then the colour's four bytes as stored.
    CheckObjectStoredForm(*halo,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.U8(1).U8(2).U8(3).U8(4).F32(2.5f);
                          });
    DestroySingleObject(halo);
}

// At z = 1.5, k = int(127.5 + 0.5) = 128, so red is 200 × 129 >> 8 = 100 and alpha is 255 × 129 >>
// 8 = 128. At exactly z = 1, k is 0: the bytes all shift down to 0, yet the strip is still drawn.
// Anything nearer is dropped.
TEST_F(HaloTest, TheHaloFadesInOverItsSecondRadius)
{
    Camera& camera = NewCamera();
    struct Case
    {
        float z;
        bool drawn;
        int k;  // -1: the full colour
    };
    // Size 1: k = int(255 × (z − 1) + 0.5), each byte × (k + 1) >> 8.
    const Case cases[] = {
        {1.5f, true, 128}, {2.0f, true, -1},  {5.0f, true, -1},
        {1.0f, true, 0},   {0.9f, false, -1}, {-3.0f, false, -1},
    };
    for (const Case& c : cases)
    {
        const int handle = AddAt(c.z, 1.0f);
        Draw(camera);
        KeptChunkVBO& buffer = m_Device.Buffer();
        // A pass with no visible halo still commits a chunk of 0 vertices; otherwise the 21 of an
        // earlier case would remain here.
        ASSERT_EQ(buffer.committed, c.drawn ? 21u : 0u) << c.z;
        if (c.drawn)
        {
            auto faded = [&c](int byte) { return c.k < 0 ? byte : (byte * (c.k + 1)) >> 8; };
            EXPECT_EQ(buffer.Vertex(0).color.r, faded(200)) << c.z;
            EXPECT_EQ(buffer.Vertex(20).color.a, faded(255)) << c.z;
        }
        // Leaves the list empty, so vertex 0 belongs to the next case's halo.
        m_Manager->DeleteHalo(handle);
    }
}

// One halo takes 21 vertices: two centres, nine rim points with eight centres between them, and
// two centres. The repeated centres give triangles without area, which lets many halos share one
// strip.
TEST_F(HaloTest, TheStripAroundTheCentreInCameraSpace)
{
    Camera& camera = NewCamera();
    AddAt(4.0f, 1.0f);
    Draw(camera);
    KeptChunkVBO& buffer = m_Device.Buffer();
    ASSERT_EQ(buffer.committed, 21u);
    EXPECT_EQ(buffer.primitive, kPrimitiveTriangleStrip);
    EXPECT_EQ(buffer.draws, 1);
    // C, C, P0, C, P1, ..., C, P8, C, C.
    const Vector3f centre(0.0f, 0.0f, -4.0f + 0.333f);
    const Vector2f rimUV[9] = {{0, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0},   {1, 0.5f},
                               {1, 1},    {0.5f, 1}, {0, 1},    {0, 0.5f}};
    for (size_t i : {0u, 1u, 3u, 17u, 19u, 20u})
    {
        EXPECT_EQ(buffer.Vertex(i).position, centre) << i;
        EXPECT_EQ(buffer.Vertex(i).uv, Vector2f(0.5f, 0.5f)) << i;
    }
    // Rim points sit at the even indices 2 to 18, and the ninth repeats the first to close the
    // ring. With size 1 a coordinate u lands at 2u - 1, so (0, 0) is the corner (-1, -1).
    for (size_t k = 0; k < 9; ++k)
    {
        const HaloVertexRecord& rim = buffer.Vertex(2 + 2 * k);
        EXPECT_EQ(rim.uv, rimUV[k]) << k;
        EXPECT_EQ(rim.position.z, -4.0f) << k;
        EXPECT_EQ(rim.position.x, rimUV[k].x * 2.0f - 1.0f) << k;
        EXPECT_EQ(rim.position.y, rimUV[k].y * 2.0f - 1.0f) << k;
    }
    // Drawn with the identity view; the device's matrices put back afterwards.
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(std::memcmp(&buffer.drawView, &identity, sizeof(identity)), 0);
}

// Neither matrix is the identity, so one left behind by the drawing would differ from what was
// set.
TEST_F(HaloTest, TheDevicesMatricesArePutBack)
{
    Camera& camera = NewCamera();
    AddAt(4.0f, 1.0f);
    Matrix4x4f view, world;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    world.SetTranslate(Vector3f(-4.0f, 0.0f, 0.5f));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    Draw(camera);
    EXPECT_EQ(m_Device.Buffer().draws, 1);
    EXPECT_EQ(std::memcmp(&m_Device.GetViewMatrix(), &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&m_Device.GetWorldMatrix(), &world, sizeof(world)), 0);
}

TEST_F(HaloTest, LayersReplacementShadersAndTheCap)
{
    Camera& camera = NewCamera();
    camera.SetCullingMask(~(1u << 8));
    AddAt(10.0f, 1.0f, ColorRGBA32(255, 255, 255, 255), 1u << 8);
    Draw(camera);
    // The culling mask leaves out layer 8, and the pass ends with an empty chunk.
    EXPECT_EQ(m_Device.Buffer().committed, 0u);

    AddAt(10.0f, 1.0f);
    Draw(camera, m_Manager);                // any replacement shader
    EXPECT_EQ(m_Device.Buffer().draws, 1);  // only the first draw, with nothing in it

    // Two entries exist already, so these bring the list to 3122. The cap is 3120 halos, and 3120
    // × 21 = 65520 vertices.
    for (int i = 0; i < HaloManager::kMaxHalos; ++i)
        AddAt(10.0f, 1.0f);
    // 3122 entries with every layer in the mask: the first 3120 drawn, the
    // last two never.
    m_Manager->UpdateHalo(m_Manager->GetHalos().back().handle, ColorRGBA32(1, 2, 3, 4), 1,
                          Vector3f(0.0f, 0.0f, 10.0f), 1.0f);
    // Opens the mask for the layer 8 entry too, so it counts toward the cap.
    camera.SetCullingMask(~0u);
    Draw(camera);
    KeptChunkVBO& buffer = m_Device.Buffer();
    EXPECT_EQ(buffer.reserved, 65520u);
    EXPECT_EQ(buffer.committed, 65520u);
    // Asserts rather than expects, so a failure stops at the first bad vertex instead of reporting
    // thousands.
    for (uint32_t i = 0; i < buffer.committed; ++i)
        ASSERT_NE(buffer.Vertex(i).color, ColorRGBA32(1, 2, 3, 4)) << i;
}

// Red 128 goes through the curve and comes out near 55, while 255 and 0 map to themselves. Alpha
// is not converted and stays 128.
TEST_F(HaloTest, ColoursAreLinearisedInLinearSpace)
{
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = []
    { return int32_t(kLinearColorSpace); };
    Camera& camera = NewCamera();
    AddAt(10.0f, 1.0f, ColorRGBA32(128, 255, 0, 128));
    Draw(camera);
    // The hook is global, so it is cleared right after the draw, before any check.
    g_ColorSpaceCalls.EntriesForTests().activeColorSpace = nullptr;
    ColorRGBA32 expected;
    ConvertColorToColor32(expected,
                          ColorRGBA(GammaToLinearSpace(128 / 255.0f), 1.0f, 0.0f, 128 / 255.0f));
    EXPECT_EQ(m_Device.Buffer().Vertex(0).color, expected);
    EXPECT_EQ(expected.a, 128);
}
}  // namespace

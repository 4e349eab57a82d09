// Projectors: their queue, the frustum repairs, the stored form with the
// former field names, and what they draw over the visible renderers (the
// frustum, the ignored layers, slots whose shader ignores projectors, the
// matrices handed to the shader and the device's matrices put back).

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/StubRenderer.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Projector.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

namespace
{
// A renderer with material slots that records each draw: its subset and the
// projection matrix the device held.
class SlotRenderer : public StubRenderer
{
public:
    // The list is taken by value and moved in, so a test can pass a braced list of slots.
    SlotRenderer(int layer, std::vector<PPtr<Material>> materials)
        : StubRenderer(layer), m_Materials(std::move(materials))
    {
    }
    // The matrix is read from the device during the draw itself, because what the device holds
    // after the projector has finished says nothing about a single draw.
    void Render(int subset, const ChannelAssigns&) override
    {
        // Both vectors grow by one per draw, so subsets[i] and projections[i] describe the same
        // draw. They are not cleared between draws; a test that renders twice has to clear them
        // itself.
        subsets.push_back(subset);
        projections.push_back(GetGfxDevice().GetBuiltinMatrix(kShaderMatProjector));
    }
    int GetMaterialCount() const override { return int(m_Materials.size()); }
    // There is no range check: the index must be below GetMaterialCount(). A slot may hold an
    // empty reference, which is returned as it is.
    PPtr<Material> GetMaterialID(int index) const override { return m_Materials[size_t(index)]; }

    std::vector<int> subsets;
    std::vector<Matrix4x4f> projections;

private:
    std::vector<PPtr<Material>> m_Materials;
};

// The fixture owns what is handed to Track and destroys it in its destructor body, which runs
// before the members below and the base class are torn down.
class ProjectorTest : public CameraScene
{
protected:
    ~ProjectorTest() override
    {
        // Draw leaves the fixture's camera current, so the registry is cleared here, before the
        // camera goes with the scene. Objects are then destroyed in the reverse of the order they
        // were tracked.
        GetRenderRegistry().SetCurrentCamera(nullptr);
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            DestroySingleObject(*it);
    }
    // From this call on the fixture destroys the object, so a test must not destroy it as well.
    template <class T>
    T* Track(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }
    Material* NewMaterial(const char* shaderText)
    {
        return Track(Material::CreateMaterial(m_Scope.Add(shaderText), 0));
    }
    // A projector on an inactive object at z = -10 looking down +z.
    Projector& NewProjector(Material* material)
    {
        // The object starts inactive, so nothing is registered until a test activates it.
        // RenderRenderable and GetRenderQueue can be called directly without that.
        GameObject& object = NewGameObject("Projector", false);
        object.GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto* projector = NewObjectOfClass<Projector>();
        // Reset has to come before the material is set, since it puts the fields back to their
        // defaults: near 0.1, far 100, field of view 60 and aspect 1.
        projector->Reset();
        projector->m_Material = PPtr<Material>(material);
        object.AttachComponentAndNotify(*projector);
        return *projector;
    }
    static VisibleNode VisibleAt(SlotRenderer& renderer, const Vector3f& position)
    {
        // The box takes half extents, so this is a unit cube around the position. The same info
        // goes to the renderer and into the node, which keeps the two in agreement whichever of
        // them is read. The node holds a plain pointer, so the renderer must outlive the results.
        TransformInfo info{};
        info.worldMatrix.SetTranslate(position);
        info.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        renderer.SetTransformInfo(info);
        return VisibleNode{info, &renderer, 0.0f, 0};
    }
    void Draw(Projector& projector, CullResults& results)
    {
        // The current camera must be set first: the projector's layer is tested against that
        // camera's culling mask.
        GetRenderRegistry().SetCurrentCamera(&m_Camera);
        projector.RenderRenderable(results, GetShaderGlobalState());
    }

    // Declared first and so destroyed last among these members: the shader scope goes while the
    // device is still there.
    PassTestDevice m_Device;
    ShaderAssetScope m_Scope;
    std::vector<Object*> m_Objects;
    // The camera stands ten units behind the projector on the same axis.
    Camera& m_Camera = NewCamera(Vector3f(0.0f, 0.0f, -20.0f));
};

// Two passes, so a slot that is projected on shows up twice in the recorded subsets.
const char* const kTwoPassShader = "Shader \"Test/Projected\" { SubShader { Pass { } Pass { } } }";
// The tag sits on the subshader of the receiving renderer's material, not on the projector's own
// material.
const char* const kIgnoringShader =
    "Shader \"Test/Ignores\" { SubShader { Tags { \"IgnoreProjector\"=\"True\" } Pass { } } }";

// The neighbours 1999 and 2001 stay as they are, so exactly 2000 is moved, to 2501, and not a
// range around it.
TEST_F(ProjectorTest, TheQueueComesFromTheMaterialButTheGeometryQueueMovesOn)
{
    Material* material = NewMaterial(kTwoPassShader);
    Projector& projector = NewProjector(material);
    struct Case
    {
        int queue;
        int expected;
    };
    for (const Case& c : {Case{2000, 2501}, Case{1999, 1999}, Case{2001, 2001}, Case{3000, 3000}})
    {
        material->SetCustomRenderQueue(c.queue);
        EXPECT_EQ(projector.GetRenderQueue(), c.expected) << c.queue;
    }
    // Without a material the result is the same 2501 that a material in queue 2000 gives.
    projector.m_Material = PPtr<Material>();
    EXPECT_EQ(projector.GetRenderQueue(), 2501);

    // Registered once, while enabled on an active object.
    projector.m_Material = PPtr<Material>(material);
    // The queue is set before the object is activated, so the registration is expected under 2100,
    // a value that GetRenderQueue passes on unchanged.
    material->SetCustomRenderQueue(2100);
    projector.GetGameObject().Activate();
    const auto& callbacks = GetRenderRegistry().GetRenderCallbacks();
    // An entry counts only if both the projector and the queue match. A result of 1 therefore
    // rules out a double registration under that queue as well as a missing one.
    auto count = [&callbacks, &projector](int queue)
    {
        int found = 0;
        for (const auto& [order, renderable] : callbacks)
            found += renderable == &projector && order == queue;
        return found;
    };
    EXPECT_EQ(count(2100), 1);
    projector.SetEnabled(false);
    EXPECT_EQ(count(2100), 0);
    projector.SetEnabled(true);
    EXPECT_EQ(count(2100), 1);
    // Disabling takes the entry out, as checked above, so the registry holds no pointer to the
    // projector when the scene is destroyed.
    projector.SetEnabled(false);
}

TEST_F(ProjectorTest, CheckConsistencyKeepsTheFrustumUsable)
{
    // The far plane is kept at least 0.01 from the near one, on the side it was already on: with
    // near 5, far 5.005 becomes 5.01 but 4.999 becomes 4.99. An orthographic near plane may be
    // negative. In perspective the near plane is raised first, so 0 becomes 0.01 and far 0.015 is
    // then measured from that, giving 0.02. A tiny field of view grows to 0.00000001 in size and
    // keeps its sign.
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane, fieldOfView;
        float expectedNear, expectedFar, expectedFieldOfView;
    };
    const Case cases[] = {
        {true, 5.0f, 5.005f, 60.0f, 5.0f, 5.01f, 60.0f},
        {true, 5.0f, 4.999f, 60.0f, 5.0f, 4.99f, 60.0f},
        {true, -1.0f, 10.0f, 60.0f, -1.0f, 10.0f, 60.0f},
        {false, 0.0f, 0.015f, 60.0f, 0.01f, 0.02f, 60.0f},
        {false, 0.1f, 100.0f, 0.0f, 0.1f, 100.0f, 0.00000001f},
        {false, 0.1f, 100.0f, -0.000000001f, 0.1f, 100.0f, -0.00000001f},
    };
    // One projector without a game object serves all cases, so each round must set all five fields
    // again; the repairs of the round before are still in them.
    Projector* projector = Track(NewObjectOfClass<Projector>());
    for (const Case& c : cases)
    {
        projector->m_Orthographic = c.orthographic;
        projector->m_NearClipPlane = c.nearPlane;
        projector->m_FarClipPlane = c.farPlane;
        projector->m_FieldOfView = c.fieldOfView;
        // A zero aspect ratio is given in every case, so its repair is checked in both
        // projections.
        projector->m_AspectRatio = 0.0f;
        projector->CheckConsistency();
        EXPECT_FLOAT_EQ(projector->m_NearClipPlane, c.expectedNear) << c.nearPlane;
        EXPECT_FLOAT_EQ(projector->m_FarClipPlane, c.expectedFar) << c.farPlane;
        EXPECT_EQ(projector->m_FieldOfView, c.expectedFieldOfView) << c.fieldOfView;
        EXPECT_EQ(projector->m_AspectRatio, 0.00000001f);
    }
}

TEST_F(ProjectorTest, StoredFormAndTheFormerFieldNames)
{
    Projector* projector = Track(NewObjectOfClass<Projector>());
    projector->Reset();
    projector->m_Orthographic = true;
    projector->m_OrthographicSize = 3.0f;
    projector->m_Material.SetInstanceID(9);
    projector->m_IgnoreLayers = 1u << 8;
    // Reading the expected bytes in order: the empty game object reference, the enabled byte
    // padded to a word, then near, far, field of view, aspect ratio and the orthographic byte,
    // again padded. The size 3, the material reference 9 and the layer mask follow; 1 << 8 is
    // stored as 256.
    CheckObjectStoredForm(*projector,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0).U8(1).Align();
                              b.F32(0.1f).F32(100.0f).F32(60.0f).F32(1.0f).U8(1).Align();
                              b.F32(3.0f).Reference(9, 0).U32(256);
                          });
    TypeTree tree;
    GenerateObjectTypeTree(*projector, tree, kNoTransferOptions);
    EXPECT_EQ(tree.GetNode(0).version, 2);
    // NodeAt overwrites this, so each check of the flags has to follow its own lookup directly.
    uint32_t flags = 0;
    EXPECT_EQ(NodeAt(tree, "m_IgnoreLayers"), "BitField");
    EXPECT_EQ(NodeAt(tree, "m_IgnoreLayers.m_Bits", &flags), "unsigned int");
    EXPECT_EQ(flags, kFieldHidden | kFieldBitMask);
    EXPECT_EQ(NodeAt(tree, "m_Material", &flags), "PPtr<Material>");
    EXPECT_EQ(flags, kFieldScript);

    // The filter keeps all nodes and just two names are changed, so the old tree describes the
    // same bytes as the current one. The two fields can reach the copy only if the reader also
    // knows them by their former names.
    const TypeTree old = EditedTree(
        tree, [](const std::string&) { return true; },
        {{"m_Orthographic", "m_IsOrthoGraphic"}, {"m_OrthographicSize", "m_OrthoGraphicSize"}});
    const StreamBytes bytes = WriteObjectStream(*projector);
    Projector* copy = Track(NewObjectOfClass<Projector>());
    // The count returned must be the full length, which shows that no field was skipped or read
    // twice.
    EXPECT_EQ(ReadObjectByTypeTree(old, bytes, *copy), bytes.size());
    EXPECT_TRUE(copy->m_Orthographic);
    EXPECT_EQ(copy->m_OrthographicSize, 3.0f);
}

TEST_F(ProjectorTest, EveryPassOverEachRendererInsideButIgnoredLayersAndSlots)
{
    Material* material = NewMaterial(kTwoPassShader);
    Material* ignoring = NewMaterial(kIgnoringShader);
    Material* plain = NewMaterial("Shader \"Test/Plain\" { SubShader { Pass { } } }");
    Projector& projector = NewProjector(material);

    // Three slots for three outcomes: a plain material, one that ignores projectors and an empty
    // one. The empty slot is still drawn, which is why the subsets below are 0 and 2.
    SlotRenderer inside(0, {PPtr<Material>(plain), PPtr<Material>(ignoring), PPtr<Material>()});
    SlotRenderer onLayer8(8, {PPtr<Material>(plain)});
    SlotRenderer outside(0, {PPtr<Material>(plain)});
    projector.m_IgnoreLayers = 1u << 8;
    CullResults results;
    // The renderer is 15 units in front of the projector, between the planes at 0.1 and 100. With
    // a 60-degree view the frustum reaches about 8.7 to the side there, so x = 0 is inside and x =
    // 500 is far outside.
    results.visibleNodes.push_back(VisibleAt(inside, Vector3f(0.0f, 0.0f, 5.0f)));
    results.visibleNodes.push_back(VisibleAt(onLayer8, Vector3f(0.0f, 0.0f, 5.0f)));
    results.visibleNodes.push_back(VisibleAt(outside, Vector3f(500.0f, 0.0f, 5.0f)));

    // Two different translations, neither the identity, so a matrix that was reset or swapped
    // instead of restored would be noticed.
    Matrix4x4f view, world;
    view.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    world.SetTranslate(Vector3f(4.0f, 5.0f, 6.0f));
    m_Device.SetViewMatrix(view);
    m_Device.SetWorldMatrix(world);
    Draw(projector, results);

    // Pass by pass, slot by slot; the ignoring slot left out.
    EXPECT_EQ(inside.subsets, (std::vector<int>{0, 2, 0, 2}));
    EXPECT_TRUE(onLayer8.subsets.empty());
    EXPECT_TRUE(outside.subsets.empty());
    // A byte comparison without tolerance: the saved matrix has to be put back as it was, not
    // computed again.
    EXPECT_EQ(std::memcmp(&m_Device.GetViewMatrix(), &view, sizeof(view)), 0);
    EXPECT_EQ(std::memcmp(&m_Device.GetWorldMatrix(), &world, sizeof(world)), 0);

    // "_Projector" maps the renderer's origin, on the projector's axis, to the
    // middle of the texture (after the divide by w).
    ASSERT_FALSE(inside.projections.empty());
    // Column 3 is where the matrix sends the local point (0, 0, 0, 1). It lands on the axis only
    // if the renderer's own world matrix is part of the product. A positive w means the point is
    // in front of the projector, and both coordinates divided by it give 0.5.
    const Matrix4x4f& m = inside.projections[0];
    ASSERT_GT(m.Get(3, 3), 0.0f);
    EXPECT_NEAR(m.Get(0, 3) / m.Get(3, 3), 0.5f, 1e-5f);
    EXPECT_NEAR(m.Get(1, 3) / m.Get(3, 3), 0.5f, 1e-5f);

    // Without the layer in the camera's mask, or with a replacement shader:
    // nothing.
    inside.subsets.clear();
    projector.GetGameObject().SetLayer(3);
    m_Camera.SetCullingMask(~(1u << 3));
    Draw(projector, results);
    // The full mask comes back before the second draw, so that draw is stopped by the replacement
    // shader alone.
    m_Camera.SetCullingMask(~0u);
    results.replacementShader = material;
    Draw(projector, results);
    EXPECT_TRUE(inside.subsets.empty());
}

TEST_F(ProjectorTest, TheDistanceAndClipMatricesPutDepthInX)
{
    // The matrices depend on the transform and the planes, so no material is needed.
    Projector& projector = NewProjector(nullptr);
    projector.m_NearClipPlane = 2.0f;
    projector.m_FarClipPlane = 12.0f;
    const ProjectorMatrices m = projector.ComputeMatrices();
    // A point 7 in front of the projector (at z = -3 in the world).
    const Vector3f point(0.25f, -0.5f, -3.0f);
    // Depth is measured along the projector's axis from z = -10, which makes it 7. The distance
    // matrix divides it by the far plane, 7 / 12; the clip matrix runs from the near to the far
    // plane, 5 / 10 = 0.5. The sideways offsets of the point must not show in x.
    EXPECT_NEAR(m.distance.MultiplyPoint3(point).x, 7.0f / 12.0f, 1e-6f);
    EXPECT_NEAR(m.clip.MultiplyPoint3(point).x, (7.0f - 2.0f) / 10.0f, 1e-6f);
}
}  // namespace

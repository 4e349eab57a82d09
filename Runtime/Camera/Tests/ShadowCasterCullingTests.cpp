// The camera's shadow culling record and the jobs that find each shadowed
// light's casters.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraRenderCalls.h"
#include "Runtime/Camera/CullSceneNodes.h"
#include "Runtime/Camera/LightRegistry.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/Camera/Tests/LightTestSupport.h"
#include "Runtime/Camera/Tests/ScriptedUmbra.h"
#include "Runtime/Camera/Tests/StubRenderer.h"

namespace
{
// Stands in for the device's answer in the render call table, so shadow culling runs whatever
// graphics device the tests have.
bool AlwaysShadows(bool)
{
    return true;
}

// The up vector must not be parallel to forward, or the rotation is undefined. That is why the
// lights pointing straight down pass +z as up.
Quaternionf Facing(const Vector3f& forward, const Vector3f& up)
{
    Quaternionf q;
    LookRotationToQuaternion(forward, up, q);
    return q;
}

// Plane normals point into the volume, and a point on the plane counts as inside. With normal (0,
// 0, -1) and distance 50, z = 49.9 gives 0.1 (inside) and z = 50.1 gives -0.1 (outside).
bool Inside(const Plane& plane, const Vector3f& point)
{
    return Dot(plane.normal, point) + plane.distance >= 0.0f;
}

bool MatricesNear(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // The tolerance grows with the expected value b: 0.0001 for an entry of 0, about 0.01 for an
    // entry of 100. The expected matrix therefore belongs in the second argument.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m_Data[i] - b.m_Data[i]) > 1e-4f * (1.0f + std::fabs(b.m_Data[i])))
            return false;
    return true;
}

// A box renderer: a translation to its centre around a local box.
class CasterBox : public BaseRenderer
{
public:
    CasterBox(const Vector3f& center, float extent, int layer)
        : m_Box(center, Vector3f(extent, extent, extent)), m_Layer(layer)
    {
        // m_Box is already set here, so the transform info is filled before the box is handed to a
        // scene or a node list.
        UpdateTransformInfo();
    }
    void Render(int, const ChannelAssigns&) override {}
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterialID(int) const override { return PPtr<Material>(); }
    int GetLayer() const override { return m_Layer; }
    // Kept because RemoveRenderer needs it later; it stays -1 for boxes that never enter the
    // scene.
    void SetSceneHandle(int handle) override { m_Handle = handle; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Box.m_Center);
        m_TransformInfo.worldAABB = m_Box;
        // The local box is centred on the origin because the matrix already carries the centre;
        // using m_Box here would apply the translation twice.
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), m_Box.m_Extent);
        m_TransformInfo.transformType = 0;
    }
    const AABB& GetBox() const { return m_Box; }
    int GetHandle() const { return m_Handle; }

private:
    AABB m_Box;
    int m_Layer;
    int m_Handle = -1;
};

// A camera at the origin looking down +z (fov 60, aspect 1, near 0.3, far
// 100, shadow distance 50, close fit), a light registry and the boxes either
// in the renderer scene or in a node list of the test's own.
class ShadowCasterCullingTest : public CameraQualityScene
{
protected:
    // The exchange swaps the hook in and keeps the old one in a single step, for the destructor to
    // put back.
    ShadowCasterCullingTest()
        : m_PreviousShadows(
              std::exchange(g_CameraRenderCalls.EntriesForTests().shadowsAvailable, &AlwaysShadows))
    {
        // A registry that already exists is used as it is. The flag makes the destructor destroy
        // only one that this fixture created.
        if (GetLightRegistryPtr() == nullptr)
        {
            CreateLightRegistry();
            m_MadeRegistry = true;
        }
        Level().shadows = 1;
        Level().shadowDistance = 50.0f;
        Level().shadowProjection = 0;
    }
    ~ShadowCasterCullingTest() override
    {
        // The boxes must leave the scene here: the unique_ptrs free them only after this body, and
        // the scene would be left with dangling renderers.
        RendererScene& scene = GetRendererScene();
        for (const std::unique_ptr<CasterBox>& box : m_SceneBoxes)
            scene.RemoveRenderer(box->GetHandle());
        // Lights are destroyed before the registry, which may go only once none of this fixture's
        // lights is left.
        for (auto it = m_GameObjects.rbegin(); it != m_GameObjects.rend(); ++it)
            DestroyObjectImmediate(*it);
        m_GameObjects.clear();
        if (m_MadeRegistry)
            DestroyLightRegistry();
        g_CameraRenderCalls.EntriesForTests().shadowsAvailable = m_PreviousShadows;
    }

    Camera& NewViewCamera()
    {
        Camera& camera = NewCamera();
        // Twice the shadow distance, so that a cut at 50 and a cut at 100 can be told apart.
        camera.SetFarClipPlane(100.0f);
        camera.SetAspect(1.0f);
        return camera;
    }

    Light& NewShadowedLight(int type, const Vector3f& position, const Quaternionf& rotation)
    {
        // The light's object goes into m_GameObjects, where the destructor finds it and where a
        // test can take it off the end earlier.
        Light& light = NewLightObject(m_GameObjects, type, position, rotation);
        light.SetShadows(1);
        return light;
    }

    CasterBox& AddSceneBox(const Vector3f& center, float extent = 0.5f, bool casts = true)
    {
        // Each box has its own allocation, so the returned reference and the scene's pointer stay
        // valid when the vector grows.
        m_SceneBoxes.push_back(std::make_unique<CasterBox>(center, extent, 0));
        CasterBox& box = *m_SceneBoxes.back();
        box.SetCastShadows(casts ? 1 : 0);
        box.SetSceneHandle(GetRendererScene().AddRenderer(box));
        return box;
    }

    // A node of the test's own list.
    void AddNode(const Vector3f& center, float extent, int layer, bool casts)
    {
        m_Boxes.push_back(std::make_unique<CasterBox>(center, extent, layer));
        CasterBox& box = *m_Boxes.back();
        box.SetCastShadows(casts ? 1 : 0);
        m_Nodes.push_back(SceneNode{&box, layer, -1, 0, 0, false, false});
        // m_Boxes, m_Nodes and m_Bounds grow together: entry i of each describes the same box, and
        // the cull relies on nodes and bounds matching.
        m_Bounds.push_back(box.GetBox());
    }

    // The test's list as the cull's dynamic source, the others empty.
    void UseOwnNodes(CullResults& results)
    {
        // Clearing the sources keeps nodes of the real scene out of the result.
        for (CullingNodeList& list : results.sources)
            list = {nullptr, nullptr, 0};
        // The source points into the vectors, so AddNode must not be called again until the jobs
        // using it are done: growth would move the arrays.
        results.sources[kCullDynamicRenderers] = {m_Nodes.data(), m_Bounds.data(),
                                                  int(m_Nodes.size())};
    }

    static std::vector<const BaseRenderer*> Casters(const CullResults& results,
                                                    const ShadowCasterCulling& record)
    {
        std::vector<const BaseRenderer*> out;
        // Each output holds indices into the node list of the same source. The result is grouped
        // by source and keeps each output's order, which the expected lists depend on. Call
        // SyncFences first, since jobs fill the outputs.
        for (int k = 0; k < kCullingSourceCount; ++k)
            for (int i = 0; i < record.outputs[k].visibleCount; ++i)
                out.push_back(results.sources[k].nodes[record.outputs[k].visible[i]].renderer);
        return out;
    }

    // Kept apart from m_Boxes because only these have a scene handle to remove.
    std::vector<std::unique_ptr<CasterBox>> m_SceneBoxes;
    std::vector<std::unique_ptr<CasterBox>> m_Boxes;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;

private:
    decltype(CameraRenderCalls::shadowsAvailable) m_PreviousShadows;
    bool m_MadeRegistry = false;
};

TEST_F(ShadowCasterCullingTest, TheRecordCutsTheViewAtTheShadowDistanceAndRebuildsObliqueViews)
{
    Camera& camera = NewViewCamera();
    // Off-axis side edges still meet at the eye; a tilted near plane's do not.
    Matrix4x4f offAxis;
    // The left and right edges differ (-0.1 and 0.3), so the view is lopsided but still a pyramid
    // with its tip at the eye.
    offAxis.SetFrustum(-0.1f, 0.3f, 0.2f, -0.2f, 0.3f, 100.0f);
    Matrix4x4f oblique;
    oblique.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
    // This entry mixes half of y into clip z, which tilts the near plane and leaves the side edges
    // alone.
    oblique.Get(2, 1) = 0.5f;
    struct Case
    {
        const char* name;
        const Matrix4x4f* custom;
        int projection;
        // Tells whether worldToClip must come from a fresh standard projection instead of the
        // camera's own matrix.
        bool rebuilt;
        bool sphere;
    } cases[] = {
        {"standard, close fit", nullptr, 0, false, false},
        {"standard, stable fit", nullptr, 1, false, true},
        {"off-axis", &offAxis, 0, false, false},
        {"oblique near plane", &oblique, 0, true, false},
    };
    for (const Case& c : cases)
    {
        Level().shadowProjection = c.projection;
        // The camera is shared by all cases, so a case without a custom matrix has to reset the
        // one a previous case may have left.
        if (c.custom != nullptr)
            camera.SetProjectionMatrix(*c.custom);
        else
            camera.ResetProjectionMatrix();
        CameraCullingParameters parameters{};
        ShadowCullData data;
        PrepareShadowCullData(camera, camera.GetPosition(), nullptr, -1, parameters, data);

        // This matrix stays the camera's own even when worldToClip is rebuilt.
        EXPECT_TRUE(MatricesNear(data.cameraWorldToClip, camera.GetWorldToClipMatrix())) << c.name;
        // The expected matrix is made from the near and far distances the record itself reports,
        // times the camera's view matrix.
        Matrix4x4f standard =
            camera.CalculateProjectionMatrix(data.projectionNear, data.projectionFar);
        standard *= camera.GetWorldToCameraMatrix();
        EXPECT_TRUE(
            MatricesNear(data.worldToClip, c.rebuilt ? standard : camera.GetWorldToClipMatrix()))
            << c.name;
        Matrix4x4f identity;
        // The product is the identity only if clipToWorld inverts the matrix that was finally
        // chosen, rebuilt or not.
        identity = data.worldToClip;
        identity *= data.clipToWorld;
        EXPECT_TRUE(MatricesNear(identity, Matrix4x4f().SetIdentity())) << c.name;

        EXPECT_FLOAT_EQ(data.shadowDistance, 50.0f) << c.name;
        // 50 / 100, the shadow distance over the camera's far plane.
        EXPECT_FLOAT_EQ(data.shadowDistanceOverFar, 0.5f) << c.name;
        EXPECT_NEAR(data.viewDirection.z, 1.0f, 1e-6f) << c.name;
        const Vector3f ahead(0.0f, 0.0f, 1.0f);
        // Plane 5 is the far side and plane 4 the near side. The probes lie just on either side of
        // each cut: 50 for the shadow planes, 100 for the camera's, 0.3 for the near plane.
        EXPECT_TRUE(Inside(data.cullPlanes[5], ahead * 49.9f)) << c.name;
        EXPECT_FALSE(Inside(data.cullPlanes[5], ahead * 50.1f)) << c.name;
        EXPECT_TRUE(Inside(data.cameraCullPlanes[5], ahead * 99.9f)) << c.name;
        EXPECT_FALSE(Inside(data.cameraCullPlanes[5], ahead * 100.1f)) << c.name;
        EXPECT_FALSE(Inside(data.cullPlanes[4], ahead * 0.29f)) << c.name;
        EXPECT_TRUE(Inside(data.cullPlanes[4], ahead * 0.31f)) << c.name;

        EXPECT_EQ(data.useSphereCulling, c.sphere) << c.name;
        // Stable fit with fov 60: the sphere 0.2667 of the distance ahead.
        const float radius = c.sphere ? (1.0f - 0.4f * (2.0f / 3.0f)) * 50.0f : 1e15f;
        // The stable fit radius is (1 - 0.2667) * 50 = 36.67. Without a sphere the expected radius
        // is 1e15, whose square of 1e30 still fits a float. The tolerances are relative because
        // the values differ so much in size.
        EXPECT_NEAR(data.cullSphere.radius, radius, radius * 1e-5f) << c.name;
        EXPECT_NEAR(data.cullSqrInnerRadius, radius * radius, radius * radius * 1e-5f) << c.name;
        // The centre is at 50 - 36.67 = 13.33, so the sphere just touches the shadow distance.
        EXPECT_NEAR(data.cullSphere.center.z, c.sphere ? 50.0f - radius : 0.0f, 1e-3f) << c.name;
    }
}

TEST_F(ShadowCasterCullingTest, ADirectionalLightFromAboveCastsFromAboveTheViewOnly)
{
    Camera& camera = NewViewCamera();
    NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f),
                     Facing(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)));
    const CasterBox& inView = AddSceneBox(Vector3f(0.0f, 0.0f, 20.0f));
    // At z = 20 the view reaches 20 * tan(30 degrees) = 11.5 up and down. The tower spans y 58 to
    // 62, well out of sight, yet its shadow falls into the view.
    const CasterBox& tower = AddSceneBox(Vector3f(0.0f, 60.0f, 20.0f), 2.0f);
    AddSceneBox(Vector3f(0.0f, 0.0f, 10.0f), 0.5f, false);  // casts nothing
    AddSceneBox(Vector3f(0.0f, -30.0f, 20.0f));             // below the view
    AddSceneBox(Vector3f(0.0f, 30.0f, -20.0f));             // above and behind the camera
    AddSceneBox(Vector3f(0.0f, 30.0f, 80.0f));              // above, past the shadow distance
    AddSceneBox(Vector3f(40.0f, 30.0f, 20.0f));             // above, beside the view

    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(results.activeLights.lights.size(), 1u);
    ASSERT_EQ(results.shadowCasters.size(), 1u);
    const ShadowCasterCulling& record = results.shadowCasters[0];
    // The active light must point at the record stored in these results, not at a copy of it.
    EXPECT_EQ(results.activeLights.lights[0].shadowData, &record);
    EXPECT_EQ(record.activeLightIndex, 0);
    // The caster jobs may still be running after Cull; their outputs may be read only from here
    // on.
    results.SyncFences();
    EXPECT_EQ(Casters(results, record), (std::vector<const BaseRenderer*>{&inView, &tower}));
    // Travelling down, the light comes from above.
    EXPECT_NEAR(record.lightDirection.y, 1.0f, 1e-5f);
}

// With occlusion data the module decides which nodes may cast into the view
// instead of the light's caster planes: here everything the double's
// occluder (x from 30 on) leaves, tall or not, below or behind the view. A
// camera query that fails turns occlusion off for the cull, and the planes
// decide again.
TEST_F(ShadowCasterCullingTest, WithOcclusionTheModuleReplacesTheCasterPlanes)
{
    // Declared first, so that it is installed before the tome is loaded and is still there when
    // the scene is unloaded.
    ScriptedUmbra umbra;
    // Only the box at x = 40 is hidden; the others all have their centre at x = 0.
    umbra.occluderX = 30.0f;
    SceneSettings& settings = ScriptedUmbra::LoadOcclusionScene(2);

    Camera& camera = NewViewCamera();
    camera.SetUseOcclusionCulling(true);
    NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f),
                     Facing(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)));
    const CasterBox& inView = AddSceneBox(Vector3f(0.0f, 0.0f, 20.0f));
    const CasterBox& tower = AddSceneBox(Vector3f(0.0f, 60.0f, 20.0f), 2.0f);
    AddSceneBox(Vector3f(0.0f, 0.0f, 10.0f), 0.5f, false);  // casts nothing
    const CasterBox& below = AddSceneBox(Vector3f(0.0f, -30.0f, 20.0f));
    const CasterBox& behind = AddSceneBox(Vector3f(0.0f, 30.0f, -20.0f));
    AddSceneBox(Vector3f(40.0f, 30.0f, 20.0f));  // behind the occluder

    struct Case
    {
        // -1 lets the camera's queries succeed, 0 makes the first job fail.
        int failingJob;
        std::vector<const BaseRenderer*> casters;
        int preparations;
    } cases[] = {
        {-1, {&inView, &tower, &below, &behind}, 1},
        {0, {&inView, &tower}, 0},
    };
    for (const Case& c : cases)
    {
        // The same double serves both cases, so its script is set and its counters are cleared
        // before the cull starts any job.
        umbra.failingJob = c.failingJob;
        umbra.shadowPreparations = 0;
        umbra.shadowReceivers = 0;
        umbra.staticCasterQueries = 0;
        {
            // The inner scope ends these results before the next case and before the scene with
            // its occlusion data is unloaded.
            CullResults results;
            camera.Cull(results);
            ASSERT_EQ(results.shadowCasters.size(), 1u);
            results.SyncFences();
            EXPECT_EQ(results.occlusion.useOcclusion, c.failingJob < 0);
            EXPECT_EQ(Casters(results, results.shadowCasters[0]), c.casters) << c.failingJob;
        }
        EXPECT_EQ(umbra.shadowPreparations.load(), c.preparations) << c.failingJob;
        // The receivers: the two boxes the camera sees.
        EXPECT_EQ(umbra.shadowReceivers.load(), 2 * c.preparations) << c.failingJob;
        // The static list goes to the module's own query.
        EXPECT_EQ(umbra.staticCasterQueries.load() > 0, c.failingJob < 0) << c.failingJob;
    }
    ScriptedUmbra::UnloadOcclusionScene(settings);
}

TEST_F(ShadowCasterCullingTest, NoShadowsWithoutTheDeviceOrAShadowedLight)
{
    Camera& camera = NewViewCamera();
    Light& light =
        NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f),
                         Facing(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0.0f, 0.0f, 1.0f)));
    AddSceneBox(Vector3f(0.0f, 0.0f, 20.0f));
    {
        // A null entry means that no device can answer. It is set back before the second half, so
        // that only the light's own setting can suppress the shadows there.
        g_CameraRenderCalls.EntriesForTests().shadowsAvailable = nullptr;
        CullResults results;
        camera.Cull(results);
        EXPECT_TRUE(results.shadowCasters.empty());
        g_CameraRenderCalls.EntriesForTests().shadowsAvailable = &AlwaysShadows;
    }
    light.SetShadows(0);
    CullResults results;
    camera.Cull(results);
    // The light still counts as active; it only gets no caster record.
    EXPECT_EQ(results.activeLights.lights.size(), 1u);
    EXPECT_TRUE(results.shadowCasters.empty());
}

// Point and spot lights above the middle of the view: with the light volume
// filters a caster must also lie in the light's range sphere or spot cone.
TEST_F(ShadowCasterCullingTest, PointAndSpotLightsKeepTheirCastersToTheirVolume)
{
    Camera& camera = NewViewCamera();
    // All three boxes lie in the camera's view, which reaches 11.5 from the axis at z = 20, so
    // only the light's volume can tell them apart.
    const Vector3f lightPosition(0.0f, 10.0f, 20.0f);
    AddNode(Vector3f(0.0f, 0.0f, 20.0f), 0.5f, 0, true);    // below the light, in range
    AddNode(Vector3f(8.0f, 0.0f, 20.0f), 0.5f, 0, true);    // in range, outside a 30 degree cone
    AddNode(Vector3f(0.0f, -10.0f, 20.0f), 0.5f, 0, true);  // in the cone, out of range
    const BaseRenderer* below = m_Boxes[0].get();
    const BaseRenderer* aside = m_Boxes[1].get();
    const BaseRenderer* deep = m_Boxes[2].get();
    struct Case
    {
        const char* name;
        int type;
        // Picks the entry point: ScheduleShadowCasterCulling applies the range and cone tests,
        // while the occlusion variant leaves them out and keeps all three boxes.
        bool volumeFilters;
        std::vector<const BaseRenderer*> casters;
    } cases[] = {
        {"point", kLightPoint, true, {below, aside}},
        {"spot", kLightSpot, true, {below, deep}},
        {"point, planes only", kLightPoint, false, {below, aside, deep}},
        {"spot, planes only", kLightSpot, false, {below, aside, deep}},
    };
    for (const Case& c : cases)
    {
        Light& light = NewShadowedLight(c.type, lightPosition,
                                        Facing(Vector3f(0.0f, -1.0f, 0.0f), Vector3f(0, 0, 1)));
        // A point range of 15 drops only the deep box, whose nearest side is 19.5 away. The spot's
        // 25 reaches that box, so its cone alone decides: 15 degrees to each side, while the
        // middle of the box aside is atan(8 / 10) = 38.7 degrees off.
        light.SetRange(c.type == kLightSpot ? 25.0f : 15.0f);
        light.SetSpotAngle(30.0f);
        // Range and angle have just changed, so the values derived from them must be refreshed
        // before the cull reads the light.
        light.UpdateDerivedState();
        CullResults results;
        camera.Cull(results);
        ASSERT_EQ(results.activeLights.lights.size(), 1u) << c.name;
        // The cull of the empty scene supplies the active light and the parameters. The caster
        // jobs are then scheduled again over the test's own nodes.
        UseOwnNodes(results);
        if (c.volumeFilters)
            ScheduleShadowCasterCulling(0, 1, results);
        else
            ScheduleShadowCasterCullingWithOcclusion(1, results.parameters, results);
        ASSERT_EQ(results.shadowCasters.size(), 1u) << c.name;
        results.SyncFences();
        EXPECT_EQ(Casters(results, results.shadowCasters[0]), c.casters) << c.name;
        // Each case needs exactly one active light. The entry is popped as well, or the destructor
        // would destroy the object a second time.
        DestroyObjectImmediate(m_GameObjects.back());
        m_GameObjects.pop_back();
    }
}

// Several job ranges of a large list leave the survivors a plain loop over
// the same boxes and planes finds, in node order.
TEST_F(ShadowCasterCullingTest, RangesOfAtLeast4096NodesGiveTheSurvivorsOfOneLoop)
{
    Camera& camera = NewViewCamera();
    Light& light = NewShadowedLight(kLightDirectional, Vector3f(0.0f, 0.0f, 0.0f),
                                    Facing(Vector3f(0.3f, -1.0f, 0.2f), Vector3f(0, 0, 1)));
    // Takes layer 5 out of the mask; every seventh node below is on that layer.
    light.SetCullingMask(~(1u << 5));
    // 13288 nodes, enough for three ranges of 4096 with some left over.
    const int count = 3 * 4096 + 1000;
    for (int i = 0; i < count; ++i)
    {
        // The grid spans x -50 to 58, y -40 to 72 and z -20 to 52, so it reaches well outside the
        // view. Node 1000, for example, lands at (-47, 68, -20).
        const Vector3f center(float(i % 37) * 3.0f - 50.0f, float((i / 37) % 29) * 4.0f - 40.0f,
                              float(i / (37 * 29)) * 6.0f - 20.0f);
        // The periods 5, 7 and 11 share no factor with each other or with the grid's 37 and 29, so
        // sizes, layers and non-casters are mixed throughout the list and each range holds some of
        // every kind.
        AddNode(center, 0.5f + float(i % 5) * 0.5f, i % 7 == 0 ? 5 : 0, i % 11 != 0);
    }
    CullResults results;
    camera.Cull(results);
    UseOwnNodes(results);
    ScheduleShadowCasterCulling(0, 1, results);
    ASSERT_EQ(results.shadowCasters.size(), 1u);
    results.SyncFences();
    const ShadowCasterCulling& record = results.shadowCasters[0];

    std::vector<const BaseRenderer*> expected;
    // The loop uses the record's own planes, so it checks the splitting into ranges and the layer
    // and caster filters, not whether the planes are right.
    for (int i = 0; i < count; ++i)
        if (IntersectAABBPlanes(m_Bounds[size_t(i)], record.parameters.cullingPlanes,
                                record.parameters.cullingPlaneCount) &&
            m_Nodes[size_t(i)].layer != 5 && m_Boxes[size_t(i)]->GetCastShadows() != 0)
            expected.push_back(m_Boxes[size_t(i)].get());
    // Keeps the comparison meaningful: planes that reject nearly everything, or let at least half
    // of the nodes (6644) through, fail here.
    ASSERT_GT(expected.size(), 100u);
    ASSERT_LT(expected.size(), size_t(count) / 2);
    // Order counts too, so a range joined in the wrong place, lost or repeated shows up.
    EXPECT_EQ(Casters(results, record), expected);
}
}  // namespace

// The shadow sphere of a camera and the planes that bound where a light's
// shadow casters can lie.

#include <gtest/gtest.h>

#include <cmath>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/Tests/CameraTestScene.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/ManagerContext.h"

namespace
{
AABB Box(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(1.0f, 1.0f, 1.0f));
}

// A view from the origin along +z: its world-to-clip planes and inverse.
struct View
{
    bool orthographic;
    Plane planes[6];
    Matrix4x4f clipToWorld;
};

View MakeView(const Matrix4x4f& projection, bool orthographic)
{
    Matrix4x4f worldToView;
    worldToView.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    Matrix4x4f worldToClip = projection;
    worldToClip *= worldToView;
    View view{orthographic, {}, {}};
    ExtractProjectionPlanes(worldToClip, view.planes);
    worldToClip.Invert(view.clipToWorld);
    return view;
}

View PerspectiveView(float farPlane)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0f, 1.0f, 0.5f, farPlane);
    return MakeView(projection, false);
}

// The box [-10, 10] x [-10, 10] x [1, 50].
View BoxView()
{
    Matrix4x4f projection;
    projection.SetOrtho(-10.0f, 10.0f, -10.0f, 10.0f, 1.0f, 50.0f);
    return MakeView(projection, true);
}

ShadowCasterPlanes CasterPlanes(const View& view, int lightType, const Vector3f& light,
                                float nearFactor = 1.0f, float farFactor = 1.0f,
                                const bool* skip = nullptr)
{
    ShadowCasterPlanes out;
    CalculateShadowCasterCullingPlanes(view.orthographic, view.planes, view.clipToWorld,
                                       Vector3f(0.0f, 0.0f, 0.0f), lightType, light, out, skip,
                                       nearFactor, farFactor);
    return out;
}

bool Casts(const ShadowCasterPlanes& planes, const AABB& box)
{
    return IntersectAABBPlanes(box, planes.planes, planes.count);
}

bool HasPlane(const ShadowCasterPlanes& planes, const Plane& wanted)
{
    for (int i = 0; i < planes.count; ++i)
        if (SqrMagnitude(planes.planes[i].normal - wanted.normal) < 1e-8f &&
            std::fabs(planes.planes[i].distance - wanted.distance) < 1e-4f)
            return true;
    return false;
}

TEST(ShadowCasterPlanesTest, DirectionalLightFromAboveKeepsTallCastersAboveTheView)
{
    const View view = PerspectiveView(100.0f);
    const ShadowCasterPlanes planes = CasterPlanes(view, kLightDirectional, Vector3f(0, -1, 0));
    // The floor of the frustum and the four walls standing on its edges.
    EXPECT_EQ(planes.count, 5);
    EXPECT_TRUE(HasPlane(planes, view.planes[2]));
    EXPECT_FALSE(HasPlane(planes, view.planes[3]));

    struct Case
    {
        const char* name;
        AABB box;
        bool casts;
    } cases[] = {
        {"inside the view", Box(0, 0, 10), true},
        {"high above the view", Box(0, 80, 10), true},
        {"high above the far end", Box(0, 80, 95), true},
        {"below the view", Box(0, -40, 10), false},
        {"above, off to the side", Box(40, 80, 10), false},
        {"above, behind the camera", Box(0, 80, -5), false},
        {"above, past the far plane", Box(0, 80, 110), false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Casts(planes, c.box), c.casts) << c.name;
        if (c.casts)
        {
            EXPECT_EQ(IntersectAABBFrustum(c.box, view.planes), c.box.m_Center.y < 10.0f) << c.name;
        }
    }

    // The walls end where the far factor pulls the far edge: at half the far
    // distance.
    const ShadowCasterPlanes half =
        CasterPlanes(view, kLightDirectional, Vector3f(0, -1, 0), 1.0f, 0.5f);
    EXPECT_TRUE(Casts(half, Box(0, 80, 45)));
    EXPECT_FALSE(Casts(half, Box(0, 80, 60)));
}

TEST(ShadowCasterPlanesTest, PointAndSpotLightPlanesFollowTheLightsDistanceToEachPlane)
{
    const View view = BoxView();
    struct Case
    {
        const char* name;
        Vector3f light;
        int count;
        bool leftEdge;  // a plane through the left and bottom planes' edge
    } cases[] = {
        // Inside: every plane faces the light and no edge is a silhouette.
        {"inside", Vector3f(0, 0, 20), 6, false},
        // Below the bottom plane: it goes, the edges around it come in.
        {"below", Vector3f(-9, -15, 20), 9, true},
        // 0.005 inside the left plane: kept, but not used for an edge.
        {"on the left plane", Vector3f(-9.995f, -15, 20), 8, false},
    };
    for (const Case& c : cases)
    {
        for (int type : {int(kLightPoint), int(kLightSpot)})
        {
            const ShadowCasterPlanes planes = CasterPlanes(view, type, c.light);
            EXPECT_EQ(planes.count, c.count) << c.name;
            EXPECT_EQ(HasPlane(planes, view.planes[0]), true) << c.name;
            EXPECT_EQ(HasPlane(planes, view.planes[2]), c.light.y > -10.0f) << c.name;
            bool leftEdge = false;
            for (int i = 0; i < planes.count; ++i)
            {
                const Vector3f& n = planes.planes[i].normal;
                leftEdge |= n.x > 0.1f && n.y > 0.1f;
            }
            EXPECT_EQ(leftEdge, c.leftEdge) << c.name;
        }
    }
    const ShadowCasterPlanes inside = CasterPlanes(view, kLightPoint, Vector3f(0, 0, 20));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(HasPlane(inside, view.planes[i])) << i;

    // 0.005 outside the left plane: the plane moves out to pass through the light.
    const ShadowCasterPlanes pushed = CasterPlanes(view, kLightPoint, Vector3f(-10.005f, 0, 20));
    EXPECT_EQ(pushed.count, 6);
    EXPECT_TRUE(HasPlane(pushed, Plane{view.planes[0].normal, view.planes[0].distance + 0.005f}));
    // A light below the box casts what stands between it and the box.
    const ShadowCasterPlanes below = CasterPlanes(view, kLightPoint, Vector3f(0, -40, 20));
    EXPECT_TRUE(Casts(below, Box(0, -20, 20)));
    EXPECT_FALSE(Casts(below, Box(0, 20, 20)));
    EXPECT_FALSE(Casts(below, Box(0, -20, 60)));
}

TEST(ShadowCasterPlanesTest, OrthographicEdgesIgnoreTheFactorsAndSkippedPlanesStayOut)
{
    const View view = BoxView();
    const ShadowCasterPlanes plain = CasterPlanes(view, kLightDirectional, Vector3f(0, -1, 0));
    const ShadowCasterPlanes pulled =
        CasterPlanes(view, kLightDirectional, Vector3f(0, -1, 0), 0.25f, 0.5f);
    ASSERT_EQ(plain.count, pulled.count);
    for (int i = 0; i < plain.count; ++i)
        EXPECT_TRUE(HasPlane(pulled, plain.planes[i])) << i;

    // A skipped plane stays out, and so do the edges it would start.
    const bool skip[6] = {false, false, true, false, false, false};
    const ShadowCasterPlanes skipped =
        CasterPlanes(view, kLightDirectional, Vector3f(0, -1, 0), 1.0f, 1.0f, skip);
    EXPECT_FALSE(HasPlane(skipped, view.planes[2]));
    EXPECT_LT(skipped.count, plain.count);

    // A light slanting down through a corner: never more than ten planes.
    const ShadowCasterPlanes slanted = CasterPlanes(PerspectiveView(100.0f), kLightDirectional,
                                                    Normalize(Vector3f(0.3f, -1.0f, 0.2f)));
    EXPECT_LE(slanted.count, int(kMaxShadowCasterPlanes));
    EXPECT_GT(slanted.count, 0);
}

using ShadowSphereTest = CameraQualityScene;

TEST_F(ShadowSphereTest, OffsetFollowsTheFieldOfView)
{
    Camera& camera = NewCamera();
    struct Case
    {
        float fov;
        float offset;
    } cases[] = {{60.0f, 0.4f * (2.0f / 3.0f)}, {90.0f, 0.2f}, {180.0f, 0.0f}, {200.0f, 0.0f}};
    for (const Case& c : cases)
    {
        camera.SetFieldOfView(c.fov);
        EXPECT_NEAR(CalculateShadowSphereOffset(camera), c.offset, 1e-6f) << c.fov;
    }
    camera.SetOrthographic(true);
    EXPECT_FLOAT_EQ(CalculateShadowSphereOffset(camera), 0.4f);
}

TEST_F(ShadowSphereTest, StableFitPlacesTheSphereAheadAndCloseFitLeavesItAlone)
{
    Camera& camera = NewCamera(Vector3f(5.0f, 2.0f, 0.0f));
    camera.SetFieldOfView(60.0f);
    camera.SetFarClipPlane(1000.0f);
    Level().shadowDistance = 150.0f;
    Level().shadowProjection = 1;

    Vector3f center(0.0f, 0.0f, 0.0f);
    float radius = 1e15f;
    ASSERT_TRUE(CalculateShadowSphere(camera, center, radius));
    EXPECT_NEAR(center.x, 5.0f, 1e-4f);
    EXPECT_NEAR(center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(center.z, 40.0f, 1e-3f);
    EXPECT_NEAR(radius, 110.0f, 1e-3f);

    ShadowSphere sphere;
    float distance = 0.0f;
    float sphereRadius = 0.0f;
    GetShadowSphere(camera, sphere, distance, sphereRadius);
    EXPECT_TRUE(sphere.inUse);
    EXPECT_FLOAT_EQ(distance, 150.0f);
    EXPECT_NEAR(sphereRadius, 110.0f, 1e-3f);

    // The shadow distance never passes the far plane.
    camera.SetFarClipPlane(50.0f);
    GetShadowSphere(camera, sphere, distance, sphereRadius);
    EXPECT_FLOAT_EQ(distance, 50.0f);

    Level().shadowProjection = 0;
    center = Vector3f(1.0f, 2.0f, 3.0f);
    radius = 7.0f;
    EXPECT_FALSE(CalculateShadowSphere(camera, center, radius));
    EXPECT_EQ(center, Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(radius, 7.0f);
    GetShadowSphere(camera, sphere, distance, sphereRadius);
    EXPECT_FALSE(sphere.inUse);
    EXPECT_FLOAT_EQ(sphereRadius, distance);
}
using CascadeMaskTest = CameraQualityScene;

// A camera at the origin along +z (fov 60, near 1, far 100) with its shadow
// culling view cut at 90, and two cascades split at 30.
struct CascadeView
{
    ShadowCullData data;
    ShadowCascade cascades[2];
};

void SetUpCascadeView(Camera& camera, CascadeView& view)
{
    camera.SetFieldOfView(60.0f);
    camera.SetAspect(1.0f);
    camera.SetNearClipPlane(1.0f);
    camera.SetFarClipPlane(100.0f);
    ShadowCullData& data = view.data;
    data.camera = &camera;
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), data.cullPlanes);
    data.cullPlanes[5].distance = 90.0f;
    camera.GetWorldToClipMatrix().Invert(data.clipToWorld);
    data.shadowDistance = 90.0f;
    data.projectionNear = 1.0f;
    data.projectionFar = 100.0f;
    const float bounds[3] = {1.0f, 30.0f, 90.0f};
    for (int k = 0; k < 2; ++k)
    {
        view.cascades[k].valid = true;
        view.cascades[k].nearDistance = bounds[k];
        view.cascades[k].farDistance = bounds[k + 1];
    }
}

// Turned by the angle (radians) about the axis.
Quaternionf Turn(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

TEST_F(CascadeMaskTest, CascadesKeepTheCastersThatReachTheirSlice)
{
    CascadeView view;
    SetUpCascadeView(NewCamera(), view);
    const float kHalfPi = 1.5707963f;
    struct Case
    {
        const char* name;
        Quaternionf rotation;
        Vector3f position;
        uint32_t mask;
    } cases[] = {
        // Straight down: each cascade keeps what stands over its slice.
        {"down, in the first slice", Turn(Vector3f(1, 0, 0), kHalfPi), Vector3f(0, 0, 10), 0b01},
        {"down, high over the first", Turn(Vector3f(1, 0, 0), kHalfPi), Vector3f(0, 50, 10), 0b01},
        {"down, in the second slice", Turn(Vector3f(1, 0, 0), kHalfPi), Vector3f(0, 0, 60), 0b10},
        {"down, on the split", Turn(Vector3f(1, 0, 0), kHalfPi), Vector3f(0, 0, 30), 0b11},
        {"down, past the shadow distance", Turn(Vector3f(1, 0, 0), kHalfPi), Vector3f(0, 0, 95),
         0b10},
        // Towards the camera: a far caster shades the near slice, a near one
        // never the far slice.
        {"towards the camera, far", Turn(Vector3f(0, 1, 0), 2.0f * kHalfPi), Vector3f(0, 0, 60),
         0b11},
        {"towards the camera, near", Turn(Vector3f(0, 1, 0), 2.0f * kHalfPi), Vector3f(0, 0, 10),
         0b01},
    };
    for (const Case& c : cases)
    {
        const Vector3f forward = RotateVectorByQuat(c.rotation, Vector3f(0, 0, 1));
        ShadowCasterRecord caster;
        caster.bounds = Box(c.position.x, c.position.y, c.position.z);
        CalculateCascadeCasterMasks(&caster, 1, view.cascades, 2, c.rotation, forward, view.data);
        EXPECT_EQ(caster.cascadeMask, c.mask) << c.name;
    }
}

TEST_F(CascadeMaskTest, StableFitDropsCastersBesideTheSphereAndCloseFitKeepsOneCascade)
{
    CascadeView view;
    SetUpCascadeView(NewCamera(), view);
    const Quaternionf down = Turn(Vector3f(1, 0, 0), 1.5707963f);
    const Vector3f forward = RotateVectorByQuat(down, Vector3f(0, 0, 1));
    ASSERT_NEAR(forward.y, -1.0f, 1e-6f);
    ShadowCascade& one = view.cascades[0];
    one.sphereCenter = Vector3f(0, 0, 40);
    one.sphereRadius = 20.0f;

    ShadowCasterRecord casters[3];
    casters[0].bounds = Box(0, 100, 55);  // over the sphere: its shadow falls in it
    casters[1].bounds = Box(0, 0, 65);    // beside it, seen from above
    casters[2].bounds = Box(50, 0, 40);
    for (ShadowCasterRecord& caster : casters)
        caster.cascadeMask = 0b1010;

    // Close fit with one cascade: the masks stay as they were.
    Level().shadowProjection = 0;
    CalculateCascadeCasterMasks(casters, 3, view.cascades, 1, down, forward, view.data);
    for (const ShadowCasterRecord& caster : casters)
        EXPECT_EQ(caster.cascadeMask, 0b1010u);

    Level().shadowProjection = 1;
    CalculateCascadeCasterMasks(casters, 3, view.cascades, 1, down, forward, view.data);
    EXPECT_EQ(casters[0].cascadeMask, 1u);
    EXPECT_EQ(casters[1].cascadeMask, 0u);
    EXPECT_EQ(casters[2].cascadeMask, 0u);
}
}  // namespace

/*
 * Finds the volume in which a caster can throw a shadow into a camera's view, and marks each
 * caster with the cascades it may reach. CalculateCascadeCasterMasks cuts the view's planes to
 * each valid cascade's range, has CalculateShadowCasterCullingPlanes open that slice towards the
 * light, then tests the casters' boxes against the result. The sphere functions and the masks read
 * the same quality setting, so they agree on the fit. Nothing is kept between calls; results go to
 * the caller's outputs.
 */
#include "Runtime/Camera/ShadowCulling.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Quaternion.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/CameraGfxTypes.h"
#include "Runtime/Camera/QualitySettings.h"

namespace
{
// The clip-space direction of each frustum plane, in plane order.
const Vector3f kPlaneAxes[6] = {{-1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f},  {0.0f, -1.0f, 0.0f},
                                {0.0f, 1.0f, 0.0f},  {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}};
// The side planes around the frustum: neighbours share an edge.
const int kSideRing[4] = {0, 2, 1, 3};
const int kNearPlane = 4;
const int kFarPlane = 5;

// Without quality settings this gives 0, which the callers here treat as close fit.
int GetShadowProjection()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr ? quality->GetCurrent().shadowProjection : 0;
}

// The view runs along the negated third column. A column shorter than 1e-5 gives a zero vector,
// and CalculateShadowSphere then leaves the centre at the camera's position.
Vector3f GetViewDirection(const Matrix4x4f& cameraToWorld)
{
    const Vector3f column(cameraToWorld.Get(0, 2), cameraToWorld.Get(1, 2),
                          cameraToWorld.Get(2, 2));
    const float length = Magnitude(column);
    return length < 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : column * (-1.0f / length);
}

// Shared by the edges of one CalculateShadowCasterCullingPlanes call. The pointers are borrowed,
// planes from that function's local array, so a context must not outlive the call.
struct EdgeContext
{
    bool orthographic;
    const Plane* planes;
    const Matrix4x4f* clipToWorld;
    Vector3f eye;
    bool directional;
    Vector3f lightVector;
    float nearFactor;
    float farFactor;
    ShadowCasterPlanes* out;
};

Vector3f EdgePointToWorld(const EdgeContext& context, const Vector3f& clip)
{
    const Vector3f world = ProjectPointDivided(*context.clipToWorld, clip);
    if (context.orthographic)
        return world;
    // Scaling about the eye slides a corner along its side edge: a near factor of 20 takes it from
    // depth 0.5 to depth 10. This relies on side edges that meet at the eye, which parallel
    // orthographic ones do not.
    const float factor = clip.z < 0.0f ? context.nearFactor : context.farFactor;
    return context.eye + (world - context.eye) * factor;
}

// The plane through the edge shared by planes a and b, its ends found along
// the axis of plane c.
void AddSilhouetteEdgePlane(const EdgeContext& context, int a, int b, int c)
{
    // With a = 0, b = 2, c = 5 the edge runs from (-1, -1, -1) to (-1, -1, 1) in clip space. Plane
    // c must lie on the axis that neither a nor b uses, or the ends are not corners.
    const Vector3f side = kPlaneAxes[a] + kPlaneAxes[b];
    const Vector3f start = EdgePointToWorld(context, side - kPlaneAxes[c]);
    const Vector3f end = EdgePointToWorld(context, side + kPlaneAxes[c]);
    Vector3f edge = end - start;
    Vector3f normal;
    if (context.directional)
    {
        // With a unit edge and a unit light direction the cross product's length is the sine of
        // their angle, so the 0.001 limit below does not depend on the view's size.
        const float length = Magnitude(edge);
        edge = length < 1e-5f ? Vector3f(0.0f, 0.0f, 0.0f) : edge / length;
        normal = Cross(edge, context.lightVector);
    }
    else
    {
        normal = Cross(edge, context.lightVector - start);
    }
    // A light on the edge's line makes no plane: its normal would not be finite.
    const float length = Magnitude(normal);
    if (context.directional ? length < 0.001f : !(length > 0.0f))
        return;
    normal = normal / length;
    // Two inward normals add up to a vector into the view, which settles the inner side whichever
    // way the edge runs.
    if (Dot(normal, context.planes[a].normal + context.planes[b].normal) < 0.0f)
        normal = -normal;
    ShadowCasterPlanes& out = *context.out;
    out.planes[out.count++] = Plane{normal, -Dot(normal, start)};
}
}  // namespace

// A field of view of 60 gives 0.4 · 2/3, about 0.267. At a shadow distance of 30 the sphere then
// sits 8 ahead with radius 22, so it reaches exactly 30 along the view.
float CalculateShadowSphereOffset(const Camera& camera)
{
    if (camera.GetOrthographic())
        return 0.4f;
    const float t = 1.0f - camera.GetFieldOfView() / 180.0f;
    if (t < 0.0f)
        return 0.0f;
    if (t > 1.0f)
        return 0.4f;
    return 0.4f * t;
}

bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius)
{
    if (GetShadowProjection() == 0)
        return false;
    float shadowDistance = 0.0f;
    float farPlane = 0.0f;
    camera.GetShadowDistance(shadowDistance, farPlane);
    const float offset = CalculateShadowSphereOffset(camera);
    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    center =
        cameraToWorld.GetPosition() + GetViewDirection(cameraToWorld) * (offset * shadowDistance);
    radius = (1.0f - offset) * shadowDistance;
    return true;
}

void GetShadowSphere(const Camera& camera, ShadowSphere& outSphere, float& outShadowDistance,
                     float& outRadius)
{
    float farPlane = 0.0f;
    camera.GetShadowDistance(outShadowDistance, farPlane);
    // These fallbacks must be set before the call, because CalculateShadowSphere leaves them alone
    // under close fit.
    outRadius = outShadowDistance;
    outSphere.center = Vector3f(0.0f, 0.0f, 0.0f);
    outSphere.inUse = CalculateShadowSphere(camera, outSphere.center, outRadius);
}

void CalculateShadowCasterCullingPlanes(bool orthographic, const Plane planes[6],
                                        const Matrix4x4f& clipToWorld, const Vector3f& eye,
                                        int lightType, const Vector3f& lightVector,
                                        ShadowCasterPlanes& out, const bool* skip, float nearFactor,
                                        float farFactor)
{
    const bool directional = lightType == kLightDirectional;
    Plane adjusted[6];
    bool facing[6];
    bool usable[6];
    out.count = 0;
    for (int i = 0; i < 6; ++i)
    {
        adjusted[i] = planes[i];
        const Vector3f& n = planes[i].normal;
        bool output;
        if (directional)
        {
            // A plane is kept where the light leaves the view. For light travelling straight down,
            // the bottom plane (normal up) stays and the top one goes, so a caster above the view
            // still counts.
            facing[i] = Dot(n, lightVector) < 0.0f;
            usable[i] = true;
            output = facing[i];
        }
        else
        {
            // The light's signed distance to the plane.
            const float o = planes[i].distance + Dot(n, lightVector);
            if (o <= -0.01f)
            {
                facing[i] = false;
                usable[i] = true;
                output = false;
            }
            else
            {
                facing[i] = true;
                // A light within 0.01 of a plane almost lies in it, so a silhouette plane through
                // one of its edges would nearly repeat the plane; its edges are left out.
                usable[i] = !(o < 0.01f);
                // Moves the plane out until the light lies on it: at o = -0.004 the distance grows
                // by 0.004.
                if (o < 0.0f)
                    adjusted[i].distance -= o;
                output = true;
            }
        }
        if (output && (skip == nullptr || !skip[i]))
            out.planes[out.count++] = adjusted[i];
    }

    const EdgeContext context{orthographic, adjusted,   &clipToWorld, eye, directional,
                              lightVector,  nearFactor, farFactor,    &out};
    // An edge is on the silhouette when just one of its two planes faces the light. Only a's skip
    // flag counts, so a skipped side still forms edges with the near or far plane.
    auto silhouette = [&](int a, int b)
    { return (skip == nullptr || !skip[a]) && facing[a] != facing[b] && usable[a] && usable[b]; };
    // AddSilhouetteEdgePlane appends unchecked, so the loops test the count. Stopping early leaves
    // out planes, which can only let more casters through.
    for (int i = 0; i < 4 && out.count < kMaxShadowCasterPlanes; ++i)
    {
        const int a = kSideRing[i];
        const int b = kSideRing[(i + 1) % 4];
        if (silhouette(a, b))
            AddSilhouetteEdgePlane(context, a, b, kFarPlane);
    }
    for (int a : {kNearPlane, kFarPlane})
        for (int i = 0; i < 4 && out.count < kMaxShadowCasterPlanes; ++i)
        {
            const int b = kSideRing[i];
            if (silhouette(a, b))
                AddSilhouetteEdgePlane(context, a, b, kSideRing[(i + 1) % 4]);
        }
}

void CalculateCascadeCasterMasks(ShadowCasterRecord* casters, int casterCount,
                                 const ShadowCascade* cascades, int cascadeCount,
                                 const Quaternionf& lightRotation, const Vector3f& lightForward,
                                 const ShadowCullData& cullData)
{
    const bool stableFit = GetShadowProjection() != 0;
    if (!stableFit && cascadeCount == 1)
        return;
    const Vector3f right = RotateVectorByQuat(lightRotation, Vector3f(1.0f, 0.0f, 0.0f));
    const Vector3f up = RotateVectorByQuat(lightRotation, Vector3f(0.0f, 1.0f, 0.0f));
    // Dropping the part along the light turns the sphere test into a circle test, so a caster's
    // distance up the light does not matter.
    auto onLightPlane = [&](const Vector3f& p)
    { return Vector3f(Dot(p, right), Dot(p, up), 0.0f); };

    const bool orthographic = cullData.camera != nullptr && cullData.camera->GetOrthographic();
    const float nearClip =
        cullData.camera != nullptr ? cullData.camera->GetNear() : cullData.projectionNear;
    // There is room for four cascades, so cascadeCount must not exceed 4.
    Vector3f sphereCenters[4];
    ShadowCasterPlanes planes[4];
    for (int k = 0; k < cascadeCount; ++k)
    {
        const ShadowCascade& cascade = cascades[k];
        if (!cascade.valid)
            continue;
        if (stableFit)
            sphereCenters[k] = onLightPlane(cascade.sphereCenter);
        if (cascadeCount == 1)
            continue;
        // The view cut to the cascade's range: its near and far planes moved
        // to the cascade's distances, its sides left to the edge planes.
        Plane slice[6];
        std::copy(cullData.cullPlanes, cullData.cullPlanes + 6, slice);
        // Normals point inward, so moving either plane in lowers its distance. With the near clip
        // at 0.5 and a cascade from 10 to 20 under a shadow distance of 50, near changes by -9.5
        // and far by -30.
        slice[kNearPlane].distance -= cascade.nearDistance - nearClip;
        slice[kFarPlane].distance += cascade.farDistance - cullData.shadowDistance;
        // Side planes and side-to-side edges drop out here. The first cascade also has no near
        // limit and the last no far limit.
        const bool skip[6] = {true, true, true, true, k == 0, k == cascadeCount - 1};
        CalculateShadowCasterCullingPlanes(
            orthographic, slice, cullData.clipToWorld, cullData.eyePosition, kLightDirectional,
            lightForward, planes[k], skip, cascade.nearDistance / cullData.projectionNear,
            cascade.farDistance / cullData.projectionFar);
    }

    const uint32_t all = (1u << cascadeCount) - 1u;
    for (int i = 0; i < casterCount; ++i)
    {
        ShadowCasterRecord& caster = casters[i];
        // Bits are only ever cleared after this, and an invalid cascade is not tested, so its bit
        // stays set.
        caster.cascadeMask = all;
        const Vector3f center = onLightPlane(caster.bounds.m_Center);
        // The box's half-diagonal stands in for the box: an extent of (3, 4, 0) reaches 5. This
        // can keep a caster that misses, but not drop one that touches.
        const float reach = Magnitude(caster.bounds.m_Extent);
        for (int k = 0; k < cascadeCount; ++k)
        {
            const ShadowCascade& cascade = cascades[k];
            if (!cascade.valid)
                continue;
            const uint32_t bit = 1u << k;
            if (stableFit)
            {
                const float range = reach + cascade.sphereRadius;
                if (SqrMagnitude(center - sphereCenters[k]) > range * range)
                    caster.cascadeMask &= ~bit;
            }
            if (cascadeCount > 1 && (caster.cascadeMask & bit) != 0 &&
                !IntersectAABBPlanes(caster.bounds, planes[k].planes, planes[k].count))
                caster.cascadeMask &= ~bit;
        }
    }
}

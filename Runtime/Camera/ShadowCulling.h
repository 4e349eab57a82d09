#pragma once
// Where a light's shadow casters may lie: the stable-fit shadow sphere of a
// camera and the planes that extend the shadowed part of its view towards the
// light (the frustum planes facing the light, plus planes through the
// frustum's silhouette edges as the light sees them).

#include "Runtime/Camera/Intersection.h"

class Camera;
struct Matrix4x4f;

enum
{
    kMaxShadowCasterPlanes = 10
};

struct ShadowCasterPlanes
{
    Plane planes[kMaxShadowCasterPlanes];
    int count = 0;
};

// 0.4 for an orthographic camera, else 0.4 · (1 - fov / 180) kept in [0, 0.4].
float CalculateShadowSphereOffset(const Camera& camera);
// Under stable fit (the quality level's shadowProjection 1) the sphere that
// holds the shadowed range: the centre ahead of the camera by offset ·
// shadow distance, radius (1 - offset) · shadow distance; true. Under close
// fit false with centre and radius untouched.
bool CalculateShadowSphere(const Camera& camera, Vector3f& center, float& radius);

struct ShadowSphere
{
    Vector3f center{0.0f, 0.0f, 0.0f};
    bool inUse = false;
};
// The camera's shadow distance and sphere; the radius is the shadow distance
// under close fit.
void GetShadowSphere(const Camera& camera, ShadowSphere& outSphere, float& outShadowDistance,
                     float& outRadius);

// From the six frustum planes (left, right, bottom, top, near, far; normals
// inward) and the clip-to-world matrix they come from. lightVector is a
// directional light's direction of travel, else the light's position. Plane i
// is left out of the output where skip[i] is set (skip may be null). The
// perspective edge points are pulled towards the eye: near ends by
// nearFactor, far ends by farFactor.
void CalculateShadowCasterCullingPlanes(bool orthographic, const Plane planes[6],
                                        const Matrix4x4f& clipToWorld, const Vector3f& eye,
                                        int lightType, const Vector3f& lightVector,
                                        ShadowCasterPlanes& out, const bool* skip, float nearFactor,
                                        float farFactor);

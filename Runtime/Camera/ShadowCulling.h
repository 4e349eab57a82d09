#pragma once
// Where a light's shadow casters may lie: the stable-fit shadow sphere of a
// camera and the planes that extend the shadowed part of its view towards the
// light (the frustum planes facing the light, plus planes through the
// frustum's silhouette edges as the light sees them).

#include "Runtime/Camera/Intersection.h"

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"

class Camera;
class Light;
class Object;
struct CameraCullingParameters;
struct CullResults;
struct CullingParameters;
struct Quaternionf;
struct SceneNode;
struct ShadowCasterCulling;
struct ShadowCullData;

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

// The camera's shadow culling record for one cull: the culling matrix (the
// camera's, or its standard projection for its own near and far when the
// frustum's side edges do not run through the eye: an oblique or off-axis
// projection), its planes with the far plane at the shadow distance and a
// copy with it at the camera's far clip, the layer distances, the stable-fit
// sphere and what the caster filters and shadow maps read.
void PrepareShadowCullData(Camera& camera, const Vector3f& eye, Object* replacementShader,
                           int replacementTag, const CameraCullingParameters& parameters,
                           ShadowCullData& out);

// The light's culling parameters: the camera's (the template) with the
// light's caster planes, from the shadow culling record's planes pulled in to
// the shadow distance. Layer distances on far planes are left to the caster
// test, which measures them from the view's far plane rather than from the
// caster planes.
void SetupLightShadowCasterPlanes(const ShadowCullData& cullData, const Light& light,
                                  const CullingParameters& cameraParameters,
                                  ShadowCasterCulling& record);

// Schedules, for each active light of [0, lightCount) that casts shadows in
// this view, the jobs that find its casters in every non-empty source (at
// least 4096 nodes a job, one fence per light), after the camera's own node
// culling. When the cull uses occlusion, the occlusion module prepares each
// light's shadow culling data from the camera's visibility and its visible
// receivers, and its caster test replaces the caster planes (unless the
// camera's query failed). Nothing for no light or a camera without shadows.
void ScheduleShadowCasterCullingWithOcclusion(int lightCount,
                                              const CameraCullingParameters& parameters,
                                              CullResults& results);
// The same for the active lights of [firstLight, endLight), whose jobs also
// keep a point light's casters to its range sphere and a spot light's to its
// frustum.
void ScheduleShadowCasterCulling(int firstLight, int endLight, CullResults& results);

// One cascade of a directional light's shadow map.
struct ShadowCascade
{
    bool valid = false;
    Matrix4x4f lightMatrix = Matrix4x4f().SetIdentity();  // light camera-to-world
    Matrix4x4f projection = Matrix4x4f().SetIdentity();
    Matrix4x4f shadowMatrix = Matrix4x4f().SetIdentity();  // world to shadow texture
    float texelSizeX = 0.0f;
    float texelSizeY = 0.0f;
    // From the camera.
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    // Of the light's projection.
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    // Stable fit.
    Vector3f sphereCenter{0.0f, 0.0f, 0.0f};
    float sphereRadius = -1e9f;
};

// A renderer with at least one shadow-caster pass, and the cascades (bit i)
// it can cast into.
struct ShadowCasterRecord
{
    const SceneNode* node = nullptr;
    AABB bounds;
    int partsBegin = 0;
    int partsEnd = 0;
    uint32_t cascadeMask = 1;
    float lodFade = 0.0f;
};

// Clears the bits of the cascades a caster cannot reach: under stable fit
// those whose sphere, seen along the light, the caster's box misses; with
// several cascades those whose slice planes extended towards the light it
// lies outside. Close fit with one cascade changes nothing.
void CalculateCascadeCasterMasks(ShadowCasterRecord* casters, int casterCount,
                                 const ShadowCascade* cascades, int cascadeCount,
                                 const Quaternionf& lightRotation, const Vector3f& lightForward,
                                 const ShadowCullData& cullData);

#pragma once
// One visible light drawn over the deferred objects' pixels: its values
// published, its shadow map rendered or taken from the camera's cache, its
// volume marked in stencil bit 4 when that pays off, and its shape (a screen
// quad, a sphere or a pyramid) drawn with the light material, limited by the
// stencil bits of the deferred objects (the light pre-pass loop into its
// light buffer, the deferred shading loop into its lighting target).

#include <cstdint>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Camera;
class ChannelAssigns;
class Material;
class Mesh;
class RenderTexture;
struct ActiveLight;
struct DeviceStencilState;
struct LightLayerStencilTable;
struct RenderLoop;
struct ShaderGlobalState;
struct ShadowCullData;

struct DeferredLightPassContext
{
    RenderLoop* loop;
    ShadowCullData* shadowCullData;  // the caller's copy
    int qualityShadows;              // 0 none, 1 hard only, 2 hard and soft
    int lightmapsMode;
    RenderTexture* cameraTarget;  // null: the back buffer
    const DeviceStencilState* stencilOff;
    MinMaxAABB receiverBounds;  // of the deferred objects; empty: none
    Matrix4x4f savedView;
    Matrix4x4f savedProjection;
    Vector4f shadowFade;
    const LightLayerStencilTable* layerTable;
    bool forwardReceivesShadows;
    ShaderGlobalState* state;
    Material* lightMaterial;
    bool hdr;
};

// Light kinds: 0 real time only, 1 mixed (lightmapped in mode 1), 2 baked or
// area, which no pass draws.
int GetDeferredLightKind(const ActiveLight& light);

namespace DeferredLightPass
{
// The pre-pass variant; the first light makes lightBuffer.
void RenderLight(DeferredLightPassContext& context, const ActiveLight& light,
                 RenderTexture*& lightBuffer);
}  // namespace DeferredLightPass

namespace DeferredShadingLightPass
{
void RenderLight(DeferredLightPassContext& context, const ActiveLight& light,
                 RenderTexture* lightingTarget);
}  // namespace DeferredShadingLightPass

// The light's quad over its screen rectangle (directional and area lights,
// or when forced), else its pyramid (spot) or sphere (point) mesh.
void DrawLightShape(const DeferredLightPassContext& context, const ActiveLight& light,
                    const Vector3f& position, const Matrix4x4f& lightMatrix, bool forceQuad,
                    const ChannelAssigns* channels);
// One quad over the viewport rectangle at the camera-space depth, each
// corner's normal the camera-space point under it.
void DrawLightQuad(const Camera& camera, const ChannelAssigns* channels, float x0, float x1,
                   float y0, float y1, float depth);

// The built-in light meshes ("icosahedron.fbx", "icosphere.fbx",
// "pyramid.fbx"); LoadLightMeshes looks up those that do not resolve.
struct DeferredLightMeshes
{
    PPtr<Mesh> icosahedron;
    PPtr<Mesh> icosphere;
    PPtr<Mesh> pyramid;
};
DeferredLightMeshes& GetDeferredLightMeshes();
void LoadLightMeshes();

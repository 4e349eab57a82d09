#pragma once
// Drawing a camera's render nodes: the driver that builds the opaque and
// transparent node lists from the culling output and hands them to the loop
// of the rendering path, the forward and vertex-lit loops with their pass
// filters and sort orders, and the replacement sub-shader choice.

#include <cstddef>
#include <cstdint>

#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Camera/RenderLoop.h"

class Camera;
class Object;
class RenderTexture;
class Shader;
struct ActiveLights;
struct ShaderGlobalState;
struct CameraTempTextureMap;
struct CullResults;

void DoRenderLoop(RenderLoop& loop, int renderingPath, CullResults& results,
                  CameraTempTextureMap* tempTextureMap, bool callerFlag);

// The light pre-pass loop over the opaque nodes (sorted in place): base pass,
// lights, final pass. Nodes without a light pre-pass sub-shader go to
// leftOvers in sorted order; the depth texture the lights read comes out,
// resolved from the base pass's depth where the device can.
void RenderLightPrePassQueue(RenderLoop& loop, RenderNodeList& nodes, RenderNodeList& leftOvers,
                             Object*& depthTexture, Object*& depthNormalsTexture,
                             ActiveLights& lights, bool& depthResolved);

// The deferred shading loop: the G-buffer pass, the lights into its fourth
// target (an HDR camera's own target), and for cameras without HDR the copy
// into the camera's target. Left-overs as in the light pre-pass loop; nothing
// at all without the graphics settings' deferred shading shader.
void RenderDeferredShadingQueue(RenderLoop& loop, RenderNodeList& nodes, RenderNodeList& leftOvers,
                                Object*& depthTexture, Object*& depthNormalsTexture,
                                ActiveLights& lights, bool& depthResolved);

void RenderForwardQueue(RenderLoop& loop, RenderNodeList& nodes, bool opaque, bool noBatchOnReuse,
                        ActiveLights& lights, bool clearFirst);
void RenderVertexLitQueue(RenderLoop& loop, RenderNodeList& nodes, bool opaque,
                          ActiveLights& lights, bool clearFirst);

// The pass filters: quality features (all required bits available), pass
// type, lightmapping and RGBM lightmaps.
bool IsForwardPassSuitable(uint32_t availableFeatures, uint32_t requiredFeatures, int passType,
                           bool lightmapped, bool useRGBM, bool vertexLitFallback,
                           bool hasPixelLights);
bool IsVertexLitPassSuitable(uint32_t availableFeatures, uint32_t requiredFeatures, int passType,
                             bool lightmapped, bool useRGBM);

// The sub-shader an object draws with under replacement rendering; negative:
// not drawn. A negative tag value is looked up on the object's shader.
int GetReplacementSubShaderIndex(Shader* objectShader, Shader* replacement, int tagName,
                                 int tagValue);

// The depth pass: each opaque object's shadow-caster pass (of its
// replacement sub-shader when there is a replacement shader), batched,
// sorted by sub-shader, then batch mesh and view depth, then material; renderers
// that only cast shadows are left out. The list form takes the render nodes'
// materials and distance keys.
void RenderDepthPass(const VisibleNode* nodes, size_t count, Shader* replacement,
                     int replacementTag, ShaderGlobalState& state);
void RenderDepthPassForList(const RenderNodeList& nodes, Shader* replacement, int replacementTag,
                            ShaderGlobalState& state);
// The replacement pass: every pass of the sub-shader of shader that each
// object's tag value selects, object by object without batching, in sorting
// key, sort key and descending custom order. Empty material slots draw with
// the shared internal material.
void RenderReplacementPass(const VisibleNode* nodes, size_t count, Shader* shader,
                           const char* tagName, ShaderGlobalState& state);
void RenderReplacementPassForList(const RenderNodeList& nodes, Shader* shader, const char* tagName,
                                  ShaderGlobalState& state);
// Bits 27-31 the sub-shader, 9-26 the batch mesh ID over the high bits of the
// depth's float, 4-8 bits 1-5 of the material's instance ID.
uint32_t MakeDepthPassSortKey(int subShader, int batchMeshID, float depth, int materialInstanceID);
// A temporary render texture without anti-aliasing, named and point
// filtered; sizes below 1 and the read/write mode (1: linear) as the pool
// takes them. Null when the pool has none.
RenderTexture* GetNamedTempTexture(int width, int height, int depthFormat, int colorFormat,
                                   const char* name, int readWrite = 1);
// "Hidden/Camera-DepthNormalTexture" when it exists and is supported.
Shader* GetDepthNormalsShader();
// The deferred paths' forward-drawn objects added to the depth textures that
// their loop made: the depth pass into the depth texture (its own depth when
// resolved, else over the camera target's depth) unless skipped or the device
// has no packed depth-stencil textures, and the replacement pass into the
// depth-normals texture over the camera target's depth, each as the camera's
// depth texture mode asks; the camera's target made current again after each
// (the opaque-stage image-filter target unless keepTarget). Nothing without a
// depth texture or nodes.
void RenderForwardObjectsIntoDepthTextures(Camera& camera, Object* depthTexture,
                                           Object* depthNormalsTexture, const RenderNodeList& nodes,
                                           Shader* replacement, int replacementTag,
                                           bool depthResolved, bool skipDepth, bool keepTarget,
                                           ShaderGlobalState& state);

// A pass to draw: bits 0-7 the pass index, 8-15 the pass type, bit 24 the
// node's first suitable pass, bit 25 the node has more than one.
struct ForwardPassEntry
{
    uint32_t nodeIndex;
    uint32_t passWord;

    enum : uint32_t
    {
        kFirstPass = 1u << 24,
        kManyPasses = 1u << 25
    };
    int GetPassIndex() const { return int(passWord & 0xFF); }
    int GetPassType() const { return int((passWord >> 8) & 0xFF); }
    bool IsFirstPass() const { return (passWord & kFirstPass) != 0; }
    bool HasManyPasses() const { return (passWord & kManyPasses) != 0; }
};

// The vertex-lit loop's form: bit 16 the first pass, bit 17 more than one;
// no pass type.
struct VertexLitPassEntry
{
    uint32_t nodeIndex;
    uint32_t passWord;

    enum : uint32_t
    {
        kFirstPass = 1u << 16,
        kManyPasses = 1u << 17
    };
    int GetPassIndex() const { return int(passWord & 0xFF); }
    bool IsFirstPass() const { return (passWord & kFirstPass) != 0; }
    bool HasManyPasses() const { return (passWord & kManyPasses) != 0; }
};

struct RenderLoopSortContext
{
    const RenderNodeData* nodes;
    // Distance buckets come before state (no hidden-surface-removal GPU).
    bool coarseDistance;
};

namespace RenderLoopSort
{
bool OpaqueLess(const RenderLoopSortContext& context, const ForwardPassEntry& a,
                const ForwardPassEntry& b);
bool TransparentLess(const RenderLoopSortContext& context, const ForwardPassEntry& a,
                     const ForwardPassEntry& b);
bool VertexLitOpaqueLess(const RenderLoopSortContext& context, const VertexLitPassEntry& a,
                         const VertexLitPassEntry& b);
bool VertexLitTransparentLess(const RenderLoopSortContext& context, const VertexLitPassEntry& a,
                              const VertexLitPassEntry& b);
// The deferred loops' node orders: sorting word, queue, coarse distance (with
// the flag), lightmap indices, larger batch mesh first, material, nearest
// first; the light pre-pass then larger custom order first.
bool PrePassLess(bool coarseDistance, const RenderNodeData& a, const RenderNodeData& b);
bool DeferredLess(bool coarseDistance, const RenderNodeData& a, const RenderNodeData& b);
}  // namespace RenderLoopSort

// Which stencil bit the deferred loops give the objects of each layer that
// some light excludes: the first four excluded layers, in increasing order,
// get bits 3, 2, 1 and 0; the rest none (-1).
struct LightLayerStencilTable
{
    uint32_t excludedMask;
    int layerBits[32];
    int excludedCount;
};
// The layers outside the culling mask of a registered light that has one.
uint32_t GetExcludedLightLayers();
void BuildLightLayerStencilTable(LightLayerStencilTable& table, uint32_t excludedMask);
// The stencil bits of the layers that the culling mask leaves out.
uint32_t GetLightLayerStencilBits(uint32_t cullingMask, const LightLayerStencilTable& table);

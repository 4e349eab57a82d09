#pragma once
// RenderLoop: one camera's render in progress. The culling output becomes two
// lists of render nodes (one per visible object and material slot), split by
// render queue into opaque (up to 2500) and transparent; the loops of the
// rendering path sort and draw them. The camera owns one; the lists keep
// their capacity from render to render. The drawing itself lives in the
// render loops' library (Runtime/RenderLoops).

#include <cstdint>

#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Rect.h"
#include "Foundation/Math/Vector3.h"
#include "Foundation/Utilities/DynamicArray.h"

class Camera;
class Material;
class Object;
class Shader;
struct CameraTempTextureMap;
struct CullResults;
struct ShaderGlobalState;
struct ShadowCullData;
struct VisibleNode;

enum
{
    kRenderQueueOpaqueLast = 2500,
    kRenderQueueTransparentFirst = 2501,
    kRenderQueueEnd = 5000,
    // Bits 0-14 of RenderNodeData::subShaderAndMirror; all set: none chosen.
    kRenderNodeNoSubShader = 0x7FFF,
    kRenderNodeMirrored = 0x8000,
    // Temporary render texture slots, by built-in render texture index.
    kRenderLoopTempTextureCount = 15,
};

struct RenderNodeData
{
    Material* material;
    int16_t queue;
    uint16_t subset;
    uint16_t subShaderAndMirror;
    uint16_t materialIndex;
    uint32_t lightmapIndices;  // baked in the low 16 bits, dynamic in the high
    int32_t batchMeshID;
    float distanceKey;  // larger is nearer the camera
    float depth;        // in front of the camera is positive
    const VisibleNode* node;
    Shader* shader;
    int16_t customOrder;
    uint32_t sortingKey;

    int GetSubShader() const { return subShaderAndMirror & kRenderNodeNoSubShader; }
    bool HasSubShader() const { return GetSubShader() != kRenderNodeNoSubShader; }
    void SetSubShader(int index)
    {
        subShaderAndMirror =
            uint16_t((subShaderAndMirror & kRenderNodeMirrored) | (index & kRenderNodeNoSubShader));
    }
    uint16_t GetStaticLightmapIndex() const { return uint16_t(lightmapIndices & 0xFFFF); }
};

using RenderNodeList = dynamic_array<RenderNodeData>;

// Appends one zeroed entry.
RenderNodeData& PushBackRenderNode(RenderNodeList& list);

struct RenderLoop
{
    explicit RenderLoop(Camera& owner);
    RenderLoop(const RenderLoop&) = delete;
    RenderLoop& operator=(const RenderLoop&) = delete;

    // The camera's view for this render; both lists emptied, no temporary
    // textures.
    void Prepare(bool callerFlag, bool hasReplacement);
    void SetTempTexture(int index, Object* texture);
    Object* GetTempTexture(int index) const;
    // Gives every temporary texture back to the pool and releases the
    // grab-pass textures (render loops' library).
    void ReleaseTempTextures();

    Camera* camera;
    CullResults* cullResults = nullptr;
    ShadowCullData* shadowCullData = nullptr;
    CameraTempTextureMap* tempTextureMap = nullptr;
    // The keyword state of the render in progress.
    ShaderGlobalState* globalState = nullptr;
    Matrix4x4f viewMatrix;
    Rectf renderRect;
    Vector3f cameraPosition{0.0f, 0.0f, 0.0f};
    bool sortByViewDepth = false;
    bool callerFlag = false;
    bool hasReplacement = false;
    bool orthographic = false;
    // Leaves out the render registry's queue renderables.
    bool suppressQueueRenderables = false;
    int queueStart = 0;
    int queueEnd = kRenderQueueTransparentFirst;
    RenderLoop* self;
    RenderNodeList opaque{kMemDynamicArray};
    RenderNodeList transparent{kMemDynamicArray};
    Object* tempTextures[kRenderLoopTempTextureCount] = {};
};

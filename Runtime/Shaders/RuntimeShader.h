#pragma once
// The runtime form of a shader: subshaders of passes, with tag maps, LODs, a
// render queue and the declared properties' defaults; which subshader renders
// and which serves each render path. Main thread only; passes are shared
// between shaders (fallback, UsePass) through plain reference counts.

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/PassRenderState.h"

class Shader;
struct ShaderGlobalState;

// The shaders a shader refers to by name (fallback, UsePass, dependencies).
using ShaderDependencyList = std::vector<PPtr<Shader>, stl_allocator<PPtr<Shader>, kMemShader>>;

namespace Shadron
{
class PropertySheet;

// Tag name ID -> tag value ID (ShaderTagName).
using ShaderTagMap =
    std::map<int, int, std::less<int>, stl_allocator<std::pair<const int, int>, kMemShader>>;

enum ShaderLightMode : int
{
    kLightModeAlways = 0,
    kLightModeVertex,
    kLightModeVertexLM,
    kLightModeVertexLMRGBM,
    kLightModeForwardBase,
    kLightModeForwardAdd,
    kLightModePrePassBase,
    kLightModePrePassFinal,
    kLightModeShadowCaster,
    kLightModeShadowCollector,
    kLightModeDeferred,
    kLightModeMeta,
    kLightModeCount
};

// Bit i of SubShader::renderPaths, index i of renderPathSubShader.
enum RenderPath : int
{
    kRenderPathVertex = 0,
    kRenderPathVertexLightmaps,
    kRenderPathForward,
    kRenderPathPrePass,
    kRenderPathDeferred,
    kRenderPathCount
};

enum PassKind : int
{
    kPassKindNormal = 0,
    kPassKindGrab = 2,
};

// The render-path bit of a light mode; 5 for modes that serve no path.
int LightModePathBit(int lightMode);

class Pass
{
public:
    explicit Pass(int kind);
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++referenceCount; }
    // The last release destroys the pass.
    void Release();

    // lightMode and softVegetation from the tags.
    void ResolveLightMode();
    // Whether this device can run the pass; prints why not.
    bool IsSupported(const PropertySheet* sheet);
    // LightMode is ShadowCaster or ShadowCollector.
    bool IsShadowPass() const;
    // The value ID of a tag, -1 when absent.
    int GetTag(int name) const;
    // Tells shadow casters apart for batching: the pass, the keywords and
    // the values its chosen variants read.
    uint32_t ComputeShadowCasterHash(const ShaderKeywordSet& keywords, const PropertySheet* sheet,
                                     const ShaderGlobalState* globalState);

    // Makes the pass current on the device: the vertex inputs of the chosen
    // programs, else the pass's own; null for a grab pass.
    const ChannelAssigns* ApplyPass(uint32_t stateKey, const PropertySheet* sheet,
                                    const ShaderGlobalState* globalState, const Shader* shader);
    // The fixed-function vertex inputs: position, normal with lighting,
    // colour with colour material, a texture coordinate per stage.
    void ComputeChannels();
    // Completes the inputs once the shader is built.
    void UpdateChannels(const PropertySheet* sheet);

    PassRenderState state;
    int lightMode = kLightModeAlways;
    ChannelAssigns channels;
    EngineString name;
    int kind;
    std::vector<TextureCombinerDesc, stl_allocator<TextureCombinerDesc, kMemShader>>
        textureCombiners;
    TextureCombiners* deviceCombiners = nullptr;
    int referenceCount = 1;
    bool softVegetation = false;
    ShaderTagMap tags;
    int grabTextureName = -1;
    // Ordinary property IDs that the state and programs read, with their total size.
    UsedNameSet readProperties;

    // Use Release; public for the labelled delete.
    ~Pass();
};

class SubShader
{
public:
    SubShader() = default;
    // Shares the passes; the summary is reset until the next selection.
    SubShader(const SubShader& source);
    SubShader& operator=(const SubShader&) = delete;
    ~SubShader();

    // Takes over the caller's reference.
    void AddPass(Pass* pass);
    // Shares the pass, in front of the others.
    void InsertPassAtFront(Pass* pass);
    // Shares every pass of source named exactly name.
    void AppendPassesNamed(const char* name, const SubShader& source);
    // Drops unsupported passes; false when the whole subshader is unsupported.
    // shadowPassSeen is shared by the subshaders of one walk.
    bool RemoveUnsupportedPasses(const PropertySheet* sheet, bool& shadowPassSeen);
    // renderPaths, the flags, shadowCasterPass, castsShadows and queue.
    void AnalyzeLightModes();
    int GetTag(int name) const;

    std::vector<Pass*, stl_allocator<Pass*, kMemShader>> passes;  // one reference each
    int passCount = 0;
    ShaderTagMap tags;
    int lod = 0;
    int renderPaths = 0;
    bool hasForwardAdd = false;
    bool forwardAddShadows = false;
    bool needsDefaultPass = false;
    bool hasLitPass = false;
    bool castsShadows = true;
    int shadowCasterPass = -1;
    int queue = -1;

private:
    void RemovePass(size_t index);
};

struct ShaderDependency
{
    EngineString name;
    EngineString shaderName;
};

class RuntimeShader
{
public:
    RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;
    ~RuntimeShader();

    void SelectActiveSubShader();
    // "Transparent+1" and the like; false for a text that names no queue.
    static bool ParseQueue(const char* text, int& queue);

    // The value ID in the active subshader, or (activeOnly false) in the
    // first subshader that has the tag; -1 when not found.
    int GetTag(int name, bool activeOnly) const;
    int GetSubShaderSetting(int subShader) const;
    // The shader name of the first dependency named name, null when none.
    const char* FindDependencyShaderName(const char* name) const;
    // A new sheet of the defaults; the caller owns the reference.
    PropertySheet* MakeProperties() const;
    void RemoveUnsupportedSubShaders();
    // Appends copies of the fallback shader's subshaders; reports a missing one.
    void ResolveFallback(ShaderDependencyList& dependencies, bool baked);
    // Records the dependency shaders, drops unsupported subshaders, refreshes
    // the pass channels and collects stateProperties.
    void ResolveDependencies(ShaderDependencyList& dependencies, bool baked);
    // Makes the device state blocks of key in every pass.
    void SetStateKey(uint32_t key, const PropertySheet* sheet,
                     const ShaderGlobalState* globalState);

    SubShader& GetActiveSubShader() { return *subShaders[activeSubShader]; }

    std::vector<SubShader*, stl_allocator<SubShader*, kMemShader>> subShaders;  // owned
    int renderPathSubShader[kRenderPathCount];
    int activeSubShader = 0;
    int queue = 2000;
    int maximumLOD = -1;  // -1: the global maximum (GetGlobalMaximumLOD)
    bool ignoreProjector = false;
    int disableBatching = 0;  // 1 "true", 2 "LodFading"
    bool anyLitPass = false;
    std::vector<int, stl_allocator<int, kMemShader>> stateProperties;
    PropertySheet* defaultProperties = nullptr;  // one reference
    EngineString customEditor;
    EngineString fallbackName;
    std::vector<ShaderDependency, stl_allocator<ShaderDependency, kMemShader>> dependencies;
};
}  // namespace Shadron

// The quality features a pass requires (soft vegetation) and those the
// current quality level offers.
uint32_t GetPassRequiredFeatures(const Shadron::Pass& pass);
uint32_t GetAvailablePassFeatures();

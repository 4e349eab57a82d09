#pragma once
// The render state of a pass: depth, blend, cull, depth bias, stencil and the
// fixed-function values. Any value is a literal or names a shader property,
// so one pass renders differently per material.

#include <cstdint>
#include <vector>

#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderKeywords.h"

struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceRasterState;
struct DeviceStencilState;
class ChannelAssigns;
class Shader;
struct ShaderGlobalState;
class UsedNameSet;

namespace Shadron
{
// Low 32 bits the literal float (0 when named), high 32 bits the property
// name ID (-1 when literal).
struct PackedStateValue
{
    uint64_t bits;

    static PackedStateValue Literal(float value);
    static PackedStateValue Named(int property);
    float GetLiteral() const;
    int GetProperty() const { return int(int32_t(uint32_t(bits >> 32))); }
    bool IsLiteral() const { return GetProperty() == -1; }
};

// Four values, or (vectorProperty not -1) one vector property with the four
// values literal 0.
struct PackedStateVector
{
    PackedStateValue values[4];
    int vectorProperty;
};

class Program;
class PropertySheet;
class SubProgram;
struct ParserShaderState;

// The device state objects of one state key.
struct DeviceStateBlock
{
    int key;
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceRasterState* raster;
    const DeviceStencilState* stencil;
};

enum ProgramType : int
{
    kProgramVertex = 1,
    kProgramFragment = 2,
    kProgramGeometry = 3,
    kProgramHull = 4,
    kProgramDomain = 5,
    kProgramTypeCount = 6,  // slot 0 stays empty
};

class PassRenderState
{
public:
    PassRenderState();
    PassRenderState(const PassRenderState&) = delete;
    PassRenderState& operator=(const PassRenderState&) = delete;
    // Releases the programs.
    ~PassRenderState();

    // Takes the parsed state; the properties it reads outside the device
    // state blocks go into readProperties. Makes the block of key 0.
    void Convert(const ParserShaderState& parsed, UsedNameSet* readProperties);
    // The block of key, made with the values of the sheets when missing.
    const DeviceStateBlock& GetDeviceStates(int key, const PropertySheet* sheet,
                                            const PropertySheet* globalSheet);
    // The ordinary properties the blocks depend on, added once to shaderList
    // too; dynamicState when one is not a float of defaultSheet.
    void CollectStateProperties(const PropertySheet* defaultSheet,
                                std::vector<int, stl_allocator<int, kMemShader>>& shaderList);
    // Whether the device can blend as the block of key 0 asks.
    bool IsBlendSupported() const;
    // Some program has shadow variants.
    bool AnyProgramFlagged() const;
    // Takes a reference of a usable program; an unusable one fails the pass.
    void SetProgram(int programType, Program* program);
    // Drops the variants of keywordSets from every program.
    void FinishPrograms();
    // One variant per program slot for the keywords; on failure the error
    // shader's programs, and the shader is queued for a recheck or the
    // error shader. False on failure.
    bool SelectVariants(const Shader* shader, const ShaderKeywordSet& keywords,
                        SubProgram* (&chosen)[kProgramTypeCount]);
    // Hands the programs and the state of key to the device; the vertex
    // inputs of the vertex program, null without one.
    const ChannelAssigns* Apply(int key, const PropertySheet* sheet,
                                const ShaderGlobalState* globalState, const Shader* shader);

    std::vector<DeviceStateBlock, stl_allocator<DeviceStateBlock, kMemShader>> deviceStates;

    PackedStateValue alphaTestRef, shininess;
    PackedStateVector color;
    PackedStateVector diffuse, ambient, specular, emission;
    PackedStateValue stencilRef;
    bool lighting = false;
    bool separateSpecular = false;
    PackedStateValue fogStart, fogEnd, fogDensity;
    PackedStateVector fogColor;
    int fogMode = 0;  // -1: the scene's fog mode
    int colorMaterial = 0;
    Program* programs[kProgramTypeCount] = {};
    std::vector<ShaderKeywordSet, stl_allocator<ShaderKeywordSet, kMemShader>> keywordSets;
    bool programFailed = false;
    std::vector<int, stl_allocator<int, kMemShader>> stateProperties;
    bool dynamicState = false;
    PackedStateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha, blendOp, blendOpAlpha;
    PackedStateValue colorMask, alphaTest, alphaToMask;
    PackedStateValue zWrite, zTest;
    PackedStateValue cull, offsetUnits, offsetFactor;
    PackedStateValue stencilReadMask, stencilWriteMask;
    // comp, pass, fail, zFail
    PackedStateValue stencilOps[4], stencilOpsFront[4], stencilOpsBack[4];
    int passSetting = -1;

private:
    static const int kBlockInputCount = 28;
    // The blend, depth, raster and stencil inputs.
    void GetBlockInputs(const PackedStateValue* (&inputs)[kBlockInputCount]) const;
};
}  // namespace Shadron

// The render-state key of the listed properties' current values; 0 for none.
uint32_t ComputeStatePropertyHash(const int* properties, size_t count,
                                  const Shadron::PropertySheet* sheet,
                                  const ShaderGlobalState* globalState);
// Whether passes set their stencil state; render loops that do their own
// stencil work switch it off while they draw.
void SetStencilStateEnabled(bool enabled);
bool IsStencilStateEnabled();

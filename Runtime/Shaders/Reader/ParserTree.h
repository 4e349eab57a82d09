#pragma once
// The parse tree of one shader text: plain records that mirror the text
// (properties, subshaders, passes with their render state, fixed-function
// texture stages, GPU programs and their variants). The reader builds it and
// the shader builder turns it into the runtime shader; it is then destroyed
// from the ParserShader down.

#include <cstdint>
#include <map>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Foundation/Utilities/Word.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace Shadron
{
class ShaderErrors;

template <typename T>
using ParserList = std::vector<T, stl_allocator<T, kMemShader>>;
// Tag name ID -> tag value ID.
using ParserTagMap =
    std::map<int, int, std::less<int>, stl_allocator<std::pair<const int, int>, kMemShader>>;

// A literal value, or (property != -1) the property whose value replaces it
// when the pass is applied. Trivial on purpose: the grammar carries it by value.
struct StateValue
{
    float value;
    int property;
};

inline StateValue MakeStateValue(float value, int property = -1)
{
    return StateValue{value, property};
}

// Four values; when vectorProperty is not -1 the whole vector comes from that
// property and the four values are ignored.
struct StateVector
{
    StateValue x, y, z, w;
    int vectorProperty;
};

StateVector MakeStateVector(float x, float y, float z, float w, int vectorProperty = -1);

enum
{
    kParserChannelTargets = 28
};

// Vertex input bindings: the source channel feeding each target slot.
struct ParserChannels
{
    int sources[kParserChannelTargets];
    uint32_t targetMask = 0;
    uint32_t sourceMask = 0;

    ParserChannels();
};

// Binds target to source. With validate set, a pair outside the accepted ones
// is reported as "Invalid channel binding (%d to %d)" (an error at line 0) and
// nothing is bound. A source of -1 (no channel) binds nothing.
bool BindChannel(ParserChannels& channels, int source, int target, bool validate,
                 ShaderErrors* errors);
// Every target bound in src is bound the same way in dst.
void MergeChannels(ParserChannels& dst, const ParserChannels& src);

struct StencilOps
{
    StateValue pass, fail, zFail, comp;
};

// A pass's render state; also the grammar's current state while it reads.
struct ParserShaderState
{
    EngineString name;
    StateValue zTest, zWrite, alphaTest, alphaTestRef, shininess, cull;
    StateValue offsetFactor, offsetUnits;
    bool lighting = false;
    StateValue alphaToMask;
    StateValue srcBlend, dstBlend, srcBlendAlpha, dstBlendAlpha;
    StateValue blendOp, blendOpAlpha;
    StateValue colorMask;
    StateVector color;
    StateVector diffuse, ambient, specular, emission;
    bool separateSpecular = false;
    StencilOps stencilOps, stencilOpsFront, stencilOpsBack;
    StateValue stencilReadMask, stencilWriteMask, stencilRef;
    StateValue fogStart, fogEnd, fogDensity;
    StateVector fogColor;
    int fogMode = 0;
    int passSetting = 0;
    int colorMaterial = 0;
    ParserChannels channels;
    ParserTagMap tags;
    int lod = 0;

    // Every value {0, -1}, every vector property -1.
    ParserShaderState();
    // The non-zero defaults (less-equal depth test, depth writes, back-face
    // culling, blend one/zero, full colour mask, stencil always, the fog
    // properties).
    void SetDefaults();
};

enum ParserPropertyType
{
    kParserPropColor = 0,
    kParserPropVector = 1,
    kParserPropFloat = 2,
    kParserPropRange = 3,
    kParserPropTexture = 4,
};

enum ParserPropertyFlag
{
    kParserPropHideInInspector = 1 << 0,
    kParserPropPerRendererData = 1 << 1,
    kParserPropNoScaleOffset = 1 << 2,
    kParserPropNormal = 1 << 3,
    kParserPropHDR = 1 << 4,
    kParserPropGamma = 1 << 5,
};

struct ParserProperty
{
    EngineString name;
    EngineString description;
    EngineStringVector attributes;  // the attributes that set no flag, in order
    int type = kParserPropColor;
    int flags = 0;
    float defaultValue[4] = {0, 0, 0, 0};  // range: default, minimum, maximum
    EngineString defaultTexture;
    int textureDimension = 5;
};

struct ParserDefaultTexture
{
    EngineString name;
    int dimension = 5;
};

using ParserPropertyList = ParserList<ParserProperty>;

// The five forms: the attribute texts are split into flags and the kept rest.
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, ParserPropertyType colorOrVector,
                 const float value[4]);
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, float value);
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, float value, float minimum, float maximum);
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, const ParserDefaultTexture& texture);

struct ParserTextureStage
{
    int textureName = -1;
    uint32_t colorCombiner = 0x01010000;
    uint32_t alphaCombiner = 0x01050004;
    StateVector constantColor = MakeStateVector(0, 0, 0, 0);
    bool hasConstantColor = false;
    bool usesLightmapMatrix = false;
};

// A program constant: count is the columns of a vector, the rows of a matrix.
struct ParserParam
{
    EngineString name;
    int type = 0;
    int index = 0;
    int count = 0;
};

struct ParserTextureParam
{
    EngineString name;
    int index = 0;
    int dimension = 0;
    int samplerIndex = 0;
};

struct ParserBufferParam
{
    EngineString name;
    int index = 0;
};

struct ParserConstantBuffer
{
    EngineString name;
    ParserList<ParserParam> matrixParams;
    ParserList<ParserParam> vectorParams;
    int size = 0;
};

struct ParserConstantBufferBind
{
    EngineString name;
    int bindPoint = 0;
};

// One compiled variant of one program type.
struct ParserSubProgram
{
    EngineString source;
    ParserChannels channels;
    ShaderKeywordSet keywords;
    ParserList<ParserParam> vectorParams;
    ParserList<ParserParam> matrixParams;
    ParserList<ParserTextureParam> textureParams;
    ParserList<ParserBufferParam> bufferParams;
    ParserList<ParserConstantBuffer> constantBuffers;
    ParserList<ParserConstantBufferBind> constantBufferBinds;

    ParserSubProgram();

    // Into the last constant buffer opened, or the program's own list before one.
    void AddVectorParam(int type, int index, int columns, const char* name);
    void AddMatrixParam(int type, int index, const char* name, int rows);
    void AddTextureParam(int index, const char* name, int dimension, int samplerIndex);
    void AddConstantBuffer(const char* name, int size);
    void AddConstantBufferBind(const char* name, int bindPoint);
    // Replaces the keyword set; new names are registered.
    void SetKeywords(const EngineStringVector& names);
};

struct ParserProgram
{
    ParserList<ParserSubProgram*> subPrograms;

    ParserProgram() = default;
    ParserProgram(const ParserProgram&) = delete;
    ParserProgram& operator=(const ParserProgram&) = delete;
    ~ParserProgram();
};

enum ParserPassKind
{
    kParserPassNormal = 0,
    kParserPassUse = 1,
    kParserPassGrab = 2,
};

// Program types: slot 0 stays empty.
enum ParserProgramType
{
    kParserProgramNone = 0,
    kParserProgramVertex = 1,
    kParserProgramFragment = 2,
    kParserProgramGeometry = 3,
    kParserProgramHull = 4,
    kParserProgramDomain = 5,
    kParserProgramTypeCount = 6,
};

class ParserBasePass
{
public:
    explicit ParserBasePass(int kind) : kind(kind) {}
    ParserBasePass(const ParserBasePass&) = delete;
    ParserBasePass& operator=(const ParserBasePass&) = delete;
    virtual ~ParserBasePass() = default;

    int kind;
};

class ParserPass : public ParserBasePass
{
public:
    ParserPass() : ParserBasePass(kParserPassNormal) {}
    ~ParserPass() override;

    ParserShaderState state;
    ParserList<ParserTextureStage> textureStages;
    ParserProgram* programs[kParserProgramTypeCount] = {};
};

class ParserUsePass : public ParserBasePass
{
public:
    ParserUsePass() : ParserBasePass(kParserPassUse) {}

    EngineString passPath;  // shader name, slash, pass name
};

class ParserGrabPass : public ParserBasePass
{
public:
    ParserGrabPass() : ParserBasePass(kParserPassGrab) {}

    EngineString name;
    EngineString textureName;  // empty: the default grab texture
    ParserTagMap tags;
};

struct ParserSubShader
{
    ParserList<ParserBasePass*> passes;
    ParserTagMap tags;
    int lod = 0;

    ParserSubShader() = default;
    ParserSubShader(const ParserSubShader&) = delete;
    ParserSubShader& operator=(const ParserSubShader&) = delete;
    ~ParserSubShader();
};

struct ParserDependency
{
    EngineString name;
    EngineString shaderName;
};

struct ParserShader
{
    ParserPropertyList properties;
    ParserList<ParserSubShader*> subShaders;
    EngineString name;
    EngineString customEditor;
    EngineString fallbackName;
    ParserList<ParserDependency> dependencies;
    bool fallbackFlag = false;  // "Fallback Off"

    ParserShader() = default;
    ParserShader(const ParserShader&) = delete;
    ParserShader& operator=(const ParserShader&) = delete;
    ~ParserShader();
};

// Whether a program variant written for the platforms named in platformText is
// skipped on the renderer.
bool IsPlatformExcluded(int rendererCode, const char* platformText);

// A readable listing of every record and field, one per line.
EngineString DumpParserShader(const ParserShader& shader);
}  // namespace Shadron

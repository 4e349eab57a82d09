/*
 * Builds, fills and destroys the parse tree of a shader text, and decides whether a program
 * variant applies to a renderer. Channel bindings all pass through BindChannel, either checked one
 * at a time or unchecked when one channel set is merged into another. Render states start out
 * neutral in their constructor and take the non-zero defaults only when SetDefaults is called. The
 * AddProperty forms share one helper that sorts attributes into flags and kept text. A
 * subprogram's constants depend on call order, since an opened constant buffer receives those that
 * follow. The destructors pass ownership down from shader to subprogram.
 */
#include "Runtime/Shaders/Reader/ParserTree.h"

#include <cstdio>
#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace Shadron
{
StateVector MakeStateVector(float x, float y, float z, float w, int vectorProperty)
{
    return StateVector{MakeStateValue(x), MakeStateValue(y), MakeStateValue(z), MakeStateValue(w),
                       vectorProperty};
}

// Marks each target unbound with -1, because 0 is itself a valid source channel.
ParserChannels::ParserChannels()
{
    for (int& source : sources)
        source = -1;
}

namespace
{
// The accepted pairs are 0 to 0, 1 to 2, 2 to 1, 3..7 to 3..11, and any source in 0..7 to a target
// from 12 up. So (1, 2) passes while (1, 1) and (0, 3) are rejected.
bool IsChannelPairAllowed(int source, int target)
{
    // Tested before the range check, so a target of -1 passes with any source, even -1;
    // BindChannel then sorts out the source.
    if (target == -1)
        return true;
    if (source < 0 || source > 7 || target < 0 || target >= kParserChannelTargets)
        return false;
    if (target >= 12)
        return true;
    if (source == 0 && target == 0)
        return true;
    if ((source == 1 && target == 2) || (source == 2 && target == 1))
        return true;
    return source >= 3 && target >= 3 && target <= 11;
}
}  // namespace

// False means only that validation rejected the pair; true can also mean that nothing was bound.
// Binding source 3 to target 5 sets sources[5] to 3, adds 0x20 to targetMask and 0x8 to
// sourceMask.
bool BindChannel(ParserChannels& channels, int source, int target, bool validate,
                 ShaderErrors* errors)
{
    if (validate && !IsChannelPairAllowed(source, target))
    {
        if (errors != nullptr)
        {
            char message[64];
            snprintf(message, sizeof(message), "Invalid channel binding (%d to %d)", source,
                     target);
            errors->AddError(message, 0, false);
        }
        return false;
    }
    // Unvalidated pairs come from program text: a name that is no channel, or
    // a target out of the table, binds nothing.
    if (source < 0 || source >= 32 || target < -1 || target >= kParserChannelTargets)
        return true;
    // A target of -1 records the source as used without feeding a slot. The range check above also
    // keeps both shifts inside the 32-bit masks.
    if (target != -1)
    {
        channels.sources[target] = source;
        channels.targetMask |= 1u << target;
    }
    channels.sourceMask |= 1u << source;
    return true;
}

// Where both sets bind a target, src wins. Sources that src records without a target are not
// carried over, since the loop follows targetMask.
void MergeChannels(ParserChannels& dst, const ParserChannels& src)
{
    for (int target = 0; target < kParserChannelTargets; ++target)
    {
        if ((src.targetMask & (1u << target)) != 0)
            BindChannel(dst, src.sources[target], target, false, nullptr);
    }
}

// StateValue has no initializers, so members left out here would hold indeterminate values. Zeroed
// memory would not do either: property 0 is an ID, and only -1 means a literal.
ParserShaderState::ParserShaderState()
{
    const StateValue zero = MakeStateValue(0);
    const StateVector zeroVector = MakeStateVector(0, 0, 0, 0);
    zTest = zWrite = alphaTest = alphaTestRef = shininess = cull = zero;
    offsetFactor = offsetUnits = alphaToMask = zero;
    srcBlend = dstBlend = srcBlendAlpha = dstBlendAlpha = blendOp = blendOpAlpha = colorMask = zero;
    color = diffuse = ambient = specular = emission = fogColor = zeroVector;
    stencilOps = stencilOpsFront = stencilOpsBack = StencilOps{zero, zero, zero, zero};
    stencilReadMask = stencilWriteMask = stencilRef = zero;
    fogStart = fogEnd = fogDensity = zero;
}

// Assigns whole values, which also drops property references set earlier. Members not named here,
// such as alphaTest, the offsets and blendOp, keep what they had.
void ParserShaderState::SetDefaults()
{
    zTest = MakeStateValue(4);
    zWrite = MakeStateValue(1);
    cull = MakeStateValue(2);
    srcBlend = srcBlendAlpha = MakeStateValue(1);
    dstBlend = dstBlendAlpha = MakeStateValue(0);
    colorMask = MakeStateValue(15);
    color = diffuse = ambient = specular = emission = MakeStateVector(0, 0, 0, 1);
    // The order is pass, fail, zFail, comp, so the 8 is the comparison.
    const StencilOps stencil{MakeStateValue(0), MakeStateValue(0), MakeStateValue(0),
                             MakeStateValue(8)};
    stencilOps = stencilOpsFront = stencilOpsBack = stencil;
    stencilReadMask = stencilWriteMask = MakeStateValue(255);
    // Only the property ID changes on the three fog scalars; their literal value stays in place
    // but is replaced by the property's when the pass is applied.
    fogStart.property = FastPropertyName::NameToIndex("tavix_FogStart");
    fogEnd.property = FastPropertyName::NameToIndex("tavix_FogEnd");
    fogDensity.property = FastPropertyName::NameToIndex("tavix_FogDensity");
    fogColor = MakeStateVector(0, 0, 0, 0, FastPropertyName::NameToIndex("tavix_FogColor"));
    fogMode = -1;
    passSetting = -1;
}

namespace
{
struct KnownAttribute
{
    const char* name;
    int flag;
};

// Names are matched without regard to case, and two names may share a flag. Flags must be
// non-zero, as NewProperty takes 0 for "not found".
const KnownAttribute kKnownAttributes[] = {
    {"HideInInspector", kParserPropHideInInspector},
    {"PerRendererData", kParserPropPerRendererData},
    {"NoScaleOffset", kParserPropNoScaleOffset},
    {"Normal", kParserPropNormal},
    {"HDR", kParserPropHDR},
    {"Gamma", kParserPropGamma},
    {"sRGB", kParserPropGamma},
};

// Returns a reference into the list's vector, valid only until the next property is added; callers
// fill in the default value at once. Attributes "hdr" and "Foo" give flags 16 and leave "Foo" as
// the only kept text.
ParserProperty& NewProperty(ParserPropertyList& list, const char* name, const char* description,
                            const EngineStringVector& attributes, ParserPropertyType type)
{
    ParserProperty& property = list.emplace_back();
    property.name = name;
    property.description = description;
    property.type = type;
    for (const EngineString& attribute : attributes)
    {
        int flag = 0;
        for (const KnownAttribute& known : kKnownAttributes)
        {
            if (StrICmp(attribute.c_str(), known.name) == 0)
                flag = known.flag;
        }
        if (flag != 0)
            property.flags |= flag;
        else
            property.attributes.push_back(attribute);
    }
    return property;
}
}  // namespace

// value must point to four readable floats: the size copied is that of the destination array, as
// the parameter is only a pointer.
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, ParserPropertyType colorOrVector,
                 const float value[4])
{
    ParserProperty& property = NewProperty(list, name, description, attributes, colorOrVector);
    memcpy(property.defaultValue, value, sizeof(property.defaultValue));
}

void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, float value)
{
    NewProperty(list, name, description, attributes, kParserPropFloat).defaultValue[0] = value;
}

// The numbers are stored as given: default 0.5 with limits 0 and 1 becomes {0.5, 0, 1, 0}.
void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, float value, float minimum, float maximum)
{
    ParserProperty& property = NewProperty(list, name, description, attributes, kParserPropRange);
    property.defaultValue[0] = value;
    property.defaultValue[1] = minimum;
    property.defaultValue[2] = maximum;
}

void AddProperty(ParserPropertyList& list, const char* name, const char* description,
                 const EngineStringVector& attributes, const ParserDefaultTexture& texture)
{
    ParserProperty& property = NewProperty(list, name, description, attributes, kParserPropTexture);
    property.defaultTexture = texture.name;
    property.textureDimension = texture.dimension;
}

ParserSubProgram::ParserSubProgram()
{
    vectorParams.reserve(8);
    matrixParams.reserve(4);
    textureParams.reserve(4);
}

// Nothing closes a constant buffer, so parameters outside any buffer must be added before the
// first AddConstantBuffer call.
void ParserSubProgram::AddVectorParam(int type, int index, int columns, const char* name)
{
    auto& params = constantBuffers.empty() ? vectorParams : constantBuffers.back().vectorParams;
    params.push_back(ParserParam{name, type, index, columns});
}

// Follows the same routing as AddVectorParam, but takes the name before the count, which here
// holds rows.
void ParserSubProgram::AddMatrixParam(int type, int index, const char* name, int rows)
{
    auto& params = constantBuffers.empty() ? matrixParams : constantBuffers.back().matrixParams;
    params.push_back(ParserParam{name, type, index, rows});
}

// Textures go to the program's own list even while a constant buffer is open.
void ParserSubProgram::AddTextureParam(int index, const char* name, int dimension, int samplerIndex)
{
    textureParams.push_back(ParserTextureParam{name, index, dimension, samplerIndex});
}

void ParserSubProgram::AddConstantBuffer(const char* name, int size)
{
    ParserConstantBuffer& buffer = constantBuffers.emplace_back();
    buffer.name = name;
    buffer.size = size;
}

// Kept apart from the buffer records and linked to them by name only, so binds and buffers may be
// added in either order.
void ParserSubProgram::AddConstantBufferBind(const char* name, int bindPoint)
{
    constantBufferBinds.push_back(ParserConstantBufferBind{name, bindPoint});
}

void ParserSubProgram::SetKeywords(const EngineStringVector& names)
{
    keywords.Reset();
    for (const EngineString& name : names)
        keywords.Enable(ShaderKeyword::Create(name.c_str()));
}

// The list holds raw pointers, so the subprograms must be deleted by hand; copying is disabled so
// that two programs never own the same ones.
ParserProgram::~ParserProgram()
{
    for (ParserSubProgram* subProgram : subPrograms)
        TAVIX_DELETE(subProgram, kMemShader);
}

// Visits all six slots; those that were never given a program are still null.
ParserPass::~ParserPass()
{
    for (ParserProgram* program : programs)
        TAVIX_DELETE(program, kMemShader);
}

// Passes are deleted through the base type; its virtual destructor is what lets a ParserPass
// release its programs.
ParserSubShader::~ParserSubShader()
{
    for (ParserBasePass* pass : passes)
        TAVIX_DELETE(pass, kMemShader);
}

ParserShader::~ParserShader()
{
    for (ParserSubShader* subShader : subShaders)
        TAVIX_DELETE(subShader, kMemShader);
}

// Matches by case-sensitive substring: code 2 with "d3d11 ps4" is kept, code 1 with the same text
// is excluded because "d3d9" does not occur. Null text and codes without a case exclude nothing.
bool IsPlatformExcluded(int rendererCode, const char* platformText)
{
    if (platformText == nullptr)
        return false;
    const char* name = nullptr;
    switch (rendererCode)
    {
        case 0:
            name = "opengl";
            break;
        case 1:
            name = "d3d9";
            break;
        case 2:
            name = "d3d11";
            break;
        case 3:
            name = "ps3";
            break;
        case 6:
            name = "xbox360";
            break;
        case 12:
            name = "psp2";
            break;
        case 13:
            name = "ps4";
            break;
        case 14:
            name = "xboxone";
            break;
        case 8:
        case 11:
        case 17:
        {
            // The device's tags carry a trailing blank: "gles " is not found in "gles3".
            const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
            // One tag found in the text is enough to keep the variant; a device without tags
            // excludes it.
            for (int i = 0; i < gles.shaderTagCount && i < kMaxShaderTags; ++i)
            {
                if (gles.shaderTags[i] != nullptr &&
                    strstr(platformText, gles.shaderTags[i]) != nullptr)
                    return false;
            }
            return true;
        }
        default:
            return false;
    }
    // Reached only by cases that set name. A new case must set it or return, since strstr needs a
    // non-null string.
    return strstr(platformText, name) == nullptr;
}
}  // namespace Shadron

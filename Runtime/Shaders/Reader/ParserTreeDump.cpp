// A readable listing of a parse tree: one line per record or field, nested
// records indented, property and tag IDs shown by their names.

#include <cstdarg>
#include <cstdio>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace Shadron
{
namespace
{
// Collects the listing in one string that grows in call order. The depth is an argument of every
// call that writes a line, not a stored member, so nothing has to be restored after a nested
// record. Value and Vector only build text; the other methods put it into out through Line.
class Dumper
{
public:
    EngineString out;

    // Formats in two passes: vsnprintf with no buffer only measures, then the string is grown to
    // fit and the second pass writes into it, so a long program source is not cut. The format
    // attribute counts the hidden this pointer as argument 1, hence 3 and 4.
    void Line(int depth, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        va_list args;
        va_start(args, format);
        va_list again;
        // The copy has to be made before the measuring pass, because vsnprintf uses up args and it
        // can't be read again.
        va_copy(again, args);
        const int length = vsnprintf(nullptr, 0, format, args);
        va_end(args);
        // Two spaces per level. With depth 2 and "lod 0", start is 4 and length 5, so the string
        // grows to 10: the text fills 4 to 8 and the terminating zero lands at 9.
        out.append(size_t(depth) * 2, ' ');
        const size_t start = out.size();
        out.resize(start + size_t(length) + 1);
        vsnprintf(&out[start], size_t(length) + 1, format, again);
        va_end(again);
        // Replaces the zero that vsnprintf wrote, so the listing has a line end there and no zero
        // byte from the formatting.
        out.back() = '\n';
    }

    // A literal, or the property that replaces it: "0.5" or "0.5 [_Cut]".
    static EngineString Value(const StateValue& value)
    {
        // %g keeps six significant digits, so the listing can round: 1234567 shows as 1.23457e+06.
        char buffer[64];
        snprintf(buffer, sizeof(buffer), "%g", double(value.value));
        EngineString text = buffer;
        // -1 means that no property is bound. With one bound, the literal is still printed in
        // front of its name.
        if (value.property != -1)
        {
            text += " [";
            text += FastPropertyName::GetName(value.property);
            text += "]";
        }
        return text;
    }

    // A property for the whole vector hides the four components. Without one, each component can
    // have a property of its own, as in "(1, 0.5 [_Cut], 0, 1)".
    static EngineString Vector(const StateVector& vector)
    {
        if (vector.vectorProperty != -1)
            return EngineString("[") + FastPropertyName::GetName(vector.vectorProperty) + "]";
        return "(" + Value(vector.x) + ", " + Value(vector.y) + ", " + Value(vector.z) + ", " +
               Value(vector.w) + ")";
    }

    // The two overloads let State list scalars and vectors with the same call. The temporary
    // string behind c_str() lives until Line returns, which is long enough because Line copies the
    // text.
    void Field(int depth, const char* name, const StateValue& value)
    {
        Line(depth, "%s %s", name, Value(value).c_str());
    }
    void Field(int depth, const char* name, const StateVector& vector)
    {
        Line(depth, "%s %s", name, Vector(vector).c_str());
    }

    // Both halves of a tag are IDs and are turned back into names. The lines follow the iteration
    // order of the map, which need not be the order in the shader text.
    void Tags(int depth, const ParserTagMap& tags)
    {
        for (const auto& tag : tags)
            Line(depth, "tag \"%s\" = \"%s\"", ShaderTagName::GetName(tag.first).c_str(),
                 ShaderTagName::GetName(tag.second).c_str());
    }

    // Prints both masks as they are, then one line for each target whose bit is set. A targetMask
    // of 0x5 gives bind lines for targets 0 and 2.
    void Channels(int depth, const ParserChannels& channels)
    {
        Line(depth, "channels targets 0x%08x sources 0x%08x", channels.targetMask,
             channels.sourceMask);
        for (int target = 0; target < kParserChannelTargets; ++target)
        {
            // A source is read only for a set bit, so entries of unbound targets never reach the
            // listing. Targets must be numbered below 32 for the shift to be valid.
            if ((channels.targetMask & (1u << target)) != 0)
                Line(depth + 1, "bind %d -> %d", channels.sources[target], target);
        }
    }

    // One line for a whole set of operations. State calls it three times, and the name tells the
    // common, front and back sets apart.
    void Stencil(int depth, const char* name, const StencilOps& ops)
    {
        Line(depth, "%s pass %s fail %s zFail %s comp %s", name, Value(ops.pass).c_str(),
             Value(ops.fail).c_str(), Value(ops.zFail).c_str(), Value(ops.comp).c_str());
    }

    // Prints the fields without a condition and in a fixed order, so the listing doesn't tell a
    // value set by the text from a default. Only the bind and tag lines vary in number.
    void State(int depth, const ParserShaderState& state)
    {
        Line(depth, "name \"%s\"", state.name.c_str());
        Field(depth, "zTest", state.zTest);
        Field(depth, "zWrite", state.zWrite);
        Field(depth, "alphaTest", state.alphaTest);
        Field(depth, "alphaTestRef", state.alphaTestRef);
        Field(depth, "shininess", state.shininess);
        Field(depth, "cull", state.cull);
        Field(depth, "offsetFactor", state.offsetFactor);
        Field(depth, "offsetUnits", state.offsetUnits);
        Line(depth, "lighting %d", int(state.lighting));
        Field(depth, "alphaToMask", state.alphaToMask);
        Field(depth, "srcBlend", state.srcBlend);
        Field(depth, "dstBlend", state.dstBlend);
        Field(depth, "srcBlendAlpha", state.srcBlendAlpha);
        Field(depth, "dstBlendAlpha", state.dstBlendAlpha);
        Field(depth, "blendOp", state.blendOp);
        Field(depth, "blendOpAlpha", state.blendOpAlpha);
        Field(depth, "colorMask", state.colorMask);
        Field(depth, "color", state.color);
        Field(depth, "diffuse", state.diffuse);
        Field(depth, "ambient", state.ambient);
        Field(depth, "specular", state.specular);
        Field(depth, "emission", state.emission);
        Line(depth, "separateSpecular %d", int(state.separateSpecular));
        Stencil(depth, "stencilOps", state.stencilOps);
        Stencil(depth, "stencilOpsFront", state.stencilOpsFront);
        Stencil(depth, "stencilOpsBack", state.stencilOpsBack);
        Field(depth, "stencilReadMask", state.stencilReadMask);
        Field(depth, "stencilWriteMask", state.stencilWriteMask);
        Field(depth, "stencilRef", state.stencilRef);
        Field(depth, "fogStart", state.fogStart);
        Field(depth, "fogEnd", state.fogEnd);
        Field(depth, "fogDensity", state.fogDensity);
        Field(depth, "fogColor", state.fogColor);
        Line(depth, "fogMode %d", state.fogMode);
        Line(depth, "passSetting %d", state.passSetting);
        Line(depth, "colorMaterial %d", state.colorMaterial);
        Channels(depth, state.channels);
        Tags(depth, state.tags);
        Line(depth, "lod %d", state.lod);
    }

    // Serves the loose parameters of a program and those inside a constant buffer. The same words
    // are used for both, so only the deeper indent shows that a parameter belongs to the
    // constbuffer line above it.
    void Params(int depth, const char* kind, const ParserList<ParserParam>& params)
    {
        for (const ParserParam& param : params)
            Line(depth, "%s \"%s\" type %d index %d count %d", kind, param.name.c_str(), param.type,
                 param.index, param.count);
    }

    void SubProgram(int depth, const ParserSubProgram& subProgram)
    {
        Line(depth, "SubProgram");
        // The source is inserted unchanged: its own line ends stay and its later lines get no
        // indent.
        Line(depth + 1, "source \"%s\"", subProgram.source.c_str());
        Channels(depth + 1, subProgram.channels);
        Line(depth + 1, "keywords \"%s\"", subProgram.keywords.ToString().c_str());
        Params(depth + 1, "vector", subProgram.vectorParams);
        Params(depth + 1, "matrix", subProgram.matrixParams);
        for (const ParserTextureParam& param : subProgram.textureParams)
            Line(depth + 1, "texture \"%s\" index %d dimension %d sampler %d", param.name.c_str(),
                 param.index, param.dimension, param.samplerIndex);
        for (const ParserBufferParam& param : subProgram.bufferParams)
            Line(depth + 1, "buffer \"%s\" index %d", param.name.c_str(), param.index);
        for (const ParserConstantBuffer& buffer : subProgram.constantBuffers)
        {
            Line(depth + 1, "constbuffer \"%s\" size %d", buffer.name.c_str(), buffer.size);
            Params(depth + 2, "vector", buffer.vectorParams);
            Params(depth + 2, "matrix", buffer.matrixParams);
        }
        // Bind points are a list of their own, so a name can appear here without a constbuffer
        // line above.
        for (const ParserConstantBufferBind& bind : subProgram.constantBufferBinds)
            Line(depth + 1, "bindcb \"%s\" %d", bind.name.c_str(), bind.bindPoint);
    }

    // The kind selects an unchecked static_cast, so it must match the real type of the record. The
    // default branch treats every kind other than normal and use as a grab pass; a new kind needs
    // its own case before it may reach this code.
    void Pass(int depth, const ParserBasePass& base)
    {
        switch (base.kind)
        {
            case kParserPassNormal:
            {
                const ParserPass& pass = static_cast<const ParserPass&>(base);
                Line(depth, "Pass");
                State(depth + 1, pass.state);
                for (const ParserTextureStage& stage : pass.textureStages)
                {
                    Line(depth + 1, "SetTexture [%s] color 0x%08x alpha 0x%08x",
                         FastPropertyName::GetName(stage.textureName), stage.colorCombiner,
                         stage.alphaCombiner);
                    // The colour is printed even when the text gave none. With "given 0" it has no
                    // effect, since CopyStage in the builder takes it only when hasConstantColor
                    // is set.
                    Line(depth + 2, "constantColor %s given %d lightmapMatrix %d",
                         Vector(stage.constantColor).c_str(), int(stage.hasConstantColor),
                         int(stage.usesLightmapMatrix));
                }
                // The array is indexed by program type and a null entry means that the pass has no
                // such program. The printed number is the index, so gaps in the numbering show
                // which types are absent.
                for (int type = 0; type < kParserProgramTypeCount; ++type)
                {
                    if (pass.programs[type] == nullptr)
                        continue;
                    Line(depth + 1, "Program %d", type);
                    for (const ParserSubProgram* subProgram : pass.programs[type]->subPrograms)
                        SubProgram(depth + 2, *subProgram);
                }
                break;
            }
            case kParserPassUse:
                Line(depth, "UsePass \"%s\"",
                     static_cast<const ParserUsePass&>(base).passPath.c_str());
                break;
            default:
            {
                const ParserGrabPass& pass = static_cast<const ParserGrabPass&>(base);
                Line(depth, "GrabPass name \"%s\" texture \"%s\"", pass.name.c_str(),
                     pass.textureName.c_str());
                Tags(depth + 1, pass.tags);
                break;
            }
        }
    }
};
}  // namespace

// Walks the tree without changing it. The shader is at depth 0, its own data at 1, and the
// contents of a subshader at 2. The pointers in subShaders and passes are followed unchecked, so
// they must not be null.
EngineString DumpParserShader(const ParserShader& shader)
{
    Dumper dumper;
    dumper.Line(0, "Shader \"%s\"", shader.name.c_str());
    dumper.Line(1, "customEditor \"%s\"", shader.customEditor.c_str());
    dumper.Line(1, "fallback \"%s\" off %d", shader.fallbackName.c_str(), int(shader.fallbackFlag));
    for (const ParserDependency& dependency : shader.dependencies)
        dumper.Line(1, "Dependency \"%s\" = \"%s\"", dependency.name.c_str(),
                    dependency.shaderName.c_str());
    for (const ParserProperty& property : shader.properties)
    {
        // All four default components are listed for every type, although AddDefaultProperty uses
        // just the first for a float or range and none for a texture.
        dumper.Line(1,
                    "Property %s \"%s\" type %d flags 0x%02x default (%g, %g, %g, %g) texture "
                    "\"%s\" dimension %d",
                    property.name.c_str(), property.description.c_str(), property.type,
                    property.flags, double(property.defaultValue[0]),
                    double(property.defaultValue[1]), double(property.defaultValue[2]),
                    double(property.defaultValue[3]), property.defaultTexture.c_str(),
                    property.textureDimension);
        for (const EngineString& attribute : property.attributes)
            dumper.Line(2, "attribute \"%s\"", attribute.c_str());
    }
    for (const ParserSubShader* subShader : shader.subShaders)
    {
        dumper.Line(1, "SubShader lod %d", subShader->lod);
        dumper.Tags(2, subShader->tags);
        for (const ParserBasePass* pass : subShader->passes)
            dumper.Pass(2, *pass);
    }
    return dumper.out;
}
}  // namespace Shadron

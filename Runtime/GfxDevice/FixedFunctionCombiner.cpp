/*
 * Turns a packed combiner word into one line of shader text that assigns to "color". EmitCombiner
 * decodes the word, chooses the expression for its operation and has EmitCombinerArgument append
 * each argument, so the text grows strictly left to right in the caller's string. Words that
 * differ between shading languages come from the CombinerLanguage; "prev", "texture" and "color"
 * are fixed names that the surrounding shader has to declare.
 */
#include "Runtime/GfxDevice/FixedFunctionCombiner.h"

#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FixedFunctionKey.h"

namespace
{
EngineString Number(int value)
{
    return EngineString(std::to_string(value).c_str());
}
}  // namespace

void EmitCombiner(EngineString& text, int unit, uint32_t word, int channel,
                  const CombinerLanguage& language)
{
    // For example 0x01010103 has scale 1, texture as argument 0, operation 1 and primary colour as
    // argument 1; on channel 1 it gives color.rgb = (texture).rgb * (primary).rgb, with the
    // language's own word for primary.
    const TextureCombiner::Decoded c = TextureCombiner::Decode(word);
    static const char* const kSuffixes[3] = {"", ".rgb", ".a"};
    text += EngineString("        color") + kSuffixes[channel] + " = ";
    auto arg = [&](int k, int onChannel)
    { EmitCombinerArgument(text, unit, onChannel, c.operands[k], c.sources[k], language); };
    switch (c.operation)
    {
        case TextureCombiner::kOpReplace:
            arg(0, channel);
            break;
        case TextureCombiner::kOpModulate:
            arg(0, channel);
            text += " * ";
            arg(1, channel);
            break;
        case TextureCombiner::kOpAdd:
        case TextureCombiner::kOpSubtract:
            text += "(";
            arg(0, channel);
            text += c.operation == TextureCombiner::kOpAdd ? " + " : " - ";
            arg(1, channel);
            text += ")";
            break;
        case TextureCombiner::kOpInterpolate:
            text += "mix(";
            arg(1, channel);
            text += ", ";
            arg(0, channel);
            text += ", ";
            // The weight is read on the alpha channel whatever the line's channel is, so mix gets
            // a scalar: argument 0 shows fully at weight 1, argument 1 at weight 0.
            arg(2, 2);
            text += ")";
            break;
        case TextureCombiner::kOpMultiplyAdd:
            text += "(";
            arg(0, channel);
            text += " * ";
            arg(2, channel);
            text += " + ";
            arg(1, channel);
            text += ")";
            break;
        default:
        {
            ErrorString(
                FormatString("Error: Unknown combiner operation %d\n", c.operation).c_str());
            // The constant has the channel's own width because no swizzle follows it here; the
            // line stays a complete assignment.
            text += language.ones[channel];
            break;
        }
    }
    if (c.scale != 1)
        text += " * float(" + Number(c.scale) + ".0)";
    text += ";\n";
}

void EmitCombinerArgument(EngineString& text, int unit, int channel, int operand, int source,
                          const CombinerLanguage& language)
{
    text += "(";
    if (operand == 2 || operand == 3)
        text += language.oneMinus;
    switch (source)
    {
        case TextureCombiner::kSourcePrevious:
            text += "prev";
            break;
        case TextureCombiner::kSourceTexture:
            text += "texture";
            break;
        case TextureCombiner::kSourceConstant:
            text += language.constantColor + Number(unit);
            break;
        case TextureCombiner::kSourcePrimaryColor:
            text += language.primaryColor;
            break;
        default:
            PrintfConsole("Error: Unsupported combiner source %d\n", source);
            // The four-component constant is used on every channel, since the swizzle below still
            // narrows it.
            text += language.ones[0];
            break;
    }
    text += ")";
    if (operand > 3)
        return;
    static const char* const kColor[3] = {".rgba", ".rgb", ".a"};
    static const char* const kAlpha[3] = {".aaaa", ".aaa", ".a"};
    text += (operand == 0 || operand == 2) ? kColor[channel] : kAlpha[channel];
}

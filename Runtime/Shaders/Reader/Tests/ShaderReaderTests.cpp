/*
 * Checks the shader text parser from its tree helpers up to whole parses. The ShaderParseTree
 * tests call helpers such as AddProperty and BindChannel directly. The ShaderGrammar and
 * ShaderParseDriver tests send text through Parsed, which runs ParseShaderText and holds the tree
 * together with the errors. A syntax error yields a null tree, while a text with lesser findings
 * can still yield one. The parser's state count and current shader name are static, so some tests
 * check what a parse leaves in them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace Shadron
{
// Compares the number exactly; the expected values here are whole numbers, 0.5 and 0.25, which
// binary floats hold exactly. It lives in Shadron so that EXPECT_EQ finds it by argument-dependent
// lookup.
bool operator==(const StateValue& a, const StateValue& b)
{
    return a.value == b.value && a.property == b.property;
}

void PrintTo(const StateValue& value, std::ostream* os)
{
    *os << "{" << value.value << ", " << value.property << "}";
}
}  // namespace Shadron

namespace
{
using namespace Shadron;

int ID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// A parse and its findings; the tree is freed with it.
class Parsed
{
public:
    // Tests pass temporaries such as the result of InPass, which die once the constructor has run,
    // so a tree that pointed into its text would dangle by the time the checks read it.
    explicit Parsed(std::string_view text, int rendererCode = kGfxRendererOpenGLES3x)
        : shader(ParseShaderText(text.data(), text.size(), rendererCode, &errors))
    {
    }
    ~Parsed() { DestroyParserShader(shader); }
    // The destructor frees the tree, so a copy would free it a second time.
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    // Gives each finding as line and text, with a "W " in front of warnings only: "1: Parse error:
    // syntax error" is an error, "W 2: ..." a warning. Comparing the whole list also catches
    // unexpected extra findings.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const ShaderError& error : errors.GetErrors())
            out.push_back((error.warning ? "W " : "") + std::to_string(error.line) + ": " +
                          error.message.c_str());
        return out;
    }

    // Needs a non-null shader. The at() calls throw on a missing subshader or pass instead of
    // reading past the end, and the kind is compared because static_cast does no check of its own.
    const ParserPass& Pass(size_t subShader = 0, size_t pass = 0) const
    {
        const ParserBasePass* base = shader->subShaders.at(subShader)->passes.at(pass);
        EXPECT_EQ(base->kind, kParserPassNormal);
        return *static_cast<const ParserPass*>(base);
    }

    // Must stay declared before shader: members are initialised in declaration order, and the
    // parse that initialises shader is already given &errors.
    ShaderErrors errors;
    ParserShader* shader;
};

std::string InPass(const std::string& commands)
{
    return "Shader \"A\" { SubShader { Pass { " + commands + " } } }";
}

TEST(ShaderParseTree, ANewStateHoldsTheDefaults)
{
    // The constructor alone leaves zTest at 0; the 4 comes from SetDefaults. A state built by hand
    // needs that call before it can match one from a parsed pass.
    ParserShaderState state;
    EXPECT_EQ(state.zTest, MakeStateValue(0));
    EXPECT_EQ(state.color.vectorProperty, -1);
    state.SetDefaults();
    EXPECT_EQ(state.zTest, MakeStateValue(4));
    EXPECT_EQ(state.zWrite, MakeStateValue(1));
    EXPECT_EQ(state.cull, MakeStateValue(2));
    EXPECT_EQ(state.colorMask, MakeStateValue(15));
    EXPECT_EQ(state.srcBlend, MakeStateValue(1));
    EXPECT_EQ(state.dstBlend, MakeStateValue(0));
    EXPECT_EQ(state.srcBlendAlpha, MakeStateValue(1));
    EXPECT_EQ(state.dstBlendAlpha, MakeStateValue(0));
    for (const StencilOps* ops : {&state.stencilOps, &state.stencilOpsFront, &state.stencilOpsBack})
    {
        EXPECT_EQ(ops->comp, MakeStateValue(8));
        EXPECT_EQ(ops->pass, MakeStateValue(0));
    }
    EXPECT_EQ(state.stencilReadMask, MakeStateValue(255));
    EXPECT_EQ(state.fogStart, MakeStateValue(0, ID("tavix_FogStart")));
    EXPECT_EQ(state.fogColor.vectorProperty, ID("tavix_FogColor"));
    EXPECT_EQ(state.fogMode, -1);
    EXPECT_EQ(state.passSetting, -1);
    EXPECT_EQ(state.diffuse.w, MakeStateValue(1));
    EXPECT_EQ(state.channels.targetMask, 0u);
}

TEST(ShaderParseTree, AttributesSetFlagsCaseInsensitivelyAndKeepTheRest)
{
    ParserPropertyList list;
    // Three of these match known words whatever their case and become flag bits. MyDrawer(1) and
    // Toggle match none, so they stay in attributes in their original order and spelling.
    const EngineStringVector attributes = {"sRGB", "hdr", "MyDrawer(1)", "noscaleoffset", "Toggle"};
    // The type of the last argument picks the kind of property: a float gives kParserPropFloat
    // with texture dimension 5, while a ParserDefaultTexture brings its own texture name and
    // dimension, 4 below.
    AddProperty(list, "_X", "X", attributes, 0.5f);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].flags, kParserPropGamma | kParserPropHDR | kParserPropNoScaleOffset);
    EXPECT_EQ(list[0].attributes, (EngineStringVector{"MyDrawer(1)", "Toggle"}));
    EXPECT_EQ(list[0].type, kParserPropFloat);
    EXPECT_EQ(list[0].textureDimension, 5);
    AddProperty(list, "_T", "T", {}, ParserDefaultTexture{"white", 4});
    EXPECT_EQ(list[1].defaultTexture, "white");
    EXPECT_EQ(list[1].textureDimension, 4);
}

TEST(ShaderParseTree, BindChannelAcceptsOnlyTheKnownPairs)
{
    struct Case
    {
        int source, target;
        bool accepted;
    };
    const Case cases[] = {
        {0, 0, true},  {1, 2, true},  {2, 1, true},   {3, 3, true},   {7, 11, true},
        {5, 12, true}, {0, 27, true}, {2, -1, true},  {1, 1, false},  {0, 1, false},
        {3, 0, false}, {2, 3, false}, {-1, 4, false}, {0, 28, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.source << " to " << c.target);
        ParserChannels channels;
        ShaderErrors errors;
        EXPECT_EQ(BindChannel(channels, c.source, c.target, true, &errors), c.accepted);
        if (c.accepted)
        {
            EXPECT_TRUE(errors.GetErrors().empty());
            EXPECT_EQ(channels.sourceMask, 1u << c.source);
            // A target of -1 is neither an index into sources nor a valid shift count, so only the
            // source bit is checked for it: 2 to -1 expects a sourceMask of 4.
            if (c.target != -1)
            {
                EXPECT_EQ(channels.sources[c.target], c.source);
                EXPECT_EQ(channels.targetMask, 1u << c.target);
            }
        }
        else
        {
            ASSERT_EQ(errors.GetErrors().size(), 1u);
            const ShaderError& error = *errors.GetErrors().begin();
            EXPECT_EQ(error.message, ("Invalid channel binding (" + std::to_string(c.source) +
                                      " to " + std::to_string(c.target) + ")")
                                         .c_str());
            EXPECT_EQ(error.line, 0);
            EXPECT_FALSE(error.warning);
            EXPECT_EQ(channels.targetMask | channels.sourceMask, 0u);
        }
    }
    // Unvalidated, a text that names no channel binds nothing.
    ParserChannels channels;
    // With validation off, -1 to 4 returns true though nothing is bound, and no error is reported,
    // hence the nullptr.
    EXPECT_TRUE(BindChannel(channels, -1, 4, false, nullptr));
    EXPECT_EQ(channels.targetMask | channels.sourceMask, 0u);
}

TEST(ShaderParseTree, MergeChannelsBindsEveryTargetOfTheSourceLaterWins)
{
    ParserChannels dst, src;
    BindChannel(dst, 0, 0, true, nullptr);
    BindChannel(dst, 3, 4, true, nullptr);
    BindChannel(src, 5, 4, true, nullptr);
    BindChannel(src, 2, 1, true, nullptr);
    // Target 4 is bound on both sides, from source 3 in dst and 5 in src, and the merge takes 5.
    // Target 0, bound only in dst, survives, so the mask is bits 0, 1 and 4: 1 + 2 + 16 = 0x13.
    MergeChannels(dst, src);
    EXPECT_EQ(dst.sources[0], 0);
    EXPECT_EQ(dst.sources[4], 5);
    EXPECT_EQ(dst.sources[1], 2);
    EXPECT_EQ(dst.targetMask, 0x13u);
}

TEST(ShaderParseTree, ParamsGoIntoTheLastConstantBufferOpened)
{
    ParserSubProgram subProgram;
    // With no buffer open yet, the parameter goes into the subprogram's own list. The two added
    // after B go into B, so call order alone decides where a parameter lands.
    subProgram.AddVectorParam(0, 1, 4, "_Before");
    subProgram.AddConstantBuffer("A", 16);
    subProgram.AddConstantBuffer("B", 32);
    subProgram.AddVectorParam(1, 2, 3, "_In");
    subProgram.AddMatrixParam(0, 3, "_M", 4);
    ASSERT_EQ(subProgram.vectorParams.size(), 1u);
    EXPECT_EQ(subProgram.vectorParams[0].name, "_Before");
    EXPECT_TRUE(subProgram.matrixParams.empty());
    EXPECT_TRUE(subProgram.constantBuffers[0].vectorParams.empty());
    ASSERT_EQ(subProgram.constantBuffers[1].vectorParams.size(), 1u);
    EXPECT_EQ(subProgram.constantBuffers[1].vectorParams[0].count, 3);
    EXPECT_EQ(subProgram.constantBuffers[1].matrixParams.size(), 1u);
}

TEST(ShaderParseTree, PlatformExclusion)
{
    // A reference into the shared caps: the tag written below would be seen by later tests, so the
    // saved copy is put back at the end.
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GraphicsCapsGLES saved = gles;
    gles.shaderTagCount = 1;
    // The trailing space is part of the tag. "gles " does not occur in "gles3 ", so renderer 8
    // excludes that text, and "d3d11 gles " shows that a tag may stand behind another one.
    gles.shaderTags[0] = "gles ";
    struct Case
    {
        int renderer;
        const char* text;
        bool excluded;
    };
    const Case cases[] = {
        {1, "d3d11 ", true},        {1, "d3d9 ", false},     {2, "d3d9 d3d11 ", false},
        {0, "opengl ", false},      {16, "anything", false}, {4, "d3d11 ", false},
        {13, "ps3 ", true},         {8, "gles ", false},     {8, "gles3 ", true},
        {11, "d3d11 gles ", false}, {17, "glcore ", true},   {8, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.renderer << " " << (c.text ? c.text : "null"));
        EXPECT_EQ(IsPlatformExcluded(c.renderer, c.text), c.excluded);
    }
    gles = saved;
}

TEST(ShaderGrammar, TheSmallestShaderHasOnePassWithTheDefaultState)
{
    Parsed parsed(R"(Shader "A" { SubShader { Pass { } } })");
    ASSERT_NE(parsed.shader, nullptr);
    EXPECT_EQ(parsed.shader->name, "A");
    ASSERT_EQ(parsed.shader->subShaders.size(), 1u);
    ASSERT_EQ(parsed.shader->subShaders[0]->passes.size(), 1u);
    ParserShaderState defaults;
    defaults.SetDefaults();
    ParserShader expected;
    expected.name = "A";
    ParserSubShader* subShader = TAVIX_NEW(ParserSubShader, kMemShader)();
    ParserPass* pass = TAVIX_NEW(ParserPass, kMemShader)();
    pass->state = defaults;
    subShader->passes.push_back(pass);
    expected.subShaders.push_back(subShader);
    EXPECT_EQ(DumpParserShader(*parsed.shader), DumpParserShader(expected));
    EXPECT_TRUE(parsed.Messages().empty());
    EXPECT_STREQ(ShaderParser::GetCurrentShaderName(), "A");
}

TEST(ShaderGrammar, SyntaxErrorsEndTheParse)
{
    struct Case
    {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {R"(Shader "A" { SubShader { } })", 1},
        {"Shader \"A\" { SubShader { Pass { } \n ZWrite Off } }", 2},
        // Without a brace block the texture block lasts: "color" is a name there.
        {"Shader \"A\" { Properties { _T (\"T\", 2D) = \"white\"\n _C (\"C\", Color) = (1,1,1,1) } "
         "}",
         2},
        {R"(Shader "A" { SubShader { Pass { } } } x)", 1},
        {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { SetTexture [_T] 2D\n"
         "Bind \"vertex\" vertex } } } } }",
         2},
        {R"(Shader "A" { SubShader { Pass { ZTest Off SetTexture [_T] } } })", 1},
        {R"(Shader "A" { SubShader { Pass { Blend One } } })", 1},
        {R"(Shader "A" { SubShader { Pass { Cull - } } })", 1},
        {"", 1},
        {R"(Shader "A" { /* })", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Parsed parsed(c.text);
        EXPECT_EQ(parsed.shader, nullptr);
        EXPECT_TRUE(parsed.errors.HasErrors());
        const std::vector<std::string> messages = parsed.Messages();
        EXPECT_EQ(messages.back(), std::to_string(c.line) + ": Parse error: syntax error");
        // StateCount is static, so state left behind by an aborted parse would still be there for
        // the next one.
        EXPECT_EQ(ShaderParser::StateCount(), 0);
    }
}

TEST(ShaderGrammar, TextsThatKeepTheirBlocksParse)
{
    // Counterparts of failing texts above. Float is still understood after a texture without a
    // brace block, where Color is not; closing Properties ends that block as well; Bind stands
    // before SetTexture. The last text shows that Fallback alone makes a shader without any
    // SubShader.
    const char* const texts[] = {
        "Shader \"A\" { Properties { _T (\"T\", 2D) = \"white\"\n _F (\"F\", Float) = 1 } "
        "SubShader { Pass { } } }",
        "Shader \"A\" { Properties { _T (\"T\", 2D) = \"white\" } SubShader { Pass { } } }",
        "Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram { Bind \"vertex\" vertex "
        "SetTexture [_T] 2D } } } } }",
        R"(Shader "A" { Fallback "B" })",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        Parsed parsed(text);
        EXPECT_NE(parsed.shader, nullptr);
        EXPECT_TRUE(parsed.Messages().empty());
    }
}

TEST(ShaderGrammar, CategoryStateReachesOnlyItsOwnSubShaders)
{
    Parsed parsed(
        R"(Shader "A" { Category { ZWrite Off SubShader { Pass { } } } SubShader { Pass { } } })");
    ASSERT_NE(parsed.shader, nullptr);
    // The second subshader is read after the category and has the default 1 again, so the
    // category's state has to end with its closing brace.
    EXPECT_EQ(parsed.Pass(0).state.zWrite, MakeStateValue(0));
    EXPECT_EQ(parsed.Pass(1).state.zWrite, MakeStateValue(1));
}

TEST(ShaderGrammar, OuterTagsWinAndALaterEntryInOneBlockReplaces)
{
    // Across blocks the outer entry wins, so the pass ends up with Geometry from its subshader.
    // Within one block the later entry wins, so Mode ends up as Two.
    Parsed parsed(R"(Shader "A" { SubShader { Tags { "Queue" = "Geometry" }
        Pass { Tags { "Queue" = "Transparent" "Mode" = "One" "Mode" = "Two" } } } })");
    ASSERT_NE(parsed.shader, nullptr);
    const ParserTagMap& tags = parsed.Pass().state.tags;
    EXPECT_EQ(tags.at(kTagQueue), ShaderTagName::Intern("Geometry"));
    EXPECT_EQ(tags.at(ShaderTagName::Intern("Mode")), ShaderTagName::Intern("Two"));
    EXPECT_EQ(parsed.shader->subShaders[0]->tags.size(), 1u);
}

TEST(ShaderGrammar, StateCommandsSetTheirFields)
{
    using Field = StateValue ParserShaderState::*;
    struct Case
    {
        const char* commands;
        // fields and values run in parallel: values[i] is expected in the member that fields[i]
        // points to, so both lists need the same length.
        std::vector<Field> fields;
        std::vector<StateValue> values;
    };
    const Field blend[] = {&ParserShaderState::srcBlend, &ParserShaderState::dstBlend,
                           &ParserShaderState::srcBlendAlpha, &ParserShaderState::dstBlendAlpha};
    const std::vector<Field> blends(std::begin(blend), std::end(blend));
    const auto v = [](float value) { return MakeStateValue(value); };
    // Blend with one pair copies it to alpha, so SrcAlpha OneMinusSrcAlpha gives 5, 10, 5, 10,
    // while One One, Zero One keeps a separate alpha pair. Blend Off puts 1 and 0 over an earlier
    // Blend. AlphaTest Off resets the comparison to 0 but leaves the reference at 0.25. ColorMask
    // RB is 8 + 2 = 10 out of the full 15. A bracketed name is stored as the number 0 plus the
    // property's index.
    const Case cases[] = {
        {"Blend SrcAlpha OneMinusSrcAlpha", blends, {v(5), v(10), v(5), v(10)}},
        {"Blend One One, Zero One", blends, {v(1), v(1), v(0), v(1)}},
        {"Blend SrcAlpha One Blend Off", blends, {v(1), v(0), v(1), v(0)}},
        {"Blend [_Src] [_Dst]",
         blends,
         {MakeStateValue(0, ID("_Src")), MakeStateValue(0, ID("_Dst")),
          MakeStateValue(0, ID("_Src")), MakeStateValue(0, ID("_Dst"))}},
        {"ZTest On", {&ParserShaderState::zTest}, {v(4)}},
        {"ZTest Off", {&ParserShaderState::zTest}, {v(0)}},
        {"ZTest [_ZTest]", {&ParserShaderState::zTest}, {MakeStateValue(0, ID("_ZTest"))}},
        {"ZTest Greater", {&ParserShaderState::zTest}, {v(5)}},
        {"AlphaTest Greater 0.5",
         {&ParserShaderState::alphaTest, &ParserShaderState::alphaTestRef},
         {v(5), v(0.5f)}},
        {"AlphaTest On 0.25 AlphaTest Off",
         {&ParserShaderState::alphaTest, &ParserShaderState::alphaTestRef},
         {v(0), v(0.25f)}},
        {"Cull Front", {&ParserShaderState::cull}, {v(1)}},
        {"Cull Off", {&ParserShaderState::cull}, {v(0)}},
        {"ColorMask RB", {&ParserShaderState::colorMask}, {v(10)}},
        {"ColorMask [_Mask]", {&ParserShaderState::colorMask}, {MakeStateValue(0, ID("_Mask"))}},
        {"BlendOp RevSub",
         {&ParserShaderState::blendOp, &ParserShaderState::blendOpAlpha},
         {v(2), v(2)}},
        {"BlendOp Add, Max",
         {&ParserShaderState::blendOp, &ParserShaderState::blendOpAlpha},
         {v(0), v(4)}},
        {"Offset -1, [_U]",
         {&ParserShaderState::offsetFactor, &ParserShaderState::offsetUnits},
         {v(-1), MakeStateValue(0, ID("_U"))}},
        {"ZWrite [_ZW] AlphaToMask On",
         {&ParserShaderState::zWrite, &ParserShaderState::alphaToMask},
         {MakeStateValue(0, ID("_ZW")), v(1)}},
        {"Stencil { Ref 3 ReadMask [_RM] }",
         {&ParserShaderState::stencilRef, &ParserShaderState::stencilReadMask},
         {v(3), MakeStateValue(0, ID("_RM"))}},
        {"Material { Shininess 0.5 }", {&ParserShaderState::shininess}, {v(0.5f)}},
        {"Fog { Range 1, 2 Density [_D] }",
         {&ParserShaderState::fogStart, &ParserShaderState::fogEnd, &ParserShaderState::fogDensity},
         {v(1), v(2), MakeStateValue(0, ID("_D"))}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.commands);
        Parsed parsed(InPass(c.commands));
        ASSERT_NE(parsed.shader, nullptr) << testing::PrintToString(parsed.Messages());
        for (size_t i = 0; i < c.fields.size(); ++i)
            EXPECT_EQ(parsed.Pass().state.*c.fields[i], c.values[i]) << i;
    }
}

TEST(ShaderGrammar, ColourValuesStencilAndIntegers)
{
    Parsed parsed(
        InPass("Color (1, 0.5, [_X]) Material { Diffuse [_Color] } LOD 200.9 GpuProgramID -3.7 "
               "Stencil { CompBack Less PassFront Invert ZFail [_ZF] } Fog { Mode Global } "
               "Lighting On ColorMaterial Emission"));
    ASSERT_NE(parsed.shader, nullptr);
    const ParserShaderState& state = parsed.Pass().state;
    EXPECT_EQ(state.color.x, MakeStateValue(1));
    EXPECT_EQ(state.color.y, MakeStateValue(0.5f));
    EXPECT_EQ(state.color.z, MakeStateValue(0, ID("_X")));
    // The text gives three components; the missing fourth becomes 1.
    EXPECT_EQ(state.color.w, MakeStateValue(1));
    // Stays -1 because the colour was given by components, even though one of them is a property.
    // A bare bracketed name, as in Diffuse [_Color], fills vectorProperty instead.
    EXPECT_EQ(state.color.vectorProperty, -1);
    EXPECT_EQ(state.diffuse.vectorProperty, ID("_Color"));
    // Fractions are cut towards zero: 200.9 gives 200 and -3.7 gives -3, where rounding down would
    // give -4.
    EXPECT_EQ(state.lod, 200);
    EXPECT_EQ(state.passSetting, -3);
    // CompBack Less puts 2 into the back set only; the comp in stencilOps, checked below, keeps
    // its default 8.
    EXPECT_EQ(state.stencilOpsBack.comp, MakeStateValue(2));
    EXPECT_EQ(state.stencilOpsFront.pass, MakeStateValue(5));
    EXPECT_EQ(state.stencilOps.zFail, MakeStateValue(0, ID("_ZF")));
    EXPECT_EQ(state.stencilOps.comp, MakeStateValue(8));
    EXPECT_EQ(state.fogMode, -1);
    EXPECT_TRUE(state.lighting);
    EXPECT_EQ(state.colorMaterial, 1);
}

TEST(ShaderGrammar, AColourFromAPropertyTakesTheWholeVector)
{
    Parsed parsed(InPass("Color [_Color]"));
    ASSERT_NE(parsed.shader, nullptr);
    EXPECT_EQ(parsed.Pass().state.color.vectorProperty, ID("_Color"));
}

TEST(ShaderGrammar, IntegersBeyondTheIntRangeSaturate)
{
    Parsed parsed(InPass("LOD 99999999999999999999 GpuProgramID -99999999999999999999"));
    ASSERT_NE(parsed.shader, nullptr);
    EXPECT_EQ(parsed.Pass().state.lod, 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    EXPECT_EQ(parsed.Pass().state.passSetting, -2147483647 - 1);
}

TEST(ShaderGrammar, CombinerWordsAndWarnings)
{
    struct Case
    {
        const char* combine;
        uint32_t color, alpha;
        const char* warning;
    };
    // The top byte follows the scale word: 1 without one, 2 for double, 4 for quad. Without a
    // comma one word serves colour and alpha. With a comma the alpha part is encoded on its own,
    // so the same texture gives 0x01010000 for colour and 0x01050004 for alpha. Removed operators
    // still parse, with a warning, and get the word of a remaining form: dot3 yields 0x01010200 as
    // + does, and *+- and *- yield 0x0101A302 as *+ does.
    const Case cases[] = {
        {"texture * primary double", 0x02010103, 0x02010103, nullptr},
        {"previous lerp(texture) constant", 0x01008102, 0x01008102, nullptr},
        {"texture, texture", 0x01010000, 0x01050004, nullptr},
        {"one - texture quad", 0x04090000, 0x04090000, nullptr},
        {"texture + previous", 0x01010200, 0x01010200, nullptr},
        {"texture - previous", 0x01010400, 0x01010400, nullptr},
        {"texture * primary + constant", 0x0101A302, 0x0101A302, nullptr},
        {"texture * primary + - constant", 0x0101A302, 0x0101A302,
         "Support for SetTexture combiner *+- has been removed"},
        {"texture * primary - constant", 0x0101A302, 0x0101A302,
         "Support for SetTexture combiner *- has been removed"},
        {"texture + - previous", 0x01010200, 0x01010200,
         "Support for SetTexture combiner +- has been removed"},
        {"texture dot3 previous", 0x01010200, 0x01010200,
         "Support for SetTexture combiner dot3 has been removed"},
        {"texture dot3rgba previous", 0x01010200, 0x01010200,
         "Support for SetTexture combiner dot3rgba has been removed"},
        {"texture alpha, primary alpha * texture", 0x01050000, 0x01070105, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.combine);
        Parsed parsed(InPass(std::string("SetTexture [_T] {\n combine ") + c.combine + " }"));
        ASSERT_NE(parsed.shader, nullptr) << testing::PrintToString(parsed.Messages());
        ASSERT_EQ(parsed.Pass().textureStages.size(), 1u);
        const ParserTextureStage& stage = parsed.Pass().textureStages[0];
        EXPECT_EQ(stage.textureName, ID("_T"));
        EXPECT_EQ(stage.colorCombiner, c.color);
        EXPECT_EQ(stage.alphaCombiner, c.alpha);
        if (c.warning != nullptr)
            EXPECT_EQ(parsed.Messages(),
                      std::vector<std::string>{std::string("W 2: ") + c.warning});
        else
            EXPECT_TRUE(parsed.Messages().empty());
    }
}

TEST(ShaderGrammar, TextureStageDefaultsMatrixAndConstantColour)
{
    Parsed parsed(InPass("SetTexture [_A] SetTexture [_B] { constantColor (1, 0, 0, 1) matrix "
                         "[tavix_LightmapMatrix] }"
                         " SetTexture [_C] { Matrix [_Other] }"));
    ASSERT_NE(parsed.shader, nullptr);
    const auto& stages = parsed.Pass().textureStages;
    ASSERT_EQ(stages.size(), 3u);
    // A stage without a block gets the same two words as "combine texture, texture" in the test
    // above.
    EXPECT_EQ(stages[0].colorCombiner, 0x01010000u);
    EXPECT_EQ(stages[0].alphaCombiner, 0x01050004u);
    EXPECT_FALSE(stages[0].hasConstantColor);
    EXPECT_TRUE(stages[1].hasConstantColor);
    EXPECT_EQ(stages[1].constantColor.x, MakeStateValue(1));
    // The name tavix_LightmapMatrix sets this flag and draws no warning; _Other on the third stage
    // leaves it unset and is reported.
    EXPECT_TRUE(stages[1].usesLightmapMatrix);
    EXPECT_FALSE(stages[2].usesLightmapMatrix);
    EXPECT_EQ(parsed.Messages(),
              std::vector<std::string>{
                  "W 1: Fixed function texture matrix '_Other' used; they don't do anything now"});
}

TEST(ShaderGrammar, PropertyForms)
{
    Parsed parsed(R"(Shader "A" { Properties {
        _Tint ("Tint", Float) = (1,2,3)
        _Cut ("Cut", Range(0, 1)) = 0.5
        [HideInInspector] [Foo] _C ("C", Color) = (0.1, 0.2, 0.3, 0.4)
        _F ("F", Int) = 3
        _Tex ("Tex", 2D) = "white" { TexGen EyeLinear Matrix [_M] LightmapMode Cube }
    } SubShader { Pass { } } })");
    ASSERT_NE(parsed.shader, nullptr);
    const ParserPropertyList& properties = parsed.shader->properties;
    ASSERT_EQ(properties.size(), 5u);
    EXPECT_EQ(properties[0].type, kParserPropVector);
    EXPECT_EQ(std::vector<float>(properties[0].defaultValue, properties[0].defaultValue + 4),
              (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(properties[1].type, kParserPropRange);
    // A range keeps its default first and its limits after it, so Range(0, 1) = 0.5 is stored as
    // 0.5, 0, 1.
    EXPECT_EQ(std::vector<float>(properties[1].defaultValue, properties[1].defaultValue + 3),
              (std::vector<float>{0.5f, 0, 1}));
    EXPECT_EQ(properties[2].type, kParserPropColor);
    EXPECT_EQ(properties[2].flags, kParserPropHideInInspector);
    EXPECT_EQ(properties[2].attributes, EngineStringVector{"Foo"});
    EXPECT_EQ(properties[2].description, "C");
    EXPECT_EQ(properties[3].type, kParserPropFloat);
    EXPECT_EQ(properties[3].defaultValue[0], 3);
    EXPECT_EQ(properties[4].type, kParserPropTexture);
    EXPECT_EQ(properties[4].defaultTexture, "white");
    EXPECT_EQ(properties[4].textureDimension, 2);
    EXPECT_EQ(parsed.Messages(),
              (std::vector<std::string>{
                  "W 6: Fixed function TexGen used; it doesn't do anything now",
                  "W 6: Fixed function texture matrix '_M' used; they don't do anything now"}));
}

TEST(ShaderGrammar, PassNamesGrabPassesAndUsePasses)
{
    Parsed parsed(R"(Shader "A" { SubShader {
        Pass { Name "Base" }
        GrabPass { Name "Grab" "_MyGrab" Tags { "A" = "B" } }
        UsePass "Other/PASS"
    } })");
    ASSERT_NE(parsed.shader, nullptr);
    // Pass names are stored in upper case, so Base becomes BASE and Grab becomes GRAB. The grab
    // texture name and the UsePass path keep their spelling.
    EXPECT_EQ(parsed.Pass().state.name, "BASE");
    const auto& passes = parsed.shader->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 3u);
    ASSERT_EQ(passes[1]->kind, kParserPassGrab);
    const auto& grab = static_cast<const ParserGrabPass&>(*passes[1]);
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_MyGrab");
    EXPECT_EQ(grab.tags.at(ShaderTagName::Intern("A")), ShaderTagName::Intern("B"));
    ASSERT_EQ(passes[2]->kind, kParserPassUse);
    EXPECT_EQ(static_cast<const ParserUsePass&>(*passes[2]).passPath, "Other/PASS");
}

TEST(ShaderGrammar, SubProgramsForOtherPlatformsMakeNoRecord)
{
    // An excluded subprogram still has to be parsed to its closing brace. Renderer 1 excludes the
    // d3d11 entry with its bindings and keywords, and the d3d9 entry after it becomes index 0;
    // renderer 4 excludes neither.
    const char* text = R"(Shader "A" { SubShader { Pass { Program "vp" {
        SubProgram "d3d11 " { Bind "vertex" Vertex Vector 0 [_V] Keywords { "K" } "d3d" }
        SubProgram "d3d9 " { "nine" }
    } } } })";
    Parsed d3d9(text, 1);
    ASSERT_NE(d3d9.shader, nullptr);
    ASSERT_NE(d3d9.Pass().programs[kParserProgramVertex], nullptr);
    const auto& kept = d3d9.Pass().programs[kParserProgramVertex]->subPrograms;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->source, "nine");
    Parsed none(text, 4);
    ASSERT_NE(none.shader, nullptr);
    EXPECT_EQ(none.Pass().programs[kParserProgramVertex]->subPrograms.size(), 2u);
}

TEST(ShaderGrammar, ProgramTypeErrors)
{
    Parsed parsed(R"(Shader "A" { SubShader { Pass {
        Program "xp" { SubProgram { "x" } }
        Program "vp" { SubProgram { "first" } }
        Program "vp" { SubProgram { "second" } }
    } } })");
    ASSERT_NE(parsed.shader, nullptr);
    EXPECT_EQ(parsed.Messages(),
              (std::vector<std::string>{"2: Shader program had errors",
                                        "4: Shader program of type 'vp' already exists"}));
    const ParserPass& pass = parsed.Pass();
    ASSERT_NE(pass.programs[kParserProgramVertex], nullptr);
    EXPECT_EQ(pass.programs[kParserProgramVertex]->subPrograms[0]->source, "second");
    for (int type : {0, 2, 3, 4, 5})
        EXPECT_EQ(pass.programs[type], nullptr);
}

TEST(ShaderGrammar, ProgramsOutsideAPassAreNotKept)
{
    Parsed parsed(R"(Shader "A" { SubShader { Program "vp" { SubProgram { "x" } } Pass { } } })");
    ASSERT_NE(parsed.shader, nullptr);
    // The text parses, but the pass does not take over the program that precedes it in the
    // subshader, unlike outer tags, which do reach a pass.
    EXPECT_EQ(parsed.Pass().programs[kParserProgramVertex], nullptr);
}

TEST(ShaderGrammar, PassLevelChannelBindings)
{
    // Color to color is source 2 to target 1. Normal to color is 1 to 1, which is refused and
    // leaves the earlier binding of target 1 in place. Texcoord1 to texcoord is 4 to 3. The target
    // mask is thus 2 + 8 = 0xA.
    Parsed parsed(InPass("BindChannels { Bind \"Color\", color Bind \"normal\", color Bind "
                         "\"texcoord1\", texcoord }"));
    ASSERT_NE(parsed.shader, nullptr);
    const ParserChannels& channels = parsed.Pass().state.channels;
    EXPECT_EQ(channels.sources[1], 2);
    EXPECT_EQ(channels.sources[3], 4);
    EXPECT_EQ(channels.targetMask, 0xAu);
    EXPECT_EQ(parsed.Messages(), std::vector<std::string>{"0: Invalid channel binding (1 to 1)"});
}

TEST(ShaderGrammar, DeepCategoriesExhaustTheParserStack)
{
    std::string text = "Shader \"A\" { ";
    for (int i = 0; i < 4000; ++i)
        text += "Category { ";
    Parsed parsed(text);
    EXPECT_EQ(parsed.shader, nullptr);
    EXPECT_EQ(parsed.Messages(), std::vector<std::string>{"1: Parse error: memory exhausted"});
    EXPECT_EQ(ShaderParser::StateCount(), 0);
}

TEST(ShaderParseDriver, ByteOrderMarkIsSkipped)
{
    const std::string text = R"(Shader "B" { SubShader { Pass { ZWrite Off } } })";
    Parsed plain(text);
    // The three bytes are the UTF-8 byte order mark. Equal dumps show that skipping it leaves the
    // tree unchanged.
    Parsed marked("\xEF\xBB\xBF" + text);
    ASSERT_NE(marked.shader, nullptr);
    EXPECT_EQ(DumpParserShader(*marked.shader), DumpParserShader(*plain.shader));

    // Only the mark: an empty text, which is no shader.
    Parsed onlyMark("\xEF\xBB\xBF");
    EXPECT_EQ(onlyMark.Messages(), std::vector<std::string>{"1: Parse error: syntax error"});
    // Two of the three bytes do not make a mark, and the parse fails.
    Parsed two("\xEF\xBB");
    EXPECT_EQ(two.shader, nullptr);
}

TEST(ShaderParseDriver, AFailedParseLeavesNoStateAndKeepsItsErrors)
{
    Parsed parsed("Shader \"Broken\" {\n SubShader {\n Pass { Material { Diffuse (1,1,1,1) \n "
                  "ZWrite } } } }");
    EXPECT_EQ(parsed.shader, nullptr);
    EXPECT_EQ(parsed.Messages(), std::vector<std::string>{"4: Parse error: syntax error"});
    EXPECT_EQ(ShaderParser::StateCount(), 0);
    // The name read before the failure stays readable after the parse has ended.
    EXPECT_STREQ(ShaderParser::GetCurrentShaderName(), "Broken");
}
}  // namespace

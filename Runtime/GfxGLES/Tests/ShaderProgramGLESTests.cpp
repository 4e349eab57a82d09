/*
 * Takes a shader text through the parser, builds the vertex and fragment programs of its single
 * pass and hands them to a PassRenderState on an ES 3 renderer. It then checks which keyword
 * variants are left, which of them already have a GPU program, and what a variant knows about its
 * inputs once it is compiled. The fixture keeps the device installed as the global one throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using namespace Shadron;

// One program text for both stages: a quad tinted by _Color and textured by
// _MainTex, or (broken) a fragment stage that does not compile.
std::string ES3Text(bool broken)
{
    // The broken text differs only in the fragment's output expression, an undeclared name. It is
    // still a well-formed string to the shader parser, so the failure shows up only when GL
    // compiles it.
    return std::string("!!GLES3#ifdef VERTEX\n#version 300 es\n"
                       "uniform highp mat4 glstate_matrix_mvp;\n"
                       "in highp vec4 in_POSITION0;\nin highp vec2 in_TEXCOORD0;\n"
                       "out highp vec2 vs_TEXCOORD0;\n"
                       "void main() { vs_TEXCOORD0 = in_TEXCOORD0; gl_Position = "
                       "glstate_matrix_mvp * in_POSITION0; }\n"
                       "#endif\n#ifdef FRAGMENT\n#version 300 es\nprecision highp float;\n"
                       "uniform vec4 _Color;\nuniform lowp sampler2D _MainTex;\n"
                       "in highp vec2 vs_TEXCOORD0;\nlayout(location = 0) out vec4 SV_Target0;\n"
                       "void main() { SV_Target0 = ") +
           (broken ? "undeclared" : "texture(_MainTex, vs_TEXCOORD0) * _Color") + "; }\n#endif\n";
}

// `keywords` must arrive already quoted, as in "\"SPOT\"", to give Keywords { "SPOT" }. The
// program text is put between double quotes, so it must not contain one itself.
std::string SubProgramText(const char* keywords, const std::string& text)
{
    return std::string("SubProgram { Keywords { ") + keywords + " } \"" + text + "\" } ";
}

class ShaderProgramGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            SetGfxDevice(device);
    }
    void TearDown() override
    {
        if (device != nullptr)
            SetGfxDevice(nullptr);
        GfxDeviceGLESTest::TearDown();
    }
};
}  // namespace

// The first variant of the vertex program does not compile: its keywords
// leave both programs of the pass. The ES 2 variant is not for this device;
// the others compile on first use and read their inputs and values from GL.
TEST_F(ShaderProgramGLESTest, ProgramsOfAPassAreMadeFromRealProgramTexts)
{
    // The fragment program's FOG_LINEAR variant is valid on its own. If it is gone later, that can
    // only be due to the vertex program's broken variant with the same keyword.
    const std::string text =
        "Shader \"Test/GLES\" { SubShader { Pass { Program \"vp\" { " +
        SubProgramText("\"FOG_LINEAR\"", ES3Text(true)) + SubProgramText("", ES3Text(false)) +
        SubProgramText("\"SPOT\"", "!!GLES#ifdef VERTEX\nvoid main() {}\n#endif\n") +
        "} Program \"fp\" { " + SubProgramText("", ES3Text(false)) +
        SubProgramText("\"FOG_LINEAR\"", ES3Text(false)) + "} } } }";
    ShaderErrors errors;
    ParserShader* parsed =
        ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, &errors);
    ASSERT_NE(parsed, nullptr);
    // Points into the parse tree, so it must not be used after DestroyParserShader.
    const auto& pass = *static_cast<const ParserPass*>(parsed->subShaders[0]->passes[0]);

    UsedNameSet readProperties;
    PassRenderState state;
    {
        // The captured text has to be read before this block ends, while the capture is still in
        // place.
        ConsoleCapture capture;  // the broken variant's note
        // The note checked below quotes this name.
        ShaderParser::SetCurrentShaderName("Test/GLES");
        for (int type : {kProgramVertex, kProgramFragment})
        {
            Program* program =
                CreateProgram(*pass.programs[type], type, -1, &readProperties, nullptr);
            state.SetProgram(type, program);
            // The pass state keeps the program alive after SetProgram, so the reference from
            // creation is given up here. The programs are reached through state.programs from now
            // on.
            program->Release(kMemShader);
        }
        EXPECT_NE(ConsoleCapture::Text().find(
                      "Note: Creation of internal variant of shader 'Test/GLES' failed."),
                  std::string::npos);
    }
    // Called once both stages are in place, because the checks below depend on the two programs
    // being matched against each other.
    state.FinishPrograms();
    DestroyParserShader(parsed);

    // One variant that does not compile does not fail the pass as long as a usable one is left.
    EXPECT_FALSE(state.programFailed);
    Program& vertex = *state.programs[kProgramVertex];
    Program& fragment = *state.programs[kProgramFragment];
    EXPECT_EQ(vertex.failedKeys, KeywordSetList{ParseShaderKeywordSet("FOG_LINEAR")});
    // SPOT is in neither list: a variant written for another GLES version is passed over, not
    // counted as failed.
    EXPECT_EQ(vertex.variantKeys, KeywordSetList{ShaderKeywordSet()});
    EXPECT_EQ(fragment.variantKeys, KeywordSetList{ShaderKeywordSet()});  // FOG_LINEAR removed
    // Made at once: the fragment program's first variant.
    ASSERT_NE(fragment.GetVariant(0)->gpuProgram, nullptr);
    // The vertex variant is still uncompiled here; GetSubProgram below is what makes its GPU
    // program.
    EXPECT_EQ(vertex.GetVariant(0)->gpuProgram, nullptr);

    ShaderKeywordSet chosen;
    int status = -1;
    // FOG_LINEAR was removed, so asking for it falls back to the variant without keywords, and the
    // status is still the normal one.
    SubProgram* variant = vertex.GetSubProgram(ParseShaderKeywordSet("FOG_LINEAR"), chosen, status);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(status, Program::kStatusNormal);
    ASSERT_NE(variant->gpuProgram, nullptr);
    EXPECT_TRUE(variant->gpuProgram->IsSupported());
    EXPECT_EQ(variant->channels.GetSourceForTarget(kVertexInputPosition), kShaderChannelVertex);
    EXPECT_EQ(variant->channels.GetSourceForTarget(kVertexInputTexCoord0), kShaderChannelTexCoord0);
    // _Color and _MainTex are used only in the fragment stage, yet the vertex variant knows them,
    // because its text holds both stages.
    EXPECT_NE(variant->parameters.FindValueParam(FastPropertyName::NameToIndex("_Color")), nullptr);
    EXPECT_NE(
        variant->parameters.FindTextureParam(FastPropertyName::NameToIndex("_MainTex"), kTexDim2D),
        nullptr);
    // Both programs were given the same set, so a name counts whichever of them read it.
    for (const char* name : {"_Color", "_MainTex"})
        EXPECT_TRUE(readProperties.Contains(FastPropertyName::NameToIndex(name))) << name;
}

/*
 * Tests what applying a pass leads to: the vertex channels a fixed-function pass asks for, the key
 * computed from property values, and the program variants that reach the device. The program tests
 * build a shader text from small helpers, add it through a ShaderAssetScope and compare the chosen
 * GPU programs by pointer. When one slot cannot supply a usable variant, the selection has to
 * answer false and fill both slots from the error shader. The shader asset itself is judged
 * afterwards, in ResolvePendingShaderChanges.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using namespace Shadron;

const char* kErrorShader =
    "Shader \"Hidden/Test Error\" { SubShader { Pass {"
    " Program \"vp\" { SubProgram \"gles3 \" { \"!!GLES3 error vertex\" } }"
    " Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 error fragment\" } } } } }";

// A vertex program of the given variants (keywords, text) and a fragment program.
std::string VariantShader(const std::string& vertexVariants)
{
    // The fragment program has a single variant without keywords, so the keywords of a test decide
    // the choice in the vertex slot alone.
    return "Shader \"Test/Variants\" { SubShader { Pass { Program \"vp\" { " + vertexVariants +
           " } Program \"fp\" { SubProgram \"gles3 \" { \"!!GLES3 fragment\" } } } } }";
}

std::string Variant(const std::string& keywords, const std::string& text)
{
    // Without keywords the braces stay empty instead of holding a quoted empty name: "TEST_FANCY"
    // gives Keywords { "TEST_FANCY" }, an empty string gives Keywords { }.
    const std::string quoted = keywords.empty() ? "" : "\"" + keywords + "\"";
    return "SubProgram \"gles3 \" { Keywords { " + quoted + " } \"!!GLES3 " + text + "\" }";
}

GpuProgram* ErrorProgram(ShaderAssetScope& scope, int type)
{
    // Nothing on this path is checked for null, so the scope must have been made with an error
    // shader that has a program in the wanted slot, as kErrorShader has for both.
    Program* program = scope.GetErrorShader()
                           ->GetRuntimeShader()
                           ->GetActiveSubShader()
                           .passes[0]
                           ->state.programs[type];
    return program->GetVariant(0)->gpuProgram;
}

TEST(PassApplication, FixedFunctionChannels)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* shader = scope.Add(
        "Shader \"Test/Lit\" { SubShader { Pass { Lighting On SetTexture [_A] { combine texture }"
        " SetTexture [_B] { combine previous * texture } } } }");
    const ChannelAssigns& channels = shader->GetRuntimeShader()->subShaders[0]->passes[0]->channels;
    ChannelAssigns expected;
    expected.Bind(0, kVertexInputPosition);
    expected.Bind(1, kVertexInputNormal);
    // Both SetTexture stages read source channel 3, so one source feeds two targets. The normal is
    // bound because the pass has Lighting On.
    expected.Bind(3, kVertexInputTexCoord0);
    expected.Bind(3, kVertexInputTexCoord0 + 1);
    EXPECT_TRUE(channels == expected);
}

TEST(PassApplication, StateKeyFollowsTheListedValues)
{
    const int a = FastPropertyName::NameToIndex("_KeyA");
    const int b = FastPropertyName::NameToIndex("_KeyB");
    const int list[] = {a, b};
    PropertySheet first, second, other;
    for (PropertySheet* sheet : {&first, &second, &other})
        sheet->SetFloat(a, 2.0f);
    first.SetFloat(b, 3.0f);
    second.SetFloat(b, 3.0f);
    other.SetFloat(b, 4.0f);
    // A count of zero reads no name and gives key 0, although the sheet holds values for both.
    EXPECT_EQ(ComputeStatePropertyHash(list, 0, &first, nullptr), 0u);
    EXPECT_EQ(ComputeStatePropertyHash(list, 2, &first, nullptr),
              ComputeStatePropertyHash(list, 2, &second, nullptr));
    EXPECT_NE(ComputeStatePropertyHash(list, 2, &first, nullptr),
              ComputeStatePropertyHash(list, 2, &other, nullptr));
    // A value of the global sheet counts as well.
    ShaderGlobalState global;
    // The key depends on the values found and not on the sheet that holds them: _KeyA = 2 from the
    // local sheet and _KeyB = 3 from the global one match a sheet holding both.
    global.globalProperties.SetFloat(b, 3.0f);
    PropertySheet onlyA;
    onlyA.SetFloat(a, 2.0f);
    EXPECT_EQ(ComputeStatePropertyHash(list, 2, &onlyA, &global),
              ComputeStatePropertyHash(list, 2, &first, nullptr));
}

TEST(PassApplication, ProgramsGoToTheDevice)
{
    // Declared before the scope, so the scope and its shaders are destroyed first, while the
    // device still exists.
    PassTestDevice device;
    ShaderAssetScope scope(kErrorShader);
    Shader* shader =
        scope.Add(VariantShader(Variant("", "plain") + " " + Variant("TEST_FANCY", "fancy")));
    ASSERT_TRUE(shader->IsSupported());
    Pass& pass = *shader->GetRuntimeShader()->subShaders[0]->passes[0];
    // No keyword is enabled, so the plain variant scores 0 and wins over the fancy one, which has
    // a keyword nobody asked for.
    const ChannelAssigns* channels = shader->SetPass(0, 0, 0, nullptr, nullptr);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(device.lastPrograms[kShaderVertex],
              pass.state.programs[kProgramVertex]->GetVariant(0)->gpuProgram);
    EXPECT_EQ(device.lastPrograms[kShaderFragment],
              pass.state.programs[kProgramFragment]->GetVariant(0)->gpuProgram);
    // The result points at the channels inside the chosen vertex variant, so it lives no longer
    // than that variant.
    EXPECT_EQ(channels, &pass.state.programs[kProgramVertex]->GetVariant(0)->channels);
}

TEST(PassApplication, ElevenRestartsEndInTheErrorShader)
{
    PassTestDevice device;
    ShaderAssetScope scope(kErrorShader);
    std::string variants = Variant("", "plain");
    for (int i = 1; i <= 12; ++i)
        variants += " " + Variant("TEST_R" + std::to_string(i), "refuse " + std::to_string(i));
    Shader* shader = scope.Add(VariantShader(variants));
    ASSERT_TRUE(shader->IsSupported());
    PassRenderState& state = shader->GetRuntimeShader()->subShaders[0]->passes[0]->state;
    // Each choice is refused and asks for another.
    ShaderKeywordSet wanted;
    for (int i = 1; i <= 12; ++i)
        wanted.Enable(ShaderKeyword::Create(("TEST_R" + std::to_string(i)).c_str()));
    SubProgram* chosen[kProgramTypeCount];
    // With all twelve keywords wanted, each refusing variant matches one and beats the plain
    // variant, which matches none. The restarts run out before the refusals do, so the plain
    // variant is not reached and the error shader takes over.
    EXPECT_FALSE(state.SelectVariants(shader, wanted, chosen));
    EXPECT_EQ(chosen[kProgramVertex]->gpuProgram, ErrorProgram(scope, kProgramVertex));
    EXPECT_EQ(chosen[kProgramFragment]->gpuProgram, ErrorProgram(scope, kProgramFragment));
    // Queued for a recheck: its variants are still there, so it stays.
    Shader::ResolvePendingShaderChanges();
    EXPECT_TRUE(shader->IsSupported());
}

TEST(PassApplication, SlotWithoutAnyVariantDrawsWithTheErrorShader)
{
    PassTestDevice device;
    ShaderAssetScope scope(kErrorShader);
    Shader* shader = scope.Add(VariantShader(Variant("", "plain")));
    PassRenderState& state = shader->GetRuntimeShader()->subShaders[0]->passes[0]->state;
    // Every variant of the vertex program has failed.
    state.programs[kProgramVertex]->AddFailedKeywords(ShaderKeywordSet());
    SubProgram* chosen[kProgramTypeCount];
    // One slot without an answer is enough. The fragment program still has its own variant, but it
    // is replaced too, so the pass does not mix programs of two shaders.
    EXPECT_FALSE(state.SelectVariants(shader, ShaderKeywordSet(), chosen));
    EXPECT_EQ(chosen[kProgramVertex]->gpuProgram, ErrorProgram(scope, kProgramVertex));
    EXPECT_EQ(chosen[kProgramFragment]->gpuProgram, ErrorProgram(scope, kProgramFragment));
    // Switched to the error shader at the next frame.
    Shader::ResolvePendingShaderChanges();
    // The test above kept its shader because variants were left; here the vertex slot has none to
    // offer.
    EXPECT_FALSE(shader->IsSupported());
}
}  // namespace

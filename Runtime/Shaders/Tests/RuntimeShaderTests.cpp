/*
 * Tests how runtime shaders choose a subshader, serve render paths, parse queues and tags, and
 * drop what the device cannot run. Most tests build a shader from a short text, run one step on it
 * and compare the fields or console text it leaves. Selection tests resolve the light modes of the
 * passes first, while tests of unsupported passes start from the freshly built shader.
 * Capabilities and devices are declared before the shaders that depend on them, so the shaders are
 * destroyed first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using namespace Shadron;

// Light modes are still unresolved and no subshader is selected in the result; Selected adds those
// steps.
ShaderPtr Build(const std::string& text)
{
    return ShaderPtr(BuildTestRuntimeShader(text));
}

// The name is part of the expected console messages, which quote 'Test/S'.
std::string Shader(const std::string& subShaders)
{
    return "Shader \"Test/S\" { " + subShaders + " }";
}

const char* kForward = "SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } } }";
const char* kDeferredAndForward = "SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } } Pass { "
                                  "Tags { \"LightMode\"=\"ForwardBase\" } } }";

// The light modes are resolved before the selection, because the render paths of a subshader
// follow from them.
ShaderPtr Selected(const std::string& subShaders)
{
    ShaderPtr shader = Build(Shader(subShaders));
    for (SubShader* sub : shader->subShaders)
        for (Pass* pass : sub->passes)
            pass->ResolveLightMode();
    shader->SelectActiveSubShader();
    return shader;
}

// Copies the array so that all paths are compared at once. Entry n is the index of the subshader
// serving path n, or -1 for none.
std::vector<int> Paths(const RuntimeShader& shader)
{
    return std::vector<int>(std::begin(shader.renderPathSubShader),
                            std::end(shader.renderPathSubShader));
}

TEST(RuntimeShaderSelection, SubShadersAllAboveTheLimitGiveTheFirstAndNoPath)
{
    ShaderPtr shader = Selected("SubShader { LOD 300 Pass { } } SubShader { LOD 200 Pass { } }");
    // Selected has already chosen once without this limit. Both LODs, 300 and 200, are above 100,
    // so the second selection finds nothing eligible and falls back to index 0.
    shader->maximumLOD = 100;
    shader->SelectActiveSubShader();
    EXPECT_EQ(shader->activeSubShader, 0);
    EXPECT_EQ(Paths(*shader), std::vector<int>(5, -1));
}

TEST(RuntimeShaderSelection, ALaterPathIsNotServedByASubShaderAfterAnEarlierPathsOne)
{
    ShaderPtr ab = Selected(std::string(kForward) + kDeferredAndForward);
    // Path 2 is forward and path 4 deferred. Subshader 0 serves forward, and deferred exists only
    // in subshader 1, which comes after it, so path 4 stays at -1.
    EXPECT_EQ(Paths(*ab), (std::vector<int>{-1, -1, 0, -1, -1}));
    EXPECT_EQ(ab->activeSubShader, 0);

    ShaderPtr ba = Selected(std::string(kDeferredAndForward) + kForward);
    // With the order reversed, subshader 0 has both passes and serves both paths.
    EXPECT_EQ(Paths(*ba), (std::vector<int>{-1, -1, 0, -1, 0}));

    // Path 1 is never cleared.
    ShaderPtr lm = Selected(std::string(kForward) +
                            "SubShader { Pass { Tags { \"LightMode\"=\"VertexLM\" } } }");
    // Path 1 keeps subshader 1, although forward is served by the earlier subshader 0.
    EXPECT_EQ(Paths(*lm), (std::vector<int>{-1, 1, 0, -1, -1}));
    EXPECT_TRUE(lm->anyLitPass);
}

TEST(RuntimeShaderSelection, TheShadersMaximumLODOrTheGlobalOneLimits)
{
    ShaderPtr shader = Selected("SubShader { LOD 300 Pass { } } SubShader { LOD 100 Pass { } }");
    EXPECT_EQ(shader->activeSubShader, 0);
    // The limit is inclusive: a LOD of 100 is still eligible at a maximum of 100, while 300 is
    // not.
    shader->maximumLOD = 100;
    shader->SelectActiveSubShader();
    EXPECT_EQ(shader->activeSubShader, 1);
}

TEST(RuntimeShaderSelection, ASubShaderWithoutPassesIsNotEligible)
{
    ShaderPtr shader = Selected("SubShader { Pass { } } SubShader { Pass { } }");
    // Only the count is cleared and the pass stays in the list, which shows that eligibility goes
    // by the count.
    shader->subShaders[0]->passCount = 0;
    shader->SelectActiveSubShader();
    EXPECT_EQ(shader->activeSubShader, 1);
    EXPECT_EQ(shader->renderPathSubShader[0], 1);
}

TEST(RuntimeShaderQueue, NamesWithOffsets)
{
    struct Case
    {
        const char* text;
        bool ok;
        int queue;
    };
    // The result is the named queue plus the signed offset: "geometry-10" is 2000 - 10 = 1990 and
    // "AlphaTest+50" is 2450 + 50 = 2500. Names match in any case. Offsets too large for an int
    // end at its largest or smallest value. A bare number, an unknown name or a leading space is
    // refused.
    const Case cases[] = {
        {"Transparent+1", true, 3001},
        {"geometry-10", true, 1990},
        {"Overlay", true, 4000},
        {"AlphaTest+50", true, 2500},
        {"Background", true, 1000},
        {"Geometry 5x", true, 2005},  // spaces before the number; the tail is ignored
        {"Geometry+99999999999", true, 0x7FFFFFFF},
        {"Background-99999999999", true, int(0x80000000)},
        {"3000", false, 0},
        {"Foo", false, 0},
        {"Geometry+", false, 0},  // no digits: no name matches
        {" Geometry", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases)
    {
        // No case expects -5, so finding it afterwards proves that a refused text leaves the
        // output untouched.
        int queue = -5;
        EXPECT_EQ(RuntimeShader::ParseQueue(c.text, queue), c.ok) << c.text;
        EXPECT_EQ(queue, c.ok ? c.queue : -5) << c.text;
    }
}

TEST(RuntimeShaderQueue, TheActiveSubShadersTagSetsTheShadersQueue)
{
    ShaderPtr shader = Selected("SubShader { Tags { \"Queue\"=\"Transparent+1\" } Pass { } }"
                                "SubShader { Pass { } }");
    EXPECT_EQ(shader->queue, 3001);
    EXPECT_EQ(shader->subShaders[0]->queue, 3001);
    EXPECT_EQ(shader->GetSubShaderSetting(0), 3001);
    // -1 means the subshader has no queue of its own, and GetSubShaderSetting then answers with
    // the shader's queue.
    EXPECT_EQ(shader->subShaders[1]->queue, -1);
    EXPECT_EQ(shader->GetSubShaderSetting(1), 3001);  // the shader's

    // Reported by the subshader's summary and by the selection.
    TestLog::ExpectError("Undefined Queue: 'Foo'");
    TestLog::ExpectError("Undefined Queue: 'Foo'");
    ShaderPtr foo = Selected("SubShader { Tags { \"Queue\"=\"Foo\" } Pass { } }");
    // An unknown queue name leaves the subshader at -1 and the shader at the default of 2000.
    EXPECT_EQ(foo->queue, 2000);
    EXPECT_EQ(foo->subShaders[0]->queue, -1);
}

TEST(RuntimeShaderSelection, ProjectorAndBatchingTags)
{
    struct Case
    {
        const char* tags;
        bool ignoreProjector;
        int disableBatching;
    };
    // Batching has three states: 0 leaves it on, 1 disables it and 2 is the "LODFading" value. Tag
    // values are compared in any case, and an explicit "False" equals no tag at all.
    const Case cases[] = {
        {"", false, 0},
        {"\"IgnoreProjector\"=\"True\"", true, 0},
        {"\"IgnoreProjector\"=\"False\"", false, 0},
        {"\"DisableBatching\"=\"true\"", false, 1},
        {"\"DisableBatching\"=\"lodfading\"", false, 2},
        {"\"DisableBatching\"=\"False\"", false, 0},
    };
    for (const Case& c : cases)
    {
        ShaderPtr shader = Selected(std::string("SubShader { Tags { ") + c.tags + " } Pass { } }");
        EXPECT_EQ(shader->ignoreProjector, c.ignoreProjector) << c.tags;
        EXPECT_EQ(shader->disableBatching, c.disableBatching) << c.tags;
    }
}

TEST(RuntimeShaderLookups, TagsDependenciesAndProperties)
{
    ShaderPtr shader =
        Selected("SubShader { LOD 500 Tags { \"RenderType\"=\"A\" } Pass { } }"
                 "SubShader { Tags { \"RenderType\"=\"B\" \"Extra\"=\"C\" } Pass { } }");
    int renderType = ShaderTagName::Intern("RenderType");
    // A limit of 200 rules out the first subshader with its LOD of 500, so the second becomes
    // active. That separates the two kinds of tag lookup below.
    shader->maximumLOD = 200;
    shader->SelectActiveSubShader();
    // With true, only the active subshader is asked, which gives "B". With false, the subshaders
    // are searched from the first, which gives "A", and the search goes on to the second for
    // "Extra". A tag found nowhere gives -1.
    EXPECT_EQ(shader->GetTag(renderType, true), ShaderTagName::Intern("B"));
    EXPECT_EQ(shader->GetTag(renderType, false), ShaderTagName::Intern("A"));
    EXPECT_EQ(shader->GetTag(ShaderTagName::Intern("Extra"), false), ShaderTagName::Intern("C"));
    EXPECT_EQ(shader->GetTag(ShaderTagName::Intern("Missing"), false), -1);

    shader->dependencies.push_back({"Base", "Shaders/One"});
    shader->dependencies.push_back({"BaseMap", "Shaders/Two"});
    shader->dependencies.push_back({"Base", "Shaders/Three"});
    // Names must match in full, so "Bas" finds nothing, and of two entries called "Base" the first
    // one wins.
    EXPECT_STREQ(shader->FindDependencyShaderName("Base"), "Shaders/One");
    EXPECT_STREQ(shader->FindDependencyShaderName("BaseMap"), "Shaders/Two");
    EXPECT_EQ(shader->FindDependencyShaderName("Bas"), nullptr);

    shader->defaultProperties = TAVIX_NEW(PropertySheet, kMemShader)();
    shader->defaultProperties->SetFloat(PropertyID("_Cutoff"), 0.25f);
    PropertySheet* made = shader->MakeProperties();
    // Changing the defaults after the copy was made must not reach it, so the copy still reads
    // 0.25.
    shader->defaultProperties->SetFloat(PropertyID("_Cutoff"), 0.75f);
    ASSERT_NE(made->FindFloat(PropertyID("_Cutoff")), nullptr);
    EXPECT_EQ(*made->FindFloat(PropertyID("_Cutoff")), 0.25f);
    // MakeProperties hands its caller a reference, which has to be given back.
    made->Release(kMemShader);
}

TEST(RuntimeShaderPasses, LightModesInAnyCase)
{
    struct Case
    {
        const char* tags;
        bool lighting;
        int lightMode;
        bool softVegetation;
    };
    // Without a LightMode tag the lighting state decides: a lit pass becomes a vertex pass and an
    // unlit one is always drawn. Tag names and values match in any case. "SoftVegetation" is found
    // behind another word in the option list.
    const Case cases[] = {
        {"\"LightMode\"=\"ForwardBase\"", false, kLightModeForwardBase, false},
        {"\"LIGHTMODE\"=\"fOrWaRdBaSe\"", false, kLightModeForwardBase, false},
        {"\"LightMode\"=\"ShadowCollector\"", false, kLightModeShadowCollector, false},
        {"\"LightMode\"=\"Meta\"", false, kLightModeMeta, false},
        {"", false, kLightModeAlways, false},
        {"", true, kLightModeVertex, false},
        {"\"RequireOptions\"=\"xx SoftVegetation\"", false, kLightModeAlways, true},
        {"\"RequireOptions\"=\"Other\"", false, kLightModeAlways, false},
    };
    for (const Case& c : cases)
    {
        ShaderPtr shader = Build(Shader(std::string("SubShader { Pass { Tags { ") + c.tags + " } " +
                                        (c.lighting ? "Lighting On" : "") + " } }"));
        Pass& pass = *shader->subShaders[0]->passes[0];
        pass.ResolveLightMode();
        EXPECT_EQ(pass.lightMode, c.lightMode) << c.tags;
        EXPECT_EQ(pass.softVegetation, c.softVegetation) << c.tags;
    }

    // An unknown light mode is reported and then treated as if the pass had no tag.
    TestLog::ExpectError("Invalid lightMode: Forward");
    ShaderPtr shader = Build(Shader("SubShader { Pass { Tags { \"LightMode\"=\"Forward\" } } }"));
    shader->subShaders[0]->passes[0]->ResolveLightMode();
    EXPECT_EQ(shader->subShaders[0]->passes[0]->lightMode, kLightModeAlways);
}

TEST(RuntimeShaderPasses, SupportOfFixedFunctionAndGrabPasses)
{
    // Saves the capabilities before the changes below and restores them last, after the shader and
    // the device are gone.
    CapsScope caps;
    CombinerTestDevice device;
    ShaderPtr shader =
        Build(Shader("SubShader { Pass { Name \"P\" SetTexture [_A] { } } GrabPass { }"
                     " Pass { Name \"Many\" SetTexture [_A] { } SetTexture [_A] { } SetTexture "
                     "[_A] { } SetTexture [_A] { }"
                     " SetTexture [_A] { } } }"));
    Pass& fixed = *shader->subShaders[0]->passes[0];
    Pass& grab = *shader->subShaders[0]->passes[1];
    Pass& many = *shader->subShaders[0]->passes[2];
    {
        // The inner scope ends this capture before the second one starts, so each comparison sees
        // only its own messages.
        ConsoleCapture console;
        EXPECT_TRUE(fixed.IsSupported(nullptr));
        EXPECT_EQ(device.liveCombiners, 1);
        EXPECT_TRUE(fixed.IsSupported(nullptr));  // made once
        EXPECT_EQ(device.liveCombiners, 1);
        // Five texture stages exceed the maximum of 4. The captured text holds this one warning,
        // so the two checks of the supported pass printed nothing.
        EXPECT_FALSE(many.IsSupported(nullptr));
        EXPECT_EQ(ConsoleCapture::Text(), "WARNING: Shader Unsupported: 'Test/S' - Too many "
                                          "SetTexture combiners used (maximum is 4)\n");
    }

    // A grab pass needs both render textures and grab support, so each is switched off in turn
    // with the other one present.
    GetGraphicsCaps().renderTextureSupportCount = 1;
    EXPECT_TRUE(grab.IsSupported(nullptr));
    GetGraphicsCaps().supportsGrabPass = false;
    EXPECT_FALSE(grab.IsSupported(nullptr));
    GetGraphicsCaps().supportsGrabPass = true;
    GetGraphicsCaps().renderTextureSupportCount = 0;
    EXPECT_FALSE(grab.IsSupported(nullptr));

    // The combiners of this pass already exist, but the answer must still change: support is
    // checked against the present capabilities and not remembered.
    GetGraphicsCaps().hasFixedFunction = false;
    ConsoleCapture console;
    EXPECT_FALSE(fixed.IsSupported(nullptr));
    EXPECT_EQ(ConsoleCapture::Text(),
              "WARNING: Shader Unsupported: 'Test/S' - Pass 'P' has no shader programs "
              "(Fixed-Function not supported)\n");
}

TEST(RuntimeShaderPasses, ADeviceRefusingCombinersMakesThePassUnsupported)
{
    ShaderPtr shader = Build(Shader("SubShader { Pass { } }"));
    ConsoleCapture console;  // the null device makes no combiners
    EXPECT_FALSE(shader->subShaders[0]->passes[0]->IsSupported(nullptr));
    EXPECT_EQ(ConsoleCapture::Text(),
              "WARNING: Shader Unsupported: 'Test/S' - Invalid texture combiner\n");
}

TEST(RuntimeShaderPasses, ASharedPassOutlivesTheShaderItCameFrom)
{
    // Declared first and so destroyed last, after both shaders have given their combiners back.
    CombinerTestDevice device;
    ShaderPtr fallback = Build(Shader("SubShader { Pass { Name \"Shared\" } }"));
    ShaderPtr shader = Build(Shader("SubShader { Pass { } }"));
    Pass* shared = fallback->subShaders[0]->passes[0];
    ASSERT_TRUE(shared->IsSupported(nullptr));
    // Copying a subshader shares its passes and does not clone them, so the count of references
    // goes from 1 to 2.
    shader->subShaders.push_back(TAVIX_NEW(SubShader, kMemShader)(*fallback->subShaders[0]));
    EXPECT_EQ(shared->referenceCount, 2);
    EXPECT_EQ(shader->subShaders[1]->queue, -1);
    fallback.reset();
    EXPECT_EQ(shared->referenceCount, 1);
    EXPECT_EQ(shared->name, "SHARED");  // the reader upper-cases pass names
    // The first shader is gone, but the shared pass still holds its combiners. They go with the
    // last reference, when the second shader is destroyed.
    EXPECT_EQ(device.liveCombiners, 1);
    shader.reset();
    EXPECT_EQ(device.liveCombiners, 0);
}

// Five stages, one more than the maximum of 4, make a pass unsupported on a device that otherwise
// accepts it.
const char* kTooMany = "SetTexture [_A] { } SetTexture [_A] { } SetTexture [_A] { } SetTexture "
                       "[_A] { } SetTexture [_A] { }";
const char* kTooManyMessage =
    "WARNING: Shader Unsupported: 'Test/S' - Too many SetTexture combiners used (maximum is 4)\n";

TEST(RuntimeShaderUnsupported, AnUnsupportedForwardAddTakesTheForwardPathWithIt)
{
    CombinerTestDevice device;
    ShaderPtr shader =
        Build(Shader(std::string("SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } }"
                                 " Pass { Tags { \"LightMode\"=\"ForwardAdd\" } ") +
                     kTooMany + " } } SubShader { Pass { } }"));
    ConsoleCapture console;
    // Works on the shader as built: no light modes have to be resolved by the caller beforehand.
    shader->RemoveUnsupportedSubShaders();
    // The ForwardBase pass could run on its own, yet it is dropped together with the ForwardAdd
    // pass. That leaves the first subshader empty, hence the second message.
    EXPECT_EQ(ConsoleCapture::Text(),
              std::string(kTooManyMessage) +
                  "WARNING: Shader Unsupported: 'Test/S' - All passes removed\n");
    ASSERT_EQ(shader->subShaders.size(), 1u);
    // What remains is the former second subshader, now at index 0.
    EXPECT_EQ(shader->subShaders[0]->passCount, 1);
}

TEST(RuntimeShaderUnsupported, UntaggedPassesWithoutFixedFunction)
{
    CapsScope caps;
    GetGraphicsCaps().hasFixedFunction = false;
    // Lets the grab passes below count as supported, so only the fixed-function pass 'U' fails.
    GetGraphicsCaps().renderTextureSupportCount = 1;
    const std::string removed =
        "WARNING: Shader Unsupported: 'Test/S' - Pass 'U' has no shader programs "
        "(Fixed-Function not supported)\n"
        "WARNING: Shader Unsupported: 'Test/S' - Pass 'U' removed.\n";
    {
        // A grab pass tagged as a shadow caster is a supported shadow pass.
        ShaderPtr shader = Build(Shader("SubShader { Pass { Name \"U\" } GrabPass { Tags { "
                                        "\"LightMode\"=\"ShadowCaster\" } } }"));
        ConsoleCapture console;
        shader->RemoveUnsupportedSubShaders();
        EXPECT_EQ(ConsoleCapture::Text(), removed);
        ASSERT_EQ(shader->subShaders.size(), 1u);
        // The untagged pass is gone and only a shadow pass is left, so the subshader is kept and
        // marked as needing a default pass.
        EXPECT_TRUE(shader->subShaders[0]->needsDefaultPass);
        EXPECT_EQ(shader->subShaders[0]->passCount, 1);
        // The removed pass leaves the list as well as the count, unlike an unsupported shadow
        // caster, which stays in the list.
        EXPECT_EQ(shader->subShaders[0]->passes.size(), 1u);
    }
    {
        // Without the tag the grab pass is an ordinary pass, and it cannot save the subshader. 'U'
        // is still reported as removed before the whole subshader fails.
        ShaderPtr shader = Build(Shader("SubShader { Pass { Name \"U\" } GrabPass { } }"));
        ConsoleCapture console;
        shader->RemoveUnsupportedSubShaders();
        EXPECT_EQ(ConsoleCapture::Text(),
                  removed + "WARNING: Shader Unsupported: 'Test/S' - Has unsupported passes\n");
        EXPECT_TRUE(shader->subShaders.empty());
    }
}

TEST(RuntimeShaderUnsupported, WithFixedFunctionTheSubShaderFailsWithoutItsOwnMessage)
{
    CombinerTestDevice device;
    ShaderPtr shader =
        Build(Shader(std::string("SubShader { Pass { } Pass { ") + kTooMany + " } }"));
    ConsoleCapture console;
    shader->RemoveUnsupportedSubShaders();
    // The only message is the one from the failing pass. Neither a removed pass nor the loss of
    // the subshader is reported here.
    EXPECT_EQ(ConsoleCapture::Text(), kTooManyMessage);
    EXPECT_TRUE(shader->subShaders.empty());
}

TEST(RuntimeShaderUnsupported, AnUnsupportedShadowCasterIsKeptBehindTheCountedPasses)
{
    CombinerTestDevice device;
    ShaderPtr shader =
        Build(Shader(std::string("SubShader { Pass { Name \"Caster\" Tags { \"LightMode\"="
                                 "\"ShadowCaster\" } ") +
                     kTooMany + " } Pass { Name \"Main\" } }"));
    ConsoleCapture console;
    shader->RemoveUnsupportedSubShaders();
    ASSERT_EQ(shader->subShaders.size(), 1u);
    SubShader& sub = *shader->subShaders[0];
    // The caster comes first in the text but is moved behind "MAIN". Two passes are stored and one
    // is counted, so code that stops at passCount never reaches the unsupported one.
    EXPECT_EQ(sub.passCount, 1);
    EXPECT_EQ(sub.passes[0]->name, "MAIN");
    ASSERT_EQ(sub.passes.size(), 2u);
    EXPECT_EQ(sub.passes[1]->name, "CASTER");
    shader->SelectActiveSubShader();
    // The selection looks for a shadow caster among the counted passes only and finds none.
    EXPECT_EQ(sub.shadowCasterPass, -1);
}

TEST(RuntimeShaderUnsupported, ASecondUnsupportedShadowPassFailsTheSubShader)
{
    CombinerTestDevice device;
    const std::string caster =
        std::string("Pass { Tags { \"LightMode\"=\"ShadowCaster\" } ") + kTooMany + " }";
    // Both subshaders are alike, so only the order of the walk can make one survive and the other
    // fail. The allowance of one unsupported shadow pass is for the whole shader, not for each
    // subshader.
    ShaderPtr shader = Build(
        Shader("SubShader { Pass { } " + caster + " } SubShader { Pass { } " + caster + " }"));
    ConsoleCapture console;
    shader->RemoveUnsupportedSubShaders();
    // Walked last to first: the second subshader parks its caster, the first fails.
    ASSERT_EQ(shader->subShaders.size(), 1u);
    EXPECT_EQ(shader->subShaders[0]->passCount, 1);
}

TEST(RuntimeShaderSummary, RenderPathsFlagsAndShadowCaster)
{
    // The renderPaths field is a bit mask in which bit n stands for path n of renderPathSubShader:
    // 4 is forward, path 2, and 16 is deferred, path 4. The shadowCasterPass field is an index
    // into the passes, or -1.
    struct Case
    {
        const char* subShader;
        int renderPaths;
        bool hasLitPass, hasForwardAdd, forwardAddShadows, castsShadows;
        int shadowCasterPass;
    };
    // Untagged passes alone give 5, which is paths 0 and 2, but beside a deferred pass an untagged
    // one adds nothing and the mask is 16. A lone shadow caster serves no path. In the fifth case
    // the caster is the third pass, so its index is 2. The castsShadows flag stays true without a
    // caster pass; only ForceNoShadowCasting set to true, in any case, clears it.
    const Case cases[] = {
        {"SubShader { Pass { } Pass { } }", 5, false, false, false, true, -1},
        {"SubShader { Tags { \"ForceNoShadowCasting\"=\"tRUE\" } Pass { } }", 5, false, false,
         false, false, -1},
        {"SubShader { Tags { \"ForceNoShadowCasting\"=\"False\" } Pass { } }", 5, false, false,
         false, true, -1},
        {"SubShader { Pass { Tags { \"LightMode\"=\"ShadowCaster\" } } }", 0, false, false, false,
         true, 0},
        {"SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } } Pass { Tags { "
         "\"LightMode\"=\"ForwardAdd\" } }"
         " Pass { Tags { \"LightMode\"=\"shadowcaster\" } } }",
         4, true, true, false, true, 2},
        {"SubShader { Pass { Tags { \"LightMode\"=\"ForwardAdd\" \"ShadowSupport\"=\"x\" } } }", 4,
         true, true, true, true, -1},
        {"SubShader { Pass { Tags { \"LightMode\"=\"Deferred\" } } Pass { } }", 16, false, false,
         false, true, -1},
        {"SubShader { Pass { Tags { \"LightMode\"=\"VertexLMRGBM\" } } }", 2, false, false, false,
         true, -1},
        {"SubShader { Pass { Tags { \"LightMode\"=\"PrepassFinal\" } } }", 8, true, false, false,
         true, -1},
        {"SubShader { Pass { Lighting On } }", 1, true, false, false, true, -1},
    };
    for (const Case& c : cases)
    {
        // The summary fields are filled in during the selection, so they can be read straight
        // away.
        ShaderPtr shader = Selected(c.subShader);
        const SubShader& sub = *shader->subShaders[0];
        EXPECT_EQ(sub.renderPaths, c.renderPaths) << c.subShader;
        EXPECT_EQ(sub.hasLitPass, c.hasLitPass) << c.subShader;
        EXPECT_EQ(sub.hasForwardAdd, c.hasForwardAdd) << c.subShader;
        EXPECT_EQ(sub.forwardAddShadows, c.forwardAddShadows) << c.subShader;
        EXPECT_EQ(sub.castsShadows, c.castsShadows) << c.subShader;
        EXPECT_EQ(sub.shadowCasterPass, c.shadowCasterPass) << c.subShader;
    }
}
}  // namespace

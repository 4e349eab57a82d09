/*
 * Feeds small shader texts to the parser and builder and checks the passes, tags, default values,
 * error lists and console text that result. Built runs this path for a lone text, while
 * ShaderAssetScope turns texts into assets that a later text can name in UsePass or Fallback, so
 * the named shader has to be added first. The device and the asset scope are declared before any
 * Built, and since locals are destroyed in reverse order, a built shader is deleted while both
 * still exist.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderBuilder.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using namespace Shadron;

// Builds a text as the shader asset does, without the asset.
struct Built
{
    // Owned and deleted by the destructor. Null when no subshader is left to run, so tests check
    // it before they call PassNames.
    RuntimeShader* shader = nullptr;
    ShaderErrors errors;
    ShaderDependencyList dependencies;

    // The parse tree is needed for the build only and is destroyed right after it. The tests read
    // the shader once the tree is gone, so nothing the builder keeps may point into the tree.
    explicit Built(const std::string& text)
    {
        ParserShader* tree = nullptr;
        shader = ParseAndBuildShader(text.data(), text.size(), dependencies, false, &tree, errors,
                                     kGfxRendererOpenGLES3x, nullptr);
        DestroyParserShader(tree);
    }
    ~Built() { TAVIX_DELETE(shader, kMemShader); }

    std::string Messages() const
    {
        std::string all;
        for (const ShaderError& error : errors.GetErrors())
            all += std::string(error.warning ? "warning " : "error ") + std::to_string(error.line) +
                   ": " + error.message.c_str() + "\n";
        return all;
    }
    // Joins the names with single blanks. The blank depends on the text so far being non-empty, so
    // unnamed passes at the start leave no trace: "" and then "A" give "A". The index is not
    // checked, so the shader and the subshader must exist.
    std::string PassNames(int subShader) const
    {
        std::string names;
        for (const Pass* pass : shader->subShaders[subShader]->passes)
            names += std::string(names.empty() ? "" : " ") + pass->name.c_str();
        return names;
    }
};

// BASE is there twice with ADD between, so that a UsePass can be seen to take every pass of the
// name and not just the first.
const char* kSource = "Shader \"Test/Source\" { SubShader { Pass { Name \"BASE\" Color (1,0,0,1) } "
                      "Pass { Name \"ADD\" Blend One One } Pass { Name \"BASE\" ZWrite Off } } }";

TEST(ShaderBuilder, BuildsPassesTagsQueueAndState)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    GraphicsCapsScope caps;
    // The GrabPass at the end of the text needs render textures, so the support is declared before
    // the build.
    GetGraphicsCaps().renderTextureSupportCount = 1;
    GetGraphicsCaps().hasBlendSrcDstColor = true;
    ConsoleCapture console;
    Built built(
        "Shader \"Test/Golden\" {"
        " Properties { _Color (\"Tint\", Color) = (1,0.5,0.25,1) _Cut (\"Cut\", Range(0,1)) = 0.5"
        "   [Gamma] _Glow (\"Glow\", Vector) = (1,2,3,4) _MainTex (\"Base\", 2D) = \"white\" {} }"
        " SubShader { Tags { \"Queue\"=\"Transparent+1\" \"RenderType\"=\"Fade\" } LOD 200"
        "   Pass { Name \"FIRST\" Tags { \"LightMode\"=\"ForwardBase\" } Blend SrcAlpha "
        "OneMinusSrcAlpha"
        "     ZWrite Off Cull [_CullMode] SetTexture [_MainTex] { constantColor [_Color] combine "
        "texture * constant } }"
        "   GrabPass { \"_Behind\" } } }");
    ASSERT_NE(built.shader, nullptr) << built.Messages() << ConsoleCapture::Text();
    RuntimeShader& shader = *built.shader;
    shader.SelectActiveSubShader();
    ASSERT_EQ(shader.subShaders.size(), 1u);
    const SubShader& sub = *shader.subShaders[0];
    EXPECT_EQ(sub.lod, 200);
    // The queue text is a name plus an offset: Transparent stands for 3000, and +1 makes it 3001.
    EXPECT_EQ(shader.queue, 3001);
    EXPECT_EQ(sub.GetTag(ShaderTagName::Intern("RenderType")), ShaderTagName::Intern("Fade"));
    // The GrabPass counts as a pass of its own, after the normal one.
    ASSERT_EQ(sub.passCount, 2);

    const Pass& pass = *sub.passes[0];
    EXPECT_EQ(pass.kind, kPassKindNormal);
    EXPECT_STREQ(pass.name.c_str(), "FIRST");
    EXPECT_EQ(pass.lightMode, kLightModeForwardBase);
    // A state value holds either a literal, kept as a float, or a property to read later. SrcAlpha
    // becomes the literal 5 and ZWrite Off the literal 0, while the bracketed [_CullMode] is kept
    // as the ID of the property.
    EXPECT_EQ(pass.state.srcBlend.GetLiteral(), 5.0f);
    EXPECT_EQ(pass.state.zWrite.GetLiteral(), 0.0f);
    EXPECT_EQ(pass.state.cull.GetProperty(), FastPropertyName::NameToIndex("_CullMode"));
    ASSERT_EQ(pass.textureCombiners.size(), 1u);
    EXPECT_EQ(pass.textureCombiners[0].textureName, FastPropertyName::NameToIndex("_MainTex"));
    EXPECT_TRUE(pass.textureCombiners[0].hasConstantColor);
    EXPECT_EQ(pass.textureCombiners[0].colorProperty, FastPropertyName::NameToIndex("_Color"));
    // The stage's texture and constant colour are read by the pass; the
    // cull mode is a state block input, keyed through stateProperties.
    for (const char* name : {"_MainTex", "_Color"})
        EXPECT_TRUE(pass.readProperties.Contains(FastPropertyName::NameToIndex(name))) << name;
    // The total covers the two names above at 16 bytes each, 32 in all; had _CullMode been counted
    // among the pass's properties, the sum would be larger.
    EXPECT_EQ(pass.readProperties.GetByteTotal(), 16u + 16u);
    // Fixed function: position and the stage's coordinates.
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexInputPosition), kShaderChannelVertex);
    EXPECT_EQ(pass.channels.GetSourceForTarget(kVertexInputTexCoord0), 3);

    const Pass& grab = *sub.passes[1];
    EXPECT_EQ(grab.kind, kPassKindGrab);
    EXPECT_EQ(grab.grabTextureName, FastPropertyName::NameToIndex("_Behind"));

    // The default sheet: values, gamma marks and the texture slot with its vectors.
    const PropertySheet& sheet = *shader.defaultProperties;
    EXPECT_EQ(*sheet.FindFloat(FastPropertyName::NameToIndex("_Cut")), 0.5f);
    EXPECT_EQ(*sheet.FindVector(FastPropertyName::NameToIndex("_Glow")), Vector4f(1, 2, 3, 4));
    // _Color is marked because its type is Color, _Glow because of its [Gamma] attribute although
    // it is a Vector. _Cut has neither and stays unmarked.
    EXPECT_TRUE(sheet.IsGammaProperty(FastPropertyName::NameToIndex("_Color")));
    EXPECT_TRUE(sheet.IsGammaProperty(FastPropertyName::NameToIndex("_Glow")));
    EXPECT_FALSE(sheet.IsGammaProperty(FastPropertyName::NameToIndex("_Cut")));
    ASSERT_NE(sheet.FindTexEnv(FastPropertyName::NameToIndex("_MainTex")), nullptr);
    // The text never names _MainTex_ST: declaring the texture puts this vector into the sheet as
    // well.
    EXPECT_NE(sheet.FindVector(FastPropertyName::NameToIndex("_MainTex_ST")), nullptr);
    // The state reads _CullMode, which the shader does not declare.
    EXPECT_EQ(shader.stateProperties, (std::vector<int, stl_allocator<int, kMemShader>>{
                                          FastPropertyName::NameToIndex("_CullMode")}));
}

// A shader that falls back to itself still builds: only the fallback name is cleared, and its own
// subshader stays.
TEST(ShaderBuilder, FallbackToItsOwnNameIsRefused)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    ConsoleCapture console;
    Built built("Shader \"Test/Self\" { SubShader { Pass { } } Fallback \"Test/Self\" }");
    ASSERT_NE(built.shader, nullptr);
    EXPECT_TRUE(built.shader->fallbackName.empty());
    EXPECT_EQ(built.Messages(), "warning 0: can't fallback to the same shader name 'Test/Self'\n");
    EXPECT_EQ(built.shader->subShaders.size(), 1u);
    // The warning goes to the error list alone; the console stays empty.
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

// The path is split at its last slash, so "Test/Source/BASE" means pass BASE of shader
// Test/Source. A UsePass that finds nothing takes its whole subshader with it, and the OWN
// subshader then moves up to index 0.
TEST(ShaderBuilder, UsePassSharesTheNamedPassesOrDropsItsSubShader)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* source = scope.Add(kSource);
    struct Case
    {
        const char* path;
        const char* passes;  // null: the subshader is dropped
        // Null: no message is expected.
        const char* error;
    };
    // Pass names are matched with their case, so "base" does not find BASE. A missing pass or
    // shader drops the subshader without a message; only a path without both parts, such as
    // "NoSlash" or "/BASE", is an error.
    const Case cases[] = {
        {"Test/Source/BASE", "BASE BASE", nullptr},
        {"Test/Source/ADD", "ADD", nullptr},
        {"Test/Source/MISSING", nullptr, nullptr},
        {"Test/Source/base", nullptr, nullptr},
        {"Test/Missing/BASE", nullptr, nullptr},
        {"NoSlash", nullptr,
         "error -1: UsePass: unable to separate shader/passname part in 'NoSlash'\n"},
        {"/BASE", nullptr,
         "error -1: UsePass: unable to separate shader/passname part in '/BASE'\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        ConsoleCapture console;
        Built built(std::string("Shader \"Test/User\" { SubShader { UsePass \"") + c.path +
                    "\" } SubShader { Pass { Name \"OWN\" } } }");
        ASSERT_NE(built.shader, nullptr);
        EXPECT_EQ(built.Messages(), c.error != nullptr ? c.error : "");
        if (c.passes == nullptr)
        {
            ASSERT_EQ(built.shader->subShaders.size(), 1u);
            EXPECT_EQ(built.PassNames(0), "OWN");
            continue;
        }
        ASSERT_EQ(built.shader->subShaders.size(), 2u);
        EXPECT_EQ(built.PassNames(0), c.passes);
        // The passes are looked up by address: the user shader holds the source's own Pass objects
        // and not copies of them.
        const auto& sourcePasses = source->GetRuntimeShader()->subShaders[0]->passes;
        for (Pass* pass : built.shader->subShaders[0]->passes)
            EXPECT_NE(std::find(sourcePasses.begin(), sourcePasses.end(), pass),
                      sourcePasses.end());
        // Counted by shader, not by pass: "BASE BASE" takes two passes from Test/Source and still
        // lists one dependency.
        EXPECT_EQ(built.dependencies.size(), 1u);
    }
}

// Without deferred shading just the pass tagged Deferred is left out; its neighbours keep their
// order and the subshader stays.
TEST(ShaderBuilder, DeferredPassSkippedWithoutDeferredShading)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    GraphicsCapsScope caps;
    const std::string text = "Shader \"Test/D\" { SubShader { Pass { Name \"A\" } Pass { Name "
                             "\"B\" Tags { \"LightMode\"=\"Deferred\" } }"
                             " Pass { Name \"C\" } } }";
    for (bool deferred : {false, true})
    {
        // Set before Built is made, because the pass is chosen or skipped during the build.
        GetGraphicsCaps().supportsDeferredShadingPath = deferred;
        Built built(text);
        ASSERT_NE(built.shader, nullptr);
        EXPECT_EQ(built.PassNames(0), deferred ? "A B C" : "A C");
    }
}

// The UsePass names a shader that does not exist, so the only subshader is dropped and the build
// returns null. The warning is given when the text has no Fallback line; an explicit "Fallback
// Off" accepts the outcome silently.
TEST(ShaderBuilder, OnlySubShaderDroppedGivesNoShader)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    for (bool fallbackOff : {false, true})
    {
        ConsoleCapture console;
        Built built(
            std::string("Shader \"Test/Gone\" { SubShader { UsePass \"Test/Nowhere/P\" } ") +
            (fallbackOff ? "Fallback Off " : "") + "}");
        EXPECT_EQ(built.shader, nullptr);
        EXPECT_EQ(built.Messages(),
                  fallbackOff ? "" : "warning -1: No subshaders can run on this graphics card\n");
    }
}

// The fallback's passes are shared with its asset, so the user shader must keep them alive by its
// own references once that asset is destroyed.
TEST(ShaderBuilder, FallbackPassesOutliveTheirAsset)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* fallback = scope.Add(kSource);
    Shader* user = scope.Add(
        "Shader \"Test/User\" { SubShader { Pass { Name \"OWN\" } } Fallback \"Test/Source\" }");
    ASSERT_TRUE(user->IsSupported());
    RuntimeShader& form = *user->GetRuntimeShader();
    // The shader's own subshader stays at index 0 and the fallback's follows at index 1.
    ASSERT_EQ(form.subShaders.size(), 2u);
    // From here on the user shader is the one that still refers to these passes.
    scope.Destroy(fallback);
    // Still referenced: the names read back, and the sanitizer sees no freed memory.
    EXPECT_STREQ(form.subShaders[1]->passes[0]->name.c_str(), "BASE");
    EXPECT_STREQ(form.subShaders[1]->passes[1]->name.c_str(), "ADD");
}

// Neither missing name stops the shader from running, since it has a subshader of its own; both
// are reported on the console.
TEST(ShaderBuilder, MissingFallbackAndDependencyAreReported)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    ConsoleCapture console;
    Shader* shader = scope.Add("Shader \"Test/Lonely\" { SubShader { Pass { } } Dependency "
                               "\"Base\" = \"Test/Nothing\" Fallback \"Test/None\" }");
    EXPECT_TRUE(shader->IsSupported());
    // The fallback is reported before the dependency, although the text names the dependency
    // first.
    EXPECT_EQ(ConsoleCapture::Text(),
              "Shader 'Test/Lonely': fallback shader 'Test/None' not found\n"
              "Shader 'Test/Lonely': dependency 'Base' shader 'Test/Nothing' not found\n");
}
}  // namespace

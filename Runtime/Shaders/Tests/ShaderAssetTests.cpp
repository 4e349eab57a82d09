/*
 * Tests how a shader gets from text to a runnable form, what it falls back to when that fails, and
 * how the name map finds, stores and reloads shaders. Each test declares the device before the
 * ShaderAssetScope, so the scope destroys its shaders while the device still exists. Shaders made
 * with Add are parsed at once, so a fallback is added before the shader that names it; those made
 * with AddUnparsed wait for OnAfterLoad or a stream. A GraphicsCapsScope guards the tests that
 * change capabilities.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ObjectModel/Tests/ObjectStreamTestUtilities.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
using namespace Shadron;

const char* kPlain = "Shader \"Test/Plain\" { SubShader { Pass { } } }";

TEST(ShaderAsset, UnusableTextRunsWithTheDefaultForm)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    GraphicsCapsScope caps;
    // Takes away what Blend SrcColor One needs, so that the second case parses without an error
    // and still ends up with no subshader.
    GetGraphicsCaps().hasBlendSrcDstColor = false;
    struct Case
    {
        const char* text;
        const char* name;
        std::vector<std::string> errors;  // the reader's, shown before the fallback
    };
    const Case cases[] = {
        {"Shader \"Test/Broken\" {\n SubShader { Pass {\n Blend Sideways } } }",
         "Test/Broken",
         {"Error in 'Test/Broken': Parse error: syntax error at line 3\n"}},
        // Its only subshader is removed as unsupported.
        {"Shader \"Test/Unrunnable\" { SubShader { Pass { Blend SrcColor One } } }",
         "Test/Unrunnable",
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ConsoleCapture console;
        Shader* shader = scope.Add(c.text);
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(shader->GetRuntimeShader(), Shader::GetDefaultForm());
        std::vector<std::string> errors;
        for (const std::string& text : ConsoleCapture::Texts())
            if (text.starts_with("Error in "))
                errors.push_back(text);
        EXPECT_EQ(errors, c.errors);
        EXPECT_EQ(ConsoleCapture::Texts().back(),
                  std::string("Unsupported: '") + c.name + "' - Setting to default shader.\n");
    }
    EXPECT_TRUE(scope.Add(kPlain)->IsSupported());
    EXPECT_TRUE(scope.GetErrorShader()->IsSupported());
}

TEST(ShaderAsset, WrittenShaderReadsBackBaked)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* source = scope.Add(kPlain);
    Shader* user =
        scope.Add("Shader \"Test/User\" { SubShader { Pass { } } Fallback \"Test/Plain\" }");
    ASSERT_FALSE(user->IsBaked());
    ASSERT_EQ(user->GetDependencies().size(), 1u);

    Shader* copy = scope.AddUnparsed("", "Test/Copy");
    // The return value is how far the read got; comparing it with the written size shows that the
    // copy took in the whole stream and no more.
    const size_t end = ReadObjectStream(WriteObjectStream(*user), *copy);
    EXPECT_EQ(end, WriteObjectStream(*user).size());
    EXPECT_TRUE(copy->IsBaked());
    ASSERT_EQ(copy->GetDependencies().size(), 1u);
    EXPECT_EQ(copy->GetDependencies()[0].GetInstanceID(), source->GetInstanceID());
    // Baked, the fallback is found through the dependency list alone.
    copy->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_TRUE(copy->IsSupported());
    // One subshader is the copy's own and the other comes from Test/Plain.
    EXPECT_EQ(copy->GetRuntimeShader()->subShaders.size(), 2u);
}

TEST(ShaderAsset, RecheckThatRemovesEverySubShaderSwitchesAtOnce)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    GraphicsCapsScope caps;
    ConsoleCapture console;
    Shader* shader =
        scope.Add("Shader \"Test/Fragile\" { SubShader { Pass { Blend SrcColor One } } }");
    // Supported when built, then the device loses the blend factor.
    GetGraphicsCaps().hasBlendSrcDstColor = true;
    // Add ran before the capability was set, so the text is set again to build the shader with the
    // blend factor available.
    shader->SetScript("Shader \"Test/Fragile\" { SubShader { Pass { Blend SrcColor One } } }");
    ASSERT_TRUE(shader->IsSupported());
    GetGraphicsCaps().hasBlendSrcDstColor = false;
    Shader::QueueRecheck(shader);
    Shader::ResolvePendingShaderChanges();
    EXPECT_FALSE(shader->IsSupported());
}

TEST(ShaderAsset, RecheckKeepsAValidActiveSubShader)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    GraphicsCapsScope caps;
    GetGraphicsCaps().hasBlendSrcDstColor = true;
    Shader* shader = scope.Add("Shader \"Test/Two\" { SubShader { LOD 300 Pass { Name \"PLAIN\" }"
                               " Pass { Name \"CASTER\" Tags { \"LightMode\"=\"ShadowCaster\" } } }"
                               " SubShader { LOD 100 Pass { Blend SrcColor One } } }");
    RuntimeShader& form = *shader->GetRuntimeShader();
    // With a maximum of 100 the LOD 300 subshader is passed over and the LOD 100 one, at index 1,
    // becomes active.
    form.maximumLOD = 100;
    form.SelectActiveSubShader();
    ASSERT_EQ(shader->GetActiveSubShaderIndex(), 1);
    GetGraphicsCaps().hasBlendSrcDstColor = false;
    Shader::QueueRecheck(shader);
    Shader::ResolvePendingShaderChanges();
    ASSERT_TRUE(shader->IsSupported());
    // The LOD 100 subshader needed the lost blend factor, so one entry is left and the old index 1
    // would point past the end. The index has to drop to 0, although the remaining LOD 300 is
    // above the maximum of 100. The reference taken before the recheck is still used here, so the
    // recheck has to edit the runtime shader in place.
    ASSERT_EQ(form.subShaders.size(), 1u);
    EXPECT_EQ(shader->GetActiveSubShaderIndex(), 0);
    int index = -1;
    EXPECT_EQ(shader->GetShadowCasterPass(0, index), form.subShaders[0]->passes[1]);
    EXPECT_EQ(index, 1);
}

TEST(ShaderAsset, ShadowCasterPassFoundInALaterFallbackSubShader)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    scope.Add("Shader \"Test/Caster\" { SubShader { Pass { Name \"CASTER\" Tags { "
              "\"LightMode\"=\"ShadowCaster\" } } } }");
    Shader* shader =
        scope.Add("Shader \"Test/Body\" { SubShader { Pass { } } Fallback \"Test/Caster\" }");
    int index = -1;
    Pass* pass = shader->GetShadowCasterPass(0, index);
    ASSERT_NE(pass, nullptr);
    EXPECT_STREQ(pass->name.c_str(), "CASTER");
    // The body's own subshader 0 has no caster, so the search goes on into the subshader the
    // fallback added at index 1. The returned index counts passes within that subshader, hence 0
    // and not 1.
    EXPECT_EQ(pass, shader->GetRuntimeShader()->subShaders[1]->passes[0]);
    EXPECT_EQ(index, 0);
}

TEST(ShaderAsset, BatchingDisabledByTag)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    struct Case
    {
        const char* tag;
        bool atZero;
        bool atHalf;
    };
    // LodFading is the case that depends on the argument: batching stays allowed at 0.0 and is
    // disabled at 0.5. The other two tags ignore it.
    const Case cases[] = {
        {"True", true, true}, {"LodFading", false, true}, {"False", false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tag);
        Shader* shader = scope.Add(
            std::string("Shader \"Test/Batch\" { SubShader { Tags { \"DisableBatching\"=\"") +
            c.tag + "\" } Pass { } } }");
        EXPECT_EQ(shader->IsBatchingDisabled(0.0f), c.atZero);
        EXPECT_EQ(shader->IsBatchingDisabled(0.5f), c.atHalf);
        scope.Destroy(shader);
    }
}

// Under the address sanitizer these read no freed memory.
TEST(ShaderAsset, CyclesThroughShadersBeingParsedLoadSafely)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    ConsoleCapture console;
    // Neither text is parsed when it is added, so both names are in the map before a looks for b
    // and b looks for a.
    Shader* a = scope.AddUnparsed(
        "Shader \"Test/A\" { SubShader { Pass { Name \"A\" } } Fallback \"Test/B\" }", "Test/A");
    Shader* b = scope.AddUnparsed(
        "Shader \"Test/B\" { SubShader { Pass { Name \"B\" } } Fallback \"Test/A\" }", "Test/B");
    Shader* self = scope.AddUnparsed("Shader \"Test/Self\" { SubShader { UsePass \"Test/Self/OWN\" "
                                     "} SubShader { Pass { Name \"OWN\" } } }",
                                     "Test/Self");
    for (Shader* shader : {a, b, self})
        shader->OnAfterLoad(kDidLoadFromDisk);
    // Loading a again reparses b, which meets a while a is being parsed.
    a->OnAfterLoad(kDidLoadFromDisk);
    ASSERT_TRUE(a->IsSupported());
    ASSERT_TRUE(b->IsSupported());
    // a's own, then b's: its own and a's as they were when b was read.
    std::string names;
    for (const SubShader* sub : a->GetRuntimeShader()->subShaders)
        names += sub->passes[0]->name.c_str();
    // The first A is a's own. The BAB after it is b's list: its own B, then the AB that a held
    // earlier.
    EXPECT_EQ(names, "ABAB");
    ASSERT_TRUE(self->IsSupported());
    // Two subshaders are written, but the first holds only a UsePass of the shader still being
    // parsed, so one is left.
    EXPECT_EQ(self->GetRuntimeShader()->subShaders.size(), 1u);
    EXPECT_NE(ConsoleCapture::Text().find("failed to set fallback shader"), std::string::npos);
}

TEST(ShaderAsset, SetPassWithoutRuntimeShaderAppliesNothing)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    ConsoleCapture console;
    // Before any error shader: a shader that cannot run has no runtime form.
    Shader::DeleteDefaultParsedShader();
    // Without the default form there is nothing to put in place of the broken text, so the runtime
    // shader stays null and SetPass has to return null instead of using it.
    Shader* shader = scope.Add("Shader \"Test/Broken\" { SubShader { Pass { Blend Sideways } } }");
    EXPECT_EQ(shader->GetRuntimeShader(), nullptr);
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->SetPass(0, 0, 0, nullptr, nullptr), nullptr);
}

// ---------------------------------------------------------------- name map

TEST(ScriptMapper, LegacyNamesAndCase)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* diffuse = scope.Add("Shader \"Legacy Shaders/Diffuse\" { SubShader { Pass { } } }");
    Shader* bumped =
        scope.Add("Shader \"Legacy Shaders/Bumped Diffuse\" { SubShader { Pass { } } }");
    const ScriptMapper& mapper = scope.GetMapper();
    struct Case
    {
        const char* name;
        Shader* found;
    };
    // Diffuse is found without its Legacy Shaders/ prefix, but case counts. A leading space is
    // part of the name: " Bumped" leads to Bumped Diffuse, while "Bumped" alone finds nothing.
    const Case cases[] = {{"Legacy Shaders/Diffuse", diffuse},
                          {"Diffuse", diffuse},
                          {"diffuse", nullptr},
                          {" Bumped", bumped},
                          {"Bumped", nullptr},
                          {" Diffuse", diffuse}};
    for (const Case& c : cases)
        EXPECT_EQ(mapper.FindShader(c.name), c.found) << "'" << c.name << "'";
}

TEST(ScriptMapper, HighestInstanceOfANameWinsUnlessFullyHidden)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* low = scope.Add(kPlain);
    Shader* high = scope.Add(kPlain);
    // Which of the two gets the higher instance ID is not assumed, so the pointers are put in
    // order first.
    if (low->GetInstanceID() > high->GetInstanceID())
        std::swap(low, high);
    EXPECT_EQ(scope.GetMapper().FindShader("Test/Plain"), high);
    high->SetHideFlags(0x3D);
    EXPECT_EQ(scope.GetMapper().FindShader("Test/Plain"), low);
    // Both hidden: the first one met stays.
    low->SetHideFlags(0x3D);
    EXPECT_EQ(scope.GetMapper().FindShader("Test/Plain"), low);
    // 0x01 is just one of the five bits in 0x3D, so high counts as visible again and wins by its
    // ID.
    high->SetHideFlags(0x01);
    EXPECT_EQ(scope.GetMapper().FindShader("Test/Plain"), high);
}

TEST(ScriptMapper, StoredFormRoundTripsAndDropsRepeatedEntries)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* plain = scope.Add(kPlain);
    ScriptMapper& mapper = scope.GetMapper();
    mapper.SetPreloadShaders(true);
    StreamBytes bytes = WriteObjectStream(mapper);

    ScriptMapper* copy = static_cast<ScriptMapper*>(
        CreateObjectFromClassID(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(ReadObjectStream(bytes, *copy), bytes.size());
    EXPECT_TRUE(copy->GetPreloadShaders());
    EXPECT_EQ(copy->FindShader("Test/Plain"), plain);

    // The same shader listed twice: the first entry is kept.
    StreamBytes twice = WriteStreamBytes(
        [&](BinaryWriteTransfer& transfer)
        {
            // The stored form written by hand: the count, then that many pairs of shader and name,
            // then the preload flag. The order has to match what the map reads.
            uint32_t count = 2;
            transfer.Transfer(count, "size");
            for (const char* name : {"First", "Second"})
            {
                PPtr<Shader> shader(plain);
                EngineString text(name);
                transfer.Transfer(shader, "first");
                transfer.Transfer(text, "second");
            }
            bool preload = false;
            transfer.Transfer(preload, "m_PreloadShaders");
        });
    EXPECT_EQ(ReadObjectStream(twice, *copy), twice.size());
    EXPECT_EQ(copy->FindShader("First"), plain);
    // Entries repeat when the shader is the same, even under another name, so Second is dropped.
    EXPECT_EQ(copy->FindShader("Second"), nullptr);
    DestroySingleObject(copy);
}

TEST(ScriptMapper, PreloadOptionLeavesTheMapOutWhenNotPreloading)
{
    CombinerTestDevice device;
    ShaderAssetScope scope;
    Shader* plain = scope.Add(kPlain);
    ScriptMapper& mapper = scope.GetMapper();
    // The stream holds the flag and no map, so trying to read a map would go past its end.
    const StreamBytes onlyFlag = WriteStreamBytes(
        [](BinaryWriteTransfer& transfer)
        {
            bool preload = true;
            transfer.Transfer(preload, "m_PreloadShaders");
        });
    // Reading tests the value from before the read: false, so only the flag is read.
    SingleBlockStream stream(onlyFlag);
    BinaryReadTransfer transfer(ScriptMapper::kTransferMapOnlyWithPreload, kMemBaseObject);
    transfer.GetCachedReader().InitRead(stream.GetCache(), 0, stream.size());
    mapper.VirtualTransfer(transfer);
    EXPECT_EQ(transfer.GetCachedReader().EndRead(), onlyFlag.size());
    EXPECT_TRUE(mapper.GetPreloadShaders());
    EXPECT_EQ(mapper.FindShader("Test/Plain"), plain);
}
}  // namespace

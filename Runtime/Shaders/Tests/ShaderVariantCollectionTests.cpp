/*
 * Checks that warming up a collection draws its listed variants with the right pass and keywords,
 * and that a collection survives storing, reading and remapping. A collection maps shaders to
 * lists of variants, each a keyword set with a pass type. WarmUp looks for a fitting pass per
 * variant, draws with it and marks the collection, so a second call does nothing. WarmUpTestDevice
 * makes itself current and keeps what each draw saw, which the tests compare with the lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/Mesh/MeshVertexFormat.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

namespace
{
using VariantInfo = ShaderVariantCollection::VariantInfo;

// A current recording device that draws (OpenGL ES 3), whose draws are kept
// with the global keywords in force at the time.
class WarmUpTestDevice : public RecordingGfxDevice
{
public:
    // What was in force at one draw. It is kept by value where it changes between draws, as the
    // keywords do.
    struct Draw
    {
        uint32_t sourceChannels;
        VertexDeclaration* declaration;
        ShaderKeywordSet keywords;
        uint32_t vertexCount;
    };

    // The current device is remembered before this one replaces it and is put back by the
    // destructor, so such devices must be destroyed in the reverse order of their creation.
    WarmUpTestDevice() : m_Previous(GetGfxDevicePtr())
    {
        m_Renderer = kGfxRendererOpenGLES3x;
        SetGfxDevice(this);
    }
    ~WarmUpTestDevice() override { SetGfxDevice(m_Previous); }

    // Passes with a SetTexture stage need combiners. They come from the test helper and must go
    // back through its counterpart below.
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        return NewTestCombiners(count, combiners);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        DeleteTestCombiners(combiners);
    }
    void DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
                     const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override
    {
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount,
                                        declaration, channels);
        // The keywords are copied now because the warm-up restores the global set when it ends.
        // Only the first range is looked at, so a draw needs at least one range, and channels must
        // not be null.
        draws.push_back({channels->GetSourceMap(), declaration,
                         GetShaderGlobalState().globalKeywords, ranges[0].vertexCount});
    }
    // False plays a lost device.
    bool IsValidState() override { return valid; }
    void SetRenderer(int renderer) { m_Renderer = renderer; }

    std::vector<Draw> draws;
    bool valid = true;

private:
    // Not owned; it must outlive this device.
    GfxDevice* m_Previous;
};

// Owns a collection and destroys it at the end of the scope, also when a failed assertion leaves
// the test early.
struct CollectionHolder
{
    CollectionHolder() : collection(NewObjectOfClass<ShaderVariantCollection>()) {}
    ~CollectionHolder() { DestroySingleObject(collection); }
    ShaderVariantCollection* operator->() const { return collection; }
    ShaderVariantCollection* collection;
};

// passType is the number of a light mode: 0 fits a pass without a LightMode tag, 4 a ForwardBase
// pass.
VariantInfo Variant(const char* keywords, int passType)
{
    return VariantInfo{ParseShaderKeywordSet(keywords), passType};
}

// A fixed-function pass of a light mode ("" for none) reading the channels
// its lighting and texture stage need.
std::string PassText(const char* lightMode, bool lit = false, bool textured = false)
{
    // PassText("ForwardBase", false, true) gives a pass with the LightMode tag and one texture
    // stage; PassText("") gives an empty pass.
    std::string text = " Pass {";
    if (*lightMode != '\0')
        text += std::string(" Tags { \"LightMode\" = \"") + lightMode + "\" }";
    if (lit)
        text += " Lighting On Material { Diffuse (1,1,1,1) }";
    if (textured)
        text += " SetTexture [_MainTex] { combine texture }";
    return text + " }";
}

class ShaderVariantWarmUp : public ::testing::Test
{
protected:
    ShaderVariantWarmUp()
    {
        // The members are already built when this body runs, so m_Caps is in place before the
        // capability changes, and the calls made so far can be cleared from the record.
        GetGraphicsCaps().renderTextureSupportCount = 1;  // grab passes need render textures
        m_Device.ClearCalls();
    }

    // One entry for the shader of the text, holding the variants.
    Shader* List(const std::string& text, std::vector<VariantInfo> variants)
    {
        Shader* shader = m_Scope.Add(text);
        // Creates the entry if the shader has none; assign then replaces whatever variants it
        // held.
        auto& info = m_Collection->m_Shaders[PPtr<Shader>(shader)];
        info.variants.assign(variants.begin(), variants.end());
        return shader;
    }

    // The order matters for destruction, which runs backwards: the collection goes first, then the
    // shaders, and the device goes after the shaders built on it.
    GraphicsCapsScope m_Caps;
    WarmUpTestDevice m_Device;
    ShaderAssetScope m_Scope;
    CollectionHolder m_Collection;
};

// Not even a frame is begun when there is nothing to draw.
TEST_F(ShaderVariantWarmUp, AnEmptyCollectionIsMarkedWithoutTouchingTheDevice)
{
    m_Collection->WarmUp();
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

// Each case is checked twice: ForEachVariantPass tells which subshader was chosen, and WarmUp must
// then draw once or not at all.
TEST_F(ShaderVariantWarmUp, PassSelection)
{
    struct Case
    {
        const char* name;
        std::string text;
        int passType;
        int drawnSubShader;  // -1: nothing drawn
        int shaderMaximumLOD = -1;
    };
    const std::string always = PassText("");
    // The search goes through the subshaders in order and stops at the first pass of the wanted
    // type. A grab pass fits type 0 but cannot be drawn with, so finding one ends the search with
    // no draw, even if a drawable pass follows in the same or a later subshader.
    const Case cases[] = {
        {"an ALWAYS pass", "SubShader {" + always + " }", 0, 0},
        {"light mode 12", "SubShader {" + always + " }", 12, -1},
        {"light mode -1", "SubShader {" + always + " }", -1, -1},
        {"no pass of the mode", "SubShader {" + always + " }", 4, -1},
        {"the first subshader that has the mode",
         "SubShader {" + always + " } SubShader {" + PassText("ForwardBase") + " }", 4, 1},
        {"a grab pass found first", "SubShader { GrabPass { }" + always + " }", 0, -1},
        {"a grab pass hides a later subshader",
         "SubShader { GrabPass { } } SubShader {" + always + " }", 0, -1},
        {"the shader's own LOD limit is not consulted", "SubShader { LOD 300" + always + " }", 0, 0,
         50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CollectionHolder collection;
        Shader* shader = m_Scope.Add("Shader \"Test/Select\" { " + c.text + " }");
        // In the last case the limit of 50 lies below the subshader's LOD of 300, and the variant
        // is visited all the same.
        shader->GetRuntimeShader()->maximumLOD = c.shaderMaximumLOD;
        collection->m_Shaders[PPtr<Shader>(shader)].variants.push_back(Variant("", c.passType));
        std::vector<int> visited;
        // The callback captures nothing, so the result list travels through the untyped last
        // argument.
        collection->ForEachVariantPass(
            [](Shader&, int subShader, Shadron::Pass&, const VariantInfo&, DynamicVBO&, void* out)
            { static_cast<std::vector<int>*>(out)->push_back(subShader); },
            m_Device.GetDynamicVBO(), &visited);
        EXPECT_EQ(visited,
                  c.drawnSubShader < 0 ? std::vector<int>{} : std::vector<int>{c.drawnSubShader});
        m_Device.draws.clear();
        collection->WarmUp();
        EXPECT_EQ(m_Device.draws.size(), c.drawnSubShader < 0 ? 0u : 1u);
        // The next case adds a shader of the same name, so this one goes first.
        m_Scope.Destroy(shader);
    }
}

// The first and third variants use the plain pass and the second the lit, textured one. Draws
// follow the list order, and the repeated KEY_A variant is drawn again.
TEST_F(ShaderVariantWarmUp, EveryVariantDrawsWithItsKeywordsAndPassChannelsAndStateIsRestored)
{
    List("Shader \"Test/Plain\" { SubShader {" + PassText("") +
             PassText("ForwardBase", true, true) + " } }",
         {Variant("KEY_A", 0), Variant("KEY_B KEY_C", 4), Variant("KEY_A", 0)});
    ShaderGlobalState& global = GetShaderGlobalState();
    const ShaderKeywordSet before = ParseShaderKeywordSet("OUTSIDE");
    // The keyword and the matrices differ from their defaults, so a warm-up that reset them
    // instead of restoring them would fail below.
    global.globalKeywords = before;
    Matrix4x4f world, view, projection;
    world.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    view.SetScale(Vector3f(2.0f, 2.0f, 2.0f));
    projection.SetTranslate(Vector3f(0.0f, 0.0f, -5.0f));
    m_Device.SetWorldMatrix(world);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
    // Drops the calls of the setup so that only those of the warm-up are counted.
    m_Device.ClearCalls();

    m_Collection->WarmUp();
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetFormatForChannels(0x9F);
    ASSERT_EQ(m_Device.draws.size(), 3u);
    const uint32_t lit = m_Device.draws[1].sourceChannels;
    EXPECT_NE(lit, m_Device.draws[0].sourceChannels);
    // The lit pass needs normals, and its draw differs from the plain one: the channels come from
    // the pass, not from a fixed set.
    EXPECT_NE(lit & (1u << kShaderChannelNormal), 0u);
    const char* const keywords[] = {"KEY_A", "KEY_B KEY_C", "KEY_A"};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const WarmUpTestDevice::Draw& draw = m_Device.draws[i];
        EXPECT_EQ(draw.keywords.ToString(), keywords[i]);
        // Compared by address: the expected declaration comes from the shared format, asked for
        // the channels this draw used.
        EXPECT_EQ(draw.declaration, format->GetVertexDeclaration(draw.sourceChannels));
        EXPECT_EQ(draw.vertexCount, 3u);
    }
    EXPECT_EQ(global.globalKeywords, before);
    auto same = [](const Matrix4x4f& a, const Matrix4x4f& b)
    { return std::equal(a.GetPtr(), a.GetPtr() + 16, b.GetPtr()); };
    EXPECT_TRUE(same(m_Device.GetWorldMatrix(), world));
    EXPECT_TRUE(same(m_Device.GetViewMatrix(), view));
    EXPECT_TRUE(same(m_Device.GetProjectionMatrix(), projection));
    EXPECT_FALSE(m_Device.IsInsideFrame());
    // One frame is opened for all three draws, because none was open, and it is closed again.
    EXPECT_EQ(m_Device.GetCalls("BeginFrame").size(), 1u);
    EXPECT_EQ(m_Device.GetCalls("EndFrame").size(), 1u);
}

// A frame that the caller began belongs to the caller: the warm-up draws inside it and neither
// begins nor ends one.
TEST_F(ShaderVariantWarmUp, AnOpenFrameStaysOpenAndASecondWarmUpDoesNothing)
{
    List("Shader \"Test/Plain\" { SubShader {" + PassText("") + " } }", {Variant("", 0)});
    m_Device.BeginFrame();
    // Removes the test's own BeginFrame from the record, so the checks below see only what the
    // warm-up does.
    m_Device.ClearCalls();
    m_Collection->WarmUp();
    EXPECT_EQ(m_Device.draws.size(), 1u);
    EXPECT_TRUE(m_Device.IsInsideFrame());
    EXPECT_TRUE(m_Device.GetCalls("BeginFrame").empty());
    EXPECT_TRUE(m_Device.GetCalls("EndFrame").empty());

    // Reading the variants again keeps the collection warmed up.
    const StreamBytes stored = WriteObjectStream(*m_Collection.collection);
    ReadObjectStream(stored, *m_Collection.collection);
    m_Device.ClearCalls();
    m_Collection->WarmUp();
    // Still the one draw of the first warm-up: ClearCalls empties the call list but not draws.
    EXPECT_EQ(m_Device.draws.size(), 1u);
    EXPECT_TRUE(m_Device.GetCalls().empty());
}

// The collection counts as warmed up even though nothing was drawn, so a later call would not try
// again.
TEST_F(ShaderVariantWarmUp, NoChunkOrALostDeviceDrawsNothingAndClosesTheFrame)
{
    for (bool lost : {false, true})
    {
        SCOPED_TRACE(lost ? "device lost" : "renderer without graphics");
        CollectionHolder collection;
        Shader* shader = m_Scope.Add("Shader \"Test/Plain\" { SubShader {" + PassText("") + " } }");
        collection->m_Shaders[PPtr<Shader>(shader)].variants.push_back(Variant("", 0));
        m_Device.valid = !lost;
        m_Device.SetRenderer(lost ? kGfxRendererOpenGLES3x : kGfxRendererNone);
        m_Device.draws.clear();
        m_Device.ClearCalls();
        collection->WarmUp();
        EXPECT_TRUE(collection->IsWarmedUp());
        EXPECT_TRUE(m_Device.draws.empty());
        EXPECT_FALSE(m_Device.IsInsideFrame());
        // The whole call list is compared, so anything between the two frame calls would show.
        EXPECT_EQ(m_Device.GetCalls(),
                  (RecordingGfxDevice::CallList{"BeginFrame()", "EndFrame()"}));
        // Both rounds share the device, so each puts back what it changed.
        m_Device.valid = true;
        m_Device.SetRenderer(kGfxRendererOpenGLES3x);
        m_Scope.Destroy(shader);
    }
}

// The list mixes two collections with entries to skip: a null reference, the ID of a destroyed
// object, a shader that is no collection, and a collection listed twice.
TEST_F(ShaderVariantWarmUp, PreloadedCollectionsWarmUpOnceInListOrder)
{
    List("Shader \"Test/Plain\" { SubShader {" + PassText("") + " } }", {Variant("", 0)});
    CollectionHolder second;
    Shader* other = m_Scope.Add("Shader \"Test/Other\" { SubShader {" + PassText("") + " } }");
    second->m_Shaders[PPtr<Shader>(other)].variants = {Variant("", 0), Variant("", 0)};

    GraphicsSettings* settings = NewObjectOfClass<GraphicsSettings>();
    // The ID is read before the holder is destroyed, which leaves a number that no longer has an
    // object.
    const int gone = []
    {
        CollectionHolder destroyed;
        return destroyed->GetInstanceID();
    }();
    settings->m_PreloadedShaders = {PPtr<Object>(0),
                                    PPtr<Object>(second->GetInstanceID()),
                                    PPtr<Object>(gone),
                                    PPtr<Object>(other->GetInstanceID()),
                                    PPtr<Object>(m_Collection->GetInstanceID()),
                                    PPtr<Object>(second->GetInstanceID())};
    settings->WarmUpPreloadedShaders();
    EXPECT_TRUE(second->IsWarmedUp());
    EXPECT_TRUE(m_Collection->IsWarmedUp());
    // Two draws for the two equal variants of second and one for m_Collection make 3. The repeated
    // entry adds neither a draw nor a frame, so two frames are counted.
    EXPECT_EQ(m_Device.draws.size(), 3u);
    EXPECT_EQ(m_Device.GetCalls("BeginFrame").size(), 2u);
    DestroySingleObject(settings);
}

// A keyword variant's program is made on first use: the warm-up makes it.
TEST(ShaderVariantWarmUpPrograms, AListedKeywordVariantGetsItsProgram)
{
    GraphicsCapsScope caps;
    struct ProgramDevice : VariantTestDevice
    {
        TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* stages,
                                                 const Shadron::PropertySheet*, bool, bool) override
        {
            return NewTestCombiners(count, stages);
        }
        void DeleteTextureCombiners(TextureCombiners*& combiners) override
        {
            DeleteTestCombiners(combiners);
        }
    } device;
    // The device accepts one program tag, spelled with the trailing blank that the shader texts
    // use.
    GetGraphicsCaps().gles.shaderTagCount = 1;
    GetGraphicsCaps().gles.shaderTags[0] = "gles3 ";
    ShaderAssetScope scope(
        "Shader \"Hidden/Test Error\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" {"
        " \"!!GLES3 error\" } } } } }");
    Shader* shader =
        scope.Add("Shader \"Test/Keywords\" { SubShader { Pass { Program \"vp\" {"
                  " SubProgram \"gles3 \" { \"!!GLES3 plain\" }"
                  " SubProgram \"gles3 \" { Keywords { \"WARM_KEY\" } \"!!GLES3 keyed\" } } } } }");
    CollectionHolder collection;
    collection->m_Shaders[PPtr<Shader>(shader)].variants = {Variant("WARM_KEY", 0)};
    // Read after the shaders are built, so the difference counts only programs made by the
    // warm-up.
    const int before = device.createCalls;
    collection->WarmUp();
    EXPECT_EQ(device.createCalls, before + 1);
    const auto& variants = shader->GetRuntimeShader()->subShaders[0]->passes[0]->state.programs;
    int made = 0;
    // Slots without a program are null and are skipped.
    for (const Shadron::Program* program : variants)
        if (program != nullptr)
            for (const Shadron::SubProgram* variant : program->subPrograms)
                made += variant->gpuProgram != nullptr;
    // One GPU program existed before the warm-up, which made the other, the keyed one.
    EXPECT_EQ(made, 2);
}

// A shader read twice keeps its first entry, while equal variants within one entry are all kept.
// The shader references 9 and -3 need no loaded objects here.
TEST(ShaderVariantCollectionStoredForm, KeywordsAsTextAndTheFirstEntryOfAShaderKept)
{
    CollectionHolder collection;
    collection->SetName("Warm");
    auto& info = collection->m_Shaders[PPtr<Shader>(9)];
    info.variants = {Variant("ZED ALPHA", 4), Variant("", 0), Variant("ZED ALPHA", 4)};
    collection->m_Shaders[PPtr<Shader>(-3)].variants = {Variant("B", 1)};
    CheckObjectStoredForm(*collection.collection,
                          [](ByteBuilder& b)
                          {
                              // The layout is the name, the number of shaders, then per shader its
                              // reference, the number of variants and each variant's keyword text
                              // and pass type. Shaders are written in key order, -3 before 9
                              // although 9 was added first, and "ZED ALPHA" is written sorted.
                              b.String("Warm").U32(2);
                              b.Reference(-3, 0).U32(1).String("B").I32(1);
                              b.Reference(9, 0).U32(3);
                              b.String("ALPHA ZED").I32(4).String("").I32(0);
                              b.String("ALPHA ZED").I32(4);
                          });

    ByteBuilder twice;
    twice.String("").U32(2);
    twice.Reference(7, 0).U32(1).String("FIRST").I32(0);
    twice.Reference(7, 0).U32(2).String("SECOND").I32(1).String("").I32(2);
    // The second entry for shader 7 is read to its end and then dropped, so the stream is fully
    // consumed. Reading also replaces the old content: the entries for 9 and -3 are gone.
    ASSERT_EQ(ReadObjectStream(twice.Get(), *collection.collection), twice.Get().size());
    ASSERT_EQ(collection->m_Shaders.size(), 1u);
    const auto& kept = collection->m_Shaders.begin()->second.variants;
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].keywords.ToString(), "FIRST");

    TypeTree tree;
    GenerateObjectTypeTree(*collection.collection, tree, kNoTransferOptions);
    // These node names describe the stored layout: the variants are a "set", and the keywords are
    // text rather than bits.
    EXPECT_EQ(NodeAt(tree, "m_Shaders"), "map");
    EXPECT_EQ(NodeAt(tree, "m_Shaders.Array.data.first"), "PPtr<Shader>");
    EXPECT_EQ(NodeAt(tree, "m_Shaders.Array.data.second"), "ShaderInfo");
    EXPECT_EQ(NodeAt(tree, "m_Shaders.Array.data.second.variants"), "set");
    EXPECT_EQ(NodeAt(tree, "m_Shaders.Array.data.second.variants.Array.data.keywords"), "string");
    EXPECT_EQ(NodeAt(tree, "m_Shaders.Array.data.second.variants.Array.data.passType"), "int");
}

// The functor turns both keys into 8. The entries are taken in key order, so the variants of 3
// arrive first and those of 5 are dropped.
TEST(ShaderVariantCollectionStoredForm, ARemapThatMergesKeysKeepsTheFirstEntry)
{
    CollectionHolder collection;
    collection->m_Shaders[PPtr<Shader>(3)].variants = {Variant("LOW", 0)};
    collection->m_Shaders[PPtr<Shader>(5)].variants = {Variant("HIGH", 0)};
    struct OneShader : GenerateIDFunctor
    {
        int RemapID(int, uint32_t) override { return 8; }
    } remap;
    PPtrRemapTransfer transfer(kNoTransferOptions, true);
    transfer.SetGenerateIDFunctor(&remap);
    collection.collection->VirtualTransfer(transfer);
    ASSERT_EQ(collection->m_Shaders.size(), 1u);
    EXPECT_EQ(collection->m_Shaders.begin()->second.variants[0].keywords.ToString(), "LOW");
}
}  // namespace

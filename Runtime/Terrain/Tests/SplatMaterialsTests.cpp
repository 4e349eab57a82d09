// Splat materials: one pass per control texture with four layers each, the
// base-map material, shaders found through the template, dependencies, names
// and the "Diffuse" fallback, and the values a pass takes from its layers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"
#include "Runtime/Shaders/Tests/ShaderTestSupport.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"
#include "Runtime/Testing/LogCapture.h"

using namespace terraintest;

namespace
{
// These tests write small shaders as text, register them under test names, and check which
// shaders, textures, queues and values the materials made for a terrain receive. The fixture
// registers the shaders and loads a terrain, each test fills the terrain's splat database, and
// constructing SplatMaterials then makes the pass materials at once. Later changes to the database
// or the template show only after Update, so tests change the data, call it and read the same
// material slots again. The final test needs no terrain and checks the shader names chosen for
// each material type.
std::string LayerProperties()
{
    std::string text = "_Control (\"C\", 2D) = \"black\" {} _MainTex (\"M\", 2D) = \"white\" {}"
                       " _SpecColor (\"S\", Color) = (0,0,0,0) _Shininess (\"H\", Float) = 0";
    for (int j = 0; j < 4; ++j)
    {
        const std::string n = std::to_string(j);
        // The defaults are values the tests do not expect from a layer: a specular of 9 or a
        // smoothness of 0.5 still there after an update would show that the pass never wrote it.
        text += " _Splat" + n + " (\"s\", 2D) = \"white\" {} _Normal" + n +
                " (\"n\", 2D) = \"bump\" {} _Specular" + n + " (\"p\", Vector) = (9,9,9,9)" +
                " _Smoothness" + n + " (\"m\", Float) = 0.5";
    }
    return text;
}

// A four-layer shader; the first pass names its add pass.
std::string SplatShader(const char* name, const char* queue, bool firstPass)
{
    // The SplatCount tag is what makes a pass take layers; a shader with the same properties and
    // no tag gets none. Each shader has its own queue, so a material's queue also tells which
    // shader it came from.
    return std::string("Shader \"") + name + "\" { Properties { " + LayerProperties() +
           " } SubShader { Tags { \"SplatCount\"=\"4\" \"Queue\"=\"" + queue + "\" } Pass { } }" +
           (firstPass ? " Dependency \"AddPassShader\" = \"Test/Terrain/AddDependency\" }" : " }");
}

// The add name is a real shader but differs from the one the first pass names as its dependency,
// so a test can tell which of the two was chosen.
const SplatShaderNames kTestNames = {"Test/Terrain/First", "Test/Terrain/Add", "Test/Terrain/Base"};
// None of these is registered, so looking them up fails for all three roles.
const SplatShaderNames kMissingNames = {"Test/None/First", "Test/None/Add", "Test/None/Base"};
const char* const kShaderError = "Unable to find shaders used for the terrain engine. Please "
                                 "include Nature/Terrain/Diffuse shader in Graphics settings.";

class SplatMaterialsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_AddDependency =
            m_Shaders.Add(SplatShader("Test/Terrain/AddDependency", "Geometry-99", false));
        m_Shaders.Add(SplatShader("Test/Terrain/Add", "Geometry-98", false));
        m_First = m_Shaders.Add(SplatShader("Test/Terrain/First", "Geometry-100", true));
        // Declares _SpecularTex and no _MetallicTex, and the tests check that the base-map
        // material saves only the one it declares.
        m_Base = m_Shaders.Add(
            "Shader \"Test/Terrain/Base\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} "
            "_SpecularTex (\"S\", 2D) = \"black\" {} } SubShader { Pass { } } }");
        // The fallback is found by this exact name, so it has to be registered for the test with
        // missing shaders.
        m_Diffuse = m_Shaders.Add(
            "Shader \"Diffuse\" { Properties { _MainTex (\"M\", 2D) = \"white\" {} } SubShader "
            "{ Pass { } } }");
        // 64 × 64 terrain.
        m_Data = ReadTerrainData(TerrainBytes(MakeHeightmap(2, [](int, int) { return 0; })));
    }
    void TearDown() override
    {
        // A test's SplatMaterials is a local and is gone before TearDown runs, so no material is
        // still using the terrain or the textures destroyed here.
        DestroyObjectImmediate(m_Data);
        for (Texture2D* texture : m_Textures)
            DestroyObjectImmediate(texture);
    }

    SplatDatabase& Splats() { return m_Data->GetSplatDatabase(); }
    // RGB24 is the default because it has no alpha, which leaves smoothness to the layer; tests
    // that want it from the texture pass ARGB32. The fixture owns the texture.
    Texture2D* NewTexture(int format = kTexFormatRGB24)
    {
        Texture2D* texture =
            MakeTexture(4, 4, format, false, [](int, int, int) { return ColorRGBA32(9, 9, 9, 9); });
        m_Textures.push_back(texture);
        return texture;
    }
    // Layers with their own textures and as many control textures as asked.
    std::vector<Texture2D*> AddLayers(int layers, int controls)
    {
        std::vector<Texture2D*> textures;
        for (int i = 0; i < layers; ++i)
        {
            SplatPrototype prototype;
            textures.push_back(NewTexture());
            prototype.texture = textures.back();
            Splats().m_Splats.push_back(prototype);
        }
        for (int i = 0; i < controls; ++i)
            Splats().m_AlphaTextures.push_back(PPtr<Texture2D>(NewTexture(kTexFormatARGB32)));
        return textures;
    }
    static Texture* Tex(Material* material, const char* name)
    {
        return material->GetTexture(PropertyID(name));
    }
    static const TavixTexEnv& Env(Material* material, const char* name)
    {
        // Reads the saved scale and offset, which GetTexture does not give. A property the
        // material never saved makes at() throw, and the test fails.
        return material->GetSavedProperties().m_TexEnvs.at(PropertyID(name));
    }

    // Members are destroyed in reverse order, so the shaders are released while the device still
    // exists.
    CombinerTestDevice m_Device;
    ShaderAssetScope m_Shaders;
    Shader* m_First = nullptr;
    Shader* m_AddDependency = nullptr;
    Shader* m_Base = nullptr;
    Shader* m_Diffuse = nullptr;
    TerrainData* m_Data = nullptr;
    std::vector<Texture2D*> m_Textures;
};

TEST_F(SplatMaterialsTest, FiveLayersGiveTwoPassesTheSecondDrawingLayerFourAlone)
{
    const std::vector<Texture2D*> layers = AddLayers(5, 2);
    // For a terrain of 64 the scale is 64 / 4 = 16 and 64 / 8 = 8, and the offset 16 × 2 / 64 =
    // 0.5 and 8 × 2 / 64 = 0.25. Unequal sides show a swap of the axes.
    Splats().m_Splats[1].tileSize = Vector2f(4.0f, 8.0f);
    Splats().m_Splats[1].tileOffset = Vector2f(2.0f, 2.0f);
    SplatMaterials materials(m_Data, PPtr<Material>(), kTestNames, ColorRGBA32(255, 0, 51, 255),
                             0.25f);
    dynamic_array<Material*> passes(kMemTempAlloc);
    materials.GetPassMaterials(passes);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0]->GetShader(), m_First);
    EXPECT_EQ(passes[1]->GetShader(), m_AddDependency);  // the dependency before the name
    EXPECT_EQ(Tex(passes[0], "_Control"), Splats().GetAlphaTexture(0));
    EXPECT_EQ(Tex(passes[1], "_Control"), Splats().GetAlphaTexture(1));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Tex(passes[0], ("_Splat" + std::to_string(j)).c_str()), layers[size_t(j)]);
    // Layer 4 is the first of the second group of four, so it lands in slot 0. The slots after it
    // are set to null and do not keep the shader's white default.
    EXPECT_EQ(Tex(passes[1], "_Splat0"), layers[4]);
    for (const char* cleared : {"_Splat1", "_Splat2", "_Splat3"})
        EXPECT_EQ(Tex(passes[1], cleared), nullptr) << cleared;
    // Scale S / tile size, offset scale × tile offset / S, for S = 64.
    EXPECT_EQ(Env(passes[0], "_Splat1").m_Scale, Vector2f(16.0f, 8.0f));
    EXPECT_EQ(Env(passes[0], "_Splat1").m_Offset, Vector2f(0.5f, 0.25f));
    // Queues in pass order; legacy values without a template.
    EXPECT_EQ(passes[0]->GetActualRenderQueue(), 1900);
    // The queue is the shader's own plus the pass index: 2000 - 100 + 0 for the first pass and
    // 2000 - 99 + 1 for the second.
    EXPECT_EQ(passes[1]->GetActualRenderQueue(), 1902);
    EXPECT_EQ(passes[1]->GetColor(PropertyID("_SpecColor")), ColorRGBA(1.0f, 0.0f, 0.2f, 1.0f));
    EXPECT_EQ(passes[0]->GetFloat(PropertyID("_Shininess")), 0.25f);
    // No _Metallic0 in any pass: the base map takes the specular map.
    Material* base = materials.GetBaseMapMaterial();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->GetShader(), m_Base);
    EXPECT_EQ(Tex(base, "_MainTex"), Splats().GetBaseMap());
    // Counts the saved entry instead of reading the texture, since a null texture would look the
    // same as a property that was never set.
    EXPECT_EQ(base->GetSavedProperties().m_TexEnvs.count(PropertyID("_SpecularTex")), 1u);
    EXPECT_EQ(base->GetSavedProperties().m_TexEnvs.count(PropertyID("_MetallicTex")), 0u);
    // The materials write these flags back to the database, where the metallic one decides what
    // the next bake puts into its map.
    EXPECT_FALSE(Splats().m_MaterialRequiresMetallic);
    EXPECT_TRUE(Splats().m_MaterialRequiresSmoothness);
}

TEST_F(SplatMaterialsTest, PassCountFollowsTheControlTexturesWithOneAtLeast)
{
    // 13 layers would fill four passes, but without a control texture a single pass is made and
    // its _Control is null.
    AddLayers(13, 0);
    SplatMaterials materials(m_Data, PPtr<Material>(), kTestNames, ColorRGBA32(0, 0, 0, 0), 0.0f);
    ASSERT_EQ(materials.GetPassCount(), 1);
    EXPECT_EQ(Tex(materials.GetPassMaterialSlots()[0], "_Control"), nullptr);

    for (int i = 0; i < 4; ++i)
        Splats().m_AlphaTextures.push_back(PPtr<Texture2D>(NewTexture(kTexFormatARGB32)));
    materials.Update();
    ASSERT_EQ(materials.GetPassCount(), 4);
    Material* const* slots = materials.GetPassMaterialSlots();
    // Slot 1 carries its shader's queue plus 1, so taking 1 off gives the shader's own value,
    // 1901. Slots 2 and 3 then have to be at 1903 and 1904, which keeps the passes drawing in
    // order.
    const int addQueue = slots[1]->GetActualRenderQueue() - 1;
    EXPECT_EQ(slots[2]->GetActualRenderQueue(), addQueue + 2);
    EXPECT_EQ(slots[3]->GetActualRenderQueue(), addQueue + 3);

    Splats().m_AlphaTextures.resize(2);
    materials.Update();
    EXPECT_EQ(materials.GetPassCount(), 2);
    // The slot pointer was taken before the update, so the array has to stay in place, and slots
    // beyond the new pass count are nulled.
    EXPECT_EQ(slots[2], nullptr);
}

// Layer 2 belongs to the first pass and layers 4 and 5 to the second, so one normal map may switch
// the keyword on in the first pass alone.
TEST_F(SplatMaterialsTest, NormalMapsSetTheKeywordOfTheirPassOnly)
{
    AddLayers(6, 2);
    Splats().m_Splats[2].normalMap = NewTexture();
    SplatMaterials materials(m_Data, PPtr<Material>(), kTestNames, ColorRGBA32(0, 0, 0, 0), 0.0f);
    const int keyword = ShaderKeyword::Create("_TERRAIN_NORMAL_MAP");
    Material* const* slots = materials.GetPassMaterialSlots();
    EXPECT_TRUE(slots[0]->GetShaderKeywordSet().IsEnabled(keyword));
    EXPECT_FALSE(slots[1]->GetShaderKeywordSet().IsEnabled(keyword));
    EXPECT_EQ(Tex(slots[0], "_Normal2"), Splats().m_Splats[2].normalMap.Deref());

    // Gone from the layers: the keyword goes with it.
    Splats().m_Splats[2].normalMap = PPtr<Texture2D>();
    // The pass material is kept across the update, so the keyword has to be switched off
    // explicitly when the last normal map of the pass is gone.
    materials.Update();
    EXPECT_FALSE(slots[0]->GetShaderKeywordSet().IsEnabled(keyword));
}

TEST_F(SplatMaterialsTest, SmoothnessComesFromTextureAlphaOrTheLayer)
{
    AddLayers(2, 1);
    // The texture now has alpha, so the pass gets a smoothness of 1 and the layer's 0.2 is
    // ignored. Layer 1 keeps its RGB24 texture and passes its own 0.7.
    Splats().m_Splats[0].texture = NewTexture(kTexFormatARGB32);
    Splats().m_Splats[0].smoothness = 0.2f;
    Splats().m_Splats[1].smoothness = 0.7f;
    Splats().m_Splats[1].specularMetallic = Vector4f(0.1f, 0.2f, 0.3f, 0.4f);
    SplatMaterials materials(m_Data, PPtr<Material>(), kTestNames, ColorRGBA32(0, 0, 0, 0), 0.0f);
    Material* pass = materials.GetPassMaterialSlots()[0];
    EXPECT_EQ(pass->GetFloat(PropertyID("_Smoothness0")), 1.0f);
    EXPECT_EQ(pass->GetFloat(PropertyID("_Smoothness1")), 0.7f);
    // Only the first three components go into the specular colour: alpha is 0 although the layer's
    // fourth value is 0.4.
    EXPECT_EQ(pass->GetColor(PropertyID("_Specular1")), ColorRGBA(0.1f, 0.2f, 0.3f, 0.0f));
    // Missing layers: zero specular.
    EXPECT_EQ(pass->GetColor(PropertyID("_Specular2")), ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(SplatMaterialsTest, AFirstPassWithoutFourSplatsTakesOnlyTheBaseMapAndLegacyValues)
{
    // Has all the layer properties but no SplatCount tag, so it is the missing tag and not a
    // missing property that keeps the layers out.
    Shader* plain = m_Shaders.Add("Shader \"Test/Terrain/Plain\" { Properties { " +
                                  LayerProperties() + " } SubShader { Pass { } } }");
    AddLayers(2, 1);
    const SplatShaderNames names = {"Test/Terrain/Plain", "Test/Terrain/Add", "Test/Terrain/Base"};
    SplatMaterials materials(m_Data, PPtr<Material>(), names, ColorRGBA32(0, 255, 0, 0), 3.0f);
    Material* pass = materials.GetPassMaterialSlots()[0];
    EXPECT_EQ(pass->GetShader(), plain);
    EXPECT_EQ(Tex(pass, "_MainTex"), Splats().GetBaseMap());
    EXPECT_EQ(Tex(pass, "_Control"), nullptr);
    EXPECT_NE(Tex(pass, "_Splat0"), m_Textures[0]);
    // The colour and shininess given to the constructor are still written, because there is no
    // template to supply them.
    EXPECT_EQ(pass->GetColor(PropertyID("_SpecColor")), ColorRGBA(0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_EQ(pass->GetFloat(PropertyID("_Shininess")), 3.0f);
}

TEST_F(SplatMaterialsTest, ATemplateGivesTheShaderAndItsValuesOnlyWhenItChanged)
{
    AddLayers(1, 1);
    Material* templateMaterial = Material::CreateMaterial(m_First, 0);
    templateMaterial->SetFloat(PropertyID("_Shininess"), 0.5f);
    // The template's shader is used for the first pass and its value of 0.5 wins over the 9 passed
    // here, which applies only without a template.
    SplatMaterials materials(m_Data, PPtr<Material>(templateMaterial), kTestNames,
                             ColorRGBA32(0, 0, 0, 0), 9.0f);
    Material* pass = materials.GetPassMaterialSlots()[0];
    EXPECT_EQ(pass->GetFloat(PropertyID("_Shininess")), 0.5f);  // no legacy value with a template

    // A value written on the pass itself works as a marker: it survives an update while the
    // template is unchanged and is overwritten once the template's checksum differs.
    pass->SetFloat(PropertyID("_Shininess"), 0.75f);
    materials.Update();  // same checksum: not copied again
    EXPECT_EQ(pass->GetFloat(PropertyID("_Shininess")), 0.75f);
    templateMaterial->SetFloat(PropertyID("_Shininess"), 0.125f);
    materials.Update();
    EXPECT_EQ(pass->GetFloat(PropertyID("_Shininess")), 0.125f);

    // Without the template the names decide and the materials are new.
    materials.SetTemplateMaterial(PPtr<Material>(), kTestNames);
    // The slot is read afresh because the earlier pass pointer belonged to the materials that were
    // replaced. The constructor's 9 applies now that no template is set.
    EXPECT_EQ(materials.GetPassMaterialSlots()[0]->GetFloat(PropertyID("_Shininess")), 9.0f);
    DestroyObjectImmediate(templateMaterial);
}

TEST_F(SplatMaterialsTest, MissingShadersFallBackToDiffuseWithOneError)
{
    AddLayers(1, 1);
    // One error is expected for three failed lookups, so the fallback must not report each role
    // separately.
    TestLog::ExpectError(kShaderError);
    SplatMaterials materials(m_Data, PPtr<Material>(), kMissingNames, ColorRGBA32(0, 0, 0, 0),
                             0.0f);
    EXPECT_EQ(materials.GetFirstPassShader(), m_Diffuse);
    EXPECT_EQ(materials.GetAddPassShader(), m_Diffuse);
    EXPECT_EQ(materials.GetBaseMapShader(), m_Diffuse);
    EXPECT_EQ(materials.GetPassMaterialSlots()[0]->GetShader(), m_Diffuse);
}

TEST_F(SplatMaterialsTest, WithoutTerrainDataTexturesAreClearedAndNoBaseMapMaterialIsMade)
{
    AddLayers(1, 1);
    SplatMaterials materials(m_Data, PPtr<Material>(), kTestNames, ColorRGBA32(0, 0, 0, 0), 0.0f);
    // Shows that the material exists with terrain data, so the null below comes from taking the
    // data away.
    ASSERT_NE(materials.GetBaseMapMaterial(), nullptr);
    materials.SetTerrainData(PPtr<TerrainData>());
    EXPECT_EQ(materials.GetBaseMapMaterial(), nullptr);
    // The pass material stays, and its textures have to be cleared so that it does not hold on to
    // those of the former terrain.
    ASSERT_EQ(materials.GetPassCount(), 1);
    for (const char* name : {"_MainTex", "_Control", "_Splat0"})
        EXPECT_EQ(Tex(materials.GetPassMaterialSlots()[0], name), nullptr) << name;
}

TEST(SplatShaderNames, MaterialTypesPickTheirTriples)
{
    // Types outside 0 to 2, such as 3 and -4, get the names of type 1. Only type 2 has a base-map
    // shader of its own.
    const struct
    {
        int type;
        const char* firstPass;
        const char* baseMap;
    } cases[] = {{0, "Nature/Terrain/Standard", "Diffuse"},
                 {1, "Nature/Terrain/Diffuse", "Diffuse"},
                 {2, "Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-Base"},
                 {3, "Nature/Terrain/Diffuse", "Diffuse"},
                 {-4, "Nature/Terrain/Diffuse", "Diffuse"}};
    for (const auto& c : cases)
    {
        EXPECT_STREQ(SplatMaterials::GetShaderNames(c.type).firstPass, c.firstPass) << c.type;
        EXPECT_STREQ(SplatMaterials::GetShaderNames(c.type).baseMap, c.baseMap) << c.type;
    }
    EXPECT_STREQ(SplatMaterials::GetShaderNames(0).addPass,
                 "Hidden/TerrainEngine/Splatmap/Standard-AddPass");
}
}  // namespace

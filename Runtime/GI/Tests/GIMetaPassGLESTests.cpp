// The meta pass and the sky capture read back from the OpenGL ES device: a
// quad of known colour in the albedo image, a renderer whose material has no
// meta pass drawn with the default material's, the emission of materials by
// their lightmap flags, a terrain drawn as its proxy mesh with its base map
// placed at its chunk, and a six-sided sky captured face by face through
// half-float and byte targets.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Foundation/Math/ColorSpace.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxGLES/Tests/CameraFrameGLESTestFixture.h"
#include "Runtime/Graphics/MeshFilter.h"
#include "Runtime/Graphics/MeshRenderer.h"
#include "Runtime/Graphics/RenderSettings.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Skybox.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ITerrainManager.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/Serialize/Tests/ByteBuilder.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Testing/ConsoleCapture.h"

namespace
{
// A forward pass, then the meta pass: the vertex placed by its first texture
// coordinates in the lightmap space; the albedo (_Color unless given) or
// _EmissionColor, as the fragment control asks.
std::string MetaShader(const char* name, const char* albedo = "_Color.rgb")
{
    std::string text = R"(Shader "NAME" {
    Properties { _Color ("Colour", Color) = (0.2, 0.4, 0.8, 1) _EmissionColor ("Emission", Color) = (0, 0, 0, 1) _MainTex ("Base", 2D) = "white" {} }
    SubShader {
        Pass { Tags { "LightMode"="ForwardBase" } }
        Pass { Name "META" Tags { "LightMode"="Meta" } Cull Off ZTest Always ZWrite Off
            Program "vp" {
                SubProgram "gles " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 "!!GLES
#ifdef VERTEX
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_LightmapST;
void main() {
    highp vec2 place = _glesMultiTexCoord0.xy * tavix_LightmapST.xy + tavix_LightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(place, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 _MainTex_ST;
uniform mediump vec4 tavix_MetaFragmentControl;
void main() { gl_FragColor = vec4(tavix_MetaFragmentControl.x > 0.5 ? ALBEDO : _EmissionColor.rgb, 1.0); }
#endif
" }
                SubProgram "gles3 " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 "!!GLES3
#ifdef VERTEX
#version 300 es
in highp vec4 in_POSITION0;
in mediump vec4 in_TEXCOORD0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 tavix_LightmapST;
void main() {
    highp vec2 place = in_TEXCOORD0.xy * tavix_LightmapST.xy + tavix_LightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(place, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
#version 300 es
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump vec4 _EmissionColor;
uniform mediump vec4 _MainTex_ST;
uniform mediump vec4 tavix_MetaFragmentControl;
layout(location = 0) out mediump vec4 SV_Target0;
void main() { SV_Target0 = vec4(tavix_MetaFragmentControl.x > 0.5 ? ALBEDO : _EmissionColor.rgb, 1.0); }
#endif
" }
            }
            Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3 " { "!!GLES3" } }
        }
    }
})";
    ReplaceAll(text, "NAME", name);
    ReplaceAll(text, "ALBEDO", albedo);
    return text;
}

const int kImageSize = 8;
using Texel = std::array<int, 4>;

class GIMetaPassGLES : public CameraFrameGLESTest
{
protected:
    void SetUp() override
    {
        SetUpFrame(kImageSize, kImageSize);
        if (device == nullptr)
            return;
        Material::ForgetSharedMaterials();
        m_Meta = m_Scope->Add(MetaShader("Test/Meta"));
        const Vector3f quad[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        m_Quad = static_cast<Mesh*>(
            CreateObjectFromClassID(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(m_Quad);
        m_Quad->SetVertices(quad, 4);
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        m_Quad->SetUVChannel(0, uvs, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(m_Quad->SetTrianglesChecked(triangles, 6, 0));
        m_Quad->RecalculateBounds();
    }

    // A material as stored, with these lightmap flags, on the shader.
    Material* NewMaterial(Shader* shader, uint32_t lightmapFlags, const ColorRGBA& color,
                          const ColorRGBA& emission = ColorRGBA(0, 0, 0, 1))
    {
        auto* material = static_cast<Material*>(
            CreateObjectFromClassID(Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(material);
        ByteBuilder stored;
        stored.String("Meta").Reference(0, 0).String("").U32(lightmapFlags).I32(-1);
        stored.U32(0).U32(0).U32(0).U32(0);
        EXPECT_EQ(ReadObjectStream(stored.Get(), *material), stored.Get().size());
        EXPECT_EQ(material->GetLightmapFlags(), lightmapFlags);
        material->SetShader(shader);
        material->SetColor(FastPropertyName::NameToIndex("_Color"), color);
        material->SetColor(FastPropertyName::NameToIndex("_EmissionColor"), emission);
        return material;
    }
    // A renderer of the quad, placed in the image by the scale and offset.
    GIMetaRendererRecord NewRenderer(Material* material, const Vector4f& lightmapST)
    {
        const char* components[] = {"Transform", "MeshFilter", "MeshRenderer"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Meta", true, 0, components, 3);
        m_Objects.push_back(&gameObject);
        static_cast<MeshFilter*>(gameObject.QueryComponentExactClass(ClassID(MeshFilter)))
            ->SetSharedMesh(m_Quad);
        auto* renderer =
            static_cast<MeshRenderer*>(gameObject.QueryComponentExactClass(ClassID(MeshRenderer)));
        renderer->SetMaterialAt(material, 0);
        return {renderer->GetInstanceID(), lightmapST, Vector4f(1, 1, 0, 0)};
    }

    // The image as drawn (R, G, B, A per texel, row 0 at v = 0).
    std::vector<uint8_t> Albedo(const GIMetaRendererRecords& records)
    {
        std::vector<uint8_t> image(kImageSize * kImageSize * 4, 77);
        EXPECT_TRUE(RenderGIAlbedo(kImageSize, kImageSize, records, image.data(), 0, 0,
                                   kGIMetaAlbedo, false, nullptr));
        return image;
    }
    std::vector<uint8_t> Emission(const GIMetaRendererRecords& records, uint32_t flags)
    {
        std::vector<uint8_t> image(kImageSize * kImageSize * 4, 77);
        EXPECT_TRUE(RenderGIEmission(kImageSize, kImageSize, records, image.data(), 0, 0, flags,
                                     false, nullptr));
        return image;
    }
    static Texel At(const std::vector<uint8_t>& image, int x, int y)
    {
        const uint8_t* texel = image.data() + (y * kImageSize + x) * 4;
        return {texel[0], texel[1], texel[2], texel[3]};
    }

    Shader* m_Meta = nullptr;
    Mesh* m_Quad = nullptr;
};

const Texel kEmpty = {0, 0, 0, 0};

// The lightmap space's quarter at column and row (0 or 1) of a 4 × 4 grid:
// the texels 2c..2c+1 and 2r..2r+1 of the 8 × 8 image.
Vector4f Quarter(int column, int row)
{
    return Vector4f(0.25f, 0.25f, 0.25f * float(column), 0.25f * float(row));
}

// Whether the texel lies in the 2 × 2 block of that quarter.
bool InQuarter(int x, int y, int column, int row)
{
    return x / 2 == column && y / 2 == row;
}

TEST_P(GIMetaPassGLES, AQuadOfKnownColourLandsInTheAlbedoImage)
{
    if (device == nullptr)
        return;
    Material* material = NewMaterial(m_Meta, 1, ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    // The quad over u 0.25..0.75 and v 0.5..1: texels 2..5 of rows 4..7.
    GIMetaRendererRecords records;
    records.push_back(NewRenderer(material, Vector4f(0.5f, 0.5f, 0.25f, 0.5f)));
    const std::vector<uint8_t> image = Albedo(records);
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x)
        {
            const bool inside = x >= 2 && x <= 5 && y >= 4;
            EXPECT_EQ(At(image, x, y), inside ? (Texel{51, 102, 153, 255}) : kEmpty)
                << x << ", " << y;
        }
}

TEST_P(GIMetaPassGLES, AMaterialWithoutAMetaPassIsDrawnWithTheDefaultMaterials)
{
    if (device == nullptr)
        return;
    Shader* plain = m_Scope->Add(TestShader("", "_Color"));
    Material* red = NewMaterial(plain, 1, ColorRGBA(1, 0, 0, 1));
    GIMetaRendererRecords records;
    records.push_back(NewRenderer(red, Quarter(1, 0)));

    // The error shader has no meta pass either: the renderer adds nothing.
    {
        ConsoleCapture console;
        EXPECT_EQ(Albedo(records), std::vector<uint8_t>(kImageSize * kImageSize * 4, 0));
        m_Objects.push_back(Material::GetDefaultMaterial());
        EXPECT_NE(ConsoleCapture::Text().find("GI: material does not have Meta pass, and could "
                                              "not find default material. Object will not be "
                                              "affecting GI.\n"),
                  std::string::npos);
    }

    // With a standard shader the renderer is drawn in its default colour.
    Material::ForgetSharedMaterials();
    m_Scope->Add(MetaShader("Standard"));
    const std::vector<uint8_t> image = Albedo(records);
    m_Objects.push_back(Material::GetDefaultMaterial());
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x)
            EXPECT_EQ(At(image, x, y), InQuarter(x, y, 1, 0) ? (Texel{51, 102, 204, 255}) : kEmpty)
                << x << ", " << y;
}

TEST_P(GIMetaPassGLES, EmissionIsDrawnForTheKindsTheMaterialsLightmapFlagsAsk)
{
    if (device == nullptr)
        return;
    const ColorRGBA albedo(0.2f, 0.2f, 0.2f, 1.0f);
    const ColorRGBA glow(0.4f, 0.8f, 0.2f, 1.0f);
    // Lightmap flags 1 (realtime), 5 (realtime but black), 2 (baked), one
    // quarter each.
    const uint32_t marks[3] = {1, 5, 2};
    GIMetaRendererRecords records;
    for (int i = 0; i < 3; ++i)
        records.push_back(NewRenderer(NewMaterial(m_Meta, marks[i], albedo, glow), Quarter(i, 0)));

    struct Case
    {
        uint32_t flags;
        bool drawn[3];
    };
    const Case cases[] = {
        {kGIMetaEmissionRealtime, {true, false, false}},
        {kGIMetaEmissionBaked, {false, false, true}},
        {kGIMetaEmissionRealtime | kGIMetaEmissionBaked, {true, false, true}},
    };
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> image = Emission(records, c.flags);
        for (int y = 0; y < kImageSize; ++y)
            for (int x = 0; x < kImageSize; ++x)
            {
                bool drawn = false;
                for (int i = 0; i < 3; ++i)
                    drawn = drawn || (c.drawn[i] && InQuarter(x, y, i, 0));
                EXPECT_EQ(At(image, x, y), drawn ? (Texel{102, 204, 51, 255}) : kEmpty)
                    << "flags " << c.flags << " at " << x << ", " << y;
            }
    }

    // The albedo is drawn whatever the lightmap flags.
    const std::vector<uint8_t> image = Albedo(records);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(At(image, 2 * i, 1), (Texel{51, 51, 51, 255})) << i;
}

// A terrain module that gives the meta pass a terrain's proxy mesh and its
// base-map material.
class ProxyTerrains : public ITerrainManager
{
public:
    bool GetInterpolatedHeight(const Object*, const Vector3f&, const Vector3f&, float&) override
    {
        return false;
    }
    Material* GetSplatBaseMapMaterial(const Object&) override { return baseMap; }
    Mesh* GetGIProxyMesh(const Object&) override { return proxy; }

    Material* baseMap = nullptr;
    Mesh* proxy = nullptr;
};

TEST_P(GIMetaPassGLES, ATerrainIsDrawnAsItsProxyMeshWithTheBaseMapPlacedAtItsChunk)
{
    if (device == nullptr)
        return;
    // The base map's meta pass shows the "_MainTex" scale and offset it is
    // drawn with as its colour.
    ProxyTerrains terrains;
    terrains.proxy = m_Quad;
    terrains.baseMap = NewMaterial(m_Scope->Add(MetaShader("Test/BaseMap", "_MainTex_ST.xyz")), 1,
                                   ColorRGBA(1, 1, 1, 1));
    ITerrainManager* previous = GetITerrainManager();
    SetITerrainManager(&terrains);

    const char* components[] = {"Transform", "Terrain"};
    GameObject& terrain = CreateGameObjectWithHideFlags("Terrain", false, 0, components, 2);
    GIMetaRendererRecords records;
    records.push_back({terrain.QueryComponentExactClass(ClassID(Terrain))->GetInstanceID(),
                       Quarter(1, 1), Vector4f(0.2f, 0.4f, 0.6f, 0.8f)});
    // The same material on a mesh drawn after the terrain: its scale and
    // offset are back to (1, 1) and (0, 0).
    records.push_back(NewRenderer(terrains.baseMap, Quarter(2, 0)));
    const std::vector<uint8_t> image = Albedo(records);
    DestroyObjectImmediate(&terrain);
    SetITerrainManager(previous);
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize; ++x)
        {
            const Texel expected = InQuarter(x, y, 1, 1)   ? Texel{51, 102, 153, 255}
                                   : InQuarter(x, y, 2, 0) ? Texel{255, 255, 0, 255}
                                                           : kEmpty;
            EXPECT_EQ(At(image, x, y), expected) << x << ", " << y;
        }
}

TAVIX_INSTANTIATE_GLES_VERSIONS(GIMetaPassGLES);

// A sky of six passes, each of one colour: pass p draws the bits of p + 1 as
// red, green and blue.
std::string SixPassSky()
{
    std::string passes;
    for (int p = 0; p < 6; ++p)
    {
        const int bits = p + 1;
        const std::string color = "vec4(" + std::to_string(bits & 1) + ".0, " +
                                  std::to_string((bits >> 1) & 1) + ".0, " +
                                  std::to_string((bits >> 2) & 1) + ".0, 1.0)";
        std::string pass = TestShader("ZWrite Off ZTest Always", color);
        // The pass alone, without the shader around it.
        const size_t begin = pass.find("Pass {");
        const size_t end = pass.rfind("} }");
        passes += pass.substr(begin, end - begin) + " ";
    }
    return "Shader \"Sky/SixColours\" { SubShader { " + passes + "} }";
}

class GISkyCaptureGLES : public GIMetaPassGLES
{
protected:
    void SetUp() override
    {
        GIMetaPassGLES::SetUp();
        if (device == nullptr)
            return;
        m_Settings = NewObjectOfClass<RenderSettings>();
        m_Settings->Reset();
        m_PreviousSettings = GetManagerPtrFromContext(kRenderSettingsSlot);
        SetManagerInContext(kRenderSettingsSlot, m_Settings);
    }
    void TearDown() override
    {
        if (device != nullptr)
        {
            Skybox::ReleaseMeshes();
            SetManagerInContext(kRenderSettingsSlot, m_PreviousSettings);
            DestroySingleObject(m_Settings);
        }
        GIMetaPassGLES::TearDown();
    }

    RenderSettings* m_Settings = nullptr;
    Object* m_PreviousSettings = nullptr;
};

TEST_P(GISkyCaptureGLES, ASixSidedSkyIsCapturedFaceByFaceThroughHalfFloatsAndBytes)
{
    if (device == nullptr)
        return;
    Material* sky = NewMaterial(m_Scope->Add(SixPassSky()), 0, ColorRGBA(1, 1, 1, 1));
    m_Settings->m_AmbientMode = RenderSettings::kAmbientSkybox;
    m_Settings->m_AmbientIntensity = 1.0f;
    m_Settings->m_SkyboxMaterial = PPtr<Material>(sky);

    // Faces +X -X +Y -Y +Z -Z draw passes 2 3 4 5 0 1.
    const int passOfFace[6] = {2, 3, 4, 5, 0, 1};
    // The fixture puts the capabilities back.
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool deviceHalves = caps.supportsRenderTextureFormat[kRTFormatARGBHalf];
    for (bool halves : {true, false})
    {
        if (halves && !deviceHalves)
            continue;
        caps.supportsRenderTextureFormat[kRTFormatARGBHalf] = halves;
        const int resolution = 4;
        std::vector<float> buffer(6 * resolution * resolution * 4, -1.0f);
        ASSERT_TRUE(CaptureGIEnvironment(resolution, buffer.data()));
        for (int face = 0; face < 6; ++face)
        {
            const int bits = passOfFace[face] + 1;
            for (int texel = 0; texel < resolution * resolution; ++texel)
            {
                const float* t = buffer.data() + (face * resolution * resolution + texel) * 4;
                const std::array<float, 4> seen = {t[0], t[1], t[2], t[3]};
                const std::array<float, 4> wanted = {float(bits & 1), float((bits >> 1) & 1),
                                                     float((bits >> 2) & 1), 1.0f};
                EXPECT_EQ(seen, wanted)
                    << "face " << face << " texel " << texel << (halves ? " halves" : " bytes");
            }
        }
    }
}

TAVIX_INSTANTIATE_GLES_VERSIONS(GISkyCaptureGLES);
}  // namespace

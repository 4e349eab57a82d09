/*
 * Checks the Metal fixed-function path at two levels. The plain tests zero a FixedFunctionKey,
 * change a few fields and compare the generated shader text, or the constant-buffer layout, with
 * what is expected. The fixture tests drive a test device instead: they set state, draw one
 * triangle, then read back the recorded Metal calls, the builtin vectors or the bytes in the
 * constant ring. The byte offsets proven by the layout test are the ones the ring test uses as
 * literals, so a layout change has to be made in both.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureCombiners.h"
#include "Runtime/GfxMetal/FixedFunctionShaderMetal.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Texture times previous, on every channel.
constexpr uint32_t kModulateTexture = 0x01010100;
// Replace by the constant colour: no texture read.
constexpr uint32_t kConstantOnly = 0x01020000;

// Zeroes the whole object, padding included, so a test states just the fields in which its key
// differs from the empty one.
FixedFunctionKey EmptyKey()
{
    FixedFunctionKey key;
    std::memset(&key, 0, sizeof(key));
    return key;
}

// Fills unit 0 alone and sets the count to 1; combiners of higher units keep what they had, which
// is zero for a key from EmptyKey.
void OneUnit(FixedFunctionKey& k, uint32_t color, uint32_t alpha)
{
    k.textureUnitCount = 1;
    k.colorCombiners[0] = color;
    k.alphaCombiners[0] = alpha;
}

// One generator input. The name serves both as the trace label and as the golden file's base name,
// so it must be unique and valid in a file name; the change is applied to a zeroed key.
struct GeneratorCase
{
    const char* name;
    std::function<void(FixedFunctionKey&)> change;
};

// A new entry needs its golden file before the comparison can pass, and renaming an entry means
// renaming its file.
const GeneratorCase kGeneratorCases[] = {
    {"vertex-color", [](FixedFunctionKey&) {}},
    {"constant-color-texture",
     [](FixedFunctionKey& k)
     {
         OneUnit(k, kModulateTexture, kModulateTexture);
         k.flags = kFFNoVertexColor;
     }},
    {"cube-map-exp2-fog-alpha-greater",
     [](FixedFunctionKey& k)
     {
         OneUnit(k, 0x01010000, 0x01050004);
         k.cubeMapUnits = 1;
         k.fogMode = 3;
         k.alphaTest = 5;
     }},
    {"spot-point-directional-specular",
     [](FixedFunctionKey& k)
     {
         k.flags = kFFLighting | kFFSpecular | kFFHasNormals;
         k.lightCount = 3;
         k.lightTypes = 0x120;
     }},
    {"directional-ambient-diffuse-linear-fog",
     [](FixedFunctionKey& k)
     {
         k.flags =
             kFFLighting | kFFAllLightsDirectional | kFFColorMaterialAmbientDiffuse | kFFHasNormals;
         k.lightCount = 1;
         k.lightTypes = 0x1;
         k.fogMode = 1;
     }},
    {"two-units-without-texture-reads-alpha-never",
     [](FixedFunctionKey& k)
     {
         k.textureUnitCount = 2;
         // Neither unit reads a texture here, yet the unit count is 2, so this covers texture
         // declarations that no combiner asks for.
         k.colorCombiners[0] = k.alphaCombiners[0] = kConstantOnly;
         k.colorCombiners[1] = kConstantOnly;
         k.alphaCombiners[1] = 0x01000004;  // previous alpha
         k.alphaTest = 1;
     }},
};

std::string GoldenPath(const char* name)
{
    return std::string(TAVIX_METAL_GOLDEN_DIR) + "/" + name + ".metal";
}

// Each combined text beside its golden text; TAVIX_UPDATE_GOLDEN=1 writes
// the texts instead. The one-stage texts are the combined text's parts.
TEST(FixedFunctionMetal, TextsMatchTheirGoldenTexts)
{
    // The variable's presence is what counts, not its value: setting it to 0 or to an empty string
    // also switches to writing.
    const bool update = std::getenv("TAVIX_UPDATE_GOLDEN") != nullptr;
    // Must equal the opening of each one-stage text exactly, because its length is used below to
    // cut that opening off.
    const std::string includes = "#include <metal_stdlib>\nusing namespace metal;\n";
    for (const GeneratorCase& c : kGeneratorCases)
    {
        SCOPED_TRACE(c.name);
        FixedFunctionKey key = EmptyKey();
        c.change(key);
        // Copying into a std::string here matters: the pointer from c_str() is not to be kept past
        // this statement if the generator returns a temporary.
        const std::string text = GenerateFixedFunctionSourceMetal(key).c_str();
        const std::string vertex = GenerateFixedFunctionVertexSourceMetal(key).c_str();
        const std::string fragment = GenerateFixedFunctionFragmentSourceMetal(key).c_str();
        // Rebuilds the combined text from the two one-stage texts: the includes once, then each
        // stage without its own copy under its heading. This runs in update mode too, so stages
        // that disagree are reported even while golden texts are being written.
        EXPECT_EQ(text, includes + "\n\n/* Vertex Program */\n\n" + vertex.substr(includes.size()) +
                            "\n\n/* Fragment Shader */\n\n" + fragment.substr(includes.size()));
        if (update)
        {
            // Binary mode here and in the read below keeps line endings untranslated, so the
            // comparison is byte for byte on every platform.
            std::ofstream(GoldenPath(c.name), std::ios::binary) << text;
            continue;
        }
        std::ifstream file(GoldenPath(c.name), std::ios::binary);
        // A file that can't be opened ends the whole test at this case, whereas a differing text
        // is reported and the loop goes on to the next case.
        ASSERT_TRUE(file.good()) << GoldenPath(c.name);
        std::stringstream golden;
        golden << file.rdbuf();
        EXPECT_EQ(text, golden.str());
    }
}

// Runs one change on a fresh zeroed key and returns the combined text, so keys never carry over
// between calls.
std::string Generated(const std::function<void(FixedFunctionKey&)>& change)
{
    FixedFunctionKey key = EmptyKey();
    change(key);
    return GenerateFixedFunctionSourceMetal(key).c_str();
}

// A literal search: tabs, spaces and newlines in the piece must match the generator's layout
// exactly.
bool Has(const std::string& text, const char* piece)
{
    return text.find(piece) != std::string::npos;
}

TEST(FixedFunctionMetal, LightingWithoutColorMaterialReadsNoVertexColor)
{
    const std::string text = Generated(
        [](FixedFunctionKey& k)
        {
            // kFFNoVertexColor is left unset on purpose: lighting without a colour-material flag
            // must by itself be enough to drop the colour input.
            k.flags = kFFLighting | kFFHasNormals;
            k.lightCount = 1;
            // With this type the generator must call computePointLight for light 0, as the last
            // expectation checks.
            k.lightTypes = 2;
        });
    EXPECT_FALSE(Has(text, "color [[attribute")) << text;
    EXPECT_FALSE(Has(text, "vertexColor")) << text;
    EXPECT_TRUE(Has(text, "\tfloat3 normal [[attribute(1)]];\n")) << text;
    EXPECT_TRUE(Has(text, "\tcolor += computePointLight(light0, eyePosition, eyeNormal, mat);\n"));
}

TEST(FixedFunctionMetal, LightsWithoutNormalsGiveAmbientAndEmissionOnly)
{
    const std::string text = Generated(
        [](FixedFunctionKey& k)
        {
            // Two lights are counted but kFFHasNormals is missing. The per-light terms need a
            // normal, so the text must fall back to emission plus ambient and leave out the eye
            // normal, the light reads and the material struct.
            k.flags = kFFLighting;
            k.lightCount = 2;
            k.lightTypes = 0x11;
        });
    EXPECT_TRUE(Has(text, "\tfloat3 color = mtl_u.mat_emission.rgb + mtl_u.mat_ambient.rgb * "
                          "mtl_u.lightmodel_ambient.rgb;\n"));
    EXPECT_FALSE(Has(text, "eyeNormal =")) << text;
    EXPECT_FALSE(Has(text, "light0.diffuse")) << text;
    EXPECT_FALSE(Has(text, "MaterialParameters mat;")) << text;
}

TEST(FixedFunctionMetal, AlphaTestNeverDiscardsBeforeTheOutput)
{
    // Function 1 never passes, so the discard must stand without a condition; the check for a
    // missing "if(color.a" below proves that.
    const std::string text = Generated([](FixedFunctionKey& k) { k.alphaTest = 1; });
    const size_t discard = text.find("        discard_fragment();\n");
    ASSERT_NE(discard, std::string::npos);
    // Compares positions in the text: the discard has to come before the line that writes the
    // colour output.
    EXPECT_LT(discard, text.find("\tmtl_o.fragData0 = color;\n"));
    EXPECT_FALSE(Has(text, "if(color.a"));
    const std::string less = Generated([](FixedFunctionKey& k) { k.alphaTest = 2; });
    // The shader tests for failure, so the comparison is the inverse of the one asked for: "less"
    // discards on >=, and an alpha equal to the reference is discarded.
    EXPECT_TRUE(Has(less, "    if(color.a >= mtl_u.alphaTestReference.a)\n"));
}

TEST(FixedFunctionMetal, UnitsThatNeverSampleStillDeclareTheirTextures)
{
    const std::string text = Generated(
        [](FixedFunctionKey& k)
        {
            k.textureUnitCount = 2;
            k.colorCombiners[0] = k.alphaCombiners[0] = kConstantOnly;
            k.colorCombiners[1] = k.alphaCombiners[1] = kConstantOnly;
            // A bit mask by unit: 2 is binary 10, so unit 0 stays a 2D texture and unit 1 becomes
            // a cube map, as the two declarations below show.
            k.cubeMapUnits = 2;
        });
    EXPECT_TRUE(
        Has(text, "\ttexture2d<float> tex0 [[texture(0)]], sampler smp0 [[sampler(0)]],\n"));
    EXPECT_TRUE(
        Has(text, "\ttexturecube<float> tex1 [[texture(1)]], sampler smp1 [[sampler(1)]],\n"));
    EXPECT_FALSE(Has(text, "texcoord")) << text;
    EXPECT_FALSE(Has(text, ".sample(")) << text;
    // The second unit replaces the colour with its own constant, without using what the first unit
    // produced.
    EXPECT_TRUE(Has(text, "        color = (mtl_u.textureEnvColor1).rgba;\n")) << text;
}

TEST(FixedFunctionMetal, TheConstantBufferLayouts)
{
    GpuProgramParameters vertex, fragment;
    BuildFixedFunctionParametersMetal(vertex, fragment);
    // These two must be ASSERTs, since the lines below index element 0.
    ASSERT_EQ(vertex.GetConstantBuffers().size(), 1u);
    ASSERT_EQ(fragment.GetConstantBuffers().size(), 1u);
    // Three 64-byte matrices make 192, 13 single vectors add 208 and four arrays of eight light
    // vectors add 512, giving 912. The fragment buffer is five vectors of 16 bytes, giving 80.
    EXPECT_EQ(vertex.GetConstantBuffers()[0].size, 912);
    EXPECT_EQ(fragment.GetConstantBuffers()[0].size, 80);
    EXPECT_EQ(vertex.GetConstantBuffers()[0].bindIndex, 0);
    // The three matrices are per-draw matrices.
    const PerDrawMatrixSlot* slots = vertex.GetPerDrawMatrixSlots();
    EXPECT_EQ(slots[kShaderPerDrawMatrixMvp].offset, 0);
    EXPECT_EQ(slots[kShaderPerDrawMatrixModelview0].offset, 64);
    EXPECT_EQ(slots[kShaderPerDrawGlesNormalMatrix].offset, 128);
    std::vector<std::pair<std::string, int>> vectors;
    // The order is the buffer order: each name takes the next 16 bytes, so moving or inserting one
    // shifts every offset after it.
    const char* const kFirst[] = {"_glesTextureST0",
                                  "_glesTextureST1",
                                  "_glesTextureST2",
                                  "_glesTextureST3",
                                  "_glesFogColor",
                                  "_glesFogParams",
                                  "glstate_lightmodel_ambient",
                                  "_glesFFColor",
                                  "_glesFrontMaterial.ambient",
                                  "_glesFrontMaterial.diffuse",
                                  "_glesFrontMaterial.specular",
                                  "_glesFrontMaterial.shininess",
                                  "_glesFrontMaterial.emission"};
    // The first byte after the three matrices, which are looked up as per-draw slots and not as
    // vectors.
    int offset = 192;
    for (const char* name : kFirst)
    {
        vectors.push_back({name, offset});
        offset += 16;
    }
    // Lights are laid out by property, not by light: eight colours from 400, then eight positions
    // from 528, and so on. Light 1's colour is therefore at 416, while its position is at 544.
    for (const char* prefix :
         {"_glesLightColor", "tavix_LightPosition", "tavix_SpotDirection", "tavix_LightAtten"})
        for (int i = 0; i < 8; ++i)
        {
            vectors.push_back({prefix + std::to_string(i), offset});
            offset += 16;
        }
    EXPECT_EQ(offset, 912);
    // Matching the count, 13 + 32 = 45, rules out extra values that the lookups by name below
    // would not notice.
    EXPECT_EQ(vertex.GetConstantBuffers()[0].values.size(), vectors.size());
    for (const auto& [name, at] : vectors)
    {
        const int32_t id = FastPropertyName::NameToIndex(name.c_str());
        // Each name has to resolve to a builtin vector.
        EXPECT_TRUE(FastPropertyName::IsBuiltinVector(id)) << name;
        int buffer = -1;
        const GpuProgramParameters::ValueParameter* value = vertex.FindValueParam(id, &buffer);
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(buffer, 0) << name;
        EXPECT_EQ(value->offset, at) << name;
        EXPECT_EQ(value->columns, 4) << name;
    }
    const char* const kFragment[] = {"_glesTextureEnvColor0", "_glesTextureEnvColor1",
                                     "_glesTextureEnvColor2", "_glesTextureEnvColor3",
                                     "_glesAlphaTestReference"};
    for (int i = 0; i < 5; ++i)
    {
        const GpuProgramParameters::ValueParameter* value =
            fragment.FindValueParam(FastPropertyName::NameToIndex(kFragment[i]));
        ASSERT_NE(value, nullptr) << kFragment[i];
        EXPECT_EQ(value->offset, 16 * i) << kFragment[i];
    }
}

// Supplies a device set up for fixed-function draws: one interleaved stream of positions and
// normals, no vertex colour and no shaders bound. Tests change state through m_Device and call
// Draw.
class MetalFixedFunction : public MetalDeviceTest
{
protected:
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        VertexChannelsLayout layout;
        // Both channels share stream 0: three position floats take bytes 0 to 11 and the normal
        // starts at 12, which gives the stride of 24 set below.
        layout.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
        m_Declaration = m_Device->GetVertexDeclaration(layout);
        m_Channels.Bind(kShaderChannelVertex, kVertexInputPosition);
        m_Channels.Bind(kShaderChannelNormal, kVertexInputNormal);
        m_Vertices = m_Device->CreateVertexBuffer();
        // Three vertices of six floats each, 18 floats or 72 bytes, just enough for the one
        // triangle that Draw asks for.
        const std::vector<float> vertices(6 * 3, 0.5f);
        m_Device->UpdateVertexBuffer(m_Vertices, kGfxBufferStatic, 0, vertices.size() * 4,
                                     vertices.data(), 0);
        m_Stream.buffer = m_Vertices;
        m_Stream.stride = 24;
        m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.5f);
        // With no shader set for any stage, the draws go through the generated programs.
        m_Device->SetShadersThreadable(nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // Must come before the base TearDown, while m_Device can still be used.
        m_Device->DeleteVertexBuffer(m_Vertices);
        MetalDeviceTest::TearDown();
    }
    // Draws three vertices without indices, so a successful draw is recorded as drawPrimitives.
    void Draw()
    {
        DrawBuffersRange range;
        range.vertexCount = 3;
        m_Device->DrawBuffers(nullptr, &m_Stream, 1, &range, 1, m_Declaration, &m_Channels);
    }
    // Keeps the 0.5 reference from SetUp, so the compare function is the one thing that changes
    // between draws.
    void SetAlphaTest(int function)
    {
        GfxBlendState blend;
        blend.alphaTest = CompareFunction(function);
        m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.5f);
    }
    // The vertex constants bound for the last draw.
    const float* LastVertexConstants()
    {
        std::string last;
        for (const std::string& call : m_Metal->Calls())
            if (call.rfind("setVertexBuffer:offset:atIndex: ConstBuffer_", 0) == 0)
                last = call;
        std::istringstream in(last);
        std::string selector, buffer;
        uint64_t offset = 0;
        in >> selector >> buffer >> offset;
        return reinterpret_cast<const float*>(
            static_cast<const uint8_t*>(m_Device->GetConstantRing().CurrentBuffer()->Contents()) +
            offset);
    }

    VertexDeclaration* m_Declaration = nullptr;
    ChannelAssigns m_Channels;
    VertexBuffer* m_Vertices = nullptr;
    VertexStreamSource m_Stream;
};

TEST_F(MetalFixedFunction, ADoubleMissCompilesOneLibraryAndAlphaTestsShareTheVertexProgram)
{
    m_Metal->ClearCalls();
    Draw();
    // Neither stage is cached at the first draw, yet both come from a single combined source,
    // hence one library and not two.
    EXPECT_EQ(m_Metal->CountCalls("newLibraryWithSource:"), 1);
    EXPECT_EQ(m_Metal->CountCalls("drawPrimitives:"), 1);
    Draw();
    EXPECT_EQ(m_Metal->CountCalls("newLibraryWithSource:"), 1);
    // Alpha testing belongs to the fragment stage: the new function needs a second fragment
    // program and library, while the vertex program is found in the cache.
    SetAlphaTest(4);
    Draw();
    EXPECT_EQ(m_Metal->CountCalls("newLibraryWithSource:"), 2);
    EXPECT_EQ(m_Device->FixedFunctionVertexProgramCount(), 1u);
    EXPECT_EQ(m_Device->FixedFunctionFragmentProgramCount(), 2u);
    EXPECT_EQ(m_Metal->CountCalls("drawPrimitives:"), 3);
    // The generated key had the normal flag: the input is fed by the normal.
    const FixedFunctionKey key = m_Device->GetFixedFunctionKey(m_Channels);
    EXPECT_TRUE(key.flags & kFFHasNormals);
    // No colour channel is bound in the fixture, so the key must tell the generator to use the
    // constant colour.
    EXPECT_TRUE(key.flags & kFFNoVertexColor);
}

TEST_F(MetalFixedFunction, AFailedCompileIsNotTriedAgain)
{
    m_Metal->SetLibraryCompileFails(true);
    m_Metal->ClearCalls();
    {
        ConsoleCapture console;
        Draw();
        Draw();
    }
    // The failure is remembered for the key: the second draw neither compiles again nor reaches
    // Metal.
    EXPECT_EQ(m_Metal->CountCalls("newLibraryWithSource:"), 1);
    EXPECT_EQ(m_Metal->CountCalls("draw"), 0);
}

TEST_F(MetalFixedFunction, MaterialShininessIsClampedAndScaled)
{
    const struct
    {
        float given, stored;
    } cases[] = {{2.5f, 128.0f}, {-1.0f, 0.0f}, {0.5f, 64.0f}};
    // The value is clamped to 0..1 and then multiplied by 128: 2.5 becomes 1 and gives 128, -1
    // becomes 0, and 0.5 gives 64.
    for (const auto& c : cases)
    {
        const ColorRGBA half(0.5f, 0.5f, 0.5f, 0.5f);
        m_Device->SetMaterial(half, half, half, half, c.given);
        EXPECT_EQ(m_Device->GetFixedFunctionState().shininess, c.stored) << c.given;
        // Ambient alpha is forced to 1 although 0.5 was passed, while diffuse keeps its own alpha.
        EXPECT_EQ(m_Device->GetFixedFunctionState().ambient.a, 1.0f);
        EXPECT_EQ(m_Device->GetFixedFunctionState().diffuse.a, 0.5f);
    }
}

TEST_F(MetalFixedFunction, FogParameters)
{
    // x and y scale with the density in each mode. z and w are for linear fog, mode 1: start 0 and
    // end 4 give -1/4 = -0.25 and 4/4 = 1, a factor falling from 1 at distance 0 to 0 at distance
    // 4. Equal start and end must give zeros and not a division by zero, and mode 2 leaves both at
    // zero.
    const struct
    {
        int mode;
        float start, end;
        Vector4f expected;
    } cases[] = {
        {1, 10.0f, 10.0f, Vector4f(0.5f * 1.2011224f, 0.5f * 1.442695f, 0.0f, 0.0f)},
        {1, 0.0f, 4.0f, Vector4f(0.5f * 1.2011224f, 0.5f * 1.442695f, -0.25f, 1.0f)},
        {2, 0.0f, 4.0f, Vector4f(0.5f * 1.2011224f, 0.5f * 1.442695f, 0.0f, 0.0f)},
    };
    for (const auto& c : cases)
    {
        GfxFogParams fog;
        fog.mode = c.mode;
        fog.start = c.start;
        fog.end = c.end;
        fog.density = 0.5f;
        m_Device->EnableFog(fog);
        Draw();
        const Vector4f& params = m_Device->GetBuiltinVector(kShaderVecGlesFogParams);
        EXPECT_FLOAT_EQ(params.x, c.expected.x) << c.mode;
        EXPECT_FLOAT_EQ(params.y, c.expected.y) << c.mode;
        EXPECT_FLOAT_EQ(params.z, c.expected.z) << c.mode << " " << c.end;
        EXPECT_FLOAT_EQ(params.w, c.expected.w) << c.mode << " " << c.end;
    }
}

TEST_F(MetalFixedFunction, DisablingLightsBlanksTheRestAndFarLightsAreIgnored)
{
    GfxVertexLight light;
    light.color[0] = light.color[1] = 1.0f;
    light.position[2] = 1.0f;
    // Fills each slot with non-zero values first, so the zeros expected below can come just from
    // DisableLights.
    for (int i = 0; i < 8; ++i)
        m_Device->SetLight(i, light);
    // The argument is the number of lights kept: 0 and 1 stay as set, 2 to 7 get a black colour
    // and a position with z 1 and w 0.
    m_Device->DisableLights(2);
    EXPECT_EQ(m_Device->GetFixedFunctionState().lightCount, 2);
    for (int i = 0; i < 8; ++i)
    {
        const Vector4f& color = m_Device->GetBuiltinVector(kShaderVecLightColor0 + i);
        const Vector4f& position = m_Device->GetBuiltinVector(kShaderVecLightPosition0 + i);
        EXPECT_EQ(color.x, i < 2 ? 1.0f : 0.0f) << i;
        if (i < 2)
            continue;
        EXPECT_EQ(position.z, 1.0f) << i;
        EXPECT_EQ(position.w, 0.0f) << i;
    }
    light.type = kLightDirectional;
    m_Device->SetLight(8, light);  // at maxVertexLights: ignored
    // The light passed still has red 1, so a write that ended up in the last slot would show here;
    // it was blanked above and must stay 0.
    EXPECT_EQ(m_Device->GetBuiltinVector(kShaderVecLightColor0 + 7).x, 0.0f);
}

TEST_F(MetalFixedFunction, TheRingHoldsTheBuiltinValuesWithHalvedLightColors)
{
    m_Device->SetLighting(true, false, 0);
    GfxVertexLight light;
    light.type = kLightDirectional;
    light.color[0] = 0.8f;
    light.color[1] = 0.4f;
    light.color[3] = 1.0f;
    light.position[2] = 1.0f;
    m_Device->SetLight(0, light);
    // Leaves one light on, so the light count is 1 for the draw.
    m_Device->DisableLights(1);
    const ColorRGBA ambient(0.1f, 0.2f, 0.3f, 0.4f), diffuse(0.5f, 0.6f, 0.7f, 0.8f);
    m_Device->SetMaterial(ambient, diffuse, ambient, diffuse, 0.25f);
    m_Device->SetColor(ColorRGBA(0.9f, 0.8f, 0.7f, 0.6f));
    m_Metal->ClearCalls();
    Draw();
    // Guards the read below, which relies on a draw having bound its constants.
    ASSERT_EQ(m_Metal->CountCalls("drawPrimitives:"), 1);
    const float* constants = LastVertexConstants();
    // Byte offsets from the layout test, divided by 4 to index floats: 304 is 192 + 7 * 16, the
    // slot of _glesFFColor.
    const float* ffColor = constants + 304 / 4;
    EXPECT_EQ(ffColor[0], 0.9f);
    const float* matDiffuse = constants + 336 / 4;
    EXPECT_EQ(matDiffuse[3], 0.8f);
    const float* matAmbient = constants + 320 / 4;
    // The material was given an ambient alpha of 0.4; the forced 1 has to reach the buffer too.
    EXPECT_EQ(matAmbient[3], 1.0f);
    // 0.25 * 128.
    EXPECT_EQ(constants[368 / 4], 32.0f);  // shininess
    const float* light0 = constants + 400 / 4;
    // Light colours are halved on their way into the buffer, alpha included: 0.8, 0.4 and 1.0
    // arrive as 0.4, 0.2 and 0.5.
    EXPECT_FLOAT_EQ(light0[0], 0.4f);
    EXPECT_FLOAT_EQ(light0[1], 0.2f);
    EXPECT_FLOAT_EQ(light0[3], 0.5f);
    // Skips the eight light colours that come before the positions: 400 + 128 = 528.
    const float* light0Position = constants + (400 + 8 * 16) / 4;
    EXPECT_EQ(light0Position[2], m_Device->GetBuiltinVector(kShaderVecLightPosition0).z);
}

TEST_F(MetalFixedFunction, CombinersKeepTheCallersStagesAndResolveThemAtTheDraw)
{
    const int texture = FastPropertyName::NameToIndex("_FFMetalTex");
    const int tint = FastPropertyName::NameToIndex("_FFMetalTint");
    const int alpha = FastPropertyName::NameToIndex("_FFMetalAlpha");
    const TextureID textureID = m_Device->CreateTextureID();
    const uint8_t pixels[16] = {};
    m_Device->UploadTexture2D(textureID, kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0);
    Shadron::PropertySheet sheet;
    // The last two arguments are the texture's own scale, 2 and 1, which the material's scale is
    // multiplied with at the draw.
    sheet.SetTextureWithSize(texture, textureID, 2, 2, 0.5f, 0.5f, 2.0f, 1.0f);
    sheet.SetTextureScale(texture, 3.0f, 4.0f);
    sheet.SetTextureOffset(texture, 0.25f, 0.5f);
    sheet.SetFloat(alpha, 0.75f);
    ShaderGlobalState global;
    // The tint exists in the global properties and not in the material's sheet, so stage 0 checks
    // the fallback from one to the other.
    global.globalProperties.SetVector(tint, Vector4f(0.1f, 0.2f, 0.3f, 0.4f));
    TextureCombinerDesc stages[2];
    stages[0].textureName = texture;
    stages[0].colorProperty = tint;
    stages[1].textureName = texture;
    // The last component is 0 here but is overridden by the property named in
    // componentProperty[3], so 0.75 in the result proves that a single component can be replaced.
    const float literal[4] = {0.5f, 0.6f, 0.7f, 0.0f};
    std::memcpy(stages[1].constantColor, literal, sizeof(literal));
    stages[1].componentProperty[3] = alpha;
    stages[1].usesLightmapMatrix = true;

    TextureCombiners* combiners = m_Device->CreateTextureCombiners(2, stages, &sheet, false, false);
    ASSERT_NE(combiners, nullptr);
    EXPECT_EQ(combiners->count, 2);
    // The combiners point at the caller's array, so that array must outlive them.
    EXPECT_EQ(combiners->stages, stages);
    // Not a copy: what the caller's list holds when the pass is set counts.
    stages[1].colorCombiner = 0x01020000;
    m_Device->SetTextureCombiners(combiners, &sheet, &global);
    const FixedFunctionKey key = m_Device->GetFixedFunctionKey(m_Channels);
    EXPECT_EQ(key.textureUnitCount, 2);
    EXPECT_EQ(key.colorCombiners[1], 0x01020000u);

    // Written after the combiners are set but before the draw: finding these numbers in unit 1's
    // vector shows that the lightmap transform is read at the draw and replaces the texture's own
    // scale and offset.
    m_Device->GetBuiltinVector(kShaderVecLightmapST) = Vector4f(9.0f, 8.0f, 7.0f, 6.0f);
    Draw();
    auto values = [this](int index)
    {
        const Vector4f& v = m_Device->GetBuiltinVector(index);
        return std::vector<float>({v.x, v.y, v.z, v.w});
    };
    // The material's scale times the texture's own, then the offset.
    EXPECT_EQ(values(kShaderVecGlesTextureST0), std::vector<float>({6.0f, 4.0f, 0.25f, 0.5f}));
    EXPECT_EQ(values(kShaderVecGlesTextureST1), std::vector<float>({9.0f, 8.0f, 7.0f, 6.0f}));
    EXPECT_EQ(values(kShaderVecGlesTextureEnvColor0), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(values(kShaderVecGlesTextureEnvColor1),
              std::vector<float>({0.5f, 0.6f, 0.7f, 0.75f}));

    EXPECT_EQ(m_Device->GetBoundTexture(kShaderFragment, 1), textureID);

    // Also clears the caller's pointer.
    m_Device->DeleteTextureCombiners(combiners);
    EXPECT_EQ(combiners, nullptr);
    m_Device->DeleteTexture(textureID);
}

TEST_F(MetalFixedFunction, AnUnknownColorMaterialModeIsReported)
{
    m_Device->SetLighting(true, false, 3);
    // Registered before the key is built, since that step reads the mode and reports it.
    TestLog::ExpectError("Unsupported color material mode");
    const FixedFunctionKey key = m_Device->GetFixedFunctionKey(m_Channels);
    // An unsupported mode must leave both colour-material flags unset, so the key is still usable.
    EXPECT_EQ(key.flags & (kFFColorMaterialAmbientDiffuse | kFFColorMaterialEmission), 0);
}
}  // namespace

/*
 * Creates Metal shader programs from tagged source, checks how failures and warnings are reported,
 * and follows parameter values into the constant ring and texture bindings. The value tests share
 * one path: LayOut opens a block filled with 0xEE, the test packs a parameter buffer by hand in
 * the order the program reads it, and ApplyGpuProgram writes the region that is then compared byte
 * by byte. Bytes still holding 0xEE were not written. Texture bindings are caught by a device
 * subclass that records them. The packed buffer has no names or offsets, so its order must match
 * the parameter lists exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"
#include "Runtime/GfxMetal/MetalFrontEnd.h"
#include "Runtime/GfxMetal/Tests/MetalTestDevice.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
using MetalPrograms = MetalDeviceTest;

// Both sources use xlatMtlMain, the entry name that CreateGpuProgramMetal looks for. The bodies do
// nothing because the programs are created but never run.
const char kVertexSource[] = "vertex float4 xlatMtlMain(uint v [[vertex_id]]) { return 0; }\n";
const char kFragmentSource[] = "fragment half4 xlatMtlMain() { return 0; }\n";

// The tag takes the first line and the shader source starts on the second.
std::string Tagged(const char* tag, const char* source)
{
    return std::string(tag) + "\n" + source;
}

// The working block's bytes of a stage's region.
const uint8_t* Region(GfxDeviceMetal& device, ShaderStage stage)
{
    return device.GetConstantRing().RegionData(stage);
}

// A block with one region per stage of these sizes.
void LayOut(GfxDeviceMetal& device, int vertexBytes, int fragmentBytes)
{
    // Regions are added between BeginBlock and FinishLayout, and their memory is asked for only
    // after the layout is finished.
    ConstantBufferRingMetal& ring = device.GetConstantRing();
    ring.BeginBlock();
    ring.AddRegion(kShaderVertex, vertexBytes);
    ring.AddRegion(kShaderFragment, fragmentBytes);
    ring.FinishLayout();
    // One fill starts at the vertex region and runs over both sizes, which needs the fragment
    // region to follow directly. With sizes 0 and 96 the vertex region is empty and the 96
    // fragment bytes are filled.
    std::memset(ring.RegionData(kShaderVertex), 0xEE, size_t(vertexBytes + fragmentBytes));
}

// Copies raw bytes with no alignment or padding in between, so values lie exactly one after
// another.
void Append(std::vector<uint8_t>& buffer, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    buffer.insert(buffer.end(), bytes, bytes + size);
}

// A vector takes four floats in the packed buffer whatever its type and component count; the
// conversion to the stored type happens when the program is applied.
void AppendVector(std::vector<uint8_t>& buffer, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    Append(buffer, v, sizeof(v));
}

// The whole binding struct is appended, and the dimension has to fit into its 8-bit flags.
void AppendTexture(std::vector<uint8_t>& buffer, TextureID id, float bias, int dimension)
{
    TextureBinding binding;
    binding.texture = id;
    binding.mipBias = bias;
    binding.flags = uint8_t(dimension);
    Append(buffer, &binding, sizeof(binding));
}

TEST_F(MetalPrograms, TheTagChoosesTheStage)
{
    const struct
    {
        const char* tag;
        const char* source;
        ShaderStage stage;
        // The table pairs each tag with the expected result; metal_gs gives a fragment program
        // just as metal_fs does.
        int implementation;
    } cases[] = {
        {"metal_vs", kVertexSource, kShaderVertex, kGpuProgramMetalVertex},
        {"metal_fs", kFragmentSource, kShaderFragment, kGpuProgramMetalFragment},
        {"metal_gs", kFragmentSource, kShaderFragment, kGpuProgramMetalFragment},
    };
    for (const auto& c : cases)
    {
        // The string made by Tagged lives until this statement ends, which is long enough for the
        // call but not for a stored pointer.
        GpuProgramMetal* program = CreateGpuProgramMetal(Tagged(c.tag, c.source).c_str());
        ASSERT_NE(program, nullptr) << c.tag;
        EXPECT_EQ(program->GetStage(), c.stage) << c.tag;
        EXPECT_EQ(program->GetImplementation(), c.implementation) << c.tag;
        EXPECT_TRUE(program->IsSupported()) << c.tag;
        ASSERT_NE(program->GetFunction(), nullptr) << c.tag;
        EXPECT_EQ(program->GetFunction()->FunctionName(), "xlatMtlMain");
        TAVIX_DELETE(program, kMemGfxDevice);
    }
}

TEST_F(MetalPrograms, TheDeviceMakesMetalProgramsFromBothTags)
{
    GpuProgramCreateOutput output;
    for (const char* tag : {"metal_vs", "metal_fs"})
    {
        // The letter at index 6, right after the six characters of "metal_", is v or f and picks
        // the matching source.
        GpuProgram* program = m_Device->CreateGpuProgram(
            Tagged(tag, tag[6] == 'v' ? kVertexSource : kFragmentSource).c_str(), output);
        ASSERT_NE(program, nullptr) << tag;
        EXPECT_TRUE(program->IsSupported()) << tag;
        m_Device->SetGpuProgramName(program, "Named");
        EXPECT_EQ(static_cast<GpuProgramMetal*>(program)->GetDebugLabel(), "Named");
        m_Device->DestroyGpuProgram(program);
    }
    // The output object is reused for both programs and released once, after the loop.
    output.Destroy();
}

// The two ways of creating a program report failure differently: CreateGpuProgramMetal returns an
// object that says it is unsupported, while GpuProgramMetal::Create returns null.
TEST_F(MetalPrograms, ACompileErrorPrintsTheErrorAndTheSource)
{
    m_Metal->SetLibraryCompileFails(true);
    ConsoleCapture console;
    GpuProgramMetal* program =
        CreateGpuProgramMetal(Tagged("metal_vs", "line one\nline two\n").c_str());
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    const std::string text = ConsoleCapture::Text();
    EXPECT_NE(text.find("Compilation failed\nThe stand-in was told to fail\n\n"), std::string::npos)
        << text;
    // The source lines are searched for one by one, so the printed text may have something between
    // them.
    const size_t one = text.find("line one");
    EXPECT_NE(one, std::string::npos) << text;
    EXPECT_GT(text.find("line two"), one) << text;
    TAVIX_DELETE(program, kMemGfxDevice);
    EXPECT_EQ(GpuProgramMetal::Create(kShaderVertex, kVertexSource, "xlatMtlMain"), nullptr);
}

TEST_F(MetalPrograms, AMissingEntryLeavesTheProgramUnsupported)
{
    ConsoleCapture console;
    // The source compiles but declares another function name, so it is the entry lookup that fails
    // and not the compilation.
    GpuProgramMetal* program = CreateGpuProgramMetal("metal_fs\nfragment half4 other() {}\n");
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(program->GetFunction(), nullptr);
    TAVIX_DELETE(program, kMemGfxDevice);
    EXPECT_EQ(GpuProgramMetal::Create(kShaderFragment, kFragmentSource, "ffpMtlFShaderMain"),
              nullptr);
    // Comparing the whole list also shows that each failed lookup prints exactly one message and
    // that nothing else was printed.
    EXPECT_EQ(ConsoleCapture::Texts(),
              (std::vector<std::string>{
                  "Metal: Failed to get shader entry point 'xlatMtlMain'\n",
                  "Metal: Failed to get shader entry point 'ffpMtlFShaderMain'\n"}));
}

// Warnings come with a usable library, so they are printed together with the source while the
// program keeps its function and stays supported.
TEST_F(MetalPrograms, ACompileWithWarningsGivesAWorkingProgram)
{
    m_Metal->SetLibraryCompileWarns(true);
    ConsoleCapture console;
    GpuProgramMetal* program = GpuProgramMetal::Create(kShaderVertex, kVertexSource, "xlatMtlMain");
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_NE(program->GetFunction(), nullptr);
    const std::string text = ConsoleCapture::Text();
    EXPECT_NE(text.find("Compilation succeeded with warnings\nunused variable 'x'\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("vertex float4 xlatMtlMain"), std::string::npos) << text;
    TAVIX_DELETE(program, kMemGfxDevice);
}

TEST(MetalConstantValues, EachTypeStoresItsOwnWidth)
{
    // Chosen to show truncation, a negative value, zero, and a number too large for a 16-bit
    // integer.
    const float source[4] = {1.75f, -2.5f, 0.0f, 40000.0f};
    const struct
    {
        int type;
        int count;
        // Bytes are in little-endian order. For integers the fraction is dropped toward zero: 1.75
        // becomes 1 and -2.5 becomes -2, stored as FE FF in a short. Any non-zero value is 1 as a
        // bool.
        std::vector<uint8_t> expected;
    } cases[] = {
        {kMetalValueBool, 4, {1, 1, 0, 1}},
        // 1.75 = 0x3F00, -2.5 = 0xC100, 0, 40000 = 0x78E2 in half floats.
        {kMetalValueHalf, 4, {0x00, 0x3F, 0x00, 0xC1, 0x00, 0x00, 0xE2, 0x78}},
        {kMetalValueShort, 3, {1, 0, 0xFE, 0xFF, 0, 0}},
        {kMetalValueInt, 2, {1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}},
        {kMetalValueFloat, 1, {0x00, 0x00, 0xE0, 0x3F}},
    };
    for (const auto& c : cases)
    {
        uint8_t destination[32];
        std::memset(destination, 0xAA, sizeof(destination));
        const int written = WriteConstantValue(destination, c.type, source, c.count);
        EXPECT_EQ(written, int(c.expected.size())) << c.type;
        // The size computed in advance has to match the number of bytes really written.
        EXPECT_EQ(written, ConstantValueBytes(c.type, c.count)) << c.type;
        EXPECT_EQ(std::vector<uint8_t>(destination, destination + c.expected.size()), c.expected)
            << c.type;
        // The byte just after the value still has the fill, so nothing was written past the end.
        EXPECT_EQ(destination[c.expected.size()], 0xAA) << c.type;
    }
    // Out of range saturates; NaN gives 0.
    const float extreme[3] = {1e10f, -1e10f, std::nanf("")};
    // A plain cast of 1e10 or NaN to a 16-bit integer would be undefined in C++, so the expected
    // results depend on explicit handling.
    int16_t shorts[3];
    WriteConstantValue(reinterpret_cast<uint8_t*>(shorts), kMetalValueShort, extreme, 3);
    EXPECT_EQ(shorts[0], 32767);
    EXPECT_EQ(shorts[1], -32768);
    EXPECT_EQ(shorts[2], 0);
}

// Records the textures programs bind.
class TextureSpyDevice : public GfxDeviceMetal
{
public:
    using GfxDeviceMetal::GfxDeviceMetal;
    struct Call
    {
        int stage, unit, samplerUnit;
        TextureID texture;
        int dimension;
        float bias;
    };
    // Does not pass the call on to the base class, so the tests can use texture ids such as 77
    // that belong to no texture.
    void SetTexture(int stage, int unit, int samplerUnit, TextureID texture, int dimension,
                    float bias) override
    {
        calls.push_back({stage, unit, samplerUnit, texture, dimension, bias});
    }
    // Kept in the order of binding, which the tests index directly.
    std::vector<Call> calls;
};

class MetalProgramValues : public MetalDeviceTest
{
protected:
    // Replaces the device made by the base class. The global pointer is cleared before the old
    // device is deleted so that it never refers to a dead object, and the back buffer textures are
    // registered again because the new device does not know them.
    void SetUp() override
    {
        MetalDeviceTest::SetUp();
        SetGfxDevice(nullptr);
        TAVIX_DELETE(m_Device, kMemGfxDevice);
        m_Spy = TAVIX_NEW(TextureSpyDevice, kMemGfxDevice)(*m_Metal);
        m_Device = m_Spy;
        SetGfxDevice(m_Device);
        RegisterBackBufferTextureMetal(*m_Device, *GetMainDisplayColorSurface());
    }
    // The same object as m_Device under its real type, so it must not be deleted separately.
    TextureSpyDevice* m_Spy = nullptr;
};

// Packed order is the vectors of the first buffer, then its matrices, then the textures. The
// values of the second buffer have no place in it: if _Other were read, the texture binding would
// be taken from the wrong offset.
TEST_F(MetalProgramValues, OnlyTheFirstConstantBufferIsWrittenAndTexturesFollowIt)
{
    GpuProgramMetal* program =
        GpuProgramMetal::Create(kShaderFragment, kFragmentSource, "xlatMtlMain");
    ASSERT_NE(program, nullptr);
    GpuProgramParameters params;
    const int first = params.AddConstantBuffer(1, 96, 0);
    params.AddVectorParam(16, kMetalValueFloat, 3, "_Tint", first, nullptr);
    params.AddVectorParam(0, kMetalValueBool, 4, "_Flags", first, nullptr);
    params.AddMatrixParam(32, kMetalValueFloat, "_Transform", 4, 4, first, nullptr);
    const int second = params.AddConstantBuffer(2, 16, 1);
    params.AddVectorParam(0, kMetalValueFloat, 4, "_Other", second, nullptr);
    params.AddTextureParam(3, 5, "_MainTex", kTexDim2D, nullptr);

    std::vector<uint8_t> packed;
    // The fourth number, 9, belongs to a parameter with three components and must not reach the
    // region.
    AppendVector(packed, 0.25f, 0.5f, 0.75f, 9.0f);
    AppendVector(packed, 1.0f, 0.0f, 2.0f, 0.0f);
    // A matrix is preceded by its element count as a 32-bit integer, unlike a vector.
    const int32_t count = 16;
    Append(packed, &count, 4);
    for (int i = 0; i < 16; ++i)
    {
        const float value = float(i);
        Append(packed, &value, 4);
    }
    AppendTexture(packed, 77, 1.5f, kTexDim2D);

    LayOut(*m_Device, 0, 96);
    program->ApplyGpuProgram(params, packed.data());
    const uint8_t* region = Region(*m_Device, kShaderFragment);
    float tint[4];
    std::memcpy(tint, region + 16, 16);
    EXPECT_EQ(tint[0], 0.25f);
    EXPECT_EQ(tint[2], 0.75f);
    // The tint starts at 16 and covers three floats, so byte 28 is the first one after it.
    EXPECT_EQ(region[16 + 12], 0xEE);  // three components only
    // Four bools take four bytes: 1, 0, 2, 0 become 1, 0, 1, 0, and the fifth byte keeps the fill.
    EXPECT_EQ(std::vector<uint8_t>(region, region + 5), (std::vector<uint8_t>{1, 0, 1, 0, 0xEE}));
    float matrix[16];
    std::memcpy(matrix, region + 32, 64);
    EXPECT_EQ(matrix[15], 15.0f);
    ASSERT_EQ(m_Spy->calls.size(), 1u);
    EXPECT_EQ(m_Spy->calls[0].stage, kShaderFragment);
    EXPECT_EQ(m_Spy->calls[0].unit, 3);
    EXPECT_EQ(m_Spy->calls[0].samplerUnit, 5);
    EXPECT_EQ(m_Spy->calls[0].texture, 77u);
    EXPECT_EQ(m_Spy->calls[0].bias, 1.5f);
    TAVIX_DELETE(program, kMemGfxDevice);
}

// No LayOut is needed because no constants are written. The packed biases 2 and -1 both arrive as
// 0, since the vertex stage ignores them.
TEST_F(MetalProgramValues, WithoutConstantBuffersTexturesStartTheBufferAndVertexBiasIsZero)
{
    GpuProgramMetal* program = GpuProgramMetal::Create(kShaderVertex, kVertexSource, "xlatMtlMain");
    ASSERT_NE(program, nullptr);
    GpuProgramParameters params;
    params.AddTextureParam(0, 0, "_MainTex", kTexDim2D, nullptr);
    params.AddTextureParam(1, 1, "_Detail", kTexDim3D, nullptr);
    std::vector<uint8_t> packed;
    AppendTexture(packed, 11, 2.0f, kTexDim2D);
    AppendTexture(packed, 12, -1.0f, kTexDim3D);
    program->ApplyGpuProgram(params, packed.data());
    ASSERT_EQ(m_Spy->calls.size(), 2u);
    EXPECT_EQ(m_Spy->calls[0].texture, 11u);
    EXPECT_EQ(m_Spy->calls[1].texture, 12u);
    EXPECT_EQ(m_Spy->calls[1].dimension, kTexDim3D);
    for (const TextureSpyDevice::Call& call : m_Spy->calls)
    {
        EXPECT_EQ(call.stage, kShaderVertex);
        EXPECT_EQ(call.bias, 0.0f);
    }
    TAVIX_DELETE(program, kMemGfxDevice);
}

TEST_F(MetalProgramValues, BuiltinValuesFillAProgramWithoutABuffer)
{
    GpuProgramMetal* program = GpuProgramMetal::Create(kShaderVertex, kVertexSource, "xlatMtlMain");
    ASSERT_NE(program, nullptr);
    GpuProgramParameters params;
    // 16 bytes for the colour vector and 64 for the matrix.
    const int buffer = params.AddConstantBuffer(1, 80, 0);
    params.AddVectorParam(0, kMetalValueFloat, 4, "_glesFFColor", buffer, nullptr);
    params.AddMatrixParam(16, kMetalValueFloat, "glstate_matrix_projection", 4, 4, buffer, nullptr);
    m_Device->GetBuiltinVector(kShaderVecGlesFFColor) = Vector4f(0.5f, 0.25f, 1.0f, 0.75f);
    Matrix4x4f projection;
    projection.SetIdentity();
    projection.Get(0, 3) = 6.0f;
    m_Device->GetBuiltinMatrix(kShaderMatProj) = projection;
    LayOut(*m_Device, 80, 0);
    // No packed buffer is passed: the values are found by parameter name among the device's
    // built-in vectors and matrices.
    program->ApplyBuiltinParameters(params, *m_Device);
    float values[20];
    std::memcpy(values, Region(*m_Device, kShaderVertex), sizeof(values));
    EXPECT_EQ(values[1], 0.25f);
    EXPECT_EQ(values[3], 0.75f);
    // Matrices are stored by columns, so row 0 of column 3 is element 12, here after the four
    // floats of the colour.
    EXPECT_EQ(values[4 + 12], 6.0f);
    EXPECT_TRUE(m_Spy->calls.empty());
    TAVIX_DELETE(program, kMemGfxDevice);
}

// Against a 32-byte buffer, offset 4096 is past the end, -16 is before the start, and 24 plus 16
// bytes reaches 40. Only _Inside, covering 16 to 31, fits.
TEST_F(MetalProgramValues, ValuesOutsideTheRegionAndUnitsPast31AreNotWritten)
{
    GpuProgramMetal* program =
        GpuProgramMetal::Create(kShaderFragment, kFragmentSource, "xlatMtlMain");
    ASSERT_NE(program, nullptr);
    GpuProgramParameters params;
    const int buffer = params.AddConstantBuffer(1, 32, 0);
    params.AddVectorParam(16, kMetalValueFloat, 4, "_Inside", buffer, nullptr);
    params.AddVectorParam(4096, kMetalValueFloat, 4, "_PastTheEnd", buffer, nullptr);
    params.AddVectorParam(-16, kMetalValueFloat, 4, "_BeforeTheStart", buffer, nullptr);
    params.AddVectorParam(24, kMetalValueFloat, 4, "_Straddling", buffer, nullptr);
    params.AddTextureParam(40, 0, "_MainTex", kTexDim2D, nullptr);
    params.AddTextureParam(2, 2, "_Second", kTexDim2D, nullptr);
    std::vector<uint8_t> packed;
    // Refused parameters are packed too. The program has to step over their values, or the
    // textures behind them would be read from the wrong place.
    for (int i = 0; i < 4; ++i)
        AppendVector(packed, 1.0f, 2.0f, 3.0f, 4.0f);
    AppendTexture(packed, 5, 0.0f, kTexDim2D);
    AppendTexture(packed, 6, 0.0f, kTexDim2D);

    // The region is twice as large as the declared buffer, so a write past byte 32 lands in memory
    // the test can check.
    LayOut(*m_Device, 0, 64);
    // Registered before the first apply, which is the one that reports the error.
    TestLog::ExpectError(
        "Metal: shader parameters with a value outside its constant buffer are not written");
    program->ApplyGpuProgram(params, packed.data());
    program->ApplyGpuProgram(params, packed.data());  // reported once
    const uint8_t* region = Region(*m_Device, kShaderFragment);
    float inside[4];
    std::memcpy(inside, region + 16, 16);
    EXPECT_EQ(inside[3], 4.0f);
    // The rest of the block (past the 32-byte buffer) is untouched.
    for (int i = 32; i < 64; ++i)
        EXPECT_EQ(region[i], 0xEE) << i;
    // One binding for each of the two applies, both from _Second; the texture at unit 40 is
    // skipped.
    ASSERT_EQ(m_Spy->calls.size(), 2u);
    EXPECT_EQ(m_Spy->calls[0].unit, 2);
    TAVIX_DELETE(program, kMemGfxDevice);
}
}  // namespace

// Compute on the OpenGL ES device: compute buffers, programs and dispatches,
// random-write targets, and the memory barriers between GPU writes and the
// reads after them. Compute needs a 3.1 context, so the device is made
// directly at that level.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/ComputeDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Every glMemoryBarrier call, in order, passed on to GL.
struct BarrierLog
{
    // Static, because a GL entry point is a plain function with no object to write to. The list
    // therefore outlives a test, and Install empties it.
    static inline std::vector<uint32_t> calls;
    static inline void(GL_APIENTRY* real)(GLbitfield) = nullptr;
    static void GL_APIENTRY Call(GLbitfield bits)
    {
        calls.push_back(bits);
        if (real != nullptr)
            real(bits);
    }
    // Swaps the recorder into the table. The check keeps a second install on the same table from
    // saving Call as the real function, which would make it call itself without end.
    static void Install(GLEntryPoints& table)
    {
        if (table.glMemoryBarrier != &Call)
            real = table.glMemoryBarrier;
        table.glMemoryBarrier = &Call;
        calls.clear();
    }
};

// The count argument of every glProgramUniformMatrix4fv call.
struct Matrix4Log
{
    static inline std::vector<int> counts;
    static inline decltype(GLEntryPoints::glProgramUniformMatrix4fv) real = nullptr;
    // Passes every call on without a null check, so it has to be installed on a table whose real
    // function is loaded.
    static void GL_APIENTRY Call(GLuint program, GLint location, GLsizei count, GLboolean transpose,
                                 const GLfloat* value)
    {
        counts.push_back(count);
        real(program, location, count, transpose, value);
    }
    static void Install(GLEntryPoints& table)
    {
        if (table.glProgramUniformMatrix4fv != &Call)
            real = table.glProgramUniformMatrix4fv;
        table.glProgramUniformMatrix4fv = &Call;
        counts.clear();
    }
};

// The length leaves out the terminating zero. The result is null when the source does not compile,
// but a failed link still gives a program object.
GfxComputeProgram* Compile(GfxDevice& device, const char* source)
{
    return device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), strlen(source));
}

// One group has 64 invocations, so a single dispatch fills 64 values; values[5], for example,
// becomes 15.
const char* const kTimesThree = "#version 310 es\n"
                                "layout(local_size_x = 64) in;\n"
                                "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
                                "void main() {\n"
                                "    uint i = gl_GlobalInvocationID.x;\n"
                                "    values[i] = i * 3u;\n"
                                "}\n";

// Even invocations append their index.
const char* const kAppendEven =
    "#version 310 es\n"
    "layout(local_size_x = 16) in;\n"
    "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
    "layout(binding = 0, offset = 0) uniform atomic_uint Data_counter;\n"
    "void main() {\n"
    "    uint i = gl_GlobalInvocationID.x;\n"
    "    if ((i & 1u) == 0u)\n"
    "        values[atomicCounterIncrement(Data_counter)] = i;\n"
    "}\n";

// Each texel (x, y) becomes (x * 40, y * 40, 200, 255).
const char* const kImageStore =
    "#version 310 es\n"
    "layout(local_size_x = 4, local_size_y = 4) in;\n"
    "layout(rgba8, binding = 0) writeonly uniform highp image2D result;\n"
    "void main() {\n"
    "    ivec2 p = ivec2(gl_GlobalInvocationID.xy);\n"
    "    imageStore(result, p, vec4(float(p.x) * 40.0 / 255.0, float(p.y) * 40.0 / 255.0,\n"
    "                               200.0 / 255.0, 1.0));\n"
    "}\n";

// Copies the matrix into the buffer, column by column.
const char* const kMatrixCopy = "#version 310 es\n"
                                "layout(local_size_x = 1) in;\n"
                                "uniform mat4 transform;\n"
                                "layout(std430, binding = 0) buffer Data { float values[]; };\n"
                                "void main() {\n"
                                "    for (int c = 0; c < 4; ++c)\n"
                                "        for (int r = 0; r < 4; ++r)\n"
                                "            values[c * 4 + r] = transform[c][r];\n"
                                "}\n";

// Tracks the programs and objects a test makes and frees them while the device is alive. The
// kernel, constant buffer and uniform members describe the program resolved last.
class ComputeGLESTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        MakeDevice(kRenderingAPIOpenGLES3, kGLContextLevelES31);
        if (device == nullptr)
            return;
        ASSERT_TRUE(device->GL().Caps().supportsComputeShaders);
        // Makes this device the global one for code that gets it through GetGfxDevice; TearDown
        // sets it back to null.
        SetGfxDevice(device);
    }
    // Programs and objects are destroyed while the device still exists and is still the global
    // one. Then the global pointer is cleared, before the base class takes the device down.
    void TearDown() override
    {
        if (device != nullptr)
        {
            for (GfxComputeProgram*& program : m_Programs)
                device->DestroyComputeProgram(program);
            for (Object* object : m_Objects)
                DestroySingleObject(object);
            SetGfxDevice(nullptr);
        }
        GfxDeviceGLESTest::TearDown();
    }

    // A linked program with its kernel resolved.
    GfxComputeProgram* Program(const char* source)
    {
        GfxComputeProgram* program = Compile(*device, source);
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_NE(program, nullptr);
        m_Programs.push_back(program);
        // Starts from empty results, so that a second program in the same test does not add to the
        // resources of the first.
        kernel = ComputeShaderKernel();
        constantBuffers.clear();
        uniforms.clear();
        device->ResolveComputeProgramResources(program, kernel, constantBuffers, uniforms, false);
        return program;
    }
    // The stride is in bytes, so Buffer(64, 4) holds 64 integers. The append test passes flags of
    // 2 to get a buffer with a counter; with the default of 0 there is none to copy.
    ComputeBufferID Buffer(uint64_t count, uint64_t stride, uint32_t flags = 0)
    {
        const ComputeBufferID id = device->CreateComputeBufferID();
        device->CreateComputeBuffer(id, count, stride, flags);
        return id;
    }
    // The values start out as a fill pattern, so a read that the device refuses can be told from
    // one that returns zeros. The count is in 32-bit values and is turned into bytes for the call.
    std::vector<uint32_t> Read(ComputeBufferID buffer, size_t count, uint32_t fill = 0xEEEEEEEE)
    {
        std::vector<uint32_t> values(count, fill);
        device->GetComputeBufferData(buffer, values.data(), count * 4);
        return values;
    }
    // Binds the buffer as the kernel's written storage buffer 0.
    void WriteInto(ComputeBufferID buffer, int counterBinding = -1)
    {
        ComputeResourceBindings bindings;
        // Holds the buffer, its storage binding and the binding of its atomic counter, where -1
        // means that it has none. The append test passes 0 to match the counter's binding in the
        // shader.
        bindings.outputs[0] = {buffer, 0, counterBinding};
        bindings.outputCount = 1;
        device->UpdateComputeResources(bindings);
    }
    RenderTexture& NewRenderTexture(int width, int height, int format)
    {
        auto* texture = static_cast<RenderTexture*>(CreateObjectFromClassID(
            RenderTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Objects.push_back(texture);
        // Size and format are set before OnAfterLoad and Create, so the texture is created with
        // them.
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetColorFormat(format);
        texture->OnAfterLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(texture->Create());
        return *texture;
    }
    // Runs the image-store kernel over a 4 x 4 render texture.
    RenderTexture& StoreImage()
    {
        RenderTexture& texture = NewRenderTexture(4, 4, kRTFormatARGB32);
        GfxComputeProgram* program = Program(kImageStore);
        EXPECT_EQ(kernel.outBuffers.size(), 1u);
        ComputeResourceBindings bindings;
        // The image bit marks binding 0 as an image unit, which is numbered apart from the storage
        // buffer bindings.
        bindings.outputs[0] = {texture.GetTextureID(), ComputeResourceBindings::kImageBit | 0, -1};
        bindings.outputCount = 1;
        device->UpdateComputeResources(bindings);
        // The kernel's group is 4 x 4, so one group writes each of the 16 texels once.
        device->DispatchComputeProgram(program, 1, 1, 1);
        return texture;
    }

    ComputeShaderKernel kernel;
    ComputeShaderCBList constantBuffers;
    ComputeShaderParamList uniforms;
    std::vector<GfxComputeProgram*> m_Programs;
    std::vector<Object*> m_Objects;
};

TEST_F(ComputeGLESTest, DispatchWritesIntoAStructuredBuffer)
{
    const ComputeBufferID buffer = Buffer(64, 4);
    EXPECT_EQ(Read(buffer, 64), std::vector<uint32_t>(64, 0)) << "zero-filled at creation";

    GfxComputeProgram* program = Program(kTimesThree);
    // The storage buffer is reported among the kernel's inputs even though the shader writes it,
    // while the write-only image of StoreImage is reported among the outputs.
    ASSERT_EQ(kernel.inBuffers.size(), 1u);
    EXPECT_EQ(kernel.inBuffers[0].bindPoint, 0);
    WriteInto(buffer);
    device->DispatchComputeProgram(program, 1, 1, 1);

    std::vector<uint32_t> expected(64);
    for (uint32_t i = 0; i < 64; ++i)
        expected[i] = i * 3;
    EXPECT_EQ(Read(buffer, 64), expected);
    device->DestroyComputeBuffer(buffer);
}

TEST_F(ComputeGLESTest, AppendBufferCountsWhatTheKernelAppends)
{
    // One group of 16 invocations appends its 8 even indices, so the counter goes from 0 to 8.
    const ComputeBufferID append = Buffer(16, 4, 2);
    const ComputeBufferID counts = Buffer(4, 4);
    // The filler 77 shows which element a count lands in and that its neighbours are left alone.
    device->SetComputeBufferData(counts, std::vector<uint32_t>(4, 77).data(), 16);

    // The counter starts at 0.
    device->CopyComputeBufferCount(append, counts, 0);
    EXPECT_EQ(Read(counts, 4), (std::vector<uint32_t>{0, 77, 77, 77}));

    GfxComputeProgram* program = Program(kAppendEven);
    WriteInto(append, 0);
    device->DispatchComputeProgram(program, 1, 1, 1);
    // The last argument is a byte offset: 8 puts the count into element 2 and leaves the 0 copied
    // earlier in element 0.
    device->CopyComputeBufferCount(append, counts, 8);
    EXPECT_EQ(Read(counts, 4), (std::vector<uint32_t>{0, 77, 8, 77}));

    std::vector<uint32_t> appended = Read(append, 8);
    // The order in which invocations reach the counter is not defined, so the values are sorted
    // before they are compared.
    std::sort(appended.begin(), appended.end());
    EXPECT_EQ(appended, (std::vector<uint32_t>{0, 2, 4, 6, 8, 10, 12, 14}));
}

TEST_F(ComputeGLESTest, BufferDataRoundTripsAndAnExistingHandleKeepsItsRecord)
{
    const ComputeBufferID buffer = Buffer(4, 4);
    const std::vector<uint32_t> values = {1, 2, 3, 4};
    device->SetComputeBufferData(buffer, values.data(), 16);
    // The handle already has a buffer, so this call changes nothing: the four values stay, and a
    // read of five is still too long.
    device->CreateComputeBuffer(buffer, 100, 4, 0);
    EXPECT_EQ(Read(buffer, 4), values);
    // Reading more than the buffer holds reads nothing.
    EXPECT_EQ(Read(buffer, 5), std::vector<uint32_t>(5, 0xEEEEEEEE));
}

// Operations on handles without a usable record do nothing: a buffer whose
// size does not fit, a copy from a buffer without a counter.
TEST_F(ComputeGLESTest, BuffersWithoutStorageOrCounterAreLeftAlone)
{
    // This asks for 2^40 * 16 = 2^44 bytes, which is more than a 32-bit size can express. The
    // handle is valid all the same, and the calls below must cope with it.
    const ComputeBufferID huge = Buffer(uint64_t(1) << 40, 16);
    const uint32_t data[2] = {5, 6};
    device->SetComputeBufferData(huge, data, 8);
    EXPECT_EQ(Read(huge, 2), std::vector<uint32_t>(2, 0xEEEEEEEE));

    const ComputeBufferID plain = Buffer(2, 4);
    const ComputeBufferID target = Buffer(2, 4);
    device->SetComputeBufferData(target, data, 8);
    device->CopyComputeBufferCount(plain, target, 0);
    device->CopyComputeBufferCount(huge, target, 0);
    EXPECT_EQ(Read(target, 2), (std::vector<uint32_t>{5, 6}));
}

TEST_F(ComputeGLESTest, ImageStoreWritesARandomWriteTexture)
{
    RenderTexture& texture = StoreImage();
    const std::vector<std::array<uint8_t, 4>> texels =
        ReadTextureLevel0(texture.GetTextureID(), 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Texel (3, 2), for example, is (120, 80, 200, 255). The shader divides by 255, so
            // each value comes back exact from an 8-bit channel.
            const std::array<uint8_t, 4> wanted = {uint8_t(x * 40), uint8_t(y * 40), 200, 255};
            EXPECT_EQ(texels[size_t(y * 4 + x)], wanted) << x << "," << y;
        }
}

TEST_F(ComputeGLESTest, DrawsSamplingADispatchedTextureShareOneFetchBarrier)
{
    // Installed before the dispatch, so that a barrier issued by the dispatch itself would be seen
    // too.
    BarrierLog::Install(device->GL().gl);
    RenderTexture& texture = StoreImage();
    EXPECT_TRUE(BarrierLog::calls.empty()) << "nothing was pending for the dispatch";
    EXPECT_EQ(device->Barriers().mask, MemoryBarriersGLES::kDispatchMask);

    BeginDrawing();
    for (int draw = 0; draw < 2; ++draw)
    {
        // The texture is bound again for each draw. The first draw issues the fetch barrier for
        // the dispatch's write; the second finds that write already covered, so the log still
        // holds one call.
        device->SetTexture(kShaderFragment, 0, 0, texture.GetTextureID(), kTexDim2D, 0.0f);
        device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
        EXPECT_EQ(BarrierLog::calls, std::vector<uint32_t>{GL_TEXTURE_FETCH_BARRIER_BIT})
            << "after draw " << draw;
    }
    EXPECT_EQ(device->Barriers().mask, MemoryBarriersGLES::kDrawMask);
    device->EndFrame();
}

TEST_F(ComputeGLESTest, UploadAfterADispatchWroteTheTextureWaitsForTheWrite)
{
    RenderTexture& texture = StoreImage();
    const uint8_t texels[4 * 4 * 4] = {};
    device->UploadTexture2D(texture.GetTextureID(), kTexDim2D, texels, sizeof(texels), 4, 4,
                            kTexFormatRGBA32, 1, 0, 0);
    // Looks at the pending set and not at the call log: the upload leaves the texture-update bit
    // there, because the flushes for draws and dispatches do not issue it.
    EXPECT_EQ(device->Barriers().pending & GL_TEXTURE_UPDATE_BARRIER_BIT,
              uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
}

TEST_F(ComputeGLESTest, MatrixUniformNeedsAllItsElements)
{
    const ComputeBufferID buffer = Buffer(16, 4);
    GfxComputeProgram* program = Program(kMatrixCopy);
    const ComputeShaderParam* transform = nullptr;
    // Finds the uniform by name, so the test does not depend on the order in which the driver
    // lists uniforms.
    for (const ComputeShaderParam& uniform : uniforms)
        if (strcmp(FastPropertyName::GetName(uniform.name), "transform") == 0)
            transform = &uniform;
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->rowCount, 4);
    EXPECT_EQ(transform->colCount, 4);

    // Sixteen different values make a transposed or shifted upload visible: a transpose would swap
    // 1.5 at index 1 with 4.5 at index 4.
    float matrix[16];
    for (int i = 0; i < 16; ++i)
        matrix[i] = float(i) + 0.5f;
    Matrix4Log::Install(device->GL().gl);
    TestLog::ExpectError("ComputeShader: Trying to set uniform with 15 elements whereas 16 were "
                         "expected. Could not set uniform.");
    // The size is in bytes: 60 / 4 = 15 elements, one short of a mat4. The call is refused as a
    // whole, so nothing reaches GL.
    device->SetComputeUniform(program, *transform, 60, matrix);
    EXPECT_TRUE(Matrix4Log::counts.empty());

    device->SetComputeUniform(program, *transform, 64, matrix);
    EXPECT_EQ(Matrix4Log::counts, std::vector<int>{1});
    TestLog::ExpectWarning("ComputeShader: Trying to set uniform with 17 elements whereas only 16 "
                           "were expected. The excess data is being discarded.");
    float longer[17] = {};
    // The first 16 values equal the matrix and the 17th is the excess. Once that is dropped the
    // upload is the same as before, and the comparison after the dispatch holds for both.
    memcpy(longer, matrix, sizeof(matrix));
    device->SetComputeUniform(program, *transform, 68, longer);
    EXPECT_EQ(Matrix4Log::counts.size(), 2u);

    WriteInto(buffer);
    device->DispatchComputeProgram(program, 1, 1, 1);
    std::vector<float> copied(16);
    device->GetComputeBufferData(buffer, copied.data(), 64);
    EXPECT_EQ(copied, std::vector<float>(matrix, matrix + 16));
}

// Separates two failures: source that does not compile gives null, while a program that fails to
// link is returned with an invalid GL name.
TEST_F(ComputeGLESTest, BrokenProgramsGiveNullOrALinkError)
{
    EXPECT_EQ(Compile(*device, "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {"),
              nullptr);

    // Compiles, but the declared function has no body.
    const char* unlinked = "#version 310 es\n"
                           "layout(local_size_x = 1) in;\n"
                           "void missing();\n"
                           "void main() { missing(); }\n";
    // Links the same source by hand first, because the text of a link error differs between
    // drivers and the expected message has to contain this driver's own.
    GLEntryPoints& g = device->GL().gl;
    GLuint shader = g.glCreateShader(GL_COMPUTE_SHADER);
    g.glShaderSource(shader, 1, &unlinked, nullptr);
    g.glCompileShader(shader);
    GLuint probe = g.glCreateProgram();
    g.glAttachShader(probe, shader);
    g.glLinkProgram(probe);
    GLint logLength = 0;
    g.glGetProgramiv(probe, GL_INFO_LOG_LENGTH, &logLength);
    // At least one byte, so that the string has room even when the driver reports no log.
    std::string log(size_t(std::max(logLength, 1)), '\0');
    g.glGetProgramInfoLog(probe, logLength, nullptr, log.data());
    // The reported length counts the terminating zero, so the string is cut at the first zero to
    // compare as plain text.
    log.resize(strlen(log.c_str()));
    g.glDeleteProgram(probe);
    g.glDeleteShader(shader);

    TestLog::ExpectError(
        log.empty() ? std::string("-------- GLSL link failed, no info log provided.")
                    : FormatString("-------- GLSL link error: %s\n\n", log.c_str()).c_str());
    TestLog::ExpectError("ERROR: Unable to link compute shader!");
    GfxComputeProgram* program = Compile(*device, unlinked);
    ASSERT_NE(program, nullptr);
    // A program that failed to link is still an object to be freed, so it goes on the list that
    // TearDown destroys.
    m_Programs.push_back(program);
    // The program object begins with its GL name, which is read here as its first 32 bits.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(program), kGLInvalidName);
}

TEST_F(ComputeGLESTest, RandomWriteIndexOutsideTheTargetsIsRefused)
{
    // Slot 2 is set first to show that the refused calls below leave earlier targets alone. The
    // ids are just numbers here, since nothing is drawn and no buffer is looked up.
    device->SetRandomWriteTargetBuffer(2, 41);
    // 8 is one past the last slot and -1 is below the first, so both ends of the range are tried.
    for (int index : {8, -1})
    {
        TestLog::ExpectWarning("Random write target index out of bounds");
        device->SetRandomWriteTargetTexture(index, 99);
        TestLog::ExpectWarning("Random write target index out of bounds");
        device->SetRandomWriteTargetBuffer(index, 99);
    }
    const GfxDeviceGLES::RandomWriteTargets& targets = device->GetRandomWriteTargets();
    EXPECT_EQ(targets.highest, 2);
    for (int i = 0; i < GfxDeviceGLES::RandomWriteTargets::kCount; ++i)
    {
        EXPECT_EQ(targets.textures[i], 0u);
        EXPECT_EQ(targets.buffers[i], i == 2 ? 41u : 0u);
    }
    // Clearing empties the slots and also puts the highest index back to -1, its value when no
    // target is set.
    device->ClearRandomWriteTargets();
    EXPECT_EQ(device->GetRandomWriteTargets().highest, -1);
    EXPECT_EQ(device->GetRandomWriteTargets().buffers[2], 0u);
}

// A draw binds its random-write buffer and stamps it: the read after the draw
// waits for the buffer-update barrier.
TEST_F(ComputeGLESTest, RandomWriteBufferOfADrawIsBoundAndWaitedFor)
{
    const ComputeBufferID buffer = Buffer(4, 4);
    device->SetRandomWriteTargetBuffer(3, buffer);
    BarrierLog::Install(device->GL().gl);
    BeginDrawing();
    device->DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    GLint bound = 0;
    // The target index is also the storage buffer binding, so slot 3 is looked up at binding 3.
    device->GL().gl.glGetIntegeri_v(GL_SHADER_STORAGE_BUFFER_BINDING, 3, &bound);
    EXPECT_NE(bound, 0);
    EXPECT_TRUE(BarrierLog::calls.empty());
    // The draw had no earlier write to wait for and issued no barrier. Reading the buffer back is
    // the first use after the draw's write, so the barrier comes here.
    Read(buffer, 4);
    EXPECT_EQ(BarrierLog::calls, std::vector<uint32_t>{GL_BUFFER_UPDATE_BARRIER_BIT});
    device->EndFrame();
}

// Without compute support every compute operation does nothing or gives null.
TEST_F(GfxDeviceGLESTest, ComputeIsAbsentBelowLevel3)
{
    ASSERT_FALSE(device->GL().Caps().supportsComputeShaders);
    EXPECT_EQ(Compile(*device, kTimesThree), nullptr);
    const ComputeBufferID buffer = device->CreateComputeBufferID();
    // Has no effect without compute support, so the read below leaves the 7 in place.
    device->CreateComputeBuffer(buffer, 4, 4, 2);
    uint32_t value = 7;
    device->GetComputeBufferData(buffer, &value, 4);
    EXPECT_EQ(value, 7u);
    uint32_t size = 16;
    ComputeBufferID constant = 5;
    // The id is overwritten with 0 and not left at 5, so a caller cannot mistake an old value for
    // a new buffer.
    device->CreateComputeConstantBuffers(1, &size, &constant);
    EXPECT_EQ(constant, 0u);
}

// The barrier bookkeeping alone, on a table that only records.
TEST(MemoryBarriersGLES, IssuesWhatIsPendingAndNeeded)
{
    GLCalls gl;
    BarrierLog::Install(gl.gl);
    // There is no GL context behind this table, so the recorder must not pass calls on. The
    // pointer is static and could otherwise still hold a function.
    BarrierLog::real = nullptr;
    MemoryBarriersGLES barriers;

    // Nothing pending: no call, the mask stays.
    barriers.mask = MemoryBarriersGLES::kDispatchMask;
    barriers.Flush(gl);
    EXPECT_TRUE(BarrierLog::calls.empty());
    EXPECT_EQ(barriers.mask, MemoryBarriersGLES::kDispatchMask);

    // An operation writes after its flush; the reads come later.
    const uint64_t written = barriers.NextWriteStamp();
    barriers.Flush(gl);
    EXPECT_TRUE(BarrierLog::calls.empty());
    barriers.Require(kBarrierTextureFetch, written);
    barriers.Require(kBarrierTextureUpdate, written);
    // Issues the bits that are both pending and in the current mask. The fetch bit is in the
    // dispatch mask and goes out; the mask then becomes the draw mask, while a flush that issues
    // nothing leaves it as it was.
    barriers.Flush(gl);
    EXPECT_EQ(BarrierLog::calls, std::vector<uint32_t>{GL_TEXTURE_FETCH_BARRIER_BIT})
        << "the update is in no mask";
    EXPECT_EQ(barriers.pending, uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    EXPECT_EQ(barriers.mask, MemoryBarriersGLES::kDrawMask);

    // Already covered: nothing added.
    barriers.Require(kBarrierTextureFetch, written);
    EXPECT_EQ(barriers.pending, uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));

    // The immediate barrier takes the update out of the pending set, once.
    barriers.Immediate(gl, kBarrierTextureUpdate, written);
    // The second call has the same stamp, which the first has just covered, so it adds nothing to
    // the log.
    barriers.Immediate(gl, kBarrierTextureUpdate, written);
    EXPECT_EQ(BarrierLog::calls,
              (std::vector<uint32_t>{GL_TEXTURE_FETCH_BARRIER_BIT, GL_TEXTURE_UPDATE_BARRIER_BIT}));
    EXPECT_EQ(barriers.pending, 0u);
}
}  // namespace

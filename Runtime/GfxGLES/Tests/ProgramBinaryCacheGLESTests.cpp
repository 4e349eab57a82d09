// The program binary cache on Mesa. Mesa hands out program binaries only with
// its own shader cache on, so these tests run as their own test with it on
// (GLSLProgramBinaryCache in Runtime/CMakeLists.txt) and are registered only
// there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Host/HostFolders.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/ProgramBinaryCacheGLES.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxGLES/Tests/GlslProgramTestSupport.h"
#include "Runtime/Testing/TestCommandLine.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
namespace fs = std::filesystem;

// The colour expression is the only part that varies, so equal colours give the same text and
// different colours give different sources. Each text holds one vertex and one fragment stage,
// which is where the 2 compiles expected for an uncached program come from.
std::string Program(const char* color)
{
    return std::string("!!GLES3#ifdef VERTEX\n#version 300 es\n"
                       "in highp vec4 in_POSITION0;\n"
                       "void main() { gl_Position = in_POSITION0; }\n"
                       "#endif\n#ifdef FRAGMENT\n#version 300 es\n"
                       "layout(location = 0) out highp vec4 SV_Target0;\n"
                       "void main() { SV_Target0 = ") +
           color + "; }\n#endif\n";
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<char> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Truncation leaves the file with exactly these bytes; an empty vector leaves a file of length
// zero.
void WriteFile(const fs::path& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// One class serves all four scenarios, and the index given to the constructor picks the body. Each
// run points the host's caches folder at its own temporary directory, which stays in place across
// Restart, so a second device can find what the first one stored.
class GlslBinaryCache : public GfxDeviceGLESTest
{
public:
    explicit GlslBinaryCache(int scenario) : m_Scenario(scenario) {}
    void TestBody() override;

protected:
    void SetUp() override
    {
        // The headless set-up names the tests' shared caches folder: first.
        const char* reason = nullptr;
        PrepareHeadlessGL(&reason);
        // The shared path is copied before the override below, because TearDown has to put it
        // back. A null path is kept as an empty string.
        m_SharedCaches = GetPlatformCachesPath() != nullptr ? GetPlatformCachesPath() : "";
        m_Caches = std::make_unique<TestTempDirectory>();
        HostSetFolder(kHostCachesFolder, m_Caches->Path().c_str());
        // The base set-up runs after the folder is switched, so that a device made there stores
        // its binaries in the temporary directory.
        GfxDeviceGLESTest::SetUp();
        if (device != nullptr)
            StartDrawing();
    }
    void TearDown() override
    {
        if (device != nullptr)
            device->DeleteVertexBuffer(m_Quad);
        // The global device is cleared before the base tear-down, so it does not outlive the
        // device it names.
        SetGfxDevice(nullptr);
        GfxDeviceGLESTest::TearDown();
        // The shared folder is restored before the temporary directory object goes away, so the
        // setting does not keep naming it.
        HostSetFolder(kHostCachesFolder, m_SharedCaches.c_str());
        m_Caches.reset();
    }
    // Everything made here belongs to the current device, so it has to run again for each new
    // device that will draw.
    void StartDrawing()
    {
        SetGfxDevice(device);
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));
        VertexChannelsLayout layout;
        // Three floats per vertex match the 12-byte stride in MakeAndDraw; GL fills the missing w
        // of the shader's vec4 with 1.
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        m_Declaration = device->GetVertexDeclaration(layout);
        // As a triangle strip, these four clip-space corners cover the whole display, so every
        // pixel takes the program's colour.
        const float quad[] = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
        m_Quad = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(m_Quad, kGfxBufferStatic, kGfxBufferModeImmutable, sizeof(quad),
                                   quad, 0);
    }
    // Replaces the device but not the caches folder. The quad belongs to the old device and is
    // deleted while that still exists; StartDrawing then makes a new one.
    void Restart()
    {
        device->DeleteVertexBuffer(m_Quad);
        DestroyDevice();
        MakeDevice(kRenderingAPIOpenGLES3);
        StartDrawing();
    }
    fs::path Folder() const { return fs::path(m_Caches->Path()) / "TavixShaderCache"; }
    // A missing folder gives an empty list. Directory order is unspecified, so callers take
    // element 0 only after asserting that there is a single file.
    std::vector<fs::path> Files() const
    {
        std::vector<fs::path> files;
        if (fs::is_directory(Folder()))
            for (const fs::directory_entry& entry : fs::directory_iterator(Folder()))
                files.push_back(entry.path());
        return files;
    }
    // Makes the program, draws it over the display and answers the compiles.
    int MakeAndDraw(const std::string& text, uint32_t expected)
    {
        int& compiles = CountCalls<&GLEntryPoints::glCompileShader>(device->GL().gl);
        TestProgram program(*device, text.c_str());
        // The count is copied between making the program and drawing, so the answer covers
        // creation only. Repeated calls on one device expect 2 each time, so the counter must
        // start from zero at each CountCalls.
        const int made = compiles;
        EXPECT_TRUE(program.program != nullptr && program.program->IsSupported());
        // EXPECT_TRUE does not stop the function, so this return keeps a failed program from being
        // used below.
        if (program.program == nullptr || !program.program->IsSupported())
            return made;
        TestValueBuffer values(program.Params());
        UseTestProgram(*device, program, values.Pack());
        device->Clear(kGfxClearAll, ColorRGBA(0, 0, 0, 1), 1.0f, 0);
        VertexStreamSource stream{m_Quad, 12, 0};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, m_Declaration, program.output.channels);
        EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, expected));
        return made;
    }

    void SecondDeviceLinksFromTheCache();
    void BadFilesCompileAgainAndAreRewritten();
    void SourcesHaveTheirOwnFiles();
    void CacheOffWithoutBinarySupport();

    int m_Scenario;
    std::unique_ptr<TestTempDirectory> m_Caches;
    std::string m_SharedCaches;
    VertexDeclaration* m_Declaration = nullptr;
    VertexBuffer* m_Quad = nullptr;
};

void GlslBinaryCache::TestBody()
{
    // The case numbers must match the order of the names in the registration at the end.
    switch (m_Scenario)
    {
        case 0:
            SecondDeviceLinksFromTheCache();
            break;
        case 1:
            BadFilesCompileAgainAndAreRewritten();
            break;
        case 2:
            SourcesHaveTheirOwnFiles();
            break;
        case 3:
            CacheOffWithoutBinarySupport();
            break;
    }
}

void GlslBinaryCache::SecondDeviceLinksFromTheCache()
{
    ASSERT_TRUE(device->GL().Caps().gles.supportsProgramBinary);
    const std::string red = Program("vec4(1.0, 0.0, 0.0, 1.0)");
    EXPECT_EQ(MakeAndDraw(red, RGBA(255, 0, 0, 255)), 2);
    std::vector<fs::path> files = Files();
    ASSERT_EQ(files.size(), 1u);
    // The stored file starts with a 4-byte format word, so a useful one must be longer than that.
    EXPECT_GT(fs::file_size(files[0]), 4u);

    Restart();
    EXPECT_EQ(MakeAndDraw(red, RGBA(255, 0, 0, 255)), 0) << "linked from the stored binary";
}

void GlslBinaryCache::BadFilesCompileAgainAndAreRewritten()
{
    const std::string green = Program("vec4(0.0, 1.0, 0.0, 1.0)");
    EXPECT_EQ(MakeAndDraw(green, RGBA(0, 255, 0, 255)), 2);
    ASSERT_EQ(Files().size(), 1u);
    const fs::path file = Files()[0];
    const std::vector<char> good = ReadFile(file);

    // The same size, other bytes after the format word: GL rejects it.
    std::vector<char> corrupt = good;
    // Starting at 4 keeps the format word intact; byte 4 becomes 28, byte 5 becomes 35, and so on.
    for (size_t i = 4; i < corrupt.size(); ++i)
        corrupt[i] = char(i * 7);
    const struct
    {
        const char* name;
        std::vector<char> bytes;
    } cases[] = {
        {"corrupted binary", corrupt},
        {"3 bytes", {good[0], good[1], good[2]}},
        {"format word only", {good[0], good[1], good[2], good[3]}},
        {"empty", {}},
    };
    // No restart is needed between cases: each new program on the same device looks at the file
    // again. A bad file must cost the full 2 compiles and still draw green.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.bytes);
        EXPECT_EQ(MakeAndDraw(green, RGBA(0, 255, 0, 255)), 2);
        // Only the size is compared with the good file. The corrupted case already has that size,
        // so there the next check is what shows the rewrite.
        EXPECT_EQ(ReadFile(file).size(), good.size()) << "rewritten";
        EXPECT_NE(ReadFile(file), c.bytes);
    }
}

void GlslBinaryCache::SourcesHaveTheirOwnFiles()
{
    const std::string red = Program("vec4(1.0, 0.0, 0.0, 1.0)");
    const std::string blue = Program("vec4(0.0, 0.0, 1.0, 1.0)");
    EXPECT_EQ(MakeAndDraw(red, RGBA(255, 0, 0, 255)), 2);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(MakeAndDraw(blue, RGBA(0, 0, 255, 255)), 2) << "not the red program's binary";
    EXPECT_EQ(Files().size(), 2u);
    Restart();
    // Both programs must link without compiling, here in the reverse of the order they were stored
    // in.
    EXPECT_EQ(MakeAndDraw(blue, RGBA(0, 0, 255, 255)), 0);
    EXPECT_EQ(MakeAndDraw(red, RGBA(255, 0, 0, 255)), 0);
}

namespace
{
// A plain GL entry point carries no state, so the real function is kept here. It must be set
// before NoBinaryFormats is installed, which forwards every other query to it.
void(GL_APIENTRY* s_RealGetIntegerv)(GLenum, GLint*);
void GL_APIENTRY NoBinaryFormats(GLenum name, GLint* value)
{
    if (name == GL_NUM_PROGRAM_BINARY_FORMATS)
        *value = 0;
    else
        s_RealGetIntegerv(name, value);
}
}  // namespace

void GlslBinaryCache::CacheOffWithoutBinarySupport()
{
    GLCalls& gl = device->GL();
    GraphicsCaps& caps = gl.Caps();
    // Removing the folder first lets the later check show that the refused decisions did not
    // create it.
    fs::remove_all(Folder());

    const EngineString renderer = caps.deviceName;
    // The device name alone must turn the cache off; it is restored so that the next check depends
    // on the format count only.
    caps.deviceName = "Mesa Immersion 3D";
    EXPECT_FALSE(DecideProgramBinaryCache(gl, caps));
    caps.deviceName = renderer;

    s_RealGetIntegerv = gl.gl.glGetIntegerv;
    gl.gl.glGetIntegerv = &NoBinaryFormats;
    EXPECT_FALSE(DecideProgramBinaryCache(gl, caps));
    gl.gl.glGetIntegerv = s_RealGetIntegerv;
    EXPECT_FALSE(fs::exists(Folder()));
    // With the name and the entry point both restored, the same call accepts and creates the
    // folder.
    EXPECT_TRUE(DecideProgramBinaryCache(gl, caps));
    EXPECT_TRUE(fs::is_directory(Folder()));

    // OpenGL ES 2.0 without the program binary extension.
    fs::remove_all(Folder());
    device->DeleteVertexBuffer(m_Quad);
    // StartDrawing is not run for the next device, so the pointer is cleared to keep TearDown from
    // passing on a buffer of the destroyed one.
    m_Quad = nullptr;
    DestroyDevice();
    // The switch is in force only while the device is made, then the plain command line returns
    // for later tests.
    SetTestCommandLine({"Tavix", "-no-extensions"});
    MakeDevice(kRenderingAPIOpenGLES2);
    SetTestCommandLine({"Tavix"});
    ASSERT_EQ(device->GL().Caps().gles.contextLevel, kGLContextLevelES20);
    EXPECT_FALSE(device->GL().Caps().gles.supportsProgramBinary);
    EXPECT_FALSE(fs::exists(Folder()));
}

// This initialiser runs before main, so the tests are known before GoogleTest starts running them.
// Without the environment variable nothing is registered.
const bool s_Registered = []
{
    if (getenv("TAVIX_PROGRAM_BINARY_TESTS") == nullptr)
        return false;
    const char* const names[] = {"SecondDeviceLinksFromTheCache",
                                 "BadFilesCompileAgainAndAreRewritten", "SourcesHaveTheirOwnFiles",
                                 "CacheOffWithoutBinarySupport"};
    // The index is captured by value, since each factory runs long after the loop ends. GoogleTest
    // takes the suite's fixture class from the factory's return type.
    for (int i = 0; i < 4; ++i)
        ::testing::RegisterTest("GlslBinaryCache", names[i], nullptr, nullptr, __FILE__, __LINE__,
                                [i]() -> GfxDeviceGLESTest* { return new GlslBinaryCache(i); });
    return true;
}();
}  // namespace

/*
 * Drives a GLES device through program creation, value setup and draws, and checks what reaches GL
 * and the 8 x 4 display. The fixture keeps a quad, a vertex declaration and a 2 x 2 texture on the
 * device; a test makes a TestProgram, packs values for it, sets both and reads back pixels or GL
 * state. To watch single GL calls, tests swap a pointer in the device's entry point table for a
 * recorder that writes to file-level statics, so the real pointer is saved first and put back
 * later. Programs have to be gone before their device, because their destructor calls it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Foundation/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxGLES/Tests/GlslProgramTestSupport.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Parameters and pass values carry name indices, so lookups and comparisons in the tests go
// through this.
int ID(const char* name)
{
    return FastPropertyName::NameToIndex(name);
}

// A textured quad tinted by _Color, on OpenGL ES 3.
const std::string kTexturedES3 =
    ES3Program("uniform vec4 _Color;\nuniform lowp sampler2D _MainTex;\n",
               "texture(_MainTex, vs_TEXCOORD0) * _Color");

// The same on OpenGL ES 2.0; the fragment names a default precision after
// its version and extension lines.
const char kFragmentES2[] =
    "#version 100\n"
    "#extension GL_OES_standard_derivatives : enable\n"
    "precision mediump float;\n"
    "uniform vec4 _Color;\n"
    "uniform lowp sampler2D _MainTex;\n"
    "varying highp vec2 xlv_TEXCOORD0;\n"
    "void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * _Color; }";
// The tag comes first, then both stages in one text, each inside its own #ifdef. kFragmentES2
// stays a separate array so that a test can compare the fragment stage alone with what GL
// receives.
const std::string kTexturedES2 = std::string("!!GLES") +
                                 "#ifdef VERTEX\n"
                                 "#version 100\n"
                                 "uniform highp mat4 glstate_matrix_mvp;\n"
                                 "attribute highp vec4 _glesVertex;\n"
                                 "attribute highp vec4 _glesMultiTexCoord0;\n"
                                 "varying highp vec2 xlv_TEXCOORD0;\n"
                                 "void main() {\n"
                                 "  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;\n"
                                 "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                 "}\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n" +
                                 kFragmentES2 + "\n#endif\n";

// Prepare writes the offsets of these fields into the vertex layout by hand, while DrawQuad takes
// the stride from sizeof. A change here needs the matching change in Prepare.
struct QuadVertex
{
    float x, y, z, u, v;
};

// The last fragment text that reached glShaderSource.
std::string s_FragmentSource;
// The device's own entry points. Both have to be set before RecordShaderSource is installed,
// because it calls both.
void(GL_APIENTRY* s_RealShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
void(GL_APIENTRY* s_RealGetShaderiv)(GLuint, GLenum, GLint*);
// Passes the call on unchanged, so shaders still compile while it is installed. GL doesn't pass
// the stage here, so it is asked from the shader object.
void GL_APIENTRY RecordShaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                                    const GLint* lengths)
{
    GLint type = 0;
    s_RealGetShaderiv(shader, GL_SHADER_TYPE, &type);
    // Only a source handed over as one string is kept. If it came in several pieces,
    // s_FragmentSource would stay empty and the comparison in the ES2 test would fail.
    if (type == GL_FRAGMENT_SHADER && count == 1)
        s_FragmentSource = text[0];
    s_RealShaderSource(shader, count, text, lengths);
}

// Prepare and Release are a pair for one device: SetUp and TearDown call them around a test, and
// SwitchToES2 calls them around a change of device.
class GlslProgramTest : public GfxDeviceGLESTest
{
protected:
    void SetUp() override
    {
        GfxDeviceGLESTest::SetUp();
        Prepare();
    }
    void TearDown() override
    {
        // The buffer and texture are deleted through the device, so this comes before the base
        // fixture's teardown.
        Release();
        GfxDeviceGLESTest::TearDown();
    }
    void Prepare()
    {
        // Release makes the same check, so the pair stays balanced when there is no device.
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        Matrix4x4f identity;
        identity.SetIdentity();
        // With identity projection and view, the world matrix is the whole transform, and quad
        // coordinates from -1 to 1 cover the display exactly.
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        GfxRasterState noCulling;
        // The winding of the strip then has no say in whether the quad is drawn.
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));

        VertexChannelsLayout layout;
        // Position is three floats from byte 0; the texture coordinate follows at byte 12, after 3
        // x 4 bytes.
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        declaration = device->GetVertexDeclaration(layout);
        // Strip order: bottom left, bottom right, top left, top right. v grows upwards with y, so
        // the first row of texels lands on the lower half of the display.
        const QuadVertex quad[] = {
            {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
        quadBuffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(quadBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                                   sizeof(quad), quad, 0);

        // 2 x 2 texels, bottom row red and green, top row blue and white.
        const uint8_t texels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                  0,   0, 255, 255, 255, 255, 255, 255};
        texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2, kTexFormatRGBA32,
                                1, 0, 0);
        // Texels must not blend, or the exact colours in ExpectTintedQuad would fail next to the
        // borders between quarters.
        TextureSamplingSettings nearest;
        nearest.filter = 0;
        nearest.wrap = 1;
        device->SetTextureParams(texture, kTexDim2D, nearest);
    }
    void Release()
    {
        if (device == nullptr)
            return;
        device->DeleteVertexBuffer(quadBuffer);
        device->DeleteTexture(texture);
        // Clears the global pointer that Prepare set, so that it doesn't outlive the device.
        SetGfxDevice(nullptr);
    }
    void SwitchToES2()
    {
        // The resources belong to the device that made them, so they go first, and Prepare makes
        // new ones on the ES 2.0 device. References taken from the old device, such as its entry
        // point table, don't survive this call.
        Release();
        DestroyDevice();
        MakeDevice(kRenderingAPIOpenGLES2);
        Prepare();
    }

    // Draws the four vertices as two triangles. Tests pass the channels that program creation
    // stored in the program's output, which link the vertex inputs to its attributes.
    void DrawQuad(const ChannelAssigns* channels)
    {
        VertexStreamSource stream{quadBuffer, sizeof(QuadVertex), 0};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
    }
    void ClearTo(uint8_t r, uint8_t g, uint8_t b)
    {
        device->Clear(kGfxClearAll, ColorRGBA(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f), 1.0f, 0);
    }
    // The texture tinted yellow: red, green, black, yellow quarters.
    void ExpectTintedQuad(const std::vector<uint32_t>& pixels, int firstColumn, float uOffset)
    {
        for (int y = 0; y < 4; ++y)
            for (int x = firstColumn; x < 8; ++x)
            {
                // Taken at the pixel centre. With offset 0, column 3 gives 0.4375 (left half) and
                // column 4 gives 0.5625 (right half). With offset 0.5, columns 4 to 7 give 0.0625
                // to 0.4375, so just the left texel column is expected there.
                const float u = (x + 0.5f) / 8.0f - uOffset;
                const bool right = u >= 0.5f, top = y >= 2;
                // Yellow keeps red and green and removes blue, so the blue texel turns black and
                // the white one yellow. Row 0 is the bottom of the display.
                const uint32_t expected =
                    !top ? (right ? RGBA(0, 255, 0, 255) : RGBA(255, 0, 0, 255))
                         : (right ? RGBA(255, 255, 0, 255) : RGBA(0, 0, 0, 255));
                EXPECT_EQ(pixels[y * 8 + x], expected) << x << "," << y;
            }
    }

    VertexDeclaration* declaration = nullptr;
    VertexBuffer* quadBuffer = nullptr;
    TextureID texture = 0;
};
}  // namespace

// The program is set once and drawn twice. The second picture shows that a draw picks up a new
// world matrix without the program being set again.
TEST_F(GlslProgramTest, TexturedProgramDrawsExactColoursAndFollowsTheWorldMatrix)
{
    TestProgram program(*device, kTexturedES3.c_str());
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    TestValueBuffer values(program.Params());
    values.SetVector("_Color", 1, 1, 0, 1);
    values.SetTexture("_MainTex", texture);
    UseTestProgram(*device, program, values.Pack());
    // UseTestProgram fills the vertex stage alone, yet the fragment stage has to count as active
    // too, since the one program holds both.
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device->IsShaderActive(kShaderGeometry));

    // Blue is not one of the four tinted colours, so a pixel the quad missed can't pass for a
    // drawn one.
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    ExpectTintedQuad(ReadDisplay(), 0, 0.0f);

    // Moved half the display to the right: the left half keeps the clear colour.
    Matrix4x4f world;
    world.SetIdentity();
    // Clip space is 2 units wide, so 1 unit is 4 of the 8 columns.
    world.Translate(Vector3f(1.0f, 0.0f, 0.0f));
    device->SetWorldMatrix(world);
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 8 + x], RGBA(0, 0, 255, 255)) << x << "," << y;
    ExpectTintedQuad(pixels, 4, 0.5f);
}

// The fragment already has a precision line of its own, so the expected text holds that line
// twice: the inserted one right after the #extension line, then the original.
TEST_F(GlslProgramTest, ES2FragmentGetsThePrecisionLineAfterItsPreamble)
{
    SwitchToES2();
    ASSERT_EQ(device->GL().Caps().gles.contextLevel, kGLContextLevelES20);
    // Fetched after the switch, because the switch replaced the device and its table.
    GLEntryPoints& table = device->GL().gl;
    s_RealShaderSource = table.glShaderSource;
    s_RealGetShaderiv = table.glGetShaderiv;
    // The recorder is in place just while the program is created. The real entry point is back
    // before the assertions, which can end the test early.
    table.glShaderSource = &RecordShaderSource;
    s_FragmentSource.clear();
    TestProgram program(*device, kTexturedES2.c_str());
    table.glShaderSource = s_RealShaderSource;
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    const std::string source = kFragmentES2;
    // The first "precision" marks the end of the version and extension lines. As the comparison is
    // exact, the #ifdef and #endif lines around the stage, and the newline before #endif, must not
    // reach GL either.
    const size_t bodyStart = source.find("precision");
    EXPECT_EQ(s_FragmentSource, source.substr(0, bodyStart) + "precision mediump float;\n" +
                                    source.substr(bodyStart));

    // The rest shows that the program with the doubled line still draws the right picture.
    TestValueBuffer values(program.Params());
    values.SetVector("_Color", 1, 1, 0, 1);
    values.SetTexture("_MainTex", texture);
    UseTestProgram(*device, program, values.Pack());
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    ExpectTintedQuad(ReadDisplay(), 0, 0.0f);
}

// Does without the fixture, because each level needs a context and a device of its own.
TEST(GlslProgramTags, SkippedAndCreatedByContextLevel)
{
    const char* reason = nullptr;
    if (!PrepareHeadlessGL(&reason))
        GTEST_SKIP() << reason;
    // `requested` goes into device creation and `level` is the contextLevel that has to come out.
    // The last two rows use the same API and context; the request alone turns level 2 into level
    // 3.
    struct Level
    {
        int api;
        EAGLRenderingAPI context;
        int requested;
        int level;
    };
    const Level levels[] = {
        {kRenderingAPIOpenGLES2, kEAGLRenderingAPIOpenGLES2, kGLContextLevelESHighest, 1},
        {kRenderingAPIOpenGLES3, kEAGLRenderingAPIOpenGLES3, kGLContextLevelESHighest, 2},
        {kRenderingAPIOpenGLES3, kEAGLRenderingAPIOpenGLES3, kGLContextLevelES31, 3},
    };
    // Whether each level uses the text and makes a program of it (an empty
    // GLSL source makes one without GL objects).
    struct Case
    {
        const char* text;
        // Both arrays are indexed like `levels`. "!!GLES3" is skipped at the first level and used
        // at the other two. "!!GL2x" is used at all three but yields no program, so a text that
        // isn't skipped can still fail to create one.
        bool used[3];
        bool made[3];
    };
    // "!!GLES" is also the start of "!!GLES3", "!!GLES31" and "!!GLES31AEP". Their rows differ, so
    // a match that stopped at the shorter tag would show up here.
    const Case cases[] = {
        {"!!GLSL", {false, false, false}, {false, false, false}},
        {"!!GLES31AEP", {false, false, false}, {false, false, false}},
        {"!!GLES31", {false, false, true}, {false, false, true}},
        {"!!GLES3", {false, true, true}, {false, true, true}},
        {"!!GLES", {true, false, false}, {true, false, false}},
        {"!!GL3x", {false, false, false}, {false, false, false}},
        {"!!GL2x", {true, true, true}, {false, false, false}},
        {"!!GL4x", {false, false, false}, {false, false, false}},
        {"metal_vs", {false, false, false}, {false, false, false}},
        {"ps_4_0_level_9", {false, false, false}, {false, false, false}},
        {"sce_gs", {false, false, false}, {false, false, false}},
        {"agal_ps", {true, true, true}, {false, false, false}},
    };
    for (int l = 0; l < 3; ++l)
    {
        const Level& level = levels[l];
        SCOPED_TRACE(level.level);
        // The context has to exist before the device is made on it; the end of the loop takes them
        // down in reverse.
        ASSERT_TRUE(CreateHeadlessMainGLESContext(level.context));
        SetTavixSelectedRenderingAPI(level.api);
        GfxDeviceGLES* device;
        {
            ConsoleCapture quiet;
            device = CreateGfxDeviceGLES(level.requested);
        }
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->GL().Caps().gles.contextLevel, level.level);
        // IsGpuProgramSkipped gets the text but no device, so this device has to be the global one
        // for the answer to fit its level.
        SetGfxDevice(device);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.text);
            // The function returns 1 for a skipped text, the inverse of `used`.
            EXPECT_EQ(IsGpuProgramSkipped(c.text), c.used[l] ? 0 : 1);
            TestProgram program(*device, c.text);
            EXPECT_EQ(program.program != nullptr, c.made[l]);
        }
        if (level.level == 3)
        {
            // The desktop compatibility flag stands in for the AEP level.
            GraphicsCapsGLES& gles = device->GL().Caps().gles;
            // With the flag set, a tag that the table expects to be skipped at this same level is
            // accepted and makes a program.
            gles.hasES31Compatibility = true;
            EXPECT_EQ(IsGpuProgramSkipped("!!GLES31AEP"), 0);
            TestProgram program(*device, "!!GLES31AEP");
            EXPECT_NE(program.program, nullptr);
            gles.hasES31Compatibility = false;
        }
        SetGfxDevice(nullptr);
        // The TestPrograms above have left their scopes by now, which matters because their
        // destructor calls the device. The device in turn goes before its context.
        TAVIX_DELETE(device, kMemGfxDevice);
        DestroyMainGLESContext();
    }
    // The selection is global, so it is left at a fixed value for whatever runs next.
    SetTavixSelectedRenderingAPI(kRenderingAPIOpenGLES3);
}

namespace
{
// Records glBindAttribLocation calls as "location:name".
std::vector<std::string> s_Bindings;
// Doesn't call the real entry point and ignores the program, so BindAttributes can run with the
// made-up program number 1.
void GL_APIENTRY RecordBinding(GLuint, GLuint location, const GLchar* name)
{
    s_Bindings.push_back(std::to_string(location) + ":" + name);
}
}  // namespace

// Calls BindAttributes directly. It looks for attribute names in the text, so a few words do
// instead of a whole shader.
TEST_F(GlslProgramTest, AttributesBindByNameToFixedLocationsAndChannels)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> bindings;
        // Pairs of shader channel and slot. The slot is not always the location: _glesNormal has
        // location 2 and slot 2, but in_TEXCOORD1 has location 4 and slot 5.
        std::vector<std::pair<int, int>> channelToSlot;
    };
    // Bindings stand in call order, which follows the location and not the text: _glesNormal (2)
    // comes before in_TEXCOORD1 (4) although it is written second. Texture coordinate n goes to
    // location 3 + n, so 5 gives 8, and that one gets no channel. A single TANGENT binds nothing.
    // With two, counting the one inside in_TANGENT0, the tangent takes location 5, or 6 when
    // _glesMultiTexCoord2 already holds 5.
    const Case cases[] = {
        {"_glesVertex in_POSITION0", {"0:_glesVertex", "0:in_POSITION0"}, {{0, 0}}},
        {"_glesMultiTexCoord5", {"8:_glesMultiTexCoord5"}, {}},
        {"in_TEXCOORD1 _glesNormal", {"2:_glesNormal", "4:in_TEXCOORD1"}, {{1, 2}, {4, 5}}},
        {"in TANGENT once", {}, {}},
        {"in_TANGENT0 and TANGENT", {"5:in_TANGENT0"}, {{7, 6}}},
        {"_glesMultiTexCoord2 TANGENT TANGENT",
         {"5:_glesMultiTexCoord2", "6:_glesTANGENT"},
         {{5, 6}, {7, 7}}},
        {"in_INTERNALTESSPOS0 INTERNALTESSPOS", {"0:in_INTERNALTESSPOS0"}, {{0, 0}}},
    };
    GLCalls& gl = device->GL();
    auto real = gl.gl.glBindAttribLocation;
    gl.gl.glBindAttribLocation = &RecordBinding;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        s_Bindings.clear();
        ChannelAssigns channels;
        EXPECT_TRUE(BindAttributes(gl, c.text, channels, 1));
        EXPECT_EQ(s_Bindings, c.bindings);
        // Compared as a whole, so a channel bound without being listed fails just like a missing
        // one.
        ChannelAssigns expected;
        for (const auto& [channel, slot] : c.channelToSlot)
            expected.Bind(channel, slot);
        EXPECT_TRUE(channels == expected);
    }

    // Beyond the device's attributes: an error and nothing more.
    GraphicsCapsGLES& gles = gl.Caps().gles;
    const int attributes = gles.maxVertexAttribs;
    // With 8 attributes the last usable location is 7. _glesMultiTexCoord4 takes it;
    // _glesMultiTexCoord5 would need 8, so the call fails and the recorder sees no binding for it.
    gles.maxVertexAttribs = 8;
    s_Bindings.clear();
    ChannelAssigns channels;
    // The expected error has to be announced before the call that logs it.
    TestLog::ExpectError("Shader uses too many vertex attributes for this platform");
    EXPECT_FALSE(BindAttributes(gl, "_glesMultiTexCoord4 _glesMultiTexCoord5", channels, 1));
    EXPECT_EQ(s_Bindings, std::vector<std::string>{"7:_glesMultiTexCoord4"});
    // Both changes are undone, since the device is still in use after this. With the recorder left
    // in, attributes would no longer be bound in GL.
    gles.maxVertexAttribs = attributes;
    gl.gl.glBindAttribLocation = real;
}

TEST(GlslSplitPreamble, HashLinesAndWhiteSpaceLead)
{
    // The preamble covers leading white space and whole # lines with their line ends, \r\n
    // included. It stops at the first other text, so a #define after code stays in the body. A #
    // line without a line end, as in "#version 300 es", still belongs to the preamble.
    const struct
    {
        const char* text;
        const char* preamble;
    } cases[] = {
        {"", ""},
        {"#version 100\n#extension X : enable\nprecision mediump float;\n",
         "#version 100\n#extension X : enable\n"},
        {"  \n#define A\r\nvoid main(){}", "  \n#define A\r\n"},
        {"#version 300 es", "#version 300 es"},
        {"void main(){}\n#define A\n", ""},
    };
    for (const auto& c : cases)
    {
        EngineString preamble, body;
        SplitPreamble(c.text, preamble, body);
        EXPECT_STREQ(preamble.c_str(), c.preamble) << c.text;
        // Joined again, the two parts must give the input, so nothing is lost or doubled at the
        // cut.
        EXPECT_EQ(preamble + body, EngineString(c.text));
    }
}

TEST_F(GlslProgramTest, ParametersReflectArraysSamplersAndBlocks)
{
    // The output expression uses each uniform except _Pad, because a GL compiler may drop unused
    // ones from what it reports. _Pad keeps its place all the same, since std140 fixes the block's
    // layout.
    TestProgram program(
        *device, ES3Program("uniform vec4 _Color[4];\n"
                            "uniform highp sampler2DShadow hlslcc_zcmpShadow;\n"
                            "uniform lowp sampler2D _First;\n"
                            "layout(std140) uniform BlockA { vec4 _InA; };\n"
                            "layout(std140) uniform BlockB { vec4 _Pad; vec4 _InB; };\n",
                            "_Color[0] + _Color[1] + _Color[2] + _Color[3] + _InA + _InB + "
                            "texture(hlslcc_zcmpShadow, vec3(0.5)) * texture(_First, vs_TEXCOORD0)")
                     .c_str());
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    const GpuProgramParameters& params = program.Params();
    const uint32_t glProgram = program.Glsl()->GetGLProgram();
    GLEntryPoints& g = device->GL().gl;

    // An array is reflected twice: under its own name, with 0 columns and the full size, and then
    // once for each element as a plain vector.
    const GpuProgramParameters::ValueParameter* base = params.FindValueParam(ID("_Color"));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->columns, 0);
    EXPECT_EQ(base->arraySize, 4);
    EXPECT_EQ(base->offset, g.glGetUniformLocation(glProgram, "_Color"));
    for (int i = 0; i < 4; ++i)
    {
        // Element names carry no brackets: the uniform GL calls "_Color[2]" is found as "_Color2".
        const std::string element = "_Color" + std::to_string(i);
        const GpuProgramParameters::ValueParameter* value =
            params.FindValueParam(ID(element.c_str()));
        ASSERT_NE(value, nullptr) << element;
        EXPECT_EQ(value->columns, 4);
        EXPECT_EQ(value->arraySize, 1);
        const std::string indexed = "_Color[" + std::to_string(i) + "]";
        EXPECT_EQ(value->offset, g.glGetUniformLocation(glProgram, indexed.c_str()));
    }

    // Samplers take units in the order GL reports them, the first unit 0.
    ASSERT_EQ(params.GetTextureParams().size(), 2u);
    // The parameter name loses the hlslcc_zcmp prefix, while GL knows the uniform by its full
    // name. The loop below therefore maps the name back before it asks GL.
    EXPECT_NE(params.FindTextureParam(ID("Shadow"), kTexDim2D), nullptr);
    EXPECT_EQ(params.FindTextureParam(ID("hlslcc_zcmpShadow"), kTexDim2D), nullptr);
    for (size_t i = 0; i < 2; ++i)
    {
        // GL may report the two samplers in either order, so the loop goes by unit and works out
        // which sampler holds it.
        const GpuProgramParameters::TextureParameter& texture = params.GetTextureParams()[i];
        EXPECT_EQ(texture.unit, int(i));
        const char* glName = texture.nameID == ID("Shadow") ? "hlslcc_zcmpShadow" : "_First";
        GLint unit = -1;
        // Reads the sampler uniform from the GL program itself, which proves that creation stored
        // the unit there and not just in the parameter.
        g.glGetUniformiv(glProgram, g.glGetUniformLocation(glProgram, glName), &unit);
        EXPECT_EQ(unit, int(i)) << glName;
    }

    // Block i is bound to binding point i; members sit at their byte offsets.
    ASSERT_EQ(params.GetConstantBuffers().size(), 2u);
    for (GLuint i = 0; i < 2; ++i)
    {
        GLint binding = -1;
        g.glGetActiveUniformBlockiv(glProgram, i, GL_UNIFORM_BLOCK_BINDING, &binding);
        EXPECT_EQ(binding, GLint(i));
        EXPECT_EQ(params.GetConstantBuffers()[i].bindIndex, GLint(i));
    }
    // Starts at -1 so that the check below shows the lookup found the value in a constant buffer
    // and filled in its index.
    int constantBuffer = -1;
    const GpuProgramParameters::ValueParameter* inB =
        params.FindValueParam(ID("_InB"), &constantBuffer);
    ASSERT_NE(inB, nullptr);
    ASSERT_GE(constantBuffer, 0);
    EXPECT_EQ(params.GetConstantBuffers()[size_t(constantBuffer)].nameID, ID("BlockB"));
    // _Pad takes the first 16 bytes of BlockB, so _InB starts at 16.
    EXPECT_EQ(inB->offset, 16);
    // The used names have to include the names of single elements too.
    EXPECT_TRUE(program.names.Contains(ID("_Color2")));
}

// Creation returns an object even for the two programs that fail here, so failure has to be read
// from IsSupported and not from a null pointer.
TEST_F(GlslProgramTest, LimitsMarkProgramsUnsupportedOrClampArrays)
{
    std::string declarations, sum = "vec4(0.0)";
    for (int i = 0; i < 9; ++i)
    {
        // Nine samplers, each one read in the sum, so none can be dropped as unused.
        declarations += "uniform lowp sampler2D _Tex" + std::to_string(i) + ";\n";
        sum += " + texture(_Tex" + std::to_string(i) + ", vs_TEXCOORD0)";
    }
    GraphicsCaps& caps = device->GL().Caps();
    const int units = caps.maxTextureUnits;
    // One less than the shader needs, so the check fires whatever the real driver allows.
    caps.maxTextureUnits = 8;
    {
        ConsoleCapture capture;
        TestProgram program(*device, ES3Program(declarations, sum).c_str(), "Test/NineSamplers");
        ASSERT_NE(program.program, nullptr);
        EXPECT_FALSE(program.program->IsSupported());
        EXPECT_EQ(ConsoleCapture::Text(), "Warning: Shader 'Test/NineSamplers' exceeds the number "
                                          "of texture image units, marking as unsupported.\n");
    }
    caps.maxTextureUnits = units;

    TestLog::ExpectError("GLSL: array sizes larger than 99 not supported");
    // Reading _Big[119] keeps all 120 elements in use, as GL may report a shorter array when its
    // end is unused. The clamp to 99 leaves elements 0 to 98, so _Big98 exists and _Big99 doesn't.
    TestProgram big(*device,
                    ES3Program("uniform vec4 _Big[120];\n", "_Big[119] + _Big[0]").c_str());
    ASSERT_NE(big.program, nullptr);
    EXPECT_NE(big.Params().FindValueParam(ID("_Big98")), nullptr);
    EXPECT_EQ(big.Params().FindValueParam(ID("_Big99")), nullptr);
    EXPECT_EQ(big.Params().FindValueParam(ID("_Big"))->arraySize, 99);

    // A program that does not compile is a note naming the shader.
    ConsoleCapture capture;
    // A null shader name is printed as <unknown>. The text is searched and not compared whole, so
    // other lines printed for the failure don't matter.
    TestProgram broken(*device, ES3Program("", "undeclared").c_str(), nullptr);
    ASSERT_NE(broken.program, nullptr);
    EXPECT_FALSE(broken.program->IsSupported());
    EXPECT_NE(ConsoleCapture::Text().find(
                  "Note: Creation of internal variant of shader '<unknown>' failed.\n"),
              std::string::npos);
}

namespace
{
// Stores pointers into both vectors without copying, so they have to live until SetShaders
// returns. Temporaries made in the same call do, as they last to the end of the full expression.
GfxShaderPassState PassOf(const std::vector<GfxShaderPassValue>& values,
                          const std::vector<uint32_t>& buffer)
{
    GfxShaderPassState pass;
    pass.values = values.data();
    pass.count = int32_t(values.size());
    pass.buffer = buffer.data();
    return pass;
}

std::vector<uint32_t> Words(std::initializer_list<float> floats)
{
    std::vector<uint32_t> words;
    for (float f : floats)
    {
        uint32_t word;
        // Copies the bits and doesn't convert the value, so 0.0f and -0.0f give different words,
        // 0x00000000 and 0x80000000.
        memcpy(&word, &f, 4);
        words.push_back(word);
    }
    return words;
}
}  // namespace

// The call counts in the table are running totals, and each row starts from the values the row
// before left behind. Moving or removing a row changes what the later ones should expect.
TEST_F(GlslProgramTest, UniformCacheSendsOnlyChangedBits)
{
    TestProgram program(
        *device, ES3Program("uniform vec4 _Color;\nuniform int _Count;\n", "_Color * float(_Count)")
                     .c_str());
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    TestValueBuffer values(program.Params());
    UseTestProgram(*device, program, values.Pack());

    GLEntryPoints& table = device->GL().gl;
    // Counting starts after UseTestProgram, so uploads made by setting the program stay out of the
    // totals.
    int& vectors = CountCalls<&GLEntryPoints::glUniform4fv>(table);
    int& integers = CountCalls<&GLEntryPoints::glUniform1iv>(table);
    const std::vector<GfxShaderPassValue> color = {{ID("_Color"), kShaderPassValueVector, 0, 0, 0}};
    const std::vector<GfxShaderPassValue> count = {{ID("_Count"), kShaderPassValueVector, 0, 0, 0}};
    // The cache compares raw words and not numbers. 0.0f and -0.0f are equal as floats but still
    // cost a call, and 1.2 and 1.7 are both sent for _Count although each becomes the integer 1.
    const struct
    {
        const std::vector<GfxShaderPassValue>* entry;
        std::vector<uint32_t> value;
        int vectorCalls;
        int integerCalls;
    } steps[] = {
        {&color, Words({0.5f, 0.25f, 1, 1}), 1, 0},
        {&color, Words({0.5f, 0.25f, 1, 1}), 1, 0},  // repeated: no call
        {&color, Words({0.0f, 0.25f, 1, 1}), 2, 0},
        {&color, Words({-0.0f, 0.25f, 1, 1}), 3, 0},  // other bits
        {&count, Words({1.2f, 0, 0, 0}), 3, 1},
        {&count, Words({1.7f, 0, 0, 0}), 3, 2},  // same integer, other bits
        {&count, Words({1.7f, 0, 0, 0}), 3, 2},
    };
    for (const auto& step : steps)
    {
        device->SetShaders(PassOf(*step.entry, step.value));
        EXPECT_EQ(vectors, step.vectorCalls);
        EXPECT_EQ(integers, step.integerCalls);
    }
    GLint sent = 0;
    table.glGetUniformiv(program.Glsl()->GetGLProgram(),
                         table.glGetUniformLocation(program.Glsl()->GetGLProgram(), "_Count"),
                         &sent);
    // The last value was 1.7, so the conversion cuts the fraction off; rounding would give 2.
    EXPECT_EQ(sent, 1);

    // A matrix value on a vector parameter changes nothing.
    const std::vector<GfxShaderPassValue> wrongKind = {
        {ID("_Color"), kShaderPassValueMatrix, 0, 0, 0}};
    int& matrices = CountCalls<&GLEntryPoints::glUniformMatrix4fv>(table);
    device->SetShaders(PassOf(wrongKind, Words({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9})));
    // The vector count stood at 3 after the table, so a sum of 3 means that neither kind of call
    // was made.
    EXPECT_EQ(vectors + matrices, 3);
}

namespace
{
// Locations of glUniformMatrix4fv calls.
std::vector<GLint> s_MatrixLocations;
void(GL_APIENTRY* s_RealMatrix4)(GLint, GLsizei, GLboolean, const GLfloat*);
// Makes the real call after noting the location, so the draws in the test still get their
// matrices.
void GL_APIENTRY RecordMatrix4(GLint location, GLsizei count, GLboolean transpose,
                               const GLfloat* value)
{
    s_MatrixLocations.push_back(location);
    s_RealMatrix4(location, count, transpose, value);
}
}  // namespace

TEST_F(GlslProgramTest, BuiltinTransformsUploadWhenTheirMatricesChange)
{
    const std::string text = std::string(
        "!!GLES3#ifdef VERTEX\n#version 300 es\n"
        "uniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\n"
        "in highp vec4 in_POSITION0;\n"
        "void main() { gl_Position = glstate_matrix_mvp * (_Object2World * in_POSITION0); }\n"
        "#endif\n#ifdef FRAGMENT\n#version 300 es\n"
        "layout(location = 0) out highp vec4 SV_Target0;\n"
        "void main() { SV_Target0 = vec4(1.0); }\n#endif\n");
    TestProgram program(*device, text.c_str());
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    const uint32_t glProgram = program.Glsl()->GetGLProgram();
    GLEntryPoints& table = device->GL().gl;
    const GLint mvp = table.glGetUniformLocation(glProgram, "glstate_matrix_mvp");
    const GLint objectToWorld = table.glGetUniformLocation(glProgram, "_Object2World");
    TestValueBuffer values(program.Params());
    UseTestProgram(*device, program, values.Pack());

    // Installed after the program was set, so recording starts with the first draw.
    s_RealMatrix4 = table.glUniformMatrix4fv;
    table.glUniformMatrix4fv = &RecordMatrix4;
    Matrix4x4f moved;
    moved.SetIdentity();
    moved.Translate(Vector3f(0.25f, 0.0f, 0.0f));
    // mvp is expected at each of the five draws, even where nothing changed. _Object2World is
    // expected just at the first draw, after SetWorldMatrix and after the program is set again.
    // Where both are sent, mvp comes first.
    const struct
    {
        const char* step;
        std::function<void()> change;
        std::vector<GLint> uploads;
    } steps[] = {
        {"first draw", [] {}, {mvp, objectToWorld}},
        {"projection set earlier", [] {}, {mvp}},
        {"world changed", [&] { device->SetWorldMatrix(moved); }, {mvp, objectToWorld}},
        {"nothing changed", [] {}, {mvp}},
        {"program made current",
         [&] { UseTestProgram(*device, program, values.Pack()); },
         {mvp, objectToWorld}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.step);
        step.change();
        // Cleared after the change and before the draw, so the comparison sees just what the draw
        // itself uploads.
        s_MatrixLocations.clear();
        DrawQuad(program.output.channels);
        EXPECT_EQ(s_MatrixLocations, step.uploads);
    }
    table.glUniformMatrix4fv = s_RealMatrix4;
}

TEST_F(GlslProgramTest, ConstantBufferValuesReachTheDraw)
{
    // A block member set per draw is written into its buffer, not sent as a
    // uniform at its byte offset.
    TestProgram tinted(*device,
                       ES3Program("layout(std140) uniform Props { vec4 _Pad[3]; vec4 _Tint; };\n",
                                  "_Tint + _Pad[0] * 0.0")
                           .c_str());
    ASSERT_TRUE(tinted.program != nullptr && tinted.program->IsSupported());
    // No value is named, so the packed tint is zero and the green can come only from the
    // SetShaders call below.
    TestValueBuffer none(tinted.Params());
    UseTestProgram(*device, tinted, none.Pack());
    const std::vector<GfxShaderPassValue> tint = {{ID("_Tint"), kShaderPassValueVector, 0, 0, 0}};
    device->SetShaders(PassOf(tint, Words({0, 1, 0, 1})));
    ClearTo(0, 0, 0);
    DrawQuad(tinted.output.channels);
    // 32 pixels are the whole 8 x 4 display.
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(0, 255, 0, 255)));

    // Packed values: the block's follow the set's own, the texture's record
    // comes after them.
    TestProgram textured(*device, ES3Program("layout(std140) uniform Props2 { vec4 _Tint2; };\n"
                                             "uniform vec4 _Color;\n"
                                             "uniform lowp sampler2D _MainTex;\n",
                                             "texture(_MainTex, vs_TEXCOORD0) * _Tint2 * _Color")
                                      .c_str());
    ASSERT_TRUE(textured.program != nullptr && textured.program->IsSupported());
    TestValueBuffer values(textured.Params());
    values.SetVector("_Color", 1, 1, 1, 1);
    // White times this yellow gives the same tint as in the first test, so ExpectTintedQuad
    // applies here too.
    values.SetVector("_Tint2", 1, 1, 0, 1);
    values.SetTexture("_MainTex", texture);
    UseTestProgram(*device, textured, values.Pack());
    ClearTo(0, 0, 255);
    DrawQuad(textured.output.channels);
    ExpectTintedQuad(ReadDisplay(), 0, 0.0f);
}

// The labels are read back from GL by object name, which shows that they reached the driver.
TEST_F(GlslProgramTest, ProgramsAndTexturesTakeDebugLabelsByName)
{
    TestProgram program(*device, kTexturedES3.c_str());
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(device->GL().Caps().gles.supportsDebugLabel);
    device->SetGpuProgramName(program.program, "Tinted");
    device->SetTextureName(texture, "Checker");
    char label[32] = {};
    int length = 0;
    device->GL().GetObjectLabel(kGLLabelProgram, program.Glsl()->GetGLProgram(), sizeof(label),
                                &length, label);
    EXPECT_STREQ(label, "Tinted");
    // GetNativeTexturePointer carries the GL name inside a pointer, so it is narrowed to 32 bits
    // again.
    device->GL().GetObjectLabel(kGLLabelTexture,
                                uint32_t(uintptr_t(device->GetNativeTexturePointer(texture))),
                                sizeof(label), &length, label);
    EXPECT_STREQ(label, "Checker");
}

// A min filter that uses mip levels would leave a GL texture without them incomplete, so GL_LINEAR
// is expected in place of the trilinear setting.
TEST_F(GlslProgramTest, SamplingSettingsOfATextureWithoutMipsDropTrilinear)
{
    TextureID fresh = device->CreateTextureID();
    TextureSamplingSettings trilinear;
    trilinear.filter = 2;
    trilinear.wrap = 0;
    device->SetTextureParams(fresh, kTexDim2D, trilinear);
    const uint32_t name = uint32_t(uintptr_t(device->GetNativeTexturePointer(fresh)));
    ASSERT_NE(name, 0u) << "a texture that was never uploaded gets its GL name";
    GLEntryPoints& g = device->GL().gl;
    // glGetTexParameteriv asks about the texture bound to the active unit. This check backs the
    // query below, which relies on SetTextureParams having left `fresh` bound.
    EXPECT_EQ(device->GL().UnitTexture(0), name);
    GLint minFilter = 0;
    g.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
    device->DeleteTexture(fresh);
}

TEST_F(GlslProgramTest, PerDrawTexturesBindOnTheirParametersUnit)
{
    TestProgram program(*device, kTexturedES3.c_str());
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    TestValueBuffer values(program.Params());
    values.SetVector("_Color", 1, 1, 1, 1);
    // _MainTex is left out of the packed values, so the texture on display has to come from the
    // per-draw entry.
    UseTestProgram(*device, program, values.Pack());

    // A 1 x 1 magenta texture replaces the missing one for this draw.
    const uint8_t magenta[] = {255, 0, 255, 255};
    TextureID other = device->CreateTextureID();
    device->UploadTexture2D(other, kTexDim2D, magenta, 4, 1, 1, kTexFormatRGBA32, 1, 0, 0);
    // Two words have room for an ID of up to 8 bytes.
    std::vector<uint32_t> buffer(2);
    memcpy(buffer.data(), &other, sizeof(other));
    // A name alone doesn't pick a parameter; the dimension has to match too. The 3D entry must be
    // passed over, and the 2D one binds. White as _Color then leaves the magenta unchanged.
    const std::vector<GfxShaderPassValue> entries = {
        {ID("_MainTex"), 0, uint8_t(kTexDim3D), 0, 0},  // no 3D texture of that name
        {ID("_MainTex"), 0, uint8_t(kTexDim2D), 0, 0}};
    device->SetShaders(PassOf(entries, buffer));
    ClearTo(0, 0, 0);
    DrawQuad(program.output.channels);
    EXPECT_EQ(ReadDisplay(), std::vector<uint32_t>(32, RGBA(255, 0, 255, 255)));
    device->DeleteTexture(other);
}

TEST_F(GlslProgramTest, VertexTexturesWithoutVertexTextureUnitsFail)
{
    GraphicsCapsGLES& gles = device->GL().Caps().gles;
    const int units = gles.maxVertexTextureUnits;
    // Zero just while the program is created. The limit is put back before the assertions, so a
    // failed one can't leave it changed.
    gles.maxVertexTextureUnits = 0;
    const std::string text = std::string("!!GLES3#ifdef VERTEX\n#version 300 es\n"
                                         "uniform highp sampler2D _Height;\n"
                                         "in highp vec4 in_POSITION0;\n"
                                         "void main() { gl_Position = in_POSITION0 + "
                                         "texture2D(_Height, vec2(0.0)); }\n#endif\n") +
                             "#ifdef FRAGMENT\n#version 300 es\n"
                             "layout(location = 0) out highp vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n#endif\n";
    // Two messages are expected by two routes: this error through TestLog, and the note naming the
    // shader in the captured console text.
    TestLog::ExpectError("GLES20: vprog textures are used, but not supported.\n");
    ConsoleCapture capture;
    TestProgram program(*device, text.c_str(), "Test/Displaced");
    gles.maxVertexTextureUnits = units;
    ASSERT_NE(program.program, nullptr);
    EXPECT_FALSE(program.program->IsSupported());
    EXPECT_NE(ConsoleCapture::Text().find(
                  "Note: Creation of internal variant of shader 'Test/Displaced' failed.\n"),
              std::string::npos);
}

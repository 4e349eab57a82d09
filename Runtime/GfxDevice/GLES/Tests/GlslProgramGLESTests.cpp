/*
 * Runs shader texts holding a vertex and a fragment stage through the device, and checks both the
 * pixels drawn and the fragment source handed to OpenGL ES. Prepare builds the quad, the texture
 * and the identity matrices for the current device and Release undoes it, so a test can change to
 * an ES 2.0 device halfway. A test then creates a program, packs its values, makes it active,
 * draws and compares the 8 x 4 display pixel by pixel. The ES 2.0 test also swaps a recording
 * function into the device's table of entry points, which keeps its data in file-level variables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GLES/Tests/GLCallCounter.h"
#include "Runtime/GfxDevice/GLES/Tests/GfxDeviceGLESTestFixture.h"
#include "Runtime/GfxDevice/GLES/Tests/GlslProgramTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A textured quad tinted by _Color, on OpenGL ES 3.
const char kTexturedES3[] = "!!GLES3"
                            "#ifdef VERTEX\n"
                            "#version 300 es\n"
                            "uniform highp mat4 glstate_matrix_mvp;\n"
                            "in highp vec4 in_POSITION0;\n"
                            "in highp vec2 in_TEXCOORD0;\n"
                            "out highp vec2 vs_TEXCOORD0;\n"
                            "void main() {\n"
                            "  vs_TEXCOORD0 = in_TEXCOORD0;\n"
                            "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
                            "}\n"
                            "#endif\n"
                            "#ifdef FRAGMENT\n"
                            "#version 300 es\n"
                            "precision highp float;\n"
                            "uniform vec4 _Color;\n"
                            "uniform lowp sampler2D _MainTex;\n"
                            "in highp vec2 vs_TEXCOORD0;\n"
                            "layout(location = 0) out vec4 SV_Target0;\n"
                            "void main() { SV_Target0 = texture(_MainTex, vs_TEXCOORD0) * _Color; }\n"
                            "#endif\n";

// The same on OpenGL ES 2.0; the fragment names a default precision after
// its version and extension lines.
const char kFragmentES2[] = "#version 100\n"
                            "#extension GL_OES_standard_derivatives : enable\n"
                            "precision mediump float;\n"
                            "uniform vec4 _Color;\n"
                            "uniform lowp sampler2D _MainTex;\n"
                            "varying highp vec2 xlv_TEXCOORD0;\n"
                            "void main() { gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * _Color; }";
// The fragment stage is spliced in from kFragmentES2, because the test below compares the recorded
// source with that same text.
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

// Five packed floats, 20 bytes. The layout in Prepare gives the position offset 0 and the texture
// coordinate offset 12, and DrawQuad uses the size as stride, so a new field has to be carried
// into both.
struct QuadVertex
{
    float x, y, z, u, v;
};

// The last fragment text that reached glShaderSource.
std::string s_FragmentSource;
// An entry point has no room for user data, so the real functions are kept here. Both must be set
// before RecordShaderSource is installed.
void(GL_APIENTRY* s_RealShaderSource)(GLuint, GLsizei, const GLchar* const*, const GLint*);
void(GL_APIENTRY* s_RealGetShaderiv)(GLuint, GLenum, GLint*);
// Stands in for glShaderSource: notes the fragment text, then always forwards the call unchanged,
// so compiling goes on as usual. The signature and GL_APIENTRY have to match the table's pointer
// type.
void GL_APIENTRY RecordShaderSource(GLuint shader, GLsizei count, const GLchar* const* text,
                                    const GLint* lengths)
{
    GLint type = 0;
    s_RealGetShaderiv(shader, GL_SHADER_TYPE, &type);
    // Vertex sources are passed over, and so is a text sent in several pieces, since text[0] would
    // be only its beginning.
    if (type == GL_FRAGMENT_SHADER && count == 1)
        s_FragmentSource = text[0];
    s_RealShaderSource(shader, count, text, lengths);
}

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
        Release();
        GfxDeviceGLESTest::TearDown();
    }
    // Kept apart from SetUp because SwitchToES2 needs it a second time: everything made here
    // belongs to one device and has to be made anew for the next.
    void Prepare()
    {
        if (device == nullptr)
            return;
        SetGfxDevice(device);
        // With identity matrices the vertex positions are clip coordinates, so the quad from -1 to
        // 1 fills the display.
        Matrix4x4f identity;
        identity.SetIdentity();
        device->SetProjectionMatrix(identity);
        device->SetViewMatrix(identity);
        GfxRasterState noCulling;
        noCulling.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCulling));

        VertexChannelsLayout layout;
        layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        layout.channels[kShaderChannelTexCoord0] = {0, 12, kChannelFormatFloat, 2};
        declaration = device->GetVertexDeclaration(layout);
        // Strip order: bottom left, bottom right, top left, top right, which gives two triangles
        // sharing the diagonal. The v coordinate grows upwards, so the first row of texels ends up
        // at the bottom.
        const QuadVertex quad[] = {
            {-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
        quadBuffer = device->CreateVertexBuffer();
        device->UpdateVertexBuffer(quadBuffer, kGfxBufferStatic, kGfxBufferModeImmutable,
                                   sizeof(quad), quad, 0);

        // 2 x 2 texels, bottom row red and green, top row blue and white.
        const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, texels, sizeof(texels), 2, 2,
                                kTexFormatRGBA32, 1, 0, 0);
        // With nearest sampling each quarter shows one texel's exact colour; filtering would blend
        // the four near their borders.
        TextureSamplingSettings nearest;
        nearest.filter = 0;
        nearest.wrap = 1;
        device->SetTextureParams(texture, kTexDim2D, nearest);
    }
    // Has to run while the device that made these objects still exists, hence before DestroyDevice
    // and before the base TearDown.
    void Release()
    {
        if (device == nullptr)
            return;
        device->DeleteVertexBuffer(quadBuffer);
        device->DeleteTexture(texture);
        SetGfxDevice(nullptr);
    }
    // The order matters: objects are released to the old device, the device is replaced, and only
    // then are they rebuilt. References taken from the old device beforehand are no longer valid.
    void SwitchToES2()
    {
        Release();
        DestroyDevice();
        MakeDevice(kRenderingAPIOpenGLES2);
        Prepare();
    }

    void DrawQuad(const ChannelAssigns* channels)
    {
        VertexStreamSource stream{quadBuffer, sizeof(QuadVertex), 0};
        DrawBuffersRange range;
        range.topology = kPrimitiveTriangleStrip;
        range.vertexCount = 4;
        device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, channels);
    }
    // Takes bytes and divides by 255, so a pixel left untouched reads back as the same bytes.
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
                // Texture coordinate at the pixel's centre. Without offset, x = 3 gives 0.4375
                // (left) and x = 4 gives 0.5625 (right). With offset 0.5, x = 4 gives 0.0625 and x
                // = 7 gives 0.4375, so all visible columns are left ones. No centre falls on 0.5
                // itself.
                const float u = (x + 0.5f) / 8.0f - uOffset;
                const bool right = u >= 0.5f, top = y >= 2;
                // The tint (1, 1, 0) removes blue: red and green texels stay, blue turns black and
                // white turns yellow.
                const uint32_t expected = !top ? (right ? RGBA(0, 255, 0, 255) : RGBA(255, 0, 0, 255))
                                               : (right ? RGBA(255, 255, 0, 255) : RGBA(0, 0, 0, 255));
                EXPECT_EQ(pixels[y * 8 + x], expected) << x << "," << y;
            }
    }

    VertexDeclaration* declaration = nullptr;
    VertexBuffer* quadBuffer = nullptr;
    TextureID texture = 0;
};
}  // namespace

TEST_F(GlslProgramTest, TexturedProgramDrawsExactColoursAndFollowsTheWorldMatrix)
{
    TestProgram program(*device, kTexturedES3);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    TestValueBuffer values(program.Params());
    values.SetVector("_Color", 1, 1, 0, 1);
    values.SetTexture("_MainTex", texture);
    // The values are packed to the program's own parameters and set once; both draws below use
    // them.
    UseTestProgram(*device, program, values.Pack());
    EXPECT_TRUE(device->IsShaderActive(kShaderVertex));
    EXPECT_TRUE(device->IsShaderActive(kShaderFragment));
    EXPECT_FALSE(device->IsShaderActive(kShaderGeometry));

    // Full blue occurs nowhere in the tinted quad, so any pixel the draw misses fails the
    // comparison.
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    ExpectTintedQuad(ReadDisplay(), 0, 0.0f);

    // Moved half the display to the right: the left half keeps the clear colour.
    Matrix4x4f world;
    world.SetIdentity();
    // Clip space is 2 units wide, so 1 unit is half the display, or 4 of 8 columns. The quad's
    // right half leaves the display, and its texture coordinate reaches 0.5 at the right edge.
    world.Translate(Vector3f(1.0f, 0.0f, 0.0f));
    // The program is not set again after this, so the second draw has to pick up the new matrix by
    // itself.
    device->SetWorldMatrix(world);
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    std::vector<uint32_t> pixels = ReadDisplay();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixels[y * 8 + x], RGBA(0, 0, 255, 255)) << x << "," << y;
    ExpectTintedQuad(pixels, 4, 0.5f);
}

TEST_F(GlslProgramTest, ES2FragmentGetsThePrecisionLineAfterItsPreamble)
{
    SwitchToES2();
    // The check concerns ES 2.0 alone, so the test stops if the context has another level.
    ASSERT_EQ(device->GL().Caps().gles.contextLevel, kGLContextLevelES20);
    // A reference to the device's own table, so the assignment below redirects the device's calls.
    // It is taken after the switch, since the earlier device is gone.
    GLEntryPoints& table = device->GL().gl;
    s_RealShaderSource = table.glShaderSource;
    s_RealGetShaderiv = table.glGetShaderiv;
    table.glShaderSource = &RecordShaderSource;
    // Emptied so that the comparison fails if no fragment source arrives.
    s_FragmentSource.clear();
    TestProgram program(*device, kTexturedES2.c_str());
    // Put back before the first ASSERT, which could otherwise leave the test with the recorder
    // still installed.
    table.glShaderSource = s_RealShaderSource;
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    const std::string source = kFragmentES2;
    // The first "precision" follows the version and extension lines. The expected text is that
    // preamble, one added precision line, then the body with its own, so the line stands twice in
    // a row.
    const size_t bodyStart = source.find("precision");
    EXPECT_EQ(s_FragmentSource,
              source.substr(0, bodyStart) + "precision mediump float;\n" + source.substr(bodyStart));

    // Drawing as well shows that the source with the added line still compiles and gives the same
    // colours as on ES 3.
    TestValueBuffer values(program.Params());
    values.SetVector("_Color", 1, 1, 0, 1);
    values.SetTexture("_MainTex", texture);
    UseTestProgram(*device, program, values.Pack());
    ClearTo(0, 0, 255);
    DrawQuad(program.output.channels);
    ExpectTintedQuad(ReadDisplay(), 0, 0.0f);
}

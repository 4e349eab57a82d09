/*
 * Checks how shaders and programs are compiled, linked, checked and deleted, and what is reported
 * when a step fails. Compiling and linking only start the work; `CheckShader` and `CheckProgram`
 * fetch the result, and on failure they print or log, delete the object and set the caller's name
 * to `kGLInvalidName`. Anything a test wants to know from GL about a failed object must therefore
 * be read before the check. Output is observed on two channels, the console and the engine log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxGLES/Tests/GLCallCounter.h"
#include "Runtime/GfxGLES/Tests/GLESTestContext.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// `#version` has to be the very first line of GLSL ES 3.00 source, so the literals begin with it.
// This shader writes `uv`, which the good fragment shader reads, so the two link.
const char* const kVertexSource = "#version 300 es\n"
                                  "in vec4 position;\n"
                                  "out vec2 uv;\n"
                                  "void main() { uv = position.xy; gl_Position = position; }\n";
const char* const kFragmentSource = "#version 300 es\n"
                                    "precision mediump float;\n"
                                    "in vec2 uv;\n"
                                    "out vec4 color;\n"
                                    "void main() { color = vec4(uv, 0.0, 1.0); }\n";
// Uses a name that is not declared, which fails at compile time. The offending line is searched
// for later in the printed source.
const char* const kBrokenFragmentSource = "#version 300 es\n"
                                          "precision mediump float;\n"
                                          "out vec4 color;\n"
                                          "void main() { color = undeclared; }\n";
// Links only with a vertex shader that writes "normal".
const char* const kMismatchedFragmentSource = "#version 300 es\n"
                                              "precision mediump float;\n"
                                              "in vec3 normal;\n"
                                              "out vec4 color;\n"
                                              "void main() { color = vec4(normal, 1.0); }\n";

// Replaces answers of glGetShaderiv; others go to GL.
struct ShaderQueryFake
{
    // Saved from the table before `Call` replaces it there. The static fields keep their values
    // between tests.
    static inline PFNGLGETSHADERIVPROC real = nullptr;
    // A negative value lets GL's answer through. Zero cannot serve for that, since a length of 0
    // is exactly what the tests want to fake.
    static inline GLint logLength = -1;
    static inline GLint sourceLength = -1;

    static void GL_APIENTRY Call(GLuint shader, GLenum name, GLint* value)
    {
        // Asks GL first, so the compile status and other queries stay genuine and just the two
        // lengths may be overwritten.
        real(shader, name, value);
        if (name == GL_INFO_LOG_LENGTH && logLength >= 0)
            *value = logLength;
        if (name == GL_SHADER_SOURCE_LENGTH && sourceLength >= 0)
            *value = sourceLength;
    }
};

// Compares whole texts; a text that merely contains the wanted one does not count.
bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}
}  // namespace

using GLShaders = GLESTest;

// Follows a vertex and fragment pair from source to deletion and expects no console output on the
// way, which the last line verifies.
TEST_F(GLShaders, GoodShadersCompileAndLink)
{
    ConsoleCapture console;
    int& logReads = CountCalls<&GLEntryPoints::glGetShaderInfoLog>(gl.gl);
    int& attaches = CountCalls<&GLEntryPoints::glAttachShader>(gl.gl);
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, kVertexSource);
    uint32_t fragment = gl.CompileShader(kGLShaderFragment, kFragmentSource);
    EXPECT_TRUE(gl.CheckShader(vertex));
    EXPECT_TRUE(gl.CheckShader(fragment));
    EXPECT_EQ(logReads, 0) << "a shader that compiles returns without reading the log";
    // The three zeros stand for stages that are absent. They must not be attached, hence two
    // attach calls.
    uint32_t program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
    EXPECT_EQ(attaches, 2);
    gl.LinkProgram(program);
    EXPECT_TRUE(gl.CheckProgram(program));
    EXPECT_NE(program, kGLInvalidName);
    // The program is already linked and keeps working without the shader objects, so they can go
    // before it is used.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    EXPECT_EQ(vertex, kGLInvalidName);

    // Deleting the program in use first switches to program 0.
    gl.UseProgram(program, false);
    uint32_t deleted = program;
    gl.DeleteProgram(program);
    EXPECT_EQ(program, kGLInvalidName);
    EXPECT_EQ(gl.CurrentProgram(), 0u);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    // GL only marks a program for deletion while it is in use. That the name is gone at once
    // proves the switch to 0 came first.
    EXPECT_FALSE(glIsProgram(deleted));
    EXPECT_TRUE(console.Texts().empty());
}

TEST_F(GLShaders, DeletingNoObjectCallsNothing)
{
    int& shaders = CountCalls<&GLEntryPoints::glDeleteShader>(gl.gl);
    int& programs = CountCalls<&GLEntryPoints::glDeleteProgram>(gl.gl);
    // Neither 0 nor `kGLInvalidName` stands for an object. Both must skip the GL call and still
    // leave the variable at `kGLInvalidName`.
    for (uint32_t name : {0u, kGLInvalidName})
    {
        uint32_t shader = name, program = name;
        gl.DeleteShader(shader);
        gl.DeleteProgram(program);
        EXPECT_EQ(shader, kGLInvalidName);
        EXPECT_EQ(program, kGLInvalidName);
    }
    EXPECT_EQ(shaders, 0);
    EXPECT_EQ(programs, 0);
}

// Checks the order of the printed blocks: heading, source, failed stage, then the compiler's log.
TEST_F(GLShaders, FailedCompilePrintsSourceStageAndLog)
{
    uint32_t shader = gl.CompileShader(kGLShaderFragment, kBrokenFragmentSource);
    // Reads the log straight from GL beforehand, because `CheckShader` deletes the failed shader
    // and its log with it.
    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    std::string log(size_t(logLength), '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, log.data());
    // The reported length includes the terminating null, so the string is cut back to its real
    // text.
    log.resize(strlen(log.c_str()));
    ASSERT_FALSE(log.empty());

    ConsoleCapture console;
    uint32_t name = shader;
    EXPECT_FALSE(gl.CheckShader(shader));
    EXPECT_EQ(shader, kGLInvalidName);
    EXPECT_FALSE(glIsShader(name));
    std::vector<std::string> texts = console.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "-------- Shader compilation failed\n");
    auto failed = std::find(texts.begin(), texts.end(), "-------- failed compiling:\n");
    ASSERT_NE(failed, texts.end());
    // The stage is named in the text right after this marker, so there has to be one before the
    // iterator is dereferenced.
    ASSERT_NE(failed + 1, texts.end());
    EXPECT_NE((failed + 1)->find("fragment evaluation shader"), std::string::npos);
    auto error = std::find(texts.begin(), texts.end(), "-------- GLSL error:\n\n");
    ASSERT_NE(error, texts.end());
    EXPECT_LT(failed, error);
    std::string source, after;
    // The source may arrive in several pieces, so the texts between the heading and the marker are
    // joined before searching. The same goes for the log after its own heading.
    for (auto it = texts.begin() + 1; it != failed; ++it)
        source += *it;
    for (auto it = error + 1; it != texts.end(); ++it)
        after += *it;
    EXPECT_NE(source.find("color = undeclared;"), std::string::npos);
    // Compares just the first line of the log, which is enough to recognise it.
    EXPECT_NE(after.find(log.substr(0, log.find('\n'))), std::string::npos);
}

TEST_F(GLShaders, FailedCompileWithoutSourceOrLog)
{
    ShaderQueryFake::real = gl.gl.glGetShaderiv;
    gl.gl.glGetShaderiv = &ShaderQueryFake::Call;

    // A log but no source: only the error block.
    ShaderQueryFake::sourceLength = 0;
    ShaderQueryFake::logLength = -1;
    {
        // The compile really fails and has a log; only the source length is faked as 0. The scope
        // ends this capture before the next one starts.
        ConsoleCapture console;
        uint32_t shader = gl.CompileShader(kGLShaderFragment, kBrokenFragmentSource);
        EXPECT_FALSE(gl.CheckShader(shader));
        std::vector<std::string> texts = console.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "-------- GLSL error:\n\n");
        EXPECT_FALSE(Contains(texts, "-------- Shader compilation failed\n"));
    }

    // No log at all: an error in the engine log.
    ShaderQueryFake::logLength = 0;
    // Announced before the check that triggers it. The faked source length is still 0 here, so
    // neither source nor log is available.
    TestLog::ExpectError("GLSL compilation failed, no infolog provided");
    ConsoleCapture console;
    uint32_t shader = gl.CompileShader(kGLShaderFragment, kBrokenFragmentSource);
    EXPECT_FALSE(gl.CheckShader(shader));
    EXPECT_EQ(shader, kGLInvalidName);
    // Back to pass-through, since these fields are shared by the whole process.
    ShaderQueryFake::logLength = ShaderQueryFake::sourceLength = -1;
}

// Both shaders compile, as each is valid alone. Linking fails because the fragment shader reads
// `normal` and the vertex shader writes only `uv`.
TEST_F(GLShaders, FailedLinkReportsTheLogAsAnError)
{
    uint32_t vertex = gl.CompileShader(kGLShaderVertex, kVertexSource);
    uint32_t fragment = gl.CompileShader(kGLShaderFragment, kMismatchedFragmentSource);
    ASSERT_TRUE(gl.CheckShader(vertex));
    ASSERT_TRUE(gl.CheckShader(fragment));
    uint32_t program = gl.CreateProgramWithShaders(vertex, 0, 0, 0, fragment);
    gl.LinkProgram(program);
    GLint logLength = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &logLength);
    // The expected message is built from this log, so an empty one would make the comparison
    // meaningless.
    ASSERT_GT(logLength, 0);
    std::string log(size_t(logLength), '\0');
    glGetProgramInfoLog(program, logLength, nullptr, log.data());
    log.resize(strlen(log.c_str()));

    // The text must match completely, so it is formatted from the log GL gave, whose wording
    // depends on the driver.
    TestLog::ExpectError(FormatString("-------- GLSL link error: %s\n\n", log.c_str()).c_str());
    EXPECT_FALSE(gl.CheckProgram(program));
    EXPECT_EQ(program, kGLInvalidName);
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
}

TEST_F(GLShaders, ComputeProgramLinks)
{
    // Compute shaders and storage buffers need GLSL ES 3.10, unlike the other sources here. The
    // program is linked but not dispatched, so no buffer has to be bound.
    const char* source = "#version 310 es\n"
                         "layout(local_size_x = 1) in;\n"
                         "layout(std430, binding = 0) buffer Data { uint values[]; };\n"
                         "void main() { values[gl_GlobalInvocationID.x] = 7u; }\n";
    uint32_t shader = gl.CompileShader(kGLShaderCompute, source);
    ASSERT_TRUE(gl.CheckShader(shader));
    uint32_t program = gl.CreateComputeProgram(shader);
    EXPECT_TRUE(gl.CheckProgram(program));
    gl.DeleteShader(shader);
    gl.DeleteProgram(program);
}

/*
 * Checks the steps a shader program's text goes through: cutting out the blocks of one define,
 * deciding whether the current renderer skips the text, and reporting texts no program can be made
 * from. The extraction tests work on strings alone, while the skipping test depends on the device
 * set as current. Expected errors are announced to the log capture before the call that raises
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/Tests/RendererDevice.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Passes a null remainder on as null, so both ways of calling ExtractIfdefBlocks can be tested
// through one helper.
std::string Extract(const char* name, const std::string& source, std::string* remainder)
{
    EngineString rest;
    EngineString body = ExtractIfdefBlocks(name, EngineString(source.c_str()),
                                           remainder != nullptr ? &rest : nullptr);
    if (remainder != nullptr)
        *remainder = rest.c_str();
    return body.c_str();
}
}  // namespace

TEST(ExtractIfdefBlocks, CutsTheNamedBlocksWithTheirNestedIfs)
{
    struct Case
    {
        const char* source;
        const char* body;
        const char* remainder;
    };
    // The body begins right after the name, so the white space that ends the name stays in it. In
    // the case with two blocks, the tab and "one" are joined to " two", and the remainder closes
    // up to "-mid--end".
    const Case cases[] = {
        // No block: everything remains.
        {"void f();\n", "", "void f();\n"},
        // A longer name that starts with the name is another define.
        {"#ifdef VERTEXLIGHT_ON\nx\n#endif\n#ifdef VERTEX\nv\n#endif\nc", "\nv\n",
         "#ifdef VERTEXLIGHT_ON\nx\n#endif\n\nc"},
        // A nested "#if" (and "#ifdef") stays inside the block.
        {"a#ifdef VERTEX\n#if A\n1\n#else\n2\n#endif\n#ifdef B\n3\n#endif\nv\n#endif\nb",
         "\n#if A\n1\n#else\n2\n#endif\n#ifdef B\n3\n#endif\nv\n", "a\nb"},
        // Two blocks are joined; the text between them remains.
        {"#ifdef VERTEX\tone#endif-mid-#ifdef VERTEX two#endif-end", "\tone two", "-mid--end"},
        // A block without its "#endif" ends the search.
        {"#ifdef VERTEX\nno end", "", "#ifdef VERTEX\nno end"},
        // The name at the very end has no white space after it.
        {"#ifdef VERTEX", "", "#ifdef VERTEX"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        std::string remainder;
        EXPECT_EQ(Extract("VERTEX", c.source, &remainder), c.body);
        EXPECT_EQ(remainder, c.remainder);
        // Leaving out the remainder must not change the body that is returned.
        EXPECT_EQ(Extract("VERTEX", c.source, nullptr), c.body);
    }
}

// Only texts known to belong to another renderer are skipped. The last four rows expect 0 even on
// Metal, so an unknown text goes on to program creation, where it can be reported.
TEST(GpuProgramSkipping, NoGraphicsUsesEveryTextAndMetalOnlyItsOwn)
{
    struct Case
    {
        const char* text;
        int skippedNoGraphics;
        int skippedMetal;
    };
    const Case cases[] = {
        {"!!GLES3 x", 0, 1},  {"!!GLES x", 0, 1}, {"!!GLES31AEP", 0, 1}, {"metal_vs x", 0, 0},
        {"metal_fs x", 0, 0}, {"!!GLSL x", 0, 1}, {"vs_3_0 x", 0, 1},    {"!!GL2x x", 0, 0},
        {"agal_vs x", 0, 0},  {"!!error", 0, 0},  {"unknown", 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Both devices live only for one round of the loop, so the current device is cleared
        // before they go out of scope.
        RendererDevice none(kGfxRendererNone);
        SetGfxDevice(&none);
        EXPECT_EQ(IsGpuProgramSkipped(c.text), c.skippedNoGraphics);
        RendererDevice metal(kGfxRendererMetal);
        SetGfxDevice(&metal);
        EXPECT_EQ(IsGpuProgramSkipped(c.text), c.skippedMetal);
        SetGfxDevice(nullptr);
    }
}

TEST(GpuProgramCreation, ErrorTextsReportAndMakeNothing)
{
    RendererDevice device(kGfxRendererNone);
    SetGfxDevice(&device);
    GpuProgramCreateOutput output;
    {
        // The message for "!!error" is expected on the console, not as a logged error. The inner
        // scope ends the capture before the logged errors below.
        ConsoleCapture capture;
        EXPECT_EQ(device.CreateGpuProgram("!!error", output), nullptr);
        EXPECT_EQ(ConsoleCapture::Text(), "Shader had programs with errors, disabling subshader\n");
    }
    const char* const kVariant = "Failed to create a shader variant (starts with '%s'). You "
                                 "probably have precompiled shader asset from an old Tavix "
                                 "version.";
    struct Case
    {
        const char* text;
        const char* quoted;
    };
    // The message quotes at most the first ten characters: the 40-character text is cut to
    // "0123456789", and "!!ARBvp1.0" is exactly ten long.
    const Case cases[] = {
        {"abc", "abc"},
        {"0123456789abcdefghijklmnopqrstuvwxyzABCD", "0123456789"},
        {"!!ARBvp1.0 obsolete", "!!ARBvp1.0"},
    };
    for (const Case& c : cases)
    {
        TestLog::ExpectError(FormatString(kVariant, c.quoted).c_str());
        EXPECT_EQ(device.CreateGpuProgram(c.text, output), nullptr);
    }
    TestLog::ExpectError("GpuProgram creation error: empty shader string");
    EXPECT_EQ(device.CreateGpuProgram("", output), nullptr);
    // The same output went through every failed call, so none of them may have left parameters in
    // it.
    EXPECT_EQ(output.parameters, nullptr);
    SetGfxDevice(nullptr);
}

TEST(GpuProgramCreation, ThreadableDevicesRefuseMainThreadPrograms)
{
    RendererDevice device(kGfxRendererNone);
    TestLog::ExpectError(
        "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
    // Called directly on the object, so no current device has to be set. The refusal shows only as
    // the logged error.
    device.SetShadersMainThread(nullptr, nullptr);
}

/*
 * Parses the entries of kShaderTestTexts one by one, dumps each tree as text, appends the parser's
 * findings and compares the result with the file of the same name in the golden directory. Since
 * the findings are part of the text, a changed message or line number fails the test just as a
 * changed tree does. The GLES tag is set before the loop because it helps decide which
 * platform-tagged subprograms are kept.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/Reader/Tests/ShaderTestTexts.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace
{
std::string GoldenPath(const char* name)
{
    return std::string(TAVIX_SHADER_READER_GOLDEN_DIR) + "/" + name + ".txt";
}

// The tree of every test text, read for an OpenGL ES 3 device, beside its
// golden dump. TAVIX_UPDATE_GOLDEN=1 writes the dumps instead.
TEST(ShaderReaderGolden, TreesMatchTheirDumps)
{
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    const GraphicsCapsGLES saved = gles;
    gles.shaderTagCount = 1;
    gles.shaderTags[0] = "gles3 ";
    // Only the variable's presence counts, so TAVIX_UPDATE_GOLDEN=0 also rewrites the dumps.
    const bool update = getenv("TAVIX_UPDATE_GOLDEN") != nullptr;
    for (const ShaderTestText& text : kShaderTestTexts)
    {
        SCOPED_TRACE(text.name);
        Shadron::ShaderErrors errors;
        Shadron::ParserShader* shader = Shadron::ParseShaderText(text.text.data(), text.text.size(),
                                                                 kGfxRendererOpenGLES3x, &errors);
        ASSERT_NE(shader, nullptr);
        std::string dump = Shadron::DumpParserShader(*shader).c_str();
        Shadron::DestroyParserShader(shader);
        for (const Shadron::ShaderError& error : errors.GetErrors())
            dump += std::string(error.warning ? "warning " : "error ") +
                    std::to_string(error.line) + ": " + error.message.c_str() + "\n";
        if (update)
        {
            // Binary mode here and in the read below keeps line ends untranslated, so the
            // comparison is byte for byte.
            std::ofstream(GoldenPath(text.name), std::ios::binary) << dump;
            continue;
        }
        std::ifstream file(GoldenPath(text.name), std::ios::binary);
        ASSERT_TRUE(file.good()) << GoldenPath(text.name);
        std::stringstream golden;
        golden << file.rdbuf();
        EXPECT_EQ(dump, golden.str());
    }
    gles = saved;
}
}  // namespace

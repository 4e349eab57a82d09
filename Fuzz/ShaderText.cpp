// The shader text reader: every input is read as a shader for an OpenGL ES 2
// and an OpenGL ES 3 device and without graphics. A text that gives no tree
// must say why in the error list, and no parse may leave states behind. A
// tree without errors is also built into a runtime shader, on a recording
// device.

#include <cstddef>
#include <cstdint>

#include "Fuzz/FuzzSeeds.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderBuilder.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/Reader/Tests/ShaderTestTexts.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool started = []
    {
        GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
        gles.shaderTags[0] = "gles ";
        gles.shaderTags[1] = "gles3 ";
        gles.shaderTagCount = 2;
        // Kept for the whole run.
        SetGfxDevice(new RecordingGfxDevice());
        return true;
    }();
    (void)started;

    for (int renderer : {kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererNone})
    {
        Shadron::ShaderErrors errors;
        Shadron::ParserShader* shader =
            Shadron::ParseShaderText(reinterpret_cast<const char*>(data), size, renderer, &errors);
        if (shader == nullptr && !errors.HasErrors())
            __builtin_trap();
        if (ShaderParser::StateCount() != 0)
            __builtin_trap();
        if (shader != nullptr)
            Shadron::DumpParserShader(*shader);
        if (shader != nullptr && !errors.HasErrors() && renderer == kGfxRendererOpenGLES3x)
        {
            ShaderDependencyList dependencies;
            Shadron::RuntimeShader* built =
                Shadron::BuildShader(*shader, dependencies, false, errors, nullptr);
            built->SelectActiveSubShader();
            TAVIX_DELETE(built, kMemShader);
            static_cast<RecordingGfxDevice&>(GetGfxDevice()).ClearCalls();
        }
        Shadron::DestroyParserShader(shader);
    }
    return 0;
}

FuzzSeeds MakeFuzzSeeds()
{
    using namespace std::string_view_literals;
    FuzzSeeds seeds;
    for (const ShaderTestText& text : kShaderTestTexts)
        seeds.push_back({text.name, FuzzBytes(text.text)});
    static const FuzzTextSeed kBroken[] = {
        {"bom-only", "\xEF\xBB\xBF"},
        {"comment-open", "Shader \"A\" { /* /* */ SubShader { Pass { } } }"},
        {"directives",
         "#LINE 7\nShader \"A\" {\n#warning w\n#error e\n SubShader { Pass { } } }\n#error"},
        {"subshader-without-pass", "Shader \"A\" { SubShader { } }"},
        {"texture-block-lasts", "Shader \"A\" { Properties { _T (\"T\", 2D) = \"white\" _C (\"C\", "
                                "Color) = (1,1,1,1) } }"},
        {"zero-byte", "Shader \"A\" { SubShader { Pass { \0 } } }"sv},
    };
    for (const FuzzTextSeed& seed : kBroken)
        seeds.push_back({seed.name, FuzzBytes(seed.text)});
    return seeds;
}

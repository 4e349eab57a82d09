/*
 * Turns shader text into runtime shaders and supplies stand-alone null devices for the shader
 * tests. The builder parses the text, copies each subshader and pass into runtime objects and then
 * frees the parsed tree; resolving light modes and selecting a subshader are left to the caller.
 * Each device makes itself current when constructed and puts the previous one back when destroyed.
 * On the way out the devices check that the objects they counted are gone, so they must outlive
 * the shaders that use them.
 */
#include "Runtime/Shaders/Tests/RuntimeShaderTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/Program.h"
#include "Runtime/Shaders/Reader/ParserTree.h"
#include "Runtime/Shaders/Reader/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"

using namespace Shadron;

namespace
{
// Adds to the tags already present, and a name that exists takes the new value.
void CopyTags(const ParserTagMap& from, ShaderTagMap& to)
{
    for (const auto& [name, value] : from)
        to[name] = value;
}
}  // namespace

// The caller owns the result. Text that does not parse fails the test without stopping it and
// still yields an empty shader, so callers never receive null.
RuntimeShader* BuildTestRuntimeShader(std::string_view text, const Object* shaderObject)
{
    ShaderErrors errors;
    ParserShader* parsed =
        ParseShaderText(text.data(), text.size(), kGfxRendererOpenGLES3x, &errors);
    EXPECT_NE(parsed, nullptr) << text;
    RuntimeShader* shader = TAVIX_NEW(RuntimeShader, kMemShader)();
    if (parsed == nullptr)
        return shader;
    for (const ParserSubShader* parsedSub : parsed->subShaders)
    {
        SubShader* sub = TAVIX_NEW(SubShader, kMemShader)();
        CopyTags(parsedSub->tags, sub->tags);
        sub->lod = parsedSub->lod;
        for (const ParserBasePass* base : parsedSub->passes)
        {
            // The kind decides which derived type the parsed pass is cast to. A pass of neither
            // kind handled here is skipped without a report.
            if (base->kind == kParserPassNormal)
            {
                const auto& parsedPass = *static_cast<const ParserPass*>(base);
                Pass* pass = TAVIX_NEW(Pass, kMemShader)(kPassKindNormal);
                pass->name = parsedPass.state.name;
                CopyTags(parsedPass.state.tags, pass->tags);
                // The programs below are created with the pass setting taken from this state, so
                // the conversion has to come first. Both steps are given the same list of read
                // properties.
                pass->state.Convert(parsedPass.state, &pass->readProperties);
                for (const ParserTextureStage& stage : parsedPass.textureStages)
                {
                    TextureCombinerDesc desc;
                    desc.textureName = stage.textureName;
                    desc.colorCombiner = stage.colorCombiner;
                    desc.alphaCombiner = stage.alphaCombiner;
                    pass->textureCombiners.push_back(desc);
                }
                for (int type = kProgramVertex; type < kProgramTypeCount; ++type)
                {
                    if (parsedPass.programs[type] == nullptr)
                        continue;
                    Program* program =
                        CreateProgram(*parsedPass.programs[type], type, pass->state.passSetting,
                                      &pass->readProperties, shaderObject);
                    pass->state.SetProgram(type, program);
                    // Gives back the reference that came with the creation, leaving the program to
                    // the pass state.
                    program->Release(kMemShader);
                }
                // Called once, after the loop has set every program type the pass has.
                pass->state.FinishPrograms();
                sub->AddPass(pass);
            }
            else if (base->kind == kParserPassGrab)
            {
                const auto& parsedPass = *static_cast<const ParserGrabPass*>(base);
                Pass* pass = TAVIX_NEW(Pass, kMemShader)(kPassKindGrab);
                pass->name = parsedPass.name;
                CopyTags(parsedPass.tags, pass->tags);
                sub->AddPass(pass);
            }
        }
        shader->subShaders.push_back(sub);
    }
    // The loops above read from the parsed tree up to their last step, so it can only go now.
    DestroyParserShader(parsed);
    return shader;
}

CombinerTestDevice::CombinerTestDevice() : m_Previous(GetGfxDevicePtr())
{
    SetGfxDevice(this);
}

CombinerTestDevice::~CombinerTestDevice()
{
    // A combiner still alive here belongs to a shader that outlived the device. Tests avoid that
    // by declaring the device before their shaders.
    EXPECT_EQ(liveCombiners, 0);
    SetGfxDevice(m_Previous);
}

TextureCombiners* CombinerTestDevice::CreateTextureCombiners(int count,
                                                             const TextureCombinerDesc* combiners,
                                                             const PropertySheet*, bool, bool)
{
    auto* made = TAVIX_NEW(TextureCombiners, kMemGfxDevice)();
    made->count = count;
    // Keeps the caller's array by pointer, so that array must live as long as the combiners.
    made->stages = combiners;
    ++liveCombiners;
    return made;
}

// Null is accepted and not counted. Clearing the caller's pointer makes a second call do nothing,
// so the live count drops once per object.
void CombinerTestDevice::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    if (combiners == nullptr)
        return;
    TAVIX_DELETE(combiners, kMemGfxDevice);
    combiners = nullptr;
    --liveCombiners;
}

namespace
{
// Carries only the support flag; applying it does nothing.
class TestGpuProgram : public GpuProgram
{
public:
    explicit TestGpuProgram(bool supported) { m_NotSupported = !supported; }
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};
}  // namespace

// The initializers save the device and the context level before the body overwrites them.
VariantTestDevice::VariantTestDevice()
    : m_Previous(GetGfxDevicePtr()), m_PreviousContextLevel(GetGraphicsCaps().gles.contextLevel)
{
    m_Renderer = kGfxRendererOpenGLES3x;
    GetGraphicsCaps().gles.contextLevel = 2;
    SetGfxDevice(this);
}

VariantTestDevice::~VariantTestDevice()
{
    EXPECT_EQ(liveGpuPrograms, 0);
    SetGfxDevice(m_Previous);
    GetGraphicsCaps().gles.contextLevel = m_PreviousContextLevel;
}

GpuProgram* VariantTestDevice::CreateGpuProgram(const char* source, GpuProgramCreateOutput& output)
{
    // Counts attempts, so a "fail" text raises this number but not the live one. A "refuse" text
    // does make a program, which is live and has to be destroyed like any other.
    ++createCalls;
    if (strstr(source, "fail") != nullptr)
        return nullptr;
    output.CreateChannels().Bind(kShaderChannelVertex, 0);
    ++liveGpuPrograms;
    return TAVIX_NEW(TestGpuProgram, kMemGfxDevice)(strstr(source, "refuse") == nullptr);
}

void VariantTestDevice::DestroyGpuProgram(GpuProgram* program)
{
    // Only keeps the count; the base class does the actual destruction.
    --liveGpuPrograms;
    NullGfxDevice::DestroyGpuProgram(program);
}

void VariantTestDevice::DestroySubProgram(Shadron::SubProgram* subProgram)
{
    ++destroyedSubPrograms;
    NullGfxDevice::DestroySubProgram(subProgram);
}

void VariantTestDevice::SetGpuProgramName(GpuProgram*, const char* name)
{
    // Stores a copy of the text, so the list stays valid after the caller's string is gone.
    names.push_back(name);
}

void VariantTestDevice::RegisterConstantBuffer(int nameID, int size)
{
    constantBuffers.emplace_back(nameID, size);
}

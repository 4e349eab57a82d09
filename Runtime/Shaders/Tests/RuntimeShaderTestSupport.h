#pragma once
// Runtime shaders for the tests, made from shader texts through the reader,
// and a null device that makes texture combiners.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Tests/ShaderAssetTestSupport.h"

class Object;

struct ShaderDeleter
{
    void operator()(Shadron::RuntimeShader* shader) const { TAVIX_DELETE(shader, kMemShader); }
};
using ShaderPtr = std::unique_ptr<Shadron::RuntimeShader, ShaderDeleter>;

// The capabilities as a test sets them, restored afterwards.
class CapsScope
{
public:
    CapsScope() : m_Saved(GetGraphicsCaps()) {}
    ~CapsScope() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

// Subshaders with their tags and LODs, passes with name, kind, tags, lighting,
// texture stages and programs (made for shaderObject, which may be null).
// Fails the test when the text is no shader.
Shadron::RuntimeShader* BuildTestRuntimeShader(std::string_view text,
                                               const Object* shaderObject = nullptr);

// Current for its lifetime; its combiners are real objects.
class CombinerTestDevice : public NullGfxDevice
{
public:
    CombinerTestDevice();
    ~CombinerTestDevice() override;

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props,
                                             bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;

    int liveCombiners = 0;

private:
    GfxDevice* m_Previous;
};

// A device with graphics whose GPU programs are made from any text: a text
// holding "refuse" makes an unsupported program, "fail" none. Counts what it
// is asked. Current for its lifetime, on an OpenGL ES 3 context level, so
// "!!GLES3" texts are for this device and "!!GLES " texts are not.
class VariantTestDevice : public NullGfxDevice
{
public:
    VariantTestDevice();
    ~VariantTestDevice() override;

    GpuProgram* CreateGpuProgram(const char* source, GpuProgramCreateOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void DestroySubProgram(Shadron::SubProgram* subProgram) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void RegisterConstantBuffer(int nameID, int size) override;
    void SetRenderer(int renderer) { m_Renderer = renderer; }

    int createCalls = 0;
    int liveGpuPrograms = 0;
    std::atomic<int> destroyedSubPrograms{0};
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> constantBuffers;

private:
    GfxDevice* m_Previous;
    int m_PreviousContextLevel;
};

// Programs from any text, the "gles3 " variants of shader texts, texture
// combiners, and the programs it was handed.
class PassTestDevice : public VariantTestDevice
{
public:
    PassTestDevice()
    {
        GetGraphicsCaps().gles.shaderTagCount = 1;
        GetGraphicsCaps().gles.shaderTags[0] = "gles3 ";
    }
    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* stages,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        return NewTestCombiners(count, stages);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        DeleteTestCombiners(combiners);
    }
    void SetShadersThreadable(GpuProgram* const* programs, GpuProgramParameters* const*,
                              const uint8_t* const*) override
    {
        for (int i = 0; i < kShaderStageCount; ++i)
            lastPrograms[i] = programs[i];
    }

    // By device stage.
    GpuProgram* lastPrograms[kShaderStageCount] = {};

private:
    GraphicsCapsScope m_Caps;
};

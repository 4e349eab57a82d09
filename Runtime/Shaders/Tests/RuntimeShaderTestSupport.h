#pragma once
// Runtime shaders for the tests, made from shader texts through the reader,
// and a null device that makes texture combiners.

#include <atomic>
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/RuntimeShader.h"

// Subshaders with their tags and LODs, passes with name, kind, tags, lighting
// and texture stages; no programs. Fails the test when the text is no shader.
Shadron::RuntimeShader* BuildTestRuntimeShader(std::string_view text);

// Current for its lifetime; its combiners are real objects.
class CombinerTestDevice : public NullGfxDevice
{
public:
    CombinerTestDevice();
    ~CombinerTestDevice() override;

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* combiners,
                                             const Shadron::PropertySheet* props, bool hasVertexColorOrLighting,
                                             bool usesAddSpecular) override;
    void DeleteTextureCombiners(TextureCombiners*& combiners) override;

    int liveCombiners = 0;

private:
    GfxDevice* m_Previous;
};

// A device with graphics whose GPU programs are made from any text: a text
// starting with "refuse" makes an unsupported program, "fail" none. Counts
// what it is asked. Current for its lifetime.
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

    int createCalls = 0;
    int liveGpuPrograms = 0;
    std::atomic<int> destroyedSubPrograms{0};
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> constantBuffers;

private:
    GfxDevice* m_Previous;
};

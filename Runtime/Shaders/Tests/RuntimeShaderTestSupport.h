#pragma once
// Runtime shaders for the tests, made from shader texts through the reader,
// and a null device that makes texture combiners.

#include <string>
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

#pragma once
// Shader assets for the tests: made from texts, named in a name map that the
// scope puts in its manager slot, with an error shader of their own.

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Shaders/Shader.h"

class ScriptMapper;
class TextureCombiners;
struct TextureCombinerDesc;

// Texture combiner objects for test devices that make them.
TextureCombiners* NewTestCombiners(int count, const TextureCombinerDesc* stages);
void DeleteTestCombiners(TextureCombiners*& combiners);

// A recording device that is the current device for its lifetime (the
// previous one afterwards) and makes combiner objects for fixed-function
// passes.
class InstalledRecordingDevice : public RecordingGfxDevice
{
public:
    InstalledRecordingDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~InstalledRecordingDevice() override { SetGfxDevice(m_Previous); }
    InstalledRecordingDevice(const InstalledRecordingDevice&) = delete;
    InstalledRecordingDevice& operator=(const InstalledRecordingDevice&) = delete;

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* stages,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        return NewTestCombiners(count, stages);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        DeleteTestCombiners(combiners);
    }

private:
    GfxDevice* m_Previous;
};

// A null device that records nothing, is the current device for its lifetime
// and makes combiner objects, so that passes without programs are supported
// (for benchmarks, where recording would grow without end).
class InstalledQuietDevice : public NullGfxDevice
{
public:
    InstalledQuietDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDevice(this); }
    ~InstalledQuietDevice() override { SetGfxDevice(m_Previous); }
    InstalledQuietDevice(const InstalledQuietDevice&) = delete;
    InstalledQuietDevice& operator=(const InstalledQuietDevice&) = delete;

    TextureCombiners* CreateTextureCombiners(int count, const TextureCombinerDesc* stages,
                                             const Shadron::PropertySheet*, bool, bool) override
    {
        return NewTestCombiners(count, stages);
    }
    void DeleteTextureCombiners(TextureCombiners*& combiners) override
    {
        DeleteTestCombiners(combiners);
    }

private:
    GfxDevice* m_Previous;
};

#ifdef TAVIX_BUILTIN_SHADERS_DIR
// The text of a built-in shader as the data builder reads it.
inline std::string BuiltinShaderText(const char* name)
{
    std::ifstream in(std::string(TAVIX_BUILTIN_SHADERS_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
#endif

// The capabilities as a test sets them, restored afterwards.
class GraphicsCapsScope
{
public:
    GraphicsCapsScope() : m_Saved(GetGraphicsCaps()) {}
    ~GraphicsCapsScope() { GetGraphicsCaps() = m_Saved; }

private:
    GraphicsCaps m_Saved;
};

// Render textures of every format and any size up to 1024 for the tests of a
// recording device (within a GraphicsCapsScope).
inline void AllowRenderTexturesForTests()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderToTexture = true;
    caps.maxRenderTargetSize = caps.maxTextureSize = 1024;
    caps.npotRenderTextureSupport = 2;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
}

// A name map in slot 4 and an error shader (a one-pass text unless given) for
// its lifetime; the shaders it made are destroyed with it, last made first.
class ShaderAssetScope
{
public:
    explicit ShaderAssetScope(const char* errorShaderText = nullptr);
    ~ShaderAssetScope();
    ShaderAssetScope(const ShaderAssetScope&) = delete;
    ShaderAssetScope& operator=(const ShaderAssetScope&) = delete;

    // A shader of the text, entered in the map under its parsed name.
    Shader* Add(const std::string& text);
    // Without parsing: as read from a file, parsed when first needed.
    Shader* AddUnparsed(const std::string& text, const char* name);
    void Destroy(Shader* shader);

    ScriptMapper& GetMapper() { return *m_Mapper; }
    Shader* GetErrorShader() { return m_ErrorShader; }

private:
    Shader* Make();

    ScriptMapper* m_Mapper;
    Object* m_PreviousMapper;
    Shader* m_ErrorShader;
    std::vector<Shader*> m_Shaders;
};

#pragma once
// GpuProgramMetal: one Metal shader function (vertex or fragment) built at
// run time from Metal Shading Language source, either a compiled shader's
// program text ("metal_vs" or "metal_fs", one separator character, the
// source; entry "xlatMtlMain") or a generated fixed-function source. A
// program writes its constants into the device's constant ring and binds its
// textures through GfxDevice::SetTexture.

#include <cstdint>
#include <string>

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class GfxDevice;

enum : int32_t
{
    kGpuProgramMetalVertex = 1,
    kGpuProgramMetalFragment = 2,
};

// Value types of a constant.
enum MetalValueType : int32_t
{
    kMetalValueFloat = 0,
    kMetalValueInt = 1,
    kMetalValueBool = 2,
    kMetalValueHalf = 3,
    kMetalValueShort = 4,
};

class GpuProgramMetal : public GpuProgram
{
public:
    explicit GpuProgramMetal(ShaderStage stage);
    ~GpuProgramMetal() override = default;

    // From an already compiled library, or compiling the source; null (the
    // program destroyed) when compiling or the entry lookup fails.
    static GpuProgramMetal* Create(ShaderStage stage, const char* source, const char* entry);
    static GpuProgramMetal* CreateFromLibrary(ShaderStage stage, Metal::Library* library,
                                              const char* entry);

    // Writes the first constant buffer's values, then binds the textures
    // whose entries follow them in the packed buffer.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;
    // The first constant buffer's values from the device's built-in values.
    void ApplyBuiltinParameters(const GpuProgramParameters& params, const GfxDevice& builtins);

    // Takes the entry from the library; false (with a message) without it.
    bool TakeEntry(Metal::Library& library, const char* entry);
    void SetDebugLabel(const char* label) { m_DebugLabel = label != nullptr ? label : ""; }
    const std::string& GetDebugLabel() const { return m_DebugLabel; }
    Metal::Function* GetFunction() const { return m_Function.Get(); }
    ShaderStage GetStage() const { return m_Stage; }

private:
    std::string m_DebugLabel;
    Metal::Ref<Metal::Function> m_Function;
    ShaderStage m_Stage;
};

// A program from a compiled shader's text; returned even when it failed
// (then not supported).
GpuProgramMetal* CreateGpuProgramMetal(const char* text);
// Prints the error and the source when the compiler answers one; the library
// is kept when only warnings came back.
Metal::Ref<Metal::Library> CompileMetalLibrary(const char* source);

// Writes the first constant buffer's values into the stage's region of the
// working constant block: from the packed buffer at cursor (the answer is
// where its values end), or without a cursor from the built-in values.
// Values outside the region are not written and reported once for the set.
const uint8_t* WriteConstantsMetal(ShaderStage stage, const GpuProgramParameters& params,
                                   const GfxDevice* builtins, const uint8_t* cursor);
// count floats converted to the type and stored at destination; answers the
// bytes written.
int WriteConstantValue(uint8_t* destination, int type, const float* source, int count);
// The bytes a value of the type and count takes.
int ConstantValueBytes(int type, int count);

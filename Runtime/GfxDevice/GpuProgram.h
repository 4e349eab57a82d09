#pragma once
// GpuProgram: the base of the devices' compiled GPU programs, the record a
// program's constructor fills for its creator, the choice of which program
// texts a device uses, and the cutting of "#ifdef NAME" blocks out of a GLSL
// text. Devices make programs with TAVIX_NEW (kMemGfxDevice);
// GfxDevice::DestroyGpuProgram deletes them through the virtual destructor.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"

class ChannelAssigns;
class GpuProgramParameters;
class UsedNameSet;

enum GpuProgramImplementation : int32_t
{
    kGpuProgramNone = -1,
    kGpuProgramGLSL = 6,
};

class GpuProgram
{
public:
    GpuProgram() = default;
    GpuProgram(const GpuProgram&) = delete;
    GpuProgram& operator=(const GpuProgram&) = delete;
    virtual ~GpuProgram() = default;

    // Writes the program's values from a packed value buffer and binds its
    // textures; devices that apply programs themselves do nothing here.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }
    // The program cannot run on this device after all.
    void MarkNotSupported() { m_NotSupported = true; }

    int32_t GetImplementation() const { return m_Implementation; }

protected:
    int32_t m_Implementation = kGpuProgramNone;
    bool m_NotSupported = false;
    bool m_SecondFlag = false;
    int32_t m_Value = 0;
};

// What a program's constructor hands back: the parameter set and channel
// assignment it made (owned here until the caller takes them), the shader's
// set of property names it adds its parameters to, and the shader's name for
// messages (null prints "<unknown>").
struct GpuProgramCreateOutput
{
    GpuProgramParameters* parameters = nullptr;
    ChannelAssigns* channels = nullptr;
    UsedNameSet* usedNames = nullptr;
    const char* shaderName = nullptr;

    GpuProgramParameters& CreateParameters();
    ChannelAssigns& CreateChannels();
    // Forgets the parameters, channels and name; the name set stays.
    void Clear();
    // Frees the parameters and channels.
    void Destroy();
};

// The backends make their programs: each registers at start-up the maker of
// the programs of its language (the text after its tag), so that the device
// interface names no backend. A language without a maker makes no program.
enum GpuProgramLanguage
{
    kGpuProgramLanguageGLSL = 0,
    kGpuProgramLanguageMetal = 1,
    kGpuProgramLanguageCount = 2,
};
using GpuProgramMaker = GpuProgram* (*)(const char* text, GpuProgramCreateOutput& output);
void RegisterGpuProgramMaker(GpuProgramLanguage language, GpuProgramMaker make);

// 1 when the device skips the program text, 0 when it uses it.
int IsGpuProgramSkipped(const char* source);

enum GpuProgramFormat
{
    kGpuProgramFormatUsable = 0,
    kGpuProgramFormatSkipped = 1,  // a known format this device does not run
    kGpuProgramFormatUnknown = 2,  // no known tag starts the text
};
GpuProgramFormat CheckGpuProgramFormat(const char* source);

// The bodies of the blocks of source that open with "#ifdef " and the name
// (followed by white space), up to their matching "#endif", concatenated;
// remainder (when given) gets the source without those blocks.
EngineString ExtractIfdefBlocks(const char* name, const EngineString& source,
                                EngineString* remainder);

/*
 * Decides from the tag at the start of a program text whether the device runs it, and hands usable
 * texts to the maker registered for their language. The skip check and the creation find the tag
 * in one ordered table and test GLSL tags against the current context level, with small
 * differences between the two. Makers must be registered before programs are created, since a
 * language without one yields null. Makers hand back parameters and channels through the output
 * record. The cutting of "#ifdef" blocks stands apart and works on plain text.
 */
#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstring>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// What a program text's tag asks of the device.
enum TagKind
{
    kTagGLSL,      // a GLSL program after the prefix
    kTagMetal,     // a Metal program from the whole text
    kTagSkipped,   // always skipped, makes nothing
    kTagOther,     // never skipped, makes nothing
    kTagObsolete,  // always skipped, an unrecognised text when made
    kTagError,     // "!!error"
};

// The rule of a GLSL tag: which context levels use it, and which
// compatibility flag of a desktop context stands in for those levels.
enum GLSLRule
{
    kRuleNone,
    kRuleES31AEP,
    kRuleES31,
    kRuleES3,
    kRuleES2,
    kRuleGL3x,
    kRuleGL2x,
    kRuleGL4x,
};

struct ProgramTag
{
    const char* tag;
    TagKind kind;
    // Characters cut from the front of a GLSL text, equal to the tag's length: 7 for "!!GLES3".
    int prefix;
    GLSLRule rule;
};

// Compared by prefix, in this order.
const ProgramTag kProgramTags[] = {
    {"!!GLSL", kTagSkipped, 0, kRuleNone},
    {"!!GLES31AEP", kTagGLSL, 11, kRuleES31AEP},
    {"!!GLES31", kTagGLSL, 8, kRuleES31},
    {"!!GLES3", kTagGLSL, 7, kRuleES3},
    {"!!GLES", kTagGLSL, 6, kRuleES2},
    {"!!GL3x", kTagGLSL, 6, kRuleGL3x},
    {"!!GL2x", kTagGLSL, 6, kRuleGL2x},
    {"!!GL4x", kTagGLSL, 6, kRuleGL4x},
    {"metal_vs", kTagMetal, 0, kRuleNone},
    {"metal_fs", kTagMetal, 0, kRuleNone},
    {"vs_2_0", kTagSkipped, 0, kRuleNone},
    {"vs_3_0", kTagSkipped, 0, kRuleNone},
    {"ps_2_0", kTagSkipped, 0, kRuleNone},
    {"ps_3_0", kTagSkipped, 0, kRuleNone},
    {"vs_4_0_level_9", kTagSkipped, 0, kRuleNone},
    {"ps_4_0_level_9", kTagSkipped, 0, kRuleNone},
    {"vs_dx11", kTagSkipped, 0, kRuleNone},
    {"vs_4_0", kTagSkipped, 0, kRuleNone},
    {"vs_5_0", kTagSkipped, 0, kRuleNone},
    {"ps_dx11", kTagSkipped, 0, kRuleNone},
    {"ps_4_0", kTagSkipped, 0, kRuleNone},
    {"ps_5_0", kTagSkipped, 0, kRuleNone},
    {"gs_4_0", kTagSkipped, 0, kRuleNone},
    {"gs_5_0", kTagSkipped, 0, kRuleNone},
    {"hs_5_0", kTagSkipped, 0, kRuleNone},
    {"ds_5_0", kTagSkipped, 0, kRuleNone},
    {"vs_360", kTagSkipped, 0, kRuleNone},
    {"ps_360", kTagSkipped, 0, kRuleNone},
    {"sce_vp_rsx", kTagSkipped, 0, kRuleNone},
    {"sce_fp_rsx", kTagSkipped, 0, kRuleNone},
    {"sce_vp_psp2", kTagSkipped, 0, kRuleNone},
    {"sce_fp_psp2", kTagSkipped, 0, kRuleNone},
    {"sce_vp_psm", kTagSkipped, 0, kRuleNone},
    {"sce_fp_psm", kTagSkipped, 0, kRuleNone},
    {"sce_vs", kTagSkipped, 0, kRuleNone},
    {"sce_ps", kTagSkipped, 0, kRuleNone},
    {"sce_hs", kTagSkipped, 0, kRuleNone},
    {"sce_ds", kTagSkipped, 0, kRuleNone},
    {"sce_gs", kTagSkipped, 0, kRuleNone},
    {"agal_vs", kTagOther, 0, kRuleNone},
    {"agal_ps", kTagOther, 0, kRuleNone},
    {"!!ARBvp1.0", kTagObsolete, 0, kRuleNone},
    {"3.0-!!ARBvp1.0", kTagObsolete, 0, kRuleNone},
    {"!!ARBfp1.0", kTagObsolete, 0, kRuleNone},
    {"3.0-!!ARBfp1.0", kTagObsolete, 0, kRuleNone},
    {"!!error", kTagError, 0, kRuleNone},
};

// The first match wins, so a longer tag must stand before its own beginning: with "!!GLES" listed
// ahead of "!!GLES31", every ES 3.1 text would be judged by the ES 2 rule. An empty text matches
// nothing and gives null.
const ProgramTag* FindProgramTag(const char* source)
{
    for (const ProgramTag& tag : kProgramTags)
        if (strncmp(source, tag.tag, strlen(tag.tag)) == 0)
            return &tag;
    return nullptr;
}

bool IsGLESRendererCode(int renderer)
{
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
           renderer == kGfxRendererOpenGLCore;
}

// Whether the device runs programs of the rule; forCreation applies the
// creation column where it differs from the skip column.
bool RuleHolds(GLSLRule rule, int renderer, bool forCreation)
{
    // The skip check lets this tag through on every renderer; creation alone goes on to test the
    // level.
    if (rule == kRuleGL2x && !forCreation)
        return true;
    if (!IsGLESRendererCode(renderer))
        return false;
    const GraphicsCapsGLES& gles = gGraphicsCaps.gles;
    const int level = gles.contextLevel;
    // At level 4 without compatibility flags the AEP, ES31 and ES3 rules hold, while the ES2 and
    // GL4x rules do not. At level 12 the ES rules need their flags and the GL rules hold.
    switch (rule)
    {
        case kRuleES31AEP:
            return level == 4 || level == 5 || gles.hasES31Compatibility;
        case kRuleES31:
            return (level >= 3 && level <= 5) || gles.hasES31Compatibility;
        case kRuleES3:
            return (level >= 2 && level <= 5) || gles.hasES3Compatibility;
        case kRuleES2:
            // The compatibility flag counts for creation alone; the skip check looks only at the
            // level.
            return level == 1 || (forCreation && gles.hasES2Compatibility);
        case kRuleGL3x:
            return level >= 7;
        case kRuleGL2x:
            return level >= 7;
        case kRuleGL4x:
            return level >= 12;
        case kRuleNone:
            break;
    }
    return false;
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
}  // namespace

// GpuProgramCreateOutput.

GpuProgramParameters& GpuProgramCreateOutput::CreateParameters()
{
    // Made on first use and then kept, so repeated calls add to the same set.
    if (parameters == nullptr)
        parameters = TAVIX_NEW(GpuProgramParameters, kMemGfxDevice)();
    return *parameters;
}

ChannelAssigns& GpuProgramCreateOutput::CreateChannels()
{
    if (channels == nullptr)
        channels = TAVIX_NEW(ChannelAssigns, kMemGfxDevice)();
    // Unlike the parameter set, the channels start afresh at each call, even when the object is
    // reused.
    channels->Reset();
    return *channels;
}

// For a caller that has taken over both objects: the pointers are dropped without freeing, so
// anything still owned here would leak.
void GpuProgramCreateOutput::Clear()
{
    parameters = nullptr;
    channels = nullptr;
    shaderName = nullptr;
}

void GpuProgramCreateOutput::Destroy()
{
    TAVIX_DELETE(parameters, kMemGfxDevice);
    TAVIX_DELETE(channels, kMemGfxDevice);
    // Left as they were, the pointers would dangle and the next CreateParameters would hand out
    // freed memory.
    parameters = nullptr;
    channels = nullptr;
}

// Program texts.

int IsGpuProgramSkipped(const char* source)
{
    const int renderer = GetRealGfxDevice().GetRenderer();
    // Without a real renderer no text counts as skipped, whatever its tag.
    if (renderer == kGfxRendererNone)
        return 0;
    const ProgramTag* tag = FindProgramTag(source);
    // An unknown text counts as used, so it can reach CreateGpuProgram, which reports it.
    if (tag == nullptr)
        return 0;
    switch (tag->kind)
    {
        case kTagGLSL:
            return RuleHolds(tag->rule, renderer, false) ? 0 : 1;
        case kTagMetal:
            return renderer == kGfxRendererMetal ? 0 : 1;
        case kTagSkipped:
        case kTagObsolete:
            return 1;
        // Neither kind makes a program, but an error text has to get through for CreateGpuProgram
        // to print its message.
        case kTagOther:
        case kTagError:
            return 0;
    }
    return 0;
}

GpuProgramFormat CheckGpuProgramFormat(const char* source)
{
    // Tested first because IsGpuProgramSkipped also returns 0 for an unknown text, which would
    // then pass as usable.
    if (FindProgramTag(source) == nullptr)
        return kGpuProgramFormatUnknown;
    return IsGpuProgramSkipped(source) ? kGpuProgramFormatSkipped : kGpuProgramFormatUsable;
}

namespace
{
// Indexed by language. The table is null before any dynamic initialisation runs, so a maker
// registered from a static constructor is not wiped afterwards.
GpuProgramMaker s_ProgramMakers[kGpuProgramLanguageCount] = {};

GpuProgram* MakeGpuProgram(GpuProgramLanguage language, const char* text,
                           GpuProgramCreateOutput& output)
{
    GpuProgramMaker make = s_ProgramMakers[language];
    return make != nullptr ? make(text, output) : nullptr;
}
}  // namespace

void RegisterGpuProgramMaker(GpuProgramLanguage language, GpuProgramMaker make)
{
    // A later registration for the same language replaces the earlier one.
    s_ProgramMakers[language] = make;
}

// Null means that no program was made. A tag this device does not run gives null silently, while
// error, obsolete and unknown texts are reported.
GpuProgram* GfxDevice::CreateGpuProgram(const char* source, GpuProgramCreateOutput& output)
{
    const int renderer = GetRealGfxDevice().GetRenderer();
    const ProgramTag* tag = FindProgramTag(source);
    if (tag != nullptr)
    {
        switch (tag->kind)
        {
            case kTagGLSL:
                if (!RuleHolds(tag->rule, renderer, true))
                    return nullptr;
                // The maker sees the text without its tag: "!!GLES3\nvoid" arrives as "\nvoid".
                return MakeGpuProgram(kGpuProgramLanguageGLSL, source + tag->prefix, output);
            case kTagMetal:
                if (renderer != kGfxRendererMetal)
                    return nullptr;
                return MakeGpuProgram(kGpuProgramLanguageMetal, source, output);
            case kTagSkipped:
            case kTagOther:
                return nullptr;
            case kTagError:
                PrintfConsole("Shader had programs with errors, disabling subshader\n");
                return nullptr;
            case kTagObsolete:
                // Leaves the switch for the failure message below, which texts without a known tag
                // reach too.
                break;
        }
    }
    TAVIX_FAIL_IF(source[0] == '\0', "GpuProgram creation error: empty shader string", nullptr);
    // Ten characters and a terminator: strncpy adds no zero when the text is longer, so the last
    // element keeps the one from the initialiser.
    char start[11] = {};
    strncpy(start, source, 10);
    ErrorString(FormatString("Failed to create a shader variant (starts with '%s'). You probably "
                             "have precompiled shader asset from an old Tavix version.",
                             start)
                    .c_str());
    return nullptr;
}

// Walks the source once, sending block bodies to the result and the text between blocks to the
// rest. For the name A, "#ifdef A\nx\n#endif y" gives the body "\nx\n" and the remainder " y".
EngineString ExtractIfdefBlocks(const char* name, const EngineString& source,
                                EngineString* remainder)
{
    EngineString result, rest;
    const EngineString opening = EngineString("#ifdef ") + name;
    size_t searchFrom = 0;
    size_t previousEnd = 0;
    bool found = false;
    for (;;)
    {
        size_t start = source.find(opening, searchFrom);
        if (start == EngineString::npos)
            break;
        const size_t bodyStart = start + opening.size();
        // Guards against longer names: a search for A also finds "#ifdef AB", where the next
        // character is no white space.
        if (bodyStart >= source.size() || !IsWhiteSpace(source[bodyStart]))
        {
            // One step forward is enough to keep the search from finding the same place again.
            searchFrom = start + 1;
            continue;
        }
        // The matching "#endif": every "#if" before the next "#endif" nests.
        int depth = 1;
        size_t cursor = bodyStart;
        size_t end = EngineString::npos;
        while (depth > 0)
        {
            const size_t nextEnd = source.find("#endif", cursor);
            if (nextEnd == EngineString::npos)
                break;
            const size_t nextIf = source.find("#if", cursor);
            // "#if" also finds "#ifdef" and "#ifndef", which close with an "#endif" of their own;
            // "#endif" itself does not contain it.
            if (nextIf != EngineString::npos && nextIf < nextEnd)
            {
                ++depth;
                cursor = nextIf + 3;
                continue;
            }
            if (--depth == 0)
                end = nextEnd;
            cursor = nextEnd + 6;
        }
        // A block that never closes ends the search; it stays in the remainder, directive
        // included, with all that follows.
        if (end == EngineString::npos)
            break;
        result.append(source, bodyStart, end - bodyStart);
        rest.append(source, previousEnd, start - previousEnd);
        found = true;
        previousEnd = end + 6;
        searchFrom = previousEnd;
    }
    if (remainder != nullptr)
    {
        // remainder may be the source itself.
        if (found)
        {
            // The tail must be read before the move below, which overwrites the source when both
            // are the same string.
            rest.append(source, previousEnd, EngineString::npos);
            *remainder = std::move(rest);
        }
        else if (remainder != &source)
            *remainder = source;
    }
    return result;
}

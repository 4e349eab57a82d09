// Compiling and linking GLSL programs: the device's source patches, the
// fixed vertex attribute locations and the program binary cache.

#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxGLES/ProgramBinaryCacheGLES.h"

namespace
{
// The engine's vertex attribute names, by vertex input slot.
struct AttributeRow
{
    const char* legacyName;
    const char* translatedName;
    int location;
    const char* channelName;
};

// The row number is the slot used with ChannelAssigns, while location is what GL gets. The unused
// row 3 makes them part ways: Normal is row 2 at location 2, but TexCoord is row 4 at location 3.
// Adding or removing a row shifts the slots of those after it.
const AttributeRow kAttributes[] = {
    {"_glesVertex", "in_POSITION0", 0, "Vertex"},
    {"_glesColor", "in_COLOR0", 1, "Color"},
    {"_glesNormal", "in_NORMAL0", 2, "Normal"},
    {"_gles_unused__", "_gles_unused__", -1, ""},
    {"_glesMultiTexCoord0", "in_TEXCOORD0", 3, "TexCoord"},
    {"_glesMultiTexCoord1", "in_TEXCOORD1", 4, "TexCoord1"},
    {"_glesMultiTexCoord2", "in_TEXCOORD2", 5, "TexCoord2"},
    {"_glesMultiTexCoord3", "in_TEXCOORD3", 6, "TexCoord3"},
    {"_glesMultiTexCoord4", "in_TEXCOORD4", 7, "TexCoord4"},
    {"_glesMultiTexCoord5", "in_TEXCOORD5", 8, "TexCoord5"},
    {"_glesMultiTexCoord6", "in_TEXCOORD6", 9, "TexCoord6"},
    {"_glesMultiTexCoord7", "in_TEXCOORD7", 10, "TexCoord7"},
};

constexpr int kTangentChannel = 7;
// Both ends are tried. Slot 6 is the row of TexCoord2, so the tangent can take a texture
// coordinate slot that the shader leaves free.
constexpr int kFirstTangentSlot = 6;
constexpr int kLastTangentSlot = 26;

// Matches do not overlap, as the search resumes behind the last one. The word must not be empty,
// or the search would never move on.
int CountOccurrences(const char* text, const char* word)
{
    int count = 0;
    const size_t length = strlen(word);
    for (const char* at = strstr(text, word); at != nullptr; at = strstr(at + length, word))
        ++count;
    return count;
}

// Gives mediump to ES 2.0 contexts other than Tegra and Adreno, highp to the rest. CompileAndLink
// also puts this line into the cache key.
const char* PrecisionLine(const GraphicsCaps& caps)
{
    const GraphicsCapsGLES& gles = caps.gles;
    if (gles.contextLevel == kGLContextLevelES20 && !gles.isTegra && !gles.isAdreno)
        return "precision mediump float;\n";
    return "precision highp float;\n";
}

bool Contains(const EngineString& text, const char* word)
{
    return text.find(word) != EngineString::npos;
}

// Compiles preamble + precision line + body; 0 on failure.
uint32_t CompilePatched(GLCalls& gl, int stage, const EngineString& source, const char* precision)
{
    EngineString preamble, body;
    SplitPreamble(source, preamble, body);
    // GLSL wants #version first and #extension lines ahead of other code, so the precision line
    // goes behind the preamble.
    const EngineString text = preamble + precision + body;
    uint32_t shader = gl.CompileShader(stage, text.c_str());
    return gl.CheckShader(shader) ? shader : 0;
}
}  // namespace

// Walks over whitespace and lines that start with # and cuts at the first other character, so a
// comment also ends the preamble. With "#version 300 es", a newline and "in vec4 p;", the cut
// falls at 16 and the body starts at "in". The preamble must not be the same string as text, which
// is read again after the first assign.
void SplitPreamble(const EngineString& text, EngineString& preamble, EngineString& body)
{
    size_t at = 0;
    const size_t size = text.size();
    while (at < size)
    {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f')
            ++at;
        else if (c == '#')
        {
            const size_t end = text.find_first_of("\n\r", at);
            at = end == EngineString::npos ? size : end;
        }
        else
            break;
    }
    preamble.assign(text, 0, at);
    body.assign(text, at, EngineString::npos);
}

// Binds without looking at the shader text, as GL accepts names that the program does not use.
// Rows past the device's limit are skipped here, where BindAttributes fails.
void BindLegacyAttributes(GLCalls& gl, uint32_t program)
{
    const int maxAttributes = gl.Caps().gles.maxVertexAttribs;
    for (const AttributeRow& attribute : kAttributes)
        if (attribute.location >= 0 && attribute.location < maxAttributes)
            gl.gl.glBindAttribLocation(program, GLuint(attribute.location), attribute.legacyName);
}

// Searches the vertex text for both spellings of each table row, binds those found and records
// which channel feeds which slot. It must run before the link, because GL applies attribute
// locations only when linking.
bool BindAttributes(GLCalls& gl, const char* vertexText, ChannelAssigns& channels, uint32_t program)
{
    const int maxAttributes = gl.Caps().gles.maxVertexAttribs;
    for (int row = 0; row < int(sizeof(kAttributes) / sizeof(kAttributes[0])); ++row)
    {
        const AttributeRow& attribute = kAttributes[row];
        for (const char* name : {attribute.legacyName, attribute.translatedName})
        {
            if (strstr(vertexText, name) == nullptr)
                continue;
            TAVIX_FAIL_IF(attribute.location >= maxAttributes,
                          "Shader uses too many vertex attributes for this platform", false);
            if (attribute.location < 0)
                continue;
            gl.gl.glBindAttribLocation(program, GLuint(attribute.location), name);
            const int channel = ShaderChannelFromName(attribute.channelName);
            if (channel >= 0)
                channels.Bind(channel, row);
        }
    }

    // A single mention can be just the declaration, so two are needed to count as use. The
    // attribute then takes slot 0 and location 0, the place of the vertex position.
    if (CountOccurrences(vertexText, "INTERNALTESSPOS") >= 2)
    {
        channels.Bind(0, 0);
        gl.gl.glBindAttribLocation(program, 0,
                                   strstr(vertexText, "in_INTERNALTESSPOS0") != nullptr
                                       ? "in_INTERNALTESSPOS0"
                                       : "_glesInternalTessPos");
    }

    if (CountOccurrences(vertexText, "TANGENT") >= 2)
    {
        // Takes the first slot that no channel has claimed, so the table loop must run first. With
        // Vertex, Normal, TexCoord and TexCoord1 bound, slots 0, 2, 4 and 5 are taken and the
        // tangent gets slot 6, location 5.
        for (int slot = kFirstTangentSlot; slot <= kLastTangentSlot; ++slot)
        {
            if (channels.GetSourceForTarget(slot) != ChannelAssigns::kNone)
                continue;
            channels.Bind(kTangentChannel, slot);
            gl.gl.glBindAttribLocation(
                program, GLuint(slot - 1),
                strstr(vertexText, "in_TANGENT0") != nullptr ? "in_TANGENT0" : "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Takes the program from the binary cache if it can and compiles the stages otherwise.
// objects.program must be 0 on entry, or without a cache the compilation is skipped.
bool CompileAndLink(GLCalls& gl, const EngineString (&sources)[kGlslStageCount],
                    ChannelAssigns& channels, GlslProgramObjects& objects)
{
    const GraphicsCaps& caps = gl.Caps();
    const char* precision = PrecisionLine(caps);
    const bool useCache = caps.gles.supportsProgramBinary;
    EngineString key;
    if (useCache)
    {
        // A hit skips BindAttributes further down, so the lookup is given the vertex text and the
        // channels too.
        key = ProgramBinaryKey(sources, kGlslStageCount, precision);
        objects.program = LookupProgramBinary(gl, key, sources[kGlslVertex].c_str(), channels);
    }

    if (objects.program == 0)
    {
        const EngineString& vertex = sources[kGlslVertex];
        const EngineString& fragment = sources[kGlslFragment];
        TAVIX_FAIL_IF(caps.gles.maxVertexTextureUnits == 0 &&
                          (Contains(vertex, "texture2D") || Contains(vertex, "tex2D")),
                      "GLES20: vprog textures are used, but not supported.\n", false);

        // Being a reference, this puts the handle into objects before the check can return, so
        // Release can reach it.
        uint32_t& vertexShader = objects.shaders[kGlslVertex];
        vertexShader = gl.CompileShader(kGLShaderVertex, vertex.c_str());
        if (!gl.CheckShader(vertexShader))
            return false;

        const bool es20 = caps.gles.contextLevel == kGLContextLevelES20;
        if (es20)
        {
            const bool namesPrecision = Contains(fragment, "precision highp float") ||
                                        Contains(fragment, "precision mediump float");
            objects.shaders[kGlslFragment] =
                CompilePatched(gl, kGLShaderFragment, fragment, namesPrecision ? precision : "");
            if (objects.shaders[kGlslFragment] == 0)
                return false;
        }
        else
        {
            uint32_t& fragmentShader = objects.shaders[kGlslFragment];
            fragmentShader = gl.CompileShader(kGLShaderFragment, fragment.c_str());
            if (!gl.CheckShader(fragmentShader))
                return false;
        }

        const struct
        {
            int stage;
            int glStage;
        } extraStages[] = {{kGlslGeometry, kGLShaderGeometry},
                           {kGlslHull, kGLShaderTessControl},
                           {kGlslDomain, kGLShaderTessEvaluation}};
        for (const auto& extra : extraStages)
        {
            const EngineString& source = sources[extra.stage];
            if (source.empty())
                continue;
            const bool namesBoth = Contains(source, "precision highp float") &&
                                   Contains(source, "precision mediump float");
            objects.shaders[extra.stage] =
                CompilePatched(gl, extra.glStage, source, namesBoth ? "" : precision);
            if (objects.shaders[extra.stage] == 0)
                return false;
        }

        uint32_t program = gl.CreateProgramWithShaders(
            objects.shaders[kGlslVertex], objects.shaders[kGlslHull], objects.shaders[kGlslDomain],
            objects.shaders[kGlslGeometry], objects.shaders[kGlslFragment]);
        // The program is not in objects yet, so Release could not reach it and a failure has to
        // delete it here.
        if (!BindAttributes(gl, vertex.c_str(), channels, program))
        {
            gl.DeleteProgram(program);
            return false;
        }
        gl.LinkProgram(program);
        if (!gl.CheckProgram(program))
            return false;
        objects.program = program;
        if (useCache)
            StoreProgramBinary(gl, program, key);
    }

    objects.present[kGlslVertex] = true;
    objects.present[kGlslFragment] = true;
    // Taken from the sources and not the shader handles, since a program from the cache has
    // compiled no shaders.
    objects.present[kGlslGeometry] = !sources[kGlslGeometry].empty();
    objects.present[kGlslHull] = !sources[kGlslHull].empty();
    objects.present[kGlslDomain] = !sources[kGlslDomain].empty();
    // GL raises an error for these queries if the linked program lacks the stage, hence the tests.
    if (objects.present[kGlslHull])
        gl.gl.glGetProgramiv(objects.program, GL_TESS_CONTROL_OUTPUT_VERTICES,
                             &objects.tessOutputVertices);
    if (objects.present[kGlslGeometry])
        gl.gl.glGetProgramiv(objects.program, GL_GEOMETRY_INPUT_TYPE, &objects.geometryInputType);
    return true;
}

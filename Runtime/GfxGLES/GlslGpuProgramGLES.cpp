/*
 * Turns one GLSL text holding several stages into a linked program and later uploads its values
 * for drawing. The constructor splits the text, has CompileAndLink build the program, makes it
 * current and lets FillParameters record its uniforms, blocks, textures and buffers in a
 * GpuProgramParameters. Apply then walks those same lists and reads a packed byte buffer in step
 * with them, so the order of the lists and the layout of the buffer must agree. Uniform calls act
 * on the current program, which is why Use comes before both the recording and the upload.
 */
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLCalls.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

namespace
{
constexpr int kNameBufferSize = 1024;
constexpr int kMaxArraySize = 99;
// The shader type programs bind their textures with.
constexpr int kProgramTextureStage = 2;

// Recorded with each vector and matrix. ApplyValues only tells kValueFloat from the rest.
enum ValueKind
{
    kValueFloat = 0,
    kValueInt = 1,
    kValueBool = 2,
    kValueUnsigned = 5,
};

// What a GL uniform type is recorded as.
struct UniformTypeInfo
{
    enum Kind
    {
        kNothing,
        kVector,
        kMatrix,
        kTexture,
        kImage,
        kCounter
    } kind;
    int valueKind;  // vectors and matrices
    int size;       // columns of a vector or matrix, dimension of a texture
};

// Decides how FillParameters records a uniform. A type without a case becomes kNothing and is left
// out of the parameters, so supporting another GL type starts with a case here. Shadow samplers
// get the same dimension as plain ones, and a matrix size serves as both its rows and its columns.
UniformTypeInfo ClassifyUniform(GLenum type)
{
    using K = UniformTypeInfo;
    switch (type)
    {
        case GL_FLOAT:
            return {K::kVector, kValueFloat, 1};
        case GL_FLOAT_VEC2:
            return {K::kVector, kValueFloat, 2};
        case GL_FLOAT_VEC3:
            return {K::kVector, kValueFloat, 3};
        case GL_FLOAT_VEC4:
            return {K::kVector, kValueFloat, 4};
        case GL_INT:
            return {K::kVector, kValueInt, 1};
        case GL_INT_VEC2:
            return {K::kVector, kValueInt, 2};
        case GL_INT_VEC3:
            return {K::kVector, kValueInt, 3};
        case GL_INT_VEC4:
            return {K::kVector, kValueInt, 4};
        case GL_BOOL:
            return {K::kVector, kValueBool, 1};
        case GL_BOOL_VEC2:
            return {K::kVector, kValueBool, 2};
        case GL_BOOL_VEC3:
            return {K::kVector, kValueBool, 3};
        case GL_BOOL_VEC4:
            return {K::kVector, kValueBool, 4};
        case GL_UNSIGNED_INT:
            return {K::kVector, kValueUnsigned, 1};
        case GL_UNSIGNED_INT_VEC2:
            return {K::kVector, kValueUnsigned, 2};
        case GL_UNSIGNED_INT_VEC3:
            return {K::kVector, kValueUnsigned, 3};
        case GL_UNSIGNED_INT_VEC4:
            return {K::kVector, kValueUnsigned, 4};
        case GL_FLOAT_MAT3:
            return {K::kMatrix, kValueFloat, 3};
        case GL_FLOAT_MAT4:
            return {K::kMatrix, kValueFloat, 4};
        case GL_SAMPLER_2D:
        case GL_SAMPLER_2D_SHADOW:
            return {K::kTexture, 0, kTexDim2D};
        case GL_SAMPLER_3D:
            return {K::kTexture, 0, kTexDim3D};
        case GL_SAMPLER_CUBE:
        case GL_SAMPLER_CUBE_SHADOW:
            return {K::kTexture, 0, kTexDimCube};
        case GL_IMAGE_2D:
        case GL_IMAGE_3D:
        case GL_IMAGE_CUBE:
        case GL_IMAGE_2D_ARRAY:
        case GL_INT_IMAGE_2D:
        case GL_INT_IMAGE_3D:
        case GL_INT_IMAGE_CUBE:
        case GL_INT_IMAGE_2D_ARRAY:
        case GL_UNSIGNED_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_3D:
        case GL_UNSIGNED_INT_IMAGE_CUBE:
        case GL_UNSIGNED_INT_IMAGE_2D_ARRAY:
            return {K::kImage, 0, 0};
        case GL_UNSIGNED_INT_ATOMIC_COUNTER:
            return {K::kCounter, 0, 0};
        default:
            return {K::kNothing, 0, 0};
    }
}

// The GLSL names of translated fixed-function shaders and the engine's
// built-in names they stand for.
struct BuiltinUniformPair
{
    const char* glslName;
    const char* engineName;
};

// The table is built on the first call and kept. It holds bare pointers, so the names from
// BuiltinParamNames have to stay valid for as long as the table is used.
const std::vector<BuiltinUniformPair>& BuiltinUniformPairs()
{
    static const std::vector<BuiltinUniformPair> pairs = []
    {
        std::vector<BuiltinUniformPair> table;
        table.push_back({"gl_ProjectionMatrix", BuiltinParamNames::GetMatrixName(1)});
        const char* const perDraw[] = {"gl_NormalMatrix", "gl_ModelViewProjectionMatrix",
                                       "gl_ModelViewMatrixTranspose",
                                       "gl_ModelViewMatrixInverseTranspose", "gl_ModelViewMatrix"};
        // Matched with perDraw by position: gl_NormalMatrix is per-draw matrix 6,
        // gl_ModelViewProjectionMatrix is 0.
        const int perDrawIndex[] = {6, 0, 4, 5, 1};
        for (int i = 0; i < 5; ++i)
            table.push_back({perDraw[i], BuiltinParamNames::GetPerDrawMatrixName(perDrawIndex[i])});
        static const char* const kLightNames[4][4] = {
            {"_glesLightSource[0].diffuse", "_glesLightSource[1].diffuse",
             "_glesLightSource[2].diffuse", "_glesLightSource[3].diffuse"},
            {"_glesLightSource[0].position", "_glesLightSource[1].position",
             "_glesLightSource[2].position", "_glesLightSource[3].position"},
            {"_glesLightSource[0].spotDirection", "_glesLightSource[1].spotDirection",
             "_glesLightSource[2].spotDirection", "_glesLightSource[3].spotDirection"},
            {"_glesLightSource[0].atten", "_glesLightSource[1].atten", "_glesLightSource[2].atten",
             "_glesLightSource[3].atten"}};
        // Each group spans eight engine vectors, of which the first four are mapped. Group 1,
        // light 2 is _glesLightSource[2].position and gets vector 1 * 8 + 2 = 10; the ambient
        // colour follows the four groups at 4 * 8 = 32.
        for (int group = 0; group < 4; ++group)
            for (int light = 0; light < 4; ++light)
                table.push_back({kLightNames[group][light],
                                 BuiltinParamNames::GetVectorName(group * 8 + light)});
        table.push_back({"_glesLightModel.ambient", BuiltinParamNames::GetVectorName(32)});
        return table;
    }();
    return pairs;
}

bool EndsWith(const char* text, size_t length, const char* suffix)
{
    const size_t suffixLength = strlen(suffix);
    return length >= suffixLength &&
           memcmp(text + length - suffixLength, suffix, suffixLength) == 0;
}

// Base "lights" and index 2 ask for "lights[2]". GL answers -1 if the program has no such active
// uniform outside a block.
int IndexedLocation(GLCalls& gl, uint32_t program, const EngineString& base, int index)
{
    const EngineString element = base + "[" + std::to_string(index).c_str() + "]";
    return gl.gl.glGetUniformLocation(program, element.c_str());
}

// Program interface queries need a context that has them, so FillParameters makes these calls only
// if compute shaders are supported. The same goes for ResourceInteger.
GLint ActiveResources(GLEntryPoints& g, GLuint program, GLenum interface)
{
    GLint count = 0;
    g.glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
    return count;
}

GLint ResourceInteger(GLEntryPoints& g, GLuint program, GLenum interface, GLuint index,
                      GLenum property)
{
    // Stays -1 if the query fails and writes nothing.
    GLint value = -1;
    g.glGetProgramResourceiv(program, interface, index, 1, &property, 1, nullptr, &value);
    return value;
}

// A 3x3 cut from a column-major 4x4.
void Cut3x3(const float* matrix, float* out)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            out[column * 3 + row] = matrix[column * 4 + row];
}

// The value of a parameter without a cursor: the device's built-in value of
// the name, or null for other names.
const float* BuiltinValue(GfxDeviceGLES& device, const GpuProgramParameters::ValueParameter& value)
{
    const int index = FastPropertyName::BuiltinIndex(value.nameID);
    // Arrays are looked up among the matrices as well. The result points into the device's own
    // state, so it shows the value at the time of reading.
    if (value.isMatrix || value.arraySize > 1)
        return FastPropertyName::IsBuiltinMatrix(value.nameID) && index < kBuiltinMatrixCount
                   ? device.GetBuiltinMatrix(index).m_Data
                   : nullptr;
    return FastPropertyName::IsBuiltinVector(value.nameID) && index < kBuiltinVectorCount
               ? &device.GetBuiltinVector(index).x
               : nullptr;
}

// The floats of the next value at the cursor, which moves past it; count is
// set to how many floats may be read.
const float* ReadValue(const GpuProgramParameters::ValueParameter& value, const uint8_t*& cursor,
                       int& count)
{
    // Matrices and arrays are stored as a 32-bit float count followed by the floats, vectors as a
    // block of fixed size. The count handed out is clamped to 0..16, but the cursor moves by the
    // stored count to stay in step: a stored 20 gives count 16 and a move of 4 + 80 = 84 bytes.
    // The returned pointer refers to the buffer itself.
    if (value.isMatrix || value.arraySize > 1)
    {
        int32_t stored;
        memcpy(&stored, cursor, 4);
        const float* floats = reinterpret_cast<const float*>(cursor + 4);
        count = std::clamp(stored, 0, 16);
        cursor += 4 + size_t(std::max(stored, 0)) * 4;
        return floats;
    }
    count = 4;
    const float* floats = reinterpret_cast<const float*>(cursor);
    cursor += GpuProgramParameters::kVectorValueBytes;
    return floats;
}

}  // namespace

// Looks in the table first, then strips the prefix hlslcc_zcmp, so "hlslcc_zcmp_ShadowMap" gives
// "_ShadowMap". In that second case the result points into the argument and lives no longer than
// it does. Null means that the name has no mapping.
const char* MapBuiltinUniformName(const char* name)
{
    for (const BuiltinUniformPair& pair : BuiltinUniformPairs())
        if (strcmp(pair.glslName, name) == 0)
            return pair.engineName;
    if (strncmp(name, "hlslcc_zcmp", 11) == 0)
        return name + 11;
    return nullptr;
}

void WriteConstantBufferValue(GLConstantBufferSet& buffers, int buffer,
                              const GpuProgramParameters::ValueParameter& value, const float* data,
                              int count)
{
    // A buffer that was not found or a value without an offset is dropped here, so callers need
    // not test for it.
    if (buffer < 0 || value.offset < 0)
        return;
    const uint32_t offset = uint32_t(value.offset);
    // Columns lie 16 bytes apart in the buffer and four floats apart in data, whatever the number
    // of rows. A 3x3 matrix at offset 32 is written as 12 bytes each at 32, 48 and 64. Columns
    // that count does not cover are left as they were.
    if (value.isMatrix)
    {
        for (int column = 0; column < value.columns && column < 4; ++column)
            if ((column + 1) * 4 <= count)
                buffers.Write(buffer, offset + uint32_t(column) * 16, data + column * 4,
                              uint32_t(value.rows) * 4);
        return;
    }
    if (value.arraySize > 1)
    {
        // Bounded by both the floats at hand and the array, at four floats an element: 3 elements
        // with count 16 give 12 floats, or 48 bytes.
        const int bytes = std::min(count, value.arraySize * 4) * 4;
        buffers.Write(buffer, offset, data, uint32_t(bytes));
        return;
    }
    if (value.columns > 0)
        buffers.Write(buffer, offset, data, uint32_t(value.columns) * 4);
}
// Handles can be 0 here, for instance after a failed CompilePatched. They are zeroed afterwards so
// that a second call cannot delete names that GL has meanwhile given to other objects.
void GlslProgramObjects::Release(GLCalls& gl)
{
    for (uint32_t& shader : shaders)
        gl.DeleteShader(shader);
    gl.DeleteProgram(program);
    program = 0;
    for (uint32_t& shader : shaders)
        shader = 0;
}

// GlslGpuProgramGLES.

namespace
{
GpuProgram* MakeGlslProgram(const char* text, GpuProgramCreateOutput& output)
{
    return TAVIX_NEW(GlslGpuProgramGLES, kMemGfxDevice)(text, output);
}

// Registers the maker during static initialization; the comma expression only serves to give the
// call a value that can initialize a variable.
[[maybe_unused]] const bool s_MakerRegistered =
    (RegisterGpuProgramMaker(kGpuProgramLanguageGLSL, &MakeGlslProgram), true);
}  // namespace

// An empty source returns before m_NotSupported is set. From there on the program counts as
// unsupported until the last line, so an early return needs no cleanup of the flag. Handles left
// in m_Objects by a failed build are deleted by the destructor.
GlslGpuProgramGLES::GlslGpuProgramGLES(const char* source, GpuProgramCreateOutput& output)
{
    m_Implementation = kGpuProgramGLSL;
    if (source == nullptr || source[0] == '\0')
        return;
    m_NotSupported = true;
    ChannelAssigns& channels = output.CreateChannels();
    GfxDeviceGLES* device = ActiveDeviceStateGLES;
    if (device == nullptr)
        return;
    GLCalls& gl = device->GL();

    // Sections in order; what is left at the end is the common part.
    const EngineString text(source);
    // Each call takes its section out of rest and leaves the remainder for the next, so the common
    // part is complete only after the last one.
    EngineString rest;
    EngineString vertex = ExtractIfdefBlocks("VERTEX", text, &rest);
    EngineString fragment = ExtractIfdefBlocks("FRAGMENT", rest, &rest);
    EngineString geometry = ExtractIfdefBlocks("GEOMETRY", rest, &rest);
    EngineString domain = ExtractIfdefBlocks("DOMAIN", rest, &rest);
    EngineString hull = ExtractIfdefBlocks("HULL", rest, &rest);
    EngineString sources[kGlslStageCount];
    sources[kGlslVertex] = rest + vertex;
    sources[kGlslFragment] = rest + fragment;
    // An optional section of at most two characters, such as a lone line break, counts as absent
    // and does not get the common part. With it, the stage would no longer be empty after trimming
    // and CompileAndLink would try to compile it. Vertex and fragment get the common part in any
    // case.
    sources[kGlslGeometry] = geometry.size() > 2 ? rest + geometry : geometry;
    sources[kGlslHull] = hull.size() > 2 ? rest + hull : hull;
    sources[kGlslDomain] = domain.size() > 2 ? rest + domain : domain;
    for (EngineString& stage : sources)
    {
        // Whitespace alone becomes an empty string, which is what CompileAndLink tests to skip a
        // stage.
        const size_t first = stage.find_first_not_of(" \n\t");
        if (first == EngineString::npos)
        {
            stage.clear();
            continue;
        }
        stage = stage.substr(first, stage.find_last_not_of(" \n\t") - first + 1);
    }

    const char* name = output.shaderName != nullptr ? output.shaderName : "<unknown>";
    if (!CompileAndLink(gl, sources, channels, m_Objects))
    {
        PrintfConsole("Note: Creation of internal variant of shader '%s' failed.\n", name);
        return;
    }

    GpuProgramParameters& params = output.CreateParameters();
    if (m_Objects.program != 0)
    {
        // FillParameters sets sampler uniforms, which needs the program to be current.
        Use(*device, m_Objects.program, m_Objects.HasTessellation(), m_Objects.tessOutputVertices);
        FillParameters(gl, m_Objects.program, params, output.usedNames, true);
        for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
            device->RegisterConstantBuffer(buffer.nameID, buffer.size);
        params.Finalize();
    }
    // Has to follow FillParameters, as the cache is set up from the recorded parameters.
    UniformCache::Init(m_UniformCache, params, -1, -1);

    // Units are numbered from 0 in the order of the texture list, so its size is the number of
    // units needed. Returning here leaves the program unsupported.
    if (int(params.GetTextureParams().size()) > gl.Caps().maxTextureUnits)
    {
        PrintfConsole("Warning: Shader '%s' exceeds the number of texture image units, marking "
                      "as unsupported.\n",
                      name);
        return;
    }
    m_NotSupported = false;
}

GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    // Without a device there is no GL to call, so just the uniform cache is freed. The device is
    // told to forget the program first, before its GL objects go. Free also runs for programs
    // whose constructor returned before Init.
    if (ActiveDeviceStateGLES != nullptr)
    {
        ActiveDeviceStateGLES->ForgetProgram(this);
        m_Objects.Release(ActiveDeviceStateGLES->GL());
    }
    UniformCache::Free(m_UniformCache);
}

// GL keeps uniform values per program, so matrices sent to the previous one do not carry over and
// are marked for sending again.
void GlslGpuProgramGLES::Use(GfxDeviceGLES& device, uint32_t program, bool tessellated,
                             int patchVertices)
{
    GLCalls& gl = device.GL();
    gl.UseProgram(program, tessellated);
    if (tessellated)
        gl.SetPatchVertices(patchVertices);
    device.MarkMatricesDirty();
}

// Asks GL what the linked program contains and records it. The order matters: uniforms refer to
// the blocks recorded before them, and storage buffers are matched with the counters found among
// the uniforms. With assignTextureUnits set, the program must be current.
void GlslGpuProgramGLES::FillParameters(GLCalls& gl, uint32_t program, GpuProgramParameters& params,
                                        UsedNameSet* usedNames, bool assignTextureUnits)
{
    const GraphicsCaps& caps = gl.Caps();
    GLEntryPoints& g = gl.gl;
    char name[kNameBufferSize];

    if (caps.gles.supportsUniformBuffers)
    {
        // Starting from an empty list makes the position of a constant buffer equal its GL block
        // index, which the uniform loop relies on. Block i is also bound to binding point i.
        params.ClearConstantBuffers();
        GLint blocks = 0;
        g.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
        for (GLint i = 0; i < blocks; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            g.glGetActiveUniformBlockName(program, GLuint(i), kNameBufferSize, &length, name);
            GLint size = 0;
            g.glGetActiveUniformBlockiv(program, GLuint(i), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            params.AddConstantBuffer(FastPropertyName::NameToIndex(name), size, i);
            g.glUniformBlockBinding(program, GLuint(i), GLuint(i));
        }
    }

    const bool compute = caps.supportsComputeShaders;
    // Buffer bindings by atomic counter buffer index, the number that the uniform loop finds in
    // block for a counter.
    std::vector<GLint> atomicBindings;
    if (compute)
    {
        const GLint counters = ActiveResources(g, program, GL_ATOMIC_COUNTER_BUFFER);
        for (GLint i = 0; i < counters; ++i)
            atomicBindings.push_back(ResourceInteger(g, program, GL_ATOMIC_COUNTER_BUFFER,
                                                     GLuint(i), GL_BUFFER_BINDING));
    }

    struct CounterPair
    {
        EngineString name;
        int binding;
    };
    std::vector<CounterPair> counterPairs;

    GLint uniforms = 0;
    g.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint index = 0; index < uniforms; ++index)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        name[0] = '\0';
        g.glGetActiveUniform(program, GLuint(index), kNameBufferSize, &length, &arraySize, &type,
                             name);
        // The length is taken from the text itself and not from what the query reported.
        length = GLsizei(strnlen(name, kNameBufferSize));
        if (strcmp(name, "_tavix_FogParams") == 0 || strcmp(name, "_tavix_FogColor") == 0)
            continue;
        // Mapping comes before the gl_ test, so gl_ModelViewMatrix is recorded under its engine
        // name while gl_ names without a mapping are skipped. GL is still asked by the original
        // name.
        const char* mapped = MapBuiltinUniformName(name);
        const char* recordName = mapped != nullptr ? mapped : name;
        if (strncmp(recordName, "gl_", 3) == 0)
            continue;

        GLint location = g.glGetUniformLocation(program, name);
        GLint block = -1;
        // Uniforms in a block have no location. For them location holds the byte offset within the
        // block from here on, and block says which one. Atomic counters are in no uniform block,
        // so block gets their counter buffer index instead.
        if (location == -1)
        {
            const GLuint uniformIndex = GLuint(index);
            g.glGetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_OFFSET, &location);
            g.glGetActiveUniformsiv(program, 1, &uniformIndex, GL_UNIFORM_BLOCK_INDEX, &block);
            if (block < 0 && compute)
                block = ResourceInteger(g, program, GL_UNIFORM, uniformIndex,
                                        GL_ATOMIC_COUNTER_BUFFER_INDEX);
        }

        const bool array = IsArrayParamName(name, size_t(length), arraySize);
        // Elements from 99 on are not recorded; the rest of the array still is.
        if (arraySize >= 100)
        {
            ErrorString("GLSL: array sizes larger than 99 not supported");
            arraySize = kMaxArraySize;
        }
        // GL reports an array by its first element, so "lights[0]" is cut to "lights".
        EngineString baseName = recordName;
        if (EndsWith(recordName, strlen(recordName), "[0]"))
            baseName = EngineString(recordName, strchr(recordName, '[') - recordName);

        const UniformTypeInfo info = ClassifyUniform(type);
        // -1 stands for a uniform outside the recorded constant buffers.
        const int constantBuffer =
            block >= 0 && size_t(block) < params.GetConstantBuffers().size() ? int(block) : -1;
        switch (info.kind)
        {
            case UniformTypeInfo::kVector:
                if (!array)
                {
                    params.AddVectorParam(location, info.valueKind, info.size, recordName,
                                          constantBuffer, usedNames);
                    break;
                }
                {
                    // An array is recorded once as a whole, with size 0 and its element count, and
                    // once per element as "lights0", "lights1" and so on. A member of a block has
                    // no location even by its base name, so its elements are placed by offset, 16
                    // bytes apart: with the array at 32, element 2 is at 64. Other arrays ask GL
                    // for each element.
                    GLint baseLocation = g.glGetUniformLocation(program, baseName.c_str());
                    const bool useArrayLocation = baseLocation < 0;
                    if (useArrayLocation)
                        baseLocation = location;
                    params.AddVectorParam(baseLocation, info.valueKind, 0, baseName.c_str(),
                                          constantBuffer, usedNames, arraySize);
                    for (int i = 0; i < arraySize; ++i)
                    {
                        const int elementLocation = useArrayLocation
                                                        ? location + 16 * i
                                                        : IndexedLocation(gl, program, baseName, i);
                        const EngineString element = baseName + std::to_string(i).c_str();
                        params.AddVectorParam(elementLocation, info.valueKind, info.size,
                                              element.c_str(), constantBuffer, usedNames);
                    }
                }
                break;
            case UniformTypeInfo::kMatrix:
                if (!array)
                {
                    params.AddMatrixParam(location, info.valueKind, recordName, info.size,
                                          info.size, constantBuffer, usedNames);
                    break;
                }
                // Unlike vectors, matrix arrays get no entry for the whole, just one per element.
                for (int i = 0; i < arraySize; ++i)
                {
                    const EngineString element = baseName + std::to_string(i).c_str();
                    params.AddMatrixParam(IndexedLocation(gl, program, baseName, i), info.valueKind,
                                          element.c_str(), info.size, info.size, constantBuffer,
                                          usedNames);
                }
                break;
            case UniformTypeInfo::kTexture:
                if (assignTextureUnits)
                {
                    // The next free unit is the number of textures recorded so far. The sampler
                    // keeps its unit as part of the program's state, so Apply only has to bind
                    // textures to units.
                    const int unit = int(params.GetTextureParams().size());
                    g.glUniform1i(location, unit);
                    params.AddTextureParam(unit, -1, recordName, info.size, usedNames);
                }
                break;
            case UniformTypeInfo::kCounter:
            {
                // "Particles_counter" has 17 characters and is kept as "Particles", the first 9.
                // At least 9 are required so that a name remains without the suffix.
                const size_t nameLength = strlen(recordName);
                if (compute && nameLength >= 9 && EndsWith(recordName, nameLength, "_counter") &&
                    block >= 0 && size_t(block) < atomicBindings.size())
                    counterPairs.push_back({EngineString(recordName, nameLength - 8),
                                            int(atomicBindings[size_t(block)])});
                break;
            }
            case UniformTypeInfo::kImage:
            {
                // The unit is read back from the program, not assigned as it is for textures.
                GLint unit = 0;
                g.glGetUniformiv(program, location, &unit);
                params.AddImageParam(unit, recordName);
                break;
            }
            case UniformTypeInfo::kNothing:
                break;
        }
    }

    if (compute)
    {
        const GLint storageBlocks = ActiveResources(g, program, GL_SHADER_STORAGE_BLOCK);
        for (GLint i = 0; i < storageBlocks; ++i)
        {
            GLsizei length = 0;
            name[0] = '\0';
            g.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(i), kNameBufferSize,
                                       &length, name);
            const GLint binding =
                ResourceInteger(g, program, GL_SHADER_STORAGE_BLOCK, GLuint(i), GL_BUFFER_BINDING);
            // Stays -1 for a buffer without a counter of the same name.
            int counter = -1;
            for (const CounterPair& pair : counterPairs)
                if (pair.name == name)
                {
                    counter = pair.binding;
                    break;
                }
            params.AddBufferParam(binding, name, usedNames, counter);
        }
    }
}

// Uploads the values for the current program and returns the cursor behind the last one read. A
// null cursor means that there is no buffer: built-in values come from the device, other
// parameters keep what they have, and null is returned.
const uint8_t* GlslGpuProgramGLES::ApplyValues(GfxDeviceGLES& device, UniformCache& cache,
                                               GpuProgramParameters& params, const uint8_t* cursor)
{
    if (params.GetState() == GpuProgramParameters::kChanged)
        params.Finalize();
    GLCalls& gl = device.GL();
    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
    {
        int count = 16;
        // The value is read even if it is then not uploaded, because ReadValue moves the cursor;
        // skipping the call would misplace the values that follow.
        const float* data =
            cursor != nullptr ? ReadValue(value, cursor, count) : BuiltinValue(device, value);
        if (data == nullptr)
            continue;
        if (value.isMatrix)
        {
            // Both uploads read from a full 4x4, so a shorter value is passed over. Entries for
            // whole vector arrays match neither branch, as their elements are uploaded one by one.
            if (count < 16)
                continue;
            if (value.rows == 3)
            {
                float cut[9];
                Cut3x3(data, cut);
                gl.gl.glUniformMatrix3fv(value.offset, 1, GL_FALSE, cut);
            }
            else
                gl.gl.glUniformMatrix4fv(value.offset, 1, GL_FALSE, data);
        }
        else if (value.arraySize == 1)
            UniformCache::Set(gl, cache, value.columns, value.type != kValueFloat, value.offset,
                              data);
    }

    // Constant buffers: their values follow the set's own in the buffer.
    GLConstantBufferSet& buffers = device.ConstantBuffers();
    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
    {
        // The values are still read if the buffer is not found, which keeps the cursor right;
        // WriteConstantBufferValue ignores a negative index.
        const int index = buffers.Find(buffer.nameID, buffer.bindIndex, uint32_t(buffer.size));
        for (const GpuProgramParameters::ValueParameter& value : buffer.values)
        {
            int count = 16;
            const float* data =
                cursor != nullptr ? ReadValue(value, cursor, count) : BuiltinValue(device, value);
            if (data != nullptr)
                WriteConstantBufferValue(buffers, index, value, data, count);
        }
    }
    return cursor;
}

// The buffer holds the plain values, the constant buffer values, one TextureBinding per texture
// and one 64-bit handle per compute buffer, in that order and without counts for the last two. A
// change to the lists or to this order must be matched where the buffer is written. Without a
// buffer, textures and compute buffers stay as bound.
void GlslGpuProgramGLES::Apply(GfxDeviceGLES& device, GpuProgramParameters& params,
                               const uint8_t* buffer)
{
    Use(device, m_Objects.program, m_Objects.HasTessellation(), m_Objects.tessOutputVertices);
    const uint8_t* cursor = ApplyValues(device, m_UniformCache, params, buffer);
    if (cursor == nullptr)
        return;
    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        TextureBinding binding;
        // Copied out because the cursor need not be aligned for the struct.
        memcpy(&binding, cursor, sizeof(binding));
        cursor += sizeof(binding);
        device.SetTexture(kProgramTextureStage, texture.unit, texture.unit, binding.texture,
                          binding.flags & 0xF, binding.mipBias);
    }
    for (const GpuProgramParameters::BufferParameter& buffer : params.GetBufferParams())
    {
        uint64_t handle = 0;
        memcpy(&handle, cursor, sizeof(handle));
        cursor += sizeof(handle);
        // A zero handle binds nothing, but its eight bytes have already been stepped over.
        if (handle != 0)
            device.BindComputeBuffer(ComputeBufferID(handle), buffer.index, buffer.value, false,
                                     true, false);
    }
}

/*
 * Takes a test from a fragment expression to a program that is ready to draw. ES3Program builds
 * the text, TestProgram creates the program and keeps its reflected parameters, TestValueBuffer
 * packs bytes in the order of those parameters, and UseTestProgram hands the result to the device.
 * The objects point at each other without owning: the value buffer refers to the program's
 * parameters, and the program to its device. So the device has to outlive the program, and the
 * program has to outlive its use through the value buffer.
 */
#pragma once
// GLSL programs made through the device's program factory, drawn as a quad
// over an 8 x 4 display, for the program tests and their benchmark.

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"

// A vertex stage of translated programs that only places the quad.
inline const char kPlainVertex[] = "#ifdef VERTEX\n"
                                   "#version 300 es\n"
                                   "uniform highp mat4 glstate_matrix_mvp;\n"
                                   "in highp vec4 in_POSITION0;\n"
                                   "in highp vec2 in_TEXCOORD0;\n"
                                   "out highp vec2 vs_TEXCOORD0;\n"
                                   "void main() {\n"
                                   "  vs_TEXCOORD0 = in_TEXCOORD0;\n"
                                   "  gl_Position = glstate_matrix_mvp * in_POSITION0;\n"
                                   "}\n"
                                   "#endif\n";

// `fragmentOutput` becomes the right side of an assignment to a vec4: "_Color" gives "SV_Target0 =
// _Color;". The declarations follow the default float precision, so a plain "uniform vec4 _Color;"
// compiles.
inline std::string ES3Program(const std::string& fragmentDeclarations,
                              const std::string& fragmentOutput)
{
    return std::string("!!GLES3") + kPlainVertex +
           "#ifdef FRAGMENT\n"
           "#version 300 es\n"
           "precision highp float;\n" +
           fragmentDeclarations +
           "in highp vec2 vs_TEXCOORD0;\n"
           "layout(location = 0) out vec4 SV_Target0;\n"
           "void main() { SV_Target0 = " +
           fragmentOutput + "; }\n#endif\n";
}

// A program with what its creation handed back; destroyed with it.
struct TestProgram
{
    GfxDevice* device = nullptr;
    GpuProgram* program = nullptr;
    GpuProgramCreateOutput output;
    UsedNameSet names;

    TestProgram(GfxDevice& owner, const char* text, const char* shaderName = "Test/Program")
        : device(&owner)
    {
        // Creation takes these two from `output`, so they are filled in before the call.
        output.usedNames = &names;
        output.shaderName = shaderName;
        program = owner.CreateGpuProgram(text, output);
    }
    ~TestProgram()
    {
        device->DestroyGpuProgram(program);
        output.Destroy();
    }
    // A copy would destroy the same program twice, and its output would point at the name set of
    // the original.
    TestProgram(const TestProgram&) = delete;
    TestProgram& operator=(const TestProgram&) = delete;

    // The cast is unchecked, so the caller has to know that the text made a GLSL program.
    GlslGpuProgramGLES* Glsl() const { return static_cast<GlslGpuProgramGLES*>(program); }
    GpuProgramParameters& Params() const { return *output.parameters; }
};

// A packed value buffer in the order the program reads it: the set's own
// values, each constant buffer's, then the textures' records.
class TestValueBuffer
{
public:
    explicit TestValueBuffer(GpuProgramParameters& params) : m_Params(params) { params.Finalize(); }

    // Just notes the value; Pack matches the names. A name the program lacks is ignored, and the
    // last of several values for one name wins.
    void SetVector(const char* name, float x, float y, float z, float w)
    {
        m_Vectors.push_back({FastPropertyName::NameToIndex(name), {x, y, z, w}});
    }
    void SetTexture(const char* name, TextureID texture)
    {
        m_Textures.push_back({FastPropertyName::NameToIndex(name), texture});
    }

    // The pointer leads into m_Bytes, so it holds until the next Pack or the end of this object.
    const uint8_t* Pack()
    {
        m_Bytes.clear();
        auto values = [this](const GpuProgramParameters::ValueParameterArray& list)
        {
            for (const GpuProgramParameters::ValueParameter& value : list)
            {
                // Matrices and arrays can't be set here. Each takes a count of 16 and 16 zero
                // floats, 68 bytes in all, while a plain vector takes 16 bytes and no count.
                if (value.isMatrix || value.arraySize > 1)
                {
                    const int32_t count = 16;
                    Append(&count, 4);
                    const float zeros[16] = {};
                    Append(zeros, sizeof(zeros));
                    continue;
                }
                float vector[4] = {};
                for (const NamedVector& named : m_Vectors)
                    if (named.name == value.nameID)
                        memcpy(vector, named.value, sizeof(vector));
                Append(vector, sizeof(vector));
            }
        };
        values(m_Params.GetValueParams());
        for (const GpuProgramParameters::ConstantBuffer& buffer : m_Params.GetConstantBuffers())
            values(buffer.values);
        for (const GpuProgramParameters::TextureParameter& texture : m_Params.GetTextureParams())
        {
            TextureBinding binding;
            for (const NamedTexture& named : m_Textures)
                if (named.name == texture.nameID)
                    binding.texture = named.texture;
            // The record is written even when no texture was named, so the ones after it keep
            // their place.
            binding.flags = uint8_t(texture.dimension);
            Append(&binding, sizeof(binding));
        }
        for (size_t i = 0; i < m_Params.GetBufferParams().size(); ++i)
        {
            const uint64_t none = 0;
            Append(&none, sizeof(none));
        }
        return m_Bytes.data();
    }

private:
    struct NamedVector
    {
        int name;
        float value[4];
    };
    struct NamedTexture
    {
        int name;
        TextureID texture;
    };
    void Append(const void* data, size_t size)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    }

    GpuProgramParameters& m_Params;
    std::vector<NamedVector> m_Vectors;
    std::vector<NamedTexture> m_Textures;
    std::vector<uint8_t> m_Bytes;
};

// Sets the program as the vertex stage's with the packed values.
inline void UseTestProgram(GfxDeviceGLES& device, TestProgram& program, const uint8_t* values)
{
    // The initialisers set the entries after the first to null, so the other stages get no
    // program, parameters or values.
    GpuProgram* programs[kShaderStageCount] = {program.program};
    GpuProgramParameters* params[kShaderStageCount] = {program.output.parameters};
    const uint8_t* buffers[kShaderStageCount] = {values};
    device.SetShadersThreadable(programs, params, buffers);
}

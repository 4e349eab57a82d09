// The GLES device's programs, matrices and built-in transforms.

#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxGLES/UniformCacheGLES.h"

namespace
{
// The shader type programs bind their textures with.
constexpr int kProgramTextureStage = 2;

// Change bits for m_MatrixDirty. UploadBuiltinTransforms tests the same values as plain numbers,
// with 1 for world, 3 for world or view and 7 for any of them, so the two must be changed
// together.
enum : uint32_t
{
    kDirtyWorld = 1,
    kDirtyView = 2,
    kDirtyProjection = 4,
};

// The inverse of the upper 3x3, with no translation.
Matrix4x4f Invert3x3(const Matrix4x4f& matrix)
{
    Matrix3x3f upper(matrix);
    upper.Invert();
    Matrix4x4f result;
    // Only the upper 3x3 is copied in below, so the fourth row and column stay those of the
    // identity.
    result.SetIdentity();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = upper.Get(row, column);
    return result;
}
}  // namespace

// Matrices.

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= kDirtyWorld;
}

void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= kDirtyWorld | kDirtyView;
    GetBuiltinMatrix(kShaderMatMatrixV) = matrix;
    // Uses the projection stored at this moment, so a new projection has to be set before the view
    // to be part of this product.
    MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatProj), &matrix,
                        &GetBuiltinMatrix(kShaderMatMatrixVP));
    // A new view starts from an identity world matrix, which is why the world bit is raised above
    // as well. SetWorldMatrix has to follow SetViewMatrix, since a world matrix set earlier is
    // lost.
    m_World.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_DeviceProjection = matrix;
    GetBuiltinMatrix(kShaderMatProj) = matrix;
    m_MatrixDirty |= kDirtyProjection;
}

// Recomputes the cached product only after a world or view change, then clears those two bits. The
// projection bit survives, so 7 becomes 4. Code that needs the world or view bits has to read them
// before this call.
const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix()
{
    if (m_MatrixDirty & (kDirtyWorld | kDirtyView))
    {
        MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatMatrixV), &m_World, &m_WorldView);
        m_MatrixDirty &= ~(kDirtyWorld | kDirtyView);
    }
    return m_WorldView;
}

// Programs.

void GfxDeviceGLES::ResetProgramState()
{
    // A null program stands for fixed-function mode. The parameters, uniform cache and matrix
    // slots all describe one program, so they are dropped together; a leftover pointer would lead
    // into another program's data.
    m_CurrentProgram = nullptr;
    m_CurrentParams = nullptr;
    m_CurrentUniformCache = nullptr;
    m_ParamData.clear();
    SetPerDrawMatrixSlots(kShaderVertex, nullptr);
}

void GfxDeviceGLES::ForgetProgram(const GpuProgram* program)
{
    // Only the current program is referred to by these pointers, so for another program there is
    // nothing to drop.
    if (program != nullptr && program == m_CurrentProgram)
        ResetProgramState();
}

void GfxDeviceGLES::SetShadersThreadable(GpuProgram* const* programs,
                                         GpuProgramParameters* const* params,
                                         const uint8_t* const* paramsBuffers)
{
    // The vertex entry carries the whole GLSL program. The other stages' entries are not read, and
    // IsShaderActive asks this one object about each stage.
    GpuProgram* program = programs != nullptr ? programs[kShaderVertex] : nullptr;
    GpuProgramParameters* parameters = params != nullptr ? params[kShaderVertex] : nullptr;
    if (program == nullptr || program->GetImplementation() != kGpuProgramGLSL ||
        parameters == nullptr)
    {
        // Fixed-function mode; no program's transforms stay bound.
        ResetProgramState();
        return;
    }
    GlslGpuProgramGLES* glsl = static_cast<GlslGpuProgramGLES*>(program);
    m_CurrentProgram = glsl;
    m_CurrentParams = parameters;
    const uint8_t* buffer = paramsBuffers != nullptr ? paramsBuffers[kShaderVertex] : nullptr;
    if (buffer != nullptr)
    {
        // The values are copied into the device's own storage, so they do not depend on how long
        // the caller's buffer lives. Leaving the new bytes uninitialized is fine because memcpy
        // fills all of them.
        m_ParamData.resize_uninitialized(size_t(parameters->ValueBytes()));
        if (!m_ParamData.empty())
            memcpy(m_ParamData.data(), buffer, m_ParamData.size());
    }
    else
        m_ParamData.clear();
    glsl->Apply(*this, *parameters, buffer != nullptr ? m_ParamData.data() : nullptr);
    SetPerDrawMatrixSlots(kShaderVertex, parameters->GetPerDrawMatrixSlots());
    m_CurrentUniformCache = &glsl->GetUniformCache();
}

void GfxDeviceGLES::SetShaders(const GfxShaderPassState& pass)
{
    // Values are matched against the parameters of the program chosen by SetShadersThreadable, so
    // that call must come first. In fixed-function mode nothing is written.
    if (m_CurrentProgram == nullptr || m_CurrentParams == nullptr || pass.buffer == nullptr)
        return;
    const GpuProgramParameters& params = *m_CurrentParams;
    for (int i = 0; i < pass.count; ++i)
    {
        const GfxShaderPassValue& entry = pass.values[i];
        // valueIndex counts 32-bit words, not bytes: an index of 4 starts 16 bytes into the
        // buffer.
        const uint32_t* value = pass.buffer + entry.valueIndex;
        if (entry.textureDimension != 0)
        {
            SetPassTexture(*this, kProgramTextureStage, params, entry, value);
            continue;
        }
        int constantBuffer = -1;
        const GpuProgramParameters::ValueParameter* parameter =
            params.FindValueParam(entry.nameID, &constantBuffer);
        if (parameter == nullptr)
            continue;
        const uint8_t kind = parameter->isMatrix ? kShaderPassValueMatrix : kShaderPassValueVector;
        // An entry of the wrong kind is skipped, since a matrix parameter would otherwise read 16
        // floats from an entry holding a vector.
        if (kind != entry.kind)
            continue;
        const float* data = reinterpret_cast<const float*>(value);
        if (constantBuffer >= 0)
        {
            // A block member's location is a byte offset in its buffer.
            const GpuProgramParameters::ConstantBuffer& buffer =
                params.GetConstantBuffers()[size_t(constantBuffer)];
            WriteConstantBufferValue(
                m_ConstantBuffers,
                m_ConstantBuffers.Find(buffer.nameID, buffer.bindIndex, uint32_t(buffer.size)),
                *parameter, data, 16);
        }
        else if (kind == kShaderPassValueMatrix)
            m_GL.gl.glUniformMatrix4fv(parameter->offset, 1, GL_FALSE, data);
        else if (m_CurrentUniformCache != nullptr && parameter->arraySize == 1)
            UniformCache::Set(m_GL, *m_CurrentUniformCache, parameter->columns,
                              parameter->type != 0, parameter->offset, data);
    }
}

bool GfxDeviceGLES::IsShaderActive(int stage)
{
    // In fixed-function mode no stage counts as active, even though a generated program may be in
    // use.
    if (m_CurrentProgram == nullptr)
        return false;
    switch (stage)
    {
        case kShaderVertex:
            return m_CurrentProgram->HasStage(kGlslVertex);
        case kShaderFragment:
            return m_CurrentProgram->HasStage(kGlslFragment);
        case kShaderHull:
            return m_CurrentProgram->HasStage(kGlslHull);
        case kShaderDomain:
            return m_CurrentProgram->HasStage(kGlslDomain);
        case kShaderGeometry:
            return m_CurrentProgram->HasStage(kGlslGeometry);
        default:
            return false;
    }
}

void GfxDeviceGLES::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (program == nullptr || name == nullptr || program->GetImplementation() != kGpuProgramGLSL)
        return;
    const uint32_t glProgram = static_cast<GlslGpuProgramGLES*>(program)->GetGLProgram();
    // A length of -1 says that the name is null-terminated, as in glObjectLabel.
    if (glProgram != 0)
        m_GL.SetObjectLabel(kGLLabelProgram, glProgram, -1, name);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, int dimension,
                                     const TextureSamplingSettings& settings)
{
    const uint32_t name = EnsureTextureName(texture, dimension);
    if (name == 0)
        return;
    // The sampling calls act on the bound texture, so binding comes first. This replaces whatever
    // was bound to unit 0.
    m_TextureUnits.BindTexture(m_GL, name, dimension, 0, kGLSamplerNone);
    // Filter 2 is kept only for a texture with mips and otherwise becomes 1, because GL treats a
    // texture as incomplete when its filter reads mip levels it lacks.
    const int filter = settings.filter == 2 && !settings.hasMips ? 1 : settings.filter;
    m_GL.SetTextureSampling(dimension, filter, settings.wrap, settings.anisotropy,
                            settings.hasMips);
}

// The pre-draw step.

void GfxDeviceGLES::UploadTransform(const PerDrawMatrixSlot& slot, const float* matrix, bool is3x3)
{
    // A name of -1 marks a plain uniform, whose offset is a location in the current program.
    // Otherwise offset is a byte position inside the named constant buffer.
    if (slot.constantBufferName == -1)
    {
        if (is3x3)
            m_GL.gl.glUniformMatrix3fv(slot.offset, 1, GL_FALSE, matrix);
        else
            m_GL.gl.glUniformMatrix4fv(slot.offset, 1, GL_FALSE, matrix);
        return;
    }
    const int buffer = m_ConstantBuffers.Find(slot.constantBufferName, -1, slot.constantBufferSize);
    if (buffer < 0)
        return;
    // A 4x4 goes out as one run of 16 floats, 64 bytes. A 3x3 is written in three parts: with
    // slot.offset at 64 its columns land at 64, 80 and 96, each 12 bytes from a tightly packed
    // source.
    if (!is3x3)
    {
        m_ConstantBuffers.Write(buffer, uint32_t(slot.offset), matrix, 64);
        return;
    }
    // A block's 3x3 keeps its columns 16 bytes apart.
    for (int column = 0; column < 3; ++column)
        m_ConstantBuffers.Write(buffer, uint32_t(slot.offset) + uint32_t(column) * 16,
                                matrix + column * 3, 12);
}

// Sends the transforms that the program uses and whose inputs changed. m_WorldView is read as it
// stands, so GetWorldViewMatrix must have run since the last world or view change.
void GfxDeviceGLES::UploadBuiltinTransforms(uint32_t dirty)
{
    const PerDrawMatrixSlot* slots = GetPerDrawMatrixSlots(kShaderVertex);
    // A negative offset marks a transform the program lacks, which saves the matrix work as well
    // as the upload.
    auto used = [slots](int entry) { return slots[entry].offset >= 0; };
    const Matrix4x4f& worldView = m_WorldView;
    // This product depends on all three matrices, so any bit triggers it. A projection change
    // alone, dirty at 4, passes this test but none of those below.
    if (used(kShaderPerDrawMatrixMvp) && (dirty & 7))
    {
        Matrix4x4f mvp;
        MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatProj), &worldView, &mvp);
        UploadTransform(slots[kShaderPerDrawMatrixMvp], mvp.m_Data, false);
    }
    if (dirty & 3)
    {
        if (used(kShaderPerDrawMatrixModelview0))
            UploadTransform(slots[kShaderPerDrawMatrixModelview0], worldView.m_Data, false);
        if (used(kShaderPerDrawMatrixTransposeModelview0))
        {
            Matrix4x4f transposed = worldView;
            transposed.Transpose();
            UploadTransform(slots[kShaderPerDrawMatrixTransposeModelview0], transposed.m_Data,
                            false);
        }
        if (used(kShaderPerDrawMatrixInvtransModelview0))
        {
            // The inverse transpose keeps normals perpendicular to their surface under non-uniform
            // scaling, which the plain matrix would not.
            Matrix4x4f inverseTransposed = Invert3x3(worldView);
            inverseTransposed.Transpose();
            UploadTransform(slots[kShaderPerDrawMatrixInvtransModelview0], inverseTransposed.m_Data,
                            false);
        }
    }
    // These depend on the world matrix alone, so a changed view, dirty at 2, does not send them
    // again.
    if (dirty & 1)
    {
        if (used(kShaderPerDrawObject2World))
            UploadTransform(slots[kShaderPerDrawObject2World], m_World.m_Data, false);
        if (used(kShaderPerDrawWorld2Object))
            UploadTransform(slots[kShaderPerDrawWorld2Object], Invert3x3(m_World).m_Data, false);
    }
    // The same inverse transpose as above, but held as nine packed floats. The true passed for
    // is3x3 makes UploadTransform use the 3x3 layout.
    if ((dirty & 3) && used(kShaderPerDrawGlesNormalMatrix))
    {
        Matrix3x3f normal(worldView);
        normal.InvertTranspose();
        UploadTransform(slots[kShaderPerDrawGlesNormalMatrix], normal.m_Data, true);
    }
}

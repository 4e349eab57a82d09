// The Metal device's lazily applied state, matrices, programs and draws.

#include <cmath>
#include <cstring>

#include "Foundation/Math/Matrix3x3.h"
#include "Foundation/Math/VectorKernels.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxMetal/GfxDeviceMetal.h"
#include "Runtime/GfxMetal/GpuProgramMetal.h"

namespace
{
// Bits of m_MatrixDirty. Either one makes GetWorldViewMatrix multiply again, and that call clears
// both.
enum : uint32_t
{
    kDirtyWorld = 1,
    kDirtyView = 2,
};

// Handed unchanged to SetFrontFacingWinding, so the values have to match Metal's own winding
// enumeration.
enum : uint64_t
{
    kWindingClockwise = 0,
    kWindingCounterClockwise = 1,
};

// Marks an empty slot of m_BoundTextures; the rebind loop in DrawBuffers passes over it.
constexpr TextureID kNoTexture = TextureID(-1);

// False for null too. SetShadersThreadable drops programs that fail this test, which is what lets
// DrawPipeline cast the stage programs to GpuProgramMetal without checking again.
bool IsMetalProgram(const GpuProgram* program)
{
    return program != nullptr && (program->GetImplementation() == kGpuProgramMetalVertex ||
                                  program->GetImplementation() == kGpuProgramMetalFragment);
}

// The inverse of the upper 3x3 (zero when it has none), no translation.
Matrix4x4f InverseOfUpper3x3(const Matrix4x4f& matrix)
{
    Matrix3x3f upper(matrix);
    // A matrix flattened to zero along an axis has no inverse; the loop then writes zeros and only
    // the 1 in the last corner remains. A uniform scale of 2 gives the diagonal 0.5, 0.5, 0.5, 1.
    const bool inverted = upper.Invert();
    Matrix4x4f result;
    result.SetIdentity();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            result.Get(row, column) = inverted ? upper.Get(row, column) : 0.0f;
    return result;
}
}  // namespace

// Viewport and scissor.

void MetalApplyViewport(const RectInt& rect)
{
    MetalState& state = GetMetalState();
    // Recorded even when no encoder is encoding; the encoder call below happens only while one is
    // open.
    state.viewport = rect;
    if (state.renderEncoder && state.encoderState == kMetalEncoding)
        state.renderEncoder->SetViewport(
            {double(rect.x), double(rect.y), double(rect.width), double(rect.height), 0.0, 1.0});
}

// Keeps the rectangle in the module state like the viewport. Negative values become 0 before the
// unsigned casts, since -5 would otherwise turn into 4294967291.
void MetalApplyScissor(const RectInt& rect)
{
    MetalState& state = GetMetalState();
    state.scissor = rect;
    if (state.renderEncoder && state.encoderState == kMetalEncoding)
        state.renderEncoder->SetScissorRect(
            {uint32_t(std::max(rect.x, 0)), uint32_t(std::max(rect.y, 0)),
             uint32_t(std::max(rect.width, 0)), uint32_t(std::max(rect.height, 0))});
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    MetalApplyViewport(rect);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_Scissor = rect;
    MetalApplyScissor(rect);
}

// Metal has no switch for the scissor test, so turning it off means a rectangle as large as the
// target: a 1280 by 720 surface gives 0, 0, 1280, 720. Without a colour surface 0 the size is 0 by
// 0. m_Scissor is bypassed, so GetScissorRect still answers the caller's last rectangle.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color = GetMetalState().renderTargets.color[0];
    MetalApplyScissor(
        RectInt{0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0});
}

// State.

void GfxDeviceMetal::InvalidateState()
{
    GfxDevice::InvalidateState();
    // A new Metal encoder inherits no state from the previous one, so everything remembered as
    // already set has to be forgotten here, or the next draw would skip calls it needs.
    m_RasterDirty = m_DepthStencilDirty = m_TexturesDirty = true;
    for (int i = 0; i < kMaxVertexStreams; ++i)
    {
        m_BoundStreams[i] = nullptr;
        m_BoundStreamOffsets[i] = -1;
    }
    m_LastPipeline = nullptr;
    // Keeps SetStencilState from taking its early return when the same state and reference are set
    // again.
    m_StencilRef = -1;
    ClearFixedFunctionStages();
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool enable)
{
    if (enable == GetInvertProjectionMatrix())
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    // The flag takes part in the winding chosen by ApplyRaster and in the key used by
    // ApplyDepthStencil, so both must run again.
    m_RasterDirty = m_DepthStencilDirty = true;
}

// Needs no dirty flag: m_Blend is part of the pipeline key built for each draw, so a new state
// simply selects another pipeline. The alpha reference travels to shaders as a built-in vector,
// because Metal has no fixed alpha test.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    m_Blend = state;
    GetBuiltinVector(kShaderVecGlesAlphaTestReference) =
        Vector4f(alphaRef, alphaRef, alphaRef, alphaRef);
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Comparing pointers is enough because state objects are interned: equal states share one
    // object.
    if (state == m_Raster)
        return;
    m_Raster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    if (state == m_Depth)
        return;
    m_Depth = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value is not part of the state object, so it is compared as well; the same
    // state with another reference must still reach the encoder.
    if (state == m_Stencil && stencilRef == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    m_RasterDirty = true;
}

// kCullUnknown lifts the override, and ApplyRaster then uses the raster state's own cull mode.
void GfxDeviceMetal::SetForceCullMode(CullMode cullMode)
{
    if (cullMode == m_ForceCullMode)
        return;
    m_ForceCullMode = cullMode;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (wire == m_Wireframe)
        return;
    m_Wireframe = wire;
    m_RasterDirty = true;
}

// A world matrix that mirrors an odd number of axes reverses the triangles' winding; ApplyRaster
// compensates by turning the front face round.
void GfxDeviceMetal::SetOddNegativeScale(bool oddNegativeScale)
{
    if (oddNegativeScale == m_OddNegativeScale)
        return;
    m_OddNegativeScale = oddNegativeScale;
    m_RasterDirty = true;
}

// Both values are added to the raster state's own biases in ApplyRaster. There is no comparison
// here, so each call makes the next draw apply the raster state again.
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
    m_RasterDirty = true;
}

// Matrices.

void GfxDeviceMetal::SetWorldMatrix(const Matrix4x4f& matrix)
{
    // Only stores the matrix; the product with the view waits for GetWorldViewMatrix, so several
    // changes between draws cost one multiplication.
    m_World = matrix;
    m_MatrixDirty |= kDirtyWorld;
}

void GfxDeviceMetal::SetViewMatrix(const Matrix4x4f& matrix)
{
    GetBuiltinMatrix(kShaderMatMatrixV) = matrix;
    // Uses the device projection as it stands now. SetProjectionMatrix does not refresh this
    // product, so the projection has to be set before the view.
    MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatProj), &matrix,
                        &GetBuiltinMatrix(kShaderMatMatrixVP));
    // Setting a view resets the world matrix, so callers must set the world after the view, not
    // before.
    m_World.SetIdentity();
    m_MatrixDirty |= kDirtyWorld | kDirtyView;
}

void GfxDeviceMetal::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // Two versions are kept: the caller's matrix for GetProjectionMatrix, and the built-in one,
    // converted in place to the device's conventions, which the draw matrices use. The inversion
    // flag is read at this moment.
    m_Projection = matrix;
    Matrix4x4f& device = GetBuiltinMatrix(kShaderMatProj);
    device = matrix;
    CalculateDeviceProjectionMatrix(device, UsesOpenGLConventions(), GetInvertProjectionMatrix());
}

const Matrix4x4f& GfxDeviceMetal::GetWorldViewMatrix()
{
    // The returned reference is to the member itself, so its contents change at the first call
    // after a new world or view matrix.
    if (m_MatrixDirty & (kDirtyWorld | kDirtyView))
    {
        MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatMatrixV), &m_World, &m_WorldView);
        m_MatrixDirty &= ~(kDirtyWorld | kDirtyView);
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceMetal::GetViewMatrix()
{
    return GetBuiltinMatrix(kShaderMatMatrixV);
}

const Matrix4x4f& GfxDeviceMetal::GetDeviceProjectionMatrix()
{
    return GetBuiltinMatrix(kShaderMatProj);
}

// Programs.

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const* programs,
                                          GpuProgramParameters* const* params,
                                          const uint8_t* const* paramsBuffers)
{
    // The work goes in two passes. The first loop picks the programs and reserves a region of the
    // constant block for each stage; only after FinishLayout does the second loop apply the
    // programs, so the layout is complete before parameters are applied.
    EnsureRenderEncoder();
    m_ConstantRing.BeginBlock();
    int64_t blockBytes = 0;
    for (int stage = 0; stage < kGraphicsStageCount; ++stage)
    {
        GpuProgram* program = programs != nullptr ? programs[stage] : nullptr;
        GpuProgramParameters* parameters = params != nullptr ? params[stage] : nullptr;
        // A program of another kind counts as none, which may switch the pass to fixed function
        // below.
        if (!IsMetalProgram(program))
            program = nullptr;
        m_Programs[stage] = program;
        m_StageParams[stage] = parameters;
        if (program == nullptr || parameters == nullptr || parameters->GetConstantBuffers().empty())
            continue;
        // blockBytes runs over all stages because their regions share one block: 256 bytes for
        // vertex and 128 for fragment count as 384 against the limit. The 64-bit sum cannot wrap.
        const int32_t size = parameters->GetConstantBuffers().front().size;
        // A layout that cannot fit one ring buffer is not written.
        if (size < 0 || blockBytes + size > ConstantBufferRingMetal::kBufferSize)
        {
            ReportBadParameters(*parameters, "a constant buffer larger than the constant ring");
            continue;
        }
        blockBytes += size;
        m_ConstantRing.AddRegion(ShaderStage(stage), size);
    }
    m_ConstantRing.FinishLayout();
    // One missing program of the two is enough, and programs dropped above count as missing.
    // DrawBuffers then calls SetUpFixedFunction before each draw.
    m_UsesFixedFunction =
        m_Programs[kShaderVertex] == nullptr || m_Programs[kShaderFragment] == nullptr;
    for (int stage = 0; stage < kGraphicsStageCount; ++stage)
        if (m_Programs[stage] != nullptr && m_StageParams[stage] != nullptr)
            m_Programs[stage]->ApplyGpuProgram(
                *m_StageParams[stage], paramsBuffers != nullptr ? paramsBuffers[stage] : nullptr);
}

void GfxDeviceMetal::SetShaders(const GfxShaderPassState& pass)
{
    // Writes the pass's values into the regions laid out by SetShadersThreadable, so it has to run
    // after that call and before the draw, whose BeforeDrawCall commits the block.
    if (pass.buffer == nullptr)
        return;
    for (int stage = 0; stage < kGraphicsStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_StageParams[stage] == nullptr)
            continue;
        const GpuProgramParameters& params = *m_StageParams[stage];
        const ShaderStage shaderStage = ShaderStage(stage);
        uint8_t* region = m_ConstantRing.RegionData(shaderStage);
        for (int i = 0; i < pass.count; ++i)
        {
            const GfxShaderPassValue& entry = pass.values[i];
            // valueIndex counts 32-bit words, not bytes: index 8 lies 32 bytes into the buffer.
            const uint32_t* value = pass.buffer + entry.valueIndex;
            // A nonzero dimension marks the entry as a texture; it is bound rather than written to
            // the constants.
            if (entry.textureDimension != 0)
            {
                SetPassTexture(*this, stage, params, entry, value);
                continue;
            }
            int constantBuffer = -1;
            const GpuProgramParameters::ValueParameter* parameter =
                params.FindValueParam(entry.nameID, &constantBuffer);
            // Only the first constant buffer lives in the ring.
            if (parameter == nullptr || constantBuffer != 0)
                continue;
            const float* data = reinterpret_cast<const float*>(value);
            int type = parameter->type;
            int count = parameter->columns;
            if (entry.kind == kShaderPassValueMatrix)
            {
                // A matrix is written as 16 elements whatever the parameter's column count, as
                // floats if the parameter is float and as halves otherwise.
                type = type == kMetalValueFloat ? kMetalValueFloat : kMetalValueHalf;
                count = 16;
            }
            else if (entry.kind != kShaderPassValueVector)
                continue;
            // A vector supplies at most 4 components, and a narrower parameter takes fewer: one
            // with 3 columns gets 3, leaving whatever follows it untouched.
            count = std::min(count, entry.kind == kShaderPassValueMatrix ? 16 : 4);
            const int bytes = ConstantValueBytes(type, count);
            // The value must fit both the stage's ring region and the declared size of its
            // constant buffer. At offset 56, 16 bytes would end at 72, so a 64-byte buffer refuses
            // them. The sum is done in 64 bits so that a large offset cannot wrap past the test.
            if (!m_ConstantRing.RegionHolds(shaderStage, parameter->offset, bytes) ||
                int64_t(parameter->offset) + bytes > params.GetConstantBuffers().front().size)
            {
                ReportBadParameters(params, "a value outside its constant buffer");
                continue;
            }
            WriteConstantValue(region + parameter->offset, type, data, count);
        }
    }
}

bool GfxDeviceMetal::IsShaderActive(int stage)
{
    // The range test comes first so that a bad stage never indexes the array. Under fixed function
    // the answer is false for every stage, even if its slot holds a program.
    return stage >= 0 && stage < kShaderStageCount && m_Programs[stage] != nullptr &&
           !m_UsesFixedFunction;
}

// The pre-draw step.

void GfxDeviceMetal::WritePerDrawMatrix(ShaderStage stage, const PerDrawMatrixSlot& slot,
                                        const Matrix4x4f& matrix)
{
    // A negative offset means the program does not use this matrix, so callers may pass any slot.
    if (slot.offset < 0)
        return;
    // 64 bytes is a full 4x4 matrix of 4-byte floats.
    if (!m_ConstantRing.RegionHolds(stage, slot.offset, 64))
    {
        if (m_StageParams[stage] != nullptr)
            ReportBadParameters(*m_StageParams[stage], "a value outside its constant buffer");
        return;
    }
    std::memcpy(m_ConstantRing.RegionData(stage) + slot.offset, matrix.m_Data, 64);
}

void GfxDeviceMetal::BeforeDrawCall()
{
    // Brings m_WorldView up to date; the code below reads the member directly and would otherwise
    // use the previous object's matrix.
    GetWorldViewMatrix();
    EnsureRenderEncoder();
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
    for (int stage = 0; stage < kGraphicsStageCount; ++stage)
    {
        if (m_Programs[stage] == nullptr)
            continue;
        const ShaderStage shaderStage = ShaderStage(stage);
        const GpuProgramParameters* params = m_StageParams[stage];
        SetPerDrawMatrixSlots(stage, params != nullptr ? params->GetPerDrawMatrixSlots() : nullptr);
        const PerDrawMatrixSlot* slots = GetPerDrawMatrixSlots(stage);
        // Guards the matrices that take work to derive. Those that are copied as they are rely on
        // the offset test in WritePerDrawMatrix.
        auto used = [slots](int entry) { return slots[entry].offset >= 0; };
        if (used(kShaderPerDrawMatrixMvp))
        {
            Matrix4x4f mvp;
            // Uses the device projection, not m_Projection, so the result already follows the
            // device's conventions.
            MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatProj), &m_WorldView, &mvp);
            WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawMatrixMvp], mvp);
        }
        WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawMatrixModelview0], m_WorldView);
        if (used(kShaderPerDrawMatrixTransposeModelview0))
        {
            Matrix4x4f transposed = m_WorldView;
            transposed.Transpose();
            WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawMatrixTransposeModelview0],
                               transposed);
        }
        if (used(kShaderPerDrawMatrixInvtransModelview0))
        {
            // Normals need the inverse transpose to stay perpendicular under uneven scale. With x
            // scaled by 2, the normal (1, 1, 0) becomes (0.5, 1, 0), still at right angles to the
            // surface direction (1, -1, 0), which becomes (2, -1, 0).
            Matrix4x4f inverseTransposed = InverseOfUpper3x3(m_WorldView);
            inverseTransposed.Transpose();
            WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawMatrixInvtransModelview0],
                               inverseTransposed);
        }
        WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawObject2World], m_World);
        // The translation is left out, so this matrix takes directions back to object space, but
        // not positions.
        if (used(kShaderPerDrawWorld2Object))
            WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawWorld2Object],
                               InverseOfUpper3x3(m_World));
        if (used(kShaderPerDrawGlesNormalMatrix))
        {
            Matrix4x4f normal = InverseOfUpper3x3(m_WorldView);
            normal.Transpose();
            WritePerDrawMatrix(shaderStage, slots[kShaderPerDrawGlesNormalMatrix], normal);
        }
        if (encoder != nullptr)
            m_ConstantRing.Bind(shaderStage, *encoder);
    }
    // Comes after every stage has been written and bound, because it moves the ring past this
    // block. The GPU reads the constants later, so the next draw must not write over them.
    m_ConstantRing.Commit();
}

// Draws.

Metal::RenderPipelineState*
GfxDeviceMetal::DrawPipeline(VertexDeclaration* declaration, const VertexStreamSource* streams,
                             int streamCount, const ChannelAssigns& channels, bool& needsDefault)
{
    const MetalState& state = GetMetalState();
    const RenderTargetSetup& targets = state.renderTargets;
    // Every field is written, so the key is not zeroed again for each draw.
    MetalPipelineKey& key = m_DrawKey;
    key.vertexProgram = static_cast<const GpuProgramMetal*>(m_Programs[kShaderVertex]);
    key.fragmentProgram = static_cast<const GpuProgramMetal*>(m_Programs[kShaderFragment]);
    key.declaration = declaration;
    key.blend = m_Blend;
    key.SetChannels(channels);
    // Streams not in use get stride 0, so leftovers from the previous draw cannot select a
    // different pipeline. The key holds a stride in one byte, which limits it to 255.
    for (int i = 0; i < int(kMaxVertexStreams); ++i)
        key.strides[i] = i < streamCount ? uint8_t(streams[i].stride) : 0;
    // Slots past the count are set to the invalid format for the same reason: the key is reused
    // from draw to draw.
    const int colorCount = std::clamp(targets.colorCount, 0, 8);
    for (int i = 0; i < 8; ++i)
        key.colorFormats[i] =
            i < colorCount
                ? SurfaceColorFormatMetal(static_cast<const RenderSurfaceMetal*>(targets.color[i]))
                : uint64_t(Metal::kPixelFormatInvalid);
    const auto* depth = static_cast<const RenderSurfaceMetal*>(targets.depth);
    key.depthFormat = SurfaceColorFormatMetal(depth);
    key.stencilFormat = SurfaceStencilFormatMetal(depth);
    key.sampleCount = targets.color[0] != nullptr ? targets.color[0]->samples : 1;
    key.depthWrite = m_Depth != nullptr ? m_Depth->sourceState.depthWrite : 0;
    // A placeholder depth surface counts as having no stencil, whatever its format says.
    key.hasStencil = depth != nullptr && (depth->flags & kSurfacePlaceholder) == 0 &&
                     key.stencilFormat != Metal::kPixelFormatInvalid;
    key.fixedFunctionChannels = 0;
    key.needsDefaultStream = 0;
    const VertexChannelsLayout& layout = declaration->GetLayout();
    // Visits only the set bits, lowest first, since used &= used - 1 clears the lowest one: a map
    // of binary 1011 gives targets 0, 1 and 3.
    for (uint32_t used = channels.GetTargetMap() & ((1u << kVertexInputCount) - 1); used != 0;
         used &= used - 1)
    {
        const int t = __builtin_ctz(used);
        const int source = channels.GetSourceForTarget(t);
        // An input whose source channel is absent from the vertex declaration still has to read
        // something, so it makes the draw bind the default stream.
        const bool present = source < kShaderChannelCount && layout.channels[source].IsValid();
        if (t < kVertexInputGeneric0 && source < kShaderChannelCount)
            key.fixedFunctionChannels = 1;
        if (!present)
            key.needsDefaultStream = 1;
    }
    needsDefault = key.needsDefaultStream != 0;
    return m_StateCaches.GetPipelineState(key, colorCount, m_DefaultChannel);
}

void GfxDeviceMetal::ApplyDepthStencil(Metal::RenderCommandEncoder& encoder)
{
    m_DepthStencilDirty = false;
    MetalDepthStencilKey key;
    key.depth = m_Depth;
    key.stencil = m_Stencil;
    // The same depth and stencil states are looked up separately for each projection orientation,
    // so a flip of the flag requires a new lookup.
    key.invertProjection = GetInvertProjectionMatrix() ? 1 : 0;
    encoder.SetDepthStencilState(m_StateCaches.GetDepthStencilState(key));
    encoder.SetStencilReferenceValue(uint32_t(m_StencilRef));
}

void GfxDeviceMetal::ApplyRaster(Metal::RenderCommandEncoder& encoder)
{
    m_RasterDirty = false;
    // m_Raster must not be null here; DrawBuffers checks it before calling.
    const GfxRasterState& raster = m_Raster->sourceState;
    const int cull = m_ForceCullMode != kCullUnknown ? m_ForceCullMode : raster.cullMode;
    // Mirrored scale, user backface mode and inverted projection each turn the front face round,
    // and two of them cancel out. With all three off, (false == false) == false is false, so
    // clockwise; with only the scale mirrored, (true == false) == false is true, so
    // counter-clockwise. With culling off the winding stays clockwise.
    const bool counterClockwise = cull != kCullOff && ((m_OddNegativeScale == m_UserBackfaceMode) ==
                                                       GetInvertProjectionMatrix());
    encoder.SetCullMode(MetalCullMode(cull));
    encoder.SetFrontFacingWinding(counterClockwise ? kWindingCounterClockwise : kWindingClockwise);
    // The final 0 is the bias clamp, which in Metal means no clamping.
    encoder.SetDepthBias(float(raster.depthBias) + m_GlobalDepthBias,
                         raster.slopeScaledDepthBias + m_GlobalSlopeDepthBias, 0.0f);
    encoder.SetTriangleFillMode(m_Wireframe ? 1 : 0);
}

void GfxDeviceMetal::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams,
                                 int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                 VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    const ChannelAssigns noChannels;
    const ChannelAssigns& assigns = channels != nullptr ? *channels : noChannels;
    m_VertexColorPresent = assigns.GetSourceForTarget(kVertexInputColor) == kShaderChannelColor;
    // Has to come before the pipeline lookup, which reads the stage programs. When there is
    // nothing to draw with, the draw is dropped.
    if (m_UsesFixedFunction && !SetUpFixedFunction(assigns))
        return;
    if (declaration == nullptr || m_Programs[kShaderVertex] == nullptr)
        return;
    // The per-stream arrays and the strides in the key hold kMaxVertexStreams entries; further
    // streams are ignored.
    streamCount = std::clamp(streamCount, 0, int(kMaxVertexStreams));

    bool needsDefault = false;
    Metal::RenderPipelineState* pipeline =
        DrawPipeline(declaration, streams, streamCount, assigns, needsDefault);
    BeforeDrawCall();
    // Fetched only now because BeforeDrawCall may have opened a new encoder, and a pointer taken
    // earlier could be stale.
    Metal::RenderCommandEncoder* encoder = GetMetalState().renderEncoder.Get();
    if (encoder == nullptr)
        return;
    if (pipeline != m_LastPipeline)
    {
        encoder->SetRenderPipelineState(pipeline);
        m_LastPipeline = pipeline;
    }
    if (m_DepthStencilDirty)
        ApplyDepthStencil(*encoder);
    // Without a raster state the flag stays set, so the first draw that has one applies it.
    if (m_RasterDirty && m_Raster != nullptr)
        ApplyRaster(*encoder);
    if (m_TexturesDirty)
    {
        for (int stage = 0; stage < 6; ++stage)
            for (int unit = 0; unit < 32; ++unit)
                if (m_BoundTextures[stage][unit] != kNoTexture)
                    BindTextureMetal(m_Samplers, stage, unit, unit, m_BoundTextures[stage][unit]);
        m_TexturesDirty = false;
    }

    auto* indices = static_cast<IndexBufferMetal*>(indexBuffer);
    bool first = true;
    uint32_t previousBaseVertex = 0;
    for (int r = 0; r < rangeCount; ++r)
    {
        const DrawBuffersRange& range = ranges[r];
        // The base vertex is not passed to the draw call but applied as a byte offset on every
        // stream: stride 32 and base vertex 100 give 3200. Ranges that share a base vertex
        // therefore need no rebinding.
        if ((first || range.baseVertex != previousBaseVertex) && streamCount > 0)
        {
            for (int k = 0; k < streamCount; ++k)
            {
                auto* vertices = static_cast<VertexBufferMetal*>(streams[k].buffer);
                Metal::Buffer* buffer = vertices != nullptr ? vertices->CurrentBuffer() : nullptr;
                const int64_t offset = int64_t(streams[k].stride) * range.baseVertex;
                if (buffer == m_BoundStreams[k] && offset == m_BoundStreamOffsets[k])
                    continue;
                // Stream k goes to buffer index k + 1, so streams 0 to 3 take 1 to 4, and the
                // default stream below sits at 5.
                encoder->SetVertexBuffer(buffer, uint64_t(offset), uint64_t(k) + 1);
                m_BoundStreams[k] = buffer;
                m_BoundStreamOffsets[k] = offset;
            }
        }
        previousBaseVertex = range.baseVertex;
        if (needsDefault)
            encoder->SetVertexBuffer(m_DefaultStream.Get(), 0, 5);
        const uint64_t type = MetalPrimitiveType(range.topology);
        uint32_t elements;
        if (indices != nullptr)
        {
            elements = range.indexCount;
            // Indices are always 16-bit, and the start of the range is given in bytes, not in
            // indices.
            encoder->DrawIndexedPrimitives(type, range.indexCount, Metal::kIndexTypeUInt16,
                                           indices->CurrentBuffer(), range.firstIndexByte);
        }
        else
        {
            elements = range.vertexCount;
            encoder->DrawPrimitives(type, range.firstVertex, range.vertexCount);
        }
        const uint32_t primitives = GetPrimitiveCount(elements, range.topology);
        ++m_Stats.drawCalls;
        m_Stats.primitives += primitives;
        m_Stats.primitives2 += primitives;
        m_Stats.vertices += range.vertexCount;
        // Counted once per call that has at least one range, not once per range, unlike drawCalls.
        if (first)
            ++m_Stats.ranges;
        first = false;
    }
}

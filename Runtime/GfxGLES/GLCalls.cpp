/*
 * Sends state changes, draws, clears and debug labels to OpenGL and keeps a record of much of what
 * was last sent, so that a setter can return early when its value is already in place. ResetState
 * has to run once the context is ready, and again if GL state may have changed behind the record:
 * it sends a known state with the cache off, then turns the cache on. Init comes before that,
 * because the capabilities and the enum table decide which calls are made. Later draws depend on
 * the recorded program, since a tessellated one changes the primitive mode. The free functions
 * turn blend and stencil descriptors into GL enums ahead of time.
 */
#include "Runtime/GfxGLES/GLCalls.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/GLExtraEnums.h"
#include "Runtime/GfxGLES/GraphicsCapsGLES.h"

// The instance that last ran Init; it stays null until then.
GLCalls* ActiveGLCalls = nullptr;

// Until Init supplies another object, the capabilities come from the global one, so m_Caps is
// never null for the methods that read it.
GLCalls::GLCalls() : m_Caps(&GetGraphicsCaps())
{
    std::fill(std::begin(m_UnitTextureDimensions), std::end(m_UnitTextureDimensions),
              int(kGLTexDim2D));
    m_Context = GetCurrentEAGLContext();
}

// The order of steps matters. The version query comes before GetContextLevel is used, and the copy
// binding kind, enum table and texture formats are chosen only after InitGLESCaps has had the
// capabilities. Debug output comes last because it reads those flags too. This does not put GL
// into a known state; ResetState does.
void GLCalls::Init(int requestedLevel, int deviceType, GraphicsCaps& caps)
{
    m_Context = GetCurrentEAGLContext();
    ActiveGLCalls = this;
    m_Caps = &caps;
    m_RequestedLevel = requestedLevel;
    m_DeviceType = deviceType;
    LoadEntryPoints(requestedLevel);
    QueryVersion();
    InitGLESCaps(*this, caps, GetContextLevel());
    // Buffers bound just to be filled or copied go to the copy-write target where it exists, which
    // leaves the array binding used for vertex attributes alone. Otherwise they share the array
    // target.
    m_CopyBindingKind = caps.gles.supportsCopyBuffer ? kGLBufferCopyWrite : kGLBufferArray;
    FillGLEnumTable(m_Enums, requestedLevel, caps.gles.separateReadDrawFramebuffers,
                    caps.supports3DTextures, caps.gles.supportsKHRDebug);
    InitGLESTextureFormats(*this, caps);
    if (caps.gles.debugOutputEnabled)
        EnableDebugOutput();
}

// Brings GL and the record into agreement. Values are sent even when the record claims they are in
// place, because the record may be stale, for instance after other code used the context. Optional
// features are touched only when their capability is set, since calling an unsupported entry point
// would fail or raise a GL error.
void GLCalls::ResetState(uint32_t contextVertexArray)
{
    const GraphicsCaps& caps = *m_Caps;
    const GraphicsCapsGLES& gles = caps.gles;
    m_Context = GetCurrentEAGLContext();
    // With caching off, the setters called below skip their early return and reach GL. It must be
    // turned on again only after all the records are rewritten.
    m_Caching = false;
    // Cleared as a whole, then rebuilt bit by bit by the Enable and Disable calls that follow.
    m_EnabledCapabilities = 0;

    Disable(kGLDepthTest);
    Disable(kGLBlend);
    Disable(kGLStencilTest);
    if (gles.supportsAlphaTestQCOM)
        Disable(kGLAlphaTestQCOM);
    Disable(kGLPolygonOffsetFill);
    Disable(kGLScissorTest);
    Enable(kGLDither);
    if (IsGLDesktopLevel(gles.contextLevel))
        Enable(kGLMultisample);
    if (gles.supportsSeamlessCubemaps)
        Enable(kGLTextureCubeMapSeamless);

    // Depth, blend, write mask and front face values go straight to GL, because the setters here
    // keep no record of them.
    gl.glDepthFunc(GL_NEVER);
    gl.glDepthMask(GL_FALSE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    for (GLenum face : {GL_FRONT, GL_BACK})
    {
        gl.glStencilFuncSeparate(face, GL_ALWAYS, 0, 0xFF);
        gl.glStencilOpSeparate(face, GL_KEEP, GL_KEEP, GL_KEEP);
    }
    gl.glStencilMask(0xFF);
    // SetStencilState compares without looking at m_Caching, so the record is emptied by hand. No
    // usable state has a null address, so the next call is sure to send.
    m_StencilState = nullptr;

    m_CullMode = kCullUnknown;
    SetCullMode(kCullBack);
    // GL's own default is counter-clockwise. With clockwise as the front, the back culling set
    // above drops triangles that appear counter-clockwise on screen.
    gl.glFrontFace(GL_CW);
    if (gles.supportsPolygonMode)
        SetWireframe(false);

    // Slots past the unit limit, or all of them without sampler objects, keep the invalid name, so
    // a later first bind cannot be mistaken for a repeat.
    std::fill(std::begin(m_UnitSamplers), std::end(m_UnitSamplers), kGLInvalidName);
    if (gles.supportsSamplerObjects)
        for (int unit = 0; unit < std::min(caps.maxTextureUnits, int(kGLMaxTextureUnits)); ++unit)
            BindSampler(unit, 0);

    // Kinds that are not bound to 0 below, such as pixel pack, keep the invalid name. Their first
    // bind after the reset therefore reaches GL even if it binds 0.
    for (int kind : {kGLBufferElementArray, kGLBufferArray, kGLBufferCopyWrite, kGLBufferPixelPack,
                     kGLBufferDispatchIndirect, kGLBufferParameter})
        m_BufferBindings[kind] = kGLInvalidName;
    BindElementBuffer(0);
    BindBufferToKind(kGLBufferArray, 0);
    if (gles.supportsQueryBuffer)
        BindBufferToKind(kGLBufferQuery, 0);
    if (gles.supportsIndirectParameters)
        BindBufferToKind(kGLBufferParameter, 0);
    if (gles.supportsDrawIndirect)
        BindBufferToKind(kGLBufferDrawIndirect, 0);
    if (gles.supportsCopyBuffer)
    {
        BindBufferToKind(kGLBufferCopyRead, 0);
        BindBufferToKind(kGLBufferCopyWrite, 0);
    }

    // Each loop is bounded by its cache as well as by the capability.
    if (gles.supportsUniformBuffers)
        for (int i = 0;
             i < std::min(gles.maxUniformBufferBindings, int(kGLMaxUniformBufferBindings)); ++i)
            BindUniformBuffer(i, 0);
    // No real patch size is -1, so the first SetPatchVertices after a reset is sent.
    m_PatchVertices = -1;
    if (caps.supportsTransformFeedback)
        for (int i = 0;
             i < std::min(gles.maxTransformFeedbackBuffers, int(kGLMaxTransformFeedbackBindings));
             ++i)
            BindTransformFeedbackBuffer(i, 0);
    if (caps.supportsComputeShaders)
    {
        for (int i = 0;
             i < std::min(gles.maxStorageBufferBindings, int(kGLMaxStorageBufferBindings)); ++i)
            BindStorageBuffer(i, 0);
        for (int i = 0;
             i < std::min(gles.maxAtomicCounterBufferBindings, int(kGLMaxAtomicCounterBindings));
             ++i)
            BindAtomicCounterBuffer(i, 0);
        BindBufferToKind(kGLBufferDispatchIndirect, 0);
    }

    UseProgram(0, false);

    m_ActiveTextureUnit = -1;
    // Counts down so that unit 0 is the active one at the end. With 16 units it binds 15 first and
    // 0 last.
    for (int unit = std::min(caps.maxTextureUnits, int(kGLMaxTextureUnits)) - 1; unit >= 0; --unit)
    {
        m_UnitTextures[unit] = 0;
        BindTextureUnit(unit, 0, kGLTexDim2D);
    }

    // Rows of uploaded pixels are tightly packed. With GL's default of 4, a row of three RGB8
    // pixels (9 bytes) would be read as 12 bytes long, and the following rows would be skewed.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    // BindFramebuffer compares even while caching is off, so the invalid names are what force the
    // bind. When read and draw share one binding, the first call records both and the second
    // returns early.
    m_FramebufferBindings[0] = m_FramebufferBindings[1] = kGLInvalidName;
    BindFramebuffer(0, 0);
    BindFramebuffer(1, 0);

    // Attribute enables belong to the bound vertex array, so it has to be bound before the loop
    // below disables them.
    m_ContextVertexArray = contextVertexArray;
    if (gles.usesVertexArrayObjects)
        BindVertexArray(contextVertexArray);

    for (int i = 0; i < std::min(gles.maxVertexAttribs, int(kGLMaxVertexAttribs)); ++i)
    {
        m_EnabledAttributes &= ~(1u << i);
        gl.glDisableVertexAttribArray(GLuint(i));
    }
    // No real attribute matches this entry: the format nibble of 0xFF is 15, while SetVertexAttrib
    // takes formats below 5. The first pointer set for each attribute is therefore sent.
    std::fill(std::begin(m_AttribCache), std::end(m_AttribCache),
              AttribCacheEntry{~uintptr_t(0), -1, kGLInvalidName, 0xFF});
    m_Caching = true;
}

// Enables.

void GLCalls::Enable(GLCapability capability)
{
    // One bit per capability, which limits the GLCapability values to 0-63. The shift is done in
    // 64 bits because a 32-bit 1 would overflow from capability 32 on.
    uint64_t bit = uint64_t(1) << capability;
    if (m_Caching && (m_EnabledCapabilities & bit))
        return;
    m_EnabledCapabilities |= bit;
    gl.glEnable(GLCapabilityEnum(capability));
}

void GLCalls::Disable(GLCapability capability)
{
    uint64_t bit = uint64_t(1) << capability;
    if (m_Caching && !(m_EnabledCapabilities & bit))
        return;
    m_EnabledCapabilities &= ~bit;
    gl.glDisable(GLCapabilityEnum(capability));
}

// Answers from the record without asking GL, so it is right only for changes made through Enable
// and Disable since the last ResetState.
bool GLCalls::IsEnabled(GLCapability capability) const
{
    return (m_EnabledCapabilities >> capability) & 1;
}

// Bindings.

void GLCalls::BindFramebuffer(int target, uint32_t framebuffer)
{
    // Target 0 or 1 indexes both the record and the enum table's framebuffer targets.
    TAVIX_ASSERT(target == 0 || target == 1);
    if (m_FramebufferBindings[target] == framebuffer)
        return;
    if (m_Caps->gles.separateReadDrawFramebuffers)
    {
        m_FramebufferBindings[target] = framebuffer;
        gl.glBindFramebuffer(m_Enums.FramebufferTarget(target), framebuffer);
    }
    else
    {
        // With a single framebuffer target, one bind serves reading and drawing, so both slots
        // must change together. Updating one alone would let a later bind of the other be skipped
        // wrongly.
        m_FramebufferBindings[0] = m_FramebufferBindings[1] = framebuffer;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

void GLCalls::ActiveTextureUnit(int unit)
{
    if (m_Caching && m_ActiveTextureUnit == unit)
        return;
    m_ActiveTextureUnit = unit;
    gl.glActiveTexture(GL_TEXTURE0 + GLenum(unit));
}

// Works on the active unit, so ActiveTextureUnit must have been called since the last reset began;
// before that the unit is -1 and the assert fires. BindTextureUnit does both in order.
void GLCalls::BindTexture(uint32_t texture, int dimension)
{
    int unit = m_ActiveTextureUnit;
    TAVIX_ASSERT(unit >= 0 && unit < kGLMaxTextureUnits);
    if (m_Caching && m_UnitTextures[unit] == texture)
        return;
    m_UnitTextures[unit] = texture;
    m_UnitTextureDimensions[unit] = dimension;
    gl.glBindTexture(m_Enums.TextureTarget(dimension), texture);
}

void GLCalls::BindTextureUnit(int unit, uint32_t texture, int dimension)
{
    ActiveTextureUnit(unit);
    BindTexture(texture, dimension);
}

void GLCalls::BindSampler(int unit, uint32_t sampler)
{
    TAVIX_ASSERT(unit >= 0 && unit < kGLMaxTextureUnits);
    if (m_Caching && m_UnitSamplers[unit] == sampler)
        return;
    m_UnitSamplers[unit] = sampler;
    gl.glBindSampler(GLuint(unit), sampler);
}

void GLCalls::BindBufferToKind(int kind, uint32_t buffer)
{
    if (m_Caching && m_BufferBindings[kind] == buffer)
        return;
    m_BufferBindings[kind] = buffer;
    gl.glBindBuffer(m_Enums.BufferTarget(kind), buffer);
}

// Binds a buffer for an upload or copy and returns the GL target it went to. Callers need that
// target for their next buffer call, as it differs between devices.
uint32_t GLCalls::BindBuffer(uint32_t buffer)
{
    BindBufferToKind(m_CopyBindingKind, buffer);
    return m_Enums.BufferTarget(m_CopyBindingKind);
}

void GLCalls::BindElementBuffer(uint32_t buffer)
{
    if (m_Caching && m_BufferBindings[kGLBufferElementArray] == buffer)
        return;
    m_BufferBindings[kGLBufferElementArray] = buffer;
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    // The listener hears only of binds that reach GL; a repeated bind returns above without
    // telling it.
    if (m_Listener != nullptr)
        m_Listener->OnElementBufferBound();
}

void GLCalls::BindIndirectBuffer(uint32_t buffer)
{
    BindBufferToKind(kGLBufferDrawIndirect, buffer);
}

// Shared by the indexed binding points. The caller passes its own record array with the array's
// size, so the assert checks the index against the right limit.
void GLCalls::BindIndexedBuffer(uint32_t* cache, int count, uint32_t target, int index,
                                uint32_t buffer)
{
    TAVIX_ASSERT(index >= 0 && index < count);
    if (m_Caching && cache[index] == buffer)
        return;
    cache[index] = buffer;
    gl.glBindBufferBase(target, GLuint(index), buffer);
}

void GLCalls::BindUniformBuffer(int index, uint32_t buffer)
{
    BindIndexedBuffer(m_UniformBufferBindings, kGLMaxUniformBufferBindings, GL_UNIFORM_BUFFER,
                      index, buffer);
}

void GLCalls::BindTransformFeedbackBuffer(int index, uint32_t buffer)
{
    BindIndexedBuffer(m_TransformFeedbackBindings, kGLMaxTransformFeedbackBindings,
                      GL_TRANSFORM_FEEDBACK_BUFFER, index, buffer);
}

void GLCalls::BindStorageBuffer(int index, uint32_t buffer)
{
    BindIndexedBuffer(m_StorageBufferBindings, kGLMaxStorageBufferBindings,
                      GL_SHADER_STORAGE_BUFFER, index, buffer);
}

void GLCalls::BindAtomicCounterBuffer(int index, uint32_t buffer)
{
    BindIndexedBuffer(m_AtomicCounterBindings, kGLMaxAtomicCounterBindings,
                      GL_ATOMIC_COUNTER_BUFFER, index, buffer);
}

void GLCalls::BindVertexArray(uint32_t vertexArray)
{
    if (m_Caching && m_VertexArrayBinding == vertexArray)
        return;
    m_VertexArrayBinding = vertexArray;
    gl.glBindVertexArray(vertexArray);
}

// The tessellated flag is stored with the program, and DrawMode reads it later. It is not
// compared: using the current program again with another flag returns early and keeps the first
// flag, so the flag must be a fixed property of a program.
void GLCalls::UseProgram(uint32_t program, bool tessellated)
{
    if (m_Caching && m_CurrentProgram == program)
        return;
    m_CurrentProgram = program;
    m_CurrentProgramTessellated = tessellated;
    gl.glUseProgram(program);
}

void GLCalls::SetPatchVertices(int count)
{
    if (m_Caching && m_PatchVertices == count)
        return;
    m_PatchVertices = count;
    gl.glPatchParameteri(GL_PATCH_VERTICES, count);
}

// Off only disables culling and leaves the GL face as it was; turning it on again sends the face
// as well. Any mode other than off, front or back is recorded but changes nothing in GL.
void GLCalls::SetCullMode(CullMode mode)
{
    if (m_Caching && m_CullMode == mode)
        return;
    m_CullMode = mode;
    if (mode == kCullOff)
        Disable(kGLCullFace);
    else if (mode == kCullFront || mode == kCullBack)
    {
        gl.glCullFace(mode == kCullFront ? GL_FRONT : GL_BACK);
        Enable(kGLCullFace);
    }
}

void GLCalls::SetWireframe(bool wireframe)
{
    // OpenGL ES has no polygon mode in its core, so without the capability this does nothing and
    // the record is not touched.
    if (!m_Caps->gles.supportsPolygonMode || (m_Caching && m_Wireframe == wireframe))
        return;
    m_Wireframe = wireframe;
    if (wireframe)
    {
        // GL has separate offset switches for filled and line polygons. The line switch follows
        // the wireframe mode so that a depth offset also applies to lines.
        Enable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    }
    else
    {
        Disable(kGLPolygonOffsetLine);
        gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
}

// The state is compared by address, not by content. A state object must therefore stay unchanged
// while it is recorded here, and must not be null. A new reference value alone is enough to send
// everything again.
void GLCalls::SetStencilState(const GLDepthStencilState* state, int reference)
{
    if (m_StencilState == state && m_StencilReference == reference)
        return;
    m_StencilState = state;
    m_StencilReference = reference;
    // The descriptor is read as bytes: 0 switches the test on, 1 is the read mask and 2 the write
    // mask.
    const uint8_t* d = state->descriptor;
    if (d[0])
        Enable(kGLStencilTest);
    else
        Disable(kGLStencilTest);
    GLuint readMask = d[1];
    if (m_Caps->supportsTwoSidedStencil)
    {
        gl.glStencilFuncSeparate(GL_FRONT, state->front[0], reference, readMask);
        // The state stores compare, pass, stencil fail, depth fail, whereas GL wants stencil fail,
        // depth fail, pass. Hence the index order 2, 3, 1.
        gl.glStencilOpSeparate(GL_FRONT, state->front[2], state->front[3], state->front[1]);
        gl.glStencilFuncSeparate(GL_BACK, state->back[0], reference, readMask);
        gl.glStencilOpSeparate(GL_BACK, state->back[2], state->back[3], state->back[1]);
    }
    else
    {
        gl.glStencilFunc(state->front[0], reference, readMask);
        gl.glStencilOp(state->front[2], state->front[3], state->front[1]);
    }
    gl.glStencilMask(d[2]);
}

// Enables the attribute, then sends its pointer only if the buffer, offset, stride or packed
// format changed. The offset counts in bytes from the start of the buffer.
void GLCalls::SetVertexAttrib(int attribute, uint32_t buffer, int kind, int componentCount,
                              int format, int stride, uintptr_t offset)
{
    TAVIX_ASSERT(attribute >= 0 && attribute < kGLMaxVertexAttribs);
    TAVIX_ASSERT(componentCount >= 1 && componentCount <= 4 && format >= 0 && format < 5);
    uint32_t bit = 1u << attribute;
    if (!m_Caching || !(m_EnabledAttributes & bit))
    {
        gl.glEnableVertexAttribArray(GLuint(attribute));
        m_EnabledAttributes |= bit;
    }
    // Packs the layout into one byte: kind in bits 6-7, component count less one in bits 4-5,
    // format in bits 0-3. Kind 1 with 3 components and format 2 gives 64 + 32 + 2 = 98.
    AttribCacheEntry entry{offset, stride, buffer,
                           uint8_t((kind << 6) | ((componentCount - 1) << 4) | format)};
    if (m_Caching && m_AttribCache[attribute] == entry)
        return;
    m_AttribCache[attribute] = entry;
    // GL ties an attribute to whatever array buffer is bound when the pointer is set, so the bind
    // must come first. It writes the same record as BindBufferToKind, which keeps the two in step.
    if (!m_Caching || m_BufferBindings[kGLBufferArray] != buffer)
    {
        m_BufferBindings[kGLBufferArray] = buffer;
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    }
    GLenum type = m_Enums.VertexComponentType(format);
    const void* pointer = reinterpret_cast<const void*>(offset);
    // Integer attributes need their own call; the other one would convert the values to float for
    // the shader.
    if (kind == kGLAttribInteger)
        gl.glVertexAttribIPointer(GLuint(attribute), componentCount, type, stride, pointer);
    else
        gl.glVertexAttribPointer(GLuint(attribute), componentCount, type,
                                 kind == kGLAttribNormalized ? GL_TRUE : GL_FALSE, stride, pointer);
}

void GLCalls::DisableVertexAttrib(int attribute)
{
    TAVIX_ASSERT(attribute >= 0 && attribute < kGLMaxVertexAttribs);
    uint32_t bit = 1u << attribute;
    if (m_Caching && !(m_EnabledAttributes & bit))
        return;
    m_EnabledAttributes &= ~bit;
    gl.glDisableVertexAttribArray(GLuint(attribute));
}

// Disables attributes below count that are not in the keep mask. Attribute 0 is left alone
// whatever the mask says. With count 4 and keep binary 0010, the candidates are binary 1100, so
// attributes 2 and 3 are disabled. A count of 32 or more takes the full mask, because shifting a
// 32-bit value by 32 is undefined.
void GLCalls::DisableVertexAttribsExcept(uint32_t keep, int count)
{
    // With the cache only the enabled ones need a call.
    uint32_t candidates = (count >= 32 ? ~0u : (1u << count) - 1u) & ~keep & ~1u;
    if (m_Caching)
        candidates &= m_EnabledAttributes;
    // Each round handles the lowest set bit and then clears it, so the loop runs once per
    // candidate rather than once per attribute.
    for (; candidates != 0; candidates &= candidates - 1)
        DisableVertexAttrib(std::countr_zero(candidates));
}

// Labels, draws and clears.

void GLCalls::SetObjectLabel(int kind, uint32_t name, int length, const char* text)
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    if (!gles.supportsDebugLabel)
        return;
    GLenum type = m_Enums.LabelType(kind);
    if (gles.supportsKHRDebug)
        gl.glObjectLabel(type, name, length, text);
    else  // the extension takes 0, not -1, for a terminated text
        gl.glLabelObjectEXT(type, name, length < 0 ? 0 : length, text);
}

void GLCalls::GetObjectLabel(int kind, uint32_t name, int bufferSize, int* length, char* buffer)
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    if (!gles.supportsDebugLabel)
        return;
    GLenum type = m_Enums.LabelType(kind);
    if (gles.supportsKHRDebug)
        gl.glGetObjectLabel(type, name, bufferSize, length, buffer);
    else
        gl.glGetObjectLabelEXT(type, name, bufferSize, length, buffer);
}

// A program with tessellation stages accepts only patches, so the requested topology is then
// ignored. This relies on the flag passed to UseProgram.
uint32_t GLCalls::DrawMode(int topology) const
{
    return m_CurrentProgramTessellated ? GL_PATCHES : GLTopology(topology);
}

void GLCalls::DrawArrays(int topology, int first, int count, int instanceCount)
{
    GLenum mode = DrawMode(topology);
    // The instanced call is used only for more than one instance. Without instancing support the
    // count is ignored and the geometry is drawn once.
    if (m_Caps->supportsInstancing && instanceCount > 1)
        gl.glDrawArraysInstanced(mode, first, count, instanceCount);
    else
        gl.glDrawArrays(mode, first, count);
}

// Indices are 16-bit, and the byte offset is relative to the bound element buffer, which GL
// expects in the form of a pointer.
void GLCalls::DrawElements(int topology, uintptr_t byteOffset, int indexCount, int baseVertex,
                           int instanceCount)
{
    GLenum mode = DrawMode(topology);
    const void* indices = reinterpret_cast<const void*>(byteOffset);
    if (m_Caps->supportsInstancing)
    {
        // A base vertex takes the instanced call even for a single instance, since that is the one
        // call here that carries it.
        if (baseVertex != 0 && m_Caps->gles.supportsBaseVertex)
            gl.glDrawElementsInstancedBaseVertex(mode, indexCount, GL_UNSIGNED_SHORT, indices,
                                                 instanceCount, baseVertex);
        else if (instanceCount > 1)
            gl.glDrawElementsInstanced(mode, indexCount, GL_UNSIGNED_SHORT, indices, instanceCount);
        else
            gl.glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
    }
    else
        gl.glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
}

// Transform feedback is told the primitive type that is captured, while the draw may use patches,
// so the two modes can differ for a tessellated program.
void GLCalls::DrawCapture(int topology, int vertexCount)
{
    gl.glBeginTransformFeedback(GLTopology(topology));
    gl.glDrawArrays(DrawMode(topology), 0, vertexCount);
    gl.glEndTransformFeedback();
}

void GLCalls::DrawArraysIndirect(int topology, uintptr_t byteOffset)
{
    gl.glDrawArraysIndirect(GLTopology(topology), reinterpret_cast<const void*>(byteOffset));
}

// Sets only the clear values whose bits are given, so color is not read without the colour bit.
// glClear obeys the write masks and the scissor, which the caller has to set beforehand.
void GLCalls::Clear(uint32_t clearBits, const float color[4], int stencil, float depth)
{
    if (clearBits & GL_COLOR_BUFFER_BIT)
        gl.glClearColor(color[0], color[1], color[2], color[3]);
    if (clearBits & GL_DEPTH_BUFFER_BIT)
        gl.glClearDepthf(depth);
    if (clearBits & GL_STENCIL_BUFFER_BIT)
        gl.glClearStencil(stencil);
    gl.glClear(clearBits);
}

// State objects.

GLBlendState MakeGLBlendState(const GfxBlendState& descriptor)
{
    GLBlendState state;
    static_assert(sizeof(descriptor) == sizeof(state.descriptor));
    // Keeps the raw descriptor next to the translated enums; the size check above stops the build
    // if the two layouts drift apart in size.
    memcpy(state.descriptor, &descriptor, sizeof(state.descriptor));
    state.srcColor = uint16_t(GLBlendFactor(descriptor.srcBlend));
    state.dstColor = uint16_t(GLBlendFactor(descriptor.dstBlend));
    state.srcAlpha = uint16_t(GLBlendFactor(descriptor.srcBlendAlpha));
    state.dstAlpha = uint16_t(GLBlendFactor(descriptor.dstBlendAlpha));
    state.colorEquation = uint16_t(GLBlendEquation(descriptor.blendOp));
    state.alphaEquation = uint16_t(GLBlendEquation(descriptor.blendOpAlpha));
    state.alphaTestFunction = uint16_t(GLCompareFunction(descriptor.alphaTest));
    auto isMinMax = [](int op) { return op == 3 || op == 4; };
    auto isAdvanced = [](int op) { return op >= 21 && op <= 35; };
    bool minMax = isMinMax(descriptor.blendOp) || isMinMax(descriptor.blendOpAlpha);
    bool advanced = isAdvanced(descriptor.blendOp) || isAdvanced(descriptor.blendOpAlpha);
    // 0 is neither group, 1 min/max, 2 advanced, 3 both. The colour and alpha operations count
    // together: a colour operation of 3 with an alpha operation of 21 gives 3.
    state.equationClass = uint16_t(minMax ? (advanced ? 3 : 1) : (advanced ? 2 : 0));
    return state;
}

GLDepthStencilState MakeGLDepthStencilState(const GfxStencilState& descriptor)
{
    GLDepthStencilState state;
    static_assert(sizeof(descriptor) == sizeof(state.descriptor));
    memcpy(state.descriptor, &descriptor, sizeof(state.descriptor));
    // Both faces use the order compare, pass, stencil fail, depth fail, and SetStencilState
    // indexes them by it. Changing the order here means changing it there.
    state.front[0] = uint16_t(GLCompareFunction(descriptor.stencilFuncFront));
    state.front[1] = uint16_t(GLStencilOperation(descriptor.stencilPassOpFront));
    state.front[2] = uint16_t(GLStencilOperation(descriptor.stencilFailOpFront));
    state.front[3] = uint16_t(GLStencilOperation(descriptor.stencilZFailOpFront));
    state.back[0] = uint16_t(GLCompareFunction(descriptor.stencilFuncBack));
    state.back[1] = uint16_t(GLStencilOperation(descriptor.stencilPassOpBack));
    state.back[2] = uint16_t(GLStencilOperation(descriptor.stencilFailOpBack));
    state.back[3] = uint16_t(GLStencilOperation(descriptor.stencilZFailOpBack));
    return state;
}

// Debug output.

void GLCalls::EnableDebugOutput()
{
    if (m_Caps->gles.supportsKHRDebug)
        Enable(kGLDebugOutput);
    // Synchronous output makes GL run the callback inside the call that caused the message, so a
    // stack trace taken there shows the culprit.
    Enable(kGLDebugOutputSynchronous);
    gl.glDebugMessageCallback(GLDebugMessageCallback, nullptr);
    // First lets every message through, then the loop below silences the chatty pairs. The order
    // matters because a later control call overrides an earlier one.
    gl.glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    const GLenum quiet[][2] = {{GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_LOW},
                               {GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION},
                               {GL_DEBUG_TYPE_PUSH_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION},
                               {GL_DEBUG_TYPE_POP_GROUP, GL_DEBUG_SEVERITY_NOTIFICATION}};
    for (const auto& q : quiet)
        gl.glDebugMessageControl(GL_DONT_CARE, q[0], q[1], 0, nullptr, GL_FALSE);
}

void GLCalls::InsertDebugMarker(const char* text)
{
    const GraphicsCapsGLES& gles = m_Caps->gles;
    if (!gles.debugOutputEnabled)
        return;
    // The length of -1 tells GL that the text ends with a null character. The notification
    // severity belongs to KHR_debug, so without it the marker uses low.
    gl.glDebugMessageInsert(
        GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
        gles.supportsKHRDebug ? GL_DEBUG_SEVERITY_NOTIFICATION : GL_DEBUG_SEVERITY_LOW, -1, text);
}

namespace
{
struct DebugWord
{
    GLenum value;
    const char* word;
};

// A linear search over a small table. An unlisted value yields a fixed word rather than null, so
// the result can go straight to a %s.
const char* FindDebugWord(const DebugWord* words, size_t count, GLenum value)
{
    for (size_t i = 0; i < count; ++i)
        if (words[i].value == value)
            return words[i].word;
    return "unknown";
}
}  // namespace

// GL calls this with its own calling convention, hence GL_APIENTRY. The length and user pointer
// are ignored, as the message ends with a null character and EnableDebugOutput registers no user
// data.
void GL_APIENTRY GLDebugMessageCallback(GLenum source, GLenum type, GLuint id, GLenum severity,
                                        GLsizei, const GLchar* message, const void*)
{
    static const DebugWord kSources[] = {{GL_DEBUG_SOURCE_API, "OpenGL"},
                                         {GL_DEBUG_SOURCE_WINDOW_SYSTEM, "Windows"},
                                         {GL_DEBUG_SOURCE_SHADER_COMPILER, "Shader Compiler"},
                                         {GL_DEBUG_SOURCE_THIRD_PARTY, "Third Party"},
                                         {GL_DEBUG_SOURCE_APPLICATION, "Application"},
                                         {GL_DEBUG_SOURCE_OTHER, "Other"}};
    static const DebugWord kTypes[] = {{GL_DEBUG_TYPE_ERROR, "error"},
                                       {GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, "deprecated behavior"},
                                       {GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "undefined behavior"},
                                       {GL_DEBUG_TYPE_PORTABILITY, "portability"},
                                       {GL_DEBUG_TYPE_PERFORMANCE, "performance"},
                                       {GL_DEBUG_TYPE_OTHER, "message"},
                                       {GL_DEBUG_TYPE_MARKER, "marker"},
                                       {GL_DEBUG_TYPE_PUSH_GROUP, "push group"},
                                       {GL_DEBUG_TYPE_POP_GROUP, "pop group"}};
    static const DebugWord kSeverities[] = {{GL_DEBUG_SEVERITY_HIGH, "high"},
                                            {GL_DEBUG_SEVERITY_MEDIUM, "medium"},
                                            {GL_DEBUG_SEVERITY_LOW, "low"},
                                            {GL_DEBUG_SEVERITY_NOTIFICATION, "notification"}};
    PrintfConsole("OPENGL DEBUG: %s: %s(%s) %d: %s\n",
                  FindDebugWord(kSources, std::size(kSources), source),
                  FindDebugWord(kTypes, std::size(kTypes), type),
                  FindDebugWord(kSeverities, std::size(kSeverities), severity), int(id),
                  message != nullptr ? message : "");
}

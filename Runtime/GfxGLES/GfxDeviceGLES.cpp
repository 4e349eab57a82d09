/*
 * Runs a graphics device on OpenGL ES or desktop GL through m_GL, sending state changes to the
 * driver when they differ from what the device last recorded. State descriptors become cached
 * objects, so comparing two pointers tells whether a state changed. Render targets go through the
 * framebuffer manager of the current context and stay pending until a draw, a plugin or the end of
 * the frame applies them. Draws bind their vertex attributes and then call PrepareDraw, which
 * brings targets, transforms, constants and barriers up to date. Init has to succeed before other
 * use, and InvalidateState brings GL and the recorded state back into agreement after a context
 * loss. Finished frames go to an offscreen framebuffer, the window or a display owned by the front
 * end.
 */
#include "Runtime/GfxGLES/GfxDeviceGLES.h"

#include <algorithm>
#include <cmath>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Math/VectorKernels.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/Logging.h"
#include "Platform/GLContext/EAGLContext.h"
#include "Platform/GLContext/GLESContextGlue.h"
#include "Runtime/GfxDevice/DisplayPresent.h"
#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/DrawBufferGLES.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/GLContextSet.h"
#include "Runtime/GfxGLES/ScreenBlitProgram.h"
#include "Runtime/GfxGLES/TextureUploadGLES.h"
#include "Runtime/GfxGLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/GfxGLES/VertexAttributesGLES.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

// Set by Init once a master context exists and cleared by the destructor if it still points to
// that device. ClearGLES reaches the device through it.
GfxDeviceGLES* ActiveDeviceStateGLES = nullptr;

namespace
{

// Built-in vectors that the fixed-function emulation reads.
enum
{
    // ResetFixedFunctionValues relies on these indices leaving no gaps: four texture units take
    // 156 to 159 and 160 to 163, the material range is 164 to 168, and the last range is 169 to
    // 171. Moving one value means checking the loops there.
    kBuiltinFFColor = 155,
    kBuiltinTextureEnvColor0 = 156,
    kBuiltinTextureST0 = 160,
    kBuiltinFrontMaterialEmission = 164,
    kBuiltinFrontMaterialShininess = 168,
    kBuiltinAlphaTestReference = 169,
    kBuiltinFogParams = 171,
};

FramebufferManagerGLES* CreateFramebufferManager(GLCalls& gl)
{
    return TAVIX_NEW(FramebufferManagerGLES, kMemGfxDevice)(gl);
}
void DestroyFramebufferManager(FramebufferManagerGLES* manager)
{
    TAVIX_DELETE(manager, kMemGfxDevice);
}
void ReleaseFramebuffers(FramebufferManagerGLES*)
{
    // The manager makes no framebuffers of its own: the display's belong to
    // whoever made the display.
}

// Factors ONE and ZERO give source * 1 + destination * 0, which is the source itself, so GL_BLEND
// can stay disabled. The blend equations are not looked at.
bool BlendingOff(const GLBlendState& state)
{
    return state.srcColor == GL_ONE && state.dstColor == GL_ZERO && state.srcAlpha == GL_ONE &&
           state.dstAlpha == GL_ZERO;
}

// Renderer code of a context level; 0 for none.
int RendererOfLevel(int level)
{
    if (level == kGLContextLevelES20)
        return kGfxRendererOpenGLES20;
    if (level >= kGLContextLevelES30 && level <= kGLContextLevelESHighest)
        return kGfxRendererOpenGLES3x;
    if (IsGLDesktopLevel(level))
        return kGfxRendererOpenGLCore;
    return 0;
}

// The device's buffers: every one it hands out is of these classes.
template <typename Base>
struct BufferGLESOf;
template <>
struct BufferGLESOf<VertexBuffer>
{
    using Type = VertexBufferGLES;
};
template <>
struct BufferGLESOf<IndexBuffer>
{
    using Type = IndexBufferGLES;
};
template <typename Base>
typename BufferGLESOf<Base>::Type* AsGLES(Base* buffer)
{
    // An unchecked cast: it holds because CreateVertexBuffer and CreateIndexBuffer make exactly
    // these classes. A buffer made by another device must not be passed in.
    return static_cast<typename BufferGLESOf<Base>::Type*>(buffer);
}

template <typename Base>
void DestroyBufferGLES(Base* buffer)
{
    if (buffer == nullptr)
        return;
    // Taken off the device's list first, so that a later walk over the buffers cannot meet freed
    // memory.
    buffer->Unlink();
    TAVIX_DELETE(AsGLES(buffer), kMemGfxDevice);
}

template <typename Base>
void LabelBufferGLES(GLCalls& gl, Base* buffer, const char* name)
{
    uint32_t glBuffer = buffer != nullptr ? AsGLES(buffer)->GetGLBuffer() : 0;
    if (glBuffer != 0 && name != nullptr)
        gl.SetObjectLabel(kGLLabelBuffer, glBuffer, -1, name);
}

// The context level that a front-end API value asks of the device: 2 (OpenGL
// ES 2) ES 2.0, 3 (OpenGL ES 3) ES 3.0, 4 and 5 ES 3.1 and ES 3.1 with the
// extension pack; any other value the highest.
GLContextLevel ContextLevelForRenderingAPI(int api)
{
    switch (api)
    {
        case kRenderingAPIOpenGLES2:
            return kGLContextLevelES20;
        case kRenderingAPIOpenGLES3:
            return kGLContextLevelES30;
        case 4:
            return kGLContextLevelES31;
        case 5:
            return kGLContextLevelES31AEP;
        default:
            return kGLContextLevelESHighest;
    }
}

GfxDevice* MakeBuiltinDeviceGLES()
{
    // Passing the highest ES level leaves the choice to CreateGfxDeviceGLES, which then asks for
    // the selected rendering API. That is why the same maker can serve all three renderer codes
    // below.
    return CreateGfxDeviceGLES(kGLContextLevelESHighest);
}

// The variable exists for its initializer: the comma expression runs the three registrations
// during static initialization and ends in true.
[[maybe_unused]] const bool s_BackendRegistered =
    (RegisterGfxBackendDevice(kGfxRendererOpenGLES20, &MakeBuiltinDeviceGLES),
     RegisterGfxBackendDevice(kGfxRendererOpenGLES3x, &MakeBuiltinDeviceGLES),
     RegisterGfxBackendDevice(kGfxRendererOpenGLCore, &MakeBuiltinDeviceGLES), true);
}  // namespace

GfxDeviceGLES* CreateGfxDeviceGLES(int requestedLevel)
{
    // The selected API counts only when the caller asked for the highest ES level; a specific
    // level is kept. With the selected API at 2, a request for kGLContextLevelESHighest becomes
    // kGLContextLevelES20, while a request for ES 3.1 stays ES 3.1.
    const int fallbackLevel = ContextLevelForRenderingAPI(TavixSelectedRenderingAPI());
    const int level = requestedLevel == kGLContextLevelESHighest ? fallbackLevel : requestedLevel;
    const bool es = level >= kGLContextLevelES20 && level <= kGLContextLevelESHighest;
    // The device type names only the family, as the highest level of ES or of desktop GL; the
    // level itself travels separately into Init.
    const int deviceType = es ? kGLContextLevelESHighest : kGLContextLevelDesktopHighest;
    GfxDeviceGLES* device = TAVIX_NEW(GfxDeviceGLES, kMemGfxDevice)();
    if (device->Init(level, deviceType))
        return device;
    // A device whose Init failed is not handed out, so callers must expect null.
    TAVIX_DELETE(device, kMemGfxDevice);
    return nullptr;
}

GfxDeviceGLES::GfxDeviceGLES()
{
    m_GL.SetListener(this);
    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_DeviceProjection.SetIdentity();
}

GfxDeviceGLES::~GfxDeviceGLES()
{
    // Everything that still needs GL goes before m_Contexts.reset(): programs, buffers, the blit
    // program, fences and the display. Moving the reset up would leave their GL objects to be
    // deleted without a context.
    ReleaseBaseResources();
    ReleaseCachedGLPrograms();
    ReleaseSkinningPrograms();
    // Buffers that their owners never deleted go before the pool they came from.
    ForEachVertexBuffer([](VertexBuffer* buffer) { DestroyBufferGLES(buffer); });
    // The callback unlinks and frees the buffer it is given, so the walk must not read that buffer
    // once the callback returns.
    ForEachIndexBuffer([](IndexBuffer* buffer) { DestroyBufferGLES(buffer); });
    DestroyComputeBuffers();
    m_ConstantBuffers.Clear();
    DataBufferPoolGLES::Get().DeleteAll();
    if (m_ScreenBlit)
        m_ScreenBlit->Destroy(*this);
    DeleteFrameFences();
    DestroyOffscreenDisplay();
    m_Contexts.reset();
    // Another device may have become the active one since; its pointers are left alone.
    if (ActiveDeviceStateGLES == this)
        ActiveDeviceStateGLES = nullptr;
    if (ActiveGLCalls == &m_GL)
        ActiveGLCalls = nullptr;
}

bool GfxDeviceGLES::Init(int requestedLevel, int deviceType)
{
    // Only a request for exactly ES 2.0 makes an ES 2 context; all other levels, desktop ones
    // included, ask for 3. Failure here returns before the global pointer is set.
    if (!CreateMasterGraphicsContext(requestedLevel == kGLContextLevelES20 ? 2 : 3))
    {
        PrintfConsole("OPENGL LOG: GfxDeviceGLES::Init - no OpenGL ES context to render with\n");
        return false;
    }
    ActiveDeviceStateGLES = this;

    // A deviceType inside these ranges decides the renderer code itself; otherwise the requested
    // level does. A level that maps to no renderer gives 0 and leaves m_Renderer as it was.
    bool concreteType =
        (deviceType >= 1 && deviceType <= 4) || (deviceType >= 7 && deviceType <= 14);
    if (int renderer = RendererOfLevel(concreteType ? deviceType : requestedLevel))
        m_Renderer = renderer;

    m_Contexts = std::make_unique<GLContextSet>(requestedLevel, deviceType);
    // The hooks must be in place before SetActiveContext below, which already uses the framebuffer
    // manager of the context it makes current.
    m_Contexts->SetFramebufferManagerHooks(&CreateFramebufferManager, &DestroyFramebufferManager,
                                           &ReleaseFramebuffers);
    m_GL.Init(requestedLevel, deviceType, gGraphicsCaps);

    SetActiveContext(reinterpret_cast<void*>(GLContextSet::kMasterKey));
    m_GL.InsertDebugMarker("OPENGL LOG: GfxDeviceGLES::Init - CreateMasterGraphicsContext\n");
    // The version is held as ten times major plus minor, so 31 prints as 3.1 and 20 as 2.0.
    int version = m_GL.GetVersion();
    PrintfConsole("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n",
                  IsGLESLevel(m_GL.GetContextLevel()) ? " ES " : " ", version / 10, version % 10);

    // SetActiveContext above ran ResetDeviceState while this pointer was still null, which skipped
    // the default states. From here on the pointer is set, and SetDefaultStates below fills in the
    // remaining ones.
    m_DefaultDepthState =
        static_cast<const DeviceDepthStateGLES*>(CreateDepthState({0, kFuncDisabled}));
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    // Kept for SetBlendState, which uses this one object for states that write no colour.
    m_NoColorBlendState = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(noColor));
    SetDefaultStates();

    // Runs after the default states exist, so that the recorded state and GL start out equal.
    InvalidateState();
    m_IsThreadable = true;
    m_UsesOpenGLConventions = true;
    m_UsesHalfTexelOffset = false;
    m_GlobalDepthBias = 0.0f;
    m_GlobalSlopeDepthBias = 0.0f;
    return true;
}

FramebufferManagerGLES& GfxDeviceGLES::Framebuffers() const
{
    // The manager belongs to the current context. A reference taken from here must not be kept
    // across SetActiveContext, which may make another context's manager the current one.
    return *m_Contexts->CurrentFramebufferManager();
}

// State that GL has after GLCalls::ResetState: no GL call.
void GfxDeviceGLES::SetDefaultStates()
{
    m_DepthState = m_DefaultDepthState;
    m_BlendState = static_cast<const DeviceBlendStateGLES*>(CreateBlendState(GfxBlendState{}));
    m_StencilState =
        static_cast<const DeviceStencilStateGLES*>(CreateStencilState(GfxStencilState{}));
    m_RasterState = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(GfxRasterState{}));
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::ResetDeviceState()
{
    // No caller is expected to pass -1 as a reference, so the next blend or stencil state is seen
    // as changed and sent even if its state object is the same.
    m_AlphaRef = -1.0f;
    m_StencilRef = -1;
    m_OddNegativeScale = false;
    ResetProgramState();
    // Null only during the first SetActiveContext inside Init, before any state object has been
    // created.
    if (m_DefaultDepthState != nullptr)
        SetDefaultStates();
}

void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    // Sets all three dirty bits: bits 1 and 2 make PrepareDraw compute the world-view matrix
    // again, and the whole value is passed on to the transform upload.
    m_MatrixDirty = 7;
    m_TextureUnits.Reset();
    // GL is reset first and the records after it, because SetDefaultStates only writes down what
    // this reset has established. The front face follows because ResetDeviceState has just cleared
    // m_OddNegativeScale, which ApplyFrontFace reads.
    m_GL.ResetState(m_Contexts->CurrentVertexArray());
    ResetDeviceState();
    ApplyFrontFace();
    Framebuffers().InvalidateCache();
    ResetFixedFunctionValues();
}

// Neutral values: white colour and material, no texture environment colour,
// identity texture scale and offset, no alpha reference and no fog.
void GfxDeviceGLES::ResetFixedFunctionValues()
{
    GetBuiltinVector(kBuiltinFFColor) = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int unit = 0; unit < 4; ++unit)
    {
        GetBuiltinVector(kBuiltinTextureEnvColor0 + unit) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        // Scale in x and y, offset in z and w: (1, 1, 0, 0) leaves texture coordinates unchanged.
        GetBuiltinVector(kBuiltinTextureST0 + unit) = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    }
    for (int i = kBuiltinFrontMaterialEmission; i <= kBuiltinFrontMaterialShininess; ++i)
        GetBuiltinVector(i) = Vector4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = kBuiltinAlphaTestReference; i <= kBuiltinFogParams; ++i)
        GetBuiltinVector(i) = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
}

void GfxDeviceGLES::SetActiveContext(void* context)
{
    // Null stands for the master context.
    uintptr_t key =
        context != nullptr ? reinterpret_cast<uintptr_t>(context) : GLContextSet::kMasterKey;
    m_Contexts->MakeCurrent(m_GL, key);
    // The recorded state described the context that was current before, so it is dropped after the
    // switch. Framebuffers() must also be asked after MakeCurrent, since it returns the manager of
    // the current context.
    ResetDeviceState();
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.InitDefault(m_BackBufferColor, m_BackBufferDepth);
    // The display belongs to the master context alone. The width is still 0 while Init runs, so no
    // surfaces are set until a display has been chosen.
    if (m_DisplayWidth > 0 && key == GLContextSet::kMasterKey)
        SetDisplaySurfaces();
    // Read after SetDisplaySurfaces, which can replace the manager's default surfaces.
    SetBackBufferColorSurface(framebuffers.DefaultColor());
    SetBackBufferDepthSurface(framebuffers.DefaultDepth());
}

void GfxDeviceGLES::BeginPluginRendering()
{
    // A plugin issues its own GL calls, so the render target that was only recorded so far has to
    // be bound before it starts.
    Framebuffers().ApplyPending();
}

// State objects.

template <typename State, typename Desc, typename Build>
static const State* FindOrInsertState(std::map<Desc, State>& map, const Desc& key, Build build)
{
    // Equal descriptors share one object, and build runs only on a miss. std::map never moves its
    // elements, so the returned pointer stays valid while the map holds the entry; the Apply and
    // Set methods depend on this when they compare pointers instead of fields.
    auto found = map.find(key);
    if (found == map.end())
        found = map.emplace(key, build()).first;
    return &found->second;
}

const DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    return FindOrInsertState(m_BlendStates, DescriptorKey<GfxBlendState>(state),
                             [&] {
                                 return DeviceBlendStateGLES{{state}, MakeGLBlendState(state)};
                             });
}

const DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return FindOrInsertState(m_DepthStates, DescriptorKey<GfxDepthState>(state),
                             [&]
                             {
                                 // A function of 0 means that the depth test is off. It has no GL
                                 // compare function, so 0 is stored and ApplyDepthState never
                                 // sends it.
                                 uint16_t function =
                                     state.depthFunc == 0
                                         ? 0
                                         : uint16_t(GLCompareFunction(state.depthFunc));
                                 return DeviceDepthStateGLES{{state}, function};
                             });
}

const DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return FindOrInsertState(
        m_StencilStates, DescriptorKey<GfxStencilState>(state),
        [&] {
            return DeviceStencilStateGLES{{state}, MakeGLDepthStencilState(state)};
        });
}

const DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return FindOrInsertState(m_RasterStates, DescriptorKey<GfxRasterState>(state),
                             [&] { return DeviceRasterStateGLES{{state}}; });
}

const DeviceBlendStateGLES* GfxDeviceGLES::BlendVariant(const DeviceBlendStateGLES* state,
                                                        int writeMask, int alphaTest)
{
    // Changes a copy and looks it up through CreateBlendState, so the same variant yields the same
    // pointer each time and a repeated request is recognized as no change.
    GfxBlendState desc = state->sourceState;
    desc.renderTargetWriteMask = uint8_t(writeMask);
    desc.alphaTest = CompareFunction(alphaTest);
    return static_cast<const DeviceBlendStateGLES*>(CreateBlendState(desc));
}

void GfxDeviceGLES::SetBlendState(const DeviceBlendState* blendState, float alphaRef)
{
    auto* state = static_cast<const DeviceBlendStateGLES*>(blendState);
    // The pending colour target decides, not the bound one, so a target has to be set before the
    // blend state that goes with it.
    RenderSurfaceHandle color = Framebuffers().PendingColor();
    int alphaTest = state->sourceState.alphaTest;
    // A placeholder surface has no colour to keep, so the write mask becomes 0 while the alpha
    // test stays, since it still discards fragments. Other states with mask 0 collapse into
    // m_NoColorBlendState, or its variant with the same alpha test, so that switching between them
    // sends no blend factors.
    if (color != nullptr && (color->flags & kSurfacePlaceholder) != 0)
        state = BlendVariant(state, 0, alphaTest);
    else if (state->sourceState.renderTargetWriteMask == 0)
        state =
            alphaTest != 0 ? BlendVariant(m_NoColorBlendState, 0, alphaTest) : m_NoColorBlendState;
    ApplyBlendState(state, alphaRef);
}

void GfxDeviceGLES::ApplyBlendState(const DeviceBlendStateGLES* state, float alphaRef)
{
    // On PowerVR paths an alpha test of "greater than" a reference up to 0.01 is dropped, at the
    // price of keeping almost transparent fragments. A reference of 0.005 loses the test; one of
    // 0.5 keeps it.
    const GraphicsCaps& caps = m_GL.Caps();
    if (caps.gles.usesPowerVRPaths && state->sourceState.alphaTest == kFuncGreater &&
        alphaRef <= 0.01f)
        state = BlendVariant(state, state->sourceState.renderTargetWriteMask, 0);

    const DeviceBlendStateGLES* old = m_BlendState;
    if (state == old && alphaRef == m_AlphaRef)
        return;
    if (state != old)
    {
        m_BlendState = state;
        const GLBlendState& from = old->gl;
        const GLBlendState& to = state->gl;
        int mask = state->sourceState.renderTargetWriteMask;
        // The mask holds red in bit 8, green in 4, blue in 2 and alpha in 1, so 14 writes colour
        // without alpha and 15 writes all four.
        if (mask != old->sourceState.renderTargetWriteMask)
            m_GL.gl.glColorMask((mask & 8) != 0, (mask & 4) != 0, (mask & 2) != 0, (mask & 1) != 0);
        bool wasOff = BlendingOff(from);
        if (BlendingOff(to))
        {
            if (!wasOff)
                m_GL.Disable(kGLBlend);
        }
        else
        {
            if (wasOff)
                m_GL.Enable(kGLBlend);
            // While blending is off, new factors and equations are recorded but not sent, so GL
            // may hold those of an older state. Coming from off, they are therefore sent even if
            // the two records agree.
            if (wasOff || from.srcColor != to.srcColor || from.dstColor != to.dstColor ||
                from.srcAlpha != to.srcAlpha || from.dstAlpha != to.dstAlpha)
                m_GL.gl.glBlendFuncSeparate(to.srcColor, to.dstColor, to.srcAlpha, to.dstAlpha);
            if (wasOff || from.colorEquation != to.colorEquation ||
                from.alphaEquation != to.alphaEquation)
            {
                // Bit 1 of the class marks min/max equations and bit 2 advanced ones. An equation
                // that the device cannot do is skipped, and GL keeps the previous one.
                if ((to.equationClass & 1) != 0 && !caps.supportsBlendMinMax)
                    ;  // no min/max equations here
                else if ((to.equationClass & 2) != 0)
                {
                    // Advanced equations apply to colour and alpha together;
                    // glBlendEquationSeparate does not accept them.
                    if (caps.supportsAdvancedBlend)
                        m_GL.gl.glBlendEquation(to.colorEquation);
                }
                else
                    m_GL.gl.glBlendEquationSeparate(to.colorEquation, to.alphaEquation);
            }
        }
    }
    // The reference is part of the GL call, so a change of reference alone sends the function
    // again. Without this extension the test is not done by this method.
    if (caps.gles.supportsAlphaTestQCOM &&
        (state->gl.alphaTestFunction != old->gl.alphaTestFunction || alphaRef != m_AlphaRef))
    {
        if (state->sourceState.alphaTest != 0)
        {
            m_GL.gl.glAlphaFuncQCOM(state->gl.alphaTestFunction, alphaRef);
            m_GL.Enable(kGLAlphaTestQCOM);
        }
        else
            m_GL.Disable(kGLAlphaTestQCOM);
    }
    // Stored last, because the comparison above needs the previous reference.
    m_AlphaRef = alphaRef;
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* depthState)
{
    auto* state = static_cast<const DeviceDepthStateGLES*>(depthState);
    RenderSurfaceHandle depth = Framebuffers().PendingDepth();
    // With a placeholder there is no real depth to test against, so the state falls back to the
    // default one, whose depth test is off.
    if (depth != nullptr && (depth->flags & kSurfacePlaceholder) != 0)
        state = m_DefaultDepthState;
    ApplyDepthState(state);
}

void GfxDeviceGLES::ApplyDepthState(const DeviceDepthStateGLES* state)
{
    const DeviceDepthStateGLES* old = m_DepthState;
    if (state == old)
        return;
    m_DepthState = state;
    // Function and write flag are compared separately, so a change of one sends nothing for the
    // other. Going from one function to another calls only glDepthFunc; the enable is sent just
    // when the old function was 0.
    if (state->sourceState.depthFunc != old->sourceState.depthFunc)
    {
        if (state->sourceState.depthFunc != 0)
        {
            if (old->sourceState.depthFunc == 0)
                m_GL.Enable(kGLDepthTest);
            m_GL.gl.glDepthFunc(state->glFunction);
        }
        else
            m_GL.Disable(kGLDepthTest);
    }
    if (state->sourceState.depthWrite != old->sourceState.depthWrite)
        m_GL.gl.glDepthMask(state->sourceState.depthWrite != 0);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* stencilState, int stencilRef)
{
    auto* state = static_cast<const DeviceStencilStateGLES*>(stencilState);
    // The reference is not part of the state object, so both have to match before the call can be
    // skipped.
    if (state == m_StencilState && stencilRef == m_StencilRef)
        return;
    m_StencilState = state;
    m_GL.SetStencilState(&state->gl, stencilRef);
    m_StencilRef = stencilRef;
}

void GfxDeviceGLES::SetRasterState(const DeviceRasterState* rasterState)
{
    auto* state = static_cast<const DeviceRasterStateGLES*>(rasterState);
    // Null means the current state, passed once more through the overrides below.
    if (state == nullptr)
        state = m_RasterState;
    GfxRasterState desc = state->sourceState;
    bool changed = false;
    if (m_GlobalDepthBias != 0.0f || m_GlobalSlopeDepthBias != 0.0f)
    {
        // The sum is cut to a whole number: a bias of 2 with a global bias of 1.5 gives 3.5 and is
        // stored as 3. The slope bias stays a float.
        desc.depthBias = int32_t(float(desc.depthBias) + m_GlobalDepthBias);
        desc.slopeScaledDepthBias += m_GlobalSlopeDepthBias;
        changed = true;
    }
    if (m_ForceCullMode != kCullUnknown)
    {
        desc.cullMode = m_ForceCullMode;
        changed = true;
    }
    // The changed descriptor goes through the cache like any other, so m_RasterState records what
    // GL really has, overrides included.
    if (changed)
        state = static_cast<const DeviceRasterStateGLES*>(CreateRasterState(desc));

    const DeviceRasterStateGLES* old = m_RasterState;
    if (state == old)
        return;
    m_RasterState = state;
    const GfxRasterState& to = state->sourceState;
    const GfxRasterState& from = old->sourceState;
    if (to.cullMode != from.cullMode)
        m_GL.SetCullMode(to.cullMode);
    if (to.depthBias != from.depthBias || to.slopeScaledDepthBias != from.slopeScaledDepthBias)
    {
        // Offset and enable are sent together: when both biases return to 0, the polygon offset is
        // switched off as well.
        m_GL.gl.glPolygonOffset(to.slopeScaledDepthBias, float(to.depthBias));
        if (to.depthBias != 0 || to.slopeScaledDepthBias != 0.0f)
            m_GL.Enable(kGLPolygonOffsetFill);
        else
            m_GL.Disable(kGLPolygonOffsetFill);
    }
}

void GfxDeviceGLES::SetForceCullMode(CullMode cullMode)
{
    if (cullMode == m_ForceCullMode)
        return;
    m_ForceCullMode = cullMode;
    SetRasterState(m_RasterState);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (enable == m_UserBackfaceMode)
        return;
    m_UserBackfaceMode = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetOddNegativeScale(bool oddNegativeScale)
{
    if (oddNegativeScale == m_OddNegativeScale)
        return;
    m_OddNegativeScale = oddNegativeScale;
    ApplyFrontFace();
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Each flag reverses the winding, so two reversals cancel out. Both flags false or both true
    // gives GL_CW; exactly one true gives GL_CCW.
    m_GL.gl.glFrontFace(m_UserBackfaceMode == m_OddNegativeScale ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::InsertBlendBarrier()
{
    // Overlapping draws with advanced blend equations need a barrier between them unless the
    // hardware blends coherently. With coherent blending, or without the entry point, nothing is
    // sent.
    const GraphicsCaps& caps = m_GL.Caps();
    if (caps.supportsAdvancedBlend && !caps.supportsAdvancedBlendCoherent &&
        m_GL.gl.glBlendBarrier != nullptr)
        m_GL.gl.glBlendBarrier();
}

// Viewport, scissor and clear.

void GfxDeviceGLES::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    Framebuffers().SetViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const RectInt& rect)
{
    if (!m_ScissorEnabled)
    {
        // The enable is sent once; later rectangles only replace the values until DisableScissor
        // clears the flag.
        m_GL.Enable(kGLScissorTest);
        m_ScissorEnabled = true;
    }
    m_Scissor = rect;
    Framebuffers().SetScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_ScissorEnabled)
        return;
    m_GL.Disable(kGLScissorTest);
    m_ScissorEnabled = false;
}

void GfxDeviceGLES::Clear(uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    Framebuffers().Clear(clearFlags, rgba, depth, stencil);
}

void ClearGLES(bool color, bool depth, bool stencil, const float rgba[4], float depthValue,
               int stencilValue)
{
    // With no active device the request is dropped.
    if (ActiveDeviceStateGLES != nullptr)
        ActiveDeviceStateGLES->ClearWithMasks(color, depth, stencil, rgba, depthValue,
                                              stencilValue);
}

void GfxDeviceGLES::ClearWithMasks(bool color, bool depth, bool stencil, const float rgba[4],
                                   float depthValue, int stencilValue)
{
    // glClear obeys the write masks, so each buffer to be cleared first gets a state that writes
    // all of it. These variants become the recorded state and are not undone here: after a depth
    // clear under a state with depthWrite 0, setting that state again differs from the record and
    // sends glDepthMask(false).
    uint32_t mask = 0;
    if (color)
    {
        // ApplyBlendState is called directly because SetBlendState would set the mask back to 0
        // for a placeholder target. The depth clear below bypasses SetDepthState for the same
        // reason.
        ApplyBlendState(BlendVariant(m_BlendState, 15, m_BlendState->sourceState.alphaTest),
                        m_AlphaRef);
        mask |= GL_COLOR_BUFFER_BIT;
        if (m_GL.Caps().gles.supportsCoverageSample)
            mask |= 0x8000;  // GL_COVERAGE_BUFFER_BIT_NV
    }
    if (depth)
    {
        GfxDepthState desc = m_DepthState->sourceState;
        desc.depthWrite = 1;
        ApplyDepthState(static_cast<const DeviceDepthStateGLES*>(CreateDepthState(desc)));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (stencil)
    {
        GfxStencilState desc = m_StencilState->sourceState;
        desc.writeMask = 0xFF;
        SetStencilState(CreateStencilState(desc), m_StencilRef);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    m_GL.Clear(mask, rgba, stencilValue, depthValue);
}

// The frame.

void GfxDeviceGLES::BeginFrame()
{
    m_InsideFrame = true;
    Framebuffers().MarkLoadClear(true);
}

void GfxDeviceGLES::EndFrame()
{
    FramebufferManagerGLES& framebuffers = Framebuffers();
    if (m_GL.Caps().gles.supportsInvalidateFramebuffer)
    {
        framebuffers.MarkLoadClear(false);
        // Invalidation acts on the framebuffer that is bound, so pending targets are applied
        // first. Otherwise the contents of the previously bound one would be discarded.
        framebuffers.ApplyPending();
        framebuffers.InvalidateDepthStencil();
    }
    framebuffers.MarkLoadClear(false);
    DataBufferPoolGLES::Get().NextFrame();
    m_InsideFrame = false;
}

bool GfxDeviceGLES::IsValidState()
{
    return IsGLESContextValid();
}

bool GfxDeviceGLES::HandleInvalidState()
{
    bool needsRecreate = false;
    // Returns false when the context was not lost, and true once the state has been restored. Only
    // a context that had to be made again needs its GL objects dropped.
    if (!CheckGLESContextLost(needsRecreate))
        return false;
    if (needsRecreate)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    // The objects of the old context are gone with it. Pool buffers, the dynamic vertex buffer and
    // the cached programs are let go here so that they are made again when next needed.
    DataBufferPoolGLES::Get().DeleteAll();
    ReleaseDynamicVBO();
    ReleaseCachedGLPrograms();
    ReleaseSkinningPrograms();
    InvalidateState();
}

void GfxDeviceGLES::FinishRendering()
{
    m_GL.gl.glFinish();
}

void GfxDeviceGLES::ClaimThreadContext()
{
    MakeGLESContextCurrent();
}

void GfxDeviceGLES::ReleaseThreadContext()
{
    ClearGLESContext();
}

void GfxDeviceGLES::BeforeDrawCall()
{
    PrepareDraw();
}

// Returns false if no program could be made current; the caller must then skip its draw. The
// fixed-function values are written before a key program is looked for, and the uploads wait until
// a program is current.
bool GfxDeviceGLES::PrepareDraw()
{
    Framebuffers().ApplyPending();
    // Kept as a copy because m_MatrixDirty loses its low two bits once the product is computed,
    // while the upload still has to know about them.
    uint32_t dirty = m_MatrixDirty;
    if (dirty & 3)
    {
        MultiplyMatrices4x4(&GetBuiltinMatrix(kShaderMatMatrixV), &m_World, &m_WorldView);
        m_MatrixDirty &= ~3u;
    }
    WriteFixedFunctionValues();
    if (m_CurrentProgram == nullptr)
    {
        // Without its program the draw would show whatever GL has bound.
        // The transforms it did not send stay due for the next draw.
        if (!ApplyFixedFunctionKeyProgram())
        {
            // Puts back what was cleared above. If 7 was due, m_MatrixDirty went down to 4, and 4
            // | 7 makes it 7 again.
            m_MatrixDirty |= dirty;
            return false;
        }
        // A program made current needs every transform it reads.
        dirty |= m_MatrixDirty;
    }
    UploadBuiltinTransforms(dirty);
    m_ConstantBuffers.Upload();
    if (m_GL.Caps().supportsComputeShaders)
        BindRandomWriteTargets();
    // Flushed as the last step, so that barriers requested up to here, such as those of texture
    // uploads, are issued before the draw reads the data.
    m_Barriers.Flush(m_GL);
    return true;
}

void GfxDeviceGLES::RegisterConstantBuffer(int nameID, int size)
{
    // A negative size would turn into a huge one in the cast: -1 becomes 4294967295.
    if (size > 0)
        m_ConstantBuffers.Add(nameID, uint32_t(size));
}

uint32_t GfxDeviceGLES::GetCurrentFramebufferInfo()
{
    return Framebuffers().CurrentFramebufferInfo();
}

void GfxDeviceGLES::SetAntialiasedLines(bool enable)
{
    if (!m_GL.Caps().gles.supportsPolygonMode)
        return;
    if (enable)
        m_GL.Enable(kGLLineSmooth);
    else
        m_GL.Disable(kGLLineSmooth);
}

int GfxDeviceGLES::GetDefaultRTFormat()
{
    return m_GL.Caps().gles.backBufferFormat;
}

int GfxDeviceGLES::GetDefaultHDRRTFormat()
{
    const GraphicsCaps& caps = m_GL.Caps();
    return caps.supportsRenderTextureFormat[2] ? 2 : caps.gles.backBufferFormat;
}

// Buffers and draws.

IndexBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    IndexBuffer* buffer = TAVIX_NEW(IndexBufferGLES, kMemGfxDevice)();
    // Linking lets the destructor find buffers that their owners never delete; the vertex buffers
    // are handled alike.
    LinkIndexBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, uint64_t size,
                                      const void* data, uint32_t)
{
    AsGLES(buffer)->Update(usage, mode, size, data);
}

void* GfxDeviceGLES::BeginIndexBufferWrite(IndexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return AsGLES(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndIndexBufferWrite(IndexBuffer* buffer, uint64_t bytesWritten)
{
    AsGLES(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteIndexBuffer(IndexBuffer* buffer)
{
    DestroyBufferGLES(buffer);
}

VertexBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    VertexBuffer* buffer = TAVIX_NEW(VertexBufferGLES, kMemGfxDevice)();
    LinkVertexBuffer(buffer);
    return buffer;
}

void GfxDeviceGLES::UpdateVertexBuffer(VertexBuffer* buffer, int usage, int mode, uint64_t size,
                                       const void* data, uint32_t)
{
    AsGLES(buffer)->Update(usage, mode, size, data);
}

void* GfxDeviceGLES::BeginVertexBufferWrite(VertexBuffer* buffer, uint64_t offset, uint64_t size)
{
    return AsGLES(buffer)->BeginWrite(offset, size);
}

void GfxDeviceGLES::EndVertexBufferWrite(VertexBuffer* buffer, uint64_t bytesWritten)
{
    AsGLES(buffer)->EndWrite(bytesWritten);
}

void GfxDeviceGLES::DeleteVertexBuffer(VertexBuffer* buffer)
{
    DestroyBufferGLES(buffer);
}

void GfxDeviceGLES::SetVertexBufferName(VertexBuffer* buffer, const char* name)
{
    LabelBufferGLES(m_GL, buffer, name);
}

void GfxDeviceGLES::SetIndexBufferName(IndexBuffer* buffer, const char* name)
{
    LabelBufferGLES(m_GL, buffer, name);
}

void GfxDeviceGLES::DrawBuffers(IndexBuffer* indexBuffer, const VertexStreamSource* streams,
                                int streamCount, const DrawBuffersRange* ranges, int rangeCount,
                                VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    if (declaration == nullptr)
        return;
    if (channels == nullptr)
        channels = &GetImmediateChannelAssigns();
    // The largest count of all ranges, since one binding of the attributes serves several ranges.
    uint32_t maxVertices = 0;
    for (int i = 0; i < rangeCount; ++i)
        maxVertices = std::max(maxVertices, ranges[i].vertexCount);
    IndexBufferGLES* indices = indexBuffer != nullptr ? AsGLES(indexBuffer) : nullptr;
    // Without a base-vertex draw the base vertex moves the streams' offsets.
    const bool baseVertexDraws =
        m_GL.Caps().supportsInstancing && m_GL.Caps().gles.supportsBaseVertex;
    // Only indexed draws need this. Non-indexed ones start at firstVertex, which the draw call
    // takes directly.
    const bool moveStreams = indices != nullptr && !baseVertexDraws;
    uint32_t boundBase = moveStreams && rangeCount > 0 ? ranges[0].baseVertex : 0;
    auto bindAttributes = [&](uint32_t baseVertex)
    {
        if (baseVertex == 0)
        {
            BindVertexAttributesGLES(m_GL, *this, *channels, declaration->GetLayout(), streams,
                                     streamCount, maxVertices);
            return;
        }
        VertexStreamSource moved[kMaxVertexStreams];
        const int movedCount = std::min(streamCount, int(kMaxVertexStreams));
        for (int i = 0; i < movedCount; ++i)
        {
            moved[i] = streams[i];
            // Skipping vertices in the stream replaces the base vertex: with base 100 and a stride
            // of 32 bytes the offset grows by 3200, so index 0 reads vertex 100. The caller's
            // array stays unchanged, as only the local copy is moved.
            moved[i].offset += baseVertex * streams[i].stride;
        }
        BindVertexAttributesGLES(m_GL, *this, *channels, declaration->GetLayout(), moved,
                                 movedCount, maxVertices);
    };
    // The attributes of the first range are bound ahead of PrepareDraw. The loop below binds again
    // only for a range whose base vertex differs from boundBase.
    bindAttributes(boundBase);
    m_VertexColorBound = channels->GetSourceForTarget(kVertexInputColor) == kShaderChannelColor;
    if (!PrepareDraw())
        return;

    if (indices != nullptr && rangeCount > 0)
        m_GL.BindElementBuffer(indices->GetGLBuffer());
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // A count of 0 draws one instance.
        int instances = int(std::max(range.instanceCount, 1u));
        if (indices != nullptr)
        {
            uint32_t baseVertex = range.baseVertex;
            if (moveStreams)
            {
                if (baseVertex != boundBase)
                    bindAttributes(boundBase = baseVertex);
                // The streams already contain the base vertex; passing it on as well would count
                // it twice.
                baseVertex = 0;
            }
            m_GL.DrawElements(range.topology, range.firstIndexByte, int(range.indexCount),
                              int(baseVertex), instances);
        }
        else
            m_GL.DrawArrays(range.topology, int(range.firstVertex), int(range.vertexCount),
                            instances);
    }
    CountDraw(ranges, rangeCount);

    // Marked after the draws have been issued, so that the pool can tell which data the GPU may
    // still be reading. A draw given up in PrepareDraw marks nothing and is not counted.
    if (indices != nullptr && indices->GetDataBuffer() != nullptr)
        indices->GetDataBuffer()->MarkGPUUse();
    for (int i = 0; i < streamCount; ++i)
        if (streams[i].buffer != nullptr)
            if (DataBufferGLES* data = AsGLES(streams[i].buffer)->GetDataBuffer())
                data->MarkGPUUse();
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    return new GenericDynamicVBO(*this, GenericDynamicVBO::kModeAppend,
                                 GenericDynamicVBO::kAppendVertexBytes,
                                 GenericDynamicVBO::kAppendIndexBytes);
}

// GPU skinning.

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    // Null tells the caller that skinning with transform feedback is not available here;
    // UpdateSkinPoseBuffer accepts that null and does nothing.
    if (!m_GL.Caps().supportsTransformFeedback)
        return nullptr;
    return TAVIX_NEW(TransformFeedbackSkinPoseBuffer, kMemGfxDevice)();
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    TAVIX_DELETE(static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer), kMemGfxDevice);
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                                         int boneCount)
{
    if (poseBuffer != nullptr)
        UpdateSkinPoseBufferGLES(*static_cast<TransformFeedbackSkinPoseBuffer*>(poseBuffer), bones,
                                 boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const GPUSkinningInfo& info)
{
    SkinOnGPUGLES(*this, info);
    // Counted here rather than by the caller, so that a threaded client's copy
    // of the render thread's statistics keeps it.
    GetFrameStats().gpuSkinnedVertices += uint32_t(info.vertexCount);
}

void GfxDeviceGLES::ForgetTextureUnit(int unit)
{
    // For use after GL calls made behind the cache's back. Dropping the recorded binding and the
    // active unit keeps the next bind from being skipped as already done.
    TextureUnitBindingsGLES::ForgetUnit(m_TextureUnits.units[unit]);
    m_TextureUnits.activeUnit = -1;
}

void GfxDeviceGLES::DrawNullGeometry(int topology, int vertexCount, int instanceCount)
{
    // Binds no vertex attributes itself, so the vertex shader has to work without stream data.
    if (!PrepareDraw())
        return;
    m_GL.DrawArrays(topology, 0, vertexCount, instanceCount);
}

// Textures.

void GfxDeviceGLES::UploadTexture(TextureID texture, const TextureUploadGLES& upload)
{
    // The write stamp is read while the texture is still registered; DeleteTexture below takes its
    // ID out of the map.
    m_Barriers.Require(kBarrierTextureUpdate, TextureWriteStamp(texture));
    // A new upload replaces the texture: immutable storage cannot be resized.
    DeleteTexture(texture);
    uint32_t name = EnsureTextureName(texture, upload.dimension);
    if (name != 0)
        UploadTextureGLES(m_GL, name, upload);
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, int dimension, const uint8_t* data,
                                    int dataSize, int width, int height, int format, int mipCount,
                                    uint32_t, int colorSpace)
{
    // Other dimensions are ignored here; cubes and volumes have their own methods.
    if (dimension == kGLTexDim2D)
        UploadTexture(texture, TextureUploadGLES::Make(kGLTexDim2D, format, data, dataSize, width,
                                                       height, 1, mipCount, colorSpace));
}

void GfxDeviceGLES::UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize,
                                      int size, int format, int mipCount, uint32_t, int colorSpace)
{
    if (faceDataSize <= 0)
        return;
    // The data holds six faces one after the other, each with its own mip chain, so faceStride is
    // the distance between them. The total is computed in 64 bits: a face of 536870912 bytes gives
    // 3221225472, which does not fit an int.
    TextureUploadGLES upload =
        TextureUploadGLES::Make(kGLTexDimCube, format, data, int64_t(faceDataSize) * 6, size, size,
                                1, mipCount, colorSpace);
    upload.faceStride = faceDataSize;
    UploadTexture(texture, upload);
}

void GfxDeviceGLES::UploadTexture3D(TextureID texture, const uint8_t* data, int width, int height,
                                    int depth, int format, int mipCount, uint32_t)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    // The interface gives no size: the whole chain of the given levels.
    int64_t dataSize = 0;
    // Each level halves all three sizes, down to 1. For 8 x 8 x 4 with 3 levels at 4 bytes a pixel
    // this adds 1024, 128 and 16 to 1168 bytes. A mipCount of 0 counts as one level.
    for (int level = 0; level < std::max(mipCount, 1); ++level)
        dataSize +=
            CalculateImageSize(std::max(width >> level, 1), std::max(height >> level, 1), format) *
            std::max(depth >> level, 1);
    UploadTexture(texture, TextureUploadGLES::Make(kGLTexDim3D, format, data, dataSize, width,
                                                   height, depth, mipCount, 0));
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int mipLevel,
                                           const RectInt& region, int format, int colorSpace)
{
    uint32_t name = GLTextureName(texture);
    // A region can only be written into a texture that already has a GL name, and empty regions
    // are skipped. Unlike UploadTexture, this keeps the texture and its storage.
    if (name == 0 || region.width <= 0 || region.height <= 0)
        return;
    m_Barriers.Require(kBarrierTextureUpdate, TextureWriteStamp(texture));
    int64_t size = CalculateImageSize(region.width, region.height, format);
    UploadTextureRegionGLES(m_GL, name, format, data, size, mipLevel, region, colorSpace);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    // The GL texture goes with its ID (UnregisterNativeTexture).
    UnregisterNativeTexture(texture);
}

// The offscreen display.

bool GfxDeviceGLES::CreateOffscreenDisplay(int width, int height)
{
    DestroyOffscreenDisplay();
    if (width <= 0 || height <= 0)
        return false;
    m_DisplayColor = m_GL.CreateRenderbuffer(1, GL_RGBA8, width, height);
    m_DisplayDepth = m_GL.CreateRenderbuffer(1, GL_DEPTH24_STENCIL8, width, height);
    m_GL.gl.glGenFramebuffers(1, &m_DisplayFramebuffer);
    m_GL.BindFramebuffer(0, m_DisplayFramebuffer);
    // Without separate draw and read targets, GL_FRAMEBUFFER is the only one there is.
    GLenum target =
        m_GL.Caps().gles.separateReadDrawFramebuffers ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_GL.gl.glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      m_DisplayColor);
    // One packed renderbuffer serves as both depth and stencil. It is attached twice because ES 2
    // has no combined attachment point.
    m_GL.gl.glFramebufferRenderbuffer(target, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_DisplayDepth);
    m_GL.gl.glFramebufferRenderbuffer(target, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      m_DisplayDepth);
    bool complete = m_GL.gl.glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete)
    {
        DestroyOffscreenDisplay();
        // The framebuffer was bound without the manager knowing, so its record of the bindings is
        // no longer right. On success SetDisplay does the same.
        Framebuffers().InvalidateCache();
        return false;
    }
    m_WindowDisplay = false;
    SetDisplay(m_DisplayFramebuffer, width, height);
    return true;
}

bool GfxDeviceGLES::UseWindowDisplay()
{
    int width = 0, height = 0;
    EAGLContextGetDrawableSize(GetMainGLESContext(), width, height);
    // Checked before anything is destroyed, so a window without a size leaves the current display
    // in use.
    if (width <= 0 || height <= 0)
        return false;
    DestroyOffscreenDisplay();
    m_WindowDisplay = true;
    SetDisplay(0, width, height);
    return true;
}

void GfxDeviceGLES::UseFrontEndDisplay(const RenderSurfaceBase& color,
                                       const RenderSurfaceBase& depth, uint32_t framebuffer)
{
    // Compared before the fields are overwritten below.
    const bool changed = !m_FrontEndDisplay || framebuffer != m_DisplayFramebuffer ||
                         color.width != m_DisplayWidth || color.height != m_DisplayHeight;
    if (!m_FrontEndDisplay)
    {
        // Must come before m_FrontEndDisplay is set, since DestroyOffscreenDisplay returns at once
        // when it is. In the other order the device's own framebuffer would never be deleted.
        DestroyOffscreenDisplay();
        m_WindowDisplay = false;
        m_FrontEndDisplay = true;
    }
    m_DisplayFramebuffer = framebuffer;
    m_DisplayWidth = color.width;
    m_DisplayHeight = color.height;
    FramebufferManagerGLES& framebuffers = Framebuffers();
    framebuffers.SetBackbufferSurfaces(color, depth, framebuffer);
    SetBackBufferColorSurface(framebuffers.DefaultColor());
    SetBackBufferDepthSurface(framebuffers.DefaultDepth());
    // Only a new or resized display resets the viewport; repeating the call with the same one
    // leaves the caller's viewport alone.
    if (changed)
        SetViewport({0, 0, color.width, color.height});
}

void GfxDeviceGLES::DrawScreenBlit(TextureID texture)
{
    if (!m_ScreenBlit)
        m_ScreenBlit = std::make_unique<ScreenBlitProgram>();
    // The program object is made on first use. If it cannot be created, the blit is left out.
    if (m_ScreenBlit->Create(*this))
        m_ScreenBlit->Draw(*this, texture);
}

void GfxDeviceGLES::BoundFramesInFlight()
{
    const GLEntryPoints& gl = m_GL.gl;
    if (gl.glFenceSync == nullptr || gl.glClientWaitSync == nullptr || gl.glDeleteSync == nullptr ||
        m_GL.Caps().gles.fenceWaitRacesWithSignal)
    {
        // Without fences that can be waited for, every frame is finished
        // before the next begins.
        if (gl.glFinish != nullptr)
            gl.glFinish();
        return;
    }
    // A driver that never signals the fence does not stop the player for long.
    constexpr GLuint64 kWaitNanoseconds = 2000000000;
    // The fences form a ring, and each slot holds the fence set kFramesInFlight frames earlier. In
    // a ring of 2, frame 5 would wait for the fence of frame 3, so the CPU cannot run further
    // ahead than the ring is long.
    GLsync& fence = m_FrameFences[m_NextFrameFence];
    if (fence != nullptr)
    {
        // The flush bit matters: a fence still sitting in an unflushed command queue might never
        // signal. The wait ends after 2 seconds at the latest, and its result is not looked at, so
        // the frame goes on either way.
        gl.glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
        gl.glDeleteSync(fence);
    }
    fence = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    m_NextFrameFence = (m_NextFrameFence + 1) % kFramesInFlight;
}

void GfxDeviceGLES::DeleteFrameFences()
{
    for (GLsync& fence : m_FrameFences)
    {
        if (fence != nullptr && m_GL.gl.glDeleteSync != nullptr)
            m_GL.gl.glDeleteSync(fence);
        // An empty slot makes BoundFramesInFlight skip the wait, so the ring can be used again
        // afterwards.
        fence = nullptr;
    }
}

void GfxDeviceGLES::PresentToScreen()
{
    // Runs for all kinds of display, the offscreen one included, which has nothing to present.
    BoundFramesInFlight();
    if (m_FrontEndDisplay)
    {
        PresentToFrontEndDisplay({GetFrameStats(), m_DisplayWidth, m_DisplayHeight});
        return;
    }
    if (!m_WindowDisplay)
        return;
    EAGLContextPresentRenderbuffer(GetMainGLESContext());
    // The window's framebuffer follows the window's size.
    int width = 0, height = 0;
    EAGLContextGetDrawableSize(GetMainGLESContext(), width, height);
    // A size of 0 is ignored and the last valid size stays. A real change takes effect after this
    // frame has been presented, so the next one is drawn at the new size.
    if (width > 0 && height > 0 && (width != m_DisplayWidth || height != m_DisplayHeight))
        SetDisplay(0, width, height);
}

void GfxDeviceGLES::SetDisplay(uint32_t framebuffer, int width, int height)
{
    m_DisplayFramebuffer = framebuffer;
    m_DisplayWidth = width;
    m_DisplayHeight = height;
    // Reads the three fields set above, so they must be stored first.
    SetDisplaySurfaces();
    Framebuffers().InvalidateCache();
    SetViewport({0, 0, width, height});
}

void GfxDeviceGLES::SetDisplaySurfaces()
{
    RenderSurfaceBase color;
    color.width = m_DisplayWidth;
    color.height = m_DisplayHeight;
    // A copy of the colour surface, so that both have the same size.
    RenderSurfaceBase depth = color;
    Framebuffers().SetBackbufferSurfaces(color, depth, m_DisplayFramebuffer);
}

void GfxDeviceGLES::DestroyOffscreenDisplay()
{
    // The framebuffer and the display size then belong to the front end, so neither is deleted or
    // cleared.
    if (m_FrontEndDisplay)
        return;  // the front end's
    if (m_DisplayFramebuffer != 0)
    {
        // Index 0 is the draw binding and 1 the read binding; both let go of the framebuffer
        // before its name is deleted.
        m_GL.BindFramebuffer(0, 0);
        m_GL.BindFramebuffer(1, 0);
        m_GL.DeleteFramebuffer(m_DisplayFramebuffer);
    }
    if (m_DisplayColor != 0)
        m_GL.DeleteRenderbuffer(m_DisplayColor);
    if (m_DisplayDepth != 0)
        m_GL.DeleteRenderbuffer(m_DisplayDepth);
    // Zeroed names make a second call harmless. For the window display the names are 0 already, so
    // only the size is cleared.
    m_DisplayFramebuffer = m_DisplayColor = m_DisplayDepth = 0;
    m_DisplayWidth = m_DisplayHeight = 0;
}

// Running command buffers: the stream read command by command, targets
// resolved by reference, built-in type or temporary name, and the temporary
// render textures given back to the pool.

#include <algorithm>
#include <cstring>
#include <optional>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Math/Vector4.h"
#include "Foundation/Utilities/Logging.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers.h"
#include "Runtime/Camera/RenderRegistry.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/TempRenderTexturePool.h"
#include "Runtime/Mesh/DrawMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/PropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobalState.h"

// ReadPropertyData casts stream bytes straight to these records and steps 16 bytes for each, so
// another size would misread the words that follow them.
static_assert(sizeof(PropertyBlock::Property) == 16, "property records of the stream are 16 bytes");

namespace
{
constexpr int kMaxColorTargets = 8;
// Built-in types run from 1 to this number; 0 in a command means that no built-in type is used.
constexpr int kMaxBuiltinTarget = 14;

// Payload bytes of each command, and the alignment of its payload.
constexpr size_t kPayloadSize[kRenderCommandCount] = {12, 84, 92, 104, 12, 112, 32,
                                                      28, 32, 4,  8,   20, 68,  16};

// Rounds up to a multiple of the alignment, which must be a power of two: 13 becomes 16 for 4, and
// 12 stays 12.
size_t Align(size_t position, size_t alignment)
{
    return (position + alignment - 1) & ~(alignment - 1);
}

// A bad command fails again on each execution of its buffer, hence the log-once call.
void ReportOnce(const EngineString& text)
{
    LogMessageOnce(text.c_str(), kModeError, 0);
}

// Reads the payload of one command; every read stays inside it.
class Payload
{
public:
    // Does no checking itself: Run has to establish that the command's kPayloadSize bytes lie in
    // the stream first, and offsets must stay below that size. The pointer is borrowed from the
    // stream.
    explicit Payload(const uint8_t* data) : m_Data(data) {}
    int32_t Int(size_t offset) const { return Read<int32_t>(offset); }
    int16_t Short(size_t offset) const { return Read<int16_t>(offset); }
    float Float(size_t offset) const { return Read<float>(offset); }
    uint64_t Long(size_t offset) const { return Read<uint64_t>(offset); }
    Vector4f Vector(size_t offset) const
    {
        return Vector4f(Float(offset), Float(offset + 4), Float(offset + 8), Float(offset + 12));
    }
    Matrix4x4f Matrix(size_t offset) const
    {
        Matrix4x4f matrix;
        std::memcpy(matrix.GetPtr(), m_Data + offset, sizeof(float) * 16);
        return matrix;
    }

private:
    template <class T>
    T Read(size_t offset) const
    {
        // Copied rather than cast, so the read depends neither on alignment nor on an object of
        // type T living in the byte stream.
        T value;
        std::memcpy(&value, m_Data + offset, sizeof(T));
        return value;
    }
    const uint8_t* m_Data;
};

template <class T>
T* FindObject(int32_t instanceID)
{
    return PPtr<T>(instanceID);
}

// The state of one pass over one buffer. The read position starts at 0 and is not rewound, so an
// object serves for a single Run.
class Execution
{
public:
    Execution(RenderingCommandBuffer& buffer, ShaderGlobalState& context)
        : m_Buffer(buffer), m_Context(context), m_Device(GetGfxDevice())
    {
    }

    void Run();

private:
    // The property block that follows a draw command, when both counts are
    // non-zero; false when it would pass the stream's end.
    bool ReadPropertyData(int32_t propertyCount, int32_t wordCount,
                          std::optional<PropertyBlock>& block);
    bool Resolve(int builtin, int temporaryName, const char* command, int32_t reference,
                 RenderTexture*& result);
    // Every pass for -1; the message for a pass out of range.
    template <class Draw>
    void ForPasses(Material& material, int pass, const char* command, Draw draw);

    void DrawRenderer(const Payload& p);
    void DrawMesh(const Payload& p, const PropertyBlock& block);
    void DrawProcedural(const Payload& p, const PropertyBlock& block, bool indirect);
    void SetRenderTarget(const Payload& p);
    void SetRenderTargets(const Payload& p);
    void Blit(const Payload& p);
    void GetTemporary(const Payload& p);
    void ReleaseTemporary(int32_t name);
    void SetGlobalTexture(const Payload& p);

    RenderingCommandBuffer& m_Buffer;
    ShaderGlobalState& m_Context;
    GfxDevice& m_Device;
    const uint8_t* m_Data = nullptr;
    // Offset of the next unread byte. Run moves it past the payload and ReadPropertyData past the
    // property data.
    size_t m_Position = 0;
    size_t m_End = 0;
    // Set by the commands that change the render target; Run puts the old targets back only when
    // it is true.
    bool m_TargetChanged = false;
    // The empty block that draws use when their command carries no properties.
    PropertyBlock m_NoProperties;
};

bool Execution::ReadPropertyData(int32_t propertyCount, int32_t wordCount,
                                 std::optional<PropertyBlock>& block)
{
    // Success without moving the position: the optional stays empty and Run falls back to
    // m_NoProperties.
    if (propertyCount == 0 || wordCount == 0)
        return true;
    const size_t start = Align(m_Position, 4);
    // Computed in 64 bits so that large counts cannot wrap around: 2 properties and 8 words take 2
    // * 16 + 8 * 4 = 64 bytes.
    const uint64_t bytes =
        uint64_t(uint32_t(propertyCount)) * 16 + uint64_t(uint32_t(wordCount)) * 4;
    // Negative counts are refused by name, and start is compared with the end before the
    // subtraction, which would otherwise wrap.
    if (propertyCount < 0 || wordCount < 0 || start > m_End || bytes > m_End - start)
        return false;
    // The block views the stream's records and words without copying them.
    auto* records = const_cast<PropertyBlock::Property*>(
        reinterpret_cast<const PropertyBlock::Property*>(m_Data + start));
    auto* words = const_cast<float*>(
        reinterpret_cast<const float*>(m_Data + start + size_t(propertyCount) * 16));
    block.emplace(records, size_t(propertyCount), words, size_t(wordCount));
    m_Position = start + size_t(bytes);
    return true;
}

// Finds the render texture a command means: a built-in type wins over a temporary name, and that
// over the plain reference. True with a null result is valid, and SetRenderTargets turns it into
// the back buffer; false means the failure was reported and the command should be dropped.
bool Execution::Resolve(int builtin, int temporaryName, const char* command, int32_t reference,
                        RenderTexture*& result)
{
    result = FindObject<RenderTexture>(reference);
    if (builtin != 0)
    {
        Camera* camera = GetRenderRegistry().GetCurrentCamera();
        Object* found = camera != nullptr && builtin >= 1 && builtin <= kMaxBuiltinTarget
                            ? camera->GetBuiltinRenderTexture(builtin)
                            : nullptr;
        if (found != nullptr && IsDerivedFromClassID(found->GetClassID(), ClassID(RenderTexture)))
        {
            result = static_cast<RenderTexture*>(found);
            return true;
        }
        result = nullptr;
        // These two types may be absent, for instance when there is no current camera: the caller
        // gets null and success. Other types that are not found are errors.
        if (builtin == 1 || builtin == 2)
            return true;
        ReportOnce(FormatString(
            "CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
            builtin, m_Buffer.GetName(), command));
        return false;
    }
    // Neither a built-in type nor a name was given, so the object found by reference stands, even
    // if it is null.
    if (temporaryName == -1)
        return true;
    // Only this buffer's own temporaries are searched, so a name requested by another buffer is
    // not found here.
    for (const RenderingCommandBuffer::Temporary& temporary : m_Buffer.GetTemporaries())
        if (temporary.name == temporaryName)
        {
            result = temporary.texture;
            if (result != nullptr)
                return true;
            break;
        }
    result = nullptr;
    ReportOnce(
        FormatString("CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                     FastPropertyName::GetName(temporaryName), m_Buffer.GetName(), command));
    return false;
}

// Calls draw with each pass index to run. With 3 passes, -1 draws 0, 1 and 2, while 3 is reported
// and draws nothing.
template <class Draw>
void Execution::ForPasses(Material& material, int pass, const char* command, Draw draw)
{
    const int count = material.GetPassCount();
    if (pass == -1)
    {
        for (int i = 0; i < count; ++i)
            draw(i);
        return;
    }
    if (pass < 0 || pass >= count)
    {
        ReportOnce(
            FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, command));
        return;
    }
    draw(pass);
}

void Execution::DrawRenderer(const Payload& p)
{
    auto* renderer = FindObject<Renderer>(p.Int(0));
    Material* material = FindObject<Material>(p.Int(4));
    // A missing object skips the draw without a message, and the stream goes on with the next
    // command.
    if (renderer == nullptr || material == nullptr || material->GetShader() == nullptr)
        return;
    BaseRenderer& base = *renderer;
    // The transform data is cached in the renderer, so it is refreshed before the world matrix is
    // read from it.
    if (base.IsTransformDirty())
        base.RefreshTransformInfo();
    const TransformInfo& info = base.GetTransformInfo();
    SetObjectMatrix(m_Device, info.worldMatrix, int(info.transformType));
    const int subMesh = p.Short(8);
    ForPasses(*material, p.Short(10), "DrawRenderer",
              [&](int pass)
              {
                  // A pass that yields no channels is skipped, since Render needs them to match
                  // the mesh data.
                  if (const ChannelAssigns* channels = material->SetPass(pass, m_Context))
                      base.Render(subMesh, *channels);
              });
}

void Execution::DrawMesh(const Payload& p, const PropertyBlock& block)
{
    ::Mesh* mesh = FindObject<::Mesh>(p.Int(64));
    Material* material = FindObject<Material>(p.Int(68));
    if (mesh == nullptr || material == nullptr)
        return;
    SetObjectMatrix(m_Device, p.Matrix(0), 1);
    const int subMesh = p.Short(72);
    ForPasses(*material, p.Short(74), "DrawMesh",
              [&](int pass)
              {
                  const ChannelAssigns* channels = material->SetPass(pass, m_Context);
                  // Applied after SetPass and before the draw, so the block's values come on top
                  // of what the pass has set; it is repeated per pass because each SetPass sets
                  // state anew.
                  ApplyPropertyBlock(m_Device, block);
                  if (channels != nullptr)
                      DrawMeshRaw(*channels, *mesh, subMesh, nullptr);
              });
}

// Serves both procedural commands. Their payloads agree up to the topology at 72 and differ from
// there: the direct form has two ints at 76 and 80, the indirect form a 64-bit word at 80 and an
// int at 88.
void Execution::DrawProcedural(const Payload& p, const PropertyBlock& block, bool indirect)
{
    Material* material = FindObject<Material>(p.Int(64));
    if (material == nullptr)
        return;
    SetObjectMatrix(m_Device, p.Matrix(0), 1);
    const int topology = p.Int(72);
    ForPasses(*material, p.Int(68), indirect ? "DrawProceduralIndirect" : "DrawProcedural",
              [&](int pass)
              {
                  material->SetPass(pass, m_Context);
                  ApplyPropertyBlock(m_Device, block);
                  // The argument buffer is named by its ID: the stream's word
                  // is never followed as a pointer.
                  if (indirect)
                      Graphics::DrawProceduralIndirect(topology, uint32_t(p.Long(80)),
                                                       uint32_t(p.Int(88)));
                  else
                      Graphics::DrawProcedural(topology, p.Int(76), p.Int(80));
              });
}

void Execution::SetRenderTarget(const Payload& p)
{
    RenderTexture* target = nullptr;
    // On failure the current target stays, and later draws of the buffer go there.
    if (!Resolve(p.Int(4), p.Int(8), "SetRenderTarget", p.Int(0), target))
        return;
    RenderTexture::SetActive(target, 0, -1, 0);
    m_TargetChanged = true;
}

// The payload holds the count, then three arrays of eight ints (references from 4, built-in types
// from 36, temporary names from 68), then the same three values for depth from 100. Colour 2 is
// therefore read from 12, 44 and 76.
void Execution::SetRenderTargets(const Payload& p)
{
    // Bounds both the local array and the payload offsets, which have room for eight colours.
    const int count = std::clamp(p.Int(0), 0, kMaxColorTargets);
    RenderSurfaceHandle colors[kMaxColorTargets] = {};
    RenderTexture* first = nullptr;
    bool resolved = true;
    for (int i = 0; i < count; ++i)
    {
        RenderTexture* texture = nullptr;
        // The operator does not short-circuit, so after one failure the remaining targets are
        // still resolved and each missing one gets its own message.
        resolved &= Resolve(p.Int(36 + 4 * i), p.Int(68 + 4 * i), "SetRenderTarget color buffer",
                            p.Int(4 + 4 * i), texture);
        texture = RenderTexture::GetCreatedOrNull(texture);
        // A target that resolved to null, or whose texture is not created, draws to the back
        // buffer's surface.
        colors[i] = texture != nullptr ? texture->GetColorSurfaceHandle()
                                       : m_Device.GetBackBufferColorSurface();
        if (i == 0)
            first = texture;
    }
    RenderTexture* depthTexture = nullptr;
    resolved &=
        Resolve(p.Int(104), p.Int(108), "SetRenderTarget depth buffer", p.Int(100), depthTexture);
    depthTexture = RenderTexture::GetCreatedOrNull(depthTexture);
    const RenderSurfaceHandle depth = depthTexture != nullptr
                                          ? depthTexture->GetDepthSurfaceHandle()
                                          : m_Device.GetBackBufferDepthSurface();
    // One unresolved target drops the whole command, so a partly replaced set of surfaces is never
    // made current.
    if (!resolved)
        return;
    RenderTexture::SetActiveSurfaces(count, colors, depth, first, 0, -1, 0);
    m_TargetChanged = true;
}

void Execution::Blit(const Payload& p)
{
    Texture* source = nullptr;
    const int sourceBuiltin = p.Int(4), sourceName = p.Int(8);
    // A plain reference may name any kind of texture as source, whereas Resolve looks up render
    // textures only, so this case is handled before it.
    if (sourceBuiltin == 0 && sourceName == -1)
        source = FindObject<Texture>(p.Int(0));
    else
    {
        RenderTexture* texture = nullptr;
        if (!Resolve(sourceBuiltin, sourceName, "Blit source", p.Int(0), texture))
            return;
        source = texture;
    }
    RenderTexture* destination = nullptr;
    if (!Resolve(p.Int(16), p.Int(20), "Blit destination", p.Int(12), destination))
        return;
    // The pass index at 28 counts only with a material. Without one the built-in copy is used, and
    // the global qualifier is needed because this method hides the function's name.
    if (Material* material = FindObject<Material>(p.Int(24)))
        BlitWithMaterial(source, destination, *material, p.Short(28), true, -1);
    else
        ::Blit(source, destination);
    m_TargetChanged = true;
}

// Takes a texture from the pool, publishes it as a global shader property and lists it under the
// same name, so that shaders and later commands can both find it. The entry outlives the execution
// until ReleaseTemporary or ReleaseTemporaries removes it.
void Execution::GetTemporary(const Payload& p)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr)
        return;
    RenderTexture* texture = pool->GetTempBuffer(p.Int(4), p.Int(8), DepthFormatFromBits(p.Int(16)),
                                                 p.Int(12), 0, p.Int(24), p.Int(28));
    // A request the pool refuses leaves nothing to name.
    if (texture == nullptr)
        return;
    texture->SetFilterMode(p.Int(20));
    const int name = p.Int(0);
    m_Context.globalProperties.SetTextureWithScaleOffset(name, texture, 1.0f, 1.0f, 0.0f, 0.0f);
    m_Buffer.GetTemporaries().push_back(RenderingCommandBuffer::Temporary{name, texture});
}

// Gives back the first entry with the name and ignores an unknown one. Of two entries with the
// same name, one goes per call.
void Execution::ReleaseTemporary(int32_t name)
{
    auto& temporaries = m_Buffer.GetTemporaries();
    for (size_t i = 0; i < temporaries.size(); ++i)
    {
        if (temporaries[i].name != name)
            continue;
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->ReleaseTempBuffer(temporaries[i].texture);
        // The last entry fills the gap, which avoids shifting the rest but changes their order;
        // the loop must end here, since the list is no longer as it was.
        temporaries[i] = temporaries.back();
        temporaries.pop_back();
        return;
    }
}

void Execution::SetGlobalTexture(const Payload& p)
{
    RenderTexture* texture = nullptr;
    // When the texture cannot be resolved, the property keeps its earlier value.
    if (!Resolve(p.Int(8), p.Int(12), "SetGlobalTexture", p.Int(4), texture))
        return;
    m_Context.globalProperties.SetTextureWithScaleOffset(p.Int(0), texture, 1.0f, 1.0f, 0.0f, 0.0f);
}

// Decodes and runs the stream from start to end, between saving and restoring the device state.
// Errors in the stream leave the loop by break, not return, so the restoring code below still
// runs. Global properties set by the commands are not restored.
void Execution::Run()
{
    const dynamic_array<uint8_t, 16>& stream = m_Buffer.GetStream();
    if (stream.empty())
        return;
    m_Data = stream.data();
    m_End = stream.size();

    // Saved before the first command, since the commands replace the state that the caller goes on
    // using.
    const Matrix4x4f world = m_Device.GetWorldMatrix();
    const Matrix4x4f view = m_Device.GetViewMatrix();
    const Matrix4x4f projection = m_Device.GetProjectionMatrix();
    RenderTexture* activeTexture = RenderTexture::GetActive();
    const int colorCount = std::clamp(m_Device.GetActiveRenderTargetCount(), 0, kMaxColorTargets);
    RenderSurfaceHandle colors[kMaxColorTargets] = {};
    for (int i = 0; i < colorCount; ++i)
        colors[i] = m_Device.GetActiveRenderColorSurface(i);
    const RenderSurfaceHandle depth = m_Device.GetActiveRenderDepthSurface();
    const bool stencil = IsStencilStateEnabled();
    SetStencilStateEnabled(true);

    int previous = kRenderCommandCount;
    while (m_Position < m_End)
    {
        // Commands start on multiples of 4. This may step past the end when stray bytes trail,
        // which the check below catches.
        m_Position = Align(m_Position, 4);
        int32_t code = kRenderCommandCount;
        if (m_Position + 4 <= m_End)
            std::memcpy(&code, m_Data + m_Position, 4);
        else
        {
            ReportOnce(
                FormatString("RenderingCommandBuffer: the stream of %s ends inside a command",
                             m_Buffer.GetName()));
            break;
        }
        // Checked before the code is used as an index into kPayloadSize. An unknown command has no
        // known length, so the rest of the stream cannot be read.
        if (code < 0 || code >= kRenderCommandCount)
        {
            ReportOnce(FormatString(
                "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", code,
                previous, m_Buffer.GetName()));
            break;
        }
        // The indirect draw holds a 64-bit word, so its payload starts on a multiple of 8: with
        // the code at 0 it begins at 8 and ends at 112. A global float at 0 has its payload from 4
        // to 12.
        const size_t start =
            Align(m_Position + 4, code == kRenderCommandDrawProceduralIndirect ? 8 : 4);
        if (start > m_End || kPayloadSize[code] > m_End - start)
        {
            ReportOnce(
                FormatString("RenderingCommandBuffer: the stream of %s ends inside a command",
                             m_Buffer.GetName()));
            break;
        }
        const Payload p(m_Data + start);
        m_Position = start + kPayloadSize[code];

        // Declared outside the branch because the block used in the switch refers to it until the
        // command is done.
        std::optional<PropertyBlock> viewed;
        const bool withProperties = code == kRenderCommandDrawMesh ||
                                    code == kRenderCommandDrawProcedural ||
                                    code == kRenderCommandDrawProceduralIndirect;
        if (withProperties)
        {
            // Offset of the property count in each payload; the word count follows 4 bytes later.
            const size_t counts = code == kRenderCommandDrawMesh         ? 76
                                  : code == kRenderCommandDrawProcedural ? 84
                                                                         : 92;
            // Read here and not in the draw methods: a draw that returns early, say for a missing
            // mesh, must still leave the position behind its property data, or the next command
            // would be read from the middle of it.
            if (!ReadPropertyData(p.Int(counts), p.Int(counts + 4), viewed))
            {
                ReportOnce(
                    FormatString("RenderingCommandBuffer: the stream of %s ends inside a command",
                                 m_Buffer.GetName()));
                break;
            }
        }

        const PropertyBlock& block = viewed ? *viewed : m_NoProperties;
        switch (code)
        {
            case kRenderCommandDrawRenderer:
                DrawRenderer(p);
                break;
            case kRenderCommandDrawMesh:
                DrawMesh(p, block);
                break;
            case kRenderCommandDrawProcedural:
                DrawProcedural(p, block, false);
                break;
            case kRenderCommandDrawProceduralIndirect:
                DrawProcedural(p, block, true);
                break;
            case kRenderCommandSetRenderTarget:
                SetRenderTarget(p);
                break;
            case kRenderCommandSetRenderTargetMulti:
                SetRenderTargets(p);
                break;
            case kRenderCommandBlit:
                Blit(p);
                break;
            case kRenderCommandClearRenderTarget:
                // The payload stores the colour first and the flags after it, at 16, unlike the
                // order of the arguments.
                m_Device.Clear(uint32_t(p.Int(16)),
                               ColorRGBA(p.Float(0), p.Float(4), p.Float(8), p.Float(12)),
                               p.Float(20), p.Int(24));
                break;
            case kRenderCommandGetTemporaryRT:
                GetTemporary(p);
                break;
            case kRenderCommandReleaseTemporaryRT:
                ReleaseTemporary(p.Int(0));
                break;
            case kRenderCommandSetGlobalFloat:
                m_Context.globalProperties.SetFloat(p.Int(0), p.Float(4));
                break;
            case kRenderCommandSetGlobalVector:
                m_Context.globalProperties.SetVector(p.Int(0), p.Vector(4));
                break;
            case kRenderCommandSetGlobalMatrix:
                m_Context.globalProperties.SetMatrix(p.Int(0), p.Matrix(4));
                break;
            case kRenderCommandSetGlobalTexture:
                SetGlobalTexture(p);
                break;
        }
        // Kept for the message about an unknown code, as the command before it is the likeliest
        // place where reading went astray.
        previous = code;
    }

    // Restores the surfaces as well as the active texture, because several colour targets may have
    // been bound. At least one colour entry is passed, an empty handle if none was active.
    if (m_TargetChanged)
        RenderTexture::SetActiveSurfaces(std::max(colorCount, 1), colors, depth, activeTexture, 0,
                                         -1, 0);
    SetStencilStateEnabled(stencil);
    m_Device.SetWorldMatrix(world);
    m_Device.SetViewMatrix(view);
    m_Device.SetProjectionMatrix(projection);
}
}  // namespace

// Each call starts a fresh pass over the stream, while temporaries listed by an earlier call are
// still there to be named.
void RenderingCommandBuffer::Execute(ShaderGlobalState& context)
{
    Execution(*this, context).Run();
}

// The list is emptied even without a pool, so no entry is given back twice.
void RenderingCommandBuffer::ReleaseTemporaries()
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    for (const Temporary& temporary : m_Temporaries)
        if (pool != nullptr)
            pool->ReleaseTempBuffer(temporary.texture);
    m_Temporaries.clear();
}

// Buffers run in list order. Each restores targets and matrices when it ends, so the next starts
// from the caller's, but global properties carry over.
void CommandBufferArray::ExecuteEvent(int event, ShaderGlobalState& context)
{
    for (RenderingCommandBuffer* buffer : GetList(event))
        buffer->Execute(context);
}

// A buffer listed for several events is visited more than once; its list is empty after the first
// visit, so the later ones do nothing.
void CommandBufferArray::ReleaseAllTemporaries()
{
    for (int event = 0; event < GetEventCount(); ++event)
        for (RenderingCommandBuffer* buffer : GetList(event))
            buffer->ReleaseTemporaries();
}

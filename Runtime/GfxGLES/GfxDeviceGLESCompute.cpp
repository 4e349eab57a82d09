// The OpenGL ES device's compute buffers, random-write targets and the
// memory barriers between GPU writes and later reads.

#include <algorithm>
#include <cstring>
#include <limits>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/ComputeDeviceTypes.h"
#include "Runtime/GfxDevice/GfxGraphicsCalls.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxGLES/DataBufferGLES.h"
#include "Runtime/GfxGLES/FramebufferManagerGLES.h"
#include "Runtime/GfxGLES/GfxDeviceGLES.h"
#include "Runtime/GfxGLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxGLES/TextureFormatGLES.h"

namespace
{
// Compute buffer type bits.
constexpr uint32_t kComputeBufferAppend = 2;
// This bit or the append bit makes CreateComputeBuffer attach a separate 32-bit counter. Without
// that counter there is nothing for BindComputeBuffer to reset or for CopyComputeBufferCount to
// copy.
constexpr uint32_t kComputeBufferCounter = 4;
// Makes BindComputeBuffer ask for a command barrier as well as the storage one, because the
// buffer's contents may later be read as draw or dispatch arguments.
constexpr uint32_t kComputeBufferIndirectArguments = 8;

// The byte size of count elements of stride bytes; false when it does not fit
// a GL buffer.
bool ComputeBufferBytes(uint64_t count, uint64_t stride, int& bytes)
{
    // Dividing the limit avoids a 64-bit product that could wrap. With stride 16, kMax / 16 is
    // 134217727, so that many elements pass as 2147483632 bytes and one more is refused. A zero
    // stride skips the division and gives zero bytes.
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<int>::max());
    if (stride != 0 && count > kMax / stride)
        return false;
    bytes = int(count * stride);
    return true;
}

// Used both when a counter is created and when BindComputeBuffer is asked to reset one.
void UploadZeroCounter(DataBufferGLES& counter)
{
    const uint32_t zero = 0;
    counter.Upload(0, sizeof(zero), &zero);
}
}  // namespace

uint64_t GfxDeviceGLES::TextureWriteStamp(TextureID texture) const
{
    // A texture with no recorded write reports stamp 0, and asking about it adds no entry to the
    // map.
    auto found = m_TextureWriteStamps.find(texture);
    return found != m_TextureWriteStamps.end() ? found->second : 0;
}

void GfxDeviceGLES::SetTextureWriteStamp(TextureID texture, uint64_t stamp)
{
    m_TextureWriteStamps[texture] = stamp;
}

// The pointer leads to the map's own record, so changes made through it persist, but it is stale
// once that record is erased. Null means an unknown handle, which the callers here treat as
// nothing to do.
GfxDeviceGLES::ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID buffer)
{
    auto found = m_ComputeBuffers.find(buffer);
    return found != m_ComputeBuffers.end() ? &found->second : nullptr;
}

// Makes zero-filled storage and, where the flags ask for it, a counter, then files both under the
// handle. The record is inserted last, so an early exit leaves the map as it was. A handle already
// in use keeps its existing buffer.
void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID handle, uint64_t count, uint64_t stride,
                                        uint32_t flags)
{
    if (!m_GL.Caps().supportsComputeShaders || m_ComputeBuffers.count(handle) != 0)
        return;
    // A buffer whose storage cannot be made gets no record: operations on
    // the handle then do nothing.
    int bytes = 0;
    if (!ComputeBufferBytes(count, stride, bytes))
        return;
    DataBufferPoolGLES& pool = DataBufferPoolGLES::Get();
    DataBufferGLES* buffer = pool.Acquire(bytes, kDataBufferCompute);
    buffer->EnsureStorage(bytes);
    // GL rejects mapping a range of length zero, so an empty buffer goes straight on to its
    // record.
    if (bytes > 0)
    {
        void* data = buffer->Map(0, bytes, GL_MAP_WRITE_BIT);
        if (data == nullptr)
        {
            // No record holds the buffer yet, so it must be handed back here or it would be lost
            // to the pool.
            pool.Release(buffer);
            return;
        }
        // GL leaves storage contents undefined when no data is supplied, so clearing gives the
        // first reader known zeros.
        memset(data, 0, size_t(bytes));
        buffer->Unmap();
    }
    ComputeBufferGLES record;
    record.buffer = buffer;
    record.count = count;
    record.stride = stride;
    record.flags = flags;
    // Either bit is enough: flags of 2, 4 or 6 get a counter, while 8 alone does not.
    if (flags & (kComputeBufferAppend | kComputeBufferCounter))
    {
        record.counter = pool.Acquire(sizeof(uint32_t), kDataBufferCounter);
        UploadZeroCounter(*record.counter);
    }
    m_ComputeBuffers.emplace(handle, record);
}

// The record holds the pointers to both GL buffers, so they are released before it is erased. An
// unknown handle is ignored, which makes a second destroy of the same handle harmless.
void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID handle)
{
    auto found = m_ComputeBuffers.find(handle);
    if (found == m_ComputeBuffers.end())
        return;
    found->second.buffer->Release();
    if (found->second.counter != nullptr)
        found->second.counter->Release();
    m_ComputeBuffers.erase(found);
}

void GfxDeviceGLES::DestroyComputeBuffers()
{
    // Each pass erases an entry, so begin() is fetched anew instead of iterating over a map that
    // changes underneath.
    while (!m_ComputeBuffers.empty())
        DestroyComputeBuffer(m_ComputeBuffers.begin()->first);
    for (auto& entry : m_ComputeConstantBuffers)
        entry.second->Release();
    m_ComputeConstantBuffers.clear();
}

void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID handle, const void* data, uint64_t size)
{
    ComputeBufferGLES* record = FindComputeBuffer(handle);
    // Sizes travel as int from here on, so a larger one is refused before the cast.
    if (record == nullptr || size > uint64_t(std::numeric_limits<int>::max()))
        return;
    const int bytes = int(size);
    // An in-flight or too small buffer is exchanged for one from the pool, so the upload neither
    // disturbs data the GPU may still be using nor overruns the storage. Only a buffer that is
    // kept needs the immediate barrier, since the earlier write recorded in its stamp went to that
    // same storage.
    if (record->buffer->IsInFlight() || record->buffer->GetSize() < bytes)
    {
        record->buffer->Release();
        record->buffer = DataBufferPoolGLES::Get().Acquire(bytes, kDataBufferCompute);
    }
    else
        m_Barriers.Immediate(m_GL, kBarrierBufferUpdate, record->writeStamp);
    record->buffer->Upload(0, bytes, data);
    // Takes the current counter value, whereas writes by shaders take a new one from
    // NextWriteStamp.
    record->writeStamp = m_Barriers.counter;
    m_Barriers.Require(kBarrierBufferUpdate, m_Barriers.counter);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID handle, void* destination, uint64_t size)
{
    ComputeBufferGLES* record = FindComputeBuffer(handle);
    // A request longer than the buffer is refused whole rather than shortened. As with a failed
    // map, destination then keeps its old contents.
    if (record == nullptr || size > uint64_t(record->buffer->GetSize()))
        return;
    // Shader writes are visible to a mapping only after a buffer update barrier, so this has to
    // come before Map.
    m_Barriers.Immediate(m_GL, kBarrierBufferUpdate, record->writeStamp);
    const void* data = record->buffer->Map(0, int(size), GL_MAP_READ_BIT);
    if (data == nullptr)
        return;
    memcpy(destination, data, size_t(size));
    record->buffer->Unmap();
}

void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID sourceHandle,
                                           ComputeBufferID destinationHandle,
                                           uint32_t destinationOffset)
{
    ComputeBufferGLES* source = FindComputeBuffer(sourceHandle);
    ComputeBufferGLES* destination = FindComputeBuffer(destinationHandle);
    // A source without a counter has nothing to copy.
    if (source == nullptr || destination == nullptr || source->counter == nullptr)
        return;
    // Both sides are ordered before the copy: a shader may have changed the source's counter, and
    // the destination may have earlier writes to the bytes being replaced.
    m_Barriers.Immediate(m_GL, kBarrierBufferUpdate, source->writeStamp);
    m_Barriers.Immediate(m_GL, kBarrierBufferUpdate, destination->writeStamp);
    // The count is a single 32-bit value, so four bytes move from the start of the counter to
    // destinationOffset, which is in bytes.
    destination->buffer->CopyFrom(*source->counter, 0, int(destinationOffset), sizeof(uint32_t));
}

// Binds a buffer for shader access, requests the barriers its last write calls for, and binds its
// counter if the shader has one. Inputs of a kernel pass markUse and outputs pass written; either
// one marks the buffer as used by the GPU. An unknown handle or a binding out of range does
// nothing.
void GfxDeviceGLES::BindComputeBuffer(ComputeBufferID handle, int binding, int counterBinding,
                                      bool resetCounter, bool markUse, bool written)
{
    ComputeBufferGLES* record = FindComputeBuffer(handle);
    if (record == nullptr || binding < 0 || binding >= kGLMaxStorageBufferBindings)
        return;
    m_GL.BindStorageBuffer(binding, record->buffer->GetBuffer());
    if (markUse)
        record->buffer->MarkGPUUse();
    // This must see the stamp of the previous write, so it precedes the new stamp taken below. In
    // the reverse order the barrier would be requested for the write about to happen, not for the
    // one whose results are needed.
    m_Barriers.Require(kBarrierShaderStorage, record->writeStamp);
    if (record->flags & kComputeBufferIndirectArguments)
        m_Barriers.Require(kBarrierCommand, record->writeStamp);
    if (written)
    {
        record->writeStamp = m_Barriers.NextWriteStamp();
        record->buffer->MarkGPUUse();
    }
    // A negative counterBinding means the shader uses no counter for this buffer, so the counter
    // is then neither reset nor bound.
    if (record->counter != nullptr && counterBinding >= 0 &&
        counterBinding < kGLMaxAtomicCounterBindings)
    {
        // Random-write targets ask for a reset on each bind, while compute bindings do not, so a
        // count carries over from one dispatch to the next.
        if (resetCounter)
            UploadZeroCounter(*record->counter);
        m_GL.BindAtomicCounterBuffer(counterBinding, record->counter->GetBuffer());
    }
}

// Random-write targets.

bool GfxDeviceGLES::RandomWriteIndexValid(int index)
{
    if (index >= 0 && index < RandomWriteTargets::kCount)
        return true;
    WarningString("Random write target index out of bounds");
    return false;
}

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (!RandomWriteIndexValid(index))
        return;
    // highest bounds the loops that bind and clear the targets. It only grows here and falls back
    // to -1 in ClearRandomWriteTargets.
    m_RandomWrite.highest = std::max(m_RandomWrite.highest, index);
    m_RandomWrite.textures[index] = texture;
    m_RandomWrite.buffers[index] = 0;
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (!RandomWriteIndexValid(index))
        return;
    m_RandomWrite.highest = std::max(m_RandomWrite.highest, index);
    // The old texture has to go, because BindRandomWriteTargets tests the texture first and would
    // otherwise pass over the buffer.
    m_RandomWrite.textures[index] = 0;
    m_RandomWrite.buffers[index] = buffer;
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    // Slots above highest were not set since the last clear, so they need no work. With highest at
    // -1 the loop does not run at all.
    for (int i = 0; i <= m_RandomWrite.highest; ++i)
    {
        m_RandomWrite.textures[i] = 0;
        m_RandomWrite.buffers[i] = 0;
    }
    m_RandomWrite.highest = -1;
}

void GfxDeviceGLES::BindImage(int unit, TextureID texture)
{
    const auto colorFormat = g_GfxGraphicsCalls->renderTextureColorFormat;
    // Without a format callback, or when the callback gives a negative format, the texture is
    // skipped without a warning.
    const int format = colorFormat != nullptr ? colorFormat(texture) : -1;
    if (format < 0)
        return;
    // The range test comes first because format is the index into the capability table.
    if (format >= kRTFormatCount || !m_GL.Caps().supportsRandomWriteFormat[format])
    {
        WarningString(
            "Bad render texture format for random writes: Not supported as GL image unit format.");
        return;
    }
    const uint32_t name = GLTextureName(texture);
    if (name == 0)
        return;
    // The barrier is requested against the earlier write before the texture gets its new stamp,
    // the same order as in BindComputeBuffer. The new stamp is what lets UpdateComputeResources
    // request a fetch barrier when the texture is sampled later.
    m_Barriers.Require(kBarrierShaderImageAccess, TextureWriteStamp(texture));
    SetTextureWriteStamp(texture, m_Barriers.NextWriteStamp());
    // GL_TRUE binds every layer of level 0, so the layer argument after it has no effect.
    m_GL.gl.glBindImageTexture(GLuint(unit), name, 0, GL_TRUE, 0, GL_WRITE_ONLY,
                               GLColorFormatOfRenderTextureFormat(format));
}

void GfxDeviceGLES::BindRandomWriteTargets()
{
    // The slot index serves as the image unit for a texture and as the storage binding for a
    // buffer. An empty slot passes buffer 0, and BindComputeBuffer ignores a handle it has no
    // record for.
    for (int i = 0; i <= m_RandomWrite.highest; ++i)
    {
        if (m_RandomWrite.textures[i] != 0)
        {
            BindImage(i, m_RandomWrite.textures[i]);
            continue;
        }
        int counterBinding = -1;
        // Slots past the end of the program's buffer list keep -1 and so bind no counter. The
        // value field is the one ResolveComputeProgramResources stores as a buffer's secondary
        // bind point.
        if (m_CurrentParams != nullptr && size_t(i) < m_CurrentParams->GetBufferParams().size())
            counterBinding = m_CurrentParams->GetBufferParams()[size_t(i)].value;
        BindComputeBuffer(m_RandomWrite.buffers[i], i, counterBinding, true, false, true);
    }
}

void GfxDeviceGLES::DrawNullGeometryIndirect(int topology, ComputeBufferID arguments,
                                             uint32_t argumentsOffset)
{
    ComputeBufferGLES* record = FindComputeBuffer(arguments);
    if (record == nullptr)
        return;
    // The mask has to be in place before any barrier work for this draw, so it is set ahead of
    // PrepareDraw.
    m_Barriers.mask = MemoryBarriersGLES::kIndirectDrawMask;
    if (!PrepareDraw())
        return;
    // The draw takes its arguments from the buffer bound here, with argumentsOffset counted from
    // that buffer's start, so the two calls must stay in this order.
    m_GL.BindIndirectBuffer(record->buffer->GetBuffer());
    m_GL.DrawArraysIndirect(topology, argumentsOffset);
}

// Compute programs.

namespace
{
// The concrete object behind the opaque GfxComputeProgram pointer: CreateComputeProgram casts to
// the opaque type and AsGLES casts back.
struct ComputeProgramGLES
{
    uint32_t program;
};

ComputeProgramGLES* AsGLES(GfxComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramGLES*>(program);
}

// Both 0 and kGLInvalidName count as no program, so a record can exist for which resolving and
// dispatching do nothing.
bool IsLinked(const ComputeProgramGLES* program)
{
    return program != nullptr && program->program != 0 && program->program != kGLInvalidName;
}

// Reduces the parameter kinds to the three base types SetComputeUniform chooses its setters by: 0
// for float, 1 for signed and 2 for unsigned.
int UniformBaseType(int valueKind)
{
    switch (valueKind)
    {
        case 0:
            return 0;  // float
        case 5:
            return 2;  // unsigned
        default:
            return 1;  // int and bool
    }
}

// Stores the shape as rows by columns. A vector becomes a single column, so four components give
// rowCount 4 and colCount 1, while a matrix of 3 rows and 4 columns stays 3 by 4.
ComputeShaderParam UniformRecord(const GpuProgramParameters::ValueParameter& value)
{
    ComputeShaderParam record;
    record.name.index = value.nameID;
    record.type = UniformBaseType(value.type);
    record.offset = value.offset;
    record.arraySize = value.arraySize;
    record.rowCount = value.isMatrix ? value.rows : value.columns;
    record.colCount = value.isMatrix ? value.columns : 1;
    return record;
}

// Accepting either name lets an entry be found even when its generated name differs from its own.
bool NamesResource(const ComputeShaderResource& resource, int nameID)
{
    return resource.name.index == nameID || resource.generatedName.index == nameID;
}

// The pointer leads into the list, so it must not be kept across an insertion or erasure. The
// first match wins.
ComputeShaderResource* FindResource(ComputeShaderResourceList& list, int nameID)
{
    for (ComputeShaderResource& resource : list)
        if (NamesResource(resource, nameID))
            return &resource;
    return nullptr;
}

ComputeShaderResource MakeResource(int nameID, int bindPoint, int secondaryBindPoint)
{
    ComputeShaderResource resource;
    resource.name.index = nameID;
    resource.generatedName.index = nameID;
    resource.bindPoint = bindPoint;
    resource.secondaryBindPoint = secondaryBindPoint;
    return resource;
}
}  // namespace

GfxComputeProgram* GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, uint64_t size)
{
    if (!m_GL.Caps().supportsComputeShaders || code == nullptr)
        return nullptr;
    // The code arrives as bytes with a length, and the copy supplies the terminator that c_str()
    // promises to CompileShader.
    const EngineString source(reinterpret_cast<const char*>(code), size_t(size));
    uint32_t shader = m_GL.CompileShader(kGLShaderCompute, source.c_str());
    if (!m_GL.CheckShader(shader))
    {
        m_GL.DeleteShader(shader);
        return nullptr;
    }
    uint32_t program = m_GL.CreateComputeProgram(shader);
    // The program keeps the shader as long as it needs it.
    m_GL.DeleteShader(shader);
    if (!m_GL.CheckProgram(program))
    {
        ErrorString("ERROR: Unable to link compute shader!");
        m_GL.DeleteProgram(program);
    }
    ComputeProgramGLES* record = TAVIX_NEW(ComputeProgramGLES, kMemGfxDevice){program};
    return reinterpret_cast<GfxComputeProgram*>(record);
}

void GfxDeviceGLES::DestroyComputeProgram(GfxComputeProgram*& program)
{
    // program is a reference, so the caller's pointer becomes null below and a repeated call
    // returns early.
    ComputeProgramGLES* record = AsGLES(program);
    if (record == nullptr)
        return;
    m_GL.DeleteProgram(record->program);
    TAVIX_DELETE(record, kMemGfxDevice);
    program = nullptr;
}

// Fills the kernel's lists from the linked program's parameters. With keep false they are rebuilt;
// with keep true the existing entries stay and get their bind points updated. Uniforms are
// appended and constant buffers merged either way, so lists passed in for several kernels
// accumulate.
void GfxDeviceGLES::ResolveComputeProgramResources(GfxComputeProgram* program,
                                                   ComputeShaderKernel& kernel,
                                                   ComputeShaderCBList& constantBuffers,
                                                   ComputeShaderParamList& uniforms, bool keep)
{
    ComputeProgramGLES* record = AsGLES(program);
    if (!m_GL.Caps().supportsComputeShaders || !IsLinked(record))
        return;
    // Storage buffers are the kernel's input buffers, each with a companion
    // entry among the built-in samplers; images are its output buffers.
    ComputeShaderResourceList& storage = kernel.inBuffers;
    auto& companions = kernel.builtinSamplers;
    ComputeShaderResourceList& images = kernel.outBuffers;
    if (!keep)
    {
        storage.clear();
        companions.clear();
        kernel.textures.clear();
        images.clear();
    }
    // Cleared even when keep is true, because the constant buffer loop adds an entry for each
    // block in both modes.
    kernel.cbs.clear();

    GlslGpuProgramGLES::Use(*this, record->program, false, 0);
    GpuProgramParameters params;
    GlslGpuProgramGLES::FillParameters(m_GL, record->program, params, nullptr, true);

    for (const GpuProgramParameters::ValueParameter& value : params.GetValueParams())
        uniforms.push_back(UniformRecord(value));

    for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
    {
        // A block already listed under the same name keeps its first description. The kernel still
        // gets its own binding entry for it below.
        bool found = false;
        for (const ComputeShaderCB& existing : constantBuffers)
            found = found || existing.name.index == buffer.nameID;
        if (!found)
        {
            ComputeShaderCB added;
            added.name.index = buffer.nameID;
            added.byteSize = buffer.size;
            for (const GpuProgramParameters::ValueParameter& value : buffer.values)
                added.params.push_back(UniformRecord(value));
            constantBuffers.push_back(added);
        }
        kernel.cbs.push_back(MakeResource(buffer.nameID, buffer.bindIndex, 0));
    }

    for (const GpuProgramParameters::TextureParameter& texture : params.GetTextureParams())
    {
        if (!keep)
        {
            kernel.textures.push_back(
                MakeResource(texture.nameID, texture.unit, texture.samplerUnit));
            continue;
        }
        if (ComputeShaderResource* entry = FindResource(kernel.textures, texture.nameID))
        {
            entry->bindPoint = texture.unit;
            // A negative samplerUnit leaves the stored sampler binding alone.
            if (texture.samplerUnit >= 0)
                entry->secondaryBindPoint = texture.samplerUnit;
        }
        else if (ComputeShaderResource* image = FindResource(images, texture.nameID))
            image->bindPoint = texture.unit;
    }

    const auto& buffers = params.GetBufferParams();
    // Gives the index the program uses for a stored entry, or -1 when the program has no such
    // buffer. Parameters with a nameID of -1 are unnamed and cannot match.
    auto programBinding = [&](const ComputeShaderResource& entry) -> int
    {
        for (const GpuProgramParameters::BufferParameter& buffer : buffers)
            if (buffer.nameID != -1 && NamesResource(entry, buffer.nameID))
                return buffer.index;
        return -1;
    };
    if (!keep)
    {
        for (const GpuProgramParameters::BufferParameter& buffer : buffers)
            if (buffer.nameID != -1)
            {
                storage.push_back(MakeResource(buffer.nameID, buffer.index, buffer.value));
                // Companions pair with storage entries by index, so the two lists must grow and
                // shrink together.
                companions.push_back({4, 0});
            }
    }
    else
        for (size_t i = storage.size(); i-- > 0;)
        {
            // Going backwards keeps the indices still to be visited valid after an erase: with
            // three entries, erasing index 2 leaves 0 and 1 in place.
            const int binding = programBinding(storage[i]);
            if (binding >= 0)
            {
                // Only the low 16 bits are replaced. A stored 0x20003 with a new binding of 5
                // becomes 0x20005.
                storage[i].bindPoint = (storage[i].bindPoint & ~0xFFFF) | (binding & 0xFFFF);
                continue;
            }
            storage.erase(storage.begin() + ptrdiff_t(i));
            // A kept kernel may bring fewer companions than storage entries, so the index is
            // checked before erasing.
            if (i < companions.size())
                companions.erase(companions.begin() + ptrdiff_t(i));
        }

    for (const GpuProgramParameters::ImageParameter& image : params.GetImageParams())
    {
        // A kept kernel gains no outputs here: an image it does not already list is passed over.
        if (!keep)
            images.push_back(MakeResource(image.nameID, image.unit, 0));
        else if (ComputeShaderResource* entry = FindResource(images, image.nameID))
            entry->bindPoint = image.unit;
    }
}

void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes,
                                                 ComputeBufferID* outBuffers)
{
    for (unsigned i = 0; i < count; ++i)
    {
        // Written first, so an entry skipped for lack of support or for a size beyond int reads as
        // having no buffer.
        outBuffers[i] = 0;
        if (!m_GL.Caps().supportsComputeShaders || sizes[i] > uint32_t(INT32_MAX))
            continue;
        const ComputeBufferID id = CreateComputeBufferID();
        m_ComputeConstantBuffers[id] =
            DataBufferPoolGLES::Get().Acquire(int(sizes[i]), kDataBufferConstant);
        outBuffers[i] = id;
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* buffers)
{
    // Each slot ends up 0, including those whose handle was unknown.
    for (unsigned i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(buffers[i]);
        if (found != m_ComputeConstantBuffers.end())
        {
            found->second->Release();
            m_ComputeConstantBuffers.erase(found);
        }
        buffers[i] = 0;
    }
}

void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, ComputeBufferID* buffers,
                                                 uint32_t dirtyMask, const uint8_t* data,
                                                 const uint32_t* sizes, const uint32_t* offsets,
                                                 const int* bindPoints)
{
    // Binds each known buffer whether or not its data changed, but uploads only those flagged in
    // dirtyMask. A mask of 5 uploads buffers 0 and 2.
    for (unsigned i = 0; i < count; ++i)
    {
        auto found = m_ComputeConstantBuffers.find(buffers[i]);
        if (bindPoints[i] < 0 || bindPoints[i] >= kGLMaxUniformBufferBindings ||
            found == m_ComputeConstantBuffers.end())
            continue;
        // A reference into the map, so the replacement made below is stored for later calls too.
        DataBufferGLES*& buffer = found->second;
        // Shifting a 32-bit value by 32 or more is undefined, hence the index test ahead of the
        // shift.
        if (i < 32 && (dirtyMask & (1u << i)))
        {
            // The GPU may still be reading a busy buffer for an earlier dispatch, so the new data
            // goes into another one from the pool.
            if (buffer->IsInFlight())
            {
                buffer->Release();
                buffer = DataBufferPoolGLES::Get().Acquire(int(sizes[i]), kDataBufferConstant);
            }
            buffer->Upload(0, int(sizes[i]), data + offsets[i]);
        }
        m_GL.BindUniformBuffer(bindPoints[i], buffer->GetBuffer());
        // Marking comes after the possible exchange, so it lands on the buffer that was actually
        // bound.
        buffer->MarkGPUUse();
    }
}

void GfxDeviceGLES::SetComputeUniform(GfxComputeProgram* program, const ComputeShaderParam& uniform,
                                      uint64_t byteCount, const void* data)
{
    ComputeProgramGLES* record = AsGLES(program);
    if (!m_GL.Caps().supportsComputeShaders || record == nullptr)
        return;
    const int rows = uniform.rowCount;
    const int columns = uniform.colCount;
    // Counted in 32-bit elements: an array of two three-component vectors expects 3 * 1 * 2 = 6,
    // which 24 bytes match exactly. Excess data is dropped simply because the setters read only
    // count entries.
    const int expected = rows * columns * uniform.arraySize;
    const int given = int(byteCount / 4);
    if (given > expected)
        WarningString(FormatString("ComputeShader: Trying to set uniform with %i elements whereas "
                                   "only %i were expected. The excess data is being discarded.",
                                   given, expected)
                          .c_str());
    TAVIX_FAIL_IF(given < expected,
                  FormatString("ComputeShader: Trying to set uniform with %i elements whereas "
                               "%i were expected. Could not set uniform.",
                               given, expected)
                      .c_str());
    GLEntryPoints& g = m_GL.gl;
    const GLuint name = record->program;
    const GLint location = uniform.offset;
    const GLsizei count = uniform.arraySize;
    // Keeps the indices computed from rows and columns inside the setter tables.
    if (rows < 1 || rows > 4 || columns < 1 || columns > 4)
        return;
    if (uniform.type == 0 && columns == 1)
    {
        // These setters name the program, so it need not be the current one.
        const decltype(g.glProgramUniform1fv) setters[] = {
            g.glProgramUniform1fv, g.glProgramUniform2fv, g.glProgramUniform3fv,
            g.glProgramUniform4fv};
        setters[rows - 1](name, location, count, static_cast<const GLfloat*>(data));
    }
    else if (uniform.type == 0 && rows >= 2)
    {
        // By columns, then rows: 2, 3, 4.
        const decltype(g.glProgramUniformMatrix4fv) setters[3][3] = {
            {g.glProgramUniformMatrix2fv, g.glProgramUniformMatrix2x3fv,
             g.glProgramUniformMatrix2x4fv},
            {g.glProgramUniformMatrix3x2fv, g.glProgramUniformMatrix3fv,
             g.glProgramUniformMatrix3x4fv},
            {g.glProgramUniformMatrix4x2fv, g.glProgramUniformMatrix4x3fv,
             g.glProgramUniformMatrix4fv}};
        // GL names matrix shapes with columns first. Three columns and four rows select
        // setters[1][2], which is glProgramUniformMatrix3x4fv. GL_FALSE means the data is already
        // laid out column by column.
        setters[columns - 2][rows - 2](name, location, count, GL_FALSE,
                                       static_cast<const GLfloat*>(data));
    }
    else if (uniform.type == 1)
    {
        const decltype(g.glProgramUniform1iv) setters[] = {
            g.glProgramUniform1iv, g.glProgramUniform2iv, g.glProgramUniform3iv,
            g.glProgramUniform4iv};
        setters[rows - 1](name, location, count, static_cast<const GLint*>(data));
    }
    else if (uniform.type == 2)
    {
        const decltype(g.glProgramUniform1uiv) setters[] = {
            g.glProgramUniform1uiv, g.glProgramUniform2uiv, g.glProgramUniform3uiv,
            g.glProgramUniform4uiv};
        setters[rows - 1](name, location, count, static_cast<const GLuint*>(data));
    }
}

// Binds the inputs and outputs of the next dispatch. Barriers are only requested here and are
// flushed by DispatchComputeProgram, so this has to run before it. Each count is capped at
// kMaxEntries.
void GfxDeviceGLES::UpdateComputeResources(const ComputeResourceBindings& bindings)
{
    if (!m_GL.Caps().supportsComputeShaders)
        return;
    for (int k = 0; k < std::min<int>(bindings.textureCount, ComputeResourceBindings::kMaxEntries);
         ++k)
    {
        const ComputeResourceBindings::Texture& texture = bindings.textures[k];
        const uint32_t name = GLTextureName(texture.texture);
        if (name == 0 || texture.unit < 0 || texture.unit >= TextureUnitBindingsGLES::kUnitCount ||
            texture.samplerKind < 0 || texture.samplerKind > kGLSamplerNone)
            continue;
        // Needed when a shader wrote this texture through BindImage, whose stamp identifies that
        // write.
        m_Barriers.Require(kBarrierTextureFetch, TextureWriteStamp(texture.texture));
        m_TextureUnits.BindTexture(m_GL, name, texture.dimension, texture.unit,
                                   texture.samplerKind);
    }
    for (int k = 0; k < std::min<int>(bindings.bufferCount, ComputeResourceBindings::kMaxEntries);
         ++k)
    {
        const ComputeResourceBindings::Buffer& buffer = bindings.buffers[k];
        BindComputeBuffer(buffer.buffer, buffer.binding, buffer.counterBinding, false, true, false);
    }
    for (int k = 0; k < std::min<int>(bindings.outputCount, ComputeResourceBindings::kMaxEntries);
         ++k)
    {
        const ComputeResourceBindings::Output& output = bindings.outputs[k];
        // The image bit tells the two kinds of output apart. With the bit removed, value is the
        // image unit; without the bit, value is itself the storage binding.
        if (output.value & ComputeResourceBindings::kImageBit)
            BindImage(int(output.value & ~ComputeResourceBindings::kImageBit),
                      TextureID(output.resource));
        else
            BindComputeBuffer(ComputeBufferID(output.resource), int(output.value),
                              output.counterBinding, false, false, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(GfxComputeProgram* program, unsigned x, unsigned y,
                                           unsigned z)
{
    ComputeProgramGLES* record = AsGLES(program);
    if (!m_GL.Caps().supportsComputeShaders || !IsLinked(record))
        return;
    GlslGpuProgramGLES::Use(*this, record->program, false, 0);
    // Flush works with the mask set here and must run before the dispatch, so that earlier GPU
    // writes are visible to this kernel.
    m_Barriers.mask = MemoryBarriersGLES::kDispatchMask;
    m_Barriers.Flush(m_GL);
    m_GL.gl.glDispatchCompute(x, y, z);
}

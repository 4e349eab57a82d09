/*
 * Connects the managed ComputeBuffer to the engine record of the same name in the global
 * namespace. Script-facing methods go through internal calls, and the functions in
 * ComputeBufferInternalCalls work on the record held in m_Ptr. That pointer is set on construction
 * and cleared on release; after that the count and stride read as 0, while SetData raises an
 * exception.
 */
#include "ScriptInterface/ScriptingAPI/ComputeBuffer.h"

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
void ComputeBuffer::ctor(int32_t count, int32_t stride, ComputeBufferType type)
{
    InternalCall(ComputeBuffer_InitBuffer)(this, count, stride, type);
}

void ComputeBuffer::Dispose(bool)
{
    InternalCall(ComputeBuffer_DestroyBuffer)(this);
    // A cleared pointer makes a repeated Dispose or Release harmless, as DestroyBuffer then finds
    // no record.
    m_Ptr = nullptr;
}

void ComputeBuffer::Dispose()
{
    Dispose(true);
    // The buffer is already gone, so the finalizer has nothing left to do.
    ScriptRuntimeSuppressFinalize(this);
}

void ComputeBuffer::Finalize()
{
    FinalizeWith(this, [this] { Dispose(false); });
}

void ComputeBuffer::Release()
{
    Dispose();
}

int32_t ComputeBuffer::get_count()
{
    return InternalCall(ComputeBuffer_get_count)(this);
}

int32_t ComputeBuffer::get_stride()
{
    return InternalCall(ComputeBuffer_get_stride)(this);
}

void ComputeBuffer::SetData(System::Array* data)
{
    // Checked before the call because the element size is read from the array's own class.
    if (data == nullptr)
        RaiseNullReferenceException("%s", "");
    InternalCall(ComputeBuffer_InternalSetData)(
        this, data, ScriptingClassGetElementSize(data->GetScriptingClass()));
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination,
                              int32_t destinationOffset)
{
    InternalCall(ComputeBuffer_CopyCount)(source, destination, destinationOffset);
}

::ComputeBuffer* ComputeBufferRecordOf(ComputeBuffer* buffer)
{
    return buffer != nullptr ? static_cast<::ComputeBuffer*>(buffer->m_Ptr) : nullptr;
}

ComputeBufferID DeviceBufferOf(ComputeBuffer* buffer)
{
    const ::ComputeBuffer* record = ComputeBufferRecordOf(buffer);
    // The ID is looked up from the record on each call, and 0 means there is no buffer.
    return record != nullptr ? record->GetDeviceBuffer() : 0;
}

namespace ComputeBufferInternalCalls
{
void InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, ComputeBufferType type)
{
    // The enum's numeric value is passed on unchanged, so its bit values must match what the
    // engine record expects.
    self->m_Ptr = ::ComputeBuffer::InitBuffer(count, stride, int32_t(type));
}

void DestroyBuffer(ComputeBuffer* self)
{
    if (::ComputeBuffer* record = ComputeBufferRecordOf(self))
        ::ComputeBuffer::DestroyBuffer(record);
    // The record may be missing, but self must not be null, since it is written to here.
    self->m_Ptr = nullptr;
}

int32_t get_count(ComputeBuffer* self)
{
    const ::ComputeBuffer* record = ComputeBufferRecordOf(self);
    return record != nullptr ? int32_t(record->GetCount()) : 0;
}

int32_t get_stride(ComputeBuffer* self)
{
    const ::ComputeBuffer* record = ComputeBufferRecordOf(self);
    return record != nullptr ? int32_t(record->GetStride()) : 0;
}

void InternalSetData(ComputeBuffer* self, System::Array* data, int32_t elementSize)
{
    ::ComputeBuffer* record = ComputeBufferRecordOf(self);
    if (record == nullptr)
        RaiseNullReferenceException("GetRef");
    if (data == nullptr || elementSize <= 0)
        return;
    // Both factors are widened before multiplying: 300,000,000 elements of 16 bytes make
    // 4,800,000,000 bytes, more than 32 bits can hold.
    record->SetData(data->GetData(), uint64_t(data->get_Length()) * uint64_t(elementSize));
}

void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset)
{
    // Negative offsets are ignored, since the unsigned conversion below would turn -4 into
    // 4294967292.
    if (destinationOffset < 0)
        return;
    ::ComputeBuffer::CopyCount(ComputeBufferRecordOf(source), ComputeBufferRecordOf(destination),
                               uint32_t(destinationOffset));
}
}  // namespace ComputeBufferInternalCalls
}  // namespace TavixEngine

namespace TavixEngine
{
TAVIX_MANAGED_ENUM_METADATA(ComputeBufferType, "TavixEngine", "TavixEngine", "ComputeBufferType");
}

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::ComputeBuffer, "TavixEngine", "TavixEngine",
                                 "ComputeBuffer", COMPUTE_BUFFER_MEMBERS);

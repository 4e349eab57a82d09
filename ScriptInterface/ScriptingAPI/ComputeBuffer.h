#pragma once
// TavixEngine.ComputeBuffer: a script's handle on count elements of stride
// bytes of GPU memory (the engine's ComputeBuffer record), filled from an
// array, released by Release or Dispose (or by the finalizer when the handle
// is collected unreleased).

#include "Kits/ClassLibrary/SystemArray.h"
#include "Kits/ClassLibrary/SystemObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ComputeBuffer;

namespace TavixEngine
{
// The buffer types as scripts name them (bit values).
enum class ComputeBufferType : int32_t
{
    Default = 0,
    Raw = 1,
    Append = 2,
    Counter = 4,
    IndirectArguments = 256,
};
TAVIX_MANAGED_ENUM(ComputeBufferType)

#define COMPUTE_BUFFER_MEMBERS(X)                                                                  \
    X(Field, void*, m_Ptr, kScriptingFieldPrivate) /* the engine's ComputeBuffer record */         \
    X(Constructor)                                                                                 \
    X(Method, Finalize, kScriptingMethodFamily)                                                    \
    X(MethodAs, "Dispose", static_cast<void (ComputeBuffer::*)(bool)>(&ComputeBuffer::Dispose),    \
      kScriptingMethodFamily)                                                                      \
    X(MethodAs, "Dispose", static_cast<void (ComputeBuffer::*)()>(&ComputeBuffer::Dispose))        \
    X(Methods, Release, get_count, get_stride, SetData, CopyCount)

class ComputeBuffer : public System::Object
{
    TAVIX_MANAGED_CLASS(ComputeBuffer, System::Object)

    void ctor(int32_t count, int32_t stride, ComputeBufferType type);
    // Releases the buffer; the flag changes nothing.
    void Dispose(bool disposing);
    // Dispose(true), and the finalizer will not run.
    void Dispose();
    void Finalize() override;
    // Frees the GPU memory; later calls do nothing.
    void Release();
    int32_t get_count();
    int32_t get_stride();
    // The array's elements from the start of the buffer (as many whole ones
    // as fit); a null array raises the null reference.
    void SetData(System::Array* data);
    // The source's hidden counter (of an append or counter buffer) into the
    // destination at the byte offset.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination,
                          int32_t destinationOffset);

    TAVIX_MANAGED_MEMBERS(COMPUTE_BUFFER_MEMBERS)
};

// The engine's record of a script's buffer, and the record's device buffer:
// null and 0 for a null or released buffer.
::ComputeBuffer* ComputeBufferRecordOf(ComputeBuffer* buffer);
ComputeBufferID DeviceBufferOf(ComputeBuffer* buffer);

namespace ComputeBufferInternalCalls
{
void InitBuffer(ComputeBuffer* self, int32_t count, int32_t stride, ComputeBufferType type);
void DestroyBuffer(ComputeBuffer* self);
int32_t get_count(ComputeBuffer* self);
int32_t get_stride(ComputeBuffer* self);
// A buffer without its record raises System.NullReferenceException "GetRef".
void InternalSetData(ComputeBuffer* self, System::Array* data, int32_t elementSize);
void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, int32_t destinationOffset);
}  // namespace ComputeBufferInternalCalls
}  // namespace TavixEngine

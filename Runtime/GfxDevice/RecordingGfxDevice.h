#pragma once
// RecordingGfxDevice: a null device that appends every call it receives, with
// its arguments, to a log, so that tests can compare what the engine asks of
// the device with a table. Calls that the base makes on the device's behalf
// (a custom-index draw locking its index buffer) are logged too, after the
// call that made them.
//
// An entry reads "Name(argument, argument, ...)": numbers in decimal (floats
// as %g), booleans as true or false, texts in quotes, pointers as null or #n
// (n counts distinct pointers in the order they first appear), a pointer to
// ranges, streams or 16-bit indices followed by a count as the list of those
// elements in brackets, and records by their fields in braces.

#include <vector>

#include "Foundation/Utilities/EngineString.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

class RecordingGfxDevice : public NullGfxDevice
{
public:
    using CallList = std::vector<EngineString, stl_allocator<EngineString, kMemGfxDevice>>;

#define GFX_RECORDING_DECLARE(body, result, name, params, args) result name params override;
    GFX_DEVICE_OPERATIONS(GFX_RECORDING_DECLARE)
    GFX_THREADABLE_DEVICE_OPERATIONS(GFX_RECORDING_DECLARE)
#undef GFX_RECORDING_DECLARE

    const CallList& GetCalls() const
    {
        return m_Calls;
    }
    // The entries of one operation, in order.
    CallList GetCalls(const char* name) const;
    void ClearCalls();
    // Stops and resumes logging (the device keeps working).
    void SetRecording(bool record)
    {
        m_Record = record;
    }

    // Formats of the log, for building expected entries.
    static EngineString FormatFloat(double value);

private:
    void BeginCall(const char* name);
    void EndCall();
    template <typename... Args>
    void AppendArgs(const Args&... args);
    template <typename A, typename... Rest>
    void AppendArgList(bool first, const A& a, const Rest&... rest);
    void AppendArgList(bool)
    {
    }
    template <typename T>
    void AppendArg(const T& value);
    template <typename T>
    void AppendArray(const T* elements, uint64_t count);
    void AppendPointer(const void* pointer);

    CallList m_Calls;
    EngineString m_Current;
    std::vector<const void*, stl_allocator<const void*, kMemGfxDevice>> m_Pointers;
    bool m_Record = true;
};

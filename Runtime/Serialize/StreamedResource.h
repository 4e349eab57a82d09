#pragma once
// A run of bytes that an asset keeps outside its serialized data: a file, an
// offset into it and a length. Audio clips stream their data from one.

#include <cstdint>

#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/TransferOptions.h"

struct StreamedResource
{
    EngineString m_Source;  // path of the file holding the bytes
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;

    static const char* GetTypeString() { return "StreamedResource"; }
    // The path (aligned to 4 after its characters), then the two 64-bit values.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapping())
            return;  // no object references
        transfer.Transfer(m_Source, "m_Source", kFieldHidden);
        transfer.Transfer(m_Offset, "m_Offset", kFieldHidden);
        transfer.Transfer(m_Size, "m_Size", kFieldHidden);
    }
};

inline bool operator==(const StreamedResource& a, const StreamedResource& b)
{
    return a.m_Offset == b.m_Offset && a.m_Size == b.m_Size && a.m_Source == b.m_Source;
}
inline bool operator!=(const StreamedResource& a, const StreamedResource& b)
{
    return !(a == b);
}

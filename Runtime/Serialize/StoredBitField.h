#pragma once
// A layer mask as stored: a "BitField" of version 2 holding one hidden
// bit-mask "unsigned int" "m_Bits". The type-tree read widens masks of the
// oldest version.

#include <cstdint>

#include "Foundation/Utilities/TransferOptions.h"

struct StoredBitField
{
    uint32_t m_Bits;

    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        if constexpr (requires { transfer.TransferBitField(m_Bits); })
            transfer.TransferBitField(m_Bits);
        else
            transfer.Transfer(m_Bits, "m_Bits", kFieldHidden | kFieldBitMask);
    }
};

#pragma once
// Parameter tables and value arrays: a ValueArrayConstant lists values by
// name hash, type and index; a ValueArray holds the values, one array per
// type.

#include <cstdint>

#include "Runtime/Animation/Constants/BlobTransfer.h"

namespace movira
{
// "m_Type" of a ValueConstant.
enum ValueType : uint32_t
{
    kFloatType = 1,
    kIntType = 3,
    kBoolType = 4,
    kPositionType = 6,
    kQuaternionType = 7,
    kScaleType = 8,
    kTriggerType = 9,  // held as a bool
    kLastType = 10,    // no type
};

struct ValueConstant
{
    uint32_t m_ID = 0;
    uint32_t m_TypeID = 0;
    uint32_t m_Type = kLastType;
    uint32_t m_Index = 0;

    static const char* GetTypeString() { return "ValueConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_TypeID, "m_TypeID");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_Index, "m_Index");
    }
};

struct ValueArrayConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<ValueConstant> m_ValueArray;

    static const char* GetTypeString() { return "ValueArrayConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TAVIX_TRANSFER_BLOB_ARRAY(transfer, m_Count, m_ValueArray, "m_ValueArray");
    }
};

// The six counted arrays of a ValueArray, or of a record with the same parts.
template <class TransferFunction, class Record>
void TransferValueArrayParts(TransferFunction& transfer, Record& record)
{
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_BoolCount, record.m_BoolValues, "m_BoolValues");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_IntCount, record.m_IntValues, "m_IntValues");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_FloatCount, record.m_FloatValues, "m_FloatValues");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_PositionCount, record.m_PositionValues,
                              "m_PositionValues");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_QuaternionCount, record.m_QuaternionValues,
                              "m_QuaternionValues");
    TAVIX_TRANSFER_BLOB_ARRAY(transfer, record.m_ScaleCount, record.m_ScaleValues, "m_ScaleValues");
}

struct ValueArray
{
    uint32_t m_BoolCount = 0;
    OffsetPtr<bool> m_BoolValues;
    uint32_t m_IntCount = 0;
    OffsetPtr<int32_t> m_IntValues;
    uint32_t m_FloatCount = 0;
    OffsetPtr<float> m_FloatValues;
    uint32_t m_PositionCount = 0;
    OffsetPtr<math::float4> m_PositionValues;
    uint32_t m_QuaternionCount = 0;
    OffsetPtr<math::float4> m_QuaternionValues;
    uint32_t m_ScaleCount = 0;
    OffsetPtr<math::float4> m_ScaleValues;

    static const char* GetTypeString() { return "ValueArray"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferValueArrayParts(transfer, *this);
    }

    // How many values of a type the array holds (0 for types without storage).
    uint32_t CountOfType(uint32_t type) const
    {
        switch (type)
        {
            case kBoolType:
            case kTriggerType:
                return m_BoolCount;
            case kIntType:
                return m_IntCount;
            case kFloatType:
                return m_FloatCount;
            case kPositionType:
                return m_PositionCount;
            case kQuaternionType:
                return m_QuaternionCount;
            case kScaleType:
                return m_ScaleCount;
            default:
                return 0;
        }
    }
};

static_assert(sizeof(ValueConstant) == 16 && alignof(ValueConstant) == 4);
static_assert(sizeof(ValueArrayConstant) == 24 && alignof(ValueArrayConstant) == 8);
static_assert(sizeof(ValueArray) == 144 && alignof(ValueArray) == 8);
}  // namespace movira

// The built-in conversions between numeric stored types: the stored value is
// read with its own width at the open field's position (byte-reversed when the
// data is), converted as C++ converts values, and written with the requested
// width. A requested bool is 1 for any nonzero value.

#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/TypeConverter.h"
#include "Runtime/Serialize/TypeTreeReadTransfer.h"

namespace
{
template <class Stored, class Requested>
bool Convert(void* destination, TypeTreeReadTransfer& transfer)
{
    Stored stored = transfer.ReadStoredValue<Stored>();
    Requested requested;
    if constexpr (std::is_same_v<Requested, bool>)
        requested = stored != 0;
    else
        requested = static_cast<Requested>(stored);
    std::memcpy(destination, &requested, sizeof(requested));
    return true;
}

// A stored bool is its byte.
using StoredBool = uint8_t;

template <class Stored>
void RegisterToEveryInteger(const char* storedName)
{
    RegisterTypeConverter(storedName, "UInt64", &Convert<Stored, uint64_t>);
    RegisterTypeConverter(storedName, "SInt64", &Convert<Stored, int64_t>);
    RegisterTypeConverter(storedName, "int", &Convert<Stored, int32_t>);
    RegisterTypeConverter(storedName, "unsigned int", &Convert<Stored, uint32_t>);
    RegisterTypeConverter(storedName, "UInt16", &Convert<Stored, uint16_t>);
    RegisterTypeConverter(storedName, "SInt16", &Convert<Stored, int16_t>);
    RegisterTypeConverter(storedName, "UInt8", &Convert<Stored, uint8_t>);
    RegisterTypeConverter(storedName, "SInt8", &Convert<Stored, int8_t>);
    RegisterTypeConverter(storedName, "bool", &Convert<Stored, bool>);
}
}  // namespace

void RegisterBuiltinConversions()
{
    RegisterTypeConverter("float", "double", &Convert<float, double>);
    RegisterTypeConverter("double", "float", &Convert<double, float>);
    RegisterTypeConverter("int", "float", &Convert<int32_t, float>);
    RegisterToEveryInteger<uint64_t>("UInt64");
    RegisterToEveryInteger<int32_t>("int");
    RegisterToEveryInteger<uint32_t>("unsigned int");
    RegisterToEveryInteger<uint16_t>("UInt16");
    RegisterToEveryInteger<int16_t>("SInt16");
    RegisterToEveryInteger<uint8_t>("UInt8");
    RegisterToEveryInteger<int8_t>("SInt8");
    RegisterToEveryInteger<StoredBool>("bool");
}

void ClearBuiltinConversions()
{
    ClearTypeConverters();
}

#pragma once
// How the transfer backends see a value: its kind, its stored type name, and
// the least number of bytes its stored form takes. Included only by code that
// instantiates transfer routines.
//
// Kinds: basic values (bool, char, 8- to 64-bit integers, float, double);
// strings (std::basic_string of char, SharedName); arrays (dynamic_array,
// std::vector); sets; maps; pairs; object references (PPtr, holding an
// instance ID) and direct object references (a pointer to an engine class);
// and structures, which have `static const char*
// GetTypeString()` and `template <class T> void Transfer(T&)`.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/TransferOptions.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Serialize/SharedName.h"
#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Serialize/TrimmedVector.h"

enum class TransferKind
{
    kBasic,
    kString,
    kSharedName,
    kArray,
    kSet,
    kMap,
    kPair,
    kObjectReference,
    kObjectPointer,
    kStructure,
};

namespace SerializeTraitsDetail
{
template <class T>
struct Container
{
    static constexpr TransferKind kKind = TransferKind::kStructure;
};
template <class Traits, class Allocator>
struct Container<std::basic_string<char, Traits, Allocator>>
{
    static constexpr TransferKind kKind = TransferKind::kString;
    using Element = char;
};
template <>
struct Container<SharedName>
{
    static constexpr TransferKind kKind = TransferKind::kSharedName;
    using Element = char;
};
template <class T, size_t Align>
struct Container<dynamic_array<T, Align>>
{
    static constexpr TransferKind kKind = TransferKind::kArray;
    using Element = T;
};
template <class T, class Allocator>
struct Container<std::vector<T, Allocator>>
{
    static constexpr TransferKind kKind = TransferKind::kArray;
    using Element = T;
};
template <class T, StoredContainerName Name, MemLabelIdentifier Label>
struct Container<StoredOrderVector<T, Name, Label>>
{
    static constexpr TransferKind kKind = TransferKind::kArray;
    using Element = T;
};
template <class T, MemLabelIdentifier Label>
struct Container<TrimmedVector<T, Label>>
{
    static constexpr TransferKind kKind = TransferKind::kArray;
    using Element = T;
};
template <class T, class Compare, class Allocator>
struct Container<std::set<T, Compare, Allocator>>
{
    static constexpr TransferKind kKind = TransferKind::kSet;
    using Element = T;
};
template <class Key, class Value, class Compare, class Allocator>
struct Container<std::map<Key, Value, Compare, Allocator>>
{
    static constexpr TransferKind kKind = TransferKind::kMap;
    using Element = std::pair<Key, Value>;
};
template <class T>
struct Container<PPtr<T>>
{
    static constexpr TransferKind kKind = TransferKind::kObjectReference;
    using Element = T;
};
template <class First, class Second>
struct Container<std::pair<First, Second>>
{
    static constexpr TransferKind kKind = TransferKind::kPair;
};

template <class T>
constexpr bool kIsBasic =
    std::is_same_v<T, bool> || std::is_same_v<T, char> || std::is_same_v<T, signed char> ||
    std::is_same_v<T, unsigned char> || std::is_same_v<T, int16_t> || std::is_same_v<T, uint16_t> ||
    std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> || std::is_same_v<T, long> ||
    std::is_same_v<T, unsigned long> || std::is_same_v<T, long long> ||
    std::is_same_v<T, unsigned long long> || std::is_same_v<T, float> || std::is_same_v<T, double>;

template <class T>
constexpr TransferKind KindOf()
{
    if constexpr (kIsBasic<T>)
        return TransferKind::kBasic;
    else if constexpr (std::is_pointer_v<T>)
    {
        static_assert(std::is_base_of_v<Object, std::remove_pointer_t<T>>,
                      "only pointers to engine objects can be transferred");
        return TransferKind::kObjectPointer;
    }
    else
        return Container<T>::kKind;
}
}  // namespace SerializeTraitsDetail

template <class T>
inline constexpr TransferKind kTransferKind = SerializeTraitsDetail::KindOf<T>();

// The element of an array, set, map (a pair), or string (char).
template <class T>
using TransferElementType = typename SerializeTraitsDetail::Container<T>::Element;

// Values stored exactly as they are held in memory, which arrays move as one
// block (booleans are read one by one: only 0 and 1 are valid).
template <class T>
inline constexpr bool kIsPlainTransferValue =
    kTransferKind<T> == TransferKind::kBasic && !std::is_same_v<T, bool>;

template <class T>
constexpr const char* BasicTypeName()
{
    if constexpr (std::is_same_v<T, bool>)
        return "bool";
    else if constexpr (std::is_same_v<T, char>)
        return "char";
    else if constexpr (std::is_same_v<T, signed char>)
        return "SInt8";
    else if constexpr (std::is_same_v<T, unsigned char>)
        return "UInt8";
    else if constexpr (std::is_same_v<T, int16_t>)
        return "SInt16";
    else if constexpr (std::is_same_v<T, uint16_t>)
        return "UInt16";
    else if constexpr (std::is_same_v<T, int32_t>)
        return "int";
    else if constexpr (std::is_same_v<T, uint32_t>)
        return "unsigned int";
    else if constexpr (std::is_same_v<T, float>)
        return "float";
    else if constexpr (std::is_same_v<T, double>)
        return "double";
    else if constexpr (std::is_signed_v<T>)
        return "SInt64";
    else
        return "UInt64";
}

// The stored type name of containers and strings ("vector", "set", "map",
// "pair", "string"); structures name themselves.
template <class T>
const char* ContainerTypeName()
{
    constexpr TransferKind kind = kTransferKind<T>;
    if constexpr (kind == TransferKind::kString || kind == TransferKind::kSharedName)
        return "string";
    else if constexpr (kind == TransferKind::kArray)
    {
        if constexpr (requires { T::kContainerTypeName; })
            return T::kContainerTypeName;
        else
            return "vector";
    }
    else if constexpr (kind == TransferKind::kSet)
        return "set";
    else if constexpr (kind == TransferKind::kMap)
        return "map";
    else if constexpr (kind == TransferKind::kPair)
        return "pair";
    else
        return T::GetTypeString();
}

// The fewest bytes the stored form of a T takes: a count read from a stream
// must leave at least count times this many bytes in the data.
template <class T>
constexpr uint64_t MinimumStoredSize()
{
    constexpr TransferKind kind = kTransferKind<T>;
    if constexpr (kind == TransferKind::kBasic)
        return sizeof(T);
    else if constexpr (kind == TransferKind::kObjectPointer ||
                       kind == TransferKind::kObjectReference)
        return 12;
    else if constexpr (kind == TransferKind::kPair)
        return MinimumStoredSize<typename T::first_type>() +
               MinimumStoredSize<typename T::second_type>();
    else if constexpr (kind == TransferKind::kStructure)
        return 1;
    else
        return 4;
}

// Sets a container to n elements: new plain elements zero, new structured
// ones default-constructed, surplus ones destroyed.
template <class T, size_t Align>
void ResizeTransferArray(dynamic_array<T, Align>& array, size_t n)
{
    array.resize_initialized(n);
}
template <class T, class Allocator>
void ResizeTransferArray(std::vector<T, Allocator>& vector, size_t n)
{
    vector.resize(n);
}
template <class T, MemLabelIdentifier Label>
void ResizeTransferArray(TrimmedVector<T, Label>& vector, size_t n)
{
    if (n > vector.size() && n != vector.capacity())
    {
        TrimmedVector<T, Label> grown;
        grown.reserve(n);
        grown.assign(std::make_move_iterator(vector.begin()),
                     std::make_move_iterator(vector.end()));
        vector.swap(grown);
    }
    else if (n < vector.size())
    {
        TrimmedVector<T, Label> kept(std::make_move_iterator(vector.begin()),
                                     std::make_move_iterator(vector.begin() + ptrdiff_t(n)));
        vector.swap(kept);
        return;
    }
    vector.resize(n);
}

// An empty container takes the backend's memory label; others keep theirs.
template <class T, size_t Align>
void GiveTransferLabel(dynamic_array<T, Align>& array, MemLabelIdentifier label)
{
    if (array.capacity() == 0 && array.owns_data())
        array = dynamic_array<T, Align>(label);
}
template <class T>
void GiveTransferLabel(T&, MemLabelIdentifier)
{
}

// Byte order reversal of 2-, 4- and 8-byte values (one reversal of the whole value).
template <class T>
inline void SwapEndianBytes(T& value)
{
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        std::memcpy(&bits, &value, 2);
        bits = __builtin_bswap16(bits);
        std::memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, 8);
    }
}

// The object of a reference read from a stream, when it is a T (or derives
// from it): with kResolveDuringLoad in the options also objects of the load in
// progress, else the live object or one loaded from its file. Null for 0 and
// for objects that cannot be found.
template <class T>
T* ResolveObjectPointer(int instanceID, uint32_t options)
{
    return PPtr<T>(instanceID)
        .DerefWithMode((options & kResolveDuringLoad) != 0 ? kDerefDuringLoad : kDerefDefault);
}

template <class T>
int GetReferenceInstanceID(T* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

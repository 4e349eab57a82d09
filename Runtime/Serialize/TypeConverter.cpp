/*
 * Keeps two lookup tables keyed by pairs of C strings: one leads from a stored and a requested
 * type to a conversion function, the other from a type and its current field name to the set of
 * old names. Both hold the pointers they are given and compare the characters behind them, so the
 * strings must outlive their entries. The global instances are created on first access. Nothing
 * here takes a lock, so registration has to be over before other threads look anything up.
 */
#include "Runtime/Serialize/TypeConverter.h"

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/STLAllocator.h"

namespace
{
// Orders by characters, not by address, so equal names held in different places count as one key.
struct TextLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
// The second names matter only when the first are equal: ("int", "float") sorts before ("int",
// "short") because 'f' is less than 's'.
struct TextPairLess
{
    bool operator()(const std::pair<const char*, const char*>& a,
                    const std::pair<const char*, const char*>& b) const
    {
        int first = std::strcmp(a.first, b.first);
        return first != 0 ? first < 0 : std::strcmp(a.second, b.second) < 0;
    }
};
using NamePair = std::pair<const char*, const char*>;

using ConverterMap =
    std::map<NamePair, ConversionFunction, TextPairLess,
             stl_allocator<std::pair<const NamePair, ConversionFunction>, kMemSerialization>>;

StaticObjectHolder<ConverterMap> s_Converters("TypeConverters", "Serialize", kMemSerialization,
                                              kStaticCreateOnFirstAccess);

ConverterMap& Converters()
{
    return s_Converters.Get();
}
}  // namespace

void RegisterTypeConverter(const char* storedType, const char* requestedType,
                           ConversionFunction function)
{
    // A repeated pair replaces the function, but the map keeps the key pointers of the first
    // registration, so those strings must stay alive even then.
    Converters()[NamePair(storedType, requestedType)] = function;
}

ConversionFunction FindTypeConverter(const char* storedType, const char* requestedType)
{
    // Looks up with find, because operator[] would add a null entry for each pair that has no
    // converter.
    const ConverterMap& converters = Converters();
    auto found = converters.find(NamePair(storedType, requestedType));
    return found != converters.end() ? found->second : nullptr;
}

void ClearTypeConverters()
{
    Converters().clear();
}

struct RenamedFieldRegistry::OldNames
{
    std::set<const char*, TextLess, stl_allocator<const char*, kMemSerialization>> names;
};

struct RenamedFieldRegistry::Map
{
    std::map<NamePair, OldNames, TextPairLess,
             stl_allocator<std::pair<const NamePair, OldNames>, kMemSerialization>>
        entries;
};

RenamedFieldRegistry::RenamedFieldRegistry() : m_Map(TAVIX_NEW(Map, kMemSerialization))
{
}

RenamedFieldRegistry::~RenamedFieldRegistry()
{
    // Must name the same label as the TAVIX_NEW in the constructor.
    TAVIX_DELETE(m_Map, kMemSerialization);
}

void RenamedFieldRegistry::Register(const char* typeName, const char* oldName,
                                    const char* currentName)
{
    // The first old name of a field creates its entry and later ones join the same set, so a field
    // renamed twice matches either former name. Registering the same old name again changes
    // nothing.
    m_Map->entries[NamePair(typeName, currentName)].names.insert(oldName);
}

const RenamedFieldRegistry::OldNames* RenamedFieldRegistry::Find(const char* typeName,
                                                                 const char* currentName) const
{
    // The comparison runs strcmp, which must not be given null. currentName is not checked, so it
    // has to be a real string.
    if (typeName == nullptr)
        return nullptr;
    auto found = m_Map->entries.find(NamePair(typeName, currentName));
    // The pointer leads into the map. Later registrations leave it valid, since std::map does not
    // move its entries.
    return found != m_Map->entries.end() ? &found->second : nullptr;
}

bool RenamedFieldRegistry::Contains(const OldNames& names, const char* storedName)
{
    return names.names.count(storedName) != 0;
}

namespace
{
StaticObjectHolder<RenamedFieldRegistry>
    s_RenamedFields("RenamedFields", "Serialize", kMemSerialization, kStaticCreateOnFirstAccess);
}  // namespace

RenamedFieldRegistry& RenamedFieldRegistry::Global()
{
    return s_RenamedFields.Get();
}

void RegisterRenamedField(const char* typeName, const char* oldName, const char* currentName)
{
    RenamedFieldRegistry::Global().Register(typeName, oldName, currentName);
}

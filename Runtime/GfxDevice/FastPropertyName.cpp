/*
 * Turns property names into integer IDs and back. A built-in name gets its kind bits combined with
 * its table index; any other name gets its position in ordinaryNames. Names given to Init before
 * the registry exists wait in s_Pending until InitializeRegistry interns them. The built-in name
 * lists live just as long as the registry: they are created before it and destroyed after it.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <cstring>
#include <map>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/Assert.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Foundation/Utilities/HashFunctions.h"
#include "Foundation/Utilities/RuntimeInitializeAndCleanup.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
// Compares the text; the default order for pointers would compare addresses and miss equal names.
struct NameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

using NameMap = std::map<const char*, int32_t, NameLess,
                         stl_allocator<std::pair<const char* const, int32_t>, kMemShader>>;

// Map keys and ordinaryNames point at the same heap copies, which CleanupRegistry frees through
// the map alone. Built-in names have a copy in the map too, but no element in ordinaryNames.
struct Registry
{
    NameMap names;
    dynamic_array<const char*> ordinaryNames{kMemShader};  // element n: text of ordinary ID n
};

// Neither the target nor the text is copied, so both must stay valid for as long as the entry is
// queued.
struct PendingName
{
    FastPropertyName* target;
    const char* name;
};

Registry* s_Registry = nullptr;
// Static initialisers queue here before the registry exists; kept for a
// registry started again.
PendingName s_Pending[FastPropertyName::kMaxPendingNames];
// Constant-initialised, so static initialisers of other source files can queue names in whatever
// order they run.
int s_PendingCount = 0;

constexpr const char* kNotInitialized = "<noninit>";

// The first matching list decides the kind. Per-draw matrix names are not tried here. The first
// name found in no list gets ID 0, the next gets 1.
int32_t Classify(const char* name, Registry& registry, const char* copy)
{
    int index;
    if (BuiltinParamNames::FindVector(name, index))
        return int32_t(FastPropertyName::kBuiltinVector | uint32_t(index));
    if (BuiltinParamNames::FindMatrix(name, index))
        return int32_t(FastPropertyName::kBuiltinMatrix | uint32_t(index));
    if (BuiltinParamNames::FindTexture(name, index))
        return int32_t(FastPropertyName::kBuiltinTexture | uint32_t(index));
    registry.ordinaryNames.push_back(copy);
    return int32_t(registry.ordinaryNames.size() - 1);
}

// Needs an existing registry. The same text gives the same ID as long as that registry lives.
int32_t Intern(const char* name)
{
    Registry& registry = *s_Registry;
    auto it = registry.names.lower_bound(name);
    if (it != registry.names.end() && std::strcmp(it->first, name) == 0)
        return it->second;
    const size_t size = std::strlen(name) + 1;
    // The caller's text may go away, while the map key must last as long as the registry.
    char* copy = static_cast<char*>(TAVIX_MALLOC(kMemShader, size));
    std::memcpy(copy, name, size);
    const int32_t id = Classify(name, registry, copy);
    // Nothing was inserted since the search, so its position is still valid and spares a second
    // one.
    registry.names.emplace_hint(it, copy, id);
    return id;
}

void InitializeRegistryCallback(void*)
{
    FastPropertyName::InitializeRegistry();
}

void CleanupRegistryCallback(void*)
{
    FastPropertyName::CleanupRegistry();
}

InitCleanupRegistration s_RegistryRegistration(&InitializeRegistryCallback,
                                               &CleanupRegistryCallback, 0);
}  // namespace

void FastPropertyName::Init(FastPropertyName* target, const char* name)
{
    if (s_Registry == nullptr)
    {
        // More names than the table holds is a programmer error; never write past it.
        TAVIX_ASSERT(s_PendingCount < kMaxPendingNames);
        if (s_PendingCount < kMaxPendingNames)
            s_Pending[s_PendingCount++] = {target, name};
        // A queued target gets its index only when InitializeRegistry runs.
        return;
    }
    target->index = Intern(name);
}

int32_t FastPropertyName::NameToIndex(const char* name)
{
    FastPropertyName result;
    Init(&result, name);
    return result.index;
}

const char* FastPropertyName::GetName(FastPropertyName name)
{
    const int32_t id = name.index;
    // Must precede the switch: -1 has every bit set, the kind bits included.
    if (id == -1)
        return kNotInitialized;
    const int index = BuiltinIndex(id);
    const char* text = nullptr;
    switch (uint32_t(id) & kKindMask)
    {
        case kBuiltinVector:
            text = BuiltinParamNames::GetVectorName(index);
            break;
        case kBuiltinMatrix:
            text = BuiltinParamNames::GetMatrixName(index);
            break;
        case kBuiltinTexture:
            text = BuiltinParamNames::GetTextureName(index);
            break;
        default:
            // An ID past the end of the list ends in the "<noninit>" text instead of reading out
            // of bounds.
            if (s_Registry != nullptr && size_t(index) < s_Registry->ordinaryNames.size())
                text = s_Registry->ordinaryNames[index];
            break;
    }
    return text != nullptr ? text : kNotInitialized;
}

// Keeps the low 28 bits of the CRC, so a hash to compare with must be masked alike. The terminator
// is not hashed.
uint32_t FastPropertyName::HashName(const char* name)
{
    return CRC32Done(CRC32Feed(CRC32Begin(), name, std::strlen(name))) & 0x0FFFFFFFu;
}

// Hashes every interned name on each call, so the cost grows with the registry. If several names
// share the hash, the last in text order is returned; a name not yet interned is not found.
int32_t FastPropertyName::FindByNameHash(uint32_t hash)
{
    int32_t found = -1;
    if (s_Registry == nullptr)
        return found;
    for (const auto& [name, id] : s_Registry->names)
        if (HashName(name) == hash)
            found = id;
    return found;
}

void FastPropertyName::InitializeRegistry()
{
    if (s_Registry != nullptr)
        return;
    // Has to come first: without the lists Classify would take built-in names for ordinary ones.
    BuiltinParamNames::Create();
    s_Registry = TAVIX_NEW(Registry, kMemShader)();
    // The count is not reset, so a restarted registry fills the same targets again.
    for (int i = 0; i < s_PendingCount; ++i)
        s_Pending[i].target->index = Intern(s_Pending[i].name);
}

void FastPropertyName::CleanupRegistry()
{
    if (s_Registry == nullptr)
        return;
    // The copies go first, since the map holds the pointers needed to free them.
    for (const auto& entry : s_Registry->names)
        TAVIX_FREE(kMemShader, const_cast<char*>(entry.first));
    TAVIX_DELETE(s_Registry, kMemShader);
    s_Registry = nullptr;
    BuiltinParamNames::Destroy();
}

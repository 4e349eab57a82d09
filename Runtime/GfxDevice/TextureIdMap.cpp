/*
 * Keeps one lazily made hash map behind free functions, so lookups and erasures before creation or
 * after destruction find nothing, while an insertion makes the map.
 */
#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DenseHashMap.h"

namespace
{
// Hashes the low 32 bits only; IDs that differ above them share a hash but stay separate keys.
struct TextureIDHash
{
    size_t operator()(uint64_t key) const { return DenseHashInt32()(static_cast<int32_t>(key)); }
};

using Map = DenseHashMap<uint64_t, intptr_t, TextureIDHash>;
Map* g_Map = nullptr;
}  // namespace

namespace TextureIdMap
{
void Create()
{
    if (g_Map != nullptr)
        return;
    g_Map = TAVIX_NEW(Map, kMemGfxDevice)(Map::kMinBuckets, kMemGfxDevice);
    // Both reserved keys must be set before the first insertion, and no texture may use them as
    // its ID.
    g_Map->SetEmptyKey(kEmptyKey);
    g_Map->SetDeletedKey(kDeletedKey);
}

void Destroy()
{
    TAVIX_DELETE(g_Map, kMemGfxDevice);
    g_Map = nullptr;
}

bool Exists()
{
    return g_Map != nullptr;
}

void Insert(TextureID texture, intptr_t record)
{
    Create();
    auto result = g_Map->Insert({texture, record});
    // Insert leaves an existing entry as it was, so the new record is stored here.
    if (!result.second)
        result.first->second = record;
}

intptr_t Find(TextureID texture)
{
    if (g_Map == nullptr)
        return 0;
    auto it = g_Map->Find(texture);
    return it == g_Map->end() ? 0 : it->second;
}

void Erase(TextureID texture)
{
    if (g_Map != nullptr)
        g_Map->Erase(texture);
}

size_t Size()
{
    return g_Map == nullptr ? 0 : g_Map->size();
}
}  // namespace TextureIdMap

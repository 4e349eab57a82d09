#pragma once
// The process-wide map from texture IDs to the device's own texture records.
// Made by InitializeGfxDevice; used by the device's thread only.

#include <cstddef>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace TextureIdMap
{
enum : uint64_t
{
    kEmptyKey = ~uint64_t(0),
    kDeletedKey = ~uint64_t(0) - 1,
};

// Builds the empty map; a second call keeps the existing one.
void Create();
// Frees it (tests and process exit).
void Destroy();
bool Exists();

// Enters or replaces the device record of a texture.
void Insert(TextureID texture, intptr_t record);
// The record, or 0 when the texture has none.
intptr_t Find(TextureID texture);
void Erase(TextureID texture);
size_t Size();
}  // namespace TextureIdMap

#pragma once
// The output cache of procedural materials whose loading behaviour is 4 or
// 5: the outputs of their saved state are kept in a folder of the engine's
// file cache (the download cache), named by the material's hash, one
// "%u.cache" file an output (its package UID): the 16-byte output record, a
// uint32 size n and n bytes of the mip chain. Only the worker reads and
// writes them; nothing is logged.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Foundation/Utilities/EngineString.h"
#include "Kits/SubstanceKit/SubstanceOutputRecord.h"

class ProceduralMaterial;
class ProceduralTexture;

namespace SubstanceCache
{
using Outputs = std::map<ProceduralTexture*, SubstanceOutputRecord>;

// The 16 hash bytes as unsigned decimals, one after the other.
EngineString GetFolderName(const ProceduralMaterial& material);
EngineString GetFileName(const ProceduralTexture& texture);
// True when every output came from the cache; the outputs read replace the
// current job's, and their package UIDs go into fromCache.
bool LoadOutputs(ProceduralMaterial& material, std::set<uint32_t>& fromCache);
// Writes the outputs not read from the cache, once a run and state.
void StoreOutputs(ProceduralMaterial& material, const Outputs& outputs,
                  const std::set<uint32_t>& fromCache);

// One file into read[texture]; false (with nothing kept) unless the file is
// exactly a record, its size and the chain the record describes.
bool ReadOutputFile(const EngineString& path, ProceduralTexture& texture, Outputs& read);
bool WriteOutputFile(const EngineString& path, ProceduralTexture& texture,
                     const SubstanceOutputRecord& record);
}  // namespace SubstanceCache

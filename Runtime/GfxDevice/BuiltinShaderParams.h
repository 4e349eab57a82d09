#pragma once
// The device's built-in shader parameters: their indices (made from the rows of
// BuiltinShaderParams.def) and the name tables that find a built-in by name.

#include <cstdint>

enum BuiltinVectorIndex : int32_t
{
#define BUILTIN_VECTOR(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
    kBuiltinVectorCount
};

enum BuiltinMatrixIndex : int32_t
{
#define BUILTIN_MATRIX(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
    kBuiltinMatrixCount
};

enum BuiltinTextureIndex : int32_t
{
#define BUILTIN_TEXTURE(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
    kBuiltinTextureCount
};

enum BuiltinPerDrawMatrixIndex : int32_t
{
#define BUILTIN_PER_DRAW_MATRIX(enumerator, name) enumerator,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
    kPerDrawMatrixCount
};

// Lookups by exact (case-sensitive) name in four lists sorted by name, aliases
// included, built by Create and freed by Destroy; the property-name registry
// owns their lifetime. Before Create every Find answers false. The names by
// index come from fixed tables and need no Create.
namespace BuiltinParamNames
{
void Create();
void Destroy();

bool FindVector(const char* name, int& index);
bool FindMatrix(const char* name, int& index);
bool FindTexture(const char* name, int& index);
bool FindPerDrawMatrix(const char* name, int& index);

// The canonical name; null for an index outside the table.
const char* GetVectorName(int index);
const char* GetMatrixName(int index);
const char* GetTextureName(int index);
const char* GetPerDrawMatrixName(int index);
}  // namespace BuiltinParamNames

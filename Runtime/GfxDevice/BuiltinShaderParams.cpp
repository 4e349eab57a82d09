/*
 * Maps built-in parameter names to indices and back. The .def file is included once per table with
 * a different macro, so a name's place in its table is its index. Create copies each table, with
 * its aliases, into a list sorted by name that the Find functions search by halving. The way from
 * index to name reads the fixed tables directly and does not touch s_Lists.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Foundation/Allocator/MemoryManager.h"
#include "Foundation/Utilities/DynamicArray.h"

namespace
{
constexpr const char* kVectorNames[] = {
#define BUILTIN_VECTOR(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};
constexpr const char* kMatrixNames[] = {
#define BUILTIN_MATRIX(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};
constexpr const char* kTextureNames[] = {
#define BUILTIN_TEXTURE(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};
constexpr const char* kPerDrawMatrixNames[] = {
#define BUILTIN_PER_DRAW_MATRIX(enumerator, name) name,
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};

struct NamedIndex
{
    const char* name;
    int index;
};

// An alias row carries an existing enumerator, so it leads to the canonical parameter's index and
// adds no index of its own.
constexpr NamedIndex kVectorAliases[] = {
#define BUILTIN_VECTOR_ALIAS(name, enumerator) {name, enumerator},
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};
constexpr NamedIndex kMatrixAliases[] = {
#define BUILTIN_MATRIX_ALIAS(name, enumerator) {name, enumerator},
#include "Runtime/GfxDevice/BuiltinShaderParams.def"
};

using NameList = dynamic_array<NamedIndex>;

struct NameLists
{
    NameList vectors{kMemShader};
    NameList matrices{kMemShader};
    NameList textures{kMemShader};
    NameList perDrawMatrices{kMemShader};
};

// Null before Create and after Destroy; Find tests for that.
NameLists* s_Lists = nullptr;

// Each name is stored with its table position before sorting, so the sort does not lose the index.
// The entries point at the tables' own text, which is not copied.
void Fill(NameList& list, const char* const* names, size_t count, const NamedIndex* aliases,
          size_t aliasCount)
{
    // Room for everything at once: 180 vectors and 16 aliases make 196 entries.
    list.reserve(count + aliasCount);
    for (size_t i = 0; i < count; ++i)
        list.push_back({names[i], int(i)});
    for (size_t i = 0; i < aliasCount; ++i)
        list.push_back(aliases[i]);
    // Must stay the same order as the comparison in Find, or the binary search misses names.
    std::sort(list.begin(), list.end(),
              [](const NamedIndex& a, const NamedIndex& b)
              { return std::strcmp(a.name, b.name) < 0; });
}

// The member pointer selects the list, so one search serves all four kinds. On failure index keeps
// its old value.
bool Find(const NameList NameLists::*which, const char* name, int& index)
{
    if (s_Lists == nullptr || name == nullptr)
        return false;
    const NameList& list = s_Lists->*which;
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const NamedIndex& entry, const char* key)
                               { return std::strcmp(entry.name, key) < 0; });
    // lower_bound gives the first entry not below the name, which may be a different name or the
    // end.
    if (it == list.end() || std::strcmp(it->name, name) != 0)
        return false;
    index = it->index;
    return true;
}

// N is deduced from the table itself, so the bound cannot drift from its size. A negative index is
// refused before the cast to size_t.
template <size_t N>
const char* NameAt(const char* const (&names)[N], int index)
{
    return index >= 0 && size_t(index) < N ? names[index] : nullptr;
}
}  // namespace

static_assert(std::size(kVectorNames) == kBuiltinVectorCount);
// Adding or removing a row in the .def file stops the build until these counts are changed too.
static_assert(kBuiltinVectorCount == 180 && kBuiltinMatrixCount == 17 &&
              kBuiltinTextureCount == 24 && kPerDrawMatrixCount == 7);
static_assert(std::size(kVectorAliases) == 16 && std::size(kMatrixAliases) == 5);

namespace BuiltinParamNames
{
void Create()
{
    // A second Create keeps the present lists instead of leaking them.
    if (s_Lists != nullptr)
        return;
    s_Lists = TAVIX_NEW(NameLists, kMemShader)();
    Fill(s_Lists->vectors, kVectorNames, std::size(kVectorNames), kVectorAliases,
         std::size(kVectorAliases));
    Fill(s_Lists->matrices, kMatrixNames, std::size(kMatrixNames), kMatrixAliases,
         std::size(kMatrixAliases));
    Fill(s_Lists->textures, kTextureNames, std::size(kTextureNames), nullptr, 0);
    Fill(s_Lists->perDrawMatrices, kPerDrawMatrixNames, std::size(kPerDrawMatrixNames), nullptr, 0);
}

void Destroy()
{
    TAVIX_DELETE(s_Lists, kMemShader);
    // With the pointer null again, lookups answer false and Create can build anew.
    s_Lists = nullptr;
}

bool FindVector(const char* name, int& index)
{
    return Find(&NameLists::vectors, name, index);
}

bool FindMatrix(const char* name, int& index)
{
    return Find(&NameLists::matrices, name, index);
}

bool FindTexture(const char* name, int& index)
{
    return Find(&NameLists::textures, name, index);
}

bool FindPerDrawMatrix(const char* name, int& index)
{
    return Find(&NameLists::perDrawMatrices, name, index);
}

// Aliases are not in this table, so looking up an alias and passing its index here yields the
// canonical spelling.
const char* GetVectorName(int index)
{
    return NameAt(kVectorNames, index);
}

const char* GetMatrixName(int index)
{
    return NameAt(kMatrixNames, index);
}

const char* GetTextureName(int index)
{
    return NameAt(kTextureNames, index);
}

const char* GetPerDrawMatrixName(int index)
{
    return NameAt(kPerDrawMatrixNames, index);
}
}  // namespace BuiltinParamNames

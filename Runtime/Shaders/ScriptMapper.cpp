/*
 * Keeps a stored shader-to-name map and answers lookups by name through a second index derived
 * from it. Reading the map or adding a shader changes the stored map first and then rebuilds the
 * whole index, so the two agree only if each change is followed by RebuildNameIndex. A lookup goes
 * through the index with the name as given, and only a miss goes on to the fixed table of old
 * names, whose answer is looked up once more in the same index.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include <cstring>

#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Shader.h"

TAVIX_IMPLEMENT_CLASS(ScriptMapper);

namespace
{
// Hidden, not saved and not unloaded: a runtime object nobody should find.
constexpr int kHideAndDontSave = 0x3D;

// Both pointers refer to string literals, so LegacyShaderName can hand out currentName without
// copying and the caller must not free it.
struct LegacyName
{
    const char* oldName;
    const char* currentName;
};

// Joins adjacent string literals at compile time, so the argument must be a literal: "Decal" gives
// the row {"Decal", "Legacy Shaders/Decal"}.
#define TAVIX_LEGACY(name)                                                                         \
    {                                                                                              \
        name, "Legacy Shaders/" name                                                               \
    }
// Searched from the top with an exact, case-sensitive compare, so the leading spaces matter: "
// Glossy" is a key and "Glossy" is not. No current name here is itself an old name, which is why
// one pass through the table is enough.
const LegacyName kLegacyNames[] = {
    TAVIX_LEGACY("Diffuse"),
    TAVIX_LEGACY("Bumped Specular"),
    TAVIX_LEGACY("Bumped Diffuse"),
    TAVIX_LEGACY("VertexLit"),
    TAVIX_LEGACY("Parallax Specular"),
    TAVIX_LEGACY("Parallax Diffuse"),
    TAVIX_LEGACY("Specular"),
    TAVIX_LEGACY("Diffuse Detail"),
    TAVIX_LEGACY("Decal"),
    TAVIX_LEGACY("Reflective/Bumped Diffuse"),
    TAVIX_LEGACY("Reflective/VertexLit"),
    TAVIX_LEGACY("Reflective/Parallax Specular"),
    TAVIX_LEGACY("Reflective/Parallax Diffuse"),
    TAVIX_LEGACY("Reflective/Specular"),
    TAVIX_LEGACY("Reflective/Diffuse"),
    TAVIX_LEGACY("Reflective/Bumped VertexLit"),
    TAVIX_LEGACY("Reflective/Bumped Specular"),
    TAVIX_LEGACY("Reflective/Bumped Unlit"),
    TAVIX_LEGACY("Self-Illumin/Bumped Diffuse"),
    TAVIX_LEGACY("Self-Illumin/Parallax Specular"),
    TAVIX_LEGACY("Self-Illumin/Parallax Diffuse"),
    TAVIX_LEGACY("Self-Illumin/Specular"),
    TAVIX_LEGACY("Self-Illumin/Diffuse"),
    TAVIX_LEGACY("Self-Illumin/Bumped Specular"),
    TAVIX_LEGACY("Self-Illumin/VertexLit"),
    TAVIX_LEGACY("Transparent/Bumped Diffuse"),
    TAVIX_LEGACY("Transparent/VertexLit"),
    TAVIX_LEGACY("Transparent/Parallax Specular"),
    TAVIX_LEGACY("Transparent/Parallax Diffuse"),
    TAVIX_LEGACY("Transparent/Specular"),
    TAVIX_LEGACY("Transparent/Diffuse"),
    TAVIX_LEGACY("Transparent/Bumped Specular"),
    TAVIX_LEGACY("Transparent/Cutout/VertexLit"),
    TAVIX_LEGACY("Transparent/Cutout/Soft Edge Unlit"),
    TAVIX_LEGACY("Transparent/Cutout/Specular"),
    TAVIX_LEGACY("Transparent/Cutout/Diffuse"),
    TAVIX_LEGACY("Transparent/Cutout/Bumped Specular"),
    TAVIX_LEGACY("Transparent/Cutout/Bumped Diffuse"),
    TAVIX_LEGACY("Lightmapped/VertexLit"),
    TAVIX_LEGACY("Lightmapped/Diffuse"),
    TAVIX_LEGACY("Lightmapped/Specular"),
    TAVIX_LEGACY("Lightmapped/Bumped Diffuse"),
    TAVIX_LEGACY("Lightmapped/Bumped Specular"),
    TAVIX_LEGACY("Diffuse Fast"),
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass",
     "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};
#undef TAVIX_LEGACY
// Adding or dropping a row fails to compile until this count is changed too: 44 rows from the
// macro and 34 written out make 78.
static_assert(std::size(kLegacyNames) == 78);
}  // namespace

template <class TransferFunction>
void NameToObjectMap::Transfer(TransferFunction& transfer)
{
    // Only the stored map is transferred. nameIndex is derived from it, and ScriptMapper::Transfer
    // has it rebuilt after a read.
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
}

ScriptMapper::ScriptMapper(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
}

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // m_PreloadShaders comes after the map, so a read tests the value from before it.
    if ((transfer.GetOptions() & kTransferMapOnlyWithPreload) == 0 || m_PreloadShaders)
    {
        transfer.Transfer(m_Shaders, "m_Shaders");
        // Decided at compile time, so writing leaves the index alone. When the condition above
        // skips the map on a read, the old map and its old index both stay and still match.
        if constexpr (TransferFunction::IsReading())
            RebuildNameIndex();
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}
TAVIX_IMPLEMENT_TRANSFER(ScriptMapper);

void ScriptMapper::RebuildNameIndex()
{
    // Without the clear, a second rebuild would add each pair again, since a multimap accepts
    // equal keys. Shaders that share a name end up in the order of their instance IDs, because the
    // source map is sorted by ID and equal keys keep their insertion order. FindShaderInMap
    // depends on that order.
    m_Shaders.nameIndex.clear();
    for (const auto& [shader, name] : m_Shaders.m_ObjectToName)
        m_Shaders.nameIndex.emplace(name, shader);
}

void ScriptMapper::AddShader(Shader* shader, const char* name)
{
    // emplace does not overwrite: a shader already in the map keeps its first name, and the new
    // one is dropped.
    m_Shaders.m_ObjectToName.emplace(PPtr<Shader>(shader), EngineString(name));
    // The index is rebuilt in full for each shader added, so the cost of adding many grows with
    // the size of the map.
    RebuildNameIndex();
}

Shader* ScriptMapper::FindShaderInMap(const char* name) const
{
    // The first shader that resolves is taken even when hidden, so a name held only by hidden
    // shaders still gives a result. After that, only a shader that is not fully hidden replaces
    // it. With hidden A, visible B, hidden C and visible D in index order, the candidate goes A,
    // B, B, D.
    Shader* candidate = nullptr;
    auto range = m_Shaders.nameIndex.equal_range(EngineString(name));
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second.Deref();
        // An entry can outlast its shader, so references that no longer resolve are passed over.
        if (shader == nullptr)
            continue;
        // All bits of the mask must be set for a shader to count as hidden; one with only some of
        // them, such as 0x01, still counts as visible.
        if (candidate == nullptr || (shader->GetHideFlags() & kHideAndDontSave) != kHideAndDontSave)
            candidate = shader;
    }
    return candidate;
}

Shader* ScriptMapper::FindShader(const char* name) const
{
    // The name as given goes first, so a shader that really is called "Diffuse" wins over "Legacy
    // Shaders/Diffuse".
    if (Shader* shader = FindShaderInMap(name))
        return shader;
    const char* current = LegacyShaderName(name);
    return current != nullptr ? FindShaderInMap(current) : nullptr;
}

// The name must not be null, because strcmp reads it. The result says only that the table has a
// row; whether a shader of that current name is loaded is for the caller to find out.
const char* ScriptMapper::LegacyShaderName(const char* name)
{
    for (const LegacyName& row : kLegacyNames)
        if (std::strcmp(row.oldName, name) == 0)
            return row.currentName;
    return nullptr;
}

ScriptMapper* GetScriptMapperPtr()
{
    // The cast is unchecked, so this slot must hold nothing but a ScriptMapper.
    return static_cast<ScriptMapper*>(GetManagerPtrFromContext(kScriptMapperSlot));
}

/*
 * Builds the materials for terrain ground and keeps them in step with a terrain data asset, an
 * optional template material and a set of shader names. Shaders are looked up first, then Update
 * fills empty slots, copies in a changed template and writes the terrain's own values over that
 * copy. The pass materials are brought up to date before the base-map material, because the choice
 * of its second texture slot depends on which properties the passes have. An empty slot in the
 * pass array means there is no material there, and the readers stop at the first one.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <algorithm>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"

namespace
{
constexpr int kLayersPerPass = 4;

const SplatShaderNames kStandardNames = {
    "Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"};
const SplatShaderNames kDiffuseNames = {"Nature/Terrain/Diffuse",
                                        "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"};
const SplatShaderNames kSpecularNames = {"Nature/Terrain/Specular",
                                         "Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                                         "Hidden/TerrainEngine/Splatmap/Specular-Base"};

// Property names shared by all the materials. The arrays below are indexed by a layer's place
// within its pass, 0 to 3, not by its number in the database.
FastPropertyName s_Control, s_SpecColor, s_Shininess, s_Smoothness, s_SpecularTex, s_MetallicTex,
    s_SplatMainTex;
FastPropertyName s_Splat[kLayersPerPass], s_Normal[kLayersPerPass], s_Specular[kLayersPerPass],
    s_Metallic[kLayersPerPass], s_LayerSmoothness[kLayersPerPass];

// Returns a value only so that a namespace-scope constant can be initialised with it, which makes
// the registrations run during static initialisation.
bool QueueSplatNames()
{
    FastPropertyName::Init(&s_Control, "_Control");
    FastPropertyName::Init(&s_SpecColor, "_SpecColor");
    FastPropertyName::Init(&s_Shininess, "_Shininess");
    FastPropertyName::Init(&s_Smoothness, "_Smoothness");
    FastPropertyName::Init(&s_SpecularTex, "_SpecularTex");
    FastPropertyName::Init(&s_MetallicTex, "_MetallicTex");
    FastPropertyName::Init(&s_SplatMainTex, "_MainTex");
    static const char* const kNames[5][kLayersPerPass] = {
        {"_Splat0", "_Splat1", "_Splat2", "_Splat3"},
        {"_Normal0", "_Normal1", "_Normal2", "_Normal3"},
        {"_Specular0", "_Specular1", "_Specular2", "_Specular3"},
        {"_Metallic0", "_Metallic1", "_Metallic2", "_Metallic3"},
        {"_Smoothness0", "_Smoothness1", "_Smoothness2", "_Smoothness3"}};
    // The order must match the rows of kNames, since row t is written to tables[t]: t = 3 and j =
    // 2 put "_Metallic2" in s_Metallic[2].
    FastPropertyName* const tables[5] = {s_Splat, s_Normal, s_Specular, s_Metallic,
                                         s_LayerSmoothness};
    for (int t = 0; t < 5; ++t)
        for (int j = 0; j < kLayersPerPass; ++j)
            FastPropertyName::Init(&tables[t][j], kNames[t][j]);
    return true;
}
[[maybe_unused]] const bool s_SplatNamesQueued = QueueSplatNames();

// The keyword is created on the first call and not during static initialisation; later calls
// return the same number.
int NormalMapKeyword()
{
    static const int keyword = ShaderKeyword::Create("_TERRAIN_NORMAL_MAP");
    return keyword;
}

// Gives null when there is no script mapper, so callers must be ready for a null shader.
Shader* FindSplatShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Properties the material lacks are skipped, which lets the same update code serve shaders with
// different sets of properties.
void SetTextureIfPresent(Material& material, const FastPropertyName& name, Texture* texture)
{
    if (material.HasProperty(name.index))
        material.SetTexture(name.index, texture);
}

void SetColorIfPresent(Material& material, const FastPropertyName& name, const ColorRGBA& color)
{
    if (material.HasProperty(name.index))
        material.SetColor(name.index, color);
}

void SetFloatIfPresent(Material& material, const FastPropertyName& name, float value)
{
    if (material.HasProperty(name.index))
        material.SetFloat(name.index, value);
}

Material* NewSplatMaterial(Shader* shader)
{
    return Material::CreateMaterial(shader, kHideFlagHideAndDontSave);
}

// Takes the slot by reference and leaves it null, because the update methods create a material
// only where the slot is null.
void DestroyMaterial(Material*& material)
{
    if (material != nullptr)
        DestroySingleObject(material);
    material = nullptr;
}

// The layers of pass `pass` (four from layer 4 × pass) with control texture `pass`.
void SetLayerValues(Material& material, SplatDatabase& splats, const Vector3f& size, int pass)
{
    SetTextureIfPresent(material, s_Control, splats.GetAlphaTexture(pass));
    // The keywords are edited in a local set and written back once after the loop. Normal mapping
    // is switched off first and on again by any layer that has a normal map, so it goes off when
    // the last such layer of the pass loses its map.
    ShaderKeywordSet keywords = material.GetShaderKeywordSet();
    keywords.Disable(NormalMapKeyword());
    for (int j = 0; j < kLayersPerPass; ++j)
    {
        // Pass 2 with j = 3 gives layer 11.
        const size_t layer = size_t(pass * kLayersPerPass + j);
        if (layer >= splats.m_Splats.size())
        {
            // Places past the last layer are cleared, so that a removed layer's textures do not
            // stay bound. With five layers, pass 1 takes layer 4 in place 0 and clears places 1 to
            // 3.
            SetTextureIfPresent(material, s_Splat[j], nullptr);
            SetTextureIfPresent(material, s_Normal[j], nullptr);
            SetColorIfPresent(material, s_Specular[j], ColorRGBA(0.0f, 0.0f, 0.0f, 0.0f));
            SetFloatIfPresent(material, s_Metallic[j], 0.0f);
            continue;
        }
        const SplatPrototype& prototype = splats.m_Splats[layer];
        Texture2D* texture = prototype.texture.Deref();
        if (material.HasProperty(s_Splat[j].index))
        {
            // The scale is the number of tiles across the terrain: a width of 600 with tiles of 15
            // repeats 40 times. The offset reduces to tileOffset / tileSize, so an offset of 3
            // becomes 0.2 of a tile. The ground plane is x and z, hence size.z goes with the y of
            // the tile values.
            const float scaleX = size.x / prototype.tileSize.x;
            const float scaleY = size.z / prototype.tileSize.y;
            material.SetTexture(s_Splat[j].index, texture);
            material.SetTextureScale(s_Splat[j].index, scaleX, scaleY);
            material.SetTextureOffset(s_Splat[j].index, scaleX * prototype.tileOffset.x / size.x,
                                      scaleY * prototype.tileOffset.y / size.z);
        }
        Texture2D* normalMap = prototype.normalMap.Deref();
        SetTextureIfPresent(material, s_Normal[j], normalMap);
        if (normalMap != nullptr)
            keywords.Enable(NormalMapKeyword());
        // One vector carries both values: x, y and z are the specular colour, w is the metallic
        // value.
        const Vector4f& sm = prototype.specularMetallic;
        SetColorIfPresent(material, s_Specular[j], ColorRGBA(sm.x, sm.y, sm.z, 0.0f));
        SetFloatIfPresent(material, s_Metallic[j], sm.w);
        // A layer texture whose format has alpha sets the layer's smoothness to 1 in place of the
        // prototype's number, which is used when there is no texture or its format has no alpha.
        const bool alphaSmoothness =
            texture != nullptr && TextureFormatHasAlpha(texture->GetTextureFormat());
        SetFloatIfPresent(material, s_LayerSmoothness[j],
                          alphaSmoothness ? 1.0f : prototype.smoothness);
    }
    material.SetShaderKeywords(keywords);
}
}  // namespace

// The returned names have static storage, so a caller may keep their address and compare two sets
// by address.
const SplatShaderNames& SplatMaterials::GetShaderNames(int materialType)
{
    switch (materialType)
    {
        case 0:
            return kStandardNames;
        case 2:
            return kSpecularNames;
        default:
            return kDiffuseNames;
    }
}

// Keeps the address of shaderNames, which must outlive this object. The shaders have to be found
// before Update, which creates materials from them.
SplatMaterials::SplatMaterials(PPtr<TerrainData> terrainData, PPtr<Material> templateMaterial,
                               const SplatShaderNames& shaderNames, ColorRGBA32 legacySpecular,
                               float legacyShininess)
    : m_TerrainData(terrainData), m_TemplateMaterial(templateMaterial), m_ShaderNames(&shaderNames),
      m_LegacySpecular(legacySpecular), m_LegacyShininess(legacyShininess)
{
    FindShaders();
    Update();
}

SplatMaterials::~SplatMaterials()
{
    DestroyMaterials();
}

void SplatMaterials::DestroyMaterials()
{
    for (Material*& material : m_PassMaterials)
        DestroyMaterial(material);
    DestroyMaterial(m_BaseMapMaterial);
}

// The shaders depend on the template and the names, not on the data, so the materials are kept and
// only their values and number change.
void SplatMaterials::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    m_TerrainData = terrainData;
    Update();
}

void SplatMaterials::SetTemplateMaterial(PPtr<Material> templateMaterial,
                                         const SplatShaderNames& shaderNames)
{
    // The names are compared by address, not by text; the tables from GetShaderNames make that
    // enough.
    if (templateMaterial == m_TemplateMaterial && &shaderNames == m_ShaderNames)
        return;
    m_TemplateMaterial = templateMaterial;
    m_ShaderNames = &shaderNames;
    // Update never gives an existing material another shader, so the old ones have to go before
    // new shaders are looked up.
    DestroyMaterials();
    // New materials take the template's values whatever its checksum.
    m_TemplateChecksum = -1;
    FindShaders();
    Update();
}

// A template's shader takes the place of the named first pass. The other two shaders come from the
// first pass's dependencies when it declares them, then from the names, so a custom shader can
// bring its own add pass and base map.
void SplatMaterials::FindShaders()
{
    Material* templateMaterial = m_TemplateMaterial.Deref();
    m_FirstPassShader = templateMaterial != nullptr ? templateMaterial->GetShader()
                                                    : FindSplatShader(m_ShaderNames->firstPass);
    m_AddPassShader =
        m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("AddPassShader") : nullptr;
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindSplatShader(m_ShaderNames->addPass);
    m_BaseMapShader =
        m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("BaseMapShader") : nullptr;
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindSplatShader(m_ShaderNames->baseMap);
    if (m_FirstPassShader != nullptr && m_AddPassShader != nullptr && m_BaseMapShader != nullptr)
        return;
    // Only the shaders still missing are replaced. The error is logged even if the replacement is
    // found, and a shader stays null if it is not.
    Shader* diffuse = FindSplatShader("Diffuse");
    for (Shader** shader : {&m_FirstPassShader, &m_AddPassShader, &m_BaseMapShader})
        if (*shader == nullptr)
            *shader = diffuse;
    ErrorString("Unable to find shaders used for the terrain engine. Please include "
                "Nature/Terrain/Diffuse shader in Graphics settings.");
}

void SplatMaterials::Update()
{
    Material* templateMaterial = m_TemplateMaterial.Deref();
    // No template counts as checksum 0. The starting value of -1 differs from that, and setting it
    // again after a template change forces the next copy.
    const int32_t checksum =
        templateMaterial != nullptr ? int32_t(templateMaterial->ComputeCRC()) : 0;
    // Null here means either an unchanged template or none at all, which is why the absence of a
    // template is passed on separately.
    Material* changed = checksum != m_TemplateChecksum ? templateMaterial : nullptr;
    UpdatePassMaterials(changed, templateMaterial == nullptr);
    UpdateBaseMapMaterial(changed, templateMaterial == nullptr);
    if (TerrainData* data = m_TerrainData.Deref())
    {
        SplatDatabase& splats = data->GetSplatDatabase();
        // The first of the four names stands for the whole group. The answers come from the
        // materials just updated, so this has to follow UpdatePassMaterials.
        splats.SetMaterialRequiresSmoothness(AnyPassHas(s_LayerSmoothness[0].index));
        splats.SetMaterialRequiresMetallic(AnyPassHas(s_Metallic[0].index));
    }
    m_TemplateChecksum = checksum;
}

bool SplatMaterials::AnyPassHas(int property) const
{
    for (Material* material : m_PassMaterials)
        if (material != nullptr && material->HasProperty(property))
            return true;
    return false;
}

void SplatMaterials::SetLegacyValues(Material& material) const
{
    // Bytes become fractions of one: 127 gives about 0.498.
    const ColorRGBA32& c = m_LegacySpecular;
    SetColorIfPresent(material, s_SpecColor,
                      ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
    SetFloatIfPresent(material, s_Shininess, m_LegacyShininess);
}

void SplatMaterials::UpdatePassMaterials(Material* changedTemplate, bool noTemplate)
{
    TerrainData* data = m_TerrainData.Deref();
    // There is one pass even without data or control textures, and no more than the slots hold: 0
    // textures give 1 pass, 3 give 3 and 10 give 8.
    const int passes =
        data != nullptr
            ? std::clamp(int(data->GetSplatDatabase().m_AlphaTextures.size()), 1, int(kMaxPasses))
            : 1;
    for (int i = 0; i < kMaxPasses; ++i)
    {
        Material*& material = m_PassMaterials[i];
        // When the count falls from 3 to 1, slots 1 and 2 are destroyed and emptied, which also
        // ends the list for GetPassMaterials and GetPassCount.
        if (i >= passes)
        {
            DestroyMaterial(material);
            continue;
        }
        if (material == nullptr)
        {
            // A slot that stays null is tried again on the next Update.
            material = NewSplatMaterial(i == 0 ? m_FirstPassShader : m_AddPassShader);
            if (material == nullptr)
                continue;
            // Pass i is queued i places after its shader's own position, so passes with equal
            // shader queues draw in slot order. This is done only on creation, because the offset
            // is relative to the current queue and would add up on each Update.
            material->SetCustomRenderQueue(material->GetActualRenderQueue() + i);
        }
        // The copy must come before the layer values, or the template's textures and keywords
        // would replace the terrain's.
        if (changedTemplate != nullptr)
        {
            material->CopyPropertiesFrom(*changedTemplate);
            material->SetShaderKeywords(changedTemplate->GetShaderKeywordSet());
        }
        if (data != nullptr)
        {
            SplatDatabase& splats = data->GetSplatDatabase();
            SetTextureIfPresent(*material, s_SplatMainTex, splats.GetBaseMap());
            // Layer values go only to shaders tagged as taking four layers; others get just the
            // base map as their main texture.
            if (material->GetTag("SplatCount", false, "") == "4")
                SetLayerValues(*material, splats, data->GetHeightmap().GetSize(), i);
        }
        else
        {
            // Without data, the textures of the earlier data are let go.
            for (const FastPropertyName* name : {&s_SplatMainTex, &s_Control})
                SetTextureIfPresent(*material, *name, nullptr);
            for (int j = 0; j < kLayersPerPass; ++j)
            {
                SetTextureIfPresent(*material, s_Splat[j], nullptr);
                SetTextureIfPresent(*material, s_Normal[j], nullptr);
            }
        }
        // These values apply only without a template, so they do not override a custom material's
        // own.
        if (noTemplate)
            SetLegacyValues(*material);
    }
}

void SplatMaterials::UpdateBaseMapMaterial(Material* changedTemplate, bool noTemplate)
{
    TerrainData* data = m_TerrainData.Deref();
    // Unlike the first pass, which exists even without data, this material is dropped when there
    // is nothing to show with it.
    if (m_BaseMapShader == nullptr || data == nullptr)
    {
        DestroyMaterial(m_BaseMapMaterial);
        return;
    }
    if (m_BaseMapMaterial == nullptr)
        m_BaseMapMaterial = NewSplatMaterial(m_BaseMapShader);
    if (m_BaseMapMaterial == nullptr)
        return;
    Material& material = *m_BaseMapMaterial;
    // The baked map goes to the metallic slot if any pass has "_Metallic0", otherwise to the
    // specular slot.
    const FastPropertyName& mapProperty =
        AnyPassHas(s_Metallic[0].index) ? s_MetallicTex : s_SpecularTex;
    SplatDatabase& splats = data->GetSplatDatabase();
    if (changedTemplate != nullptr)
    {
        material.CopyPropertiesFrom(*changedTemplate);
        material.SetShaderKeywords(changedTemplate->GetShaderKeywordSet());
    }
    // Set whether or not the shader declares them, so the slots always exist.
    material.SetTexture(s_SplatMainTex.index, splats.GetBaseMap());
    // Fetched after GetBaseMap, which may bake both textures again.
    material.SetTexture(mapProperty.index, splats.GetMetallicSpecularMap());
    if (noTemplate)
        SetLegacyValues(material);
}

// Appends to output without clearing it.
void SplatMaterials::GetPassMaterials(dynamic_array<Material*>& output) const
{
    for (Material* material : m_PassMaterials)
    {
        if (material == nullptr)
            break;
        output.push_back(material);
    }
}

int SplatMaterials::GetPassCount() const
{
    // The bound is tested first, so with all eight slots filled the loop ends without reading past
    // the array.
    int count = 0;
    while (count < kMaxPasses && m_PassMaterials[count] != nullptr)
        ++count;
    return count;
}

#pragma once
// SplatMaterials: the materials a terrain's ground is drawn with. One pass
// material per control texture (the first pass and up to seven add passes,
// four layers each) and the base-map material for the distant terrain, from
// an optional template material and a triple of shader names chosen by the
// terrain's material type. Main thread only.

#include <cstdint>

#include "Foundation/Math/Color.h"
#include "Foundation/Utilities/DynamicArray.h"
#include "Runtime/ObjectTypes/PPtr.h"

class Material;
class Shader;
class TerrainData;

// The first-pass, add-pass and base-map shader names of one material type.
struct SplatShaderNames
{
    const char* firstPass;
    const char* addPass;
    const char* baseMap;
};

class SplatMaterials
{
public:
    enum
    {
        kMaxPasses = 8
    };

    // The names of a terrain material type: 0 standard, 1 diffuse, 2
    // specular; 3 (custom) and any other value draw as diffuse.
    static const SplatShaderNames& GetShaderNames(int materialType);

    SplatMaterials(PPtr<TerrainData> terrainData, PPtr<Material> templateMaterial,
                   const SplatShaderNames& shaderNames, ColorRGBA32 legacySpecular,
                   float legacyShininess);
    ~SplatMaterials();
    SplatMaterials(const SplatMaterials&) = delete;
    SplatMaterials& operator=(const SplatMaterials&) = delete;

    void SetTerrainData(PPtr<TerrainData> terrainData);
    void SetTemplateMaterial(PPtr<Material> templateMaterial, const SplatShaderNames& shaderNames);
    void SetLegacySpecular(ColorRGBA32 color, float shininess)
    {
        m_LegacySpecular = color;
        m_LegacyShininess = shininess;
    }
    // Brings every material up to date with the terrain data and template.
    void Update();

    // The pass materials in slot order, up to the first empty slot.
    void GetPassMaterials(dynamic_array<Material*>& output) const;
    Material* const* GetPassMaterialSlots() const { return m_PassMaterials; }
    int GetPassCount() const;
    Material* GetBaseMapMaterial() const { return m_BaseMapMaterial; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }
    Shader* GetBaseMapShader() const { return m_BaseMapShader; }

private:
    void FindShaders();
    void DestroyMaterials();
    void UpdatePassMaterials(Material* changedTemplate, bool noTemplate);
    void UpdateBaseMapMaterial(Material* changedTemplate, bool noTemplate);
    void SetLegacyValues(Material& material) const;
    bool AnyPassHas(int property) const;

    PPtr<TerrainData> m_TerrainData;
    PPtr<Material> m_TemplateMaterial;
    int32_t m_TemplateChecksum = -1;
    const SplatShaderNames* m_ShaderNames;
    ColorRGBA32 m_LegacySpecular;
    float m_LegacyShininess;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    Material* m_PassMaterials[kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
};

// Material: applying passes, the identity hash, creation from code, copies,
// per-renderer instances and the two shared materials.

#include <cstring>

#include "Foundation/Utilities/HashFunctions.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderGraphicsCalls.h"

namespace
{
// Applies a material's passes and creates, copies and hashes materials. The pass setters merge the
// material's keywords into the global state, bring its property sheet and state key up to date,
// and hand both to the shader or its shadow-caster pass. New objects come from NewMaterialObject,
// apart from procedural clones, and callers then fill in shader, name and properties. Renderer
// instances carry an owner ID, which lets a later request recognise its own copy. The two shared
// materials are made on first request and found again through the static references.
constexpr int kSharedMaterialHideFlags = kHideFlagHideAndDontSave;

// By instance ID: a destroyed one is made again rather than reached.
PPtr<Material> s_DefaultMaterial;
PPtr<Material> s_SharedInternalMaterial;

// The material's keywords ORed into the global ones for one pass
// application; the global words are restored however the scope ends.
class KeywordScope
{
public:
    // m_Saved is taken before the loop, which reads it rather than the live words. Global 0101
    // with material 0011 gives 0111 during the scope and 0101 again afterwards.
    KeywordScope(ShaderGlobalState& global, const ShaderKeywordSet& material)
        : m_Global(global), m_Saved(global.globalKeywords)
    {
        for (int word = 0; word < global.keywordWordCount && word < 2; ++word)
            global.globalKeywords.SetWord(word, m_Saved.GetWord(word) | material.GetWord(word));
    }
    // Puts back the whole set, so other keyword changes made to this global state during the scope
    // are undone too.
    ~KeywordScope() { m_Global.globalKeywords = m_Saved; }
    // A copy would restore the saved words a second time, perhaps after someone else had changed
    // them.
    KeywordScope(const KeywordScope&) = delete;
    KeywordScope& operator=(const KeywordScope&) = delete;

private:
    ShaderGlobalState& m_Global;
    ShaderKeywordSet m_Saved;
};

// CRC-32 over values as little-endian words.
class CrcFeed
{
public:
    // Shifts fix the byte order whatever the machine's own: 0x11223344 is fed as 44 33 22 11.
    void Word(uint32_t value)
    {
        const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                  uint8_t(value >> 24)};
        m_Crc = CRC32Feed(m_Crc, bytes, sizeof(bytes));
    }
    void Int(int32_t value) { Word(uint32_t(value)); }
    // Hashes the bit pattern, not the numeric value, so 0.0 and -0.0 compare equal yet give
    // different CRCs.
    void Float(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        Word(bits);
    }
    uint32_t Done() const { return CRC32Done(m_Crc); }

private:
    uint32_t m_Crc = CRC32Begin();
};
}  // namespace

void Material::ForgetSharedMaterials()
{
    // Drops just the references; the materials are not destroyed here. The next getter call then
    // makes a new one.
    s_DefaultMaterial = PPtr<Material>();
    s_SharedInternalMaterial = PPtr<Material>();
}

const ChannelAssigns* Material::SetPass(int pass, ShaderGlobalState& globalState, int subShader)
{
    // Must stay open across the shader call below, because PassRenderState::Apply picks program
    // variants from the global keywords.
    KeywordScope keywords(globalState, m_KeywordSet);
    Shader* shader = GetShader();
    EnsureRuntimeSheet();
    UpdateCachedStateIfDirty();
    // Cleared, and the call counted, before the shader test, so both happen even when null is
    // returned.
    m_PropertiesChanged = false;
    GetGfxDevice().AddSetPassCall();
    if (shader == nullptr)
        return nullptr;
    return shader->SetPass(subShader, pass, m_StateKey, EnsureRuntimeSheet(), &globalState);
}

// Draws with another shader while keeping this material's keywords, sheet and state key.
const ChannelAssigns* Material::SetPassWithShader(int pass, Shader* shader,
                                                  ShaderGlobalState& globalState, int subShader)
{
    // Delegating before the scope opens leaves the keyword merge to SetPass. It also covers a null
    // argument when the material has no shader either.
    if (shader == ResolveShader())
        return SetPass(pass, globalState, subShader);
    KeywordScope keywords(globalState, m_KeywordSet);
    UpdateCachedStateIfDirty();
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    if (shader == nullptr)
        return nullptr;
    return shader->SetPass(subShader, pass, m_StateKey, sheet, &globalState);
}

const ChannelAssigns* Material::SetShadowCasterPass(ShaderGlobalState& globalState, int subShader)
{
    KeywordScope keywords(globalState, m_KeywordSet);
    Shader* shader = GetShader();
    int passIndex = 0;
    Shadron::Pass* caster =
        shader != nullptr ? shader->GetShadowCasterPass(subShader, passIndex) : nullptr;
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    UpdateCachedStateIfDirty();
    // Counted even if the shader has no shadow caster and nothing is applied.
    GetGfxDevice().AddSetPassCall();
    if (caster == nullptr)
        return nullptr;
    // Goes straight to the pass. The answer is also null if that pass is not of the normal kind.
    return caster->ApplyPass(m_StateKey, sheet, &globalState, shader);
}

const ChannelAssigns* Material::SetShadowCasterPassWithShader(Shader* shader,
                                                              ShaderGlobalState& globalState,
                                                              int subShader)
{
    if (shader == ResolveShader())
        return SetShadowCasterPass(globalState, subShader);
    GetGfxDevice().AddSetPassCall();
    KeywordScope keywords(globalState, m_KeywordSet);
    UpdateCachedStateIfDirty();
    int passIndex = 0;
    Shadron::Pass* caster =
        shader != nullptr ? shader->GetShadowCasterPass(subShader, passIndex) : nullptr;
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    if (caster == nullptr)
        return nullptr;
    return caster->ApplyPass(m_StateKey, sheet, &globalState, shader);
}

int Material::GetPassCount() const
{
    const Shader* shader = GetShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Counts the active sub-shader alone; a missing shader or runtime form gives 0, so a loop over
    // passes does nothing.
    return runtime != nullptr ? runtime->GetActiveSubShader().passCount : 0;
}

bool Material::IsPassAllowedByQuality(int pass, const Material& material)
{
    const Shader* shader = material.GetShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return false;
    const Shadron::SubShader& subShader = runtime->GetActiveSubShader();
    // Both limits are tested because passCount and the vector's size are separate values, and the
    // index below must be inside the vector.
    if (pass < 0 || pass >= subShader.passCount || size_t(pass) >= subShader.passes.size())
        return false;
    const uint32_t required = GetPassRequiredFeatures(*subShader.passes[size_t(pass)]);
    // Every required bit must be available: required 0110 passes with available 0111 but fails
    // with 0011. A pass requiring nothing is allowed.
    return (required & GetAvailablePassFeatures()) == required;
}

// Covers shader, keywords and saved textures, floats and colours, but not the render queue or the
// runtime sheet. Shader and textures count by instance ID, so two textures with the same pixels
// still differ. Feeding order is part of the result.
uint32_t Material::ComputeCRC() const
{
    CrcFeed crc;
    crc.Int(m_Shader.GetInstanceID());
    for (int word = 0; word < 2; ++word)
    {
        // Low half first: 0x0000000100000002 feeds 2, then 1.
        const uint64_t bits = m_KeywordSet.GetWord(word);
        crc.Word(uint32_t(bits));
        crc.Word(uint32_t(bits >> 32));
    }
    for (const auto& [name, slot] : m_SavedProperties.m_TexEnvs)
    {
        crc.Int(name);
        crc.Float(slot.m_Scale.x);
        crc.Float(slot.m_Scale.y);
        crc.Float(slot.m_Offset.x);
        crc.Float(slot.m_Offset.y);
        crc.Int(slot.m_Texture.GetInstanceID());
    }
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        crc.Int(name);
        crc.Float(value);
    }
    for (const auto& [name, color] : m_SavedProperties.m_Colors)
    {
        crc.Int(name);
        for (int i = 0; i < 4; ++i)
            crc.Float(color.GetPtr()[i]);
    }
    return crc.Done();
}

Material* Material::NewMaterialObject(AwakeMode mode, MemLabelIdentifier label)
{
    auto* material =
        static_cast<Material*>(CreateObjectFromClassID(kClassID, 0, label, kCreateObjectDefault));
    // Reset and OnAfterLoad both finish before the object is handed out, so what callers assign
    // afterwards is not overwritten by them.
    material->Reset();
    material->OnAfterLoad(mode);
    return material;
}

Material* Material::CreateMaterial(Shader* shader, int hideFlags)
{
    Material* material = NewMaterialObject();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    // Assigned before BuildProperties so that the build works from this shader. A null shader is
    // accepted and leaves the name as it was.
    material->m_Shader = PPtr<Shader>(shader);
    material->BuildProperties();
    return material;
}

// Takes over name, shader and saved properties; unlike GetInstantiatedMaterial, it does not assign
// keywords, custom render queue or owner.
Material* Material::CreateMaterialCopy(const Material& source, int hideFlags)
{
    Material* material = NewMaterialObject();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->m_SavedProperties.AddMissingFrom(source.m_SavedProperties);
    material->BuildProperties();
    return material;
}

// Copies property values only; shader, keywords and name stay as they are.
void Material::CopyPropertiesFrom(Material& source)
{
    if (&source != this)
    {
        m_SavedProperties.m_TexEnvs = source.m_SavedProperties.m_TexEnvs;
        m_SavedProperties.m_Floats = source.m_SavedProperties.m_Floats;
        m_SavedProperties.m_Colors = source.m_SavedProperties.m_Colors;
    }
    // The old sheet goes first, so if the source yields none this material does not keep values
    // from before the copy.
    DropRuntimeSheet();
    if (const Shadron::PropertySheet* sheet = source.EnsureRuntimeSheet())
        AdoptCopyOfSheet(*sheet);
    m_PropertiesChanged = true;
    // Makes the next pass setter refresh m_StateKey, which may depend on the values just replaced.
    m_StateKeysDirty = true;
}

// Returns the material itself if this renderer already owns it, else a new copy. For renderer 42,
// "Rock" becomes "Rock (Instance)" with owner 42, and passing that back returns it unchanged.
// Callers must keep the result, or each call with the original makes another copy.
Material* Material::GetInstantiatedMaterial(Material* material, const Object* renderer,
                                            bool allowInEditMode)
{
    // The player's world always plays, so instancing outside play mode (which
    // allowInEditMode permits) never happens here.
    (void)allowInEditMode;
    if (material == nullptr)
        material = GetDefaultMaterial();
    if (material == nullptr)
        return nullptr;
    // A null renderer counts as owner 0, so a material whose owner ID is 0 comes back uncopied.
    const int owner = renderer != nullptr ? renderer->GetInstanceID() : 0;
    if (material->m_OwnerRendererID == owner)
        return material;

    // Brings the source's sheet up before it is copied below.
    material->EnsureRuntimeSheet();
    const ProceduralMaterialCalls& calls = g_ProceduralMaterialCalls.Get();
    // The clone hook is used only for procedural materials and only when it is set; otherwise a
    // plain material is made.
    Material* copy = IsDerivedFromClassID(material->GetClassID(), ClassID(ProceduralMaterial)) &&
                             calls.cloneProceduralMaterial != nullptr
                         ? calls.cloneProceduralMaterial(*material)
                         : NewMaterialObject();
    copy->SetName((EngineString(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_OwnerRendererID = owner;
    if (material->m_RuntimeProperties != nullptr)
        copy->AdoptCopyOfSheet(*material->m_RuntimeProperties);
    else
        copy->DropRuntimeSheet();
    copy->m_CustomRenderQueue = material->m_CustomRenderQueue;
    copy->m_SavedProperties = material->m_SavedProperties;
    copy->m_ShaderKeywords = material->m_ShaderKeywords;
    copy->m_KeywordSet = material->m_KeywordSet;
    // Cached keys travel with their dirty flag: a clean source spares the copy a refresh, a dirty
    // one makes the copy refresh its own.
    copy->m_ShadowCasterKey = material->m_ShadowCasterKey;
    copy->m_StateKey = material->m_StateKey;
    copy->m_StateKeysDirty = material->m_StateKeysDirty;
    return copy;
}

Material* Material::GetDefaultMaterial()
{
    if (Material* material = s_DefaultMaterial.Deref())
        return material;
    ScriptMapper* mapper = GetScriptMapperPtr();
    // Without a mapper or a "Standard" shader the error shader stands in, and since CreateMaterial
    // accepts null, a material is made in either case.
    Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
    if (shader == nullptr)
        shader = Shader::GetErrorShader();
    Material* material = CreateMaterial(shader, kSharedMaterialHideFlags);
    s_DefaultMaterial = PPtr<Material>(material);
    return material;
}

Material* Material::GetSharedInternalMaterial()
{
    if (Material* material = s_SharedInternalMaterial.Deref())
        return material;
    // Gets neither a shader nor a BuildProperties call, unlike the default material.
    Material* material = NewMaterialObject();
    material->SetHideFlags(kSharedMaterialHideFlags);
    s_SharedInternalMaterial = PPtr<Material>(material);
    return material;
}

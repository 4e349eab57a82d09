#pragma once
// Material (class 21): a shader with saved property values, keywords, a render
// queue and tag overrides. The values live twice: the saved sheet
// (TavixPropertySheet, stored and copied, in gamma space) and a runtime sheet
// built from the shader's defaults on first need, which pass application
// reads. Setters write both; getters read the runtime sheet. The state keys
// (hashes of the values that render states and the shadow caster read) are
// cached and recomputed only when a property they depend on changes.
// Main thread only; the runtime sheet is reference counted because a
// recording device may keep it alive.

#include <map>

#include "Foundation/Math/Color.h"
#include "Foundation/Math/Matrix4x4.h"
#include "Foundation/Utilities/EngineString.h"
#include "Foundation/Utilities/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ObjectModel/NamedObject.h"
#include "Runtime/ObjectTypes/PPtr.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/TavixPropertySheet.h"

class ChannelAssigns;
class GenericSlowGarbageCollector;
class Shader;
class Texture;
struct ShaderGlobalState;

// A link of the list of live materials; the list's head is one of these
// whose links point at itself while the list is empty.
struct MaterialListNode
{
    MaterialListNode* previous = nullptr;
    MaterialListNode* next = nullptr;
};

class Material : public NamedObject, public Shadron::PropertySheetOwner
{
    TAVIX_DECLARE_OBJECT_CLASS(Material, NamedObject)
    TAVIX_DECLARE_TRANSFER()
public:
    // Tag name ID -> tag value ID (ShaderTagName).
    using TagMap =
        std::map<int, int, std::less<int>, stl_allocator<std::pair<const int, int>, kMemShader>>;

    explicit Material(MemLabelIdentifier label, ObjectCreationMode mode);

    // Leaves the material list.
    void CleanupBeforeDestroy() override;
    // Parses the keywords and rebuilds the runtime sheet; joins the material
    // list (once the class is initialised) when the constructor did not.
    void OnAfterLoad(AwakeMode mode) override;
    // Empties the saved sheet and rebuilds; keywords, lightmap flags and tag
    // overrides are kept.
    void Reset() override;
    int GetRuntimeMemorySize() const override;
    void MarkPropertiesDirty() override { m_PropertiesChanged = true; }
    // Makes the empty material list and hands the unused-asset collection
    // the material's marking walk.
    static void InitializeClass();
    // Forgets the two shared materials and frees the list head; materials
    // still listed are unlinked.
    static void CleanupClass();
    // Forgets the default and the shared internal material (neither is
    // destroyed).
    static void ForgetSharedMaterials();
    // Null before InitializeClass and after CleanupClass.
    static MaterialListNode* GetMaterialListHead();
    // Calls visit(material) for every listed material, in list order; visit
    // must not destroy materials.
    template <class Visit>
    static void ForEachListedMaterial(Visit visit);
    bool IsListed() const { return m_ListLink.next != nullptr; }

    // The unused-asset collection's walk of one material: its shader, then
    // the texture of each saved texture slot in name order, then what a
    // subclass holds besides (MarkOwnDependencies).
    static void MarkDependencies(Material& material, GenericSlowGarbageCollector& collector);

    // Shader, queue and tags.
    // The referenced shader, or the error shader when it resolves to nothing.
    Shader* GetShader() const;
    Shader* GetShaderOrError() const { return GetShader(); }
    int GetShaderPPtr() const { return m_Shader.GetInstanceID(); }
    // Null only forgets the reference; a shader rebuilds the runtime sheet and
    // pins the queue to the shader's current one.
    void SetShader(Shader* shader);
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue);
    // The custom queue when set (>= 0), else the shader's.
    int GetActualRenderQueue() const;
    // The override's value when >= 0, else the referenced shader's tag; -1.
    int GetTagID(int tagName, bool currentSubShaderOnly) const;
    // The material's own override, or -1.
    int GetTagOverride(int tagName) const;
    EngineString GetTag(const char* tag, bool currentSubShaderOnly, const char* defaultValue) const;
    const TagMap& GetTagOverrides() const { return m_TagOverrides; }
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }

    // Runtime sheet and cached state.
    void BuildProperties();
    void InvalidatePropertySheet();
    void UpdateCachedShaderState();
    // Marks the keys dirty when the property is one they depend on.
    void NotePropertyChanged(int name);
    // Saves the declared defaults the saved sheet lacks (before writing).
    void EnsureSavedShaderDefaults();
    // Null until built (or when nothing can be built).
    const Shadron::PropertySheet* GetRuntimeProperties() const { return m_RuntimeProperties; }
    // Built when missing.
    const Shadron::PropertySheet* GetProperties();
    const TavixPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    bool ArePropertiesChanged() const { return m_PropertiesChanged; }
    bool AreStateKeysDirty() const { return m_StateKeysDirty; }
    // What a reparse of every shader does to each material.
    void MarkStateKeysDirty() { m_StateKeysDirty = true; }
    uint32_t GetStateKey() const { return m_StateKey; }
    uint32_t GetShadowCasterKey() const { return m_ShadowCasterKey; }

    // Properties by name ID. Without a runtime sheet (no shader can build
    // one) setters still write the saved sheet and getters answer 0, black
    // or null.
    void SetFloat(int name, float value);
    void SetColor(int name, const ColorRGBA& color);
    // 0 r .. 3 a.
    void SetColorComponent(int name, int component, float value);
    void SetTexture(int name, Texture* texture);
    void SetTextureOffset(int name, float x, float y);
    void SetTextureScale(int name, float x, float y);
    // 0 scale x, 1 scale y, 2 offset x, 3 offset y.
    void SetTextureScaleOffsetComponent(int name, int component, float value);
    void SetMatrix(int name, const Matrix4x4f& matrix);
    void SetBuffer(int name, ComputeBufferID buffer);
    float GetFloat(int name);
    ColorRGBA GetColor(int name);
    Texture* GetTexture(int name) const;
    bool HasProperty(int name);

    // Keywords: a change rewrites the text and marks the keys dirty.
    void SetShaderKeywords(const ShaderKeywordSet& keywords);
    void SetShaderKeywordsFromString(const char* text);
    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    const ShaderKeywordSet& GetShaderKeywordSet() const { return m_KeywordSet; }
    const EngineString& GetShaderKeywords() const { return m_ShaderKeywords; }

    // Passes, with the material's keywords added to the global ones for the
    // call; each answers the applied programs' vertex inputs or null.
    const ChannelAssigns* SetPass(int pass, ShaderGlobalState& globalState, int subShader = 0);
    // Another shader's pass with this material's values: no pass counted and
    // the change flag kept, unless it is the material's own shader.
    const ChannelAssigns* SetPassWithShader(int pass, Shader* shader,
                                            ShaderGlobalState& globalState, int subShader = 0);
    // The caller makes sure the subshader has a shadow caster pass.
    const ChannelAssigns* SetShadowCasterPass(ShaderGlobalState& globalState, int subShader = 0);
    const ChannelAssigns* SetShadowCasterPassWithShader(Shader* shader,
                                                        ShaderGlobalState& globalState,
                                                        int subShader = 0);
    // Passes of the shader's active subshader.
    int GetPassCount() const;
    // Whether the current quality level has every feature that pass index of
    // the material's shader (active subshader) requires; a pass outside the
    // subshader is not allowed.
    static bool IsPassAllowedByQuality(int pass, const Material& material);

    // Equal for materials that draw alike: shader, keywords, saved values.
    uint32_t ComputeCRC() const;

    // Creation and copies.
    // A registered material, reset and awoken with mode.
    static Material* NewMaterialObject(AwakeMode mode = kInstantiateOrCreateFromCodeAwakeFromLoad,
                                       MemLabelIdentifier label = kMemBaseObject);
    // The queue is not pinned.
    static Material* CreateMaterial(Shader* shader, int hideFlags);
    // Saved values only: keywords and settings start as in a new material.
    static Material* CreateMaterialCopy(const Material& source, int hideFlags);
    // The source's saved values and runtime sheet; shader and keywords kept.
    void CopyPropertiesFrom(Material& source);
    // The renderer's own copy of material (the default material for null),
    // named with " (Instance)"; material itself when the renderer owns it.
    static Material* GetInstantiatedMaterial(Material* material, const Object* renderer,
                                             bool allowInEditMode);
    // On the shader named "Standard", else the error shader.
    static Material* GetDefaultMaterial();
    // Without a shader: draws with the error shader.
    static Material* GetSharedInternalMaterial();
    int GetOwnerRendererID() const { return m_OwnerRendererID; }
    Material* AsMaterial() { return this; }

protected:
    ~Material() override;
    // References a subclass holds outside the saved properties.
    virtual void MarkOwnDependencies(GenericSlowGarbageCollector& collector) { (void)collector; }

private:
    // The referenced shader without the error shader.
    Shader* ResolveShader() const;
    // The runtime sheet, built when missing; null when none can be.
    Shadron::PropertySheet* EnsureRuntimeSheet();
    void DropRuntimeSheet();
    // A copy of source owned by this material replaces the current sheet.
    void AdoptCopyOfSheet(const Shadron::PropertySheet& source);
    bool ConvertsToLinear(int name) const;
    void RewriteKeywordText();
    void UpdateCachedStateIfDirty();
    // A setter's steps: the runtime sheet made, the saved entry (when
    // present) and the runtime sheet written, the keys noted.
    template <class Map, class WriteSaved, class WriteRuntime>
    void SetValue(int name, Map& saved, WriteSaved writeSaved, WriteRuntime writeRuntime);

    PPtr<Shader> m_Shader;
    Shadron::PropertySheet* m_RuntimeProperties = nullptr;  // one reference
    bool m_PropertiesChanged = false;
    int m_CustomRenderQueue = -1;
    int m_OwnerRendererID = 0;
    TavixPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    ShaderKeywordSet m_KeywordSet;
    uint32_t m_ShadowCasterKey = 0;
    uint32_t m_StateKey = 0;
    uint32_t m_LightmapFlags = 5;
    bool m_StateKeysDirty = false;
    TagMap m_TagOverrides;

    struct ListLink : MaterialListNode
    {
        Material* material = nullptr;
    };
    ListLink m_ListLink;
    void LinkIntoList();
    void UnlinkFromList();
};

template <class Visit>
void Material::ForEachListedMaterial(Visit visit)
{
    MaterialListNode* head = GetMaterialListHead();
    if (head == nullptr)
        return;
    for (MaterialListNode* node = head->next; node != head;)
    {
        MaterialListNode* next = node->next;
        visit(*static_cast<ListLink*>(node)->material);
        node = next;
    }
}

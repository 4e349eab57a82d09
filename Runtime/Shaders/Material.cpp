/*
 * Keeps a material's saved values, its runtime sheet and its cached hashes in step with its
 * shader. Loading and assigning a shader go through BuildProperties, which replaces the runtime
 * sheet, completes the saved values with the shader's defaults and applies them. The value setters
 * make sure a sheet exists before they write, and mark the hashes stale where a property feeds
 * them; UpdateCachedStateIfDirty recomputes them later. Materials are also chained in a circular
 * list through a link inside each object, and InitializeClass has to run before any of them can
 * join.
 */
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "Foundation/Math/ColorSpace.h"
#include "Foundation/Utilities/Assert.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/ObjectModel/ClassRegistration.h"
#include "Runtime/Serialize/StoredOrderVector.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/PassRenderState.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderGlobalState.h"
#include "Runtime/Shaders/ShaderTagName.h"
#include "Runtime/Shaders/TextureSlotCalls.h"

TAVIX_IMPLEMENT_CLASS(Material);

namespace
{
// Tag overrides as stored: name text and value text.
using StoredTags = StoredOrderMap<std::string, std::string, kMemTempAlloc>;

MaterialListNode* s_MaterialListHead = nullptr;

// The cast is unchecked: it relies on this function being registered under Material's class ID, as
// InitializeClass does.
void MarkMaterialDependencies(Object& object, GenericSlowGarbageCollector& collector)
{
    Material::MarkDependencies(static_cast<Material&>(object), collector);
}

// Sorts by the bytes of the name. The sort is stable, so entries with the same name keep their
// stored order.
void SortByName(StoredTags& tags)
{
    std::stable_sort(tags.begin(), tags.end(),
                     [](const auto& a, const auto& b)
                     { return std::strcmp(a.first.c_str(), b.first.c_str()) < 0; });
}
}  // namespace

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode)
{
    // One made on the loading thread joins in its after-load hook instead.
    if (mode == kCreateObjectDefault)
        LinkIntoList();
}

Material::~Material()
{
    // The link is a member of this object, so its neighbours would point into freed memory if it
    // stayed in the list. After CleanupBeforeDestroy this call finds the link already out and does
    // nothing.
    UnlinkFromList();
    DropRuntimeSheet();
}

// One body serves reading, writing and remapping. The order of the Transfer calls is the order of
// the stored fields, so a binary stream can only be read back while both directions keep it.
template <class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    // Writing can change the material: defaults missing from the saved sheet are added first, so
    // that they are part of m_SavedProperties when it is written below.
    if constexpr (std::is_same_v<TransferFunction, BinaryWriteTransfer>)
        EnsureSavedShaderDefaults();
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    StoredTags tags;
    if constexpr (TransferFunction::IsWriting())
    {
        for (const auto& [name, value] : m_TagOverrides)
            tags.emplace_back(ShaderTagName::GetName(name).c_str(),
                              ShaderTagName::GetName(value).c_str());
        // The map is ordered by ID. Sorting by text makes the written order independent of the
        // numbers the names were interned under.
        SortByName(tags);
    }
    // The tags are plain text without object references, so a remapping pass has nothing to do in
    // them.
    if constexpr (!TransferFunction::IsRemapping())
        transfer.Transfer(tags, "stringTagMap");
    if constexpr (TransferFunction::IsReading())
    {
        // Absent in a type-tree read: no overrides. Of two names that intern
        // to one ID, the later in name order wins.
        SortByName(tags);
        // A read replaces the overrides the material had; it does not merge with them.
        m_TagOverrides.clear();
        for (const auto& [name, value] : tags)
            m_TagOverrides[ShaderTagName::Intern(name.c_str())] =
                ShaderTagName::Intern(value.c_str());
    }

    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
TAVIX_IMPLEMENT_TRANSFER(Material);

void Material::InitializeClass()
{
    auto* head = static_cast<MaterialListNode*>(
        NewWithLabel(sizeof(MaterialListNode), kMemShader, 16, __FILE__, __LINE__));
    // The storage comes raw from the allocator, so both links are set by hand. Pointing the head
    // at itself lets LinkIntoList and UnlinkFromList work without a special case for the first or
    // last material.
    head->previous = head;
    head->next = head;
    s_MaterialListHead = head;
    SetDependencyMarker(kClassID, &MarkMaterialDependencies);
}

void Material::CleanupClass()
{
    ForgetSharedMaterials();
    SetDependencyMarker(kClassID, nullptr);
    MaterialListNode* head = s_MaterialListHead;
    if (head != nullptr)
    {
        // A material that outlives the list must not reach the freed head.
        for (MaterialListNode* node = head->next; node != head && node != nullptr;)
        {
            // Read before the links are cleared, or the walk would lose its way. The null next
            // also makes IsListed false, so the material's destructor later returns from
            // UnlinkFromList at once.
            MaterialListNode* next = node->next;
            node->previous = nullptr;
            node->next = nullptr;
            node = next;
        }
        head->previous = nullptr;
        head->next = nullptr;
        FreeWithLabel(head, kMemShader);
    }
    s_MaterialListHead = nullptr;
}

MaterialListNode* Material::GetMaterialListHead()
{
    return s_MaterialListHead;
}

// Appends at the tail, so list order is joining order: with A listed, adding B gives head, A, B.
// Without a list, or for a material already in it, nothing happens, which lets OnAfterLoad call
// this for materials the constructor has linked.
void Material::LinkIntoList()
{
    MaterialListNode* head = s_MaterialListHead;
    if (head == nullptr || IsListed())
        return;
    m_ListLink.material = this;
    m_ListLink.previous = head->previous;
    m_ListLink.next = head;
    // The old tail is reached through head->previous, so its next link has to be written before
    // head->previous moves to the new link.
    head->previous->next = &m_ListLink;
    head->previous = &m_ListLink;
}

void Material::UnlinkFromList()
{
    if (!IsListed())
        return;
    m_ListLink.previous->next = m_ListLink.next;
    m_ListLink.next->previous = m_ListLink.previous;
    m_ListLink.previous = nullptr;
    m_ListLink.next = nullptr;
}

void Material::MarkDependencies(Material& material, GenericSlowGarbageCollector& collector)
{
    // Marks the ID of the reference itself and not the result of GetShader, so the error shader is
    // not marked in place of a missing one.
    collector.MarkObject(material.m_Shader.GetInstanceID());
    for (const auto& [name, texEnv] : material.m_SavedProperties.m_TexEnvs)
        collector.MarkObject(texEnv.m_Texture.GetInstanceID());
    material.MarkOwnDependencies(collector);
}

void Material::CleanupBeforeDestroy()
{
    UnlinkFromList();
    // Only the texture slots are let go here; the sheet object and the reference to it stay until
    // the destructor.
    if (m_RuntimeProperties != nullptr)
        m_RuntimeProperties->ReleaseTexEnvs();
    Super::CleanupBeforeDestroy();
}

void Material::OnAfterLoad(AwakeMode mode)
{
    Super::OnAfterLoad(mode);
    LinkIntoList();
    // Parsed before the build, because BuildProperties ends by hashing the shadow caster state
    // with this keyword set.
    m_KeywordSet = ParseShaderKeywordSet(m_ShaderKeywords);
    DropRuntimeSheet();
    m_PropertiesChanged = true;
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    Shader* shader = ResolveShader();
    m_CustomRenderQueue = -1;
    DropRuntimeSheet();
    m_PropertiesChanged = true;
    // Has to come before the build: AddShaderDefaults fills in only what is missing, so old values
    // left here would survive the reset.
    m_SavedProperties.Clear();
    // A reference that resolves to nothing is cleared. With an error shader the build goes on and
    // uses that; without one there is nothing to build from, and the material stays without a
    // sheet.
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        if (Shader::GetErrorShader() == nullptr)
            return;
    }
    m_KeywordSet = ParseShaderKeywordSet(m_ShaderKeywords);
    BuildProperties();
}

int Material::GetRuntimeMemorySize() const
{
    int size = Super::GetRuntimeMemorySize();
    if (m_RuntimeProperties != nullptr)
        size += m_RuntimeProperties->GetMemorySize();
    return size;
}

Shader* Material::ResolveShader() const
{
    return m_Shader.Deref();
}

Shader* Material::GetShader() const
{
    Shader* shader = ResolveShader();
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

void Material::SetShader(Shader* shader)
{
    if (shader == nullptr)
    {
        m_Shader = PPtr<Shader>();
        return;
    }
    m_Shader = PPtr<Shader>(shader);
    // The new reference must already be in place, since the build reads it. The saved values are
    // not cleared, so a property that both shaders declare carries its value over.
    BuildProperties();
    const Shadron::RuntimeShader* runtime = shader->GetRuntimeShader();
    // Overwrites any custom queue set earlier: with 3000 set by hand, a shader of queue 2000
    // leaves 2000. A caller that wants its own queue sets it after SetShader. Without a runtime
    // shader the value is -1, which means no custom queue.
    SetCustomRenderQueue(runtime != nullptr ? runtime->queue : -1);
    m_PropertiesChanged = false;
}

void Material::SetCustomRenderQueue(int queue)
{
    if (m_CustomRenderQueue != queue)
        m_CustomRenderQueue = queue;
}

int Material::GetActualRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    const Shader* shader = GetShader();
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->queue : -1;
}

int Material::GetTagID(int tagName, bool currentSubShaderOnly) const
{
    auto found = m_TagOverrides.find(tagName);
    if (found != m_TagOverrides.end() && found->second >= 0)
        return found->second;
    // The error shader is not asked, so a material with a dead reference answers -1 even though
    // GetShader still gives it something to draw with.
    const Shader* shader = ResolveShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return -1;
    return shader->GetRuntimeShader()->GetTag(tagName, currentSubShaderOnly);
}

int Material::GetTagOverride(int tagName) const
{
    auto found = m_TagOverrides.find(tagName);
    return found != m_TagOverrides.end() ? found->second : -1;
}

EngineString Material::GetTag(const char* tag, bool currentSubShaderOnly,
                              const char* defaultValue) const
{
    const int value = GetTagID(ShaderTagName::Intern(tag), currentSubShaderOnly);
    return value < 0 ? EngineString(defaultValue) : ShaderTagName::GetName(value);
}

void Material::DropRuntimeSheet()
{
    if (m_RuntimeProperties == nullptr)
        return;
    // A device may keep the sheet alive: it must not reach back here.
    if (m_RuntimeProperties->GetOwner() == this)
        m_RuntimeProperties->SetOwner(nullptr);
    // Gives up this material's single reference. Another holder can keep the sheet alive, so the
    // pointer is forgotten whether or not the sheet is destroyed.
    m_RuntimeProperties->Release(kMemShader);
    m_RuntimeProperties = nullptr;
}

void Material::AdoptCopyOfSheet(const Shadron::PropertySheet& source)
{
    // Copied before the current sheet is dropped, so source may be this material's own sheet.
    Shadron::PropertySheet* copy = TAVIX_NEW(Shadron::PropertySheet, kMemShader)(source);
    DropRuntimeSheet();
    copy->SetOwner(this);
    m_RuntimeProperties = copy;
}

// Leaves the material without a runtime sheet when no shader, not even the error shader, has a
// runtime form. Callers therefore check for null after a build.
void Material::BuildProperties()
{
    DropRuntimeSheet();
    const Shader* shader = GetShader();
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    // The material takes over the reference the new sheet comes with, and DropRuntimeSheet gives
    // it back.
    m_RuntimeProperties = runtime->MakeProperties();
    m_RuntimeProperties->SetOwner(this);
    // Defaults go in before the saved values are applied, so that the sheet receives both. With a
    // declared default of 0.5, a material without an entry gets 0.5, while a saved 0.8 stays 0.8.
    if (runtime->defaultProperties != nullptr)
        m_SavedProperties.AddShaderDefaults(*runtime->defaultProperties);
    m_SavedProperties.ApplyToRuntimeSheet(*m_RuntimeProperties);
    // Last, because the keys are hashed from the finished sheet.
    UpdateCachedShaderState();
}

// Puts the rebuild off: the next call that goes through EnsureRuntimeSheet makes the new sheet
// from the saved values. Values that were only in the runtime sheet are gone.
void Material::InvalidatePropertySheet()
{
    DropRuntimeSheet();
    m_PropertiesChanged = true;
}

Shadron::PropertySheet* Material::EnsureRuntimeSheet()
{
    // While nothing can be built, each call tries again, so a sheet appears once a shader becomes
    // available.
    if (m_RuntimeProperties == nullptr)
        BuildProperties();
    return m_RuntimeProperties;
}

const Shadron::PropertySheet* Material::GetProperties()
{
    return EnsureRuntimeSheet();
}

void Material::UpdateCachedShaderState()
{
    // Reset ahead of the early return: a material on the error shader ends with both keys 0 and a
    // clear dirty flag, so it is not computed again at each check.
    m_ShadowCasterKey = 0;
    m_StateKey = 0;
    m_StateKeysDirty = false;
    Shader* shader = ResolveShader();
    Shadron::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_RuntimeProperties == nullptr)
        return;
    const ShaderGlobalState* global = GetShaderGlobalStatePtr();
    // The shadow caster key covers the keywords as well as the property values, while the state
    // key below covers only the values named in stateProperties.
    if (Shadron::Pass* caster = shader->GetShadowCasterPass())
        m_ShadowCasterKey =
            caster->ComputeShadowCasterHash(m_KeywordSet, m_RuntimeProperties, global);
    m_StateKey =
        ComputeStatePropertyHash(runtime->stateProperties.data(), runtime->stateProperties.size(),
                                 m_RuntimeProperties, global);
    runtime->SetStateKey(m_StateKey, m_RuntimeProperties, global);
}

void Material::UpdateCachedStateIfDirty()
{
    if (m_StateKeysDirty)
        UpdateCachedShaderState();
}

// Does no hashing itself, so a run of setter calls costs one recomputation at most when the keys
// are next needed. Without a sheet there is nothing to mark, as the next build computes the keys
// anyway.
void Material::NotePropertyChanged(int name)
{
    const Shader* shader = ResolveShader();
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || m_RuntimeProperties == nullptr)
        return;
    const Shadron::Pass* caster = shader->GetShadowCasterPass();
    // Either use of the property is enough. With stateProperties holding 7 and 12, a change of 12
    // marks the keys; a change of 9 does so only if the shadow caster pass reads 9.
    if ((caster != nullptr && caster->readProperties.Contains(name)) ||
        std::find(runtime->stateProperties.begin(), runtime->stateProperties.end(), name) !=
            runtime->stateProperties.end())
        m_StateKeysDirty = true;
}

void Material::EnsureSavedShaderDefaults()
{
    // An existing sheet means BuildProperties has already added the defaults to the saved values.
    if (m_RuntimeProperties != nullptr)
        return;
    const Shader* shader = ResolveShader();
    const Shadron::RuntimeShader* runtime =
        shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime != nullptr && runtime->defaultProperties != nullptr)
        m_SavedProperties.AddShaderDefaults(*runtime->defaultProperties);
}

// The answer comes from the runtime sheet, so that has to exist first; without one, no name counts
// as converted.
bool Material::ConvertsToLinear(int name) const
{
    return m_RuntimeProperties != nullptr && IsConvertedToLinear(*m_RuntimeProperties, name);
}

template <class Map, class WriteSaved, class WriteRuntime>
void Material::SetValue(int name, Map& saved, WriteSaved writeSaved, WriteRuntime writeRuntime)
{
    // Must come before the search in saved: building the sheet adds the shader's missing defaults
    // to the saved maps. Searched earlier, a declared property could seem to have no entry, and
    // its new value would not be saved.
    Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    m_PropertiesChanged = true;
    // No entry is created here. A name the saved map lacks changes in the runtime sheet alone, and
    // the next rebuild does not bring it back.
    if (auto entry = saved.find(name); entry != saved.end())
        writeSaved(entry->second);
    if (sheet != nullptr)
        writeRuntime(*sheet);
    NotePropertyChanged(name);
}

void Material::SetFloat(int name, float value)
{
    // The saved entry takes the value as given, in gamma space; only the copy in the runtime sheet
    // is converted.
    SetValue(
        name, m_SavedProperties.m_Floats, [&](float& saved) { saved = value; },
        [&](Shadron::PropertySheet& sheet)
        { sheet.SetFloat(name, ConvertsToLinear(name) ? GammaToLinearSpace(value) : value); });
}

void Material::SetColor(int name, const ColorRGBA& color)
{
    SetValue(
        name, m_SavedProperties.m_Colors, [&](ColorRGBA& saved) { saved = color; },
        [&](Shadron::PropertySheet& sheet)
        {
            Vector4f value(color.r, color.g, color.b, color.a);
            // Alpha in w is left out of the conversion, and GetColor leaves it out on the way back
            // too.
            if (ConvertsToLinear(name))
            {
                value.x = GammaToLinearSpace(value.x);
                value.y = GammaToLinearSpace(value.y);
                value.z = GammaToLinearSpace(value.z);
            }
            sheet.SetVector(name, value);
        });
}

void Material::SetColorComponent(int name, int component, float value)
{
    TAVIX_ASSERT(component >= 0 && component < 4);
    // Converted as SetColor converts: alpha stays as it is.
    SetValue(
        name, m_SavedProperties.m_Colors,
        [&](ColorRGBA& saved) { saved.GetPtr()[component] = value; },
        [&](Shadron::PropertySheet& sheet)
        {
            const bool converts = component != 3 && ConvertsToLinear(name);
            sheet.SetVectorComponent(name, component, converts ? GammaToLinearSpace(value) : value);
        });
}

void Material::SetTexture(int name, Texture* texture)
{
    // Only a shader of its own binds the texture in the runtime sheet.
    const Shader* shader = ResolveShader();
    const bool binds = shader != nullptr && shader->GetRuntimeShader() != nullptr;
    // On the error shader only the saved entry, if there is one, changes; a later build with a
    // proper shader picks the texture up from there.
    SetValue(
        name, m_SavedProperties.m_TexEnvs,
        [&](TavixTexEnv& saved)
        {
            saved.m_Texture = PPtr<Object>(
                texture != nullptr ? g_TextureSlotCalls.Filled().instanceID(*texture) : 0);
        },
        [&](Shadron::PropertySheet& sheet)
        {
            if (binds)
                sheet.SetTexture(name, texture);
        });
}

void Material::SetTextureOffset(int name, float x, float y)
{
    SetValue(
        name, m_SavedProperties.m_TexEnvs,
        [&](TavixTexEnv& saved) { saved.m_Offset = Vector2f(x, y); },
        [&](Shadron::PropertySheet& sheet) { sheet.SetTextureOffset(name, x, y); });
}

void Material::SetTextureScale(int name, float x, float y)
{
    SetValue(
        name, m_SavedProperties.m_TexEnvs,
        [&](TavixTexEnv& saved) { saved.m_Scale = Vector2f(x, y); },
        [&](Shadron::PropertySheet& sheet) { sheet.SetTextureScale(name, x, y); });
}

void Material::SetTextureScaleOffsetComponent(int name, int component, float value)
{
    TAVIX_ASSERT(component >= 0 && component < 4);
    SetValue(
        name, m_SavedProperties.m_TexEnvs,
        [&](TavixTexEnv& saved)
        {
            // The first test picks the pair and the remainder picks the axis: component 1 is
            // m_Scale.y, component 2 is m_Offset.x.
            Vector2f& pair = component < 2 ? saved.m_Scale : saved.m_Offset;
            (component % 2 == 0 ? pair.x : pair.y) = value;
        },
        [&](Shadron::PropertySheet& sheet)
        { sheet.SetTextureScaleOffsetComponent(name, component, value); });
}

// No saved entry is written, so the matrix lasts only as long as this runtime sheet. After a
// reload, a new shader or InvalidatePropertySheet, the caller has to set it again.
void Material::SetMatrix(int name, const Matrix4x4f& matrix)
{
    Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    m_PropertiesChanged = true;
    if (sheet != nullptr)
        sheet->SetMatrix(name, matrix);
    NotePropertyChanged(name);
}

// Kept in the runtime sheet only, like a matrix, and set again by the caller after a rebuild. The
// state keys are left as they are.
void Material::SetBuffer(int name, ComputeBufferID buffer)
{
    Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    m_PropertiesChanged = true;
    if (sheet != nullptr)
        sheet->SetBuffer(name, buffer);
}

float Material::GetFloat(int name)
{
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    const float* value = sheet != nullptr ? sheet->FindFloat(name) : nullptr;
    if (value == nullptr)
        return 0.0f;
    // Undoes the conversion made by SetFloat, so callers see gamma values throughout, apart from
    // rounding.
    return ConvertsToLinear(name) ? LinearToGammaSpace(*value) : *value;
}

ColorRGBA Material::GetColor(int name)
{
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    const Vector4f* value = sheet != nullptr ? sheet->FindVector(name) : nullptr;
    if (value == nullptr)
        return ColorRGBA(0, 0, 0, 0);
    ColorRGBA color(value->x, value->y, value->z, value->w);
    if (ConvertsToLinear(name))
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}

// Reads the saved entry, unlike GetFloat and GetColor, so it needs no runtime sheet and builds
// none.
Texture* Material::GetTexture(int name) const
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end()
               ? g_TextureSlotCalls.Filled().fromObject(
                     InstanceIDToObject(saved->second.m_Texture.GetInstanceID()))
               : nullptr;
}

// Can build the runtime sheet as a side effect, which is why it is not const.
bool Material::HasProperty(int name)
{
    const Shadron::PropertySheet* sheet = EnsureRuntimeSheet();
    return sheet != nullptr && sheet->HasProperty(name);
}

// Keeps the stored text equal to the parsed set after a change of the set. The keys become stale
// because the shadow caster hash takes the keywords in.
void Material::RewriteKeywordText()
{
    m_ShaderKeywords = m_KeywordSet.ToString();
    m_StateKeysDirty = true;
}

void Material::SetShaderKeywords(const ShaderKeywordSet& keywords)
{
    // An equal set returns before the text is touched, so the stored wording stays and the keys
    // are not recomputed.
    if (keywords == m_KeywordSet)
        return;
    m_KeywordSet = keywords;
    RewriteKeywordText();
}

void Material::SetShaderKeywordsFromString(const char* text)
{
    SetShaderKeywords(ParseShaderKeywordSet(text));
}

void Material::EnableKeyword(const char* name)
{
    const int index = ShaderKeyword::Create(name);
    // Enabling what is already enabled leaves text and keys alone; DisableKeyword has the same
    // early way out for a keyword that is off.
    if (m_KeywordSet.IsEnabled(index))
        return;
    m_KeywordSet.Enable(index);
    RewriteKeywordText();
}

void Material::DisableKeyword(const char* name)
{
    const int index = ShaderKeyword::Create(name);
    if (!m_KeywordSet.IsEnabled(index))
        return;
    m_KeywordSet.Disable(index);
    RewriteKeywordText();
}

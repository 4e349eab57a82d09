/*
 * Picks the material a maskable graphic draws with and manages the shared stencil copies behind
 * it. get_material first refreshes the cached masking state if it is marked stale, then takes a
 * copy from StencilMaterial and holds it in m_MaskMaterial. A copy taken with Add counts one user
 * and has to be given back with Remove, which ClearMaskMaterial does when the material turns dirty
 * or the graphic is disabled. Parent and mask changes only mark the state stale; the walk up the
 * hierarchy waits for the next get_material.
 */
#include "ScriptInterface/UI/MaskableGraphic.h"

#include <algorithm>
#include <string>

#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Material.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueText.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
namespace
{
using ComponentList = System::Collections::Generic::List<Component*>;
using ComponentPool = ListPool<Component*>;

// The comparison the UI shaders' stencil test uses; 3 is "equal".
constexpr int32_t kStencilCompareEqual = 3;
// Eight levels give the reference (1 << 8) - 1 = 255, the largest value an 8-bit stencil buffer
// holds.
constexpr int32_t kMaxStencilDepth = 8;
constexpr int32_t kHideAndDontSave = 61;

// Whether any MaskProvider on t's object answers f.
template <typename F>
bool AnyMaskProvider(Transform* t, F f)
{
    ComponentList* components = ComponentPool::Get();
    t->GetComponents(System::TypeOf<MaskProvider>(), components);
    bool found = false;
    // The loop goes on past a provider for which f answers false, so a disabled mask does not hide
    // an enabled one on the same object.
    for (int32_t i = 0; i < components->get_Count() && !found; ++i)
        if (MaskProvider* provider = As<MaskProvider>(components->get_Item(i)))
            found = f(provider);
    // The answer is kept in found instead of being returned from the loop, so that the list goes
    // back to the pool on a hit too.
    ComponentPool::Release(components);
    return found;
}
}  // namespace

void MaskableGraphic::ctor()
{
    Graphic::ctor();
    m_Maskable = true;
    m_ShouldRecalculate = true;
}

void MaskableGraphic::set_maskable(bool value)
{
    if (value == m_Maskable)
        return;
    m_Maskable = value;
    SetMaterialDirty();
}

int32_t MaskableGraphic::GetStencilDepth()
{
    int32_t depth = 0;
    // Starts at the parent: a mask on the graphic's own object does not count towards its depth.
    for (Transform* t = get_transform()->get_parent(); t != nullptr; t = t->get_parent())
    {
        // An object adds one level however many enabled masks it carries. Past eight levels the
        // walk continues to the root, but the depth stays at 8.
        if (AnyMaskProvider(t, [](MaskProvider* provider) { return provider->MaskEnabled(); }))
            depth = std::min(depth + 1, kMaxStencilDepth);
    }
    return depth;
}

// Caches the result of two walks up the hierarchy until m_ShouldRecalculate is set again, since
// get_material asks for it on every call.
void MaskableGraphic::UpdateInternalState()
{
    if (!m_ShouldRecalculate)
        return;
    m_StencilValue = GetStencilDepth();
    m_IncludeForMasking = false;
    if (m_Maskable)
    {
        for (Transform* t = get_transform()->get_parent(); t != nullptr; t = t->get_parent())
        {
            // Disabled masks count here, unlike in GetStencilDepth. Under disabled masks alone
            // m_IncludeForMasking is true while m_StencilValue is 0; the stencil ID is then (1 <<
            // 0) - 1 = 0, which Add refuses, and get_material falls back to the graphic's own
            // material.
            if (AnyMaskProvider(t, [](MaskProvider*) { return true; }))
            {
                m_IncludeForMasking = true;
                break;
            }
        }
    }
    m_ShouldRecalculate = false;
}

Material* MaskableGraphic::get_material()
{
    UpdateInternalState();
    if (m_IncludeForMasking)
    {
        // Add runs only while no copy is held, so the graphic counts as one user however often the
        // material is read. The ID has one low bit set per level: depth 1 gives 1, depth 2 gives
        // 3, depth 3 gives 7.
        if (Object::op_Equality(m_MaskMaterial, nullptr))
            m_MaskMaterial =
                StencilMaterial::Add(Graphic::get_material(), (1 << m_StencilValue) - 1);
        if (Object::op_Inequality(m_MaskMaterial, nullptr))
            return m_MaskMaterial;
    }
    return Graphic::get_material();
}

// Both steps are needed: the flag makes the next get_material count the masks again, and the dirty
// call drops the copy made for the old depth, which would otherwise be returned unchanged.
void MaskableGraphic::ParentMaskStateChanged()
{
    m_ShouldRecalculate = true;
    SetMaterialDirty();
}

void MaskableGraphic::SetMaterialDirty()
{
    Graphic::SetMaterialDirty();
    ClearMaskMaterial();
}

void MaskableGraphic::ClearMaskMaterial()
{
    // Clearing the pointer afterwards keeps one Add matched by one Remove: a second call passes
    // null, which Remove ignores, instead of taking away another graphic's use of the copy.
    StencilMaterial::Remove(m_MaskMaterial);
    m_MaskMaterial = nullptr;
}

void MaskableGraphic::OnEnable()
{
    Graphic::OnEnable();
    m_ShouldRecalculate = true;
}

void MaskableGraphic::OnDisable()
{
    Graphic::OnDisable();
    ClearMaskMaterial();
}

void MaskableGraphic::OnTransformParentChanged()
{
    Graphic::OnTransformParentChanged();
    m_ShouldRecalculate = true;
}

StencilMaterial::Entries* StencilMaterial::m_List = nullptr;

StencilMaterial::Entries* StencilMaterial::List()
{
    if (m_List == nullptr)
        m_List = New<Entries>();
    return m_List;
}

Material* StencilMaterial::Add(Material* baseMat, int32_t stencilID)
{
    if (stencilID < 1 || TavixEngine::Object::op_Equality(baseMat, nullptr))
        return nullptr;
    if (!baseMat->HasProperty(System::String::New("_Stencil")))
    {
        const std::string text = "The material " + ToUTF8(baseMat->get_name()) +
                                 " has no \"_Stencil\" property and cannot be masked.";
        Debug::LogWarning(FromUTF8(text), baseMat);
        return nullptr;
    }
    Entries* entries = List();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilEntry* entry = entries->get_Item(i);
        // Both parts of the key matter: one material used at depths 1 and 2 gets two copies, with
        // IDs 1 and 3, while two graphics at the same depth share one.
        if (entry->baseMat == baseMat && entry->stencilID == stencilID)
        {
            ++entry->count;
            return entry->customMat;
        }
    }
    auto* entry = New<StencilEntry>();
    entry->count = 1;
    entry->baseMat = baseMat;
    entry->stencilID = stencilID;
    entry->customMat = New<Material>(baseMat);
    entry->customMat->set_name(
        FromUTF8("Stencil " + std::to_string(stencilID) + " of " + ToUTF8(baseMat->get_name())));
    entry->customMat->set_hideFlags(kHideAndDontSave);
    // The comparison is set only where the shader exposes it; "_Stencil" itself was checked at the
    // top.
    if (baseMat->HasProperty(System::String::New("_StencilComp")))
        entry->customMat->SetInt(System::String::New("_StencilComp"), kStencilCompareEqual);
    entry->customMat->SetInt(System::String::New("_Stencil"), stencilID);
    entries->Add(entry);
    return entry->customMat;
}

// With two users the first call lowers the count from 2 to 1 and keeps the copy; the second
// reaches 0, destroys it and drops the entry. A material that is not in the list is left alone.
void StencilMaterial::Remove(Material* customMat)
{
    if (customMat == nullptr)
        return;
    Entries* entries = List();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        StencilEntry* entry = entries->get_Item(i);
        if (entry->customMat != customMat)
            continue;
        if (--entry->count == 0)
        {
            UIDestroy::DestroyUIObject(entry->customMat);
            entry->baseMat = nullptr;
            entries->RemoveAt(i);
        }
        // Leaving at once also means that the shift of later entries after RemoveAt cannot upset
        // the loop index.
        return;
    }
}

void UIDestroy::DestroyObject(TavixEngine::Object* obj)
{
    if (obj == nullptr)
        return;
    // Destruction waits for the end of the frame, so detaching first takes the object out of its
    // parent's children right away.
    if (auto* gameObject = As<GameObject>(obj))
        gameObject->get_transform()->set_parent(nullptr);
    TavixEngine::Object::Destroy(obj);
}

void UIDestroy::DestroyUIObject(TavixEngine::Object* obj)
{
    if (obj == nullptr)
        return;
    TavixEngine::Object::Destroy(obj);
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(MaskProvider, "TavixEngine.UI", "TavixEngine.UI", "MaskProvider",
                                 MASK_PROVIDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MaskableElement, "TavixEngine.UI", "TavixEngine.UI",
                                 "MaskableElement", MASKABLE_ELEMENT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(MaskableGraphic, "TavixEngine.UI", "TavixEngine.UI",
                                 "MaskableGraphic", MASKABLE_GRAPHIC_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(StencilEntry, "TavixEngine.UI", "TavixEngine.UI", "StencilEntry",
                                 STENCIL_ENTRY_MEMBERS);

// Abstract and sealed together is how .NET metadata marks a static class; UIDestroy carries the
// same flags.
TAVIX_MANAGED_CLASS_REGISTRATION(StencilMaterial, "TavixEngine.UI", "TavixEngine.UI",
                                 "StencilMaterial", STENCIL_MATERIAL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(UIDestroy, "TavixEngine.UI", "TavixEngine.UI", "UIDestroy",
                                 UI_DESTROY_MEMBERS);

#pragma once
// Stencil masking of graphics: a maskable graphic under enabled masks draws
// with a shared copy of its material whose stencil reference is 2^d - 1 for d
// enclosing masks (at most 8), kept in a reference-counted cache. Also the UI
// library's two destroy routines.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/UI/Graphic.h"

namespace TavixEngine::UI
{
#define MASK_PROVIDER_MEMBERS(X) X(Method, MaskEnabled)

// A mask that clips what lies below it.
class MaskProvider
{
    TAVIX_MANAGED_INTERFACE(MaskProvider)

    virtual bool MaskEnabled() = 0;

    TAVIX_MANAGED_MEMBERS(MASK_PROVIDER_MEMBERS)
};

#define MASKABLE_ELEMENT_MEMBERS(X) X(Method, ParentMaskStateChanged)

// Something below a mask that re-evaluates its masking when a mask above changes.
class MaskableElement
{
    TAVIX_MANAGED_INTERFACE(MaskableElement)

    virtual void ParentMaskStateChanged() = 0;

    TAVIX_MANAGED_MEMBERS(MASKABLE_ELEMENT_MEMBERS)
};

#define MASKABLE_GRAPHIC_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeAbstract)                                                               \
    X(Interface, MaskableElement)                                                                  \
    X(Field, bool, m_Maskable, kScriptingFieldPrivate)                                             \
    X(Field, Material*, m_MaskMaterial, kScriptingFieldFamily)                                     \
    X(Field, bool, m_IncludeForMasking, kScriptingFieldFamily)                                     \
    X(Field, int32_t, m_StencilValue, kScriptingFieldPrivate)                                      \
    X(Field, bool, m_ShouldRecalculate, kScriptingFieldFamily)                                     \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_maskable, set_maskable, get_material, set_material, ParentMaskStateChanged,     \
      SetMaterialDirty)                                                                            \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnTransformParentChanged, kScriptingMethodFamily)

class MaskableGraphic : public Graphic, public MaskableElement
{
    TAVIX_MANAGED_CLASS(MaskableGraphic, Graphic)

    void ctor();

    bool get_maskable() const { return m_Maskable; }
    void set_maskable(bool value);
    // Under a mask: the shared stencil copy of the graphic's own material.
    Material* get_material() override;
    void set_material(Material* value) override { Graphic::set_material(value); }
    void ParentMaskStateChanged() override;
    // Also gives back the stencil copy in use.
    void SetMaterialDirty() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

    TAVIX_MANAGED_MEMBERS(MASKABLE_GRAPHIC_MEMBERS)

private:
    // One per ancestor level with an enabled mask, at most 8.
    int32_t GetStencilDepth();
    void UpdateInternalState();
    void ClearMaskMaterial();
};

#define STENCIL_ENTRY_MEMBERS(X)                                                                   \
    X(Field, Material*, baseMat, kScriptingFieldPublic)                                            \
    X(Field, Material*, customMat, kScriptingFieldPublic)                                          \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, int32_t, stencilID, kScriptingFieldPublic)

class StencilEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(StencilEntry, System::Object)

    TAVIX_MANAGED_MEMBERS(STENCIL_ENTRY_MEMBERS)
};

#define STENCIL_MATERIAL_MEMBERS(X)                                                                \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Static, Entries*, m_List, kScriptingFieldPrivate)                                            \
    X(Methods, Add, Remove)

// The shared stencil copies of materials, one per material and stencil ID.
class StencilMaterial : public System::Object
{
    TAVIX_MANAGED_CLASS(StencilMaterial, System::Object)

    using Entries = System::Collections::Generic::List<StencilEntry*>;

    // A copy that draws only where the stencil equals the ID (one more user
    // when it exists); none for an ID below 1, no material, or a material
    // whose shader has no "_Stencil" (with a warning each time).
    static Material* Add(Material* baseMat, int32_t stencilID);
    // One user fewer; the last one destroys the copy.
    static void Remove(Material* customMat);

    TAVIX_MANAGED_MEMBERS(STENCIL_MATERIAL_MEMBERS)

private:
    static Entries* List();
};

#define UI_DESTROY_MEMBERS(X)                                                                      \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(Methods, DestroyObject, DestroyUIObject)

// Destroying objects the UI library made, at the end of the frame.
class UIDestroy : public System::Object
{
    TAVIX_MANAGED_CLASS(UIDestroy, System::Object)

    // A game object leaves its parent first.
    static void DestroyObject(TavixEngine::Object* obj);
    static void DestroyUIObject(TavixEngine::Object* obj);

    TAVIX_MANAGED_MEMBERS(UI_DESTROY_MEMBERS)
};
}  // namespace TavixEngine::UI

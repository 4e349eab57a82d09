#pragma once
// Stencil masking of graphics: a maskable graphic under enabled masks draws
// with a shared copy of its material whose stencil reference is 2^d - 1 for d
// enclosing masks (at most 8), kept in a reference-counted cache. Also the UI
// library's two destroy routines.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/UI/Graphic.h"

namespace TavixEngine::UI
{
// A mask that clips what lies below it.
class MaskProvider
{
    TAVIX_MANAGED_INTERFACE(MaskProvider)

    virtual bool MaskEnabled() = 0;
};

// Something below a mask that re-evaluates its masking when a mask above changes.
class MaskableElement
{
    TAVIX_MANAGED_INTERFACE(MaskableElement)

    virtual void ParentMaskStateChanged() = 0;
};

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

    bool m_Maskable;
    Material* m_MaskMaterial;
    bool m_IncludeForMasking;
    int32_t m_StencilValue;
    bool m_ShouldRecalculate;

private:
    // One per ancestor level with an enabled mask, at most 8.
    int32_t GetStencilDepth();
    void UpdateInternalState();
    void ClearMaskMaterial();
};

class StencilEntry : public System::Object
{
    TAVIX_MANAGED_CLASS(StencilEntry, System::Object)

    Material* baseMat;
    Material* customMat;
    int32_t count;
    int32_t stencilID;
};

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

    static Entries* m_List;

private:
    static Entries* List();
};

// Destroying objects the UI library made, at the end of the frame.
class UIDestroy : public System::Object
{
    TAVIX_MANAGED_CLASS(UIDestroy, System::Object)

    // A game object leaves its parent first.
    static void DestroyObject(TavixEngine::Object* obj);
    static void DestroyUIObject(TavixEngine::Object* obj);
};
}  // namespace TavixEngine::UI

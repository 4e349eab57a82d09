/*
 * Declares a component that sits beside a graphic and is found from below through the MaskProvider
 * interface: MaskableGraphic walks up its parents, and a true answer from MaskEnabled adds one
 * level to its stencil depth. The mask's own graphic is handled apart, through MaterialModifier,
 * where a base material goes in and the one to use comes out. A change of the sibling graphic is
 * passed on as a change of the mask's state.
 */
#pragma once
// Clips the UI below it to the graphic on its own object: the graphic's
// renderer becomes a stencil mask, its material a copy that draws colour or
// not, and raycasts outside its rectangle are refused.

#include "ScriptInterface/UI/MaskableGraphic.h"

namespace TavixEngine::UI
{
// Attribute rows belong to the field above them, so a new field goes after the two rows under
// m_ShowMaskGraphic, not between them. kMenuPath and kFormerShowName have to be declared wherever
// these rows are expanded into code that uses them.
#define MASK_MEMBERS(X)                                                                            \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath>)                    \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, MaskProvider)                                                                     \
    X(Interface, MaterialModifier)                                                                 \
    X(Interface, TavixEngine::RaycastFilter)                                                       \
    X(Interface, GraphicEnableListener)                                                            \
    X(Field, bool, m_ShowMaskGraphic, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Attribute, TavixEngine::FormerlySerializedAsAttribute, &InitFormerName<kFormerShowName>)     \
    X(Field, Material*, m_MaskMaterial, kScriptingFieldPrivate)                                    \
    X(Field, Graphic*, m_Graphic, kScriptingFieldPrivate)                                          \
    X(Field, RectTransform*, m_RectTransform, kScriptingFieldPrivate)                              \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_graphic, get_rectTransform, get_showMaskGraphic, set_showMaskGraphic,           \
      MaskEnabled, OnSiblingGraphicEnabledDisabled, IsRaycastLocationValid, GetModifiedMaterial)   \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)

class Mask : public UIComponent,
             public MaskProvider,
             public MaterialModifier,
             public RaycastFilter,
             public GraphicEnableListener
{
    TAVIX_MANAGED_CLASS(Mask, UIComponent)

    void ctor() { m_ShowMaskGraphic = true; }

    Graphic* get_graphic();
    RectTransform* get_rectTransform();
    bool get_showMaskGraphic() const { return m_ShowMaskGraphic; }
    void set_showMaskGraphic(bool value);

    // Active, with a graphic.
    bool MaskEnabled() override;
    // MaskEnabled depends on the graphic, so elements below may hold a stencil depth that no
    // longer fits once that graphic is switched on or off.
    void OnSiblingGraphicEnabledDisabled() override { NotifyMaskStateChanged(); }
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    Material* GetModifiedMaterial(Material* baseMaterial) override;

    void OnEnable() override;
    void OnDisable() override;

    // The fields, m_ShowMaskGraphic among them, are declared by this expansion, so a field is
    // added in MASK_MEMBERS and not in the class body.
    TAVIX_MANAGED_MEMBERS(MASK_MEMBERS)

private:
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};
}  // namespace TavixEngine::UI

#pragma once
// Clips the UI below it to the graphic on its own object: the graphic's
// renderer becomes a stencil mask, its material a copy that draws colour or
// not, and raycasts outside its rectangle are refused.

#include "Runtime/UI/MaskableGraphic.h"

namespace TavixEngine::UI
{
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
    void OnSiblingGraphicEnabledDisabled() override { NotifyMaskStateChanged(); }
    bool IsRaycastLocationValid(Vector2 sp, Camera* eventCamera) override;
    Material* GetModifiedMaterial(Material* baseMaterial) override;

    void OnEnable() override;
    void OnDisable() override;

    bool m_ShowMaskGraphic;
    Material* m_MaskMaterial;
    Graphic* m_Graphic;
    RectTransform* m_RectTransform;

private:
    void NotifyMaskStateChanged();
    void ClearCachedMaterial();
};
}  // namespace TavixEngine::UI

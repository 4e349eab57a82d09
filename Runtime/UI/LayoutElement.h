#pragma once
// Sizes an object reports to its parent group in place of (or beside) those of
// its other size sources, or takes the object out of the parent's layout.

#include "Runtime/UI/EventData.h"
#include "Runtime/UI/LayoutRebuilder.h"

namespace TavixEngine::UI
{
class LayoutElement : public UIComponent, public LayoutSizeSource, public LayoutIgnorer
{
    TAVIX_MANAGED_CLASS(LayoutElement, UIComponent)

    // Every size -1: not supplied.
    void ctor();

    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    // Above the graphics' and the groups' 0.
    int32_t get_layoutPriority() override { return 1; }
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    void OnEnable() override;
    void OnDisable() override;
    // Both the old parent's layout and the new one's are told.
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    void SetDirty();

    bool m_IgnoreLayout;
    float m_MinWidth;
    float m_MinHeight;
    float m_PreferredWidth;
    float m_PreferredHeight;
    float m_FlexibleWidth;
    float m_FlexibleHeight;

private:
    template <typename T>
    void Set(T& field, T value);
};
}  // namespace TavixEngine::UI

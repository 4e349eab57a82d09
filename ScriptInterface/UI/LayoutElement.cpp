#include "ScriptInterface/UI/LayoutElement.h"

#include "ScriptInterface/ScriptingAPI/SerializationAttributes.h"
#include "ScriptInterface/UI/ComponentAttributes.h"
#include "ScriptInterface/UI/PropertySetter.h"

namespace TavixEngine::UI
{
void LayoutElement::ctor()
{
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
}

template <typename T>
void LayoutElement::Set(T& field, T value)
{
    if (PropertySetter::Set(field, value))
        SetDirty();
}

// clang-format off
void LayoutElement::set_ignoreLayout(bool value) { Set(m_IgnoreLayout, value); }
void LayoutElement::set_minWidth(float value) { Set(m_MinWidth, value); }
void LayoutElement::set_minHeight(float value) { Set(m_MinHeight, value); }
void LayoutElement::set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
void LayoutElement::set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
void LayoutElement::set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
void LayoutElement::set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
// clang-format on

void LayoutElement::OnEnable()
{
    UIComponent::OnEnable();
    SetDirty();
}

void LayoutElement::OnDisable()
{
    SetDirty();
    UIComponent::OnDisable();
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(As<RectTransform>(get_transform()));
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
constexpr char kMenuPath[] = "Layout/Layout Element";
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutElement, "TavixEngine.UI", "TavixEngine.UI", "LayoutElement",
                                 LAYOUT_ELEMENT_MEMBERS);

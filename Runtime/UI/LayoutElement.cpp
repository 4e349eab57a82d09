/*
 * Lets an object state its own layout sizes, or ask to be ignored by layout, and requests a new
 * layout when that changes. The setters share Set, which stores the value and calls SetDirty on a
 * change; enabling and disabling call SetDirty as well. SetDirty is the one place that reaches
 * LayoutRebuilder, and it does nothing while the component is inactive.
 */
#include "Runtime/UI/LayoutElement.h"

#include "Runtime/ScriptingAPI/SerializationAttributes.h"
#include "Runtime/UI/ComponentAttributes.h"
#include "Runtime/UI/PropertySetter.h"

namespace TavixEngine::UI
{
// All six sizes start at -1 rather than 0; m_IgnoreLayout is not assigned here.
void LayoutElement::ctor()
{
    m_MinWidth = -1.0f;
    m_MinHeight = -1.0f;
    m_PreferredWidth = -1.0f;
    m_PreferredHeight = -1.0f;
    m_FlexibleWidth = -1.0f;
    m_FlexibleHeight = -1.0f;
}

// T is deduced from both arguments, so the value must have exactly the field's type: an int passed
// for a float field would not compile.
template <typename T>
void LayoutElement::Set(T& field, T value)
{
    // The field is written before the rebuild is requested. No request is made when
    // PropertySetter::Set returns false.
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
    // Picks up values set while the component was inactive: a minWidth of 50 set then is stored
    // without a request, and this call makes it.
    SetDirty();
}

void LayoutElement::OnDisable()
{
    // Marked before the base class is told, the reverse of the order in OnEnable.
    SetDirty();
    UIComponent::OnDisable();
}

void LayoutElement::SetDirty()
{
    if (!IsActive())
        return;
    // Only marks the object's RectTransform; no sizes are worked out here.
    LayoutRebuilder::MarkLayoutForRebuild(As<RectTransform>(get_transform()));
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

namespace
{
// A named array because the path is passed to InitMenuPath as a template argument.
constexpr char kMenuPath[] = "Layout/Layout Element";
}  // namespace

TAVIX_MANAGED_CLASS_METADATA(LayoutElement, "TavixEngine.UI", "TavixEngine.UI", "LayoutElement")
{
    using C = LayoutElement;
    using TavixEngine::SerializeField;
    b.Attribute<TavixEngine::MenuPathAttribute>(&InitMenuPath<kMenuPath, 140>);
    // SetDirty hands the object's RectTransform to the rebuilder, hence the requirement.
    b.Attribute<TavixEngine::NeedsComponentsAttribute>(&InitNeedsRectTransform);
    b.Interface<LayoutSizeSource>();
    b.Interface<LayoutIgnorer>();
    b.Field("m_IgnoreLayout", &C::m_IgnoreLayout, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_MinWidth", &C::m_MinWidth, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_MinHeight", &C::m_MinHeight, kScriptingFieldPrivate).Attribute<SerializeField>();
    b.Field("m_PreferredWidth", &C::m_PreferredWidth, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_PreferredHeight", &C::m_PreferredHeight, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_FlexibleWidth", &C::m_FlexibleWidth, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Field("m_FlexibleHeight", &C::m_FlexibleHeight, kScriptingFieldPrivate)
        .Attribute<SerializeField>();
    b.Method(".ctor", &C::ctor, kScriptingMethodFamily);
    b.Method("get_ignoreLayout", &C::get_ignoreLayout);
    b.Method("set_ignoreLayout", &C::set_ignoreLayout);
    b.Method("get_minWidth", &C::get_minWidth);
    b.Method("set_minWidth", &C::set_minWidth);
    b.Method("get_minHeight", &C::get_minHeight);
    b.Method("set_minHeight", &C::set_minHeight);
    b.Method("get_preferredWidth", &C::get_preferredWidth);
    b.Method("set_preferredWidth", &C::set_preferredWidth);
    b.Method("get_preferredHeight", &C::get_preferredHeight);
    b.Method("set_preferredHeight", &C::set_preferredHeight);
    b.Method("get_flexibleWidth", &C::get_flexibleWidth);
    b.Method("set_flexibleWidth", &C::set_flexibleWidth);
    b.Method("get_flexibleHeight", &C::get_flexibleHeight);
    b.Method("set_flexibleHeight", &C::set_flexibleHeight);
    // Has a getter but no setter or stored field here, unlike the sizes.
    b.Method("get_layoutPriority", &C::get_layoutPriority);
    b.Method("CalculateLayoutInputHorizontal", &C::CalculateLayoutInputHorizontal);
    b.Method("CalculateLayoutInputVertical", &C::CalculateLayoutInputVertical);
    // Family is the runtime's term for protected: derived script classes can reach these methods,
    // unrelated ones cannot.
    b.Method("OnEnable", &C::OnEnable, kScriptingMethodFamily);
    b.Method("OnDisable", &C::OnDisable, kScriptingMethodFamily);
    b.Method("OnBeforeTransformParentChanged", &C::OnBeforeTransformParentChanged,
             kScriptingMethodFamily);
    b.Method("OnTransformParentChanged", &C::OnTransformParentChanged, kScriptingMethodFamily);
    b.Method("OnDidApplyAnimationProperties", &C::OnDidApplyAnimationProperties,
             kScriptingMethodFamily);
    b.Method("SetDirty", &C::SetDirty, kScriptingMethodFamily);
}

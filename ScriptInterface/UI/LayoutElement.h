/*
 * Stores one flag and six sizes and answers layout queries from them directly, without measuring
 * anything. The flag is read by a layout group while it gathers its children, so it decides
 * whether the sizes matter to that group at all. For a child that takes part, minimum and
 * preferred sizes bound its share while space is short, and the flexible size weighs its share of
 * what is left over. Reparenting and applied animation lead to SetDirty.
 */
#pragma once
// Sizes an object reports to its parent group in place of (or beside) those of
// its other size sources, or takes the object out of the parent's layout.

#include "ScriptInterface/UI/EventData.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"

namespace TavixEngine::UI
{
// The list describes the class to the scripting side and also supplies its data members, since the
// class body declares none itself. An Attribute row belongs to the Field row just before it, so
// the two must move together. The Interface rows repeat the C++ base classes.
#define LAYOUT_ELEMENT_MEMBERS(X)                                                                  \
    X(ClassAttribute, TavixEngine::MenuPathAttribute, &InitMenuPath<kMenuPath, 140>)               \
    X(ClassAttribute, TavixEngine::NeedsComponentsAttribute, &InitNeedsRectTransform)              \
    X(Interface, LayoutSizeSource)                                                                 \
    X(Interface, LayoutIgnorer)                                                                    \
    X(Field, bool, m_IgnoreLayout, kScriptingFieldPrivate)                                         \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_MinWidth, kScriptingFieldPrivate)                                            \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_MinHeight, kScriptingFieldPrivate)                                           \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_PreferredWidth, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_PreferredHeight, kScriptingFieldPrivate)                                     \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_FlexibleWidth, kScriptingFieldPrivate)                                       \
    X(Attribute, SerializeField)                                                                   \
    X(Field, float, m_FlexibleHeight, kScriptingFieldPrivate)                                      \
    X(Attribute, SerializeField)                                                                   \
    X(Constructor, kScriptingMethodFamily)                                                         \
    X(Methods, get_ignoreLayout, set_ignoreLayout, get_minWidth, set_minWidth, get_minHeight,      \
      set_minHeight, get_preferredWidth, set_preferredWidth, get_preferredHeight,                  \
      set_preferredHeight, get_flexibleWidth, set_flexibleWidth, get_flexibleHeight,               \
      set_flexibleHeight, get_layoutPriority, CalculateLayoutInputHorizontal,                      \
      CalculateLayoutInputVertical)                                                                \
    X(Method, OnEnable, kScriptingMethodFamily)                                                    \
    X(Method, OnDisable, kScriptingMethodFamily)                                                   \
    X(Method, OnBeforeTransformParentChanged, kScriptingMethodFamily)                              \
    X(Method, OnTransformParentChanged, kScriptingMethodFamily)                                    \
    X(Method, OnDidApplyAnimationProperties, kScriptingMethodFamily)                               \
    X(Method, SetDirty, kScriptingMethodFamily)

class LayoutElement : public UIComponent, public LayoutSizeSource, public LayoutIgnorer
{
    TAVIX_MANAGED_CLASS(LayoutElement, UIComponent)

    // Every size -1: not supplied.
    void ctor();

    // LayoutGroup::CalculateLayoutInputHorizontal reads this for each active child. When it is
    // true, the child stays out of the group's list: it adds nothing to the totals and is neither
    // sized nor placed.
    bool get_ignoreLayout() override { return m_IgnoreLayout; }
    void set_ignoreLayout(bool value);
    // The size getters return the stored number unclamped, so a -1 goes out as -1 and it is up to
    // the reader to treat it as not supplied.
    float get_minWidth() override { return m_MinWidth; }
    void set_minWidth(float value);
    float get_minHeight() override { return m_MinHeight; }
    void set_minHeight(float value);
    float get_preferredWidth() override { return m_PreferredWidth; }
    void set_preferredWidth(float value);
    float get_preferredHeight() override { return m_PreferredHeight; }
    void set_preferredHeight(float value);
    // A weight, not a length. With 100 units left over and two children of weights 1 and 3, a
    // group's own axis gives them 25 and 75 on top of their preferred sizes.
    float get_flexibleWidth() override { return m_FlexibleWidth; }
    void set_flexibleWidth(float value);
    float get_flexibleHeight() override { return m_FlexibleHeight; }
    void set_flexibleHeight(float value);
    // Above the graphics' and the groups' 0.
    int32_t get_layoutPriority() override { return 1; }
    // The stored sizes are ready to read at any moment, so neither input pass has work to do here,
    // unlike in a group, which must first visit its children.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}

    void OnEnable() override;
    void OnDisable() override;
    // Both the old parent's layout and the new one's are told.
    void OnBeforeTransformParentChanged() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }
    // No old value is compared here, so applied animation values request a layout even when none
    // of the sizes moved.
    void OnDidApplyAnimationProperties() override { SetDirty(); }

    void SetDirty();

    // Expands the list into the fields that the inline getters above read.
    TAVIX_MANAGED_MEMBERS(LAYOUT_ELEMENT_MEMBERS)

private:
    // Shared by setters of different types, bool and float. With no body in this header, it can be
    // instantiated only where its definition is visible.
    template <typename T>
    void Set(T& field, T value);
};
}  // namespace TavixEngine::UI

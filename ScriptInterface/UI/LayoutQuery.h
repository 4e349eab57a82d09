#pragma once
// How large a rect wants to be: per property, the value of the highest
// priority size source of its object that supplies one (a negative value
// supplies nothing), the largest among equal priorities.

#include "Kits/ClassLibrary/SystemDelegate.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/LayoutRebuilder.h"

namespace TavixEngine::UI
{
#define LAYOUT_QUERY_MEMBERS(X)                                                                    \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(StaticAt, "s_MinWidth", &s_MinWidth, kScriptingFieldPrivate)                                 \
    X(StaticAt, "s_MinWidthUnderPreferred", &s_MinWidthUnderPreferred, kScriptingFieldPrivate)     \
    X(StaticAt, "s_PreferredWidth", &s_PreferredWidth, kScriptingFieldPrivate)                     \
    X(StaticAt, "s_FlexibleWidth", &s_FlexibleWidth, kScriptingFieldPrivate)                       \
    X(StaticAt, "s_MinHeight", &s_MinHeight, kScriptingFieldPrivate)                               \
    X(StaticAt, "s_MinHeightUnderPreferred", &s_MinHeightUnderPreferred, kScriptingFieldPrivate)   \
    X(StaticAt, "s_PreferredHeight", &s_PreferredHeight, kScriptingFieldPrivate)                   \
    X(StaticAt, "s_FlexibleHeight", &s_FlexibleHeight, kScriptingFieldPrivate)                     \
    X(ClassInitializer, &LayoutQuery::ClassInit)                                                   \
    X(Methods, GetMinWidth, GetPreferredWidth, GetFlexibleWidth, GetMinHeight, GetPreferredHeight, \
      GetFlexibleHeight, GetMinSize, GetPreferredSize, GetFlexibleSize)

class LayoutQuery : public System::Object
{
    TAVIX_MANAGED_CLASS(LayoutQuery, System::Object)

#define LAYOUT_PROPERTY_MEMBERS(X)                                                                 \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)                                    \
    X(Method, Invoke)

    // One size of a source.
    class LayoutProperty final
        : public System::TypedDelegate<LayoutProperty, float(LayoutSizeSource* source)>
    {
        TAVIX_MANAGED_CLASS(LayoutProperty, System::MulticastDelegate)

        TAVIX_MANAGED_MEMBERS(LAYOUT_PROPERTY_MEMBERS)
    };

    // A null or destroyed rect answers 0 throughout; preferred sizes are never
    // below the minimum.
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // Axis 0 asks for the width, 1 for the height.
    static float GetMinSize(RectTransform* rect, int32_t axis);
    static float GetPreferredSize(RectTransform* rect, int32_t axis);
    static float GetFlexibleSize(RectTransform* rect, int32_t axis);

    static float GetLayoutProperty(RectTransform* rect, LayoutProperty* property,
                                   float defaultValue);
    // source: the size source that supplied the answer, null when none did.
    static float GetLayoutProperty(RectTransform* rect, LayoutProperty* property,
                                   float defaultValue, LayoutSizeSource*& source);

private:
    static void ClassInit();

    TAVIX_MANAGED_MEMBERS(LAYOUT_QUERY_MEMBERS)
};
}  // namespace TavixEngine::UI

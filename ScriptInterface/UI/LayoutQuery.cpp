/*
 * Answers layout size questions by asking the size sources on one object. Each public getter picks
 * a delegate held in a static, and both GetLayoutProperty overloads end in one loop that invokes
 * the delegate on the candidates and keeps the best answer. The delegates are made in ClassInit,
 * so the getters reach them through Query, which has the class initializer run first. No answer is
 * kept between calls: each query on a live rect walks its components again.
 */
#include "ScriptInterface/UI/LayoutQuery.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/UI/ListPool.h"

namespace TavixEngine::UI
{
namespace
{
using Property = LayoutQuery::LayoutProperty;

// Class-wide data, static fields of the managed class so that the collector sees them.
Property* s_MinWidth;
// Bound to the same reader as s_MinWidth. This one serves the lower bound inside
// GetPreferredWidth, while s_MinWidth serves GetMinWidth.
Property* s_MinWidthUnderPreferred;
Property* s_PreferredWidth;
Property* s_FlexibleWidth;
Property* s_MinHeight;
Property* s_MinHeightUnderPreferred;
Property* s_PreferredHeight;
Property* s_FlexibleHeight;

// clang-format off
float MinWidth(LayoutSizeSource* e) { return e->get_minWidth(); }
float PreferredWidth(LayoutSizeSource* e) { return e->get_preferredWidth(); }
float FlexibleWidth(LayoutSizeSource* e) { return e->get_flexibleWidth(); }
float MinHeight(LayoutSizeSource* e) { return e->get_minHeight(); }
float PreferredHeight(LayoutSizeSource* e) { return e->get_preferredHeight(); }
float FlexibleHeight(LayoutSizeSource* e) { return e->get_flexibleHeight(); }
// clang-format on

Property* Made(Property*& property)
{
    ScriptRuntimeRunClassInitializer(LayoutQuery::GetScriptingClassStatic());
    return property;
}

// The static is taken by reference because it may still be null when a getter names it. Made runs
// the class initializer and only then reads the pointer; passed by value, the first call would
// carry the null along.
float Query(RectTransform* rect, Property*& property)
{
    return LayoutQuery::GetLayoutProperty(rect, Made(property), 0.0f);
}
}  // namespace

void LayoutQuery::ClassInit()
{
    s_MinWidth = Property::Bind<&MinWidth>();
    s_MinWidthUnderPreferred = Property::Bind<&MinWidth>();
    s_PreferredWidth = Property::Bind<&PreferredWidth>();
    s_FlexibleWidth = Property::Bind<&FlexibleWidth>();
    s_MinHeight = Property::Bind<&MinHeight>();
    s_MinHeightUnderPreferred = Property::Bind<&MinHeight>();
    s_PreferredHeight = Property::Bind<&PreferredHeight>();
    s_FlexibleHeight = Property::Bind<&FlexibleHeight>();
}

float LayoutQuery::GetMinWidth(RectTransform* rect)
{
    return Query(rect, s_MinWidth);
}

float LayoutQuery::GetPreferredWidth(RectTransform* rect)
{
    // The two queries are separate walks and may be answered by different components. With a
    // minimum of 80 and a preferred width of 50 the answer is 80.
    return std::max(Query(rect, s_MinWidthUnderPreferred), Query(rect, s_PreferredWidth));
}

float LayoutQuery::GetFlexibleWidth(RectTransform* rect)
{
    return Query(rect, s_FlexibleWidth);
}

float LayoutQuery::GetMinHeight(RectTransform* rect)
{
    return Query(rect, s_MinHeight);
}

float LayoutQuery::GetPreferredHeight(RectTransform* rect)
{
    return std::max(Query(rect, s_MinHeightUnderPreferred), Query(rect, s_PreferredHeight));
}

float LayoutQuery::GetFlexibleHeight(RectTransform* rect)
{
    return Query(rect, s_FlexibleHeight);
}

float LayoutQuery::GetMinSize(RectTransform* rect, int32_t axis)
{
    // Any axis other than 0 reads the height.
    return axis == 0 ? GetMinWidth(rect) : GetMinHeight(rect);
}

float LayoutQuery::GetPreferredSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetPreferredWidth(rect) : GetPreferredHeight(rect);
}

float LayoutQuery::GetFlexibleSize(RectTransform* rect, int32_t axis)
{
    return axis == 0 ? GetFlexibleWidth(rect) : GetFlexibleHeight(rect);
}

float LayoutQuery::GetLayoutProperty(RectTransform* rect, LayoutProperty* property,
                                     float defaultValue)
{
    LayoutSizeSource* source = nullptr;
    return GetLayoutProperty(rect, property, defaultValue, source);
}

// Priority outranks size: sources at priority 0 with 30 and 50 give 50, and a further one at
// priority 1 with 10 makes the answer 10.
float LayoutQuery::GetLayoutProperty(RectTransform* rect, LayoutProperty* property,
                                     float defaultValue, LayoutSizeSource*& source)
{
    source = nullptr;
    // A dead rect gives 0 here and not defaultValue, which stands in only when a live rect has no
    // source with a usable value.
    if (!TavixEngine::Object::op_Implicit(rect))
        return 0.0f;
    float result = defaultValue;
    // Starting at the lowest int lets any higher priority win on its first usable value, even one
    // below defaultValue.
    int32_t bestPriority = std::numeric_limits<int32_t>::min();
    using Components = ListPool<Component*>;
    System::Collections::Generic::List<Component*>* components = Components::Get();
    rect->GetComponents(System::TypeOf<LayoutSizeSource>(), components);
    for (int32_t i = 0; i < components->get_Count(); ++i)
    {
        Component* component = components->get_Item(i);
        if (IsDisabledBehaviour(component))
            continue;
        auto* candidate = As<LayoutSizeSource>(component);
        const int32_t priority = candidate->get_layoutPriority();
        if (priority < bestPriority)
            continue;
        const float value = property->Invoke(candidate);
        // Skipped before bestPriority moves, so a high priority source that answers -1 does not
        // shut out lower ones found after it.
        if (value < 0.0f)
            continue;
        // The value test is strict, so on equal priority and equal value the earlier component
        // stays the source.
        if (priority > bestPriority || value > result)
        {
            result = value;
            bestPriority = priority;
            source = candidate;
        }
    }
    Components::Release(components);
    return result;
}
}  // namespace TavixEngine::UI

using namespace TavixEngine::UI;

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutQuery, "TavixEngine.UI", "TavixEngine.UI", "LayoutQuery",
                                 LAYOUT_QUERY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LayoutQuery::LayoutProperty, "TavixEngine.UI", "TavixEngine.UI",
                                 "LayoutQuery/LayoutProperty", LAYOUT_PROPERTY_MEMBERS);

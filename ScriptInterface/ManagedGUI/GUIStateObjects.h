#pragma once
// The script side's store of per-control state objects, the record of one
// trackStyle call, and the stack of open GUI objects.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericStack.h"
#include "Kits/ClassLibrary/SystemActivator.h"
#include "Kits/ClassLibrary/SystemType.h"
#include "ScriptInterface/ScriptingAPI/Geometry.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace TavixEngine
{
#define GUI_CONTROL_STATE_CACHE_MEMBERS(X)                                                         \
    X(Flags, kScriptingTypeAbstract | kScriptingTypeSealed)                                        \
    X(StaticInline, (System::Collections::Generic::Dictionary<int32_t, System::Object*>*),         \
      s_States, kScriptingFieldPrivate)                                                            \
    X(ClassInitializer, &GUIControlStateCache::cctor)                                              \
    X(Method, GetOrCreate)

// One state object per control ID for the life of the process.
class GUIControlStateCache final : public System::Object
{
    TAVIX_MANAGED_CLASS(GUIControlStateCache, System::Object)

    static void cctor();

    // The object under the control ID when its class is exactly the type's;
    // otherwise a new one made by the type's public parameterless constructor,
    // which replaces the entry. A type that cannot be made raises, and the
    // entry stays as it was.
    static System::Object* GetOrCreate(System::Type* type, int32_t controlID);

    TAVIX_MANAGED_MEMBERS(GUI_CONTROL_STATE_CACHE_MEMBERS)
};

#define GUI_SLIDER_RECORD_MEMBERS(X)                                                               \
    X(Field, Rect, position, kScriptingFieldPrivate)                                               \
    X(Field, float, value, kScriptingFieldPrivate)                                                 \
    X(Field, float, size, kScriptingFieldPrivate)                                                  \
    X(Field, float, start, kScriptingFieldPrivate)                                                 \
    X(Field, float, end, kScriptingFieldPrivate)                                                   \
    X(Field, GUIStyle*, trackStyle, kScriptingFieldPrivate)                                        \
    X(Field, GUIStyle*, thumbStyle, kScriptingFieldPrivate)                                        \
    X(Field, bool, horizontal, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, controlID, kScriptingFieldPrivate)                                           \
    X(Constructor)

struct GUISliderRecord
{
    TAVIX_MANAGED_STRUCT(GUISliderRecord)

    void ctor(Rect position_, float value_, float size_, float start_, float end_,
              GUIStyle* trackStyle_, GUIStyle* thumbStyle_, bool horizontal_, int32_t controlID_)
    {
        position = position_;
        value = value_;
        size = size_;
        start = start_;
        end = end_;
        trackStyle = trackStyle_;
        thumbStyle = thumbStyle_;
        horizontal = horizontal_;
        controlID = controlID_;
    }

    TAVIX_MANAGED_MEMBERS(GUI_SLIDER_RECORD_MEMBERS)
};
static_assert(offsetof(GUISliderRecord, value) == 16);
static_assert(offsetof(GUISliderRecord, end) == 28);
static_assert(offsetof(GUISliderRecord, trackStyle) == 32);
static_assert(offsetof(GUISliderRecord, thumbStyle) == 40);
static_assert(offsetof(GUISliderRecord, horizontal) == 48);
static_assert(sizeof(bool) == 1);
static_assert(offsetof(GUISliderRecord, controlID) == 52);
static_assert(sizeof(GUISliderRecord) == 56);

#define GUI_OBJECT_STACK_MEMBERS(X) X(Constructor)

// The stack of the GUI's open scroll views and layout groups.
class GUIObjectStack final : public System::Collections::Stack
{
    TAVIX_MANAGED_CLASS(GUIObjectStack, System::Collections::Stack)

    void ctor() { Stack::ctor(); }

    TAVIX_MANAGED_MEMBERS(GUI_OBJECT_STACK_MEMBERS)
};
}  // namespace TavixEngine

#pragma once
// Attributes that annotate the engine interface and script fields: markers of
// internal calls and menu places, and the texts and ranges that tools show
// beside a field. Nothing at run time reads them, except
// FormerlySerializedAsAttribute, through which loading accepts a field's
// former serialized name.

#include "Kits/ClassLibrary/SystemString.h"

namespace TavixEngine
{
// Marks an engine interface method implemented by an internal call.
class InternalCallMarker : public System::Object
{
    TAVIX_MANAGED_CLASS(InternalCallMarker, System::Object)
};

#define NUMBERED_ATTRIBUTE_MEMBERS(X) X(Field, int32_t, value, kScriptingFieldPublic)

class NumberedAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(NumberedAttribute, System::Object)

    void ctor() { value = 1; }

    TAVIX_MANAGED_MEMBERS(NUMBERED_ATTRIBUTE_MEMBERS)
};

#define MENU_PATH_ATTRIBUTE_MEMBERS(X)                                                             \
    X(Field, System::String*, path, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, order, kScriptingFieldPrivate)

// The place of a script class in the component menu, e.g. "UI/Image".
class MenuPathAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(MenuPathAttribute, System::Object)

    void ctor(System::String* path_) { ctor(path_, 0); }
    void ctor(System::String* path_, int32_t order_)
    {
        path = path_;
        order = order_;
    }

    TAVIX_MANAGED_MEMBERS(MENU_PATH_ATTRIBUTE_MEMBERS)
};

// Marks an assembly built for the editor.
class AssemblyIsEditorAssembly : public System::Object
{
    TAVIX_MANAGED_CLASS(AssemblyIsEditorAssembly, System::Object)
};

class PlainMarkerAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(PlainMarkerAttribute, System::Object)
};

#define DEFAULT_VALUE_TEXT_MEMBERS(X)                                                              \
    X(Field, System::String*, value, kScriptingFieldPrivate)                                       \
    X(Methods, Equals, GetHashCode)

// The default value of a parameter or field as text; equal when the texts are.
class DefaultValueText : public System::Object
{
    TAVIX_MANAGED_CLASS(DefaultValueText, System::Object)

    void ctor(System::String* value_) { value = value_; }
    System::String* get_Value() { return value; }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

    TAVIX_MANAGED_MEMBERS(DEFAULT_VALUE_TEXT_MEMBERS)
};

#define ENUM_VALUE_TEXT_MEMBERS(X) X(Field, System::String*, value, kScriptingFieldPrivate)

// The text form of an enumeration value.
class EnumValueText : public System::Object
{
    TAVIX_MANAGED_CLASS(EnumValueText, System::Object)

    void ctor(System::Object* enumValue) { value = enumValue->ToString(); }

    TAVIX_MANAGED_MEMBERS(ENUM_VALUE_TEXT_MEMBERS)
};

#define TOOLTIP_TEXT_MEMBERS(X) X(Field, System::String*, text, kScriptingFieldPublic)

class TooltipText : public System::Object
{
    TAVIX_MANAGED_CLASS(TooltipText, System::Object)

    void ctor(System::String* text_) { text = text_; }

    TAVIX_MANAGED_MEMBERS(TOOLTIP_TEXT_MEMBERS)
};

#define OBSOLETE_TEXT_MEMBERS(X) X(Field, System::String*, message, kScriptingFieldPublic)

// Marks a member kept only for old scripts, with the text telling what replaces it.
class ObsoleteText : public System::Object
{
    TAVIX_MANAGED_CLASS(ObsoleteText, System::Object)

    void ctor(System::String* message_) { message = message_; }

    TAVIX_MANAGED_MEMBERS(OBSOLETE_TEXT_MEMBERS)
};

#define HEADER_TEXT_MEMBERS(X) X(Field, System::String*, text, kScriptingFieldPublic)

class HeaderText : public System::Object
{
    TAVIX_MANAGED_CLASS(HeaderText, System::Object)

    void ctor(System::String* text_) { text = text_; }

    TAVIX_MANAGED_MEMBERS(HEADER_TEXT_MEMBERS)
};

#define VALUE_RANGE_MEMBERS(X)                                                                     \
    X(Field, float, min, kScriptingFieldPublic)                                                    \
    X(Field, float, max, kScriptingFieldPublic)

class ValueRange : public System::Object
{
    TAVIX_MANAGED_CLASS(ValueRange, System::Object)

    void ctor(float min_, float max_)
    {
        min = min_;
        max = max_;
    }

    TAVIX_MANAGED_MEMBERS(VALUE_RANGE_MEMBERS)
};

#define SPACING_AMOUNT_MEMBERS(X) X(Field, float, height, kScriptingFieldPublic)

class SpacingAmount : public System::Object
{
    TAVIX_MANAGED_CLASS(SpacingAmount, System::Object)

    void ctor(float height_) { height = height_; }

    TAVIX_MANAGED_MEMBERS(SPACING_AMOUNT_MEMBERS)
};

#define LINE_COUNT_RANGE_MEMBERS(X)                                                                \
    X(Field, int32_t, minLines, kScriptingFieldPublic)                                             \
    X(Field, int32_t, maxLines, kScriptingFieldPublic)

class LineCountRange : public System::Object
{
    TAVIX_MANAGED_CLASS(LineCountRange, System::Object)

    void ctor(int32_t minLines_, int32_t maxLines_)
    {
        minLines = minLines_;
        maxLines = maxLines_;
    }

    TAVIX_MANAGED_MEMBERS(LINE_COUNT_RANGE_MEMBERS)
};

#define FORMERLY_SERIALIZED_AS_ATTRIBUTE_MEMBERS(X)                                                \
    X(Field, System::String*, m_oldName, kScriptingFieldPrivate)                                   \
    X(Method, get_oldName)

// A former serialized name of the field; loading accepts data stored under it.
class FormerlySerializedAsAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(FormerlySerializedAsAttribute, System::Object)

    void ctor(System::String* oldName) { m_oldName = oldName; }
    System::String* get_oldName() { return m_oldName; }

    TAVIX_MANAGED_MEMBERS(FORMERLY_SERIALIZED_AS_ATTRIBUTE_MEMBERS)
};
}  // namespace TavixEngine

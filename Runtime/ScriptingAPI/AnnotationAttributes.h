#pragma once
// Attributes that annotate the engine interface and script fields: markers of
// internal calls and menu places, and the texts and ranges that tools show
// beside a field. Nothing at run time reads them, except
// FormerlySerializedAsAttribute, through which loading accepts a field's
// former serialized name.

#include "Platform/ClassLibrary/SystemString.h"

namespace TavixEngine
{
// Marks an engine interface method implemented by an internal call.
class InternalCallMarker : public System::Object
{
    TAVIX_MANAGED_CLASS(InternalCallMarker, System::Object)
};

class NumberedAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(NumberedAttribute, System::Object)

    void ctor() { value = 1; }

    int32_t value;
};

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

    System::String* path;
    int32_t order;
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

// The default value of a parameter or field as text; equal when the texts are.
class DefaultValueText : public System::Object
{
    TAVIX_MANAGED_CLASS(DefaultValueText, System::Object)

    void ctor(System::String* value_) { value = value_; }
    System::String* get_Value() { return value; }
    bool Equals(System::Object* other) override;
    int32_t GetHashCode() override;

    System::String* value;
};

// The text form of an enumeration value.
class EnumValueText : public System::Object
{
    TAVIX_MANAGED_CLASS(EnumValueText, System::Object)

    void ctor(System::Object* enumValue) { value = enumValue->ToString(); }

    System::String* value;
};

class TooltipText : public System::Object
{
    TAVIX_MANAGED_CLASS(TooltipText, System::Object)

    void ctor(System::String* text_) { text = text_; }

    System::String* text;
};

// Marks a member kept only for old scripts, with the text telling what replaces it.
class ObsoleteText : public System::Object
{
    TAVIX_MANAGED_CLASS(ObsoleteText, System::Object)

    void ctor(System::String* message_) { message = message_; }

    System::String* message;
};

class HeaderText : public System::Object
{
    TAVIX_MANAGED_CLASS(HeaderText, System::Object)

    void ctor(System::String* text_) { text = text_; }

    System::String* text;
};

class ValueRange : public System::Object
{
    TAVIX_MANAGED_CLASS(ValueRange, System::Object)

    void ctor(float min_, float max_)
    {
        min = min_;
        max = max_;
    }

    float min;
    float max;
};

class SpacingAmount : public System::Object
{
    TAVIX_MANAGED_CLASS(SpacingAmount, System::Object)

    void ctor(float height_) { height = height_; }

    float height;
};

class LineCountRange : public System::Object
{
    TAVIX_MANAGED_CLASS(LineCountRange, System::Object)

    void ctor(int32_t minLines_, int32_t maxLines_)
    {
        minLines = minLines_;
        maxLines = maxLines_;
    }

    int32_t minLines;
    int32_t maxLines;
};

// A former serialized name of the field; loading accepts data stored under it.
class FormerlySerializedAsAttribute : public System::Object
{
    TAVIX_MANAGED_CLASS(FormerlySerializedAsAttribute, System::Object)

    void ctor(System::String* oldName) { m_oldName = oldName; }
    System::String* get_oldName() { return m_oldName; }

    System::String* m_oldName;
};
}  // namespace TavixEngine

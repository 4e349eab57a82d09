#include "Runtime/ScriptingAPI/AnnotationAttributes.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace TavixEngine
{
bool DefaultValueText::Equals(System::Object* other)
{
    auto* text = As<DefaultValueText>(other);
    if (text == nullptr)
        return false;
    if (value == nullptr || text->value == nullptr)
        return value == text->value;
    return value->Equals(text->value);
}

// Texts without a value are all equal, so they share one hash.
int32_t DefaultValueText::GetHashCode()
{
    return value != nullptr ? value->GetHashCode() : 0;
}
}  // namespace TavixEngine

using namespace TavixEngine;

TAVIX_MANAGED_CLASS_METADATA(InternalCallMarker, "TavixEngine", "TavixEngine", "InternalCallMarker")
{
}
TAVIX_MANAGED_CLASS_METADATA(NumberedAttribute, "TavixEngine", "TavixEngine", "NumberedAttribute")
{
    b.Field("value", &NumberedAttribute::value);
}
TAVIX_MANAGED_CLASS_METADATA(MenuPathAttribute, "TavixEngine", "TavixEngine", "MenuPathAttribute")
{
    b.Field("path", &MenuPathAttribute::path, kScriptingFieldPrivate);
    b.Field("order", &MenuPathAttribute::order, kScriptingFieldPrivate);
}
TAVIX_MANAGED_CLASS_METADATA(AssemblyIsEditorAssembly, "TavixEngine", "TavixEngine",
                             "AssemblyIsEditorAssembly")
{
}
TAVIX_MANAGED_CLASS_METADATA(PlainMarkerAttribute, "TavixEngine", "TavixEngine",
                             "PlainMarkerAttribute")
{
}
TAVIX_MANAGED_CLASS_METADATA(DefaultValueText, "TavixEngine", "TavixEngine", "DefaultValueText")
{
    b.Field("value", &DefaultValueText::value, kScriptingFieldPrivate);
    b.Method("Equals", &DefaultValueText::Equals);
    b.Method("GetHashCode", &DefaultValueText::GetHashCode);
}
TAVIX_MANAGED_CLASS_METADATA(EnumValueText, "TavixEngine", "TavixEngine", "EnumValueText")
{
    b.Field("value", &EnumValueText::value, kScriptingFieldPrivate);
}
TAVIX_MANAGED_CLASS_METADATA(TooltipText, "TavixEngine", "TavixEngine", "TooltipText")
{
    b.Field("text", &TooltipText::text);
}
TAVIX_MANAGED_CLASS_METADATA(ObsoleteText, "TavixEngine", "TavixEngine", "ObsoleteText")
{
    b.Field("message", &ObsoleteText::message);
}
TAVIX_MANAGED_CLASS_METADATA(HeaderText, "TavixEngine", "TavixEngine", "HeaderText")
{
    b.Field("text", &HeaderText::text);
}
TAVIX_MANAGED_CLASS_METADATA(ValueRange, "TavixEngine", "TavixEngine", "ValueRange")
{
    b.Field("min", &ValueRange::min);
    b.Field("max", &ValueRange::max);
}
TAVIX_MANAGED_CLASS_METADATA(SpacingAmount, "TavixEngine", "TavixEngine", "SpacingAmount")
{
    b.Field("height", &SpacingAmount::height);
}
TAVIX_MANAGED_CLASS_METADATA(LineCountRange, "TavixEngine", "TavixEngine", "LineCountRange")
{
    b.Field("minLines", &LineCountRange::minLines);
    b.Field("maxLines", &LineCountRange::maxLines);
}
TAVIX_MANAGED_CLASS_METADATA(FormerlySerializedAsAttribute, "TavixEngine", "TavixEngine",
                             "FormerlySerializedAsAttribute")
{
    b.Field("m_oldName", &FormerlySerializedAsAttribute::m_oldName, kScriptingFieldPrivate);
    b.Method("get_oldName", &FormerlySerializedAsAttribute::get_oldName);
}

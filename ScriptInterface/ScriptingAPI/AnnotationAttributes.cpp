#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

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

TAVIX_MANAGED_CLASS_REGISTRATION(InternalCallMarker, "TavixEngine", "TavixEngine",
                                 "InternalCallMarker", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(NumberedAttribute, "TavixEngine", "TavixEngine",
                                 "NumberedAttribute", NUMBERED_ATTRIBUTE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(MenuPathAttribute, "TavixEngine", "TavixEngine",
                                 "MenuPathAttribute", MENU_PATH_ATTRIBUTE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(AssemblyIsEditorAssembly, "TavixEngine", "TavixEngine",
                                 "AssemblyIsEditorAssembly", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(PlainMarkerAttribute, "TavixEngine", "TavixEngine",
                                 "PlainMarkerAttribute", TAVIX_NO_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(DefaultValueText, "TavixEngine", "TavixEngine", "DefaultValueText",
                                 DEFAULT_VALUE_TEXT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(EnumValueText, "TavixEngine", "TavixEngine", "EnumValueText",
                                 ENUM_VALUE_TEXT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(TooltipText, "TavixEngine", "TavixEngine", "TooltipText",
                                 TOOLTIP_TEXT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ObsoleteText, "TavixEngine", "TavixEngine", "ObsoleteText",
                                 OBSOLETE_TEXT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(HeaderText, "TavixEngine", "TavixEngine", "HeaderText",
                                 HEADER_TEXT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(ValueRange, "TavixEngine", "TavixEngine", "ValueRange",
                                 VALUE_RANGE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(SpacingAmount, "TavixEngine", "TavixEngine", "SpacingAmount",
                                 SPACING_AMOUNT_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(LineCountRange, "TavixEngine", "TavixEngine", "LineCountRange",
                                 LINE_COUNT_RANGE_MEMBERS);
TAVIX_MANAGED_CLASS_REGISTRATION(FormerlySerializedAsAttribute, "TavixEngine", "TavixEngine",
                                 "FormerlySerializedAsAttribute",
                                 FORMERLY_SERIALIZED_AS_ATTRIBUTE_MEMBERS);

/*
 * Checks that DefaultValueText compares and hashes by its text, and that the annotation classes
 * can be found by name in the script image and start with their default field values.
 */
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "ScriptInterface/ScriptingAPI/AnnotationAttributes.h"

using namespace TavixEngine;

TEST(AnnotationAttributes, DefaultValueTextsAreEqualWhenTheirTextsAre)
{
    // A null value makes an object whose text is null, which is not the same as the null object in
    // the last row.
    auto text = [](const char* value)
    { return New<DefaultValueText>(value != nullptr ? System::String::New(value) : nullptr); };
    struct Case
    {
        DefaultValueText* a;
        System::Object* b;
        bool equal;
    } cases[] = {
        {text("true"), text("true"), true},
        {text("true"), text("false"), false},
        {text(nullptr), text(nullptr), true},
        {text(nullptr), text("true"), false},
        {text("true"), text(nullptr), false},
        {text("true"), System::String::New("true"), false},  // another class
        {text("true"), nullptr, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a->Equals(c.b), c.equal);
        // Equal objects must share a hash code, while unequal ones may collide, so only the equal
        // rows are compared. The row of two null texts also makes GetHashCode cope with a null
        // text.
        if (c.equal)
        {
            EXPECT_EQ(c.a->GetHashCode(), c.b->GetHashCode());
        }
    }
    // The hash is that of the text alone, even though Equals turns down a plain string with the
    // same characters.
    EXPECT_EQ(text("true")->GetHashCode(), System::String::New("true")->GetHashCode());
}

TEST(AnnotationAttributes, ClassesByNameWithTheirConstructorDefaults)
{
    ScriptingImage* image = ScriptRuntimeFindImage("TavixEngine");
    ASSERT_NE(image, nullptr);
    // Each lookup must give the very class object that the C++ type holds, so a class registered
    // under another namespace or image fails here.
    for (ScriptingClass* klass :
         {InternalCallMarker::GetScriptingClassStatic(),
          NumberedAttribute::GetScriptingClassStatic(),
          MenuPathAttribute::GetScriptingClassStatic(),
          PlainMarkerAttribute::GetScriptingClassStatic(),
          DefaultValueText::GetScriptingClassStatic(), EnumValueText::GetScriptingClassStatic(),
          TooltipText::GetScriptingClassStatic(), ObsoleteText::GetScriptingClassStatic(),
          HeaderText::GetScriptingClassStatic(), ValueRange::GetScriptingClassStatic(),
          SpacingAmount::GetScriptingClassStatic(), LineCountRange::GetScriptingClassStatic(),
          FormerlySerializedAsAttribute::GetScriptingClassStatic()})
        EXPECT_EQ(ScriptRuntimeClassFromName(image, "TavixEngine", klass->name), klass)
            << klass->name;
    EXPECT_EQ(New<NumberedAttribute>()->value, 1);
    EXPECT_EQ(New<MenuPathAttribute>(System::String::New("UI/Image"))->order, 0);
}

/*
 * Checks two small stores used by the shader reader: the registry that turns tag names and tag
 * values into IDs, and the list that collects shader errors. Words that differ only in ASCII case
 * share an ID, so tags can be compared as numbers. The error list drops repeated entries and keeps
 * the rest in a fixed order that does not depend on when they were added.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTagName.h"

namespace
{
TEST(ShaderTagName, NamesAndValuesShareOneCaseInsensitiveRegistry)
{
    EXPECT_EQ(ShaderTagName::Intern("lightmode"), kTagLightMode);
    EXPECT_EQ(ShaderTagName::Intern("LightMode"), kTagLightMode);
    EXPECT_EQ(ShaderTagName::GetName(kTagLightMode), "LIGHTMODE");
    EXPECT_EQ(ShaderTagName::Intern("ShadowCaster"), kTagValueShadowCaster);
    EXPECT_EQ(ShaderTagName::Intern("TRUE"), kTagValueTrue);
    EXPECT_EQ(ShaderTagName::Intern("vertexlmrgbm"), kTagValueVertexLMRGBM);
    EXPECT_EQ(ShaderTagName::Intern("ShadowSupport"), kTagShadowSupport);
    // An ID that was never handed out gives this placeholder, not an empty name.
    EXPECT_EQ(ShaderTagName::GetName(100000), "<unknown tag>");
    // Only A-Z fold: a byte above 127 is compared as it is.
    EXPECT_NE(ShaderTagName::Intern("\xC3\x89t\xC3\xA9"),
              ShaderTagName::Intern("\xC3\xA9t\xC3\xA9"));
}

TEST(ShaderTagName, ANewWordGetsTheNextIDOnce)
{
    // Started afresh: the first word after the built-ins gets 12.
    ShaderTagName::Cleanup();
    // The built-ins have to go back in first: they take the IDs below 12, which the kTag constants
    // rely on.
    ShaderTagName::InitializeBuiltinTags();
    EXPECT_EQ(ShaderTagName::Intern("RenderType"), 12);
    EXPECT_EQ(ShaderTagName::Intern("RENDERTYPE"), 12);
    // The spelling seen first is kept; the later RENDERTYPE finds the word without renaming it.
    EXPECT_EQ(ShaderTagName::GetName(12), "RenderType");
    EXPECT_EQ(ShaderTagName::Intern("Opaque"), 13);
}

// The fields of an error that the order test compares, with an equality that covers all three.
struct Entry
{
    std::string message;
    int line;
    bool warning;
    friend bool operator==(const Entry&, const Entry&) = default;
};

std::vector<Entry> Entries(const Shadron::ShaderErrors& errors)
{
    std::vector<Entry> entries;
    for (const Shadron::ShaderError& error : errors.GetErrors())
        entries.push_back({error.message.c_str(), error.line, error.warning});
    return entries;
}

TEST(ShaderErrors, ErrorsComeFirstThenByLineAndDuplicatesAreKeptOnce)
{
    Shadron::ShaderErrors errors;
    errors.AddError("can't fallback to the same shader name 'A'", 0, true);
    // Warnings alone do not count as errors.
    EXPECT_FALSE(errors.HasErrors());
    // Same message, line and kind as the entry before, so it is not added again. The two "Parse
    // error" entries below differ in line and both stay.
    errors.AddError("can't fallback to the same shader name 'A'", 0, true);
    errors.AddError("Parse error", 12, false);
    errors.AddError("Parse error", 3, false);
    errors.AddError("No subshaders can run on this graphics card", -1, true);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_EQ(Entries(errors),
              (std::vector<Entry>{{"Parse error", 3, false},
                                  {"Parse error", 12, false},
                                  {"No subshaders can run on this graphics card", -1, true},
                                  {"can't fallback to the same shader name 'A'", 0, true}}));
    for (const Shadron::ShaderError& error : errors.GetErrors())
    {
        // AddError was given no platform, so it reads -1, and the file and details stay empty.
        EXPECT_EQ(error.platform, -1);
        EXPECT_TRUE(error.file.empty());
        EXPECT_TRUE(error.messageDetails.empty());
    }
    errors.Clear();
    EXPECT_TRUE(errors.GetErrors().empty());
    EXPECT_FALSE(errors.HasErrors());
}
}  // namespace

// Script contents: their constructors and shared temporaries, and the engine's
// view of one.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIContentFromScript.h"

namespace
{
using System::String;
using TavixEngine::GUIContent;

std::string UTF8(String* text)
{
    return text != nullptr ? text->ToUTF8() : "<null>";
}

// Narrows each UTF-16 unit to one char, which is right for ASCII alone; the texts in these tests
// are ASCII. It goes by the length and needs no terminator.
std::string UTF8(const UTF16String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.length; ++i)
        out += char(text.text[i]);
    return out;
}

// A managed texture whose engine object lives (or was destroyed).
TavixEngine::Texture* Image(int32_t instanceID, bool alive)
{
    // Just its address is used, as a non-null engine pointer for a live texture.
    static int s_EngineObject;
    auto* image = static_cast<TavixEngine::Texture*>(
        ScriptRuntimeNewObject(TavixEngine::Texture2D::GetScriptingClassStatic()));
    // The ID is set for a destroyed texture too, so a conversion that looked at the ID alone would
    // wrongly show the image.
    image->m_InstanceID = instanceID;
    image->m_CachedPtr = alive ? &s_EngineObject : nullptr;
    return image;
}

TEST(ScriptGUIContent, ConstructorsStartEmptyAndCopyAllThreeFields)
{
    GUIContent* empty = New<GUIContent>();
    EXPECT_EQ(UTF8(empty->m_Text), "");
    EXPECT_EQ(UTF8(empty->m_Tooltip), "");
    EXPECT_EQ(empty->m_Image, nullptr);

    GUIContent* play = New<GUIContent>(String::New("Play"));
    EXPECT_EQ(UTF8(play->m_Text), "Play");
    EXPECT_EQ(UTF8(play->m_Tooltip), "");

    play->m_Image = Image(7, true);
    play->m_Tooltip = String::New("Starts");
    GUIContent* copy = New<GUIContent>(play);
    // Compares pointers, not characters: the copy shares the strings and the texture with its
    // source.
    EXPECT_EQ(copy->m_Text, play->m_Text);
    EXPECT_EQ(copy->m_Image, play->m_Image);
    EXPECT_EQ(copy->m_Tooltip, play->m_Tooltip);
}

TEST(ScriptGUIContent, TemporariesAreSharedUntilTheCacheIsCleared)
{
    GUIContent* text = GUIContent::Temp(String::New("A"));
    // Leaves a tooltip behind so that the next Temp call has something to reset.
    text->m_Tooltip = String::New("left over");
    EXPECT_EQ(GUIContent::Temp(String::New("B")), text);
    EXPECT_EQ(UTF8(text->m_Text), "B");
    EXPECT_EQ(UTF8(text->m_Tooltip), "");

    TavixEngine::Texture* picture = Image(9, true);
    GUIContent* image = GUIContent::Temp(picture);
    // Text and image temporaries are separate objects, so making one must not disturb the other.
    EXPECT_NE(image, text);
    EXPECT_EQ(image->m_Image, picture);
    EXPECT_EQ(UTF8(text->m_Text), "B");  // the text content is another one

    ASSERT_NE(GUIContent::none, nullptr);
    EXPECT_EQ(UTF8(GUIContent::none->m_Text), "");
    EXPECT_NE(GUIContent::none, text);
    EXPECT_NE(GUIContent::none, image);

    // Clearing empties the shared objects in place, so pointers taken earlier see it. Text becomes
    // null while the tooltip becomes an empty string, and none keeps its empty text.
    GUIContent::ClearStaticCache();
    for (GUIContent* shared : {text, image, GUIContent::s_TextImage})
    {
        EXPECT_EQ(shared->m_Text, nullptr);
        EXPECT_EQ(shared->m_Image, nullptr);
        EXPECT_EQ(UTF8(shared->m_Tooltip), "");
    }
    EXPECT_EQ(UTF8(GUIContent::none->m_Text), "");
}

// Runs four cases through two conversions, each with and without owned texts, 16 runs in all. Each
// run checks the shown fields, who owns the characters and that the result is the shared object.
TEST(EngineGUIContent, AScriptContentBecomesTheSharedTemporary)
{
    struct Case
    {
        const char* name;
        const char* text;  // null: no string
        const char* tooltip;
        int image;  // 0 none, 1 alive, 2 destroyed
        const char* shownText;
        const char* shownTooltip;
        int32_t shownImage;
    };
    // Both image cases carry ID 42, but a destroyed image must show as 0. Null strings must come
    // out as empty texts, not as an error.
    const Case cases[] = {
        {"text, tooltip and a live image", "Play", "Starts", 1, "Play", "Starts", 42},
        {"a destroyed image", "Play", "", 2, "Play", "", 0},
        {"no image", "", "Tip", 0, "", "Tip", 0},
        {"missing strings", nullptr, nullptr, 1, "", "", 42},
    };
    // The conversion of every control's call (inline) and the general one;
    // each also when the temporary owns texts that someone copied into it.
    using Conversion = ::GUIContent& (*)(GUIContent*);
    const Conversion conversions[] = {&TavixEngine::GUIContentFromScript,
                                      &::GUIContent::FromScript};
    for (const Conversion convert : conversions)
        for (const bool owned : {false, true})
            for (const Case& c : cases)
            {
                SCOPED_TRACE(std::string(c.name) + (owned ? ", over owned texts" : "") +
                             (convert == conversions[0] ? ", inline" : ""));
                // Puts owned strings into the shared temporary before converting, so the
                // conversion has to replace them and clear their owns flags.
                if (owned)
                {
                    TavixEngine::g_ScriptGUIContentTemporary.text = UTF16String("old text");
                    TavixEngine::g_ScriptGUIContentTemporary.tooltip = UTF16String("old tip");
                }
                GUIContent* content = New<GUIContent>();
                content->m_Text = c.text != nullptr ? String::New(c.text) : nullptr;
                content->m_Tooltip = c.tooltip != nullptr ? String::New(c.tooltip) : nullptr;
                content->m_Image = c.image == 0 ? nullptr : Image(42, c.image == 1);
                ::GUIContent& shown = convert(content);
                EXPECT_EQ(UTF8(shown.text), c.shownText);
                EXPECT_EQ(UTF8(shown.tooltip), c.shownTooltip);
                EXPECT_EQ(shown.image, c.shownImage);
                // The texts are the script's own characters, not copies.
                if (c.text != nullptr && *c.text != '\0')
                {
                    // Equal addresses prove that nothing was copied. The shown text is therefore
                    // usable only as long as the script's string is.
                    EXPECT_EQ(static_cast<const void*>(shown.text.text),
                              static_cast<const void*>(content->m_Text->GetChars()));
                }
                // The characters belong to the script string, so a temporary that claimed to own
                // them could free memory that is not its own.
                EXPECT_FALSE(shown.text.owns);
                EXPECT_FALSE(shown.tooltip.owns);
                // A second conversion returns the same object, so a caller cannot hold two
                // converted contents at once.
                EXPECT_EQ(&convert(content), &shown);
            }
    // None of the cases may log anything, including those with null strings or a destroyed image.
    EXPECT_TRUE(TestLog::Reports().empty());
}

TEST(EngineGUIContent, NullWarnsAndShowsNothing)
{
    // Fills the shared temporary with a text and image 5 first. The empty results below then show
    // that null clears old contents and does not merely find them empty.
    GUIContent* content = New<GUIContent>(String::New("Before"));
    content->m_Image = Image(5, true);
    ::GUIContent::FromScript(content);
    // Registered before the call that logs the warning.
    TestLog::ExpectWarning("GUIContent is null. Use GUIContent.none.");
    ::GUIContent& shown = ::GUIContent::FromScript(nullptr);
    EXPECT_EQ(UTF8(shown.text), "");
    EXPECT_EQ(UTF8(shown.tooltip), "");
    EXPECT_EQ(shown.image, 0);
    // Exactly one report: the valid conversion before it logged nothing, and null warns once.
    EXPECT_EQ(TestLog::Reports().size(), 1u);
}
}  // namespace

// TavixEngine.TouchScreenKeyboard over a recording front end: the three Create
// forms, the calls on the record, a destroyed keyboard's neutral answers, and
// the platforms that have a keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TouchScreenKeyboard.h"

namespace
{
using TavixEngine::TouchScreenKeyboard;
using TavixEngine::TouchScreenKeyboardType;

// The front-end calls in the order they arrive. It is global because the lambdas that fill it
// capture nothing.
std::vector<std::string> s_Calls;
// Stands for the native keyboard: only its address is used, and its value is not read.
int s_Record = 7;

// One digit per flag, so that four flags join into a compact group such as 1000.
std::string Flag(bool value)
{
    return value ? "1" : "0";
}

class TouchScreenKeyboardTest : public ::testing::Test
{
protected:
    // The initialiser copies the current table before the body replaces its entries; the
    // destructor writes that copy back.
    TouchScreenKeyboardTest()
        : m_Saved(TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests())
    {
        // The list outlives each fixture, so entries left by an earlier test have to go.
        s_Calls.clear();
        TavixEngine::TouchScreenKeyboardFrontEndCalls& calls =
            TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests();
        // Logs the text, the type number, the flags in the order autocorrection, multiline,
        // secure, alert, and then the placeholder.
        calls.create = [](const std::string& text, int32_t type, bool autocorrection,
                          bool multiline, bool secure, bool alert,
                          const std::string& placeholder) -> void*
        {
            s_Calls.push_back("create '" + text + "' " + std::to_string(type) + " " +
                              Flag(autocorrection) + Flag(multiline) + Flag(secure) + Flag(alert) +
                              " '" + placeholder + "'");
            return &s_Record;
        };
        // Compares addresses, so a destroy that passed on the wrong record would show up in the
        // log.
        calls.destroy = [](void* record)
        { s_Calls.push_back(record == &s_Record ? "destroy" : "destroy other"); };
        calls.getText = [](void*) { return std::string("typed"); };
        calls.setText = [](void*, const std::string& text) { s_Calls.push_back("text " + text); };
        calls.setInputHidden = [](bool hidden) { s_Calls.push_back("hide input " + Flag(hidden)); };
        // The state getters answer true and log nothing. A false seen after Destroy must therefore
        // come from the keyboard object, and the log holds only calls that create, change or
        // destroy.
        calls.isActive = [](void*) { return true; };
        calls.setActive = [](void*, bool active) { s_Calls.push_back("active " + Flag(active)); };
        calls.isDone = [](void*) { return true; };
        calls.wasCanceled = [](void*) { return true; };
    }
    ~TouchScreenKeyboardTest() override
    {
        TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests() = m_Saved;
    }

private:
    TavixEngine::TouchScreenKeyboardFrontEndCalls m_Saved;
};

TEST_F(TouchScreenKeyboardTest, TheCreateFormsFillTheMissingArguments)
{
    System::String* text = System::String::New("hi");
    TouchScreenKeyboard::Create(text, TouchScreenKeyboardType::NumberPad, true, false);
    TouchScreenKeyboard::Create(text, TouchScreenKeyboardType::URL, false, true, true);
    TouchScreenKeyboard::Create(text, TouchScreenKeyboardType::EmailAddress, true, true, false,
                                true, System::String::New("name"));
    // Omitted flags become false and an omitted placeholder becomes empty. The second call passes
    // false, true, true and leaves out alert, which gives 0110; the third passes all four flags,
    // giving 1101.
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"create 'hi' 4 1000 ''", "create 'hi' 3 0110 ''",
                                                 "create 'hi' 7 1101 'name'"}));
}

TEST_F(TouchScreenKeyboardTest, TheCallsReachTheRecordUntilItIsDestroyed)
{
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Create(
        System::String::New(""), TouchScreenKeyboardType::Default, true, false);
    // Drops the create entry so that the comparison at the end covers only the calls made from
    // here on.
    s_Calls.clear();
    EXPECT_EQ(ScriptingAPITests::Text(keyboard->get_text()), "typed");
    EXPECT_TRUE(keyboard->get_active());
    EXPECT_TRUE(keyboard->get_done());
    EXPECT_TRUE(keyboard->get_wasCanceled());
    keyboard->set_text(System::String::New("new"));
    keyboard->set_active(false);
    // Static: hiding the input belongs to no single keyboard, and its front-end entry takes no
    // record.
    TouchScreenKeyboard::set_hideInput(true);
    keyboard->Destroy();
    // Destroyed: neutral answers, setters and a second destroy do nothing.
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(ScriptingAPITests::Text(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    EXPECT_FALSE(keyboard->get_done());
    EXPECT_FALSE(keyboard->get_wasCanceled());
    keyboard->set_text(System::String::New("lost"));
    keyboard->set_active(true);
    keyboard->Destroy();
    // The list ends at the one destroy. Neither "lost", the later activation nor the second
    // Destroy reached the front end.
    EXPECT_EQ(s_Calls,
              (std::vector<std::string>{"text new", "active 0", "hide input 1", "destroy"}));
}

TEST_F(TouchScreenKeyboardTest, WithoutAFrontEndTheKeyboardAnswersNeutrally)
{
    // With every entry empty, Create still returns a keyboard object, but one without a record. It
    // then behaves like a destroyed one.
    TavixEngine::g_TouchScreenKeyboardFrontEndCalls.EntriesForTests() = {};
    TouchScreenKeyboard* keyboard = TouchScreenKeyboard::Create(
        System::String::New("x"), TouchScreenKeyboardType::Default, true, false);
    EXPECT_EQ(keyboard->m_Ptr, nullptr);
    EXPECT_EQ(ScriptingAPITests::Text(keyboard->get_text()), "");
    EXPECT_FALSE(keyboard->get_active());
    keyboard->set_active(true);
    TouchScreenKeyboard::set_hideInput(true);
    keyboard->Destroy();
    // The internal call accepts a null keyboard as well, without going through an object.
    TavixEngine::TouchScreenKeyboardInternalCalls::Destroy(nullptr);
    EXPECT_TRUE(s_Calls.empty());
}

// Needs no fixture, because the answer depends on the platform number alone and not on the front
// end's table.
TEST(TouchScreenKeyboardPlatforms, OnlyPlatformsWithATouchKeyboardSupportIt)
{
    const struct
    {
        int32_t platform;
        bool supported;
    } cases[] = {{18, false}, {19, false}, {20, false}, {21, true}, {8, true},  {11, true},
                 {22, true},  {23, true},  {26, true},  {0, false}, {9, false}, {24, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TouchScreenKeyboard::IsSupportedOnPlatform(c.platform), c.supported)
            << c.platform;
    // This player runs as platform 8.
    EXPECT_TRUE(TouchScreenKeyboard::get_isSupported());
}
}  // namespace

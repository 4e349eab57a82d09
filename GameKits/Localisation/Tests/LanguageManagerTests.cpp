/*
 * Tests the manager through its public calls: texts before and after a change of language, the
 * event, the log for an unknown key, and the device's language. The manager and its handlers are
 * static state shared by the tests, so each test puts back what it changed.
 */
#include <gtest/gtest.h>

#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

namespace
{
using Tavix::Localisation::LanguageManager;

// A managed object with a method that an Action can bind to; count tells how often the event was
// raised.
#define CHANGE_COUNTER_MEMBERS(X)                                                                  \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Method, Count)

class ChangeCounter : public System::Object
{
    TAVIX_MANAGED_CLASS(ChangeCounter, System::Object)

    void Count() { ++count; }
    TAVIX_MANAGED_MEMBERS(CHANGE_COUNTER_MEMBERS)
};

// Turns null into a visible text, so a null result can be compared and printed like any other.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUTF8() : "<null>";
}

TEST(LanguageManager, AnswersTheCurrentLanguagesTextsAndTellsOfAChange)
{
    // Drops a manager that an earlier test may have made, since get_HasInstance must start out
    // false.
    LanguageManager::s_Instance = nullptr;
    EXPECT_FALSE(LanguageManager::get_HasInstance());
    LanguageManager* manager = LanguageManager::get_Instance();
    EXPECT_TRUE(LanguageManager::get_HasInstance());
    EXPECT_EQ(LanguageManager::get_Instance(), manager);
    EXPECT_EQ(Text(manager->get_CurrentLanguage()), "en");
    EXPECT_EQ(Text(manager->GetTextValue(System::String::New("BUTTON_CANCEL"))), "Cancel");

    auto* counter = New<ChangeCounter>();
    System::Action* handler = System::Action::Bind<&ChangeCounter::Count>(counter);
    LanguageManager::add_LanguageChanged(handler);
    EXPECT_FALSE(manager->ChangeLanguage(System::String::New("xx")));
    EXPECT_TRUE(manager->ChangeLanguage(System::String::New("fr")));
    // Covers both calls above: the refused "xx" must raise nothing, and "fr" must raise the event
    // once.
    EXPECT_EQ(counter->count, 1);
    EXPECT_EQ(Text(manager->GetTextValue(System::String::New("BUTTON_CANCEL"))), "Annuler");
    // The event is static, so without this the counter would also hear the change back to "en"
    // below.
    LanguageManager::remove_LanguageChanged(handler);

    // Announced before the lookup that logs the error.
    TestLog::ExpectError("Localisation: no text for the key \"NO_SUCH_KEY\" in the language fr");
    EXPECT_EQ(manager->GetTextValue(System::String::New("NO_SUCH_KEY")), nullptr);
    manager->ChangeLanguage(System::String::New("en"));
    LanguageManager::s_Instance = nullptr;
}

TEST(LanguageManager, TellsWhichLanguagesItHoldsAndTheDevicesWhenItHoldsIt)
{
    LanguageManager* manager = LanguageManager::get_Instance();
    EXPECT_TRUE(manager->IsLanguageSupported(System::String::New("fr")));
    EXPECT_FALSE(manager->IsLanguageSupported(System::String::New("de")));
    EXPECT_FALSE(manager->IsLanguageSupported(nullptr));
    struct Case
    {
        int device;  // the engine's language number
        const char* supported;
    };
    // 10 and 14 are the numbers in the language table; 15 and 42 are in no row, so they must give
    // null.
    const Case cases[] = {{10, "en"}, {14, "fr"}, {15, "<null>"}, {42, "<null>"}};
    // Static, so that the lambda can read it without a capture and still convert to a plain
    // function pointer.
    static int s_Device = 0;
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = []
    { return s_Device; };
    for (const Case& c : cases)
    {
        s_Device = c.device;
        EXPECT_EQ(Text(manager->GetSupportedSystemLanguage()), c.supported) << c.device;
    }
    TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = nullptr;
    LanguageManager::s_Instance = nullptr;
}
}  // namespace

TAVIX_MANAGED_CLASS_REGISTRATION(ChangeCounter, "Tavix.Localisation.Tests", "", "ChangeCounter",
                                 CHANGE_COUNTER_MEMBERS);

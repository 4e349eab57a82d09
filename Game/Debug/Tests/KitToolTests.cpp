// The tools over the kits: keyboard paging of a carousel, the language panel
// and the gesture logger.

#include <gtest/gtest.h>

#include <string>

#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Debug/DebugTools.h"
#include "Game/Screens/Widgets/PageCarousel.h"
#include "GameKits/Gestures/Gestures.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "ScriptInterface/ScriptingAPI/Application.h"

using namespace Game::Debug;

namespace BoardTests
{
namespace
{
using Game::Debug::GestureLogger;
using Game::Debug::LanguageDebugPanel;
using Game::Debug::PageKeys;
using Game::Screens::PageCarousel;
using Tavix::Localisation::LanguageManager;

// The language number the replaced engine call returns. It lives outside the fixture because the
// lambda captures nothing. SetUp does not reset it, so a test that depends on it sets it first.
int32_t s_Device = 0;

// Clears the singletons and language events around each test, since statics outlive the scene and
// would carry handlers or instances of one test into the next.
class KitToolTest : public BoardScene
{
protected:
    void SetUp() override
    {
        BoardScene::SetUp();
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
        LanguageManager::LanguageLoaded = nullptr;
        GestureLogger::Instance = nullptr;
        TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = []
        { return s_Device; };
    }
    void TearDown() override
    {
        // The scene goes down first, while the replaced engine call and the language events are
        // still in place for any component that uses them as it is destroyed.
        BoardScene::TearDown();
        TavixEngine::g_ApplicationFrontEndCalls.EntriesForTests().systemLanguage = nullptr;
        LanguageManager::s_Instance = nullptr;
        LanguageManager::LanguageChanged = nullptr;
        LanguageManager::LanguageLoaded = nullptr;
    }
    // Counts log lines equal to the whole text; a line that merely contains it does not count.
    int Lines(const std::string& text)
    {
        int count = 0;
        for (const std::string& line : LogLines())
            count += line == text;
        return count;
    }

    ScopedManager<InputManager> m_Input{kInputManagerSlot};
};

TEST_F(KitToolTest, PageKeysPagesBackWhileAIsHeldAndOnlyOnWithDAlone)
{
    GameObject& object = NewGameObject("Carousel", false);
    auto* carousel = Add<PageCarousel>(object);
    carousel->Pages = New<Game::Screens::PagePrefabList>();
    for (int i = 0; i < 5; ++i)
        carousel->Pages->Add(Managed(NewGameObject("Page")));
    // Wrapping is what lets the first step back from page 0 land on page 4.
    carousel->Wrap = true;
    auto* keys = AddNew<PageKeys>("Keys");
    keys->Target = carousel;
    Frame();
    EXPECT_EQ(carousel->get_CurrentIndex(), 0);
    // Each row is one frame, and the index carries over from the row before. Held keys page on
    // every frame: A takes 0 to 4, 3 and 2. A with D still pages back, to 1 and 0, so A wins. D
    // alone then goes on to 1 and 2, and with neither key the page stays at 2.
    struct Case
    {
        bool a, d;
        int32_t index;
    };
    // Three frames with A, two with A and D, two with D, then none.
    for (Case c : {Case{true, false, 4},
                   {true, false, 3},
                   {true, false, 2},
                   {true, true, 1},
                   {true, true, 0},
                   {false, true, 1},
                   {false, true, 2},
                   {false, false, 2}})
    {
        // 97 and 100 are the character codes of a and d.
        m_Input->SetKeyState(97, c.a);
        m_Input->SetKeyState(100, c.d);
        Frame();
        // The input moves on only after the scene's frame, so PageKeys sees the states set just
        // above.
        m_Input->NextFrame();
        EXPECT_EQ(carousel->get_CurrentIndex(), c.index) << c.a << c.d;
    }
}

TEST_F(KitToolTest, TheLanguagePanelSwitchesToASupportedDeviceLanguageAndFollowsChanges)
{
    s_Device = 14;  // French
    auto* panel = AddNew<LanguageDebugPanel>("Panel");
    // The panel does its work in this frame: it finds the manager, switches to the device's
    // language and fills its tables.
    Frame();
    ASSERT_NE(panel->Manager, nullptr);
    EXPECT_EQ(panel->Manager->get_CurrentLanguage()->ToUTF8(), "fr");
    ASSERT_NE(panel->Languages, nullptr);
    EXPECT_EQ(panel->Languages->get_Count(), 2);
    EXPECT_EQ(panel->TextTable->get_Item(System::String::New("BUTTON_CANCEL"))->ToUTF8(),
              "Annuler");
    EXPECT_TRUE(panel->Manager->ChangeLanguage(System::String::New("en")));
    // No frame runs between the change and this check, so the panel must have replaced its table
    // during ChangeLanguage itself, through the event.
    EXPECT_EQ(panel->TextTable->get_Item(System::String::New("BUTTON_CANCEL"))->ToUTF8(), "Cancel");
    // Gone, it follows nothing.
    TavixEngine::Object::Destroy(panel->get_gameObject());
    // Destroy takes effect at the end of the frame, so the handler is still attached until this
    // has run. An event equal to null then means that no subscriber is left at all.
    Frame();
    EXPECT_EQ(LanguageManager::LanguageLoaded, nullptr);
}

TEST_F(KitToolTest, WithoutLanguagesThePanelLogsAndKeepsNoTables)
{
    s_Device = 14;
    // SetUp cleared the instance, so this call creates the manager. Its languages are emptied
    // before the panel exists, because the panel reads them in its first frame.
    LanguageManager::get_Instance()->Cultures->Clear();
    auto* panel = AddNew<LanguageDebugPanel>("Panel");
    Frame();
    EXPECT_EQ(Lines(Game::Debug::kNoLanguagesLogText), 1);
    // The device still asks for French, but with no languages to pick from the manager stays on
    // English.
    EXPECT_EQ(panel->Manager->get_CurrentLanguage()->ToUTF8(), "en");
    EXPECT_EQ(panel->TextTable, nullptr);
    EXPECT_EQ(panel->Languages, nullptr);
}

TEST_F(KitToolTest, TheGestureLoggerWritesALinePerDragGesture)
{
    // Created inactive so that recognizer and logger are both in place before activation, when the
    // logger looks up the recognizer beside it and sets itself as the instance.
    GameObject& object = NewGameObject("Gestures", false);
    auto* recognizer = Add<Tavix::Gestures::DragRecognizer>(object);
    auto* logger = Add<GestureLogger>(object);
    Managed(object)->SetActive(true);
    EXPECT_EQ(GestureLogger::Instance, logger);
    EXPECT_EQ(logger->Recognizer, recognizer);
    auto* gesture = New<Tavix::Gestures::Gesture>();
    gesture->Phase = Tavix::Gestures::GesturePhase::Started;
    gesture->Position = {30.0f, 40.0f};
    // Raised directly, without a touch or a frame, so the line must be written during this call.
    // Whole coordinates appear without decimals.
    recognizer->Raise(gesture);
    EXPECT_EQ(Lines("GestureLogger: Started 30,40"), 1);
}
}  // namespace
}  // namespace BoardTests

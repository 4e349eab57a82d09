/*
 * Lets a tester exercise game services and kits from a running scene: a button, a held key, a
 * timer or the start of a component leads to a call into a manager or widget, and the outcome
 * shows on screen or in the game log. The components share no state with one another.
 * LanguageDebugPanel and GestureLogger also listen to events, which they join when they start or
 * wake and leave in OnDestroy. TimedRewardDebug keeps itself running by scheduling its own method
 * by name.
 */
#include "Game/Debug/DebugTools.h"

#include <string>

#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Screens/Widgets/PageCarousel.h"
#include "Game/Services/MessageBanner.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/TimedRewardManager.h"
#include "Game/Services/WebRequestManager.h"
#include "GameKits/Gestures/Gestures.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ManagedGUI/GUILayout.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Input.h"

using namespace Game::Board;
using namespace Game::Services;

namespace Game::Debug
{
// The key and the text are a well-known HMAC test case, found in RFC 2202 and RFC 4231, so the
// logged signature can be held against a published digest if Sign computes a plain HMAC.
const char* const kSignatureTestKey = "Jefe";
const char* const kSignatureTestText = "what do ya want for nothing?";
const char* const kSignatureCaption = "SignatureSelfTest: ";
const char* const kNoLanguagesLogText = "LanguageDebugPanel: the kit supports no language";

GestureLogger* GestureLogger::Instance = nullptr;

namespace
{
using System::String;

// Invoke finds the method by this text, so it must change together with the method's name in the
// header.
const char* const kShiftClaimTimeMethod = "ShiftClaimTime";
const char* const kRewardAvailableLogText = "TimedRewardDebug: reward available ";
const char* const kFirstTestLine = "Test message one";
const char* const kSecondTestLine = "Test message two";
const char* const kFirstButtonText = "Banner 0";
const char* const kSecondButtonText = "Banner 1";
constexpr float kNextDelay = 2.0f;
constexpr float kHideDelay = 3.0f;
const char* const kLanguageCaption = "Language: ";
const char* const kKeyCaption = "Key";
const char* const kTextCaption = "Text";
const char* const kGestureLogText = "GestureLogger: ";
constexpr int32_t kKeyA = 97;
constexpr int32_t kKeyD = 100;

using Tavix::Localisation::LanguageManager;

// Packs a single width into the options array that the layout calls take.
TavixEngine::GUILayoutOptions* WideAs(float width)
{
    TavixEngine::GUILayoutOptions* options = TavixEngine::GUILayoutOptions::New(1);
    options->Data()[0] = TavixEngine::GUILayout::Width(width);
    return options;
}
}  // namespace

// The language is changed before the table is read, so the panel starts from the device's language
// if that has loaded by then. The event is joined last: a load that ends inside the ChangeLanguage
// call is picked up by the direct read, and later ones arrive through OnLanguageChanged.
void LanguageDebugPanel::Start()
{
    Manager = LanguageManager::get_Instance();
    // A null result means that the kit does not support the device's language, and the current
    // language then stays.
    if (String* device = Manager->GetSupportedSystemLanguage())
        Manager->ChangeLanguage(device);
    // With no supported language, TextTable and Languages stay null, and the null list keeps OnGUI
    // from drawing.
    if (Deref(Manager->get_SupportedLanguages())->get_Count() == 0)
        TavixEngine::Debug::Log(String::New(kNoLanguagesLogText));
    else
    {
        TextTable = Manager->GetTextTable();
        Languages = Manager->get_SupportedLanguages();
    }
    LanguageManager::add_LanguageLoaded(
        Tavix::Localisation::LanguageManagerHandler::Bind<&LanguageDebugPanel::OnLanguageChanged>(
            this));
}

void LanguageDebugPanel::OnDestroy()
{
    if (LanguageManager::get_HasInstance())
        LanguageManager::remove_LanguageLoaded(Tavix::Localisation::LanguageManagerHandler::Bind<
                                               &LanguageDebugPanel::OnLanguageChanged>(this));
}

void LanguageDebugPanel::OnLanguageChanged(LanguageManager* manager)
{
    // The table read earlier belongs to the previous language, so it is replaced as a whole.
    TextTable = Deref(manager)->GetTextTable();
}

void LanguageDebugPanel::OnGUI()
{
    using TavixEngine::GUILayout;
    if (Manager == nullptr || Languages == nullptr || Languages->get_Count() == 0)
        return;
    // Without a current culture only this caption is left out; the rest of the panel still draws.
    if (Tavix::Localisation::LanguageCulture* culture = Manager->get_CurrentCulture())
        GUILayout::Label(String::Concat(String::New(kLanguageCaption), culture->Name), nullptr);
    GUILayout::BeginHorizontal(nullptr);
    // The captions stand outside the scroll view and so stay in place while the rows move. They
    // use the same 460 width as the rows to keep the columns in line.
    GUILayout::Label(String::New(kKeyCaption), WideAs(460.0f));
    GUILayout::Label(String::New(kTextCaption), WideAs(460.0f));
    GUILayout::EndHorizontal();
    // The view returns its new position, which must be stored and passed in again on the next
    // pass, or scrolling would have no lasting effect. Each Begin call also needs its End call, so
    // do not return from between them.
    TextScroll = GUILayout::BeginScrollView(TextScroll, nullptr);
    if (TextTable != nullptr)
        for (auto entry : *TextTable)
        {
            GUILayout::BeginHorizontal(nullptr);
            GUILayout::Label(entry.key, WideAs(460.0f));
            GUILayout::Label(entry.value, WideAs(460.0f));
            GUILayout::EndHorizontal();
        }
    GUILayout::EndScrollView();
    LanguageScroll = GUILayout::BeginScrollView(LanguageScroll, nullptr);
    // The buttons come after the loop over the texts has ended. ChangeLanguage may lead to
    // OnLanguageChanged, which replaces TextTable, and that must not happen while the table is
    // being walked.
    for (int32_t i = 0; i < Languages->get_Count(); ++i)
        if (GUILayout::Button(Languages->get_Item(i)->Name, WideAs(960.0f)))
            Manager->ChangeLanguage(Languages->get_Item(i)->Code);
    GUILayout::EndScrollView();
}

void PageKeys::Update()
{
    // A target that was not set or has been destroyed turns the keys off.
    if (!TavixEngine::Object::op_Implicit(Target))
        return;
    if (TavixEngine::Input::GetKeyInt(kKeyA))
        Target->Previous();
    else if (TavixEngine::Input::GetKeyInt(kKeyD))
        Target->Next();
}

void GestureLogger::Awake()
{
    Instance = this;
    // This replaces whatever was assigned to the public field with the recogniser on the logger's
    // own object.
    Recognizer = GetComponent<Tavix::Gestures::DragRecognizer>();
    Deref(Recognizer)
        ->add_OnGesture(Tavix::Gestures::GestureHandler::Bind<&GestureLogger::OnGesture>(this));
}

void GestureLogger::OnDestroy()
{
    // The recogniser may be destroyed before the logger, and then there is no event left to leave.
    if (TavixEngine::Object::op_Implicit(Recognizer))
        Recognizer->remove_OnGesture(
            Tavix::Gestures::GestureHandler::Bind<&GestureLogger::OnGesture>(this));
    // Only the current holder clears the static. If logger A woke before logger B, destroying A
    // leaves B in place.
    if (Instance == this)
        Instance = nullptr;
}

void GestureLogger::OnGesture(Tavix::Gestures::Gesture* gesture)
{
    // The names are looked up by the phase's number, so their order must follow the values of the
    // gesture phase enumeration. A number outside 0 to 3 is logged as "?".
    static const char* const kPhases[] = {"None", "Started", "Updated", "Ended"};
    const int32_t phase = int32_t(Deref(gesture)->get_Phase());
    const TavixEngine::Vector2 at = gesture->get_Position();
    // The casts drop the fractions: phase 1 at (120.7, 45.2) logs "GestureLogger: Started 120,45".
    const std::string line = kGestureLogText +
                             std::string(phase >= 0 && phase < 4 ? kPhases[phase] : "?") + " " +
                             std::to_string(int32_t(at.x)) + "," + std::to_string(int32_t(at.y));
    GameLog::Log(String::New(line.c_str(), line.size()));
}

// The first shift comes after one Period, not at once.
void TimedRewardDebug::Start()
{
    Invoke(String::New(kShiftClaimTimeMethod), Period);
}

void TimedRewardDebug::ShiftClaimTime()
{
    TimedRewardManager* manager = Deref(TimedRewardManager::get_Instance());
    // The offset is in hours and is turned into seconds: the default of -3 gives -10800, so at
    // 15:00 the last claim is set to 12:00. A positive offset would put it in the future.
    manager->SetLastClaimTime(System::DateTime::get_Now().AddSeconds(HourOffset * 3600.0));
    // Availability is asked after the shift, so the line shows the effect of the new claim time.
    const std::string line =
        kRewardAvailableLogText + std::string(manager->IsRewardAvailable() ? "True" : "False");
    GameLog::Log(String::New(line.c_str(), line.size()));
    // Invoke fires once, so the method schedules itself again. Period is read each time, so a
    // changed value counts from the next round on.
    Invoke(String::New(kShiftClaimTimeMethod), Period);
}

void MessageTestPanel::OnGUI()
{
    if (TavixEngine::GUI::Button(TavixEngine::Rect{0.0f, 0.0f, 100.0f, 50.0f},
                                 String::New(kFirstButtonText)))
        ShowTestLines(0);
    if (TavixEngine::GUI::Button(TavixEngine::Rect{100.0f, 0.0f, 100.0f, 50.0f},
                                 String::New(kSecondButtonText)))
        ShowTestLines(1);
}

// Both calls get the same view number, so the two lines ask for the same banner view. The method
// uses no panel state and can be called without an instance.
void MessageTestPanel::ShowTestLines(int32_t viewId)
{
    // The banner shows one text at a time: the first starts it, the second
    // waits in its queue while the first is showing.
    MessageBanner* banner = Deref(MessageBanner::get_Instance());
    banner->Show(String::New(kFirstTestLine), true, viewId, kNextDelay, kHideDelay);
    banner->Enqueue(String::New(kSecondTestLine), viewId, kNextDelay);
}

// Both inputs are fixed, so a different line in the log points to a change in the signing itself.
void SignatureSelfTest::Start()
{
    String* signature =
        WebRequestManager::Sign(String::New(kSignatureTestKey), String::New(kSignatureTestText));
    GameLog::Log(String::Concat(String::New(kSignatureCaption), signature));
}

void UserRegistryLoader::Start()
{
    Online::UserRegistry* registry = Deref(Online::UserRegistry::get_Instance());
    // A registry that something else has already loaded is left as it is.
    if (!registry->get_IsLoaded())
        registry->Load();
}

// Asks for exactly one life whatever the count was before, so it can raise an empty count as well
// as lower a full one.
void LivesDebug::SetOneLife()
{
    Deref(ProgressManager::get_Instance())->SetLives(1);
}
}  // namespace Game::Debug

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::LanguageDebugPanel, "Game.Debug", "Game.Puzzle",
                                 "LanguageDebugPanel", LANGUAGE_DEBUG_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::PageKeys, "Game.Debug", "Game.Puzzle", "PageKeys",
                                 PAGE_KEYS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::GestureLogger, "Game.Debug", "Game.Puzzle",
                                 "GestureLogger", GESTURE_LOGGER_MEMBERS);

// This is the one list here with a constructor entry, because the class sets its defaults, 2
// seconds and -3 hours, in ctor.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::TimedRewardDebug, "Game.Debug", "Game.Puzzle",
                                 "TimedRewardDebug", TIMED_REWARD_DEBUG_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::MessageTestPanel, "Game.Debug", "Game.Puzzle",
                                 "MessageTestPanel", MESSAGE_TEST_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::SignatureSelfTest, "Game.Debug", "Game.Puzzle",
                                 "SignatureSelfTest", SIGNATURE_SELF_TEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::UserRegistryLoader, "Game.Debug", "Game.Puzzle",
                                 "UserRegistryLoader", USER_REGISTRY_LOADER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::LivesDebug, "Game.Debug", "Game.Puzzle", "LivesDebug",
                                 LIVES_DEBUG_MEMBERS);

/*
 * Keeps the chosen language in the player's settings and the labels in step with it.
 * LanguageSelector changes the language through LanguageManager and then stores what the manager
 * reports as current. Each subscribed LocalizedText has its Refresh bound to the manager's change
 * event and looks its key up again when that is raised.
 */
#include "Game/Screens/Widgets/LocalizedTexts.h"

#include "Game/Board/Shared/GameLog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Services/ProgressManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
const char* const kFirstSelectableLanguage = "en";
const char* const kSecondSelectableLanguage = "fr";
const char* const kDefaultTextKey = "BUTTON_OK";
const char* const kUnsupportedLanguageError = "LanguageSelector: the language is not supported";

using Game::Board::GameLog;
using Game::Services::ProgressManager;
using System::String;
using Tavix::Localisation::LanguageManager;
using TavixEngine::Object;

namespace
{
bool IsNullOrEmpty(String* text)
{
    return text == nullptr || text->get_Length() == 0;
}
}  // namespace

void LanguageSelector::ctor()
{
    // The order matters: Select takes a position in this array, and entry 0 is the last fallback
    // of ApplyStored.
    SelectableLanguages = System::ArrayOf<String*>::New(2);
    (*SelectableLanguages)[0] = String::New(kFirstSelectableLanguage);
    (*SelectableLanguages)[1] = String::New(kSecondSelectableLanguage);
}

void LanguageSelector::Start()
{
    Languages = LanguageManager::get_Instance();
    Settings = ProgressManager::get_Instance()->GetSettings();
    ApplyStored();
}

void LanguageSelector::ApplyStored()
{
    String* code = Settings != nullptr ? Settings->Text : nullptr;
    if (IsNullOrEmpty(code))
    {
        code = Languages->GetSupportedSystemLanguage();
        if (IsNullOrEmpty(code))
            code = (*SelectableLanguages)[0];
    }
    // A stored code is applied without a check against SelectableLanguages.
    Languages->ChangeLanguage(code);
    SaveCurrent();
}

void LanguageSelector::Select(int32_t index)
{
    // An index outside the array becomes a null code instead of an array access.
    String* code = index >= 0 && index < SelectableLanguages->get_Length()
                       ? (*SelectableLanguages)[index]
                       : nullptr;
    if (Languages->IsLanguageSupported(code))
        Languages->ChangeLanguage(code);
    else
        GameLog::LogError(String::New(kUnsupportedLanguageError));
    SaveCurrent();
}

void LanguageSelector::SaveCurrent()
{
    // Without settings the language change still holds, but nothing is stored.
    if (Settings == nullptr)
        return;
    Settings->Text = Languages->get_CurrentLanguage();
    ProgressManager::get_Instance()->SetSettings(Settings);
}

void LocalizedText::ctor()
{
    Key = String::New(kDefaultTextKey);
    LocalizeOnStart = true;
}

void LocalizedText::Start()
{
    // Fetched before Subscribe, whose Refresh writes nothing without a text component.
    TextComponent = GetComponent<TavixEngine::UI::Text>();
    if (LocalizeOnStart)
        Subscribe();
}

void LocalizedText::OnDestroy()
{
    // The instance is checked first, as the manager may already be gone at teardown. The removal
    // binds a new Action, so it relies on Actions matching by object and method, as .NET delegates
    // do.
    if (LanguageManager::get_HasInstance())
        LanguageManager::remove_LanguageChanged(
            System::Action::Bind<&LocalizedText::Refresh>(this));
    subscribed = false;
}

void LocalizedText::Subscribe()
{
    // One handler however often the key changes, so that the destroy step's
    // one removal leaves none behind.
    if (!subscribed)
    {
        LanguageManager::add_LanguageChanged(System::Action::Bind<&LocalizedText::Refresh>(this));
        subscribed = true;
    }
    Refresh();
}

void LocalizedText::Refresh()
{
    if (!Object::op_Implicit(TextComponent))
        return;
    String* text = LanguageManager::get_Instance()->GetTextValue(Key);
    // A key with no text shows itself, which leaves a visible label instead of a blank one.
    TextComponent->set_text(IsNullOrEmpty(text) ? Key : text);
}

void LocalizedText::set_Key(String* key)
{
    Key = key;
    // Subscribes even when LocalizeOnStart is false, so a label given a key in code follows the
    // language from then on.
    Subscribe();
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LanguageSelector, "Game.Screens", "Game.Screens",
                                 "LanguageSelector", LANGUAGE_SELECTOR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LocalizedText, "Game.Screens", "Game.Screens",
                                 "LocalizedText", LOCALIZED_TEXT_MEMBERS);

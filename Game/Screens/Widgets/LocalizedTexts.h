#pragma once
// The screens' side of the localisation kit: LanguageSelector applies the
// player's stored language at start and switches between two languages,
// storing the choice in the save record's settings; LocalizedText shows the
// text of its key in the current language and follows every change.

#include "Kits/ClassLibrary/SystemArray.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine::UI
{
class Text;
}

namespace Tavix::Localisation
{
class LanguageManager;
}

namespace Game::Data
{
class PlayerSettingsRecord;
}  // namespace Game::Data

namespace Game::Screens
{
// The two languages a player can choose, LocalizedText's default key and the
// error of a choice the kit does not hold.
extern const char* const kFirstSelectableLanguage;
extern const char* const kSecondSelectableLanguage;
extern const char* const kDefaultTextKey;
extern const char* const kUnsupportedLanguageError;

#define LANGUAGE_SELECTOR_MEMBERS(X)                                                               \
    X(Field, Tavix::Localisation::LanguageManager*, Languages, kScriptingFieldPublic)              \
    X(Field, System::ArrayOf<System::String*>*, SelectableLanguages, kScriptingFieldPublic)        \
    X(Field, Game::Data::PlayerSettingsRecord*, Settings, kScriptingFieldPublic)                   \
    X(Constructor)                                                                                 \
    X(Methods, Start, ApplyStored, Select, SaveCurrent)

class LanguageSelector : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LanguageSelector, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    // The stored language; without one the device's when the kit holds it,
    // else the first selectable one; then stored.
    void ApplyStored();
    // The selectable language at the index when the kit holds it (else an
    // error line); stored either way.
    void Select(int32_t index);
    void SaveCurrent();

    TAVIX_MANAGED_MEMBERS(LANGUAGE_SELECTOR_MEMBERS)
};

#define LOCALIZED_TEXT_MEMBERS(X)                                                                  \
    X(Field, System::String*, Key, kScriptingFieldPublic)                                          \
    X(Field, TavixEngine::UI::Text*, TextComponent, kScriptingFieldPublic)                         \
    X(Field, bool, LocalizeOnStart, kScriptingFieldPublic)                                         \
    X(Field, bool, subscribed, kScriptingFieldPrivate)                                             \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDestroy, Subscribe, Refresh, get_Key, set_Key)

class LocalizedText : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LocalizedText, TavixEngine::MonoBehaviour)

    void ctor();
    void Start();
    void OnDestroy();
    // Follows the kit's language changes (once), and refreshes.
    void Subscribe();
    // The key's text in the current language, or the key when it has none.
    void Refresh();
    System::String* get_Key() { return Key; }
    void set_Key(System::String* key);

    TAVIX_MANAGED_MEMBERS(LOCALIZED_TEXT_MEMBERS)
};
}  // namespace Game::Screens

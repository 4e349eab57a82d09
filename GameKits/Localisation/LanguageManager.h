#pragma once
// The game scripts' localisation kit: LanguageManager holds the texts of the
// game's keys in each language it knows and answers them in the current one.
// Its texts are a small table of our own (LanguageManager.cpp); the first
// language of the table is current until a script picks another.

#include "Kits/ClassLibrary/GenericDictionary.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemDelegate.h"
#include "Kits/ClassLibrary/SystemString.h"

namespace Tavix::Localisation
{
#define LANGUAGE_CULTURE_MEMBERS(X)                                                                \
    X(Field, System::String*, Code, kScriptingFieldPublic)                                         \
    X(Field, System::String*, Name, kScriptingFieldPublic)

// A supported language as the kit lists it: its code and its own name.
class LanguageCulture : public System::Object
{
    TAVIX_MANAGED_CLASS(LanguageCulture, System::Object)

    TAVIX_MANAGED_MEMBERS(LANGUAGE_CULTURE_MEMBERS)
};

class LanguageManager;

#define LANGUAGE_MANAGER_HANDLER_MEMBERS(X)                                                        \
    X(Flags, kScriptingTypeSealed | kScriptingTypeSerializable)

class LanguageManagerHandler final
    : public System::TypedDelegate<LanguageManagerHandler, void(LanguageManager*)>
{
    TAVIX_MANAGED_CLASS(LanguageManagerHandler, System::MulticastDelegate)

    TAVIX_MANAGED_MEMBERS(LANGUAGE_MANAGER_HANDLER_MEMBERS)
};

using CultureList = System::Collections::Generic::List<LanguageCulture*>;
using TextTable = System::Collections::Generic::Dictionary<System::String*, System::String*>;

#define LANGUAGE_MANAGER_MEMBERS(X)                                                                \
    X(Field, System::String*, CurrentLanguage, kScriptingFieldPrivate)                             \
    X(Static, LanguageManager*, s_Instance, kScriptingFieldPrivate)                                \
    /* A language missing here counts as unsupported. */                                           \
    X(Field, CultureList*, Cultures, kScriptingFieldPrivate)                                       \
    X(Static, System::Action*, LanguageChanged, kScriptingFieldPrivate)                            \
    X(Static, LanguageManagerHandler*, LanguageLoaded, kScriptingFieldPrivate)                     \
    X(Methods, get_Instance, get_HasInstance, GetTextValue, get_CurrentLanguage, ChangeLanguage,   \
      IsLanguageSupported, GetSupportedSystemLanguage)                                             \
    X(Events, LanguageChanged, LanguageLoaded)                                                     \
    X(Methods, get_SupportedLanguages, get_CurrentCulture, GetTextTable)

class LanguageManager : public System::Object
{
    TAVIX_MANAGED_CLASS(LanguageManager, System::Object)

    // The one manager, made on first use.
    static LanguageManager* get_Instance();
    static bool get_HasInstance() { return s_Instance != nullptr; }

    // The key's text in the current language; null, with an error log naming
    // the key, when the language has no such key.
    System::String* GetTextValue(System::String* key);
    // The code of the current language ("en").
    System::String* get_CurrentLanguage() { return CurrentLanguage; }
    // Whether the table holds the language.
    bool IsLanguageSupported(System::String* language);
    // The device's language when the table holds it, else null.
    System::String* GetSupportedSystemLanguage();
    // Makes a known language current and raises LanguageChanged, then
    // LanguageLoaded with the manager; false, with nothing changed, for a
    // language the table does not hold.
    bool ChangeLanguage(System::String* language);
    // The supported languages, in the table's order (a list the manager keeps).
    CultureList* get_SupportedLanguages() { return Cultures; }
    // The current language's record, or null.
    LanguageCulture* get_CurrentCulture();
    // A new table of the current language's keys and texts.
    TextTable* GetTextTable();

    static void add_LanguageChanged(System::Action* handler);
    static void remove_LanguageChanged(System::Action* handler);
    static void add_LanguageLoaded(LanguageManagerHandler* handler);
    static void remove_LanguageLoaded(LanguageManagerHandler* handler);

    TAVIX_MANAGED_MEMBERS(LANGUAGE_MANAGER_MEMBERS)
};
}  // namespace Tavix::Localisation

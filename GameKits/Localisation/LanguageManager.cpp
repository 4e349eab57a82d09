/*
 * Keeps the game's texts in constant tables, one for each language, and answers them through a
 * single LanguageManager. The tables hold what is known, while the manager's Cultures list decides
 * what is on offer: choosing a language needs both, but reading a text looks at the tables alone.
 * CurrentLanguage is a code such as "fr", looked up again on each call, so a change takes effect
 * at the next read. ChangeLanguage stores the new code and then raises two events, whose handlers
 * are static and so do not belong to one manager.
 */
#include "GameKits/Localisation/LanguageManager.h"

#include <cstring>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace Tavix::Localisation
{
namespace
{
// One key and its text. Both point to string literals, which last as long as the program, so
// nothing has to free them.
struct KeyText
{
    const char* key;
    const char* text;
};

// One row for each language. The code is what callers pass in, what CurrentLanguage stores and
// what ties a row to its LanguageCulture.
struct Language
{
    const char* code;
    const char* name;
    int32_t systemLanguage;  // the engine's number of the device language
    // texts and count belong together: the lookups walk count entries, and the tables have no end
    // marker.
    const KeyText* texts;
    size_t count;
};

// The game's texts by language; the first language is the default.
constexpr KeyText kEnglish[] = {
    {"PLAYER_DEFAULT_NAME", "Player"},
    {"BUTTON_OK", "OK"},
    {"BUTTON_CANCEL", "Cancel"},
    {"ASK_TITLE", "A life, please?"},
    {"ASK_MESSAGE", "Could you send me a life?"},
    {"ASK_INVITE", "Come and play with me!"},
    {"ANSWER_TITLE", "A life for you"},
    {"ANSWER_MESSAGE", "Here is the life you asked for."},
    {"STORY_LEVEL_TITLE", "Level complete"},
    {"STORY_LEVEL_TEXT", "Another level done."},
    {"STORY_MILESTONE_TITLE", "Milestone"},
    {"STORY_MILESTONE_TEXT", "A new stage reached."},
    {"STORY_RESULT_TEXT", "I scored on level {0}!"},
    {"NOTIFICATION_LIVES_FULL", "Your lives are full again!"},
    {"NOTIFICATION_NEXT_LIFE", "A new life is ready."},
    {"NOTIFICATION_DAILY", "Your puzzles are waiting for you."},
    {"NOTIFICATION_WEEK", "We miss you! Come back and play."},
    {"NOTIFICATION_MONTH", "It has been a while: new levels are waiting."},
    {"NOTIFICATION_BIRTHDAY", "Happy birthday! Have a game on us."},
    {"LIVES_FULL", "Full"},
    {"LEVEL_TITLE", "Level {0}"},
    {"PASSED_SCORE", "Score"},
    {"PASSED_FIRST", "You passed {0}"},
    {"PASSED_OTHERS", "and {0} other friends"},
    {"PASSED_AND", "and {0}"},
    {"PASSED_LEVEL", "on level {0}!"},
    {"PASSED_ONE", "You passed {0}!"},
    {"PASSED_TITLE_FRIENDS", "Friends passed"},
    {"PASSED_TITLE_PLAYERS", "Players passed"},
    {"RESULT_SOCIAL_IN", "Share your stars"},
    {"RESULT_SOCIAL_OUT", "Connect to share"},
    {"OFFER_MOVES", "Out of moves!"},
    {"OFFER_TIME", "Out of time!"},
    {"TERMS_MESSAGE", "Please accept our terms of use to play."},
    {"SUPPORT_FEEDBACK", "Feedback from the prompt"},
    {"SETTINGS_LOGGED_IN", "Logged in"},
    {"SETTINGS_LOGGED_OUT", "Not logged in"},
    {"POWERUP_HAMMER_INFO", "Tap a piece to break it."},
    {"POWERUP_BOMB_INFO", "Tap a piece to clear it and its neighbours."},
    {"POWERUP_SWAP_INFO", "Swap any two pieces side by side."},
    {"POWERUP_ROCKET_INFO", "Tap a piece to clear its row."},
    {"POWERUP_RECOLOUR_INFO", "Tap a piece to give it another colour."},
    {"POWERUP_SHUFFLE_INFO", "Shuffle every piece on the board."},
    {"STORE_COINS_PILE", "A pile of coins"},
    {"STORE_BOOSTER_CROSS", "Cross booster"},
    {"STORE_BOOSTER_CROSS_INFO", "A piece that clears its row and column."},
    {"BUTTON_BUY", "Buy"},
    {"BUTTON_SETTINGS", "Settings"},
    {"BUTTON_CONNECT", "Connect"},
    {"SETTINGS_TITLE", "Settings"},
    {"SETTINGS_NOTIFICATIONS", "Notifications"},
    {"SOCIAL_CONNECT_TEXT", "Connect to play with your friends and get 10 coins."},
    {"SOCIAL_CONNECTING", "Connecting..."},
    {"SOCIAL_CONNECTED", "Connected!"},
    {"SOCIAL_FAILED", "Could not connect."},
    {"BUTTON_CLOSE", "Close"},
    {"BUTTON_ACCEPT", "Accept"},
    {"BUTTON_PICK", "Pick"},
    {"BUTTON_PLAY", "Play"},
    {"BUTTON_MAP", "Map"},
    {"BUTTON_RESUME", "Resume"},
    {"BUTTON_QUIT", "Quit"},
    {"BUTTON_PAUSE", "Pause"},
    {"BUTTON_LEVELS", "Levels"},
    {"SOUND_TITLE", "Sound"},
    {"SOUND_MUSIC", "Music"},
    {"PAUSE_TITLE", "Paused"},
    {"LEVEL_GET_READY", "Get ready!"},
    {"LEVEL_WELL_DONE", "Well done!"},
    {"LEVEL_FAILED", "Level failed"},
    {"STORE_TITLE", "Coins"},
    {"LIMIT_MOVES", "Moves"},
    {"LIMIT_STEPS", "Steps"},
    {"LIMIT_TIME", "Time"},
    {"GROUP_NEXT", "New levels ahead!"},
};
// Holds the same keys as kEnglish. A lookup does not fall back to another language, so a key added
// to one table must be added to the other as well: if it were missing here, GetTextValue would log
// an error and return null while French is current. {0} is part of the stored text and is returned
// unfilled.
constexpr KeyText kFrench[] = {
    {"PLAYER_DEFAULT_NAME", "Joueur"},
    {"BUTTON_OK", "OK"},
    {"BUTTON_CANCEL", "Annuler"},
    {"ASK_TITLE", "Une vie, s'il te plaît ?"},
    {"ASK_MESSAGE", "Peux-tu m'envoyer une vie ?"},
    {"ASK_INVITE", "Viens jouer avec moi !"},
    {"ANSWER_TITLE", "Une vie pour toi"},
    {"ANSWER_MESSAGE", "Voici la vie que tu as demandée."},
    {"STORY_LEVEL_TITLE", "Niveau terminé"},
    {"STORY_LEVEL_TEXT", "Encore un niveau de fait."},
    {"STORY_MILESTONE_TITLE", "Étape"},
    {"STORY_MILESTONE_TEXT", "Une nouvelle étape atteinte."},
    {"STORY_RESULT_TEXT", "J'ai marqué au niveau {0} !"},
    {"NOTIFICATION_LIVES_FULL", "Tes vies sont de nouveau au complet !"},
    {"NOTIFICATION_NEXT_LIFE", "Une nouvelle vie est prête."},
    {"NOTIFICATION_DAILY", "Tes puzzles t'attendent."},
    {"NOTIFICATION_WEEK", "Tu nous manques ! Reviens jouer."},
    {"NOTIFICATION_MONTH", "Cela fait longtemps : de nouveaux niveaux t'attendent."},
    {"NOTIFICATION_BIRTHDAY", "Joyeux anniversaire ! Une partie t'attend."},
    {"LIVES_FULL", "Au complet"},
    {"LEVEL_TITLE", "Niveau {0}"},
    {"PASSED_SCORE", "Score"},
    {"PASSED_FIRST", "Tu as dépassé {0}"},
    {"PASSED_OTHERS", "et {0} autres amis"},
    {"PASSED_AND", "et {0}"},
    {"PASSED_LEVEL", "au niveau {0} !"},
    {"PASSED_ONE", "Tu as dépassé {0} !"},
    {"PASSED_TITLE_FRIENDS", "Amis dépassés"},
    {"PASSED_TITLE_PLAYERS", "Joueurs dépassés"},
    {"RESULT_SOCIAL_IN", "Partage tes étoiles"},
    {"RESULT_SOCIAL_OUT", "Connecte-toi pour partager"},
    {"OFFER_MOVES", "Plus de coups !"},
    {"OFFER_TIME", "Plus de temps !"},
    {"TERMS_MESSAGE", "Accepte nos conditions d'utilisation pour jouer."},
    {"SUPPORT_FEEDBACK", "Avis depuis l'invitation"},
    {"SETTINGS_LOGGED_IN", "Connecté"},
    {"SETTINGS_LOGGED_OUT", "Non connecté"},
    {"POWERUP_HAMMER_INFO", "Touche une pièce pour la casser."},
    {"POWERUP_BOMB_INFO", "Touche une pièce pour l'effacer avec ses voisines."},
    {"POWERUP_SWAP_INFO", "Échange deux pièces voisines."},
    {"POWERUP_ROCKET_INFO", "Touche une pièce pour effacer sa rangée."},
    {"POWERUP_RECOLOUR_INFO", "Touche une pièce pour changer sa couleur."},
    {"POWERUP_SHUFFLE_INFO", "Mélange toutes les pièces du plateau."},
    {"STORE_COINS_PILE", "Un tas de pièces"},
    {"STORE_BOOSTER_CROSS", "Bonus croix"},
    {"STORE_BOOSTER_CROSS_INFO", "Une pièce qui vide sa ligne et sa colonne."},
    {"BUTTON_BUY", "Acheter"},
    {"BUTTON_SETTINGS", "Réglages"},
    {"BUTTON_CONNECT", "Connecter"},
    {"SETTINGS_TITLE", "Réglages"},
    {"SETTINGS_NOTIFICATIONS", "Notifications"},
    {"SOCIAL_CONNECT_TEXT", "Connecte-toi pour jouer avec tes amis et gagne 10 pièces."},
    {"SOCIAL_CONNECTING", "Connexion..."},
    {"SOCIAL_CONNECTED", "Connecté !"},
    {"SOCIAL_FAILED", "Connexion impossible."},
    {"BUTTON_CLOSE", "Fermer"},
    {"BUTTON_ACCEPT", "Accepter"},
    {"BUTTON_PICK", "Choisir"},
    {"BUTTON_PLAY", "Jouer"},
    {"BUTTON_MAP", "Carte"},
    {"BUTTON_RESUME", "Reprendre"},
    {"BUTTON_QUIT", "Quitter"},
    {"BUTTON_PAUSE", "Pause"},
    {"BUTTON_LEVELS", "Niveaux"},
    {"SOUND_TITLE", "Son"},
    {"SOUND_MUSIC", "Musique"},
    {"PAUSE_TITLE", "En pause"},
    {"LEVEL_GET_READY", "Prêt ?"},
    {"LEVEL_WELL_DONE", "Bravo !"},
    {"LEVEL_FAILED", "Niveau perdu"},
    {"STORE_TITLE", "Pièces"},
    {"LIMIT_MOVES", "Coups"},
    {"LIMIT_STEPS", "Pas"},
    {"LIMIT_TIME", "Temps"},
    {"GROUP_NEXT", "De nouveaux niveaux !"},
};
// The order counts: the first row is the language a new manager starts in, and Cultures is filled
// in this order. std::size takes count from the array itself, so adding a key needs no change
// here.
constexpr Language kLanguages[] = {
    {"en", "English", 10, kEnglish, std::size(kEnglish)},
    {"fr", "Français", 14, kFrench, std::size(kFrench)},
};

// The match is exact, including case: "fr" is found, while "FR" and "fr-FR" give null. The result
// points into kLanguages, so it stays valid and must not be freed.
const Language* FindLanguage(System::String* code)
{
    if (code == nullptr)
        return nullptr;
    const std::string name = code->ToUTF8();
    for (const Language& language : kLanguages)
        if (name == language.code)
            return &language;
    return nullptr;
}

// A null list holds nothing, so the answer is false. The entries themselves are not tested: each
// one and its Code must be non-null.
bool Listed(CultureList* cultures, const char* code)
{
    for (int32_t i = 0; cultures != nullptr && i < cultures->get_Count(); ++i)
        if (cultures->get_Item(i)->Code->ToUTF8() == code)
            return true;
    return false;
}
}  // namespace

LanguageManager* LanguageManager::s_Instance = nullptr;
// Null means that no handler is attached. Handlers stay attached when s_Instance is cleared and a
// new manager is made, so whoever adds one has to remove it.
System::Action* LanguageManager::LanguageChanged = nullptr;
LanguageManagerHandler* LanguageManager::LanguageLoaded = nullptr;

LanguageManager* LanguageManager::get_Instance()
{
    // The state is filled in on the first call, or on the first one after s_Instance was cleared.
    // A new manager starts in "en" again, whatever language the one before it had.
    if (s_Instance == nullptr)
    {
        s_Instance = New<LanguageManager>();
        s_Instance->CurrentLanguage = System::String::New(kLanguages[0].code);
        // Every row of the table gets a record, so at first all known languages are supported.
        // get_SupportedLanguages hands out this very list: taking the "fr" record out of it makes
        // French unsupported although its texts are still in the table.
        s_Instance->Cultures = New<CultureList>();
        for (const Language& language : kLanguages)
        {
            auto* culture = New<LanguageCulture>();
            culture->Code = System::String::New(language.code);
            culture->Name = System::String::New(language.name);
            s_Instance->Cultures->Add(culture);
        }
    }
    return s_Instance;
}

// Searches Cultures and not the table. If the current language's record was taken out of the list,
// this gives null while GetTextValue still finds the texts.
LanguageCulture* LanguageManager::get_CurrentCulture()
{
    for (int32_t i = 0; Cultures != nullptr && i < Cultures->get_Count(); ++i)
        if (Cultures->get_Item(i)->Code->Equals(CurrentLanguage))
            return Cultures->get_Item(i);
    return nullptr;
}

// Copies the texts into a new dictionary on each call, so a change to the result does not reach
// the manager. The result is empty, not null, when CurrentLanguage matches no row of the table.
TextTable* LanguageManager::GetTextTable()
{
    auto* table = New<TextTable>();
    if (const Language* language = FindLanguage(CurrentLanguage))
        for (size_t i = 0; i < language->count; ++i)
            table->set_Item(System::String::New(language->texts[i].key),
                            System::String::New(language->texts[i].text));
    return table;
}

// Walks the current language's table from the top and returns a new string for the first equal
// key: with "fr" current, "BUTTON_CANCEL" gives "Annuler". A null key, an unknown current language
// and an absent key all end in the same error log below.
System::String* LanguageManager::GetTextValue(System::String* key)
{
    const Language* language = FindLanguage(CurrentLanguage);
    if (key != nullptr && language != nullptr)
    {
        const std::string name = key->ToUTF8();
        for (size_t i = 0; i < language->count; ++i)
            if (name == language->texts[i].key)
                return System::String::New(language->texts[i].text);
    }
    // A null key or language is written as the word null, so the log can be built in each of the
    // failing cases.
    std::string message = "Localisation: no text for the key \"";
    message += key != nullptr ? key->ToUTF8() : std::string("null");
    message += "\" in the language ";
    message += CurrentLanguage != nullptr ? CurrentLanguage->ToUTF8() : std::string("null");
    TavixEngine::Debug::LogError(System::String::New(message.c_str(), message.size()));
    return nullptr;
}

bool LanguageManager::IsLanguageSupported(System::String* language)
{
    // FindLanguage takes null, so a null code is answered with false here and does not have to be
    // tested first.
    const Language* found = FindLanguage(language);
    return found != nullptr && Listed(Cultures, found->code);
}

// Matches the device's number against the table: 14 gives "fr", and 15, which no row has, gives
// null. The current language stays as it is; a script that wants the device's language passes the
// result to ChangeLanguage.
System::String* LanguageManager::GetSupportedSystemLanguage()
{
    const int32_t device = TavixEngine::Application::get_systemLanguage();
    for (const Language& language : kLanguages)
        if (language.systemLanguage == device && Listed(Cultures, language.code))
            return System::String::New(language.code);
    return nullptr;
}

// Naming the language that is already current succeeds too, and raises both events again.
bool LanguageManager::ChangeLanguage(System::String* language)
{
    const Language* found = FindLanguage(language);
    // Refused before anything is stored, so a failed call leaves the language alone and raises no
    // event.
    if (found == nullptr || !Listed(Cultures, found->code))
        return false;
    // Stored before the events are raised, so a handler that calls GetTextValue already gets the
    // new language's text.
    CurrentLanguage = System::String::New(found->code);
    if (LanguageChanged != nullptr)
        LanguageChanged->Invoke();
    if (LanguageLoaded != nullptr)
        LanguageLoaded->Invoke(this);
    return true;
}

// Combine gives back the joined delegate and does not alter its arguments, so the result has to be
// stored. With nothing attached yet, the handler alone becomes the event.
void LanguageManager::add_LanguageChanged(System::Action* handler)
{
    LanguageChanged = System::Action::Combine(LanguageChanged, handler);
}

// Taking out the last handler leaves null, which is why ChangeLanguage tests for null before it
// calls Invoke.
void LanguageManager::remove_LanguageChanged(System::Action* handler)
{
    LanguageChanged = System::Action::Remove(LanguageChanged, handler);
}

// Kept apart from LanguageChanged because these handlers receive the manager as an argument; they
// run after those of LanguageChanged.
void LanguageManager::add_LanguageLoaded(LanguageManagerHandler* handler)
{
    LanguageLoaded = LanguageManagerHandler::Combine(LanguageLoaded, handler);
}

void LanguageManager::remove_LanguageLoaded(LanguageManagerHandler* handler)
{
    LanguageLoaded = LanguageManagerHandler::Remove(LanguageLoaded, handler);
}
}  // namespace Tavix::Localisation

// Each registration is given the member list macro that the class declaration in the header also
// uses, so a member is added in one place for both.
TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Localisation::LanguageCulture, "Tavix.Localisation",
                                 "Tavix.Localisation", "LanguageCulture", LANGUAGE_CULTURE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Localisation::LanguageManagerHandler, "Tavix.Localisation",
                                 "Tavix.Localisation", "LanguageManagerHandler",
                                 LANGUAGE_MANAGER_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Localisation::LanguageManager, "Tavix.Localisation",
                                 "Tavix.Localisation", "LanguageManager", LANGUAGE_MANAGER_MEMBERS);

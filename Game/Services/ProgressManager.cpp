/*
 * Holds the player's save record in memory and keeps it in PlayerPrefs as JSON text. Initialise
 * loads the record, or makes one with starter items when none is stored or readable, and then
 * settles the language. Methods that call Save write the whole record at once, while AddItem,
 * UseItem and SetCurrentLevelNumber change it only in memory until a later Save. Many getters
 * answer with null or a default when there is no record; GetSaveRecord makes one instead. The
 * manager also answers the board's item counts and the sounds' questions about their switches.
 */
#include "Game/Services/ProgressManager.h"

#include <string>

#include "Game/Audio/SoundSwitchCalls.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Json/JsonNode.h"
#include "Game/Services/ServiceRegistry.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Audio;
using namespace Game::Json;
using namespace Game::Data;

const char* const kSaveRecordKey = "SaveRecord";
const char* const kRecordFlagKeyA = "RecordFlagA";
const char* const kRecordFlagKeyB = "RecordFlagB";
const char* const kPlayMinutesKey = "PlayMinutes";
const char* const kSaveRecordBackupKey = "SaveRecordBackup";
const char* const kDefaultLanguageCode = "en";

using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
const char* const kLoadLogText = "ProgressManager: stored record ";
const char* const kParsedLogText = "ProgressManager: parsed record ";
const char* const kSaveLogText = "ProgressManager: saving record ";
const char* const kStoreTextLogText = "ProgressManager: storing save text ";
const char* const kSetLivesLogText = "ProgressManager: lives ";
const char* const kUnreadableLogText =
    "ProgressManager: the stored record cannot be read; it is kept under the backup key and a "
    "new record is used: ";

void LogWith(const char* text, String* value)
{
    GameLog::Log(String::Concat(String::New(text), value));
}

// Whether the text ends with a brace or bracket still open outside quotes:
// the JSON reader takes a record cut short without an error, as the part it
// holds, and a record read from that would have no lives and no coins. (Too
// many closings and open quotes are the reader's own errors.)
bool EndsCutShort(const std::string& text)
{
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quoted)
        {
            // Steps over the character after a backslash, so an escaped quote does not end the
            // quoted part.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        }
        else if (c == '"')
            quoted = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth < 0)
            return false;
    }
    // The text {"a":[1 ends at depth 2 and counts as cut short, while {"a":[1]} ends at 0 and does
    // not. Text that stops inside quotes gives false and is left for the reader to refuse.
    return depth > 0 && !quoted;
}
}  // namespace

PlayerSaveRecord* ProgressManager::NewRecord()
{
    auto* record = New<PlayerSaveRecord>();
    record->Initialise();
    // The default of -1 makes a missing key count as off, just like a stored 0.
    record->FlagD = PlayerPrefs::GetInt(String::New(kRecordFlagKeyA), -1) > 0;
    record->FlagE = PlayerPrefs::GetInt(String::New(kRecordFlagKeyB), -1) > 0;
    return record;
}

void ProgressManager::OnDestroy()
{
    // With false the record is written but not published to the user directory.
    Save(false);
    // Only this manager's own handler is taken out; one that another manager has installed must
    // stay.
    if (BoardReports::ItemCounter != nullptr && BoardReports::ItemCounter->get_Target() == this)
        BoardReports::ItemCounter = nullptr;
    SingletonBehaviour<ProgressManager>::OnDestroy();
}

void ProgressManager::Initialise()
{
    // ApplyLanguage reads and changes the record's settings, so loading has to come first.
    Load();
    ApplyLanguage();
}

PlayerSaveRecord* ProgressManager::ReadStoredText(String* text)
{
    // Null tells Load that the text cannot be used. The text itself must not be null, which Load
    // has checked by then.
    if (EndsCutShort(text->ToUTF8()))
        return nullptr;
    try
    {
        JsonNode* document = JsonNode::Parse(text);
        LogWith(kParsedLogText, document != nullptr ? document->ToText() : nullptr);
        return PlayerSaveRecord::FromJson(document);
    }
    catch (const ScriptingThrownException& e)
    {
        // A scripting exception from the parsing or the conversion ends up as null too, so Load
        // handles it like a record cut short.
        GameLog::LogException(e.GetException());
        return nullptr;
    }
}

PlayerSaveRecord* ProgressManager::Load()
{
    String* text = PlayerPrefs::GetString(String::New(kSaveRecordKey), nullptr);
    LogWith(kLoadLogText, text);
    if (text != nullptr && text->get_Length() > 0)
    {
        if (PlayerSaveRecord* stored = ReadStoredText(text))
        {
            Record = stored;
            return Record;
        }
        // Kept for the player's sake before the new record's save replaces it.
        LogWith(kUnreadableLogText, text);
        PlayerPrefs::SetString(String::New(kSaveRecordBackupKey), text);
    }
    Record = NewRecord();
    // Starter items are given only here; a record that GetSaveRecord makes on demand goes without
    // them.
    Record->AddStarterItems();
    Save(true);
    return Record;
}

// Static, so the handlers belong to no single manager. It is null while there are none, which is
// why SetCoins tests it before the call.
System::ActionOf<int32_t>* ProgressManager::CoinsChanged = nullptr;

void ProgressManager::Save(bool notify)
{
    // Without a record nothing is written, so a stored text is left as it is.
    if (Record == nullptr)
        return;
    String* text = Record->ToJson(true);
    if (SwapController::LogEnabled)  // the record's whole text, joined only for a log that writes
        LogWith(kSaveLogText, text);
    PlayerPrefs::SetString(String::New(kSaveRecordKey), text);
    // SetString changes only the preferences in memory; this call writes them out.
    PlayerPrefs::Save();
    if (notify && UserDirectory::Current != nullptr)
        UserDirectory::Current->PublishProgressToAll(Record);
}

// Score and stars are each kept at their better value: a stored 500 points with 3 stars and a new
// 700 with 2 become 700 with 3. For a level with neither a result nor a definition in the
// catalogue, result stays null and SaveLevelResult does nothing.
void ProgressManager::SetLevelResult(int32_t level, int32_t stars, float score)
{
    if (Record == nullptr)
        return;
    LevelResultRecord* result = GetLevelResult(level);
    if (result != nullptr)
    {
        if (GetBestScore(level) < score)
            result->BestScore = score;
        if (static_cast<float>(GetBestStars(level)) < static_cast<float>(stars))
            result->BestStars = stars;
    }
    else if (LevelDefinition* definition = LevelCatalog::get_Instance()->GetLevel(level))
    {
        result = New<LevelResultRecord>();
        result->Level = level;
        // The group is copied into the result, so GetLevelResultsOfGroup can filter without asking
        // the catalogue.
        result->LevelGroup = definition->groupId;
        result->BestScore = score;
        result->BestStars = stars;
        if (ServiceRegistry* registry = ServiceRegistry::get_Instance())
            registry->StampAttempts(result);
    }
    SaveLevelResult(result);
}

void ProgressManager::SaveLevelResult(LevelResultRecord* result)
{
    if (result == nullptr || Record == nullptr)
        return;
    Record->AddLevelResult(result);
    // GetCurrentLevelNumber reads this field, so saving a result makes its level the current one.
    Record->HighestLevel = result->Level;
    Save(true);
}

int32_t ProgressManager::GetLastResultLevel()
{
    LevelResultRecord* last = Record != nullptr ? Record->GetLastLevelResult() : nullptr;
    if (last == nullptr)
        return -1;
    // A level 0 is reported as 1 here, while GetLastLevelNumber gives the stored number unchanged;
    // in both, -1 means no result.
    return last->Level == 0 ? 1 : last->Level;
}

void ProgressManager::StoreSaveText(String* text)
{
    LogWith(kStoreTextLogText, text);
    // Stored without being parsed; the text is checked when Load next reads it.
    PlayerPrefs::SetString(String::New(kSaveRecordKey), text);
}

int32_t ProgressManager::GetLives()
{
    // GetSaveRecord makes a record if there is none, so this can be asked before Load.
    return GetSaveRecord()->get_Counter();
}

void ProgressManager::SetLives(int32_t lives)
{
    LogWith(kSetLivesLogText, String::New(std::to_string(lives).c_str()));
    GetSaveRecord()->set_Counter(lives);
    Save(true);
}

int32_t ProgressManager::GetCoins()
{
    return GetSaveRecord()->get_Coins();
}

void ProgressManager::SetNotificationsEnabled(bool enabled)
{
    // The notification choice is held in the settings' ThirdSwitch field.
    GetSaveRecord()->get_Settings()->ThirdSwitch = enabled;
    Save(true);
}

void ProgressManager::SetCoins(int32_t coins, bool notify)
{
    // Unlike SetLives, this makes no record: without one, neither the amount nor the handlers are
    // touched.
    if (Record == nullptr)
        return;
    Record->set_Coins(coins);
    // Handlers run after the record has the new amount and before it is saved, so GetCoins already
    // gives them the new value, and a change they make to the record goes into the same save.
    if (CoinsChanged != nullptr)
        CoinsChanged->Invoke(coins);
    Save(notify);
}

void ProgressManager::add_CoinsChanged(System::ActionOf<int32_t>* handler)
{
    // Combine gives back the joined delegate and does not alter the old one, so its result must be
    // assigned. Joined with null, the handler stands alone.
    CoinsChanged = System::ActionOf<int32_t>::Combine(CoinsChanged, handler);
}

void ProgressManager::remove_CoinsChanged(System::ActionOf<int32_t>* handler)
{
    CoinsChanged = System::ActionOf<int32_t>::Remove(CoinsChanged, handler);
}

void ProgressManager::Awake()
{
    // The handler is bound to this object, which is the target that OnDestroy compares before
    // removing it.
    BoardReports::ItemCounter = ItemCountQuery::Bind<&ProgressManager::GetItemCount>(this);
}

PlayerSaveRecord* ProgressManager::GetSaveRecord()
{
    if (Record == nullptr)
        Record = NewRecord();
    return Record;
}

int32_t ProgressManager::GetLastLevelNumber()
{
    LevelResultRecord* last = Record != nullptr ? Record->GetLastLevelResult() : nullptr;
    return last != nullptr ? last->Level : -1;
}

LevelResultList* ProgressManager::GetLevelResults()
{
    return Record != nullptr ? Record->get_LevelResults() : nullptr;
}

int32_t ProgressManager::GetNextLevelNumber()
{
    const int32_t last = GetLastLevelNumber();
    // The -1 for no result needs its own case, since adding 1 would give level 0. After a last
    // result of level 7 the answer is 8.
    return last == -1 ? 1 : last + 1;
}

int32_t ProgressManager::GetCurrentLevelNumber()
{
    // Without a record the next level is 1, which gives 0 here and is then raised to 1; a record
    // whose HighestLevel is 0 also reads as 1.
    const int32_t level = Record != nullptr ? Record->HighestLevel : GetNextLevelNumber() - 1;
    return level == 0 ? 1 : level;
}

LevelResultRecord* ProgressManager::GetLevelResult(int32_t level)
{
    return Record != nullptr ? Record->FindLevelResult(level) : nullptr;
}

float ProgressManager::GetBestScore(int32_t level)
{
    LevelResultRecord* result = GetLevelResult(level);
    // A level without a result reads as 0, so a 0 alone does not show that the level was played.
    return result != nullptr ? result->BestScore : 0.0f;
}

int32_t ProgressManager::GetBestStars(int32_t level)
{
    LevelResultRecord* result = GetLevelResult(level);
    return result != nullptr ? result->BestStars : 0;
}

LevelResultList* ProgressManager::GetLevelResultsOfGroup(int32_t groupId)
{
    LevelResultList* results = GetLevelResults();
    // With no results at all the answer is null, but with results of other groups only it is an
    // empty list; callers must be ready for both.
    if (results == nullptr || results->get_Count() == 0)
        return nullptr;
    auto* group = New<LevelResultList>();
    for (int32_t i = 0; i < results->get_Count(); ++i)
        if (LevelResultRecord* result = results->get_Item(i); result->LevelGroup == groupId)
            group->Add(result);
    return group;
}

void ProgressManager::SetCurrentLevelNumber(int32_t level)
{
    if (Record != nullptr)
        Record->HighestLevel = level;
}

float ProgressManager::GetTotalScore()
{
    LevelResultList* results = Deref(Record)->get_LevelResults();
    float total = 0.0f;
    // Each result adds its best score once; a null list gives 0.
    for (int32_t i = 0; results != nullptr && i < results->get_Count(); ++i)
        total += results->get_Item(i)->BestScore;
    return total;
}

OwnedItemMap* ProgressManager::GetInventory()
{
    return Record != nullptr ? Record->get_Items() : nullptr;
}

OwnedItemRecord* ProgressManager::FindItem(String* id)
{
    return Record != nullptr ? Record->FindItem(id) : nullptr;
}

OwnedItemList* ProgressManager::GetItems(OwnedItemKind kind)
{
    return Record != nullptr ? Record->GetItems(kind) : nullptr;
}

void ProgressManager::AddItem(OwnedItemRecord* item)
{
    if (Record != nullptr)
        Record->AddItem(item);
}

bool ProgressManager::UseItem(String* id)
{
    OwnedItemMap* inventory = GetInventory();
    if (id == nullptr || inventory == nullptr)
        return false;
    // The id says nothing of its kind, so the kinds are tried in turn until one gives the item up.
    // Returning right after a success also means the walk does not go on once a list has changed.
    for (auto entry : *inventory)
        if (ConsumeItemById(entry.key, id))
            return true;
    return false;
}

bool ProgressManager::ConsumeItem(OwnedItemRecord* item)
{
    return item != nullptr && ConsumeItemById(item->Kind, item->Id);
}

bool ProgressManager::ConsumeItemById(OwnedItemKind kind, String* id)
{
    OwnedItemList* list = GetItems(kind);
    if (id == nullptr || list == nullptr)
        return false;
    // The item is found by id alone; the kind only decides which list it is removed from below.
    OwnedItemRecord* item = FindItem(id);
    if (item == nullptr)
        return false;
    // A count of 3 becomes 2, while an item with a count of 1 or less leaves its list altogether,
    // so none stays behind with 0. Remove answers false when this kind's list does not hold the
    // item, and UseItem then tries the next kind.
    if (item->Count > 1)
    {
        --item->Count;
        return true;
    }
    return list->Remove(item);
}

OwnedItemList* ProgressManager::GetCategory0Items()
{
    return GetItems(OwnedItemKind::Kind0);
}

OwnedItemList* ProgressManager::GetCategory1Items()
{
    return GetItems(OwnedItemKind::Kind1);
}

int32_t ProgressManager::GetItemCount(String* id)
{
    OwnedItemList* list = GetCategory1Items();
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        if (OwnedItemRecord* item = list->get_Item(i); item->Id != nullptr && item->Id->Equals(id))
            return item->Count;
    // Lets the caller tell a missing item from one held with a count of 0. Only items of Kind1 are
    // searched.
    return -1;
}

void ProgressManager::SetItemCount(String* id, int32_t count, bool addIfMissing)
{
    if (GetInventory() == nullptr)
        return;
    // Also ends the loop, so only the first item with the id gets the new count.
    bool found = false;
    OwnedItemList* list = GetCategory1Items();
    for (int32_t i = 0; list != nullptr && i < list->get_Count() && !found; ++i)
        if (OwnedItemRecord* item = list->get_Item(i); item->Id != nullptr && item->Id->Equals(id))
        {
            item->Count = count;
            found = true;
        }
    if (!found && addIfMissing)
        AddItem(New<OwnedItemRecord>(id, OwnedItemKind::Kind1, count));
    Save(true);
}

// A supported device language wins over the stored one: stored "en" on a "de" device switches to
// "de" and stores it. The stored code is used when the device gives none or the same one. With
// neither, the default is applied, but the settings' text stays empty. Without a record the
// language is left alone and the closing Save does nothing.
void ProgressManager::ApplyLanguage()
{
    using Tavix::Localisation::LanguageManager;
    LanguageManager* kit = LanguageManager::get_Instance();
    String* device = kit->GetSupportedSystemLanguage();
    if (device != nullptr && device->get_Length() == 0)
        device = nullptr;  // an empty code names no language
    if (Record != nullptr)
    {
        PlayerSettingsRecord* settings = Record->get_Settings();
        String* stored = settings->Text;
        if (stored == nullptr || stored->get_Length() == 0)
        {
            if (device != nullptr)
            {
                kit->ChangeLanguage(device);
                settings->Text = device;
            }
            else
                kit->ChangeLanguage(String::New(kDefaultLanguageCode));
        }
        else if (device != nullptr && !device->Equals(stored))
        {
            kit->ChangeLanguage(device);
            settings->Text = device;
        }
        else
            kit->ChangeLanguage(stored);
    }
    Save(true);
}

int32_t ProgressManager::GetTotalPlayMinutes()
{
    // The time since startup is in seconds, and the cast drops the started minute: 150 seconds
    // with 10 minutes stored give 2 + 10 = 12.
    const double minutes = TavixEngine::Time::get_realtimeSinceStartup() / 60.0;
    return static_cast<int32_t>(minutes) + PlayerPrefs::GetInt(String::New(kPlayMinutesKey), 0);
}

void ProgressManager::StorePlayMinutes()
{
    PlayerPrefs::SetInt(String::New(kPlayMinutesKey), GetTotalPlayMinutes());
}

PlayerSettingsRecord* ProgressManager::GetSettings()
{
    return Record != nullptr ? Record->get_Settings() : nullptr;
}

void ProgressManager::SetSettings(PlayerSettingsRecord* settings)
{
    // GetSaveRecord makes a record if there is none, so the settings given here always have a
    // place.
    GetSaveRecord()->set_Settings(settings);
    Save(true);
}

namespace
{
// The sounds' questions of the saved switches.
bool SavedSoundEnabled()
{
    // Manager and record are looked up anew at each call, so the answer follows a record or
    // settings object that was replaced. An instance must exist by the time the sounds ask.
    return ProgressManager::get_Instance()->GetSaveRecord()->get_Settings()->SoundEnabled;
}

bool SavedMusicEnabled()
{
    return ProgressManager::get_Instance()->GetSaveRecord()->get_Settings()->MusicEnabled;
}

// Runs during static initialisation: the comma expression calls Install for its effect and then
// yields true. The constant is there only to make that call happen, hence maybe_unused.
[[maybe_unused]] const bool s_SoundSwitchCallsInstalled =
    (g_SoundSwitchCalls.Install("TavixGameServices", {&SavedSoundEnabled, &SavedMusicEnabled}),
     true);
}  // namespace
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ProgressManager, "Game.Data", "Game.Puzzle",
                                 "ProgressManager", PROGRESS_MANAGER_MEMBERS);

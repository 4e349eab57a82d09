#include "Game/Services/ProgressManager.h"

#include <string>

#include "Game/Data/Content/UserDirectory.h"
#include "Game/Data/Json/JsonNode.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/PlayerPrefs.h"

namespace Game::Puzzle
{
const char* const kSaveRecordKey = "SaveRecord";
const char* const kRecordFlagKeyA = "RecordFlagA";
const char* const kRecordFlagKeyB = "RecordFlagB";

using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
const char* const kLoadLogText = "ProgressManager: stored record ";
const char* const kParsedLogText = "ProgressManager: parsed record ";
const char* const kSaveLogText = "ProgressManager: saving record ";
const char* const kStoreTextLogText = "ProgressManager: storing save text ";
const char* const kSetLivesLogText = "ProgressManager: lives ";

void LogWith(const char* text, String* value)
{
    GameLog::Log(String::Concat(String::New(text), value));
}
}  // namespace

PlayerSaveRecord* ProgressManager::NewRecord()
{
    auto* record = New<PlayerSaveRecord>();
    record->Initialise();
    record->FlagD = PlayerPrefs::GetInt(String::New(kRecordFlagKeyA), -1) > 0;
    record->FlagE = PlayerPrefs::GetInt(String::New(kRecordFlagKeyB), -1) > 0;
    return record;
}

PlayerSaveRecord* ProgressManager::Load()
{
    String* text = PlayerPrefs::GetString(String::New(kSaveRecordKey), nullptr);
    LogWith(kLoadLogText, text);
    if (text != nullptr && text->get_Length() > 0)
    {
        JsonNode* document = JsonNode::Parse(text);
        LogWith(kParsedLogText, document != nullptr ? document->ToText() : nullptr);
        Record = PlayerSaveRecord::FromJson(document);
        return Record;
    }
    Record = NewRecord();
    Record->AddStarterItems();
    Save(true);
    return Record;
}

System::ActionOf<int32_t>* ProgressManager::CoinsChanged = nullptr;

void ProgressManager::Save(bool notify)
{
    if (Record == nullptr)
        return;
    String* text = Record->ToJson(true);
    LogWith(kSaveLogText, text);
    PlayerPrefs::SetString(String::New(kSaveRecordKey), text);
    PlayerPrefs::Save();
    if (notify && UserDirectory::Current != nullptr)
        UserDirectory::Current->PublishProgressToAll(Record);
}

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
        result->LevelGroup = definition->groupId;
        result->BestScore = score;
        result->BestStars = stars;
        result->Attempts = 1;  // the attempt counter of the analytics context is not here yet
    }
    SaveLevelResult(result);
}

void ProgressManager::SaveLevelResult(LevelResultRecord* result)
{
    if (result == nullptr || Record == nullptr)
        return;
    Record->AddLevelResult(result);
    Record->HighestLevel = result->Level;
    Save(true);
}

int32_t ProgressManager::GetLastResultLevel()
{
    LevelResultRecord* last = Record != nullptr ? Record->GetLastLevelResult() : nullptr;
    if (last == nullptr)
        return -1;
    return last->Level == 0 ? 1 : last->Level;
}

void ProgressManager::StoreSaveText(String* text)
{
    LogWith(kStoreTextLogText, text);
    PlayerPrefs::SetString(String::New(kSaveRecordKey), text);
}

int32_t ProgressManager::GetLives()
{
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

void ProgressManager::SetCoins(int32_t coins, bool notify)
{
    if (Record == nullptr)
        return;
    Record->set_Coins(coins);
    if (CoinsChanged != nullptr)
        CoinsChanged->Invoke(coins);
    Save(notify);
}

void ProgressManager::add_CoinsChanged(System::ActionOf<int32_t>* handler)
{
    CoinsChanged = System::ActionOf<int32_t>::Combine(CoinsChanged, handler);
}

void ProgressManager::remove_CoinsChanged(System::ActionOf<int32_t>* handler)
{
    CoinsChanged = System::ActionOf<int32_t>::Remove(CoinsChanged, handler);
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
    return last == -1 ? 1 : last + 1;
}

int32_t ProgressManager::GetCurrentLevelNumber()
{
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
    return result != nullptr ? result->BestScore : 0.0f;
}

int32_t ProgressManager::GetBestStars(int32_t level)
{
    LevelResultRecord* result = GetLevelResult(level);
    return result != nullptr ? result->BestStars : 0;
}

PlayerSettingsRecord* ProgressManager::GetSettings()
{
    return Record != nullptr ? Record->get_Settings() : nullptr;
}

void ProgressManager::SetSettings(PlayerSettingsRecord* settings)
{
    GetSaveRecord()->set_Settings(settings);
    Save(true);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::ProgressManager, "Game.Data", "Game.Puzzle",
                             "ProgressManager")
{
    using P = Game::Puzzle::ProgressManager;
    b.Field("Record", &P::Record);
    b.Method("Initialise", &P::Initialise);
    b.Method("Load", &P::Load);
    b.Method("Save", &P::Save);
    b.Method("SetLevelResult", &P::SetLevelResult);
    b.Method("StoreSaveText", &P::StoreSaveText);
    b.Method("GetLives", &P::GetLives);
    b.Method("SetLives", &P::SetLives);
    b.Method("GetCoins", &P::GetCoins);
    b.Method("SetCoins", &P::SetCoins);
    b.Method("GetLastLevelNumber", &P::GetLastLevelNumber);
    b.Method("GetLevelResults", &P::GetLevelResults);
    b.Method("GetNextLevelNumber", &P::GetNextLevelNumber);
    b.Method("GetCurrentLevelNumber", &P::GetCurrentLevelNumber);
    b.Method("GetLevelResult", &P::GetLevelResult);
    b.Method("GetBestScore", &P::GetBestScore);
    b.Method("GetBestStars", &P::GetBestStars);
    b.Method("SaveLevelResult", &P::SaveLevelResult);
    b.Method("GetLastResultLevel", &P::GetLastResultLevel);
    b.Method("GetSettings", &P::GetSettings);
    b.Method("SetSettings", &P::SetSettings);
    b.Method("GetSaveRecord", &P::GetSaveRecord);
    b.StaticField("CoinsChanged", &P::CoinsChanged, kScriptingFieldPrivate);
    b.Method("add_CoinsChanged", &P::add_CoinsChanged);
    b.Method("remove_CoinsChanged", &P::remove_CoinsChanged);
}

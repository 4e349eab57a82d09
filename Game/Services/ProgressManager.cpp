#include "Game/Services/ProgressManager.h"

#include "Game/Data/Json/JsonNode.h"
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

void ProgressManager::Save(bool)
{
    if (Record == nullptr)
        return;
    String* text = Record->ToJson(true);
    LogWith(kSaveLogText, text);
    PlayerPrefs::SetString(String::New(kSaveRecordKey), text);
    PlayerPrefs::Save();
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
    b.Method("GetLastLevelNumber", &P::GetLastLevelNumber);
    b.Method("GetLevelResults", &P::GetLevelResults);
    b.Method("GetNextLevelNumber", &P::GetNextLevelNumber);
    b.Method("GetCurrentLevelNumber", &P::GetCurrentLevelNumber);
    b.Method("GetLevelResult", &P::GetLevelResult);
    b.Method("GetBestScore", &P::GetBestScore);
    b.Method("GetBestStars", &P::GetBestStars);
    b.Method("GetSettings", &P::GetSettings);
    b.Method("SetSettings", &P::SetSettings);
    b.Method("GetSaveRecord", &P::GetSaveRecord);
}

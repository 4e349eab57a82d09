/*
 * Fills invented player records from the level catalogue and builds the request records the game
 * works with. A GeneratedUser takes its name as its id, and that id is later the key for its
 * picture in the registry's picture catalogue. Its scores are drawn at random, so two records made
 * with the same name can differ.
 */
#include "Game/Online/Users/UserRecords.h"

#include <cmath>
#include <string>

#include "Game/Data/Content/PictureCatalog.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Random.h"

namespace Game::Online
{
using System::String;

void GeneratedUser::ctor(String* name, int32_t levelsPlayed)
{
    // LevelsPlayed has to be set before Setup, whose loop reads it as the last level number.
    CloudUserRecord::ctor();
    LevelsPlayed = levelsPlayed;
    Setup(name);
}

void GeneratedUser::Setup(String* name)
{
    if (Progress == nullptr)
        Progress = New<Game::Data::PlayerSaveRecord>();
    Progress->PlayerName = name;
    Id = ProfileTextA = Name = name;
    ProfileTextB = String::New("");
    Game::Data::LevelCatalog* catalog = Game::Data::LevelCatalog::get_Instance();
    // The upper bound is included: with LevelsPlayed 3 the loop visits 0, 1, 2 and 3 and adds at
    // most four results, as numbers the catalogue does not define are skipped. A negative value
    // adds none.
    for (int32_t number = 0; number <= LevelsPlayed; ++number)
    {
        Game::Data::LevelDefinition* level = catalog->GetLevel(number);
        if (level == nullptr)
            continue;
        auto* result = New<Game::Data::LevelResultRecord>();
        result->Level = level->levelNumber;
        result->LevelGroup = level->groupId;
        result->ExtraValue = level->setIndex;
        result->BestScore =
            std::floor(TavixEngine::Random::Range(level->oneStarScore, level->maxScore));
        // The stars are worked out from the score just drawn, so the two agree.
        result->BestStars = level->GetStarsForScore(result->BestScore);
        Progress->AddLevelResult(result);
    }
}

TavixEngine::Sprite* GeneratedUser::GetPicture()
{
    UserRegistry* registry = UserRegistry::get_Instance();
    Game::Data::UserPictureCatalog* pictures =
        registry != nullptr ? registry->userPictureCatalog : nullptr;
    return TavixEngine::Object::op_Implicit(pictures) ? pictures->GetPicture(Id) : nullptr;
}

void UserRequest::ctor(String* requestId, CloudUserRecord* sender, int32_t type, String* data,
                       int64_t time)
{
    RequestId = requestId;
    Sender = sender;
    Type = type;
    Data = data;
    Time = time;
}

String* UserRequest::ToString()
{
    // Null texts print as nothing: id "r1", no sender, type 2 and null data give "UserRequest r1
    // from nobody, type 2, data ".
    auto text = [](String* value) { return value != nullptr ? value->ToUTF8() : std::string(); };
    const std::string line = "UserRequest " + text(RequestId) + " from " +
                             (Sender != nullptr ? text(Sender->Id) : std::string("nobody")) +
                             ", type " + std::to_string(Type) + ", data " + text(Data);
    return String::New(line.c_str());
}

TAVIX_MANAGED_ENUM_METADATA(UserKind, "Game.Online", "Game.Online", "UserKind");
}  // namespace Game::Online

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::GeneratedUser, "Game.Online", "Game.Online",
                                 "GeneratedUser", GENERATED_USER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::UserRequest, "Game.Online", "Game.Online",
                                 "UserRequest", USER_REQUEST_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Online::InviteRecord, "Game.Online", "Game.Online",
                                 "InviteRecord", INVITE_RECORD_MEMBERS);

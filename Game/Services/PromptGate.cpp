/*
 * Answers whether the prompt is due from values read afresh at each call: the gate holds only its
 * rule object and passes the question on, and the rule combines player progress, ads settings and
 * a stored done flag.
 */
#include "Game/Services/PromptGate.h"

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Services/AnalyticsNames.h"
#include "Game/Services/JsonFileStore.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
using namespace Game::Board;

bool LevelPromptRule::Evaluate()
{
    const int32_t last = Deref(ProgressManager::get_Instance())->GetLastLevelNumber();
    AdsConfig* ads = Deref(JsonFileStore::get_Instance())->get_AdsConfig();
    const int32_t done =
        TavixEngine::PlayerPrefs::GetInt(System::String::New(AnalyticsNames::kPromptDoneKey), 0);
    if (ads == nullptr)
        return false;
    // The level must be passed, not just reached: with PromptFromLevel 5, a last result at level 5
    // gives false and one at 6 can give true. A done key that was not stored reads as 0 and leaves
    // the prompt open.
    return float(last) > float(ads->PromptFromLevel) && ads->Enabled && done != 1 &&
           !ads->PromptBlocked;
}

void PromptGate::Init()
{
    Rule = New<LevelPromptRule>();
}

bool PromptGate::IsDue()
{
    return Deref(Rule)->IsDue();
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::IPromptRule, "Game.Data", "Game.Puzzle",
                                 "IPromptRule", I_PROMPT_RULE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::LevelPromptRule, "Game.Data", "Game.Puzzle",
                                 "LevelPromptRule", LEVEL_PROMPT_RULE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PromptGate, "Game.Data", "Game.Puzzle",
                                 "PromptGate", PROMPT_GATE_MEMBERS);

#pragma once
// PromptGate: whether the one-time prompt to the player is due now, decided by
// its rule. LevelPromptRule, the game's one rule, asks for it once the player
// has passed the remote ads settings' PromptFromLevel with ads enabled and
// the prompt not blocked, until the prompt was dealt with (PromptDone 1).

#include "Game/Board/Shared/SingletonBehaviour.h"

namespace Game::Services
{
#define I_PROMPT_RULE_MEMBERS(X) X(Method, IsDue)

class IPromptRule : public System::Object
{
    TAVIX_MANAGED_CLASS(IPromptRule, System::Object)

    virtual bool IsDue() { return false; }

    TAVIX_MANAGED_MEMBERS(I_PROMPT_RULE_MEMBERS)
};

#define LEVEL_PROMPT_RULE_MEMBERS(X) X(Methods, IsDue, Evaluate)

class LevelPromptRule : public IPromptRule
{
    TAVIX_MANAGED_CLASS(LevelPromptRule, IPromptRule)

    bool IsDue() override { return Evaluate(); }
    // Never due while the remote settings have no ads record.
    static bool Evaluate();

    TAVIX_MANAGED_MEMBERS(LEVEL_PROMPT_RULE_MEMBERS)
};

#define PROMPT_GATE_MEMBERS(X)                                                                     \
    X(Field, IPromptRule*, Rule, kScriptingFieldPublic)                                            \
    X(Constructor)                                                                                 \
    X(Methods, Init, IsDue)

class PromptGate : public Game::Board::SingletonBehaviour<PromptGate>
{
    TAVIX_MANAGED_CLASS(PromptGate, Game::Board::SingletonBehaviour<PromptGate>)

    void ctor() { Init(); }
    // A new level rule.
    void Init();
    // The rule's answer; a missing rule is a null reference.
    bool IsDue();

    TAVIX_MANAGED_MEMBERS(PROMPT_GATE_MEMBERS)
};
}  // namespace Game::Services

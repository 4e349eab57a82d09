#include "Game/Services/LivesManager.h"

#include "Game/Services/ProgressManager.h"
#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
void LivesManager::Initialise()
{
    if (initialised)
        return;
    initialised = true;
    ProgressManager* progress = ProgressManager::get_Instance();
    Lives = progress->GetLives();
    PlayerSaveRecord* record = progress->GetSaveRecord();
    RefillSeconds = record->CounterInterval;
    MaxLives = record->CounterMax;
}

void LivesManager::AddLives(int32_t count)
{
    if (Lives >= MaxLives)
        return;
    Lives += count;
    if (Lives >= MaxLives)
        Lives = MaxLives;
    ProgressManager::get_Instance()->SetLives(Lives);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::LivesManager, "Game.Data", "Game.Puzzle", "LivesManager")
{
    using L = Game::Puzzle::LivesManager;
    b.Field("initialised", &L::initialised, kScriptingFieldPrivate);
    b.Field("Lives", &L::Lives, kScriptingFieldPrivate);
    b.Field("MaxLives", &L::MaxLives, kScriptingFieldPrivate);
    b.Field("RefillSeconds", &L::RefillSeconds, kScriptingFieldPrivate);
    b.Method("Initialise", &L::Initialise);
    b.Method("AddLives", &L::AddLives);
    b.Method("get_Lives", &L::get_Lives);
    b.Method("get_MaxLives", &L::get_MaxLives);
    b.Method("get_RefillSeconds", &L::get_RefillSeconds);
}

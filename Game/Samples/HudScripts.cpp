/*
 * Passes each score change to the star bar twice, once for its stars and once as its fill target,
 * while the behaviour is enabled.
 */
#include "Game/Samples/HudScripts.h"

#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Services/ScoreManager.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Samples
{
void StarBarFeed::OnEnable()
{
    Game::Services::ScoreManager::add_ScoreChanged(
        Game::Board::ValueHandler::Bind<&StarBarFeed::OnScoreChanged>(this));
}

void StarBarFeed::OnDisable()
{
    Game::Services::ScoreManager::remove_ScoreChanged(
        Game::Board::ValueHandler::Bind<&StarBarFeed::OnScoreChanged>(this));
}

void StarBarFeed::OnScoreChanged(float score)
{
    // With no live bar the score is dropped, and the next change is what fills a bar assigned
    // later.
    if (!TavixEngine::Object::op_Implicit(Bar))
        return;
    Bar->UpdateStars(score);
    Bar->SetTarget(score);
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::StarBarFeed, "Game.Samples", "Game.Samples",
                                 "StarBarFeed", STAR_BAR_FEED_MEMBERS);

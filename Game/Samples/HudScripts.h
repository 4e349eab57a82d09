#pragma once
// The hud sample's script (assembly Game.Samples): the star bar follows the
// score, its stars and its fill, as the in-level screen would feed it.

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace Game::Screens
{
class StarProgressBar;
}

namespace Game::Samples
{
#define STAR_BAR_FEED_MEMBERS(X)                                                                   \
    X(Field, Game::Screens::StarProgressBar*, Bar, kScriptingFieldPublic)                          \
    X(Methods, OnEnable, OnDisable, OnScoreChanged)

class StarBarFeed : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(StarBarFeed, TavixEngine::MonoBehaviour)

    // The score manager's score heard, and forgotten.
    void OnEnable();
    void OnDisable();
    // The bar's stars reached and its fill's target.
    void OnScoreChanged(float score);

    TAVIX_MANAGED_MEMBERS(STAR_BAR_FEED_MEMBERS)
};
}  // namespace Game::Samples

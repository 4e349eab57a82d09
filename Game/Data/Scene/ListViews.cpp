/*
 * Writes a list's scroll position to the game log and registers the two simple list classes with
 * the scripting runtime.
 */
#include "Game/Data/Scene/ListViews.h"

#include <cstdio>

namespace Game::Data
{
using namespace Game::Board;

const char* const kScrollLogFormat = "ListView: scrolled to (%g, %g)";

void LogScroll(TavixEngine::Vector2 position)
{
    // A %g number takes at most 13 characters, so the whole line stays within 52.
    char line[96];
    std::snprintf(line, sizeof line, kScrollLogFormat, double(position.x), double(position.y));
    GameLog::Log(line);
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SimpleListItem, "Game.Data", "Game.Puzzle",
                                 "SimpleListItem", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SimpleListView, "Game.Data", "Game.Puzzle",
                                 "SimpleListView", TAVIX_NO_MEMBERS);

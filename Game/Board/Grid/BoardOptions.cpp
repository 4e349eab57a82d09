/*
 * Holds the static state behind two access points: the options object that woke last, and a layer
 * record built on first request.
 */
#include "Game/Board/Grid/BoardOptions.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"

namespace Game::Board
{
// Null until the first Awake, and get_Instance returns it as it is, so early readers must expect
// null.
BoardOptions* BoardOptions::Instance = nullptr;
BoardLayerInfo* BoardLayerInfo::s_Instance = nullptr;
const char* const kBoardLayerName = "Board";

void BoardLayerInfo::ctor()
{
    BoardLayer = -1;
    EndOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    BoardLayer = TavixEngine::LayerMask::NameToLayer(System::String::New(kBoardLayerName));
}

// The constructor must not call this: s_Instance is still null while it runs.
BoardLayerInfo* BoardLayerInfo::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = New<BoardLayerInfo>();
    return s_Instance;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardOptions, "Game.Board", "Game.Puzzle",
                                 "BoardOptions", BOARD_OPTIONS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardLayerInfo, "Game.Board", "Game.Puzzle",
                                 "BoardLayerInfo", BOARD_LAYER_INFO_MEMBERS);

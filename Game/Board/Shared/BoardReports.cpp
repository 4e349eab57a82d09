#include "Game/Board/Shared/BoardReports.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Puzzle
{
CountHandler* BoardReports::MoveCounter = nullptr;

void BoardReports::CountMove(int32_t movesLeft)
{
    if (MoveCounter != nullptr)
        MoveCounter->Invoke(movesLeft);
}
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::CountHandler, "Game.Board", "Game.Puzzle",
                             "CountHandler")
{
    b.Flags(kScriptingTypeSealed | kScriptingTypeSerializable);
    b.Method("Invoke", &Game::Puzzle::CountHandler::Invoke);
}

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardReports, "Game.Board", "Game.Puzzle",
                             "BoardReports")
{
    b.StaticField("MoveCounter", &Game::Puzzle::BoardReports::MoveCounter, kScriptingFieldPrivate);
    b.Method("CountMove", &Game::Puzzle::BoardReports::CountMove);
}

/*
 * Builds one shared object on the first get_Instance call and hands out the same one afterwards,
 * so the layer names are looked up once, in the constructor.
 */
#include "Game/Board/Shared/BoardConstants.h"

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/LayerMask.h"

namespace Game::Board
{
const char* const kPieceLayerName = "Pieces";
const char* const kCellLayerName = "Cells";
BoardConstants* BoardConstants::Instance = nullptr;

void BoardConstants::ctor()
{
    EndOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    int32_t layer = TavixEngine::LayerMask::NameToLayer(System::String::New(kPieceLayerName));
    // NameToLayer gives -1 for a name the project lacks, while 0 is a valid layer, hence the test
    // for >= 0.
    PieceLayer = layer >= 0 ? layer : kDefaultPieceLayer;
    layer = TavixEngine::LayerMask::NameToLayer(System::String::New(kCellLayerName));
    CellLayer = layer >= 0 ? layer : kDefaultCellLayer;
}

BoardConstants* BoardConstants::get_Instance()
{
    if (Instance == nullptr)
        Instance = New<BoardConstants>();
    return Instance;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardConstants, "Game.Board", "Game.Puzzle",
                                 "BoardConstants", BOARD_CONSTANTS_MEMBERS);

#include "Game/Board/Shared/BoardConstants.h"

#include "Platform/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ScriptingAPI/LayerMask.h"

namespace Game::Puzzle
{
const char* const kPieceLayerName = "Pieces";
const char* const kCellLayerName = "Cells";
BoardConstants* BoardConstants::Instance = nullptr;

void BoardConstants::ctor()
{
    EndOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    int32_t layer = TavixEngine::LayerMask::NameToLayer(System::String::New(kPieceLayerName));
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
}  // namespace Game::Puzzle

TAVIX_MANAGED_CLASS_METADATA(Game::Puzzle::BoardConstants, "Game.Board", "Game.Puzzle",
                             "BoardConstants")
{
    using C = Game::Puzzle::BoardConstants;
    b.Field("EndOfFrame", &C::EndOfFrame, kScriptingFieldPrivate);
    b.Field("PieceLayer", &C::PieceLayer, kScriptingFieldPrivate);
    b.Field("CellLayer", &C::CellLayer, kScriptingFieldPrivate);
    b.StaticField("Instance", &C::Instance, kScriptingFieldPrivate);
    b.Method(".ctor", &C::ctor);
    b.Method("get_Instance", &C::get_Instance);
    b.Method("get_EndOfFrame", &C::get_EndOfFrame);
    b.Method("get_PieceLayer", &C::get_PieceLayer);
    b.Method("get_CellLayer", &C::get_CellLayer);
}

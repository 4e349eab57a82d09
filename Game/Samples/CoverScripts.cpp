/*
 * Swaps one board cell for a copy of a template cell within a single Update. The old cell supplies
 * the piece, the parent and the position, so it stays alive until the copy is on the board, linked
 * with its neighbours and holding the piece.
 */
#include "Game/Samples/CoverScripts.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Samples
{
void CoverSeeder::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    // The frame is tested for equality, so a swap that finds no controller or no Template in frame
    // atFrame is not tried again later.
    if (frame != atFrame || !TavixEngine::Object::op_Implicit(controller) ||
        !TavixEngine::Object::op_Implicit(Template))
        return;
    Game::Board::Board* board = controller->get_Board();
    Game::Board::BoardCell* old = board->GetCell(Row, Column);
    Game::Board::DefaultTile* piece = old->get_Tile();
    auto* cover = TavixEngine::Object::Instantiate(Template);
    cover->get_gameObject()->SetActive(true);
    cover->get_transform()->SetParent(old->get_transform()->get_parent(), false);
    cover->set_name(Game::Board::BoardBuilder::PlaceName(Row, Column, Template->get_name()));
    cover->Attach(controller->get_Builder());
    board->PlaceCell(Row, Column, cover);
    cover->SetLocalPosition(old->GetLocalPosition());
    // The neighbours know the cover before its piece moves over, so that no
    // piece above takes the old cell for an empty one.
    cover->LinkNeighbours();
    // Walks the 3 x 3 block around the cover, clipped to the board and without the cover itself,
    // which was linked just above. For a cover at (0, 0) that leaves (0, 1), (1, 0) and (1, 1).
    for (int32_t row = Row - 1; row <= Row + 1; ++row)
        for (int32_t column = Column - 1; column <= Column + 1; ++column)
            if (row >= 0 && column >= 0 && row < board->get_Height() &&
                column < board->get_Width() && (row != Row || column != Column))
                board->GetCell(row, column)->LinkNeighbours();
    // The old cell may have held no piece; the cover then gets none from it.
    if (TavixEngine::Object::op_Implicit(piece))
        cover->SetTile(piece);
    TavixEngine::Object::Destroy(old->get_gameObject());
    cover->RefreshSpawnPoint();
    const std::string text = "Cover placed at frame " + std::to_string(frame);
    TavixEngine::Debug::Log(System::String::New(text.c_str(), text.size()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::CoverSeeder, "Game.Samples", "Game.Samples",
                                 "CoverSeeder", COVER_SEEDER_MEMBERS);

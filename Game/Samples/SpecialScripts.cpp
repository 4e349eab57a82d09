/*
 * Swaps chosen board pieces for copies of templates in a single update, taking the cells from the
 * controller's board and placing through its builder. The three arrays are read in parallel, one
 * index per replacement.
 */
#include "Game/Samples/SpecialScripts.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Samples
{
void SpecialPieceSeeder::Update()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    // The frame must match exactly, so if the controller or an array is missing in that frame, no
    // later one makes up for it.
    if (frame != atFrame || !TavixEngine::Object::op_Implicit(controller) || Templates == nullptr ||
        Rows == nullptr || Columns == nullptr)
        return;
    Game::Board::Board* board = controller->get_Board();
    Game::Board::BoardBuilder* builder = controller->get_Builder();
    // The shortest array sets the count: 3 templates with 2 rows and 3 columns give 2 replacements
    // at most.
    for (int32_t i = 0;
         i < Templates->get_Length() && i < Rows->get_Length() && i < Columns->get_Length(); ++i)
    {
        Game::Board::BoardCell* cell = board->GetCell(Rows->Data()[i], Columns->Data()[i]);
        Game::Board::DefaultTile* old = cell->get_Tile();
        // A cell without a live piece is left as it is; the line below is logged all the same.
        if (!TavixEngine::Object::op_Implicit(old))
            continue;
        auto* piece = TavixEngine::Object::Instantiate(Templates->Data()[i]);
        if (!KeepKinds)
            piece->set_Kind(old->get_Kind());
        piece->get_gameObject()->SetActive(true);
        piece->get_transform()->SetParent(old->get_transform()->get_parent());
        // Comes after the kind and the parent have been read from the old piece.
        TavixEngine::Object::Destroy(old->get_gameObject());
        builder->PlaceTile(cell, piece, false, false, true);
    }
    const std::string text = "Special pieces placed at frame " + std::to_string(frame);
    TavixEngine::Debug::Log(System::String::New(text.c_str(), text.size()));
}
}  // namespace Game::Samples

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Samples::SpecialPieceSeeder, "Game.Samples", "Game.Samples",
                                 "SpecialPieceSeeder", SPECIAL_PIECE_SEEDER_MEMBERS);

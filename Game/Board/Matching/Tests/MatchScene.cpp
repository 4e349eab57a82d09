/*
 * Turns rows of letters into a linked board with tiles, and turns search results back into plain
 * values a test can compare. The board is made first, its cells are linked next and the tiles are
 * set last, with the letters read again from the same rows. The board is kept in the scene, where
 * the tile lookup and the rules made later find it.
 */
#include "Game/Board/Matching/Tests/MatchScene.h"

#include <cstring>
#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace BoardTests
{
TileKind MatchScene::KindOf(char letter)
{
    for (int32_t kind = 1; TileKindName(static_cast<TileKind>(kind)) != nullptr; ++kind)
        if (TileKindName(static_cast<TileKind>(kind))[0] == letter)
            return static_cast<TileKind>(kind);
    // '.' and '#' start no kind's name, so they end here and their cells get no tile.
    return TileKind::None;
}

Board* MatchScene::NewMatchBoard(std::initializer_list<const char*> rows)
{
    // NewBoard draws a cell as '#' and a hole as 'o', so "R#." is handed on as "#o#".
    std::vector<std::string> cells;
    for (const char* line : rows)
    {
        std::string row(line);
        for (char& place : row)
            place = place == '#' ? 'o' : '#';
        cells.push_back(row);
    }
    // These pointers lead into the strings of cells, so cells must be complete before the first
    // one is taken and must outlive the NewBoard call.
    std::vector<const char*> lines;
    for (const std::string& row : cells)
        lines.push_back(row.c_str());
    Board* board = NewBoard(lines);
    m_Board = board;
    // Holes first, so that the cells above them link past them.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t row = 0; row < board->get_Height(); ++row)
            for (int32_t column = 0; column < board->get_Width(); ++column)
                if (BoardCell* cell = board->GetCell(row, column);
                    cell->get_IsHole() == (pass == 0))
                    cell->LinkNeighbours();
    int32_t row = 0;
    for (const char* line : rows)
    {
        for (int32_t column = 0; line[column] != '\0'; ++column)
            if (TileKind kind = KindOf(line[column]); kind != TileKind::None)
                board->GetCell(row, column)->SetTile(NewTile(kind));
        ++row;
    }
    return board;
}

Places MatchScene::PlacesOf(TileMatch* match)
{
    Places places;
    for (int32_t i = 0; i < match->Tiles->get_Count(); ++i)
    {
        GridPosition place = match->Tiles->get_Item(i)->Cell->Position;
        places.emplace_back(place.Row, place.Column);
    }
    return places;
}

std::vector<int32_t> MatchScene::Counts(DefaultTile* tile)
{
    std::vector<int32_t> counts;
    for (int32_t side = 0; side < kMatchSideCount; ++side)
        counts.push_back(tile->GetMatchCount(side));
    return counts;
}
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::GroupRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "GroupRecorder", GROUP_RECORDER_MEMBERS);

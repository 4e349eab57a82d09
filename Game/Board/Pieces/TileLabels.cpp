/*
 * Colours or numbers a piece's text mesh from its kind, and builds a shared colour table on first
 * request. A starting variant piece raises a class-wide event; an enabled colour label takes its
 * colour from the first piece announced and then unsubscribes. The number label uses no event and
 * reads the piece on its parent at its own start. The handler list and the table are static, so a
 * label must be enabled before the announcement it is to show.
 */
#include "Game/Board/Pieces/TileLabels.h"

#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/TextMesh.h"

namespace Game::Board
{
using TavixEngine::Color;

TileHandler* VariantTile::VariantChosen = nullptr;
System::ArrayOf<Color>* ColourPalette::Colours = nullptr;

void VariantTile::Start()
{
    if (VariantChosen != nullptr)
        VariantChosen->Invoke(this);
}

void VariantTile::add_VariantChosen(TileHandler* handler)
{
    // Combining yields a new handler list instead of changing the old one, so the result has to be
    // stored back.
    VariantChosen = TileHandler::Combine(VariantChosen, handler);
}

void VariantTile::remove_VariantChosen(TileHandler* handler)
{
    VariantChosen = TileHandler::Remove(VariantChosen, handler);
}

bool TryGetVariantColour(int32_t variant, Color& colour)
{
    static const Color kColours[] = {{1.0f, 0.0f, 0.0f, 1.0f},
                                     {0.0f, 1.0f, 0.0f, 1.0f},
                                     {0.0f, 0.0f, 1.0f, 1.0f},
                                     {1.0f, 0.921568632f, 0.0156862754f, 1.0f}};
    if (variant < 1 || variant > 4)
        return false;
    // Kinds count from 1 and the table from 0: kind 4 reads entry 3, yellow. Kinds 0 and 5 have
    // already returned false with the caller's colour untouched.
    colour = kColours[variant - 1];
    return true;
}

void TileVariantColourLabel::OnEnable()
{
    VariantTile::add_VariantChosen(
        TileHandler::Bind<&TileVariantColourLabel::OnVariantChosen>(this));
}

void TileVariantColourLabel::OnDisable()
{
    // The handler bound here is a new object; removal works because it has the same target and
    // method as the one added.
    VariantTile::remove_VariantChosen(
        TileHandler::Bind<&TileVariantColourLabel::OnVariantChosen>(this));
}

void TileVariantColourLabel::OnVariantChosen(DefaultTile* tile)
{
    Color colour;
    if (TryGetVariantColour(static_cast<int32_t>(Deref(tile)->get_Kind()), colour))
        Deref(GetComponent<TavixEngine::TextMesh>())->set_color(colour);
    // Runs even when the kind has no colour, so that announcement still uses up the subscription.
    // The later real disable removes an absent handler, which changes nothing.
    OnDisable();
}

void TileVariantNumberLabel::Start()
{
    TavixEngine::Transform* parent = get_transform()->get_parent();
    auto* tile = Live(parent) ? parent->GetComponent<DefaultTile>() : nullptr;
    if (!Live(tile))
        return;
    std::string number = std::to_string(static_cast<int32_t>(tile->get_Kind()));
    Deref(GetComponent<TavixEngine::TextMesh>())->set_text(System::String::New(number.c_str()));
}

System::ArrayOf<Color>* ColourPalette::get_Colours()
{
    // Every caller gets the same array, so a write to one of its entries is seen by all.
    if (Colours != nullptr)
        return Colours;
    static const int kUnits[kCount][3] = {
        {221, 79, 97},   {142, 142, 142}, {255, 207, 143}, {242, 111, 49},
        {150, 208, 236}, {21, 140, 201},  {255, 255, 255}, {95, 80, 162},
        {252, 204, 224}, {237, 69, 141},  {255, 248, 173}, {237, 69, 141},
        {210, 190, 242}, {95, 80, 162},   {135, 45, 88},   {9, 72, 83}};
    Colours = System::ArrayOf<Color>::New(kCount);
    // Scales 0 to 255 down to 0 to 1: the first row, 221, 79, 97, becomes about 0.87, 0.31, 0.38,
    // with full alpha.
    for (int32_t i = 0; i < kCount; ++i)
        (*Colours)[i] =
            Color{kUnits[i][0] / 255.0f, kUnits[i][1] / 255.0f, kUnits[i][2] / 255.0f, 1.0f};
    return Colours;
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::VariantTile, "Game.Board", "Game.Puzzle",
                                 "VariantTile", VARIANT_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileVariantColourLabel, "Game.Board", "Game.Puzzle",
                                 "TileVariantColourLabel", TILE_VARIANT_COLOUR_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TileVariantNumberLabel, "Game.Board", "Game.Puzzle",
                                 "TileVariantNumberLabel", TILE_VARIANT_NUMBER_LABEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MarkerBehaviourA, "Game.Board", "Game.Puzzle",
                                 "MarkerBehaviourA", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::MarkerBehaviourB, "Game.Board", "Game.Puzzle",
                                 "MarkerBehaviourB", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ColourPalette, "Game.Board", "Game.Puzzle",
                                 "ColourPalette", COLOUR_PALETTE_MEMBERS);

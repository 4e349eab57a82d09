/*
 * Stores the chosen booster products as one id text in PlayerPrefs and later turns each into a
 * piece on the board. ApplyPending drives the work: it reads the free flag and the ids, finds each
 * product, lets ApplyBooster replace the piece of a randomly drawn cell, and has ProgressManager
 * use up the item unless boosters are free. CandidateCollector gathers the cells to draw from, its
 * Visit being called by the board cell by cell. SwapController and its board must be ready before
 * ApplyPending runs, because the stored ids are cleared even when no booster could be placed.
 */
#include "Game/Services/PendingBoosters.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Effects/ParticleAutoDestroy.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Services/LevelController.h"
#include "Game/Services/ProgressManager.h"
#include "Game/Services/ServiceRegistry.h"
#include "Game/Services/Tutorial.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Data;
using System::String;
using TavixEngine::Object;
using TavixEngine::PlayerPrefs;
using CellList = System::Collections::Generic::List<BoardCell*>;

const char* const kPendingBoosterIdsKey = "PendingBoosterIds";
const char* const kFreeBoostersKey = "FreeBoosters";
const char* const kTwoWayBoosterId = "booster.line";

// Read from the kFreeBoostersKey preference at the start of each ApplyPending; while it is true,
// placed boosters are not taken from the stock.
bool PendingBoosters::freeBoosters = false;

namespace
{
// A null string gives the empty text, so callers can join or test the result without a null check
// of their own.
std::string TextOf(String* text)
{
    return text == nullptr ? std::string() : text->ToUTF8();
}

// Two nulls count as equal; a null and a text do not, and Equals is only called on a non-null a.
bool SameText(String* a, String* b)
{
    return a == b || (a != nullptr && a->Equals(b));
}

// The kinds that pieces of the state and plain pieces share, in the spawner's order.
KindList* SharedKinds(TileSpawner* spawner, int32_t state)
{
    KindList* kinds = spawner->GetKindsOfState(state);
    KindList* plain = spawner->GetKindsOfState(0);
    auto* shared = New<KindList>();
    // Walking the state's list keeps its order: kinds 4, 1, 2 against plain kinds 1, 2, 3 give 1,
    // 2.
    for (int32_t i = 0; i < kinds->get_Count(); ++i)
        if (plain->Contains(kinds->get_Item(i)))
            shared->Add(kinds->get_Item(i));
    return shared;
}
}  // namespace

void PendingBoosters::SavePending(ProductList* products)
{
    std::string ids;
    // The comma goes before each id but the first, so a and b give "a,b". A null list leaves the
    // text empty, which LoadPendingIds reads back as null.
    for (int32_t i = 0; products != nullptr && i < products->get_Count(); ++i)
    {
        if (i > 0)
            ids += ",";
        ids += TextOf(Deref(products->get_Item(i))->ProductId);
    }
    PlayerPrefs::SetString(String::New(kPendingBoosterIdsKey), String::New(ids.c_str()));
}

TextList* PendingBoosters::LoadPendingIds()
{
    std::string text =
        TextOf(PlayerPrefs::GetString(String::New(kPendingBoosterIdsKey), String::New("")));
    // Caught here because the loop below would turn an empty text into a list with one empty id.
    if (text.empty())
        return nullptr;
    auto* ids = New<TextList>();
    size_t start = 0;
    for (;;)
    {
        size_t comma = text.find(',', start);
        // At the last id comma is npos, and npos - start still reaches past the end, so substr
        // takes the rest. For "a,b" the first pass takes one character from 0 and the second the
        // rest from 2.
        ids->Add(String::New(text.substr(start, comma - start).c_str()));
        if (comma == std::string::npos)
            return ids;
        start = comma + 1;
    }
}

void PendingBoosters::ClearPending()
{
    // The keys are overwritten, not deleted; the readers here treat the empty text and the 0 like
    // missing keys.
    PlayerPrefs::SetString(String::New(kPendingBoosterIdsKey), String::New(""));
    PlayerPrefs::SetInt(String::New(kFreeBoostersKey), 0);
}

ProductList* PendingBoosters::GetBoosterProducts()
{
    return Deref(StoreManager::get_Instance())->GetProductsOfKind(ProductKind::Kind3);
}

StoreProductRecord* PendingBoosters::FindProduct(String* id, ProductList* products)
{
    if (id == nullptr || products == nullptr)
        return nullptr;
    // The first product with the id wins, and null entries are passed over.
    for (int32_t i = 0; i < products->get_Count(); ++i)
    {
        StoreProductRecord* product = products->get_Item(i);
        if (product != nullptr && SameText(product->ProductId, id))
            return product;
    }
    return nullptr;
}

void PendingBoosters::ApplyPending()
{
    // Only a stored 1 makes the boosters free; a missing key reads as 0.
    freeBoosters = PlayerPrefs::GetInt(String::New(kFreeBoostersKey), 0) == 1;
    TextList* ids = LoadPendingIds();
    if (ids != nullptr && ids->get_Count() > 0)
    {
        ProductList* products = GetBoosterProducts();
        for (int32_t i = 0; i < ids->get_Count(); ++i)
        {
            StoreProductRecord* product = FindProduct(ids->get_Item(i), products);
            if (product == nullptr)
            {
                GameLog::LogError(String::New(
                    ("PendingBoosters: no booster " + TextOf(ids->get_Item(i))).c_str()));
                continue;
            }
            // A booster that found no place stays in the stock and was not used.
            if (!ApplyBooster(product))
                continue;
            // Reported for free boosters too, but only after a placement has succeeded.
            ServiceRegistry::ReportBoosterUseB(product->ProductId);
            if (!freeBoosters)
                ConsumeBooster(product);
        }
        freeBoosters = false;
    }
    // Stands outside the if, so a free flag stored without ids is cleared as well and cannot carry
    // over to a later run.
    ClearPending();
}

CellList* PendingBoosters::CollectCandidates(TutorialEntry* tutorialEntry)
{
    // The board's callback receives only a cell, so this object carries the tutorial entry in and
    // the found cells out.
    auto* collector = New<CandidateCollector>();
    collector->tutorialEntry = tutorialEntry;
    collector->candidates = New<CellList>();
    Game::Board::Board* board = Deref(SwapController::get_Instance())->get_Board();
    // Without a live board the list stays empty, which ApplyBooster takes as no place found.
    if (Live(board))
        board->ForEachCell(CellAction::Bind<&CandidateCollector::Visit>(collector), true);
    return collector->candidates;
}

bool PendingBoosters::ApplyBooster(StoreProductRecord* given)
{
    auto* product = As<StoreProductWithCodes>(given);
    if (product == nullptr)
        return false;
    SwapController* controller = Deref(SwapController::get_Instance());
    if (!Live(controller->get_Board()))
        return false;
    TutorialEntry* entry = nullptr;
    TutorialManager* tutorials = TutorialManager::get_Instance();
    LevelDefinition* level = Deref(LevelCatalog::get_Instance())->GetCurrentLevel();
    // Only a level with a tutorial id above 0 can reserve cells; otherwise entry stays null and
    // IsReservedByTutorial answers false for every cell.
    if (Live(tutorials) && level != nullptr && level->get_TutorialId() > 0)
        entry = tutorials->FindEntry(level->get_TutorialId());
    CellList* candidates = CollectCandidates(entry);
    if (candidates->get_Count() == 0)
        return false;
    // The upper bound is exclusive: three candidates give index 0, 1 or 2. The empty list had to
    // be refused above, as it has no index to draw.
    BoardCell* cell = candidates->get_Item(BoardRandom::Range(0, candidates->get_Count()));

    // The record's first code is the state of the piece to make, its second the kind.
    TileKind kind = static_cast<TileKind>(product->SecondCode);
    // With CodeSwitch set the second code gives way to a random kind that plain pieces also have.
    // If there is none, the booster is refused before the board is touched.
    if (product->CodeSwitch)
    {
        KindList* kinds =
            SharedKinds(controller->get_Board()->Spawner, static_cast<int32_t>(product->FirstCode));
        if (kinds->get_Count() == 0)
        {
            GameLog::LogError(
                String::New(("PendingBoosters: no kind shared with plain pieces for " +
                             TextOf(product->ProductId))
                                .c_str()));
            return false;
        }
        kind = kinds->get_Item(BoardRandom::Range(0, kinds->get_Count()));
    }
    // The draw must come before CreateTile, which takes the state from FirstCode: a draw of 0
    // gives state 3, a draw of 1 state 2.
    if (SameText(product->ProductId, String::New(kTwoWayBoosterId)))
        product->FirstCode = static_cast<TileKind>(BoardRandom::Range(0, 2) == 0 ? 3 : 2);

    // Fetched before CreateTile, so the old piece can still be reached once a new one has been
    // made at its position.
    DefaultTile* old = cell->get_Tile();
    Deref(controller->get_Builder())
        ->CreateTile(cell->get_Position(), static_cast<int32_t>(product->FirstCode), kind, false,
                     false);
    if (Live(old))
    {
        // The effect reads the old piece's transform, so it is spawned before that piece is
        // destroyed.
        SpawnPlacementEffect(old->get_transform());
        Object::Destroy(old->get_gameObject());
    }
    return true;
}

void PendingBoosters::ConsumeBooster(StoreProductRecord* product)
{
    // UseItem lowers the item's count by one, or removes the item when its count is 1 or less.
    Deref(ProgressManager::get_Instance())->UseItem(Deref(product)->ProductId);
}

void PendingBoosters::SpawnPlacementEffect(TavixEngine::Transform* at)
{
    LevelController* controller = LevelController::get_Instance();
    // The effect is optional: without a level controller or a prefab the booster is still placed,
    // only with nothing to see around it.
    if (!Live(controller) || !Live(controller->PlacementEffectPrefab))
        return;
    auto* effect = Object::Instantiate(controller->PlacementEffectPrefab);
    effect->AddComponent<ParticleAutoDestroy>();
    TavixEngine::Vector3 position = Deref(at)->get_position();
    // Moves the effect from, say, z 0 to z -1, the direction in which PointsPopup also puts its
    // digits in front.
    position.z -= 1.0f;
    effect->get_transform()->set_position(position);
}

bool PendingBoosters::IsReservedByTutorial(BoardCell* cell, TutorialEntry* entry)
{
    return entry != nullptr && entry->Kind == 2 && Live(cell) &&
           entry->HasPosition(cell->get_Position());
}

void CandidateCollector::Visit(BoardCell* cell)
{
    if (!Live(cell))
        return;
    DefaultTile* tile = cell->get_Tile();
    // A piece whose state is not 0 is passed over, so one that an earlier booster has changed to
    // such a state is not taken by the next.
    if (Live(tile) && tile->get_State() == 0 &&
        !PendingBoosters::IsReservedByTutorial(cell, tutorialEntry) &&
        cell->CellType == BoardCellType::Normal)
        candidates->Add(cell);
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::PendingBoosters, "Game.Data", "Game.Puzzle",
                                 "PendingBoosters", PENDING_BOOSTERS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::CandidateCollector, "Game.Data", "Game.Puzzle",
                                 "CandidateCollector", CANDIDATE_COLLECTOR_MEMBERS);

/*
 * Draws debugging text over a running level and logs figures about its board, through four script
 * components that share only the text helpers and the small style cache at the top.
 * TransformCountOverlay counts once and then draws. The other three join board events in Start and
 * leave them in OnDestroy; their handlers store what OnGUI later shows, or write to the game log.
 * The panel and the census learn of the board only from the swap controller's PlayStarted event,
 * so they report on a level only if they were started before its play began.
 */
#include "Game/Debug/BoardOverlays.h"

#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelGoal.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Spawning/TileSpawner.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ManagedGUI/GUI.h"
#include "ScriptInterface/ScriptingAPI/Color.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

using namespace Game::Board;

namespace Game::Debug
{
// The header declares these four extern, which gives them external linkage although they are
// const, so other code can refer to the same texts. The texts in the unnamed namespace below stay
// private to this code.
const char* const kCensusSeparator = " ";
const char* const kCensusLineEnd = "\n";
const char* const kCellCensusHead = "Cells by kind:\n";
const char* const kTileCensusHead = "Tiles by name:\n";

namespace
{
using System::String;
using TavixEngine::GUI;
using TavixEngine::Rect;

const char* const kTransformCountLabel = "Transforms: ";
const char* const kGoalReachedLogText = "GoalLimitOverlay: goal reached";
const char* const kLimitReachedLogText = "GoalLimitOverlay: limit reached";
const char* const kLimitChangedLogText = "GoalLimitOverlay: limit changed";
const char* const kMovesLeftLogText = "GoalLimitOverlay: moves left ";
const char* const kGoalReachedLabel = "Goal reached";
const char* const kLimitReachedLabel = "Limit reached";
const char* const kDebugPanelButtonText = "Board";
const char* const kDebugPanelBoxText = "Board debug";
const char* const kBoardTextFormat = "Board: ";
const char* const kVariantsHeading = "Kinds:\n";
const char* const kSpawnerTableHeading = "Templates:\n";

// TextAnchor values.
constexpr int32_t kUpperLeft = 0;
constexpr int32_t kUpperRight = 2;

String* Text(const std::string& text)
{
    return String::New(text.c_str(), text.size());
}

// A null string becomes an empty one, so a missing name shows as a blank in the output.
std::string Utf8(String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string();
}

// The screen height over 50, in whole pixels.
int32_t LineHeight()
{
    return TavixEngine::Screen::get_height() / 50;
}

// The overlays' label style of the alignment and text colour, in the current
// line height. Each GUI pass draws with one, so each is made once and kept
// (the static data holds it for the collector), not made again every pass.
TavixEngine::GUIStyle* LineStyle(int32_t alignment, TavixEngine::Color color)
{
    // One kept style with the alignment and colour it was made for. Those two are the lookup key;
    // the font size is left out because each hit sets it again.
    struct Kept
    {
        int32_t alignment;
        TavixEngine::Color color;
        TavixEngine::GUIStyle* style;
    };
    // Two slots match the two combinations asked for here: upper right in black for the transform
    // count, and upper left in white for the debug panel. Raise both this size and the limit below
    // when adding a third.
    static Kept s_Kept[2];
    static int s_KeptCount = 0;
    for (int i = 0; i < s_KeptCount; ++i)
    {
        const Kept& kept = s_Kept[i];
        // Exact float comparison is enough, since the callers pass the same fixed colours on every
        // pass.
        if (kept.alignment == alignment && kept.color.r == color.r && kept.color.g == color.g &&
            kept.color.b == color.b && kept.color.a == color.a)
        {
            // The screen height may have changed since the style was made, so a kept style gets
            // the current size too. A height of 1080 gives 1080 / 50 = 21.
            kept.style->set_fontSize(LineHeight());
            return kept.style;
        }
    }
    auto* style = New<TavixEngine::GUIStyle>();
    style->set_alignment(alignment);
    style->set_fontSize(LineHeight());
    style->get_normal()->set_textColor(color);
    // With both slots taken, a further combination still gets a working style, but a new one on
    // every call.
    if (s_KeptCount < 2)
        s_Kept[s_KeptCount++] = Kept{alignment, color, style};
    return style;
}

// The enumeration's text form: its name, or the number without one.
std::string KindText(TileKind kind)
{
    const char* name = TileKindName(kind);
    return name != nullptr ? name : std::to_string(int32_t(kind));
}

std::string CellTypeText(BoardCellType type)
{
    switch (type)
    {
        case BoardCellType::Normal:
            return "Normal";
        case BoardCellType::Hidden:
            return "Hidden";
    }
    // A value without a name above falls through to its number, so it still gets a census line of
    // its own.
    return std::to_string(int32_t(type));
}

// Counts one more occurrence of the key. A key not seen before leaves count at 0 and is stored as
// 1, because set_Item adds or overwrites. String keys compare by content, so the fresh string made
// for each cell finds the entry of earlier cells of that kind.
void AddOne(BoardCensus::Counts* counts, String* key)
{
    int32_t count = 0;
    counts->TryGetValue(key, count);
    counts->set_Item(key, count + 1);
}

// Builds the heading and then one line per entry. Sixty normal and four hidden cells give "Cells
// by kind:", "Normal 60" and "Hidden 4", each ended by a line break.
std::string CountsText(const char* head, BoardCensus::Counts* counts)
{
    std::string text = head;
    for (auto entry : *counts)
        text += Utf8(entry.key) + kCensusSeparator + std::to_string(entry.value) + kCensusLineEnd;
    return text;
}
}  // namespace

// The number is a snapshot: objects added or removed later do not change it. The target's own
// transform counts too, so an active target with two active, childless children gives 3.
void TransformCountOverlay::Start()
{
    Count = Deref(Target)->GetComponentsInChildren<TavixEngine::Transform>()->get_Length();
}

void TransformCountOverlay::OnGUI()
{
    auto* style = LineStyle(kUpperRight, TavixEngine::Color::get_black());
    const Rect line{1.0f, 0.0f, float(TavixEngine::Screen::get_width()), float(LineHeight())};
    GUI::Label(line, Text(kTransformCountLabel + std::to_string(Count)), style);
}

// Keeps the very limit and goal it subscribes to, so that OnDestroy can leave those same objects
// without asking the controller again. Reached and Completed belong to one object, while Changed
// belongs to the LevelLimit class.
void GoalLimitOverlay::Start()
{
    SwapController* controller = Deref(SwapController::get_Instance());
    Limit = controller->get_Limit();
    Goal = controller->get_Goal();
    Deref(Limit)->add_Reached(System::Action::Bind<&GoalLimitOverlay::OnLimitReached>(this));
    LevelLimit::add_Changed(System::Action::Bind<&GoalLimitOverlay::OnLimitChanged>(this));
    Deref(Goal)->add_Completed(System::Action::Bind<&GoalLimitOverlay::OnGoalReached>(this));
}

void GoalLimitOverlay::OnDestroy()
{
    // The limit or the goal may already be destroyed when a scene closes, so each is tested first.
    // The class-wide Changed event needs no object and is left in any case; otherwise it would
    // keep calling a destroyed overlay. The newly bound delegates match the ones added because
    // delegates compare by target and method.
    if (TavixEngine::Object::op_Implicit(Limit))
        Limit->remove_Reached(System::Action::Bind<&GoalLimitOverlay::OnLimitReached>(this));
    LevelLimit::remove_Changed(System::Action::Bind<&GoalLimitOverlay::OnLimitChanged>(this));
    if (TavixEngine::Object::op_Implicit(Goal))
        Goal->remove_Completed(System::Action::Bind<&GoalLimitOverlay::OnGoalReached>(this));
}

void GoalLimitOverlay::OnGoalReached()
{
    GameLog::Log(kGoalReachedLogText);
    GoalReached = true;
}

void GoalLimitOverlay::OnLimitReached()
{
    GameLog::Log(kLimitReachedLogText);
    LimitReached = true;
}

void GoalLimitOverlay::OnLimitChanged()
{
    GameLog::Log(kLimitChangedLogText);
    // Only a move limit has a number of moves to report. For another kind of limit the cast gives
    // null and the line above is all that is logged.
    if (auto* moves = As<MoveLimit>(Limit))
        GameLog::Log(Text(kMovesLeftLogText + std::to_string(moves->get_MovesLeft())));
}

// The flags are set by the event handlers and not cleared in this class, so a label stays up once
// its event has come.
void GoalLimitOverlay::OnGUI()
{
    const Rect place{10.0f, 30.0f, 100.0f, 30.0f};
    auto* label = Deref(GUI::get_skin())->get_label();
    if (GoalReached)
        GUI::Label(place, String::New(kGoalReachedLabel), label);
    if (LimitReached)
        GUI::Label(place, String::New(kLimitReachedLabel), label);
}

void BoardDebugPanel::Start()
{
    SwapController::add_PlayStarted(System::Action::Bind<&BoardDebugPanel::OnPlayStarted>(this));
    // OnPlayStarted adds to this list without testing it for null, so the list has to exist before
    // play starts.
    Variants = New<System::Collections::Generic::List<TileKind>>();
}

void BoardDebugPanel::OnDestroy()
{
    SwapController::remove_PlayStarted(System::Action::Bind<&BoardDebugPanel::OnPlayStarted>(this));
}

// Storing the board here is also what lets OnGUI begin to draw.
void BoardDebugPanel::OnPlayStarted()
{
    Board = Deref(SwapController::get_Instance())->get_Board();
    TileList* prefabs = Deref(Deref(Board)->get_Spawner())->Prefabs;
    for (int32_t i = 0; i < Deref(prefabs)->get_Count(); ++i)
    {
        const TileKind kind = Deref(prefabs->get_Item(i))->get_Kind();
        // Several prefabs can share a kind, which is listed once, in the order first met: kinds 4,
        // 7, 4 add 4 and 7.
        if (!Variants->Contains(kind))
            Variants->Add(kind);
    }
}

String* BoardDebugPanel::BoardText()
{
    return Text(kBoardTextFormat + Utf8(Deref(Board)->ToString()));
}

String* BoardDebugPanel::VariantsText()
{
    std::string text = kVariantsHeading;
    for (int32_t i = 0; i < Deref(Variants)->get_Count(); ++i)
        text += KindText(Variants->get_Item(i)) + kCensusLineEnd;
    return Text(text);
}

String* BoardDebugPanel::SpawnerTableText()
{
    std::string text = kSpawnerTableHeading;
    auto* table = Deref(Deref(Board)->get_Spawner())->Templates;
    // Without a template table the text is the heading alone. Otherwise each line holds the
    // entry's key and the kind of its template.
    if (table != nullptr)
        for (auto entry : *table)
            text += std::string(kCensusSeparator) + std::to_string(entry.key) + kCensusSeparator +
                    KindText(Deref(entry.value)->get_Kind()) + kCensusLineEnd;
    return Text(text);
}

void BoardDebugPanel::OnGUI()
{
    // The test is false for a destroyed board as well as for one not set yet, so the panel also
    // disappears when its board goes away.
    if (!TavixEngine::Object::op_Implicit(Board))
        return;
    // The button comes before the visibility test so that it can open the panel as well as close
    // it.
    if (GUI::Button(Rect{0.0f, 0.0f, 120.0f, 20.0f}, String::New(kDebugPanelButtonText)))
        Visible = !Visible;
    if (!Visible)
        return;
    const float width = float(TavixEngine::Screen::get_width());
    const float height = float(TavixEngine::Screen::get_height());
    GUI::Box(Rect{0.0f, 0.0f, width, height}, String::New(kDebugPanelBoxText));
    const float line = float(LineHeight());
    const TavixEngine::Color white = TavixEngine::Color::get_white();
    // The three labels ask for the same alignment and colour, so they share one kept style.
    GUI::Label(Rect{0.0f, 20.0f, width, line}, BoardText(), LineStyle(kUpperLeft, white));
    GUI::Label(Rect{0.0f, 30.0f, width, line}, VariantsText(), LineStyle(kUpperLeft, white));
    GUI::Label(Rect{50.0f, 30.0f, width, line}, SpawnerTableText(), LineStyle(kUpperLeft, white));
}

void BoardCensus::Start()
{
    SwapController::add_PlayStarted(System::Action::Bind<&BoardCensus::Count>(this));
}

void BoardCensus::OnDestroy()
{
    SwapController::remove_PlayStarted(System::Action::Bind<&BoardCensus::Count>(this));
}

void BoardCensus::Count()
{
    // New tables for each count keep the figures of an earlier level out of this one.
    TileCounts = New<Counts>();
    CellCounts = New<Counts>();
    Game::Board::Board* board = Deref(Deref(SwapController::get_Instance())->get_Board());
    for (int32_t i = 0; i < board->get_Height(); ++i)
        for (int32_t j = 0; j < board->get_Width(); ++j)
        {
            BoardCell* cell = board->GetCell(i, j);
            // Positions without a live cell are left out, so the cell total can be below height
            // times width: an 8 by 8 board with 4 gaps counts 60.
            if (!TavixEngine::Object::op_Implicit(cell))
                continue;
            AddOne(CellCounts, Text(CellTypeText(cell->CellType)));
            DefaultTile* tile = cell->GetTile();
            // A cell without a tile is still counted as a cell but adds nothing to the tile table.
            if (TavixEngine::Object::op_Implicit(tile))
                AddOne(TileCounts, tile->get_name());
        }
    GameLog::LogError(Text(CountsText(kCellCensusHead, CellCounts)));
    GameLog::LogError(Text(CountsText(kTileCensusHead, TileCounts)));
}
}  // namespace Game::Debug

// The member list is a macro from the header, so a field or method added to it there reaches this
// registration without a change here.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::TransformCountOverlay, "Game.Debug", "Game.Puzzle",
                                 "TransformCountOverlay", TRANSFORM_COUNT_OVERLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::GoalLimitOverlay, "Game.Debug", "Game.Puzzle",
                                 "GoalLimitOverlay", GOAL_LIMIT_OVERLAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::BoardDebugPanel, "Game.Debug", "Game.Puzzle",
                                 "BoardDebugPanel", BOARD_DEBUG_PANEL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Debug::BoardCensus, "Game.Debug", "Game.Puzzle",
                                 "BoardCensus", BOARD_CENSUS_MEMBERS);

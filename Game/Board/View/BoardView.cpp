/*
 * Fits a camera to the board, follows the board's current row, frames the board with edge pieces
 * and swaps screen layouts when the screen turns. When a board is ready, LayoutSwitcher picks the
 * layout for the watcher's mode and hands it to BoardCamera and BoardFrame. The camera places
 * itself and raises RowReached, on which the frame takes the board and builds its edges once.
 * After the board settles, the frame moves the current row past the cleared rows and the camera
 * glides after it. OrientationWatcher polls the screen size; a change of mode applies the other
 * layout and shows RenderTextureCamera for a limited time.
 */
#include "Game/Board/View/BoardView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardBuilder.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
using TavixEngine::Vector3;

const char* const kFrameEdgePath = "Board/FrameEdge";
const char* const kFrameEdgeName = "Frame edge ";
const char* const kSnapshotTag = "Snapshot";
// Static, so a handler stays registered after its component is disabled unless that component
// removes it; the OnEnable and OnDisable pairs below must stay matched.
System::Action* BoardCamera::RowReached = nullptr;
BoardFrame* BoardFrame::Instance = nullptr;
System::Action* RenderTextureCamera::Hidden = nullptr;

namespace
{
// In world units. A glide towards a goal only approaches it, so the camera counts as arrived once
// it is nearer than this.
constexpr float kArrivalDistance = 0.1f;
constexpr float kPollSeconds = 0.05f;
// Invoke looks methods up by name, so this and kHide must match the methods' registered names; the
// compiler does not notice a rename.
constexpr const char* kStartFollowing = "StartFollowing";
constexpr const char* kHide = "Hide";

Vector3 Plus(Vector3 a, Vector3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vector3 CellPosition(Board* board, int32_t row, int32_t column)
{
    return Deref(board->GetCell(row, column))->get_transform()->get_position();
}

Board* ControllerBoard()
{
    return Deref(SwapController::get_Instance())->get_Board();
}

#define ORIENTATION_POLL_MEMBERS(X)                                                                \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, OrientationWatcher*, watcher, kScriptingFieldPrivate)                                 \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Field, bool, waited, kScriptingFieldPrivate)                                                 \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// Polls the screen once after a wait, then starts the next poll.
class OrientationPoll : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(OrientationPoll, System::Object)

    void ctor(OrientationWatcher* watcher_) { watcher = watcher_; }
    // Steps is the body; each call goes on to its next yield or to its end.
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    // One object serves one wait. It ends by starting a fresh Poll on the watcher, so polling is a
    // chain of short routines, about 20 a second at 0.05 s each. Stopping the watcher's coroutines
    // breaks the chain until something starts Poll again.
    ManagedRoutine Steps()
    {
        co_yield New<TavixEngine::WaitForSeconds>(kPollSeconds);
        waited = true;
        current = nullptr;
        watcher->UpdateFromScreen();
        watcher->StartCoroutine(watcher->Poll());
    }

    TAVIX_MANAGED_MEMBERS(ORIENTATION_POLL_MEMBERS)
};
}  // namespace

void BoardCamera::OnEnable()
{
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&BoardCamera::OnBoardBuilt>(this));
    RenderTextureCamera::add_Hidden(System::Action::Bind<&BoardCamera::OnSnapshotHidden>(this));
}

// Binds the handlers anew, so removal relies on delegates matching by target and method, not by
// being the same object.
void BoardCamera::OnDisable()
{
    BoardBuilder::remove_BoardReady(BuilderHandler::Bind<&BoardCamera::OnBoardBuilt>(this));
    RenderTextureCamera::remove_Hidden(System::Action::Bind<&BoardCamera::OnSnapshotHidden>(this));
}

// The values are stored before Refit because the zoom and the camera offset go into the size and
// position it computes.
void BoardCamera::ApplyLayout(ScreenLayout layout)
{
    Zoom = layout.Zoom;
    CameraOffset = layout.CameraOffset;
    FollowSpeed = layout.FollowSpeed;
    FollowDelay = layout.FollowDelay;
    Refit();
}

// Fetches the board anew, as the controller may hold another one by now. PlaceCamera raises
// RowReached before it returns, so the frame can be built inside this call.
void BoardCamera::Refit()
{
    Board = ControllerBoard();
    PlaceCamera();
    Deref(ViewCamera)->set_orthographicSize(ComputeOrthographicSize());
    // Update moves nothing while Following is false, which lets the first view stand for
    // FollowDelay seconds.
    Invoke(System::String::New(kStartFollowing), FollowDelay);
}

// Marks the current row as reached, which ends the glide in Update, and then tells the listeners.
// LastRow is set first, so a handler already sees the new value.
void BoardCamera::RecordRow()
{
    LastRow = Deref(Board)->get_CurrentRow();
    if (RowReached != nullptr)
        RowReached->Invoke();
}

// Half the visible world height, chosen so that f pixels span 10 world units. On a 1080 by 1920
// screen with Zoom 1, f is 1080 and the size is 1920 / 216 = 8.89, which makes the view 10 units
// wide. On 1920 by 1080 with Zoom 0.5, f is 960 and the size is 1080 / 192 = 5.625. The min keeps
// those 10 units from outgrowing the shorter side.
float BoardCamera::ComputeOrthographicSize()
{
    float w = static_cast<float>(TavixEngine::Screen::get_width());
    float h = static_cast<float>(TavixEngine::Screen::get_height());
    float f = w > h ? std::min(w * Zoom, h) : std::min(w, h * Zoom);
    return h / (2.0f * f / 10.0f);
}

// Sets Target to the midpoint between the first cell of firstRow and the last cell of lastRow,
// plus the layout's offset. It reads Board unchecked, so callers test that it is live first.
void BoardCamera::AimAt(int32_t firstRow, int32_t lastRow)
{
    BottomRight = CellPosition(Board, lastRow, Board->Width - 1);
    TopLeft = CellPosition(Board, firstRow, 0);
    Vector3 half = {(BottomRight.x - TopLeft.x) * 0.5f, (BottomRight.y - TopLeft.y) * 0.5f,
                    (BottomRight.z - TopLeft.z) * 0.5f};
    Target = Plus(Plus(TopLeft, half), CameraOffset);
}

void BoardCamera::PlaceCamera()
{
    if (!Live(Board))
        return;
    // The opening view is the last VisibleRows rows of the board: with 12 rows and 8 visible, rows
    // 4 to 11.
    AimAt(Board->Height - Board->VisibleRows, Board->Height - 1);
    TavixEngine::Transform* camera = Deref(ViewCamera)->get_transform();
    // The camera keeps its own z, so the layout's offset shifts it only sideways and up or down.
    camera->set_position({Target.x, Target.y, camera->get_position().z});
    // From here Update stays idle until the board's current row changes.
    RecordRow();
}

// Runs each frame but works only while the current row differs from the last one reached. The
// current row is the bottom row of the view: row 10 with 8 visible rows aims at rows 3 to 10.
void BoardCamera::Update()
{
    if (!Following || !Live(Board) || Board->get_CurrentRow() == LastRow)
        return;
    int32_t row = Board->get_CurrentRow();
    AimAt(row - Board->VisibleRows + 1, row);
    TavixEngine::Transform* camera = Deref(ViewCamera)->get_transform();
    Vector3 at = camera->get_position();
    Vector3 goal = {Target.x, Target.y, at.z};
    // Covers a share of the remaining gap each frame, so the glide slows as it nears the goal.
    // With FollowSpeed 3 and a frame of 0.02 s the share is 6 percent.
    Vector3 next = Vector3::Lerp(at, goal, TavixEngine::Time::get_deltaTime() * FollowSpeed);
    camera->set_position(next);
    if (Vector3::Distance(next, goal) < kArrivalDistance)
        RecordRow();
}

TavixEngine::Rect BoardCamera::GetBoardScreenRect()
{
    Game::Board::Board* board = Deref(Board);
    int32_t row = board->get_CurrentRow();
    float w = static_cast<float>(TavixEngine::Screen::get_width());
    float h = static_cast<float>(TavixEngine::Screen::get_height());
    // Height over the shorter side: 1 in landscape, 1920 / 1080 = 1.78 on an upright 1080 by 1920
    // screen. Both distances below are measured between cell centres and scaled by it.
    ScreenRatio = h / std::min(w, h);
    float width =
        std::fabs(CellPosition(board, row, board->Width - 1).x - CellPosition(board, row, 0).x) *
        ScreenRatio;
    float height =
        std::fabs(CellPosition(board, row, 0).y - CellPosition(board, 0, 0).y) * ScreenRatio;
    TavixEngine::Rect rect;
    rect.ctor(0.0f, 0.0f, width, height);
    return rect;
}

void BoardCamera::add_RowReached(System::Action* handler)
{
    // Combine returns a new delegate and leaves its arguments as they were, so the result must be
    // stored back. It also accepts a null RowReached, the state before the first handler.
    RowReached = System::Action::Combine(RowReached, handler);
}

void BoardCamera::remove_RowReached(System::Action* handler)
{
    RowReached = System::Action::Remove(RowReached, handler);
}

void BoardFrame::ctor()
{
    EdgeScale = {1.0f, 1.0f};
    EdgeResourcePath = System::String::New(kFrameEdgePath);
}

void BoardFrame::OnEnable()
{
    SwapController::add_NoMatchesLeft(System::Action::Bind<&BoardFrame::OnNoMatchesLeft>(this));
    SwapController::add_BoardSettled(System::Action::Bind<&BoardFrame::OnBoardSettled>(this));
    SwapController::add_MatchesResolved(System::Action::Bind<&BoardFrame::OnMatchesResolved>(this));
    BoardCamera::add_RowReached(System::Action::Bind<&BoardFrame::OnCameraRowReached>(this));
}

void BoardFrame::OnDisable()
{
    SwapController::remove_NoMatchesLeft(System::Action::Bind<&BoardFrame::OnNoMatchesLeft>(this));
    SwapController::remove_BoardSettled(System::Action::Bind<&BoardFrame::OnBoardSettled>(this));
    SwapController::remove_MatchesResolved(
        System::Action::Bind<&BoardFrame::OnMatchesResolved>(this));
    BoardCamera::remove_RowReached(System::Action::Bind<&BoardFrame::OnCameraRowReached>(this));
}

// Runs at each arrival of the camera, not just the first. The board is taken again every time,
// while Built keeps the edges from being spawned twice.
void BoardFrame::OnCameraRowReached()
{
    Board = ControllerBoard();
    if (!Built)
        Build();
}

// Only stores the values; SpawnEdge and Build read them when the edges are made.
void BoardFrame::ApplyLayout(ScreenLayout layout)
{
    FrameObject = layout.FrameObject;
    BottomOffset = layout.BottomOffset;
    TopOffset = layout.TopOffset;
    EdgeScale = layout.EdgeScale;
}

// Spawns an edge at the first cell of the last row and, unless the options flag is set, one at the
// first cell of the top row of the opening view. The bottom edge comes first because FrameObject
// is placed by it.
void BoardFrame::Build()
{
    Game::Board::Board* board = Deref(Board);
    SpawnEdge(board->GetCell(board->Height - 1, 0), false);
    if (!Game::Board::Board::GetOptionsFlag())
        SpawnEdge(board->GetCell(board->Height - board->VisibleRows, 0), true);
    if (Live(FrameObject))
        FrameObject->set_localPosition(Deref(BottomEdge)->get_localPosition());
    Built = true;
}

// The corner lies half a unit left of the cell's centre and half a unit above or below it: a cell
// at (-3, -4) gives (-3.5, -4.5) for the bottom edge.
void BoardFrame::SpawnEdge(BoardCell* cell, bool top)
{
    auto* edgeTemplate = Deref(As<TavixEngine::GameObject>(
        TavixEngine::Resources::Load(EdgeResourcePath, System::TypeOf<TavixEngine::GameObject>())));
    auto* edge = TavixEngine::Object::Instantiate(edgeTemplate);
    edge->set_name(System::String::New(
        (std::string(kFrameEdgeName) + Deref(cell)->get_name()->ToUTF8()).c_str()));
    TavixEngine::Transform* transform = edge->get_transform();
    Vector3 corner = cell->get_transform()->get_position();
    corner.x -= 0.5f;
    corner.y += top ? 0.5f : -0.5f;
    transform->set_position(corner);
    transform->set_localPosition(
        Plus(transform->get_localPosition(), top ? TopOffset : BottomOffset));
    // Keeps the world position, so the edge stays at the corner just computed wherever the frame
    // itself stands. From here on its local position is relative to the frame, which is what Build
    // copies to FrameObject.
    transform->SetParent(get_transform(), true);
    if (top)
        transform->Rotate({0.0f, 0.0f, 90.0f});
    else
        BottomEdge = transform;
    Vector3 scale = transform->get_localScale();
    // Multiplies the scale the edge already has, so the template's own proportions are kept; z is
    // left alone.
    transform->set_localScale({scale.x * EdgeScale.x, scale.y * EdgeScale.y, scale.z});
}

void BoardFrame::OnBoardSettled()
{
    // Nothing before the camera first arrives and the frame takes the board.
    if (!Live(Board))
        return;
    UpdateClearedRows();
    Game::Board::Board* board = Board;
    // The marker must be brought up to date first, as the new row is derived from it. With 8
    // visible rows and marker 2 the current row becomes 10, so the view covers rows 3 to 10,
    // starting just below the cleared ones.
    board->SetCurrentRow(board->VisibleRows + board->ClearedRowMarker);
}

// Moves the marker over the unbroken run of empty rows right below it and never moves it back. The
// scan goes upwards from the current row: the first empty row becomes the candidate, and any row
// with a piece resets it. With marker 2, rows 3 and 4 empty and a piece in row 5, row 5 resets to
// 2, row 4 becomes the candidate and row 3 leaves it, giving 4. A piece in row 3 would leave the
// marker at 2.
void BoardFrame::UpdateClearedRows()
{
    Game::Board::Board* board = Deref(Board);
    int32_t old = board->ClearedRowMarker;
    int32_t candidate = old;
    for (int32_t row = board->get_CurrentRow(); row > old; --row)
    {
        int32_t pieces = 0;
        for (int32_t column = 0; column < board->Width; ++column)
        {
            BoardCell* cell = board->GetCell(row, column);
            // Cells that are missing or hold no tile count as empty, so gaps in the board's shape
            // do not hold a row back.
            if (Live(cell) && Live(cell->get_Tile()))
                ++pieces;
        }
        if (pieces > 0)
            candidate = old;
        else if (candidate == old)
            candidate = row;
    }
    board->ClearedRowMarker = candidate;
}

// Collects the top visible row when no matches are left, at most once for each time TurnMatched is
// set. Once those cells are empty, UpdateClearedRows can move the marker past them.
void BoardFrame::OnNoMatchesLeft()
{
    if (!Live(Board) || !TurnMatched)
        return;
    TurnMatched = false;
    Game::Board::Board* board = Board;
    int32_t row = board->get_CurrentRow();
    // The view already ends at the last row, so there is nothing further down to uncover.
    if (row >= board->Height - 1)
        return;
    // With current row 10 and 8 visible rows this is row 3.
    int32_t top = row - board->VisibleRows + 1;
    for (int32_t column = 0; column < board->Width; ++column)
        CollectCellPiece(board->GetCell(top, column));
}

void BoardFrame::CollectCellPiece(BoardCell* cell)
{
    if (Live(cell) && Live(cell->get_Tile()))
        cell->get_Tile()->Collect(false);
}

void OrientationWatcher::SetMode(ScreenOrientationMode mode)
{
    if (mode == Mode)
        return;
    // Handlers run while Mode still holds the old value, so they must use the argument for the new
    // one.
    if (Changed != nullptr)
        Changed->Invoke(mode);
    Mode = mode;
}

// A square screen gives Unknown, which both callers ignore, so the previous mode stays in force.
ScreenOrientationMode OrientationWatcher::ModeOfScreen()
{
    int32_t w = TavixEngine::Screen::get_width();
    int32_t h = TavixEngine::Screen::get_height();
    if (h < w)
        return ScreenOrientationMode::Landscape;
    if (w < h)
        return ScreenOrientationMode::Portrait;
    return ScreenOrientationMode::Unknown;
}

void OrientationWatcher::UpdateFromScreen()
{
    ScreenOrientationMode mode = ModeOfScreen();
    if (mode != ScreenOrientationMode::Unknown)
        SetMode(mode);
}

// Takes the mode over without raising Changed, then ends any polling under way on this component.
// Polling resumes only when Poll is started again.
void OrientationWatcher::InitFromScreen()
{
    ScreenOrientationMode mode = ModeOfScreen();
    if (mode != ScreenOrientationMode::Unknown)
        Mode = mode;
    StopAllCoroutines();
}

System::Collections::IEnumerator* OrientationWatcher::Poll()
{
    return New<OrientationPoll>(this);
}

void OrientationWatcher::Start()
{
    StartCoroutine(Poll());
}

void OrientationWatcher::add_Changed(OrientationHandler* handler)
{
    Changed = OrientationHandler::Combine(Changed, handler);
}

void OrientationWatcher::remove_Changed(OrientationHandler* handler)
{
    Changed = OrientationHandler::Remove(Changed, handler);
}

void LayoutSwitcher::Awake()
{
    OrientationWatcher::get_Instance()->add_Changed(
        OrientationHandler::Bind<&LayoutSwitcher::OnOrientationChanged>(this));
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&LayoutSwitcher::OnBoardBuilt>(this));
    Frame = get_gameObject()->GetComponent<BoardFrame>();
    BoardCamera = get_gameObject()->GetComponent<Game::Board::BoardCamera>();
}

// Reads the static field and tests it, so a watcher that was destroyed earlier is simply skipped.
void LayoutSwitcher::OnDestroy()
{
    if (Live(OrientationWatcher::s_Instance))
        OrientationWatcher::s_Instance->remove_Changed(
            OrientationHandler::Bind<&LayoutSwitcher::OnOrientationChanged>(this));
    BoardBuilder::remove_BoardReady(BuilderHandler::Bind<&LayoutSwitcher::OnBoardBuilt>(this));
}

void LayoutSwitcher::OnBoardBuilt(BoardBuilder*)
{
    // Any mode but Landscape, Unknown included, gets the portrait layout.
    bool landscape =
        OrientationWatcher::get_Instance()->get_Mode() == ScreenOrientationMode::Landscape;
    ScreenLayout layout = landscape ? LandscapeLayout : PortraitLayout;
    Deref(BoardCamera)->ApplyLayout(layout);
    Deref(Frame)->ApplyLayout(layout);
}

void LayoutSwitcher::OnOrientationChanged(ScreenOrientationMode mode)
{
    if (mode == ScreenOrientationMode::Landscape)
    {
        Deref(Frame)->ApplyLayout(LandscapeLayout);
        Deref(BoardCamera)->ApplyLayout(LandscapeLayout);
    }
    else
    {
        Deref(BoardCamera)->ApplyLayout(PortraitLayout);
        Deref(Frame)->ApplyLayout(PortraitLayout);
    }
    if (Live(RenderCamera))
    {
        // Hide leaves the object inactive, so it has to be active again before Show can start
        // mirroring and its timer.
        RenderCamera->get_gameObject()->SetActive(true);
        RenderCamera->Show();
    }
}

void RenderTextureCamera::Awake()
{
    OwnCamera = get_gameObject()->GetComponent<TavixEngine::Camera>();
    // Tells the engine that the old colour and depth contents of the target texture need not be
    // kept.
    if (Live(OwnCamera))
        if (TavixEngine::RenderTexture* texture = OwnCamera->get_targetTexture(); Live(texture))
            texture->DiscardContents(true, true);
}

void RenderTextureCamera::OnEnable()
{
    BoardBuilder::add_BoardReady(BuilderHandler::Bind<&RenderTextureCamera::OnBoardBuilt>(this));
}

void RenderTextureCamera::OnDisable()
{
    BoardBuilder::remove_BoardReady(BuilderHandler::Bind<&RenderTextureCamera::OnBoardBuilt>(this));
}

// Runs after the Update calls of the frame, so it copies where the source camera has ended up in
// this frame, not the last.
void RenderTextureCamera::LateUpdate()
{
    if (!Mirroring || !Live(SourceCamera) || !Live(OwnCamera))
        return;
    OwnCamera->get_transform()->set_position(SourceCamera->get_transform()->get_position());
    OwnCamera->set_orthographicSize(SourceCamera->get_orthographicSize());
}

void RenderTextureCamera::OnBoardBuilt(BoardBuilder*)
{
    // The array is kept because Hide switches these objects off and a later Show must reach the
    // same ones.
    TaggedObjects =
        TavixEngine::GameObject::FindGameObjectsWithTag(System::String::New(kSnapshotTag));
    Show();
}

// Shows the tagged objects and mirrors the source camera for ShowDuration seconds, after which
// Hide undoes both.
void RenderTextureCamera::Show()
{
    SetTaggedActive(true);
    Mirroring = true;
    Invoke(System::String::New(kHide), ShowDuration);
}

// Deactivating the object also runs OnDisable, so it no longer hears of new boards until something
// activates it. Hidden is raised last, when handlers find everything already switched off.
void RenderTextureCamera::Hide()
{
    SetTaggedActive(false);
    Mirroring = false;
    get_gameObject()->SetActive(false);
    if (Hidden != nullptr)
        Hidden->Invoke();
}

void RenderTextureCamera::SetTaggedActive(bool active)
{
    // There is no array before the first board is ready, yet an orientation change can call Show
    // by then. Objects destroyed since the search are skipped below.
    if (TaggedObjects == nullptr)
        return;
    for (int32_t i = 0; i < TaggedObjects->get_Length(); ++i)
        if (TavixEngine::GameObject* object = (*TaggedObjects)[i]; Live(object))
            object->SetActive(active);
}

void RenderTextureCamera::add_Hidden(System::Action* handler)
{
    Hidden = System::Action::Combine(Hidden, handler);
}

void RenderTextureCamera::remove_Hidden(System::Action* handler)
{
    Hidden = System::Action::Remove(Hidden, handler);
}

TAVIX_MANAGED_ENUM_METADATA(ScreenOrientationMode, "Game.Board", "Game.Puzzle",
                            "ScreenOrientationMode");
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OrientationHandler, "Game.Board", "Game.Puzzle",
                                 "OrientationHandler", ORIENTATION_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ScreenLayout, "Game.Board", "Game.Puzzle",
                                 "ScreenLayout", SCREEN_LAYOUT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardCamera, "Game.Board", "Game.Puzzle",
                                 "BoardCamera", BOARD_CAMERA_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::BoardFrame, "Game.Board", "Game.Puzzle", "BoardFrame",
                                 BOARD_FRAME_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OrientationWatcher, "Game.Board", "Game.Puzzle",
                                 "OrientationWatcher", ORIENTATION_WATCHER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LayoutSwitcher, "Game.Board", "Game.Puzzle",
                                 "LayoutSwitcher", LAYOUT_SWITCHER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::RenderTextureCamera, "Game.Board", "Game.Puzzle",
                                 "RenderTextureCamera", RENDER_TEXTURE_CAMERA_MEMBERS);

// The class sits in an unnamed namespace and is visible only in this file, so it has to be
// registered here.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::OrientationPoll, "Game.Board", "Game.Puzzle",
                                 "OrientationPoll", ORIENTATION_POLL_MEMBERS);

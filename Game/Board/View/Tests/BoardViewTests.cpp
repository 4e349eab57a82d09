#include <gtest/gtest.h>

#include "Foundation/Allocator/MemoryManager.h"
#include "Game/Board/Grid/Tests/BoardScene.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"

namespace BoardTests
{
using namespace Game::Board;
#define VIEW_REPORTS_MEMBERS(X)                                                                    \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, int32_t, modes, kScriptingFieldPublic)                                                \
    X(Field, ScreenOrientationMode, lastMode, kScriptingFieldPublic)                               \
    X(Methods, Count, Mode)

// Counts a view event's raises and the modes it was told.
class ViewReports : public System::Object
{
    TAVIX_MANAGED_CLASS(ViewReports, System::Object)

    void Count() { ++count; }
    void Mode(ScreenOrientationMode mode)
    {
        ++modes;
        lastMode = mode;
    }

    TAVIX_MANAGED_MEMBERS(VIEW_REPORTS_MEMBERS)
};

namespace
{
constexpr double kStep = 0.0625;

class BoardViewTest : public BoardScene
{
protected:
    void SetUp() override
    {
        CreateScreenManager();
        BoardScene::SetUp();
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Quitting = false;
        BoardCamera::RowReached = nullptr;
        RenderTextureCamera::Hidden = nullptr;
        SwapController::BoardSettled = SwapController::NoMatchesLeft = nullptr;
        SwapController::MatchesResolved = nullptr;
        controller = NewController();
        reports = New<ViewReports>();
        Frame(kStep);
        Frame(kStep);
    }
    void TearDown() override
    {
        if (m_Resources != nullptr)
        {
            SetManagerInContext(kResourceManagerSlot, m_Previous);
            DestroySingleObject(m_Resources);
        }
        BoardScene::TearDown();
        BoardFrame::Instance = nullptr;
        SingletonBehaviour<OrientationWatcher>::s_Instance = nullptr;
        ReleaseScreenManager();
    }

    static void SetScreen(float width, float height)
    {
        GetScreenManager().SetScreenSize(width, height);
    }
    TavixEngine::Camera* NewCamera()
    {
        const char* components[] = {"Transform", "Camera"};
        ::GameObject& gameObject = CreateGameObjectWithHideFlags("Camera", true, 0, components, 2);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        auto* camera = static_cast<::Camera*>(gameObject.QueryComponentExactClass(ClassID(Camera)));
        auto* managed = static_cast<TavixEngine::Camera*>(GetOrCreateScriptingObject(camera));
        managed->get_transform()->set_position({0.0f, 0.0f, -10.0f});
        return managed;
    }
    // A board of the rows' count, three cells wide, one unit apart (row 0 on
    // top), each cell holding a piece unless its row is listed as empty.
    Board* NewWindowBoard(int32_t rows, std::initializer_list<int32_t> emptyRows = {})
    {
        std::vector<const char*> lines(static_cast<size_t>(rows), "###");
        Board* board = NewBoard(lines);
        for (int32_t row = 0; row < rows; ++row)
            for (int32_t column = 0; column < 3; ++column)
            {
                BoardCell* cell = board->GetCell(row, column);
                cell->get_transform()->set_position(
                    {static_cast<float>(column), static_cast<float>(-row), 0.0f});
                if (std::find(emptyRows.begin(), emptyRows.end(), row) != emptyRows.end())
                    continue;
                TestTile* tile = NewTile();
                cell->SetTile(tile);
            }
        controller->Board = board;
        return board;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kStep);
    }

    // The frame's edge template, as a resource.
    void UseEdgeResource()
    {
        GameObject& edge = NewGameObject("Edge");
        m_Resources = static_cast<ResourceManager*>(CreateObjectFromClassID(
            ClassID(ResourceManager), 0, kMemBaseObject, kCreateObjectDefault));
        m_Resources->m_Container.push_back(
            {"board/frameedge", PPtr<::Object>(edge.GetInstanceID())});
        m_Resources->SortEntries();
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }

    SwapController* controller = nullptr;
    ViewReports* reports = nullptr;
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
};

TEST_F(BoardViewTest, TheCameraShowsTenUnitsAcrossTheShorterSide)
{
    auto* view = AddNew<BoardCamera>("View");
    struct Case
    {
        float width, height, zoom;
        float size;
    };
    const Case cases[] = {
        {1080, 1920, 1.0f, 5.0f * 1920 / 1080},
        {1920, 1080, 1.0f, 5.0f},
        {1080, 1920, 2.0f, 5.0f * 1920 / 1080},
        {1920, 1080, 2.0f, 5.0f},
        {1080, 1920, 0.5f, 10.0f},
        {1920, 1080, 0.5f, 5.625f},
    };
    for (const Case& c : cases)
    {
        SetScreen(c.width, c.height);
        view->Zoom = c.zoom;
        EXPECT_NEAR(view->ComputeOrthographicSize(), c.size, 1e-4f)
            << c.width << "x" << c.height << " zoom " << c.zoom;
    }
}

// Refit puts the camera on the last window at once; after the follow delay a
// change of the current row glides it over several frames to the new window,
// and RowReached comes once, on arrival.
TEST_F(BoardViewTest, TheCameraGlidesToTheWindowWhenTheRowChanges)
{
    SetScreen(1080, 1920);
    Board* board = NewWindowBoard(12);
    auto* view = AddNew<BoardCamera>("View");
    view->ViewCamera = NewCamera();
    BoardCamera::add_RowReached(System::Action::Bind<&ViewReports::Count>(reports));
    view->Refit();
    TavixEngine::Transform* camera = view->ViewCamera->get_transform();
    EXPECT_EQ(reports->count, 1);
    EXPECT_FLOAT_EQ(camera->get_position().x, 1.0f);
    EXPECT_FLOAT_EQ(camera->get_position().y, -7.5f);  // rows 4 to 11
    EXPECT_EQ(camera->get_position().z, -10.0f);
    EXPECT_NEAR(view->ViewCamera->get_orthographicSize(), 5.0f * 1920 / 1080, 1e-4f);
    Frames(20);
    EXPECT_FLOAT_EQ(camera->get_position().y, -7.5f);

    board->SetCurrentRow(9);  // rows 2 to 9
    Frame(kStep);
    float first = camera->get_position().y;
    EXPECT_GT(first, -7.5f);
    EXPECT_LT(first, -5.5f);
    EXPECT_EQ(reports->count, 1);
    int frames = 1;
    while (reports->count == 1 && frames < 200)
    {
        Frame(kStep);
        ++frames;
    }
    EXPECT_GT(frames, 3);
    EXPECT_EQ(reports->count, 2);
    EXPECT_NEAR(camera->get_position().y, -5.5f, 0.1f);
    Frames(20);
    EXPECT_EQ(reports->count, 2);
}

// The frame is built when the camera first arrives: the bottom edge on the
// lower-left corner of the bottom row, the top edge turned on the upper-left
// corner of the window's first row, both moved by their offsets and scaled;
// the frame object sits on the bottom edge. A layout flag leaves the top edge out.
TEST_F(BoardViewTest, TheFrameIsBuiltOnceWhenTheCameraFirstArrives)
{
    UseEdgeResource();
    auto* options = AddNew<BoardOptions>("Options");
    for (bool flag : {false, true})
    {
        options->Droppers = flag;
        NewWindowBoard(12);
        GameObject& frameObject = NewGameObject("FrameObject");
        auto* frame = AddNew<BoardFrame>("Frame");
        frame->BottomOffset = {0.0f, -0.25f, 1.0f};
        frame->TopOffset = {0.0f, 0.25f, 2.0f};
        frame->EdgeScale = {2.0f, 3.0f};
        frame->FrameObject = Managed(frameObject)->get_transform();
        BoardCamera::RowReached->Invoke();
        BoardCamera::RowReached->Invoke();
        TavixEngine::Transform* frameTransform = frame->get_transform();
        ASSERT_EQ(frameTransform->get_childCount(), flag ? 1 : 2) << flag;
        TavixEngine::Transform* bottom = frame->BottomEdge;
        EXPECT_EQ(bottom->get_parent(), frameTransform);
        TavixEngine::Vector3 at = bottom->get_position();
        EXPECT_FLOAT_EQ(at.x, -0.5f);
        EXPECT_FLOAT_EQ(at.y, -11.75f);
        EXPECT_FLOAT_EQ(at.z, 1.0f);
        EXPECT_FLOAT_EQ(bottom->get_localScale().x, 2.0f);
        EXPECT_FLOAT_EQ(bottom->get_localScale().y, 3.0f);
        EXPECT_FLOAT_EQ(frame->FrameObject->get_localPosition().y, bottom->get_localPosition().y);
        if (!flag)
        {
            TavixEngine::Transform* top = frameTransform->GetChild(1);
            EXPECT_FLOAT_EQ(top->get_position().y, -3.25f);  // row 4's upper edge
            EXPECT_NEAR(top->get_localEulerAngles().z, 90.0f, 1e-3f);
        }
        TavixEngine::Object::DestroyImmediate(frame->get_gameObject());
    }
}

// After a settled pass the frame counts the emptied band of rows at the top
// and moves the window's last row to VisibleRows + that band's last row.
TEST_F(BoardViewTest, TheFrameAdvancesTheWindowPastTheEmptiedTopRows)
{
    struct Case
    {
        std::initializer_list<int32_t> empty;
        int32_t cleared;
        int32_t currentRow;
    };
    const Case cases[] = {
        {{0, 1, 2}, 2, 10},
        {{0, 2}, 0, 8},
        {{1, 2}, -1, 7},
    };
    for (const Case& c : cases)
    {
        Board* board = NewWindowBoard(12, c.empty);
        board->SetCurrentRow(7);
        board->ClearedRowMarker = -1;
        auto* frame = AddNew<BoardFrame>("Frame");
        frame->Board = board;
        frame->OnBoardSettled();
        EXPECT_EQ(board->ClearedRowMarker, c.cleared) << c.currentRow;
        EXPECT_EQ(board->get_CurrentRow(), c.currentRow);
        TavixEngine::Object::DestroyImmediate(frame->get_gameObject());
    }
}

// A turn whose passes resolved matches ends, at its first pass without
// matches, with the pieces of the top row in play collected, unless the
// window already ends at the bottom row. The passes that follow (the one the
// collection makes, which advances the window) collect nothing more until
// matches are resolved again.
TEST_F(BoardViewTest, ATurnWithMatchesCollectsTheTopRowInPlayOnce)
{
    struct Case
    {
        int32_t currentRow;
        bool matched;
        bool collected;
    };
    const Case cases[] = {{7, true, true}, {7, false, false}, {11, true, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.currentRow);
        SCOPED_TRACE(c.matched);
        Board* board = NewWindowBoard(12);
        board->SetCurrentRow(c.currentRow);
        board->ClearedRowMarker = c.currentRow - board->VisibleRows;
        auto* frame = AddNew<BoardFrame>("Frame");
        frame->Board = board;
        const auto pieces = [&](int32_t row)
        {
            int32_t count = 0;
            for (int32_t column = 0; column < 3; ++column)
                count += Live(board->GetCell(row, column)->get_Tile()) ? 1 : 0;
            return count;
        };
        int32_t top = c.currentRow - board->VisibleRows + 1;
        if (c.matched)
            SwapController::MatchesResolved->Invoke();
        SwapController::NoMatchesLeft->Invoke();
        EXPECT_EQ(pieces(top), c.collected ? 0 : 3);
        EXPECT_EQ(pieces(top + 1), 3);
        Frames(4);
        SwapController::BoardSettled->Invoke();
        SwapController::NoMatchesLeft->Invoke();
        EXPECT_EQ(board->get_CurrentRow(), c.collected ? c.currentRow + 1 : c.currentRow);
        EXPECT_EQ(pieces(top + 1), 3);
        Frames(4);
        Counter()->Reset();
        TavixEngine::Object::DestroyImmediate(frame->get_gameObject());
    }
}

// The watcher tells landscape from portrait and keeps its mode on a square
// screen; polling tells a turn once.
TEST_F(BoardViewTest, TheWatcherTellsEachTurnOnce)
{
    SetScreen(768, 1024);
    OrientationWatcher* watcher = OrientationWatcher::get_Instance();
    EXPECT_EQ(watcher->get_Mode(), ScreenOrientationMode::Portrait);
    watcher->add_Changed(OrientationHandler::Bind<&ViewReports::Mode>(reports));
    struct Step
    {
        float width, height;
        ScreenOrientationMode mode;
        int32_t told;
    };
    const Step steps[] = {
        {1024, 768, ScreenOrientationMode::Landscape, 1},
        {1000, 1000, ScreenOrientationMode::Landscape, 1},
        {768, 1024, ScreenOrientationMode::Portrait, 2},
    };
    for (const Step& step : steps)
    {
        SetScreen(step.width, step.height);
        Frames(8);  // half a second of polls
        EXPECT_EQ(watcher->get_Mode(), step.mode) << step.width << "x" << step.height;
        EXPECT_EQ(reports->modes, step.told) << step.width << "x" << step.height;
    }
    EXPECT_EQ(reports->lastMode, ScreenOrientationMode::Portrait);
    SetScreen(1024, 768);
    watcher->InitFromScreen();
    EXPECT_EQ(watcher->get_Mode(), ScreenOrientationMode::Landscape);
    EXPECT_EQ(reports->modes, 2);
}

// A turn applies the other layout to the camera and shows the render camera
// again for its time; when it hides, the camera refits.
TEST_F(BoardViewTest, ATurnSwitchesTheLayoutAndShowsTheSnapshotAgain)
{
    SetScreen(1920, 1080);
    NewWindowBoard(12);
    GameObject& viewObject = NewGameObject("View", false);
    auto* view = Add<BoardCamera>(viewObject);
    Add<BoardFrame>(viewObject);
    auto* switcher = Add<LayoutSwitcher>(viewObject);
    view->ViewCamera = NewCamera();
    switcher->LandscapeLayout.Zoom = 1.0f;
    switcher->LandscapeLayout.FollowDelay = 1.0f;
    switcher->PortraitLayout.Zoom = 0.5f;
    switcher->PortraitLayout.FollowDelay = 1.0f;
    GameObject& snapshotObject = NewGameObject("Snapshot", false);
    auto* snapshot = Add<RenderTextureCamera>(snapshotObject);
    snapshot->SourceCamera = view->ViewCamera;
    switcher->RenderCamera = snapshot;
    Managed(viewObject)->SetActive(true);
    Managed(viewObject)->GetComponent<BoardFrame>()->Built = true;  // no edges here
    RenderTextureCamera::add_Hidden(System::Action::Bind<&ViewReports::Count>(reports));

    switcher->OnBoardBuilt(nullptr);
    EXPECT_EQ(view->Zoom, 1.0f);
    SetScreen(1080, 1920);
    switcher->OnOrientationChanged(ScreenOrientationMode::Portrait);
    EXPECT_EQ(view->Zoom, 0.5f);
    EXPECT_NEAR(view->ViewCamera->get_orthographicSize(), 10.0f, 1e-4f);
    EXPECT_TRUE(Managed(snapshotObject)->get_activeSelf());
    Frames(23);  // 1.4375 s
    EXPECT_EQ(reports->count, 0);
    Frames(2);
    EXPECT_EQ(reports->count, 1);
    EXPECT_FALSE(Managed(snapshotObject)->get_activeSelf());
}
}  // namespace
}  // namespace BoardTests

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::ViewReports, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "ViewReports", VIEW_REPORTS_MEMBERS);

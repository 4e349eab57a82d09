// The game sample's layout on four screens: the player runs in a process of
// its own (headless, on the virtual clock) and, between chosen frames, the
// live scene is walked: every active button's and text's rectangle on the
// screen (an overlay canvas's world space, another canvas's through its
// camera), and the board window's cells through the board camera. A tap goes
// to the centre of the live button it names, a swap to the live cells, so
// that one play reaches the same screens at every size.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/FrontEnd/PlayerMain.h"
#include "Classes/FrontEnd/ViewTouches.h"
#include "Classes/Tests/Shared/GamePreferences.h"
#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Grid/Board.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/View/BoardView.h"
#include "Kits/ClassLibrary/SystemString.h"
#include "Platform/Host/HostInterface.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Testing/TestChildProcess.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Camera.h"
#include "ScriptInterface/ScriptingAPI/Canvas.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/ScriptingAPI/Screen.h"
#include "ScriptInterface/UI/Button.h"
#include "ScriptInterface/UI/Text.h"

namespace
{
namespace fs = std::filesystem;
using TavixEngine::CastTo;
using TavixEngine::Object;
using TavixEngine::RectTransform;
using TavixEngine::Screen;
using TavixEngine::Transform;
using TavixEngine::Vector3;
namespace UI = TavixEngine::UI;

// A rectangle in screen pixels from the bottom left, or in the camera's
// viewport (0 to 1) for a cell.
struct Box
{
    float x0, y0, x1, y1;
};

// The screens the game is laid out for: three portrait sizes and the
// reference screen turned to landscape right before the map is touched, which
// shows the landscape copies of the screens.
struct ScreenSize
{
    const char* name;
    int width, height;  // the --size given
    int orientation;    // the device's orientation from frame kTurnFrame
};
const ScreenSize kScreens[] = {
    {"320x480", 320, 480, 1},
    {"640x960", 640, 960, 1},
    {"1080x1920", 1080, 1920, 1},
    {"960x640", 640, 960, 3},
};
constexpr int64_t kTurnFrame = 50;

std::string Name(Object* object)
{
    System::String* name = object->get_name();
    return name != nullptr ? name->ToUTF8() : std::string();
}

// The object's names from its root, joined by '/'.
std::string PathOf(Transform* transform)
{
    std::string path;
    for (Transform* at = transform; Object::op_Implicit(at); at = at->get_parent())
        path = Name(at->get_gameObject()) + (path.empty() ? "" : "/") + path;
    return path;
}

template <class T>
std::vector<T*> LiveObjectsOf()
{
    std::vector<T*> found;
    System::ArrayOf<Object*>* all = Object::FindObjectsOfType(System::TypeOf<T>());
    for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
        if (T* object = CastTo<T>((*all)[i]); object->get_isActiveAndEnabled())
            found.push_back(object);
    return found;
}

// The root canvas that draws the object, or null.
TavixEngine::Canvas* RootCanvasOf(Transform* transform)
{
    TavixEngine::Canvas* canvas = transform->GetComponentInParent<TavixEngine::Canvas>();
    while (Object::op_Implicit(canvas) && !canvas->get_isRootCanvas())
    {
        Transform* above = canvas->get_transform()->get_parent();
        canvas = Object::op_Implicit(above) ? above->GetComponentInParent<TavixEngine::Canvas>()
                                            : nullptr;
    }
    return Object::op_Implicit(canvas) ? canvas : nullptr;
}

int32_t RootCanvasOrder(Transform* transform)
{
    TavixEngine::Canvas* canvas = RootCanvasOf(transform);
    return canvas != nullptr ? canvas->get_sortingOrder() : 0;
}

// The rectangle on the screen: an overlay canvas's world space is the
// screen's; another canvas is seen through its camera.
Box ScreenBox(RectTransform* rect)
{
    System::ArrayOf<Vector3>* corners = System::ArrayOf<Vector3>::New(4);
    rect->GetWorldCorners(corners);
    TavixEngine::Canvas* canvas = RootCanvasOf(rect);
    TavixEngine::Camera* camera =
        canvas != nullptr && canvas->get_renderMode() != 0 ? canvas->get_worldCamera() : nullptr;
    if (Object::op_Implicit(camera))
        for (int32_t i = 0; i < 4; ++i)
            (*corners)[i] = camera->WorldToScreenPoint((*corners)[i]);
    Box box = {(*corners)[0].x, (*corners)[0].y, (*corners)[0].x, (*corners)[0].y};
    for (int32_t i = 1; i < 4; ++i)
    {
        box.x0 = std::min(box.x0, (*corners)[i].x);
        box.y0 = std::min(box.y0, (*corners)[i].y);
        box.x1 = std::max(box.x1, (*corners)[i].x);
        box.y1 = std::max(box.y1, (*corners)[i].y);
    }
    return box;
}

void WriteBox(std::ostream& out, const Box& box)
{
    out << ' ' << box.x0 << ' ' << box.y0 << ' ' << box.x1 << ' ' << box.y1 << '\n';
}

// One line per live button ("button ORDER PATH" and its box), text ("text
// PATH" and box) and cell of the board's window ("cell ROW COLUMN" and its
// viewport box), after "view WIDTH HEIGHT BOARD NAME".
void RecordView(std::ostream& out, const char* name, bool inPlay)
{
    out << "view " << Screen::get_width() << ' ' << Screen::get_height() << ' ' << inPlay << ' '
        << name << '\n';
    for (UI::Button* button : LiveObjectsOf<UI::Button>())
    {
        out << "button " << RootCanvasOrder(button->get_transform()) << ' '
            << PathOf(button->get_transform());
        WriteBox(out, ScreenBox(CastTo<RectTransform>(button->get_transform())));
    }
    for (UI::Text* text : LiveObjectsOf<UI::Text>())
    {
        out << "text " << PathOf(text->get_transform());
        WriteBox(out, ScreenBox(text->get_rectTransform()));
    }
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    auto* camera = Object::FindObjectOfType<Game::Board::BoardCamera>();
    if (!inPlay || !Object::op_Implicit(controller) || !Object::op_Implicit(camera))
        return;
    Game::Board::Board* board = controller->get_Board();
    const int32_t last = board->get_CurrentRow();
    for (int32_t row = last - 7; row <= last; ++row)
        for (int32_t column = 0; column < board->get_Width(); ++column)
        {
            const Vector3 centre = board->GetCell(row, column)->get_transform()->get_position();
            const Vector3 low = camera->ViewCamera->WorldToViewportPoint(
                {centre.x - 0.5f, centre.y - 0.5f, centre.z});
            const Vector3 high = camera->ViewCamera->WorldToViewportPoint(
                {centre.x + 0.5f, centre.y + 0.5f, centre.z});
            out << "cell " << row << ' ' << column;
            WriteBox(out, {low.x, low.y, high.x, high.y});
        }
}

// The player's steps: a tap on the screen's centre (the map's current node)
// or on the named button, or a swap of a board cell (row and column of the
// window from its top left) with its neighbour rows down and columns right.
struct Step
{
    enum Kind
    {
        kTapCentre,
        kTapButton,
        kSwap,
    } kind;
    int64_t frame;
    const char* button;
    int row, column, rows, columns;
};

Step TapCentre(int64_t frame)
{
    return {Step::kTapCentre, frame, nullptr, 0, 0, 0, 0};
}
Step TapButton(int64_t frame, const char* name)
{
    return {Step::kTapButton, frame, name, 0, 0, 0, 0};
}
Step Swap(int64_t frame, int row, int column, int rows, int columns)
{
    return {Step::kSwap, frame, nullptr, row, column, rows, columns};
}

// What a play looks at, after which frame, whether the board is in play, and
// a button that shows the play has reached it.
struct View
{
    const char* name;
    int64_t frame;
    bool board;
    const char* button;
};

// A play from the map: the level whose node is current, its steps, its views.
struct Play
{
    int level;
    std::vector<Step> steps;
    std::vector<View> views;
};

const Play kPlays[] = {
    // Level 1 won: node 1, the play button, then once the goal banner has gone
    // a four of blues along the bottom row and the line piece it leaves
    // matched, which ends the level.
    {1,
     {TapCentre(150), TapButton(200, "startPlay"), Swap(500, 6, 2, 1, 0), Swap(650, 5, 1, 0, -1)},
     {{"the map", 140, false, "CoinsButton"},
      {"level 1's start popup", 190, false, "startPlay"},
      {"level 1 in play", 520, true, "levelPause"},
      {"level 1's result popup", 1700, false, "resultContinue"}}},
    // Level 2 lost: its 15 moves spent on other pieces than the goal's.
    {2,
     {TapCentre(150), TapButton(200, "startPlay"), Swap(500, 7, 0, 0, 1), Swap(650, 6, 6, 1, 0),
      Swap(800, 5, 2, 1, 0), Swap(950, 4, 6, 1, 0), Swap(1100, 4, 5, 1, 0), Swap(1250, 6, 2, 0, 1),
      Swap(1400, 6, 2, 0, 1), Swap(1550, 2, 6, 1, 0), Swap(1700, 2, 2, 1, 0),
      Swap(1850, 3, 1, 0, 1), Swap(2000, 4, 1, 0, 1), Swap(2150, 6, 5, 1, 0),
      Swap(2300, 5, 5, 0, 1), Swap(2450, 4, 6, 1, 0), Swap(2600, 3, 5, 0, 1)},
     {{"level 2's failed popup", 2990, false, "failedRetry"}}},
};

// Where a touch goes: view points from the top left.
struct Point
{
    float x, y;
};

Point ToView(float x, float y)
{
    return {x, float(Screen::get_height()) - y};
}

// The named button, or its landscape copy's (the name with "Wide" appended).
bool ButtonCentre(const char* name, Point& point)
{
    for (UI::Button* button : LiveObjectsOf<UI::Button>())
        if (const std::string found = Name(button->get_gameObject());
            found == name || found == std::string(name) + "Wide")
        {
            const Box box = ScreenBox(CastTo<RectTransform>(button->get_transform()));
            point = ToView((box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
            return true;
        }
    return false;
}

bool CellCentre(int row, int column, Point& point)
{
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    auto* camera = Object::FindObjectOfType<Game::Board::BoardCamera>();
    if (!Object::op_Implicit(controller) || !Object::op_Implicit(camera))
        return false;
    Game::Board::Board* board = controller->get_Board();
    const Vector3 centre =
        board->GetCell(board->get_CurrentRow() - 7 + row, column)->get_transform()->get_position();
    const Vector3 screen = camera->ViewCamera->WorldToScreenPoint(centre);
    point = ToView(screen.x, screen.y);
    return true;
}

// Pointer events queued for later frames: a swap drags a third of a cell a frame.
std::multimap<int64_t, std::pair<TouchPhase, Point>> s_Pending;

void Drag(int64_t frame, Point from, Point by)
{
    s_Pending.insert({frame, {kTouchBegan, from}});
    for (int i = 1; i <= 2; ++i)
        s_Pending.insert({frame + i, {kTouchMoved, {from.x + by.x * i, from.y + by.y * i}}});
    s_Pending.insert({frame + 3, {kTouchEnded, from}});
}

void Tap(int64_t frame, Point at)
{
    s_Pending.insert({frame, {kTouchBegan, at}});
    s_Pending.insert({frame + 1, {kTouchEnded, at}});
}

// Runs the play's steps due after the frame and records its views.
void AfterFrame(const Play& play, int64_t frame, int orientation, std::ostream& report)
{
    if (frame == kTurnFrame && orientation != 1)
        HostSetDeviceOrientation(orientation);
    for (const View& view : play.views)
        if (view.frame == frame)
            RecordView(report, view.name, view.board);
    for (const Step& step : play.steps)
    {
        if (step.frame != frame)
            continue;
        Point at{}, neighbour{};
        bool taken = true;
        switch (step.kind)
        {
            case Step::kTapCentre:
                Tap(frame, ToView(Screen::get_width() / 2.0f, Screen::get_height() / 2.0f));
                break;
            case Step::kTapButton:
                if ((taken = ButtonCentre(step.button, at)))
                    Tap(frame, at);
                break;
            case Step::kSwap:
                taken = CellCentre(step.row, step.column, at) &&
                        CellCentre(step.row + step.rows, step.column + step.columns, neighbour);
                if (taken)
                    Drag(frame, at, {(neighbour.x - at.x) / 3, (neighbour.y - at.y) / 3});
                break;
        }
        if (!taken)
            report << "missed " << frame << '\n';
    }
    const auto [from, to] = s_Pending.equal_range(frame);
    for (auto event = from; event != to; ++event)
        HandlePointerEvent(event->second.first, 1, event->second.second.x, event->second.second.y,
                           HostClockSeconds());
    s_Pending.erase(from, to);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The last lines of a log, for a failure's message.
std::string Tail(const std::string& text)
{
    size_t from = text.size();
    for (int lines = 0; lines < 30 && from != 0 && from != std::string::npos; ++lines)
        from = text.rfind('\n', from - 1);
    return from == std::string::npos ? text : text.substr(from);
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The player, run by GameSampleLayout's test below in a process of its own on
// the screen its environment gives; writes the views to the report file.
TEST(GameSampleLayoutPlay, DISABLED_PlayAndRecord)
{
    const fs::path folder = Environment("TAVIX_LAYOUT_FOLDER");
    ASSERT_FALSE(folder.empty());
    const size_t played = size_t(std::atoi(Environment("TAVIX_LAYOUT_PLAY").c_str()));
    ASSERT_LT(played, std::size(kPlays));
    const Play& play = kPlays[played];
    // The player's lines go to its log, which the test reads.
    const int log = open((folder / "player.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(log, 0);
    dup2(log, STDOUT_FILENO);
    dup2(log, STDERR_FILENO);
    close(log);
    std::ofstream(folder / "prefs") << GamePreferencesWithLevelsDone(play.level - 1);
    fs::create_directories(folder / "Library");
    std::ofstream report(folder / "report.txt");
    std::vector<std::string> arguments = {"Tavix",
                                          "--bundle",
                                          (folder.parent_path() / "Game").string(),
                                          "--library",
                                          (folder / "Library").string(),
                                          "--documents",
                                          (folder / "Documents").string(),
                                          "--prefs",
                                          (folder / "prefs").string(),
                                          "--headless",
                                          "--size",
                                          Environment("TAVIX_LAYOUT_SIZE"),
                                          "--frames",
                                          std::to_string(play.views.back().frame + 1)};
    // Without drawing a turned screen keeps the cameras at the size the
    // display surface had (only a new surface gives the cameras its size),
    // so the turned screen is drawn; the others need no drawing.
    const int orientation = std::atoi(Environment("TAVIX_LAYOUT_ORIENTATION").c_str());
    if (orientation == 1)
        arguments.insert(arguments.end(), {"--gl", "none"});
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int status =
        PlayerMain(int(argv.size()) - 1, argv.data(),
                   [&](int64_t frame) { AfterFrame(play, frame, orientation, report); });
    report.close();
    EXPECT_EQ(status, 0);
}

// A view's recorded rectangles.
struct Recorded
{
    std::string name;
    float width = 0, height = 0;
    bool board = false;
    struct Entry
    {
        std::string path;
        int order = 0;
        Box box;
    };
    std::vector<Entry> buttons, texts;
    std::map<std::pair<int, int>, Box> cells;
};

std::vector<Recorded> ReadReport(const fs::path& path, std::vector<std::string>& missed)
{
    std::vector<Recorded> views;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        Box box{};
        if (kind == "view")
        {
            views.emplace_back();
            fields >> views.back().width >> views.back().height >> views.back().board >> std::ws;
            std::getline(fields, views.back().name);
        }
        else if (kind == "missed")
            missed.push_back(line);
        else if (views.empty())
            continue;
        else if (kind == "button" || kind == "text")
        {
            Recorded::Entry entry;
            if (kind == "button")
                fields >> entry.order;
            fields >> entry.path >> box.x0 >> box.y0 >> box.x1 >> box.y1;
            entry.box = box;
            (kind == "button" ? views.back().buttons : views.back().texts).push_back(entry);
        }
        else if (kind == "cell")
        {
            int row = 0, column = 0;
            fields >> row >> column >> box.x0 >> box.y0 >> box.x1 >> box.y1;
            views.back().cells[{row, column}] = box;
        }
    }
    return views;
}

// Half a pixel of slack for the rounding of the canvas scale.
constexpr float kSlack = 0.5f;

bool Inside(const Box& box, float width, float height)
{
    return box.x0 >= -kSlack && box.y0 >= -kSlack && box.x1 <= width + kSlack &&
           box.y1 <= height + kSlack;
}

bool Overlap(const Box& a, const Box& b)
{
    return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > kSlack &&
           std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > kSlack;
}

std::string Describe(const Box& box)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g) to (%g, %g)", box.x0, box.y0, box.x1, box.y1);
    return text;
}

class GameSampleLayout : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = new TestTempDirectory;
        const std::string command = std::string("'") + TAVIX_DATA_BUILDER + "' '" +
                                    TAVIX_GAME_SAMPLE + "' '" + (*s_Folder / "Game/Data") + "' >'" +
                                    (*s_Folder / "build.log") + "' 2>&1";
        s_Built = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_Folder;
        s_Folder = nullptr;
    }

    static inline TestTempDirectory* s_Folder = nullptr;
    static inline bool s_Built = false;
};

// What is wrong with a view, a line each: a button or text rectangle that
// leaves the screen, two buttons of one canvas layer that overlap (a popup's
// canvas is drawn over the screen below it), a cell of the board's window
// outside the camera's view, or a window without its 64 cells.
std::vector<std::string> LayoutFaults(const Recorded& view)
{
    std::vector<std::string> faults;
    const std::string screen =
        std::to_string(int(view.width)) + " x " + std::to_string(int(view.height)) + " screen";
    for (const auto* list : {&view.buttons, &view.texts})
        for (const Recorded::Entry& entry : *list)
            if (!Inside(entry.box, view.width, view.height))
                faults.push_back(entry.path + " at " + Describe(entry.box) + " leaves the " +
                                 screen);
    for (size_t i = 0; i < view.buttons.size(); ++i)
        for (size_t j = i + 1; j < view.buttons.size(); ++j)
        {
            const Recorded::Entry& a = view.buttons[i];
            const Recorded::Entry& b = view.buttons[j];
            if (a.order == b.order && Overlap(a.box, b.box))
                faults.push_back(a.path + " at " + Describe(a.box) + " overlaps " + b.path +
                                 " at " + Describe(b.box));
        }
    if (!view.board)
        return faults;
    if (view.cells.size() != 64)
        faults.push_back("the board's window has " + std::to_string(view.cells.size()) + " cells");
    for (const auto& [cell, box] : view.cells)
        if (!Inside({box.x0 * view.width, box.y0 * view.height, box.x1 * view.width,
                     box.y1 * view.height},
                    view.width, view.height))
            faults.push_back("cell (" + std::to_string(cell.first) + ", " +
                             std::to_string(cell.second) + ") at " + Describe(box) +
                             " leaves the camera's view");
    return faults;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The checks name each fault: a fixture with one of each beside a view that
// fits (a popup's button over the screen's own, a button's label inside it).
TEST(GameSampleLayoutCheck, NamesEachFault)
{
    Recorded view;
    view.width = 320;
    view.height = 480;
    view.board = true;
    view.buttons = {{"Canvas/Sound", 0, {250, 10, 310, 40}},
                    {"Screens/Popup/Play", 10, {240, 0, 320, 50}},
                    {"Canvas/Levels", 0, {10, 10, 70, 40}}};
    view.texts = {{"Canvas/Sound/Label", 0, {250, 10, 310, 40}}};
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            view.cells[{row, column}] = {column / 8.0f, 0.2f + row * 0.075f, (column + 1) / 8.0f,
                                         0.2f + (row + 1) * 0.075f};
    EXPECT_EQ(Joined(LayoutFaults(view)), "");

    Recorded wrong = view;
    wrong.buttons.push_back({"Canvas/Coins", 0, {60, 20, 120, 50}});
    wrong.texts.push_back({"Canvas/Lives", 0, {-8, 440, 60, 470}});
    wrong.texts.push_back({"Canvas/Stars", 0, {280, 450, 330, 490}});
    wrong.cells[{0, 7}] = {0.875f, 0.2f, 1.03f, 0.275f};
    wrong.cells.erase({7, 7});
    EXPECT_EQ(Joined(LayoutFaults(wrong)),
              "Canvas/Lives at (-8, 440) to (60, 470) leaves the 320 x 480 screen\n"
              "Canvas/Stars at (280, 450) to (330, 490) leaves the 320 x 480 screen\n"
              "Canvas/Levels at (10, 10) to (70, 40) overlaps Canvas/Coins at (60, 20) to (120, "
              "50)\n"
              "the board's window has 63 cells\n"
              "cell (0, 7) at (0.875, 0.2) to (1.03, 0.275) leaves the camera's view\n");
}

// At 320 x 480, 640 x 960, 1080 x 1920 and turned to 960 x 640, the map,
// level 1's start popup, level 1 in play, its result popup once won and level
// 2's failed popup once lost fit the screen: no fault of LayoutFaults.
TEST_F(GameSampleLayout, ButtonsTextsAndCellsLieInsideEveryScreen)
{
    ASSERT_TRUE(s_Built) << "the data builder failed; see " << (*s_Folder / "build.log");
    for (const ScreenSize& screen : kScreens)
        for (size_t play = 0; play < std::size(kPlays); ++play)
        {
            SCOPED_TRACE(std::string(screen.name) + ", level " +
                         std::to_string(kPlays[play].level));
            const fs::path folder =
                *s_Folder / (std::string(screen.name) + "-" + std::to_string(play));
            fs::create_directories(folder);
            const int status = RunTestInChildProcess(
                "GameSampleLayoutPlay.DISABLED_PlayAndRecord",
                {"TAVIX_LAYOUT_FOLDER=" + folder.string(),
                 "TAVIX_LAYOUT_PLAY=" + std::to_string(play),
                 "TAVIX_LAYOUT_SIZE=" + std::to_string(screen.width) + "x" +
                     std::to_string(screen.height),
                 "TAVIX_LAYOUT_ORIENTATION=" + std::to_string(screen.orientation)});
            const std::string log = ReadText(folder / "player.log");
            ASSERT_EQ(status, 0) << "the player's run failed:\n" << Tail(log);
            for (const char* report : {"(Filename:", "Exception"})
                EXPECT_EQ(log.find(report), std::string::npos) << Tail(log);
            std::vector<std::string> missed;
            const std::vector<Recorded> views = ReadReport(folder / "report.txt", missed);
            EXPECT_EQ(Joined(missed), "") << "steps found nothing to touch";
            ASSERT_EQ(views.size(), kPlays[play].views.size());
            for (size_t i = 0; i < views.size(); ++i)
            {
                const std::string shown = kPlays[play].views[i].button;
                EXPECT_TRUE(std::any_of(views[i].buttons.begin(), views[i].buttons.end(),
                                        [&shown](const Recorded::Entry& button)
                                        {
                                            const std::string name =
                                                button.path.substr(button.path.rfind('/') + 1);
                                            return name == shown || name == shown + "Wide";
                                        }))
                    << views[i].name << " shows no " << shown;
                EXPECT_EQ(Joined(LayoutFaults(views[i])), "") << views[i].name;
            }
        }
}
}  // namespace

/*
 * Sets up and takes down the scene of the board's tests, and makes the boards, tiles, clips and
 * components they use. SetUp notes which game objects are alive and empties static events and
 * instances, so that nothing bound by one test reaches the next. The makers note the assets that
 * no game object owns. TearDown destroys what the test left behind, going by that snapshot and
 * those lists.
 */
#include "Game/Board/Grid/Tests/BoardScene.h"

#include <algorithm>
#include <cstring>

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Controller/SceneControllerBase.h"
#include "Game/Board/Matching/BoardShuffler.h"
#include "Game/Board/Matching/GroupActionKinds.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SpecialTileEvents.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Board/Pieces/SpreadingTile.h"
#include "Game/Board/Shared/BoardPopups.h"
#include "Game/Board/Shared/BoardReports.h"
#include "GameKits/Tweening/Tweening.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ObjectTypes/HideFlags.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"

namespace BoardTests
{
using namespace Game::Board;

CellRecorder* CellRecorder::Make(Board* board_, int32_t stopAt_, int32_t widthOnVisit_)
{
    auto* recorder = New<CellRecorder>();
    recorder->board = board_;
    recorder->stopAt = stopAt_;
    recorder->widthOnVisit = widthOnVisit_;
    recorder->seen = New<System::Collections::Generic::List<BoardCell*>>();
    return recorder;
}

void CellRecorder::Visit(BoardCell* cell)
{
    ++visits;
    // Changes the width in the middle of a walk, once, so a test can see how the walk copes. The
    // count goes up first, so the first visit is number 1.
    if (visits == 1 && widthOnVisit != 0)
        board->set_Width(widthOnVisit);
    seen->Add(cell);
}

// The cell is recorded before the answer: with stopAt 3 the list holds three cells when the third
// visit answers false. A fourth visit would answer true again, so a walk that fails to stop shows
// up in the list.
bool CellRecorder::VisitWhile(BoardCell* cell)
{
    Visit(cell);
    return visits != stopAt;
}

void BoardScene::SetUp()
{
    ScriptComponentTest::SetUp();
    // Taken after the base set-up, so that objects the base fixture made count as there before and
    // are left alone by the sweep in TearDown.
    m_GameObjectsBefore = LiveObjectIDsForTests(ClassID(GameObject));
    SwapController::LogEnabled = true;
    // Statics outlive a test. A handler left in one of these events would still be called, on a
    // recorder or component of an earlier scene, so a new static event needs its line here.
    SwapController::Current = nullptr;
    SwapController::BoardSettled = nullptr;
    SwapController::AfterBoardSettled = nullptr;
    Board::RowChanged = nullptr;
    BoardOptions::Instance = nullptr;
    BoardLayerInfo::s_Instance = nullptr;
    BoardCell::TileEvent1 = BoardCell::TileEvent2 = nullptr;
    BoardCell::TileEvent3 = BoardCell::TileEvent4 = nullptr;
    BoardCell::NeighbourGroupEvent = nullptr;
    TileGroupAction::GroupApplied = nullptr;
    MatchRules::Changed = nullptr;
    SpecialInGroupAction::Triggered = nullptr;
    SceneControllerBase::Current = nullptr;
    SceneControllerBase::ValueChanged = nullptr;
    SceneControllerBase::Signalled = SceneControllerBase::LevelCompleted = nullptr;
    SceneControllerBase::TileSignal = nullptr;
    SceneControllerBase::LimitChanged = nullptr;
    LayeredCell::LayerRemoved = nullptr;
    CellOverlay::Broken = nullptr;
    SpecialTile::Reported = nullptr;
    BombTile::Exploded = LineTile::LineFired = nullptr;
    SpecialTileEvents::BombActivated = SpecialTileEvents::LineActivated = nullptr;
    SpecialTileEvents::ColourActivated = nullptr;
    SpecialTileEvents::BeginLevel();
    PlainAnimatedTile::SpecialFired = nullptr;
    ColourTile::ColourFired = ColourTile::TargetChosen = nullptr;
    DefaultTile::AnimatorStateEntered = DefaultTile::AnimatorStateExited = nullptr;
    BoardCell::AnimatorStateEntered = BoardCell::AnimatorStateExited = nullptr;
    TapNotifyInput::TapUnused = nullptr;
    BoardPopups::PointsShower = nullptr;
    BoardPopups::NumberShower = nullptr;
    BoardReports::PointsAdder = nullptr;
    BoardReports::CellEvaluator = nullptr;
    SpreadingTile::SpreaderRemoved = nullptr;
    SpreadingTile::PendingUnlocks = 0;
    SpreadController::Spread = nullptr;
    SpreadController::SpreadDone = nullptr;
    DefaultTile::TileSpawned = DefaultTile::TileCleared = DefaultTile::TileRemoved = nullptr;
    DefaultTile::LockChanged = DefaultTile::RemovalAbsorbed = DefaultTile::Destroyed = nullptr;
    DefaultTile::Arrived = nullptr;
    // Both fields are reset for each singleton: the instance may point to an object destroyed with
    // the last scene, and a quitting flag left set would carry that scene's end into this one.
    SingletonBehaviour<BoardActivityCounter>::s_Instance = nullptr;
    SingletonBehaviour<BoardActivityCounter>::s_Quitting = false;
    SingletonBehaviour<TilePool>::s_Instance = nullptr;
    SingletonBehaviour<TilePool>::s_Quitting = false;
    SingletonBehaviour<BoardShuffler>::s_Instance = nullptr;
    SingletonBehaviour<BoardShuffler>::s_Quitting = false;
    BoardShuffler::ShuffleStarted = BoardShuffler::ShuffleFinished = nullptr;
    BoardShuffler::Generator = nullptr;
}

// The order matters: singletons and the tween driver go first, then the base fixture's part, then
// a sweep of game objects that appeared during the test, and last the scripts and clips those
// objects may have used.
void BoardScene::TearDown()
{
    // The singletons' hosts and their root are the scene's too.
    if (TavixEngine::GameObject* root =
            TavixEngine::GameObject::Find(System::String::New(kSingletonRootName)))
        TavixEngine::Object::DestroyImmediate(root);
    // Destroying them is the end of this scene, not a quit of the game.
    ForgetDestroyedSingletons();
    if (TavixEngine::Object::op_Implicit(Tavix::Tweening::TweenDriver::Instance))
        TavixEngine::Object::DestroyImmediate(
            Tavix::Tweening::TweenDriver::Instance->get_gameObject());
    Tavix::Tweening::TweenDriver::Instance = nullptr;
    SwapController::LogEnabled = false;
    ScriptComponentTest::TearDown();
    // What the code under test instantiated (spawned tiles, their copies) goes
    // too, as a level unload would take it.
    for (int id : LiveObjectIDsForTests(ClassID(GameObject)))
    {
        // Works by id because destroying an object takes its children too. Their ids are still in
        // the list, and the lookup then gives null instead of a dangling pointer.
        Object* object = Object::IDToPointer(id);
        if (object != nullptr && (object->GetHideFlags() & kHideFlagDontSaveInEditor) == 0 &&
            std::find(m_GameObjectsBefore.begin(), m_GameObjectsBefore.end(), id) ==
                m_GameObjectsBefore.end())
            DestroyObjectImmediate(object);
    }
    for (int id : m_Scripts)
        DestroyObjectImmediate(Object::IDToPointer(id));
    for (::Object* clip : m_Clips)
        DestroySingleObject(clip);
    m_Clips.clear();
}

// The clip belongs to the fixture, which destroys it in TearDown. The caller gets the managed
// wrapper and must not destroy the clip itself.
TavixEngine::AudioClip* BoardScene::NewClip(const char* name)
{
    ::Object* clip =
        CreateObjectFromClassID(ClassID(AudioClip), 0, kMemBaseObject, kCreateObjectDefault);
    clip->SetName(name);
    m_Clips.push_back(clip);
    return static_cast<TavixEngine::AudioClip*>(GetOrCreateScriptingObject(clip));
}

TavixEngine::ParticleSystem* BoardScene::NewParticleSystem(GameObject& gameObject,
                                                           GameObject* parent)
{
    if (parent != nullptr)
        gameObject.GetTransform()->SetParent(parent->GetTransform());
    EngineString error;
    auto* system = static_cast<::ParticleSystem*>(
        AddComponentWithoutChecks(gameObject, ClassID(ParticleSystem), &error));
    EXPECT_TRUE(error.empty()) << error;
    MinMaxCurve& rate = system->GetEmissionModule().GetRate();
    rate.scalar = 0.0f;
    // Has to follow the change of the scalar, so that what the curve derives from it is worked out
    // from 0.
    rate.BuildPolynomials();
    system->Deactivate(kNormalDeactivate);
    // Holds the latest system only, so a test with two must read it after each call.
    m_LastSystem = system;
    return static_cast<TavixEngine::ParticleSystem*>(GetOrCreateScriptingObject(system));
}

// Adds by class with no script asset, while AddScriptedComponent passes the asset and no class.
// Prefabs need the other one, as their copies must keep their class.
MonoBehaviour* BoardScene::AddComponent(GameObject& gameObject, ScriptingClass* klass)
{
    EngineString error;
    Component* added =
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), klass, nullptr, &error);
    EXPECT_TRUE(error.empty()) << error;
    return static_cast<MonoBehaviour*>(added);
}

TavixEngine::GameObject* BoardScene::Managed(GameObject& gameObject)
{
    return static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&gameObject));
}

// Add and AddScripted cast the result to their type without a check, so the behaviour must have
// been added with that type's class.
System::Object* BoardScene::ScriptingObjectOf(MonoBehaviour* behaviour)
{
    return static_cast<System::Object*>(behaviour->GetInstance());
}

SwapController* BoardScene::NewController()
{
    return AddNew<SwapController>("Controller");
}

// The first row sets the width, so there must be at least one row and none longer than it. For
// "#o.x" the width is 4: a plain cell, an open hole, a place with no cell and a closed hole.
Board* BoardScene::NewBoard(const std::vector<const char*>& rows)
{
    GameObject& gameObject = NewGameObject("Board");
    Board* board = Add<Board>(gameObject);
    board->set_Height(static_cast<int32_t>(rows.size()));
    board->set_Width(static_cast<int32_t>(std::strlen(rows.front())));
    board->BuildCells();
    int32_t row = 0;
    for (const char* line : rows)
    {
        for (int32_t column = 0; line[column] != '\0'; ++column)
        {
            if (line[column] == '.')
                continue;
            BoardCell* cell = AddNew<BoardCell>("Cell");
            if (line[column] != '#')
            {
                cell->set_IsHole(true);
                cell->IsOpen = line[column] == 'o';
            }
            board->PlaceCell(row, column, cell);
        }
        ++row;
    }
    return board;
}

// Only the size of the fill counts, not its letters: "RB", "BR", "RR" gives three rows of "##".
// The pointers in shape lead into the strings of hashes, which must live until NewBoard returns.
// An empty fill makes at(0) throw.
Board* BoardScene::NewFullBoard(const std::vector<std::string>& fill)
{
    std::vector<std::string> hashes(fill.size(), std::string(fill.at(0).size(), '#'));
    std::vector<const char*> shape;
    for (const std::string& line : hashes)
        shape.push_back(line.c_str());
    return NewBoard(shape);
}

TestTile* BoardScene::NewTile(TileKind kind)
{
    TestTile* tile = AddNew<TestTile>("Tile");
    tile->set_Kind(kind);
    tile->MoveRoutineOn = false;
    return tile;
}

TavixEngine::GameObject* BoardScene::NewChild(TavixEngine::Transform* parent, const char* name)
{
    TavixEngine::GameObject* child = Managed(NewGameObject(name));
    child->get_transform()->set_parent(parent);
    return child;
}

CellOverlay* BoardScene::NewOverlayPrefab(const char* name)
{
    return AddScripted<CellOverlay>(NewGameObject(name));
}

MonoBehaviour* BoardScene::AddScriptedComponent(GameObject& gameObject, ScriptingClass* klass)
{
    MonoScript* script = CreateMonoScriptForClass(klass);
    script->SetClass(klass);  // the world does not load Game.Board
    m_Scripts.push_back(script->GetInstanceID());
    EngineString error;
    Component* added =
        AddComponentWithoutChecks(gameObject, ClassID(MonoBehaviour), nullptr, script, &error);
    EXPECT_TRUE(error.empty()) << error;
    return static_cast<MonoBehaviour*>(added);
}

std::vector<std::string> BoardScene::LogLines()
{
    std::vector<std::string> lines;
    for (const TestLog::Report& report : TestLog::Reports())
        lines.push_back(report.message);
    return lines;
}

// Counts over the whole test, so the errors of one call are the difference between two readings.
// Warnings and plain lines add 0.
int BoardScene::ErrorLines()
{
    int errors = 0;
    for (const TestLog::Report& report : TestLog::Reports())
        errors += report.type == kLogTypeError;
    return errors;
}
}  // namespace BoardTests

// The class body expands the same member list, so a field added to the macro is declared and
// registered together, while a method also needs its body in the class.
TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::TestTile, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "TestTile", TEST_TILE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::EventCounter, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "EventCounter", EVENT_COUNTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CellRecorder, "Game.Board.Tests", "Game.Puzzle.Tests",
                                 "CellRecorder", CELL_RECORDER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(BoardTests::CellTileRecorder, "Game.Board.Tests",
                                 "Game.Puzzle.Tests", "CellTileRecorder",
                                 CELL_TILE_RECORDER_MEMBERS);

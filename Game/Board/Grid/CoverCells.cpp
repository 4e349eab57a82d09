#include "Game/Board/Grid/CoverCells.h"

#include <cstring>
#include <string>

#include "Game/Board/Effects/ParticleWatchers.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Matching/MatchRules.h"
#include "Game/Board/PowerUps/PowerUpKinds.h"
#include "Game/Board/Shared/AnimatorNames.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace Game::Board
{
using TileList = System::Collections::Generic::List<DefaultTile*>;

namespace
{
// The states a leveled cover lets through while it has layers: 1-3, 11-14.
constexpr int32_t kPassingStates = 0x780E;
constexpr int32_t kHighestCoveredState = 14;
// The one state above the first rank whose hits wear a guarded cover.
constexpr int32_t kGuardedExtraState = 36;

// The power-up keys a leveled cover answers itself while it has layers: 0
// refused, 1 accepted (as is any other key).
struct EffectKey
{
    const char* const& key;
    int32_t answer;
};
const EffectKey kEffectKeys[] = {
    {kRecolourKey, 0},
    {kKindClearKey, 0},
    {kLineClearKey, 1},
};

bool HasTiles(TileList* tiles)
{
    return tiles != nullptr && tiles->get_Count() > 0;
}

// Runs the call with the flag cleared and puts the flag back, also when the call raises.
template <class Call>
void WithFlagCleared(bool& flag, Call call)
{
    struct Restore
    {
        bool& flag;
        bool saved;
        ~Restore() { flag = saved; }
    } restore{flag, flag};
    flag = false;
    call();
}
}  // namespace

void LeveledCoverCell::Awake()
{
    CagedCell::Awake();
    TavixEngine::Transform* own = get_transform();
    Overlay = own->get_childCount() > 1 ? own->GetChild(1) : nullptr;
    LevelAnimator =
        Live(Overlay) ? Overlay->GetComponentInChildren<TavixEngine::Animator>() : nullptr;
}

void LeveledCoverCell::OnNeighbourGroup(TileGroupAction* action, TileList* tiles)
{
    if (CurrentLayerPrefab() == nullptr || !HitByNeighbourGroups)
    {
        CagedCell::OnNeighbourGroup(action, tiles);
        return;
    }
    if (!Live(Tile) || !HasTiles(tiles))
        return;
    PlayLevelSound(CurrentLayer);
    RemoveLayer();
    ShowLevel(CurrentLayer);
}

void LeveledCoverCell::RaiseTileEvent2(DefaultTile* tile)
{
    CagedCell::RaiseTileEvent2(tile);
    ShowLevel(CurrentLayer);
}

void LeveledCoverCell::RestoreTileState()
{
    ShowLevel(0);
    CagedCell::RestoreTileState();
}

void LeveledCoverCell::CopyFrom(BoardCell* other)
{
    CagedCell::CopyFrom(other);
    auto* leveled = As<LeveledCoverCell>(other);
    if (!Live(leveled))
        return;
    LevelSound1 = leveled->LevelSound1;
    LevelSound2 = leveled->LevelSound2;
    LevelSound3 = leveled->LevelSound3;
}

void LeveledCoverCell::OnAnimatorStateExit(TavixEngine::Animator* animator,
                                           TavixEngine::AnimatorStateInfo state, int32_t layer)
{
    CagedCell::OnAnimatorStateExit(animator, state, layer);
    int32_t nextUp = CurrentLayer + 1;
    if (!state.MatchesName(System::String::New(std::to_string(nextUp).c_str())))
        ShowLevel(nextUp);
}

bool LeveledCoverCell::CanAffectTile(int32_t state, int32_t kind)
{
    if (CurrentLayer >= 1 && state >= 0 && state <= kHighestCoveredState)
    {
        if ((kPassingStates >> state) & 1)
            return true;
        if (state == 4)
            return Live(Tile) && Tile->CanBeAffected(4, kind);
    }
    return CagedCell::CanAffectTile(state, kind);
}

bool LeveledCoverCell::AcceptsEffect(System::String* key)
{
    if (CurrentLayer <= 0)
        return CagedCell::AcceptsEffect(key);
    std::string text = key == nullptr ? std::string() : key->ToUTF8();
    for (const EffectKey& entry : kEffectKeys)
        if (text == entry.key)
            return entry.answer != 0;
    CagedCell::AcceptsEffect(key);
    return true;
}

void LeveledCoverCell::ShowLevel(int32_t level)
{
    const char* trigger = level == 3   ? kLevel3Trigger
                          : level == 2 ? kLevel2Trigger
                          : level == 1 ? kLevel1Trigger
                                       : nullptr;
    if (trigger != nullptr && Live(LevelAnimator))
        LevelAnimator->SetTrigger(System::String::New(trigger));
    if (level <= 1 && Live(Overlay))
        Overlay->get_gameObject()->SetActive(false);
}

void LeveledCoverCell::PlayLevelSound(int32_t level)
{
    TavixEngine::AudioClip* clip = level == 3   ? LevelSound3
                                   : level == 2 ? LevelSound2
                                   : level == 1 ? LevelSound1
                                                : nullptr;
    if (Live(clip))
        BoardSounds::Play(clip);
}

void ColourCoverCell::OnNeighbourGroup(TileGroupAction* action, TileList* tiles)
{
    if (!MatchKindRequired || CurrentLayerPrefab() == nullptr || !HitByNeighbourGroups)
    {
        CagedCell::OnNeighbourGroup(action, tiles);
        return;
    }
    if (Live(Tile) && HasTiles(tiles) && Deref(tiles->get_Item(0))->get_Kind() == Tile->get_Kind())
        RemoveLayer();
}

bool GuardedCoverCell::AllowsLayerRemoval(DefaultTile* tile)
{
    if (CurrentLayerPrefab() == nullptr)
        return true;
    if (!Live(tile))
        return false;
    int32_t state = tile->get_State();
    return (state >= 0 && state <= 4) || state == kGuardedExtraState;
}

void GuardedCoverCell::RaiseTileEvent1(DefaultTile* tile)
{
    if (AllowsLayerRemoval(tile))
        LayeredCell::RaiseTileEvent1(tile);
    else
        WithFlagCleared(HitOnTileEvent1, [&] { LayeredCell::RaiseTileEvent1(tile); });
}

void GuardedCoverCell::RaiseTileEvent3(DefaultTile* tile)
{
    if (AllowsLayerRemoval(tile))
        LayeredCell::RaiseTileEvent3(tile);
    else
        WithFlagCleared(HitOnTileEvent3, [&] { LayeredCell::RaiseTileEvent3(tile); });
}

void GuardedCoverCell::RaiseTileEvent4(DefaultTile* tile)
{
    if (AllowsLayerRemoval(tile))
        LayeredCell::RaiseTileEvent4(tile);
    else
        WithFlagCleared(HitOnTileEvent4, [&] { LayeredCell::RaiseTileEvent4(tile); });
}

void GuardedCoverCell::OnNeighbourGroup(TileGroupAction* action, TileList* tiles)
{
    if (CurrentLayerPrefab() != nullptr && HitByNeighbourGroups && !AllowsLayerRemoval(Tile))
        return;
    LayeredCell::OnNeighbourGroup(action, tiles);
}

bool GuardedCoverCell::HasNoLayer(DefaultTile*)
{
    return AllowsLayerRemoval(Tile);
}

void AnimatedCoverLayer::Start()
{
    LayerAnimator = GetComponentInChildren<TavixEngine::Animator>();
    if (!Live(LayerAnimator))
        return;
    LayerAnimator->SetFloat(System::String::New(kIdleA), TavixEngine::Random::Range(0.0f, 1.0f));
    LayerAnimator->SetFloat(System::String::New(kIdleB), TavixEngine::Random::Range(0.5f, 1.0f));
}

void AnimatedCoverLayer::BeginBreak()
{
    Deref(BoardActivityCounter::get_Instance())->Increment();
    if (Live(BreakObject))
    {
        BreakObject->SetActive(true);
        BreakObject->AddComponent<DetachedParticles>();
    }
    if (Live(LayerAnimator))
        LayerAnimator->SetTrigger(System::String::New(kClearTrigger));
    else
        GameLog::LogWarning(kCoverLayerNoAnimatorWarning);
    if (Live(BreakSound))
        BoardSounds::Play(BreakSound);
    Invoke(System::String::New(kOverlayFinishStep), kBreakSeconds);
}
}  // namespace Game::Board

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LeveledCoverCell, "Game.Board", "Game.Puzzle",
                                 "LeveledCoverCell", LEVELED_COVER_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::ColourCoverCell, "Game.Board", "Game.Puzzle",
                                 "ColourCoverCell", COLOUR_COVER_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::GuardedCoverCell, "Game.Board", "Game.Puzzle",
                                 "GuardedCoverCell", GUARDED_COVER_CELL_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedCoverLayer, "Game.Board", "Game.Puzzle",
                                 "AnimatedCoverLayer", ANIMATED_COVER_LAYER_MEMBERS);

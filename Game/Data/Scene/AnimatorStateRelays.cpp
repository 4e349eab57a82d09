/*
 * Turns an animator's state callbacks into calls on board objects, which are looked up from the
 * animator on each callback and not cached. The threshold relay works as a cycle: entering a state
 * copies the configured thresholds into a pending list, an update calls the target when one of
 * them is due and removes those passed, and leaving the state is told separately. The sweep and
 * flyer relays act on entry alone and choose by state name. When no target is found, its call is
 * simply left out.
 */
#include "Game/Data/Scene/AnimatorStateRelays.h"

#include "Game/Board/Effects/LineEffects.h"
#include "Game/Board/Effects/TileFlyer.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/DefaultTile.h"
#include "Game/Board/Pieces/SweepTile.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Data
{
using namespace Game::Board;

namespace
{
// The state both threshold relays act in when they check the name.
constexpr const char* kReachedStateName = "Reached";
// The state of a sweep piece's animator that starts its sweep.
constexpr const char* kSweepStateName = "Sweep";
// The flyer's states: two of arrival (clearing, replacing), one of replacing.
constexpr const char* kArriveStateName = "Arrive";
constexpr const char* kArriveReplaceStateName = "ArriveReplace";
constexpr const char* kReplaceStateName = "Replace";

bool Named(TavixEngine::AnimatorStateInfo& stateInfo, const char* name)
{
    return stateInfo.MatchesName(System::String::New(name));
}

// The first active component of the kind on the animator's object or its
// parents; null without an animator or a component.
template <class T>
T* FindStateTarget(TavixEngine::Animator* animator)
{
    if (!Live(animator))
        return nullptr;
    System::ArrayOf<T*>* found = animator->get_gameObject()->GetComponentsInParent<T>(false);
    return found != nullptr && found->get_Length() > 0 ? found->Data()[0] : nullptr;
}
}  // namespace

template <class T>
void ThresholdStateRelay<T>::ctor()
{
    StateMachineBehaviour::ctor();
    stateName = System::String::New(kReachedStateName);
}

// Without checkStateName no state counts as outside, and stateName is ignored.
template <class T>
bool ThresholdStateRelay<T>::OutsideNamedState(TavixEngine::AnimatorStateInfo& stateInfo)
{
    return checkStateName && !stateInfo.MatchesName(stateName);
}

template <class T>
void ThresholdStateRelay<T>::OnStateEnter(TavixEngine::Animator*,
                                          TavixEngine::AnimatorStateInfo stateInfo, int32_t)
{
    // A fresh copy, since updates remove items from it and thresholds must stay whole for the next
    // entry. It is made before the name check so that entering another state leaves an empty list,
    // not leftovers from the state before.
    pendingThresholds = New<System::Collections::Generic::List<float>>();
    if (OutsideNamedState(stateInfo) || thresholds == nullptr)
        return;
    for (int32_t i = 0; i < thresholds->get_Count(); ++i)
        pendingThresholds->Add(thresholds->get_Item(i));
}

template <class T>
void ThresholdStateRelay<T>::OnStateUpdate(TavixEngine::Animator* animator,
                                           TavixEngine::AnimatorStateInfo stateInfo, int32_t layer)
{
    // With a normalized time of 0.6 and a length of 2 the ratio is 0.3: pending thresholds 0.1 and
    // 0.25 are both due and give a single call, while 0.5 stays for a later update.
    float ratio = stateInfo.get_normalizedTime() / stateInfo.get_length();
    if (!HasDueThreshold(stateInfo, ratio) || OutsideNamedState(stateInfo))
        return;
    if (T* target = FindStateTarget<T>(animator))
        target->OnAnimatorStateEnter(animator, stateInfo, layer);
    // A threshold left pending would stay due and repeat the call on later updates.
    RemoveDueThresholds(ratio);
}

template <class T>
void ThresholdStateRelay<T>::OnStateExit(TavixEngine::Animator* animator,
                                         TavixEngine::AnimatorStateInfo stateInfo, int32_t layer)
{
    // Not tied to the thresholds: the target hears of the exit even when none was reached.
    if (OutsideNamedState(stateInfo))
        return;
    if (T* target = FindStateTarget<T>(animator))
        target->OnAnimatorStateExit(animator, stateInfo, layer);
}

template <class T>
bool ThresholdStateRelay<T>::HasDueThreshold(TavixEngine::AnimatorStateInfo, float ratio)
{
    if (pendingThresholds == nullptr)
        return false;
    for (int32_t i = 0; i < pendingThresholds->get_Count(); ++i)
        if (pendingThresholds->get_Item(i) <= ratio)
            return true;
    return false;
}

template <class T>
void ThresholdStateRelay<T>::RemoveDueThresholds(float ratio)
{
    if (pendingThresholds == nullptr)
        return;
    // Backwards, because RemoveAt shifts the later items down: a forward loop that removed index 0
    // would skip the item that moves into its place.
    for (int32_t i = pendingThresholds->get_Count() - 1; i >= 0; --i)
        if (pendingThresholds->get_Item(i) <= ratio)
            pendingThresholds->RemoveAt(i);
}

void SweepStartRelay::OnStateEnter(TavixEngine::Animator* animator,
                                   TavixEngine::AnimatorStateInfo stateInfo, int32_t)
{
    if (!Named(stateInfo, kSweepStateName))
        return;
    SweepTile* sweep = FindStateTarget<SweepTile>(animator);
    if (sweep == nullptr || !sweep->SweepFlagA)
        return;
    sweep->StartSweep();
    // As gives null for a clear effect of another type; the sweep has started by then and only the
    // particles are left out.
    if (auto* effect = As<AnimatedTileEffect>(sweep->ClearEffect); Live(effect))
        effect->StartParticles();
}

void FlyerStateRelay::OnStateEnter(TavixEngine::Animator* animator,
                                   TavixEngine::AnimatorStateInfo stateInfo, int32_t)
{
    TileFlyer* flyer = FindStateTarget<TileFlyer>(animator);
    if (flyer == nullptr)
        return;
    if (Named(stateInfo, kArriveStateName) || Named(stateInfo, kArriveReplaceStateName))
        flyer->OnArrivalState();
    else if (Named(stateInfo, kReplaceStateName))
        flyer->OnReplaceState();
}

// The template bodies live in this source file, so a relay over another target kind needs its own
// instantiation here or it will not link.
template class ThresholdStateRelay<BoardCell>;
template class ThresholdStateRelay<DefaultTile>;
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CellStateRelay, "Game.Data", "Game.Puzzle",
                                 "CellStateRelay", TAVIX_NO_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::TileStateRelay, "Game.Data", "Game.Puzzle",
                                 "TileStateRelay", TILE_STATE_RELAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::SweepStartRelay, "Game.Data", "Game.Puzzle",
                                 "SweepStartRelay", SWEEP_START_RELAY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::FlyerStateRelay, "Game.Data", "Game.Puzzle",
                                 "FlyerStateRelay", FLYER_STATE_RELAY_MEMBERS);

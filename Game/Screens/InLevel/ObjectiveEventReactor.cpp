/*
 * Turns the board objectives' events into character animation. Each handler maps its event to a
 * state number and calls the virtual SetState, where the base and the derived class each test for
 * their own numbers, so one call sets at most one animator trigger. The events are static, so a
 * reactor answers whichever BoardEventObjective raises them, and its subscriptions must stay
 * paired between OnEnable and OnDisable.
 */
#include "Game/Screens/InLevel/ObjectiveEventReactor.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LevelLimit.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Screens/InLevel/LevelEffects.h"
#include "Game/Screens/InLevel/PieceDropObjective.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/Random.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"

namespace Game::Screens
{
using Game::Board::Live;

namespace
{
const char* const kReactTrigger = "React";
const char* const kCelebrateTrigger = "Celebrate";
const char* const kThrowTrigger = "Throw";
const char* const kNodTrigger = "Nod";
}  // namespace

void CharacterBehaviour::ctor()
{
    IdleMin = 4.0f;
    IdleMax = 10.0f;
}

void CharacterBehaviour::OnEnable()
{
    Animator = GetComponentInChildren<TavixEngine::Animator>();
    Renderer = GetComponentInChildren<TavixEngine::SpriteRenderer>();
    Game::Board::SwapController* controller = Game::Board::SwapController::get_Instance();
    Limit = Live(controller) ? controller->get_Limit() : nullptr;
    IdleTimer = TavixEngine::Random::Range(IdleMin, IdleMax);
    // The call is virtual, so a reactor enters its own SetState while this base method is still
    // running. Animator is already found by then, and 4 matches no branch in either class, so no
    // trigger is set.
    SetState(4);
}

void CharacterBehaviour::SetState(int32_t state)
{
    if (!Live(Animator))
        return;
    if (state == 5)
        Animator->SetTrigger(System::String::New(kReactTrigger));
    else if (state == 8)
        Animator->SetTrigger(System::String::New(kCelebrateTrigger));
}

void ObjectiveEventReactor::OnEnable()
{
    // The base runs first so that Animator is looked up before an event can reach a handler.
    CharacterBehaviour::OnEnable();
    BoardEventObjective::add_DropStarted(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnDropStarted>(this));
    BoardEventObjective::add_PiecePlaced(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnPiecePlaced>(this));
    BoardEventObjective::add_DropFinished(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnDropFinished>(this));
    BoardEventObjective::add_EventCounted(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnEventCounted>(this));
}

void ObjectiveEventReactor::OnDisable()
{
    // Bind makes a new handler here; the removal matches it to the stored one by target and
    // method, so both must be the same as in OnEnable.
    BoardEventObjective::remove_DropStarted(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnDropStarted>(this));
    BoardEventObjective::remove_PiecePlaced(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnPiecePlaced>(this));
    BoardEventObjective::remove_DropFinished(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnDropFinished>(this));
    BoardEventObjective::remove_EventCounted(
        BoardEventObjectiveHandler::Bind<&ObjectiveEventReactor::OnEventCounted>(this));
    CharacterBehaviour::OnDisable();
}

void ObjectiveEventReactor::SetState(int32_t state)
{
    CharacterBehaviour::SetState(state);
    if (!Live(Animator))
        return;
    // A nod asked for while layer 0 is in another state is dropped, not kept for later.
    if (state == 6)
        Animator->SetTrigger(System::String::New(kThrowTrigger));
    else if (state == 7 && Animator->GetCurrentAnimatorStateInfo(0).MatchesName(
                               System::String::New(kMascotIdleState)))
        Animator->SetTrigger(System::String::New(kNodTrigger));
}
}  // namespace Game::Screens

using namespace Game::Screens;

TAVIX_MANAGED_CLASS_REGISTRATION(CharacterBehaviour, "Game.Screens", "Game.Screens",
                                 "CharacterBehaviour", CHARACTER_BEHAVIOUR_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(ObjectiveEventReactor, "Game.Screens", "Game.Screens",
                                 "ObjectiveEventReactor", OBJECTIVE_EVENT_REACTOR_MEMBERS);

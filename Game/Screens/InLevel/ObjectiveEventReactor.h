#pragma once
// CharacterBehaviour, the base of the level's characters: on enable it finds
// its animator and renderer among its children, takes the level's limit from
// the board controller, draws its idle time and calms down (state 4); its
// states fire the animator's triggers. ObjectiveEventReactor is a character
// that answers the board objectives' four events.

#include <cstdint>

#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Animator;
}

namespace Game::Board
{
class LevelLimit;
}  // namespace Game::Board

namespace Game::Screens
{
class BoardEventObjective;

#define CHARACTER_BEHAVIOUR_MEMBERS(X)                                                             \
    X(Field, float, IdleMin, kScriptingFieldPublic)                                                \
    X(Field, float, IdleMax, kScriptingFieldPublic)                                                \
    X(Field, float, IdleTimer, kScriptingFieldPublic)                                              \
    X(Field, Game::Board::LevelLimit*, Limit, kScriptingFieldPublic)                               \
    X(Field, TavixEngine::Animator*, Animator, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Component*, Renderer, kScriptingFieldPublic)                             \
    X(Constructor)                                                                                 \
    X(Methods, OnEnable, OnDisable, SetState)

class CharacterBehaviour : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CharacterBehaviour, TavixEngine::MonoBehaviour)

    void ctor();
    virtual void OnEnable();
    virtual void OnDisable() {}
    // 5 fires the react trigger and 8 the celebrate trigger; other states
    // fire none. Nothing without an animator.
    virtual void SetState(int32_t state);

    TAVIX_MANAGED_MEMBERS(CHARACTER_BEHAVIOUR_MEMBERS)
};

#define OBJECTIVE_EVENT_REACTOR_MEMBERS(X)                                                         \
    X(Methods, OnEnable, OnDisable, SetState, OnDropStarted, OnPiecePlaced, OnDropFinished,        \
      OnEventCounted)

class ObjectiveEventReactor : public CharacterBehaviour
{
    TAVIX_MANAGED_CLASS(ObjectiveEventReactor, CharacterBehaviour)

    // The base's enable, then the four objective events.
    void OnEnable() override;
    // The four events removed, then the base's disable.
    void OnDisable() override;
    // The base's state; then 6 fires the throw trigger, and 7 the nod
    // trigger while layer 0 is in its idle state.
    void SetState(int32_t state) override;

    void OnDropStarted(BoardEventObjective*) { SetState(6); }
    void OnPiecePlaced(BoardEventObjective*) { SetState(7); }
    void OnDropFinished(BoardEventObjective*) { SetState(8); }
    void OnEventCounted(BoardEventObjective*) { SetState(5); }

    TAVIX_MANAGED_MEMBERS(OBJECTIVE_EVENT_REACTOR_MEMBERS)
};
}  // namespace Game::Screens

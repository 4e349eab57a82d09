#pragma once
// ChameleonTile: a piece that shows one of its figures (variants) and takes
// the kind of the figure shown. ChameleonController, made from a piece's
// template when the scene has none, changes every chameleon in play to
// another figure of a kind in play after each settled turn that used some of
// the level's limit; input is locked and the board busy until the change is
// over, then the board looks for the matches the new kinds made.

#include "Game/Board/Pieces/DefaultTile.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"

namespace TavixEngine
{
class Animator;
class AudioClip;
}  // namespace TavixEngine

namespace Game::Board
{
class ChameleonController;

using ChameleonList = System::Collections::Generic::List<DefaultTile*>;

#define CHAMELEON_TILE_MEMBERS(X)                                                                  \
    X(Field, TavixEngine::Animator*, TileAnimator, kScriptingFieldPrivate)                         \
    X(Field, TavixEngine::Object*, SpareRef1,                                                      \
      kScriptingFieldPublic) /* stored; nothing reads it */                                        \
    X(Field, TavixEngine::Object*, SpareRef2,                                                      \
      kScriptingFieldPublic) /* stored; nothing reads it */                                        \
    X(Field, System::ArrayOf<TavixEngine::GameObject*>*, Variants, kScriptingFieldPublic)          \
    X(Field, int32_t, VariantIndex, kScriptingFieldPublic)                                         \
    X(Field, TavixEngine::Transform*, Figure, kScriptingFieldPrivate)                              \
    X(Field, TavixEngine::Animator*, FigureAnimator, kScriptingFieldPrivate)                       \
    X(Field, ChameleonController*, ControllerPrefab, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::AudioClip*, ChangeSound, kScriptingFieldPublic)                          \
    X(Constructor)                                                                                 \
    X(Methods, Awake, OnEnable, PlayClearEffect, OnTapIgnored, ShowMarker, HideMarker,             \
      OnAnimatorStateExit, EnsureController, CreateController, PickVariant, ChangeToRandomVariant, \
      ChangeVariant, KindOfVariant, IsKindInPlay)

class ChameleonTile : public DefaultTile
{
    TAVIX_MANAGED_CLASS(ChameleonTile, DefaultTile)

    void ctor()
    {
        DefaultTile::ctor();
        VariantIndex = -1;
    }

    // Caches the animators and the figure; registers ChangeSound (one voice).
    void Awake() override;
    // The controller ensured, the first figure picked and told to the animator.
    void OnEnable() override;
    // Raised, the clear trigger, then the base's clear effect.
    void PlayClearEffect(bool useEffect, float delay) override;
    void OnTapIgnored() override;
    // The marker layer at half weight and its trigger; HideMarker undoes both.
    void ShowMarker() override;
    void HideMarker() override;
    void OnAnimatorStateExit(TavixEngine::Animator* animator, TavixEngine::AnimatorStateInfo state,
                             int32_t layer) override;

    // Own virtual operations, in their slot order.
    // Makes the controller from ControllerPrefab when the scene has none.
    virtual void EnsureController();
    virtual void CreateController();

    // A piece of a template kind shows that figure; otherwise a figure drawn
    // from the board's stream among the acceptable ones is shown and its kind taken.
    void PickVariant();
    // Starts the change to a drawn acceptable figure; nothing when none is.
    void ChangeToRandomVariant();
    // The kind at once, the figure 0.5 s after a drawn 0 to 0.25 s.
    System::Collections::IEnumerator* ChangeVariant(int32_t variant);
    // A draw the piece may take: another figure than the shown one, not 0 or
    // 4, whose kind is in play.
    bool IsAcceptable(int32_t variant);
    // Some figure is acceptable.
    bool HasAcceptableVariant();
    // A uniform draw of the board's stream among the acceptable figures; -1 when none is.
    int32_t DrawVariant();
    // Shows the figure (and hides the shown one); nothing for an index outside Variants.
    void ShowFigure(int32_t variant);

    // 1, 2, 3, 5, 6 and 7 are their own kind; every other index is kind 0.
    static TileKind KindOfVariant(int32_t variant);
    // Whether the board's spawner has plain pieces of the figure's kind.
    static bool IsKindInPlay(int32_t variant);

    TAVIX_MANAGED_MEMBERS(CHAMELEON_TILE_MEMBERS)
};

#define CHAMELEON_CONTROLLER_MEMBERS(X)                                                            \
    X(Field, int32_t, LastLimitValue, kScriptingFieldPublic)                                       \
    X(Field, ChameleonList*, found, kScriptingFieldPrivate)                                        \
    X(Constructor)                                                                                 \
    X(Methods, Start, OnDisable, Subscribe, Unsubscribe, OnTurnSettled, CurrentLimitValue,         \
      GetChameleons, ChangeAll)                                                                    \
    X(Method, AddIfChameleon, kScriptingMethodPrivate)

class ChameleonController : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(ChameleonController, TavixEngine::MonoBehaviour)

    void ctor() { LastLimitValue = -1; }

    // Virtual operations, in their slot order.
    // Subscribed, the limit's value noted, the board's matches found and the
    // cells evaluated.
    virtual void Start();
    virtual void OnDisable();
    virtual void Subscribe();
    virtual void Unsubscribe();
    // After a settled turn that changed the limit's remaining value (input
    // not locked), the change of every chameleon in play.
    virtual void OnTurnSettled();
    // The remaining value of the controller's limit; -1 without one.
    virtual int32_t CurrentLimitValue();
    // The chameleons in the rows in play, in walk order.
    virtual ChameleonList* GetChameleons();

    // One activity unit and one input lock over the changes and a second after.
    System::Collections::IEnumerator* ChangeAll(ChameleonList* chameleons);

    void AddIfChameleon(BoardCell* cell);

    TAVIX_MANAGED_MEMBERS(CHAMELEON_CONTROLLER_MEMBERS)
};

#define CHAMELEON_CHANGE_ROUTINE_MEMBERS(X)                                                        \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, ChameleonTile*, owner, kScriptingFieldPrivate)                                        \
    X(Field, int32_t, variant, kScriptingFieldPrivate)                                             \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// A chameleon's change: its kind at once, a drawn wait, the change sound and
// trigger, half a second, then the figure.
class ChameleonChangeRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ChameleonChangeRoutine, System::Object)

    void ctor(ChameleonTile* owner_, int32_t variant_)
    {
        owner = owner_;
        variant = variant_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(CHAMELEON_CHANGE_ROUTINE_MEMBERS)
};

#define CHAMELEON_CYCLE_ROUTINE_MEMBERS(X)                                                         \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, ChameleonController*, owner, kScriptingFieldPrivate)                                  \
    X(Field, ChameleonList*, chameleons, kScriptingFieldPrivate)                                   \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The controller's cycle: unit and lock, the end of the frame, every change
// started, a second, then unit and lock given back and the board searched.
class ChameleonCycleRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(ChameleonCycleRoutine, System::Object)

    void ctor(ChameleonController* owner_, ChameleonList* chameleons_)
    {
        owner = owner_;
        chameleons = chameleons_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(CHAMELEON_CYCLE_ROUTINE_MEMBERS)
};
}  // namespace Game::Board

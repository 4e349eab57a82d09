/*
 * Plays the clears that run along a line of board pieces, each effect reporting back through a
 * callback once and then finishing itself. Line effects go from Play through SetLine and RunLine
 * to FinishLine, and subclasses replace the middle part: the flyer effect hands over to a launch
 * routine and then a hit routine, which share its Flyers and LaunchedTargets lists. The two sweep
 * effects split a sweep line piece into two lists and walk both from index 0, one with coroutines
 * and the other from Update. They differ in when they call back: the coroutine one after its last
 * step, the Update one before its first.
 */
#include "Game/Board/Effects/LineEffects.h"

#include "Game/Board/Controller/GestureRouter.h"
#include "Game/Board/Effects/TileFlyer.h"
#include "Game/Board/Grid/BoardActivityCounter.h"
#include "Game/Board/Grid/BoardCell.h"
#include "Game/Board/Pieces/AnimatedTiles.h"
#include "Game/Board/Pieces/SpecialTiles.h"
#include "Game/Board/Pieces/SweepTile.h"
#include "Game/Board/Shared/BoardRandom.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Game/Board/Spawning/PieceSpec.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Animator.h"
#include "ScriptInterface/ScriptingAPI/AudioClip.h"
#include "ScriptInterface/ScriptingAPI/ParticleSystem.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Game::Board
{
namespace
{
using TileList = System::Collections::Generic::List<DefaultTile*>;
using FlyerList = System::Collections::Generic::List<TileFlyer*>;

// The trigger the animated effect sets on the sweep piece's animator.
constexpr const char* kSweepEffectTrigger = "Sweep";
// Passed to Invoke as text, so it has to stay equal to the name of AnimatedTileEffect::OnTimeout
// as listed in that class's member macro. The compiler does not catch a rename on one side only.
constexpr const char* kTimeoutMethod = "OnTimeout";
// The second start sound plays for a flyer configuration of this value.
constexpr int32_t kSecondStartSoundValue = 12;
// Added to a piece's z when its clear effect is placed: a piece at z 2 gets its effect at z -3.
constexpr float kSideEffectDepth = -5.0f;
constexpr float kSweepReleaseSeconds = 0.1f;

void CallLineBack(TileEffectHandler* callback, TileEffect* effect, DefaultTile* tile)
{
    // Callers may play an effect without a callback, so null is accepted and skipped here rather
    // than at each call.
    if (callback != nullptr)
        callback->Invoke(effect, tile);
}

// A null list gives an empty copy, so the result can be used without a null test. The launch
// routine needs its own copy because it removes entries as it goes, while LinePieces must stay
// whole for LineFinished.
TileList* CopyOf(TileList* tiles)
{
    auto* copy = New<TileList>();
    for (int32_t i = 0; tiles != nullptr && i < tiles->get_Count(); ++i)
        copy->Add(tiles->get_Item(i));
    return copy;
}

// The two sides of a sweep line piece and its step count; none for another piece.
void CollectSides(DefaultTile* tile, TileList*& first, TileList*& second, int32_t& steps)
{
    // For a tile that is no live sweep line piece both lists become new and empty, never null, and
    // steps keeps the value the caller passed in. The callers can therefore read the counts
    // without testing the lists.
    auto* line = As<SweepLineTile>(tile);
    if (!Live(line))
    {
        first = New<TileList>();
        second = New<TileList>();
        return;
    }
    first = line->GetAffectedTiles(1);
    // This value is overwritten by the read after the second side, so the step count that callers
    // see is the one that holds once both sides have been collected.
    steps = line->get_LongestSide();
    second = line->GetAffectedTiles(2);
    steps = line->get_LongestSide();
}
}  // namespace

// The class body expands this list for its members and the registration at the end of the file
// expands it again, so a field is added here and nowhere else. The fields carry what the routine
// needs from one MoveNext to the next.
#define FLYER_LAUNCH_ROUTINE_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, FlyerSweepEffect*, owner, kScriptingFieldPrivate)                                     \
    X(Field, TileEffectHandler*, callback, kScriptingFieldPrivate)                                 \
    X(Field, TileList*, remaining, kScriptingFieldPrivate)                                         \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The launch routine of FlyerSweepEffect.
class FlyerLaunchRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(FlyerLaunchRoutine, System::Object)

    void ctor(FlyerSweepEffect* owner_, TileEffectHandler* callback_)
    {
        owner = owner_;
        callback = callback_;
    }
    // Each call resumes Steps through the routine member and runs it up to its next co_yield;
    // get_Current then hands out the object in current, such as a timed wait, or null.
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    // Does nothing, so a used routine cannot be rewound. The effects create a new routine object
    // for each run.
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(FLYER_LAUNCH_ROUTINE_MEMBERS)
};

#define FLYER_HIT_ROUTINE_MEMBERS(X)                                                               \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, FlyerSweepEffect*, owner, kScriptingFieldPrivate)                                     \
    X(Field, TileEffectHandler*, callback, kScriptingFieldPrivate)                                 \
    X(Field, FlyerList*, remaining, kScriptingFieldPrivate)                                        \
    X(Field, TileFlyer*, flyer, kScriptingFieldPrivate)                                            \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// The hit routine of FlyerSweepEffect.
class FlyerHitRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(FlyerHitRoutine, System::Object)

    void ctor(FlyerSweepEffect* owner_, TileEffectHandler* callback_)
    {
        owner = owner_;
        callback = callback_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(FLYER_HIT_ROUTINE_MEMBERS)
};

#define SWEEP_SIDE_ROUTINE_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TwoSidedSweepEffect*, owner, kScriptingFieldPrivate)                                  \
    X(Field, TileList*, side, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, index, kScriptingFieldPrivate)                                               \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// One side of TwoSidedSweepEffect: a piece each StepTime, nearest first.
class SweepSideRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(SweepSideRoutine, System::Object)

    void ctor(TwoSidedSweepEffect* owner_, TileList* side_)
    {
        // The list is the effect's own FirstSide or SecondSide, not a copy, so a change to it
        // during the sweep would shift what index points at.
        owner = owner_;
        side = side_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(SWEEP_SIDE_ROUTINE_MEMBERS)
};

#define SWEEP_FINISH_ROUTINE_MEMBERS(X)                                                            \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, TwoSidedSweepEffect*, owner, kScriptingFieldPrivate)                                  \
    X(Field, DefaultTile*, tile, kScriptingFieldPrivate)                                           \
    X(Field, TileEffectHandler*, callback, kScriptingFieldPrivate)                                 \
    X(Field, int32_t, state, kScriptingFieldPrivate)                                               \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)                                                             \
    X(Constructor)                                                                                 \
    X(Methods, MoveNext, get_Current, Reset)

// TwoSidedSweepEffect's wait for the end of its steps.
class SweepFinishRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(SweepFinishRoutine, System::Object)

    void ctor(TwoSidedSweepEffect* owner_, DefaultTile* tile_, TileEffectHandler* callback_)
    {
        owner = owner_;
        tile = tile_;
        callback = callback_;
    }
    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override {}
    ManagedRoutine Steps();

    TAVIX_MANAGED_MEMBERS(SWEEP_FINISH_ROUTINE_MEMBERS)
};

bool LineTileEffect::PlaysOnLine(DefaultTile* tile)
{
    // Either type is enough. A null tile or one of another type fails both tests and sends Play to
    // the overlay effect.
    return Live(As<TargetKindTile>(tile)) || Live(As<AnimatedColourTile>(tile));
}

void LineTileEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    // Set before the branch because the flyer effect later asks Tile, not LineSource, for its
    // line.
    Tile = tile;
    if (PlaysOnLine(tile))
        PlayOnLine(tile, tile->GetAffectedTiles(0), callback);
    else
        OverlayTileEffect::Play(tile, callback);
}

void LineTileEffect::PlayOnLine(DefaultTile* tile, TileList* line, TileEffectHandler* callback)
{
    // The line has to be stored before LineStarted is raised, since the event passes on LineSource
    // and LinePieces. RunLine comes last because the base version finishes within the call, which
    // would otherwise put LineFinished ahead of LineStarted.
    SetLine(tile, line);
    RaiseLineStarted();
    RunLine(callback);
}

void LineTileEffect::SetLine(DefaultTile* tile, TileList* line)
{
    LineSource = tile;
    LinePieces = line;
}

void LineTileEffect::RunLine(TileEffectHandler* callback)
{
    FinishLine(callback);
}

void LineTileEffect::FinishLine(TileEffectHandler* callback)
{
    // The callback runs while Done still has its old value, and LineFinished comes after Finish,
    // so its handlers see Done already set. Overrides of RunLine that work over several frames
    // must reach this method once at their end.
    CallLineBack(callback, this, LineSource);
    Done = true;
    Finish(LineSource);
    RaiseLineFinished();
}

void LineTileEffect::RaiseLineStarted()
{
    // The field is null while nobody has subscribed.
    if (LineStarted != nullptr)
        LineStarted->Invoke(this, LineSource, LinePieces);
}

void LineTileEffect::RaiseLineFinished()
{
    if (LineFinished != nullptr)
        LineFinished->Invoke(this, LineSource, LinePieces);
}

void LineTileEffect::add_LineStarted(LineEffectHandler* handler)
{
    // Combine returns a new delegate instead of changing the old one, so the result must be stored
    // back. Remove works the same way and gives null once the last handler is gone, which the
    // raising methods test for.
    LineStarted = LineEffectHandler::Combine(LineStarted, handler);
}

void LineTileEffect::remove_LineStarted(LineEffectHandler* handler)
{
    LineStarted = LineEffectHandler::Remove(LineStarted, handler);
}

void LineTileEffect::add_LineFinished(LineEffectHandler* handler)
{
    LineFinished = LineEffectHandler::Combine(LineFinished, handler);
}

void LineTileEffect::remove_LineFinished(LineEffectHandler* handler)
{
    LineFinished = LineEffectHandler::Remove(LineFinished, handler);
}

void FlyerSweepEffect::ctor()
{
    LineTileEffect::ctor();
    LockInput = true;
    // Seconds between launches. The routine also waits after the last one, so a line of 8 pieces
    // takes about 0.8 seconds before the wait for the flyers begins.
    LaunchInterval = 0.1f;
    // Seconds after each cleared piece, the last included: 8 pieces take about 2.4 seconds before
    // the line finishes, plus any time spent on locked pieces.
    HitInterval = 0.3f;
}

void FlyerSweepEffect::Awake()
{
    OverlayTileEffect::Awake();
    // Lists that are already filled in are kept. LaunchAt and FlyersFinished use both lists
    // without a null test, so they must exist before the first launch.
    if (FlyerTemplates == nullptr)
        FlyerTemplates = New<FlyerList>();
    if (Flyers == nullptr)
        Flyers = New<FlyerList>();
}

void FlyerSweepEffect::RunLine(TileEffectHandler* callback)
{
    StartCoroutine(New<FlyerLaunchRoutine>(this, callback));
}

void FlyerSweepEffect::LaunchAt(DefaultTile* tile)
{
    // With no templates nothing is launched, Flyers stays as it is, and the launch routine still
    // runs through to the hit phase, so the callback is not lost.
    if (FlyerTemplates->get_Count() == 0 || !Live(tile))
        return;
    TileFlyer* chosen =
        FlyerTemplates->get_Item(BoardRandom::Range(0, FlyerTemplates->get_Count()));
    TileFlyer* flyer = TavixEngine::Object::Instantiate(Deref(chosen));
    flyer->get_transform()->set_position(Deref(LineSource)->get_transform()->get_position());
    // The hit routine finds its targets only through this list, so a flyer missing from it would
    // never have its piece cleared.
    Flyers->Add(flyer);
    flyer->Launch(tile, FlyerOption, FlyerConfig);
}

void FlyerSweepEffect::HitTargets(TileEffectHandler* callback)
{
    // Null marks the launch phase as over: from here on LaunchRemaining returns at once and cannot
    // add flyers behind the hit routine's back.
    LaunchedTargets = nullptr;
    StartCoroutine(New<FlyerHitRoutine>(this, callback));
}

void FlyerSweepEffect::LaunchRemaining()
{
    if (LaunchedTargets == nullptr)
        return;
    // The line is asked for afresh, so pieces that joined it after the launch routine took its
    // copy get a flyer too.
    TileList* line = Deref(Tile)->GetAffectedTiles(0);
    for (int32_t i = 0; i < line->get_Count(); ++i)
    {
        DefaultTile* piece = line->get_Item(i);
        if (LaunchedTargets->Contains(piece))
            continue;
        LaunchAt(piece);
        // Recorded even when LaunchAt sent nothing, so an entry means that the piece has been
        // dealt with, not that a flyer is on its way.
        LaunchedTargets->Add(piece);
    }
}

bool FlyerSweepEffect::FlyersFinished()
{
    // A flyer already gone cannot finish any more: it no longer holds the wait.
    for (int32_t i = 0; i < Flyers->get_Count(); ++i)
        if (TileFlyer* flyer = Flyers->get_Item(i); Live(flyer) && !flyer->finished)
            return false;
    return true;
}

ManagedRoutine FlyerLaunchRoutine::Steps()
{
    // Without a configuration no start sound plays. With one, Value 12 picks StartSoundB and every
    // other value StartSoundA.
    if (PieceSpec* config = owner->FlyerConfig)
        BoardSounds::Play(config->Value == kSecondStartSoundValue ? owner->StartSoundB
                                                                  : owner->StartSoundA);
    // Replaces the list given to SetLine, so LineStarted handlers have seen the earlier list while
    // LineFinished handlers get this one.
    owner->LinePieces = Deref(owner->Tile)->GetAffectedTiles(0);
    owner->LaunchedTargets = New<TileList>();
    // The matching Unlock is at the end of FlyerHitRoutine and tests LockInput again, so the flag
    // must keep its value for the whole run or the lock and unlock no longer pair up.
    if (owner->LockInput && Live(GestureRouter::get_Instance()))
        GestureRouter::get_Instance()->Lock();
    // If the source piece is gone there is no position to launch from, so launching and waiting
    // are skipped. The hit phase still follows, because it holds the unlock and the callback.
    if (Live(owner->LineSource))
    {
        remaining = CopyOf(owner->LinePieces);
        while (remaining->get_Count() > 0)
        {
            int32_t index = BoardRandom::Range(0, remaining->get_Count());
            DefaultTile* piece = remaining->get_Item(index);
            owner->LaunchAt(piece);
            owner->LaunchedTargets->Add(piece);
            // Removed by index before the wait, so each entry of the copy is drawn exactly once
            // and the loop ends after as many rounds as the line had pieces.
            remaining->RemoveAt(index);
            co_yield New<TavixEngine::WaitForSeconds>(owner->LaunchInterval);
        }
        owner->AwaitingFlyers = true;
        // Polled once per frame. An empty Flyers list counts as finished, so a run without flyers
        // passes straight through.
        while (!owner->FlyersFinished())
            co_yield nullptr;
    }
    owner->AwaitingFlyers = false;
    owner->HitTargets(callback);
    co_yield nullptr;
    current = nullptr;
}

ManagedRoutine FlyerHitRoutine::Steps()
{
    if (owner->Flyers != nullptr)
    {
        // The routine works on a copy, so Flyers itself keeps its entries while the copy shrinks
        // to nothing.
        remaining = New<FlyerList>();
        for (int32_t i = 0; i < owner->Flyers->get_Count(); ++i)
            remaining->Add(owner->Flyers->get_Item(i));
        // The next flyer, drawn from the board's stream.
        while (remaining->get_Count() > 0)
        {
            index = BoardRandom::Range(0, remaining->get_Count());
            flyer = remaining->get_Item(index);
            // The piece to clear is read from the flyer and not from the line, so what gets hit is
            // whatever the flyer holds in replacement at this moment.
            DefaultTile* piece = flyer->replacement;
            GameLog::Log(JoinTexts({"FlyerSweepEffect: hitting ", TextOf(piece)}));
            if (!Live(piece) || piece->get_Removed())
            {
                // A piece that is gone or already removed costs no HitInterval: the loop draws the
                // next flyer in the same frame.
                remaining->RemoveAt(index);
                continue;
            }
            // A locked piece is tried again each frame.
            for (piece = flyer->replacement; piece->get_Locked(); piece = flyer->replacement)
                co_yield nullptr;
            piece->Clear(true, 0.0f);
            // Cleared right after the hit, so the flyer no longer points at the cleared piece
            // during the wait that follows.
            flyer->replacement = nullptr;
            co_yield New<TavixEngine::WaitForSeconds>(owner->HitInterval);
            // The index drawn before the waits is still right, because only this routine changes
            // the copy. Removing the entry is what moves the loop on.
            remaining->RemoveAt(index);
        }
    }
    if (owner->LockInput && Live(GestureRouter::get_Instance()))
        GestureRouter::get_Instance()->Unlock();
    // Input is unlocked before the callback runs, and the effect's object is destroyed only after
    // the callback and LineFinished have been given the effect.
    owner->FinishLine(callback);
    TavixEngine::Object::Destroy(owner->get_gameObject());
    current = nullptr;
}

void AnimatedTileEffect::ctor()
{
    LineTileEffect::ctor();
    // Seconds from Play to OnTimeout. The end is set by this time alone and not by the length of
    // the animation.
    Timeout = 5.0f;
}

void AnimatedTileEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    Tile = tile;
    Callback = callback;
    auto* sweep = As<SweepTile>(tile);
    // Other pieces take the line effect's path, which finishes by itself, so no timeout is
    // scheduled for them.
    if (!Live(sweep))
    {
        LineTileEffect::Play(tile, callback);
        return;
    }
    // FinishLine reports LineSource, so it is set here in place of SetLine. This path raises no
    // LineStarted and does not touch LinePieces.
    LineSource = sweep;
    if (auto* animator = sweep->GetComponentInChildren<TavixEngine::Animator>(); Live(animator))
        animator->SetTrigger(System::String::New(kSweepEffectTrigger));
    BoardSounds::Play(Sound);
    // With the flag set Particles is not assigned, and OnTimeout then normally destroys the effect
    // at once.
    if (!sweep->SweepFlagA)
        StartParticles();
    Invoke(System::String::New(kTimeoutMethod), Timeout);
}

void AnimatedTileEffect::StartParticles()
{
    BoardSounds::Play(SecondSound);
    // The argument true includes inactive children. That matters because the chosen system's
    // object may be switched off until it is activated below.
    System::ArrayOf<TavixEngine::ParticleSystem*>* systems =
        get_gameObject()->GetComponentsInChildren<TavixEngine::ParticleSystem>(true);
    if (systems == nullptr || systems->get_Length() == 0)
        return;
    Particles = systems->Data()[0];
    Particles->get_gameObject()->SetActive(true);
}

void AnimatedTileEffect::OnTimeout()
{
    FinishLine(Callback);
    // FinishLine has just set Done, so in practice Particles decides: a live system keeps the
    // object for Update to destroy later, otherwise it goes now.
    if (Done && Live(Particles))
        WaitForParticles = true;
    else
        TavixEngine::Object::Destroy(get_gameObject());
}

void AnimatedTileEffect::Update()
{
    // IsAlive stays true while the system still has particles to show or emit, so the object
    // outlives the callback until the last one is gone. The flag is dropped first so that Destroy
    // is requested once.
    if (WaitForParticles && Live(Particles) && !Particles->IsAlive())
    {
        WaitForParticles = false;
        TavixEngine::Object::Destroy(get_gameObject());
    }
}

void TwoSidedSweepEffect::ctor()
{
    TileEffect::ctor();
    StepTime = 5.0f;
    FinishMargin = 0.1f;
}

void TwoSidedSweepEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    // Must come before the routines start: the side routines receive these lists, and the finish
    // routine works out its wait from SideSteps.
    CollectSides(tile, FirstSide, SecondSide, SideSteps);
    StartCoroutine(New<SweepSideRoutine>(this, FirstSide));
    StartCoroutine(New<SweepSideRoutine>(this, SecondSide));
    if (Live(tile))
    {
        // Hides the source piece at once while its sides are swept. A sprite renderer is
        // preferred, and any other renderer serves when there is none.
        TavixEngine::Renderer* picture =
            tile->GetComponentInChildren<TavixEngine::SpriteRenderer>();
        if (!Live(picture))
            picture = tile->GetComponentInChildren<TavixEngine::Renderer>();
        if (Live(picture))
            picture->set_enabled(false);
    }
    // Started even if the tile is not live, so the callback still comes. For a tile without sides,
    // with SideSteps at 0, that is after FinishMargin alone.
    StartCoroutine(New<SweepFinishRoutine>(this, tile, callback));
}

void TwoSidedSweepEffect::FinishSweep(DefaultTile* tile, TileEffectHandler* callback)
{
    CallLineBack(callback, this, tile);
    Done = true;
    Finish(tile);
    TavixEngine::Object::Destroy(get_gameObject());
}

void TwoSidedSweepEffect::SweepPiece(DefaultTile* piece)
{
    // A piece gone since the sides were collected has nothing left to show.
    if (!Live(piece))
        return;
    piece->HideVisual();
    // Pieces without a live clear effect are only hidden, and no callback is awaited for them.
    TileEffect* effect = piece->ClearEffect;
    if (!Live(effect))
        return;
    TavixEngine::Vector3 at = piece->get_transform()->get_position();
    at.z += kSideEffectDepth;
    // With UseAsTemplate the effect that plays is treated as a copy that must be destroyed
    // afterwards. Otherwise it is the piece's own effect, and only the piece's reference to it is
    // dropped.
    TileEffectHandler* done =
        effect->UseAsTemplate
            ? TileEffectHandler::Bind<&TwoSidedSweepEffect::OnCopyDone>(this)
            : TileEffectHandler::Bind<&TwoSidedSweepEffect::OnOwnEffectDone>(this);
    Deref(PlaceEffect(effect, piece->ClearEffectPrefab, at, nullptr, false))->Play(piece, done);
}

void TwoSidedSweepEffect::OnCopyDone(TileEffect* effect, DefaultTile* piece)
{
    if (Live(effect))
        TavixEngine::Object::Destroy(effect->get_gameObject());
    // The effect is passed on after its object was handed to Destroy, which works because
    // OnOwnEffectDone ignores that parameter.
    OnOwnEffectDone(effect, piece);
}

void TwoSidedSweepEffect::OnOwnEffectDone(TileEffect*, DefaultTile* piece)
{
    if (Live(piece))
        piece->ClearEffect = nullptr;
}

ManagedRoutine SweepSideRoutine::Steps()
{
    GameLog::Log(JoinTexts(
        {"TwoSidedSweepEffect: a side of ", std::to_string(side->get_Count()), " pieces"}));
    while (index < side->get_Count())
    {
        // The wait comes before the piece, so the first one is swept one StepTime after Play and
        // piece number n after n steps. An empty side ends without waiting.
        co_yield New<TavixEngine::WaitForSeconds>(owner->StepTime);
        owner->SweepPiece(side->get_Item(index));
        ++index;
    }
}

ManagedRoutine SweepFinishRoutine::Steps()
{
    // With StepTime 5, FinishMargin 0.1 and SideSteps 3 the wait is 15.1 seconds, just past the
    // third piece at 15. The margin keeps the finish, which destroys the effect, behind the last
    // step.
    co_yield New<TavixEngine::WaitForSeconds>(owner->FinishMargin +
                                              owner->StepTime * owner->SideSteps);
    current = nullptr;
    owner->FinishSweep(tile, callback);
}

void SteppedSweepEffect::ctor()
{
    TileEffect::ctor();
    StepTime = 5.0f;
}

void SteppedSweepEffect::Play(DefaultTile* tile, TileEffectHandler* callback)
{
    Tile = tile;
    // The tile must not be null here. Its reference to the effect is dropped before the callback
    // runs.
    Deref(tile)->ClearEffect = nullptr;
    Callback = callback;
    BoardSounds::Play(Sound);
    CollectSides(tile, FirstSide, SecondSide, SideSteps);
    // Needs the sides collected first, because it walks both lists. False stops the pieces'
    // movement, true lets them move again.
    SetLineFrozen(false);
    // The callback comes before any side piece is hit, so whoever receives it must not take it as
    // the end of the sweep. The activity count taken below covers the rest.
    CallBack();
    Running = true;
    // Balanced by the ReleaseLater call in Update. Destroying the effect before that point would
    // leave this count standing.
    BoardActivityCounter::get_Instance()->Increment();
}

void SteppedSweepEffect::CallBack()
{
    CallLineBack(Callback, this, Tile);
    Done = true;
    Finish(Tile);
}

void SteppedSweepEffect::Update()
{
    if (!Running)
        return;
    Elapsed += TavixEngine::Time::get_deltaTime();
    // Two empty sides skip the waiting, so a tile with no line finishes on the first Update after
    // Play.
    if (FirstSide->get_Count() > 0 || SecondSide->get_Count() > 0)
    {
        if (Elapsed < StepTime)
            return;
        // Set to zero, not reduced by StepTime, so time beyond the step is dropped: at 5.02 with
        // StepTime 5 the extra 0.02 is lost and the next step again needs a full 5 seconds.
        Elapsed = 0.0f;
        // Both sides step in the same frame, and a side that has run out is passed over. With 3
        // and 1 pieces the first step hits two pieces and the next two steps hit one each.
        for (TileList* side : {FirstSide, SecondSide})
            if (side->get_Count() > 0)
            {
                HitPiece(side->get_Item(0));
                side->RemoveAt(0);
            }
        // Leaves even when the last pieces were just hit, so the closing part below runs in the
        // following Update.
        return;
    }
    Running = false;
    BoardActivityCounter::get_Instance()->ReleaseLater(kSweepReleaseSeconds);
    // Both lists are empty by now, so this call reaches only Tile.
    SetLineFrozen(true);
    TavixEngine::Object::Destroy(get_gameObject());
}

void SteppedSweepEffect::HitPiece(DefaultTile* piece)
{
    if (!Live(piece))
        return;
    // A piece with the same state and kind as the source loses its clear effect. This has to
    // happen before Clear, so that Clear finds the reference already empty.
    if (Live(Tile) && piece->get_State() == Tile->get_State() &&
        piece->get_Kind() == Tile->get_Kind())
        piece->ClearEffect = nullptr;
    piece->Clear(false, 0.0f);
    BoardSounds::Play(StepSound);
}

void SteppedSweepEffect::SetLineFrozen(bool moving)
{
    if (!FreezeLine)
        return;
    // Only pieces that still sit in a live cell are switched; the others are left alone.
    if (Live(Tile) && Live(Tile->get_Cell()))
        Tile->set_MoveRoutineOn(moving);
    for (TileList* side : {FirstSide, SecondSide})
        for (int32_t i = 0; i < side->get_Count(); ++i)
            if (DefaultTile* piece = side->get_Item(i); Live(piece) && Live(piece->get_Cell()))
                piece->set_MoveRoutineOn(moving);
}
}  // namespace Game::Board

// Each registration names the same member macro that the class body expands, so both sides follow
// one list. A new managed class needs its own entry here.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LineEffectHandler, "Game.Board", "Game.Puzzle",
                                 "LineEffectHandler", LINE_EFFECT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::LineTileEffect, "Game.Board", "Game.Puzzle",
                                 "LineTileEffect", LINE_TILE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FlyerSweepEffect, "Game.Board", "Game.Puzzle",
                                 "FlyerSweepEffect", FLYER_SWEEP_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::AnimatedTileEffect, "Game.Board", "Game.Puzzle",
                                 "AnimatedTileEffect", ANIMATED_TILE_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::TwoSidedSweepEffect, "Game.Board", "Game.Puzzle",
                                 "TwoSidedSweepEffect", TWO_SIDED_SWEEP_EFFECT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SteppedSweepEffect, "Game.Board", "Game.Puzzle",
                                 "SteppedSweepEffect", STEPPED_SWEEP_EFFECT_MEMBERS);

// The routines are managed classes as well, created with New, so they are registered just like the
// effects that start them.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FlyerLaunchRoutine, "Game.Board", "Game.Puzzle",
                                 "FlyerLaunchRoutine", FLYER_LAUNCH_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::FlyerHitRoutine, "Game.Board", "Game.Puzzle",
                                 "FlyerHitRoutine", FLYER_HIT_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SweepSideRoutine, "Game.Board", "Game.Puzzle",
                                 "SweepSideRoutine", SWEEP_SIDE_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Board::SweepFinishRoutine, "Game.Board", "Game.Puzzle",
                                 "SweepFinishRoutine", SWEEP_FINISH_ROUTINE_MEMBERS);

#pragma once
// The level list's rows: LevelSetRow shows a level set's header, its
// progress picture and, once the whole table is played, a completion mark.
// LevelSetProgress picks the picture by how far the player has come in the
// set, from the LevelSpot children by their offsets; each spot shows the
// first friend standing at its level, or the player's own marker on the
// player's level, and a number sign (LevelSignView) on an uncompleted level
// that asks for one.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemCollections.h"
#include "Kits/ScriptRuntime/ManagedRoutine.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Sprite;
}

namespace TavixEngine::UI
{
class Image;
class Text;
}  // namespace TavixEngine::UI

namespace Game::Data
{
class LevelSet;
class LevelSetButton;
}  // namespace Game::Data

namespace Game::Online
{
class CloudUserRecord;
class UserPictureView;
}  // namespace Game::Online

namespace Game::Screens
{
class LevelSetProgress;

#define LEVEL_SPOT_MEMBERS(X)                                                                      \
    X(Field, int32_t, Offset, kScriptingFieldPublic)                                               \
    X(Field, int32_t, LevelNumber, kScriptingFieldPrivate)                                         \
    X(Field, Online::UserPictureView*, MarkerA, kScriptingFieldPublic)                             \
    X(Field, Online::UserPictureView*, MarkerB, kScriptingFieldPublic)                             \
    X(Field, bool, UseMarkerA, kScriptingFieldPublic)                                              \
    X(Field, TavixEngine::Sprite*, ProgressSprite, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabA, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabB, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, SignPrefab, kScriptingFieldPrivate)                         \
    X(Field, Online::UserPictureView*, Marker, kScriptingFieldPrivate)                             \
    X(Field, bool, ShowsUser, kScriptingFieldPrivate)                                              \
    X(Methods, Setup, PlacePlayerMarker, ShowUser, ApplyMarker, ShowSign)

// One level of a set on its row: its offset in the set and the picture the
// row shows while it is the furthest reached.
class LevelSpot : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSpot, TavixEngine::MonoBehaviour)

    // The prefabs kept, then the spot routine started with the set and the user.
    void Setup(Game::Data::LevelSet* set, TavixEngine::GameObject* markerA,
               TavixEngine::GameObject* markerB, TavixEngine::GameObject* sign,
               Online::CloudUserRecord* user);
    // A new player marker in Marker's place, its pointer mirrored across the
    // vertical; the old marker hidden. The player's own record.
    Online::CloudUserRecord* PlacePlayerMarker();
    void ShowUser(Online::CloudUserRecord* user);
    // The marker shown exactly while it shows a user, and refreshed.
    void ApplyMarker();
    // A sign of the level's number under the spot, when the level asks for
    // one and is not completed.
    void ShowSign();

    TAVIX_MANAGED_MEMBERS(LEVEL_SPOT_MEMBERS)
};

#define LEVEL_SPOT_ROUTINE_MEMBERS(X)                                                              \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, LevelSpot*, spot, kScriptingFieldPrivate)                                             \
    X(Field, Game::Data::LevelSet*, set, kScriptingFieldPrivate)                                   \
    X(Field, Online::CloudUserRecord*, user, kScriptingFieldPrivate)                               \
    X(Field, System::Collections::Generic::List<System::Object*>*, users, kScriptingFieldPrivate)  \
    X(Field, int32_t, currentLevel, kScriptingFieldPrivate)                                        \
    X(Field, bool, isCurrent, kScriptingFieldPrivate)                                              \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// LevelSpot::Setup's routine, an end of frame before the first step and after
// each: the level number and the first user standing there, the marker, the
// player's level, the player's marker there, the user, the sign.
class LevelSpotRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelSpotRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelSpotRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LEVEL_SPOT_ROUTINE_MEMBERS)
};

using LevelSpotList = System::Collections::Generic::List<LevelSpot*>;

#define LEVEL_SET_PROGRESS_MEMBERS(X)                                                              \
    X(Field, TavixEngine::UI::Image*, Picture, kScriptingFieldPublic)                              \
    X(Field, TavixEngine::Sprite*, CompleteSprite, kScriptingFieldPublic)                          \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabA, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabB, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, SignPrefab, kScriptingFieldPrivate)                         \
    X(Field, Game::Data::LevelSet*, Set, kScriptingFieldPrivate)                                   \
    X(Field, LevelSpotList*, Spots, kScriptingFieldPrivate)                                        \
    X(Field, float, HighestUnlocked, kScriptingFieldPrivate)                                       \
    X(Methods, Setup, Refresh, SetupSpots, GetProgressIndex, ApplyPicture)

class LevelSetProgress : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSetProgress, TavixEngine::MonoBehaviour)

    // The set and the prefabs kept, then the progress routine started.
    void Setup(Game::Data::LevelSet* set, TavixEngine::GameObject* markerA,
               TavixEngine::GameObject* markerB, TavixEngine::GameObject* sign);
    void Refresh();
    // The active LevelSpot children, in hierarchy order, each given the
    // prefabs and its routine started with the set.
    void SetupSpots();
    // -1 without a set or levels, or below its first level; 2147483647 past
    // its last; else the highest unlocked level's offset in the set.
    int32_t GetProgressIndex();
    // Past the set: the complete sprite; else the sprite of the spot with the
    // greatest offset not above the index (the first of equal ones); the
    // picture disabled when none has one.
    void ApplyPicture(int32_t index);

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_PROGRESS_MEMBERS)
};

#define LEVEL_SET_PROGRESS_ROUTINE_MEMBERS(X)                                                      \
    X(Interface, System::Collections::IEnumerator)                                                 \
    X(Field, LevelSetProgress*, progress, kScriptingFieldPrivate)                                  \
    X(Field, int32_t, step, kScriptingFieldPrivate)                                                \
    X(Field, System::Object*, current, kScriptingFieldPrivate)                                     \
    X(Native, ManagedRoutine, routine)

// LevelSetProgress::Setup's routine, an end of frame before each step: the
// spots, then the picture.
class LevelSetProgressRoutine : public System::Object, public System::Collections::IEnumerator
{
    TAVIX_MANAGED_CLASS(LevelSetProgressRoutine, System::Object)

    bool MoveNext() override { return routine.MoveNext(*this); }
    System::Object* get_Current() override { return current; }
    void Reset() override;
    ManagedRoutine Steps();
    static int32_t& RoutineStep(LevelSetProgressRoutine& self) { return self.step; }

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_PROGRESS_ROUTINE_MEMBERS)
};

#define LEVEL_SET_ROW_MEMBERS(X)                                                                   \
    X(Field, Game::Data::LevelSet*, Set, kScriptingFieldPrivate)                                   \
    X(Field, Game::Data::LevelSetButton*, Header, kScriptingFieldPublic)                           \
    X(Field, LevelSetProgress*, Progress, kScriptingFieldPublic)                                   \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabA, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, PlayerMarkerPrefabB, kScriptingFieldPrivate)                \
    X(Field, TavixEngine::GameObject*, SignPrefab, kScriptingFieldPrivate)                         \
    X(Field, bool, ChecksCompletion, kScriptingFieldPublic)                                        \
    X(Field, TavixEngine::Component*, CompletionMark, kScriptingFieldPublic)                       \
    X(Methods, Setup, RefreshCompletionMark)

class LevelSetRow : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSetRow, TavixEngine::MonoBehaviour)

    // The set (none for the cap row) to the header and the progress picture.
    void Setup(Game::Data::LevelSet* set, TavixEngine::GameObject* markerA,
               TavixEngine::GameObject* markerB, TavixEngine::GameObject* sign);
    // The mark shown once the last result is the table's last level or later.
    void RefreshCompletionMark();

    TAVIX_MANAGED_MEMBERS(LEVEL_SET_ROW_MEMBERS)
};

#define LEVEL_SIGN_VIEW_MEMBERS(X)                                                                 \
    X(Field, TavixEngine::UI::Text*, Label, kScriptingFieldPublic)                                 \
    X(Method, SetNumber)

class LevelSignView : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(LevelSignView, TavixEngine::MonoBehaviour)

    // The number in decimal, a negative one as 0.
    void SetNumber(int32_t number);

    TAVIX_MANAGED_MEMBERS(LEVEL_SIGN_VIEW_MEMBERS)
};
}  // namespace Game::Screens

/*
 * Fills a level set's row in stages spread over several frames. LevelSetRow::Setup hands the set
 * and three prefabs to LevelSetProgress, whose routine collects the LevelSpot children and calls
 * Setup on each, and that starts a second routine per spot. The spot routine settles the level
 * number, the marker and the user before ShowUser and ShowSign read them, so its steps must keep
 * their order. The progress picture needs just each spot's Offset and ProgressSprite, which those
 * routines don't write, so it doesn't wait for them to finish.
 */
#include "Game/Screens/Widgets/LevelSetRows.h"

#include <climits>
#include <string>

#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Levels/LevelTable.h"
#include "Game/Data/Scene/MenuWidgets.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Services/ProgressManager.h"
#include "Kits/ClassLibrary/SystemException.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/RectTransform.h"
#include "ScriptInterface/UI/Graphic.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Text.h"

namespace Game::Screens
{
using Game::Data::LevelCatalog;
using Game::Data::LevelSet;
using Game::Services::ProgressManager;
using TavixEngine::GameObject;
using TavixEngine::Object;

void LevelSetProgress::Setup(LevelSet* set, GameObject* markerA, GameObject* markerB,
                             GameObject* sign)
{
    Set = set;
    PlayerMarkerPrefabA = markerA;
    PlayerMarkerPrefabB = markerB;
    SignPrefab = sign;
    auto* routine = New<LevelSetProgressRoutine>();
    // Set before the start, because Steps uses the pointer with no null check.
    routine->progress = this;
    StartCoroutine(routine);
}

void LevelSetProgress::Refresh()
{
    // The next level number is read anew on each call, so a call after progress has changed moves
    // the picture. Until SetupSpots has run, ApplyPicture returns early and the picture stays as
    // it is.
    ApplyPicture(GetProgressIndex());
}

void LevelSetProgress::SetupSpots()
{
    // A fresh list each time, so a second Setup doesn't add the same spots twice.
    Spots = New<LevelSpotList>();
    System::ArrayOf<LevelSpot*>* spots = get_gameObject()->GetComponentsInChildren<LevelSpot>();
    for (int32_t i = 0; i < spots->get_Length(); ++i)
    {
        LevelSpot* spot = (*spots)[i];
        Spots->Add(spot);
        // With no user passed, the spot's own routine looks up one standing at its level.
        spot->Setup(Set, PlayerMarkerPrefabA, PlayerMarkerPrefabB, SignPrefab, nullptr);
    }
}

int32_t LevelSetProgress::GetProgressIndex()
{
    if (Set == nullptr || Set->GetLevelCount() <= 0)
        return -1;
    HighestUnlocked = float(ProgressManager::get_Instance()->GetNextLevelNumber());
    const int32_t first = Set->GetFirstLevelNumber();
    const int32_t last = Set->GetHighestLevelNumber();
    // For a set of levels 21 to 40, a next level of 41 gives INT32_MAX, 20 gives -1 and 25 gives
    // 4. INT32_MAX is at least as large as any level count, so ApplyPicture takes its complete
    // branch.
    if (HighestUnlocked > float(last))
        return INT32_MAX;
    if (HighestUnlocked < float(first))
        return -1;
    return int32_t(HighestUnlocked) - first;
}

void LevelSetProgress::ApplyPicture(int32_t index)
{
    // In these cases the picture is neither changed nor disabled.
    if (Spots == nullptr || Spots->get_Count() == 0 || !Object::op_Implicit(Picture) ||
        Set == nullptr)
        return;
    if (index >= Set->GetLevelCount())
    {
        Picture->set_overrideSprite(CompleteSprite);
        Picture->set_enabled(true);
        return;
    }
    LevelSpot* best = nullptr;
    // The spots need no order by offset, since the whole list is scanned. Offsets 0, 5 and 10 with
    // index 7 pick 5; index -1 picks none when no offset is negative.
    for (int32_t i = 0; i < Spots->get_Count(); ++i)
        if (LevelSpot* spot = Spots->get_Item(i); Object::op_Implicit(spot) &&
                                                  spot->Offset <= index &&
                                                  (best == nullptr || spot->Offset > best->Offset))
            best = spot;
    // When the best spot has no sprite the picture is disabled; there is no fall back to a spot
    // with a lower offset.
    if (best != nullptr && Object::op_Implicit(best->ProgressSprite))
    {
        Picture->set_overrideSprite(best->ProgressSprite);
        Picture->set_enabled(true);
    }
    else
        Picture->set_enabled(false);
}

ManagedRoutine LevelSetProgressRoutine::Steps()
{
    // One step a frame, at the end of the frame.
    auto* endOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    co_yield endOfFrame;
    // Must come before Refresh, which changes nothing while the spot list is null or empty.
    progress->SetupSpots();
    co_yield endOfFrame;
    progress->Refresh();
    co_yield endOfFrame;
    current = nullptr;
}

void LevelSetProgressRoutine::Reset()
{
    // A routine can't be rewound; another Setup creates a new one.
    System::ThrowNotSupportedException();
}

// A user given here spares the routine its lookup, but on the player's current level the record
// from PlacePlayerMarker replaces either one.
void LevelSpot::Setup(LevelSet* set, GameObject* markerA, GameObject* markerB, GameObject* sign,
                      Online::CloudUserRecord* user)
{
    PlayerMarkerPrefabA = markerA;
    PlayerMarkerPrefabB = markerB;
    SignPrefab = sign;
    auto* routine = New<LevelSpotRoutine>();
    routine->spot = this;
    routine->set = set;
    routine->user = user;
    StartCoroutine(routine);
}

Online::CloudUserRecord* LevelSpot::PlacePlayerMarker()
{
    Online::CloudUserRecord* player = Game::Board::Deref(Online::UserRegistry::get_Instance())
                                          ->GetLocalUser(Online::UserKind::SocialNetwork);
    GameObject* prefab = UseMarkerA ? PlayerMarkerPrefabA : PlayerMarkerPrefabB;
    // The player's record is returned even when no marker can be made, so ShowUser can still put
    // it on the spot's existing marker, if there is one.
    if (!Object::op_Implicit(prefab) || !Object::op_Implicit(Marker))
        return player;
    auto* copy = TavixEngine::CastTo<GameObject>(Object::Instantiate(prefab));
    auto* view = copy->GetComponent<Online::UserPictureView>();
    if (!Object::op_Implicit(view))
        return player;
    auto* placed = view->GetComponent<TavixEngine::RectTransform>();
    auto* old = Marker->GetComponent<TavixEngine::RectTransform>();
    if (Object::op_Implicit(placed))
    {
        // Under the same parent both local positions share one frame of reference, so the old
        // marker's can be copied unchanged.
        placed->SetParent(Marker->get_transform()->get_parent(), false);
        if (Object::op_Implicit(old))
            placed->set_localPosition(old->get_localPosition());
        placed->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
    }
    if (Object::op_Implicit(view->Pointer) && Object::op_Implicit(Marker->Pointer))
    {
        // An old pointer at y 0 and z 30 gives y 180 and z -30 on the new one; x becomes 0
        // whatever it was.
        const TavixEngine::Vector3 angles =
            Marker->Pointer->get_transform()->get_rotation().get_eulerAngles();
        view->Pointer->get_transform()->set_rotation(
            TavixEngine::Quaternion::Euler(0.0f, angles.y + 180.0f, -angles.z));
    }
    // Hidden before Marker is reassigned, because ShowUser and ApplyMarker then act on the new
    // marker alone.
    Marker->get_gameObject()->SetActive(false);
    Marker = view;
    return player;
}

void LevelSpot::ShowUser(Online::CloudUserRecord* user)
{
    // Cleared first, so a spot without a marker ends up showing no user.
    ShowsUser = false;
    if (Object::op_Implicit(Marker))
    {
        Marker->SetUser(user);
        ShowsUser = user != nullptr;
    }
    ApplyMarker();
}

void LevelSpot::ApplyMarker()
{
    if (!Object::op_Implicit(Marker))
        return;
    Marker->get_gameObject()->SetActive(ShowsUser);
    Marker->Refresh();
}

void LevelSpot::ShowSign()
{
    if (!Object::op_Implicit(SignPrefab))
        return;
    Game::Data::LevelDefinition* level =
        Game::Board::Deref(LevelCatalog::get_Instance())->GetLevel(LevelNumber);
    const int32_t stars =
        Game::Board::Deref(ProgressManager::get_Instance())->GetBestStars(LevelNumber);
    // One star is enough to count the level as completed and leave out the sign.
    if (level == nullptr || stars > 0 || !level->get_ShowsSign())
        return;
    auto* copy = TavixEngine::CastTo<GameObject>(Object::Instantiate(SignPrefab));
    auto* sign = copy->GetComponent<LevelSignView>();
    // The number comes from the level's definition, not from this spot's LevelNumber.
    if (Object::op_Implicit(sign))
        sign->SetNumber(level->get_SignNumber());
    if (auto* placed = copy->GetComponent<TavixEngine::RectTransform>();
        Object::op_Implicit(placed))
    {
        placed->SetParent(get_transform(), false);
        placed->set_localScale(TavixEngine::Vector3{1.0f, 1.0f, 1.0f});
    }
}

ManagedRoutine LevelSpotRoutine::Steps()
{
    // One step a frame, at the end of the frame.
    auto* endOfFrame = New<TavixEngine::WaitForEndOfFrame>();
    co_yield endOfFrame;
    if (set != nullptr)
    {
        // Offset counts from 0 at the set's first level: a first level of 21 and an offset of 4
        // give level 25.
        spot->LevelNumber = spot->Offset + set->GetFirstLevelNumber();
        if (user == nullptr)
        {
            users = set->GetUsersStandingAt(spot->LevelNumber);
            // The list holds plain objects, so the first entry is cast to a user record.
            if (users != nullptr && users->get_Count() > 0)
                user = ::As<Online::CloudUserRecord>(users->get_Item(0));
        }
    }
    co_yield endOfFrame;
    // Chosen before PlacePlayerMarker runs, which takes the parent, position and pointer angle
    // from Marker.
    spot->Marker = spot->UseMarkerA ? spot->MarkerA : spot->MarkerB;
    co_yield endOfFrame;
    ProgressManager* progress = Game::Board::Deref(ProgressManager::get_Instance());
    currentLevel = progress->GetNextLevelNumber();
    // When the catalog has no such next level, for instance past its last one, the level of the
    // last result stands in, so that a spot can still match.
    if (Game::Board::Deref(LevelCatalog::get_Instance())->GetLevel(currentLevel) == nullptr)
        currentLevel = progress->GetLastResultLevel();
    co_yield endOfFrame;
    isCurrent = currentLevel == spot->LevelNumber;
    // The player's record replaces a friend found earlier, so the current level shows the player.
    if (isCurrent)
        user = spot->PlacePlayerMarker();
    co_yield endOfFrame;
    // Follows the marker swap, so the user goes to the marker that stays visible.
    spot->ShowUser(user);
    co_yield endOfFrame;
    spot->ShowSign();
    co_yield endOfFrame;
    current = nullptr;
}

void LevelSpotRoutine::Reset()
{
    System::ThrowNotSupportedException();
}

void LevelSetRow::Setup(LevelSet* set, GameObject* markerA, GameObject* markerB, GameObject* sign)
{
    Set = set;
    PlayerMarkerPrefabA = markerA;
    PlayerMarkerPrefabB = markerB;
    SignPrefab = sign;
    if (Object::op_Implicit(Header))
        Header->SetLevelSet(set);
    // A null set is passed on as well; ApplyPicture then returns early and leaves the picture
    // alone.
    if (Object::op_Implicit(Progress))
        Progress->Setup(set, markerA, markerB, sign);
    if (ChecksCompletion)
        RefreshCompletionMark();
}

void LevelSetRow::RefreshCompletionMark()
{
    const int32_t last = ProgressManager::get_Instance()->GetLastResultLevel();
    LevelCatalog* catalog = Game::Board::Deref(LevelCatalog::get_Instance());
    // Comes before levelBound is read, so that the bound is that of a loaded table.
    catalog->EnsureLoaded();
    // The bound lies one past the last level: with 101, a last result of 100 shows the mark and 99
    // hides it.
    if (Object::op_Implicit(CompletionMark))
        CompletionMark->get_gameObject()->SetActive(last >= catalog->levelBound - 1);
}

void LevelSignView::SetNumber(int32_t number)
{
    if (Object::op_Implicit(Label))
        Label->set_text(System::String::New(std::to_string(number < 0 ? 0 : number).c_str()));
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSpot, "Game.Screens", "Game.Screens",
                                 "LevelSpot", LEVEL_SPOT_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSpotRoutine, "Game.Screens", "Game.Screens",
                                 "LevelSpotRoutine", LEVEL_SPOT_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSetProgress, "Game.Screens", "Game.Screens",
                                 "LevelSetProgress", LEVEL_SET_PROGRESS_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSetProgressRoutine, "Game.Screens",
                                 "Game.Screens", "LevelSetProgressRoutine",
                                 LEVEL_SET_PROGRESS_ROUTINE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSetRow, "Game.Screens", "Game.Screens",
                                 "LevelSetRow", LEVEL_SET_ROW_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::LevelSignView, "Game.Screens", "Game.Screens",
                                 "LevelSignView", LEVEL_SIGN_VIEW_MEMBERS);

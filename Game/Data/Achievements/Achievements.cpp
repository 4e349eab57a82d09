/*
 * Counts game objects towards achievements and reports an achievement when its count is full.
 * Initialize loads the table, makes working copies of its definitions, subscribes to four static
 * events and, if enabled, creates the platform component. Three of the events end in CountObject,
 * which matches the object's cleaned name to a definition, raises its progress and calls Complete
 * at the target; the fourth sends the rounded total score. Progress lives in the copies, while the
 * table's own entries serve display names. A collectible starts one of these paths when it is
 * collected, then hides itself and is destroyed after a delay.
 */
#include "Game/Data/Achievements/Achievements.h"

#include <cmath>
#include <string>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Board/Shared/PathUtil.h"
#include "Game/Data/Achievements/AchievementPlatform.h"
#include "Game/Data/Scene/AnimationSteps.h"
#include "Game/Data/Scene/SceneBehaviours.h"
#include "Game/Data/ServiceCalls.h"
#include "Game/ServiceAdapters/ServiceAdapters.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Renderer.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/SocialPlatforms.h"

namespace Game::Data
{
using namespace Game::Board;
using namespace Game::ServiceAdapters;

const char* const kAchievementFolder = "Achievements";
const char* const kAchievementAssetName = "AchievementTable";
// An achievement id, not an object name: MayCount compares it with a definition's id. The object
// name that blocks this achievement is the next constant.
const char* const kMarkerAchievementId = "marker";
const char* const kMarkerObjectName = "AchievementMarker";
const char* const kObjectNameSuffix = "(Clone)";
// Read and written under this one key. Changing it would make an earlier stored sign-in look
// absent, which reads as -1.
const char* const kSignInPrefKey = "AchievementSignIn";

using System::String;
using TavixEngine::GameObject;

namespace
{
const char* const kCountLogText = "AchievementManager: counting ";
const char* const kCompleteLogText = "AchievementManager: complete ";
// Passed by name to the delayed call in Collect, so it must stay equal to the name of the
// DestroyAll method.
const char* const kDestroyAllMethod = "DestroyAll";

// Makes a new list holding the same string pointers. A null source gives an empty list rather than
// null.
TextList* CopyOf(TextList* list)
{
    auto* copy = New<TextList>();
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        copy->Add(list->get_Item(i));
    return copy;
}

// Null on the left equals nothing, not even another null, so a definition without an id or name is
// not matched by accident.
bool Same(String* a, String* b)
{
    return a != nullptr && a->Equals(b);
}

bool Holds(TextList* list, String* text)
{
    for (int32_t i = 0; list != nullptr && i < list->get_Count(); ++i)
        if (Same(list->get_Item(i), text))
            return true;
    return false;
}
}  // namespace

// Static, so handlers stay attached when a manager is destroyed and must be removed by whoever
// added them.
System::ActionOf<bool>* AchievementManager::SignInChanged = nullptr;
GameObjectHandler* CollectNotifier::Collected = nullptr;

// Gives the manager a definition it can count on without changing the loaded asset. Both lists are
// duplicated, so adding a counted name to the copy leaves the original alone. A null objectNames
// stays null, whereas countedNames becomes at least an empty list, which CountObject relies on
// when it adds to it.
AchievementDefinition* AchievementDefinition::Copy()
{
    auto* copy = New<AchievementDefinition>();
    copy->displayName = displayName;
    copy->achievementId = achievementId;
    copy->gameCenterId = gameCenterId;
    copy->altPlatformId = altPlatformId;
    copy->countMode = countMode;
    copy->objectNames = objectNames != nullptr ? CopyOf(objectNames) : nullptr;
    copy->firstExtra = firstExtra;
    copy->secondExtra = secondExtra;
    copy->targetCount = targetCount;
    copy->progressCount = progressCount;
    copy->countedNames = CopyOf(countedNames);
    copy->thirdExtra = thirdExtra;
    // In mode 1 each listed object counts once, so the target is the number of names and the
    // table's own targetCount is ignored: five names give a target of 5. The names should be
    // distinct, because a repeated one raises the target but is counted once.
    if (countMode == 1)
        copy->targetCount = objectNames != nullptr ? objectNames->get_Count() : 0;
    return copy;
}

// The platform is on by default; Initialize replaces this value only if the service switch
// supplies one.
void AchievementManager::ctor()
{
    achievementFolder = String::New(kAchievementFolder);
    achievementAssetName = String::New(kAchievementAssetName);
    markerAllowed = true;
    platformEnabled = true;
}

// The subscribed events are static and outlive this object. Without Unsubscribe they would go on
// calling a destroyed manager.
void AchievementManager::OnDestroy()
{
    SingletonBehaviour<AchievementManager>::OnDestroy();
    Unsubscribe();
}

// The order matters: the table must be loaded before the platform component starts, since that
// component reads its leaderboard id from achievementTable.
void AchievementManager::Initialize()
{
    // The switch call returns whether it filled in a value. On false the default from the
    // constructor stands.
    bool enabled = false;
    if (g_ServiceCalls.Filled().achievementSwitch(&enabled))
        platformEnabled = enabled;
    String* path = PathUtil::Combine(achievementFolder, achievementAssetName);
    achievementTable = As<AchievementTable>(
        TavixEngine::Resources::Load(path, System::TypeOf<AchievementTable>()));
    System::ArrayOf<AchievementDefinition*>* array =
        Live(achievementTable) ? achievementTable->achievementDefinitions : nullptr;
    // With no table or an empty one both lists are left unset, which is why the lookups below test
    // them for null.
    if (array != nullptr && array->get_Length() > 0)
    {
        tableEntries = New<AchievementDefinitionList>();
        definitions = New<AchievementDefinitionList>();
        // The two lists run in parallel: tableEntries points at the asset's own objects and
        // definitions holds their copies. Progress is written to the copies only.
        for (AchievementDefinition* entry : *array)
        {
            tableEntries->Add(entry);
            definitions->Add(Deref(entry)->Copy());
        }
    }
    // Comes before the platform check, so objects are still counted when the platform is off;
    // Complete then logs and skips the report.
    Subscribe();
    if (!platformEnabled)
        return;
    // The component is added as the game-center class but fetched and kept through its base type,
    // so the rest of the manager uses only the virtual operations. Another platform could be
    // chosen by changing the added type.
    auto* host = New<GameObject>();
    host->get_transform()->SetParent(get_transform());
    host->AddComponent<GameCenterAchievements>();
    platform = host->GetComponent<AchievementPlatform>();
    platform->Initialize();
}

// The stored value is 1 after a sign-in, 0 after a failure or sign-out, and reads as -1 when
// nothing was stored. Only 1 counts, so a first launch is treated as signed out.
bool AchievementManager::WasSignedIn()
{
    return GetStoredSignIn() == 1;
}

// Platform is null when it was disabled in Initialize, so this and the other forwarding methods
// quietly do nothing in that case.
void AchievementManager::SignIn()
{
    if (Live(platform))
        platform->Authenticate();
}

// Asks the social API for the live state of the local user, unlike WasSignedIn, which reads the
// stored value and can be true before this launch's sign-in has finished.
bool AchievementManager::IsAuthenticated()
{
    TavixEngine::SocialPlatforms::SocialLocalUser* user =
        TavixEngine::SocialPlatforms::SocialApi::get_localUser();
    return user != nullptr && user->get_authenticated();
}

// Needs signedIn, which is set once a sign-in succeeds in this run. The platform then applies its
// own check of the stored flag.
void AchievementManager::OpenPlatformView()
{
    if (signedIn)
        ShowAchievements();
}

void AchievementManager::SignOut()
{
    if (Live(platform))
        platform->SignOut();
}

void AchievementManager::ShowLeaderboards()
{
    if (Live(platform))
        platform->ShowLeaderboards();
}

void AchievementManager::ShowAchievements()
{
    if (Live(platform))
        platform->ShowAchievements();
}

void AchievementManager::ReportScore(int64_t score)
{
    if (Live(platform))
        platform->ReportScore(score);
}

// The definition must not be null, as its id is read at once. The true result says nothing about
// delivery: it is returned with or without a platform.
bool AchievementManager::Complete(AchievementDefinition* definition)
{
    GameLog::Log(String::Concat(String::New(kCompleteLogText), definition->achievementId));
    if (Live(platform))
        platform->ReportProgress(definition, 100.0);
    return true;
}

// Instantiated objects carry the suffix in their names, while the table lists plain ones. Each
// occurrence is removed wherever it stands, so "Gem(Clone)(Clone)" becomes "Gem". After an erase
// the search resumes at the same index, because the following text has moved there.
String* WithoutCloneSuffix(String* name)
{
    std::u16string text(Deref(name)->GetChars(), size_t(name->get_Length()));
    const std::string marker = kObjectNameSuffix;
    const std::u16string wide(marker.begin(), marker.end());
    for (size_t at = text.find(wide); at != std::u16string::npos; at = text.find(wide, at))
        text.erase(at, wide.size());
    return String::New(text.data(), int32_t(text.size()));
}

String* AchievementManager::NormalisedName(GameObject* target)
{
    return WithoutCloneSuffix(target->get_name());
}

// Searches the asset's entries, not the manager's counting copies, so progress made in this run is
// not visible in the result. Null for a null id or no match.
AchievementDefinition* AchievementTable::FindById(String* id)
{
    for (int32_t i = 0; id != nullptr && achievementDefinitions != nullptr &&
                        i < achievementDefinitions->get_Length();
         ++i)
        if (AchievementDefinition* definition = Deref(achievementDefinitions->Data()[i]);
            Same(definition->achievementId, id))
            return definition;
    return nullptr;
}

AchievementDefinition* AchievementTable::FindByObject(TavixEngine::Object* object)
{
    if (!Live(object) || achievementDefinitions == nullptr ||
        achievementDefinitions->get_Length() == 0)
        return nullptr;
    String* name = WithoutCloneSuffix(object->get_name());
    for (int32_t i = 0; i < achievementDefinitions->get_Length(); ++i)
        if (AchievementDefinition* definition = Deref(achievementDefinitions->Data()[i]);
            Holds(definition->objectNames, name))
            return definition;
    return nullptr;
}

// Returns the counting copy, the one whose progress may be changed. The first definition listing
// the name wins, so an object named in two definitions counts towards the earlier one only.
AchievementDefinition* AchievementManager::FindByObjectName(GameObject* target)
{
    if (!Live(target) || definitions == nullptr || definitions->get_Count() == 0)
        return nullptr;
    String* name = NormalisedName(target);
    for (int32_t i = 0; i < definitions->get_Count(); ++i)
        if (AchievementDefinition* definition = definitions->get_Item(i);
            definition != nullptr && Holds(definition->objectNames, name))
            return definition;
    return nullptr;
}

AchievementDefinition* AchievementManager::FindById(String* id)
{
    for (int32_t i = 0; id != nullptr && definitions != nullptr && i < definitions->get_Count();
         ++i)
        if (Same(definitions->get_Item(i)->achievementId, id))
            return definitions->get_Item(i);
    return nullptr;
}

// Only the marker achievement can be blocked; other ids are free to count.
bool AchievementManager::MayCount(String* id)
{
    return Same(id, String::New(kMarkerAchievementId)) ? markerAllowed : true;
}

// With a target of 3 and mode 0, three calls raise progress from 0 to 3 and the third completes
// the achievement. A fourth call stops at the first check, so completion is reported once. A dead
// or null target is logged without a name and matches no definition.
void AchievementManager::CountObject(GameObject* target)
{
    GameLog::Log(
        String::Concat(String::New(kCountLogText), Live(target) ? target->get_name() : nullptr));
    AchievementDefinition* definition = FindByObjectName(target);
    if (definition == nullptr || definition->progressCount >= definition->targetCount)
        return;
    String* name = NormalisedName(target);
    // Mode 0 counts each call, even for the same name. Mode 1 counts a name only if it is not yet
    // in countedNames, so collecting "Gem" twice adds 1. Other modes add nothing.
    const bool counts = (definition->countMode == 0 ||
                         (definition->countMode == 1 && !Holds(definition->countedNames, name))) &&
                        MayCount(definition->achievementId);
    if (counts)
    {
        ++definition->progressCount;
        definition->countedNames->Add(name);
    }
    // Reached with a full count only when this call added the last step, since a definition
    // already full has returned above.
    if (definition->progressCount >= definition->targetCount)
        Complete(definition);
}

int32_t AchievementManager::GetStoredSignIn()
{
    return TavixEngine::PlayerPrefs::GetInt(String::New(kSignInPrefKey), -1);
}

void AchievementManager::SetStoredSignIn(int32_t value)
{
    TavixEngine::PlayerPrefs::SetInt(String::New(kSignInPrefKey), value);
}

// Looks up by the game-center id, not the achievement id used by FindById. An unknown id gives an
// empty string, so callers need no null test.
String* AchievementManager::GetDisplayName(String* gameCenterId)
{
    for (int32_t i = 0; tableEntries != nullptr && i < tableEntries->get_Count(); ++i)
        if (AchievementDefinition* entry = tableEntries->get_Item(i);
            entry != nullptr && Same(entry->gameCenterId, gameCenterId))
            return entry->displayName;
    return String::New("");
}

void AchievementManager::RaiseSignInChanged(bool signedIn_)
{
    if (SignInChanged != nullptr)
        SignInChanged->Invoke(signedIn_);
}

// The marker flag is cleared before counting, so the step that plays the marker object already
// cannot count towards the marker achievement. The name is cleaned first, so
// "AchievementMarker(Clone)" matches too. Nothing here sets the flag back; it stays off for this
// manager's lifetime.
void AchievementManager::OnStepPlayed(GameObject* target)
{
    if (Live(target) && Same(NormalisedName(target), String::New(kMarkerObjectName)))
        markerAllowed = false;
    CountObject(target);
}

void AchievementManager::OnObjectCollected(GameObject* target)
{
    CountObject(target);
}

// A dead announcer is passed on as null, which CountObject accepts.
void AchievementManager::OnAnnounced(SceneAnnouncer* announcer)
{
    CountObject(Live(announcer) ? announcer->get_gameObject() : nullptr);
}

// The total is a float but the platform takes an integer. Rounding is to the nearest, with halves
// away from zero: 1249.5 is reported as 1250, where a plain cast would give 1249.
void AchievementManager::OnScoreSignal()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    const float score = services.totalScore(services.progress());
    ReportScore(static_cast<int64_t>(std::llround(double(score))));
}

// Each handler added here needs its counterpart in Unsubscribe. Calling this twice would attach
// the handlers twice, and one object would then count double.
void AchievementManager::Subscribe()
{
    CollectNotifier::add_Collected(
        GameObjectHandler::Bind<&AchievementManager::OnObjectCollected>(this));
    SceneAnnouncer::add_Announced(
        SceneAnnouncerHandler::Bind<&AchievementManager::OnAnnounced>(this));
    AnimationStep::add_StepPlayed(StepPlayedHandler::Bind<&AchievementManager::OnStepPlayed>(this));
    SwapController::add_Signal(System::Action::Bind<&AchievementManager::OnScoreSignal>(this));
}

// Builds new delegates rather than keeping the old ones; removal finds the match by the same
// method and the same instance.
void AchievementManager::Unsubscribe()
{
    CollectNotifier::remove_Collected(
        GameObjectHandler::Bind<&AchievementManager::OnObjectCollected>(this));
    SceneAnnouncer::remove_Announced(
        SceneAnnouncerHandler::Bind<&AchievementManager::OnAnnounced>(this));
    AnimationStep::remove_StepPlayed(
        StepPlayedHandler::Bind<&AchievementManager::OnStepPlayed>(this));
    SwapController::remove_Signal(System::Action::Bind<&AchievementManager::OnScoreSignal>(this));
}

// Combine returns the joined delegate instead of changing the existing one, so the result has to
// be stored back.
void AchievementManager::add_SignInChanged(System::ActionOf<bool>* handler)
{
    SignInChanged = System::ActionOf<bool>::Combine(SignInChanged, handler);
}

void AchievementManager::remove_SignInChanged(System::ActionOf<bool>* handler)
{
    SignInChanged = System::ActionOf<bool>::Remove(SignInChanged, handler);
}

// The event is null while nobody listens, hence the test. Listeners receive the object this
// component sits on.
void CollectNotifier::NotifyCollected()
{
    if (Collected != nullptr)
        Collected->Invoke(get_gameObject());
}

void CollectNotifier::add_Collected(GameObjectHandler* handler)
{
    Collected = GameObjectHandler::Combine(Collected, handler);
}

void CollectNotifier::remove_Collected(GameObjectHandler* handler)
{
    Collected = GameObjectHandler::Remove(Collected, handler);
}

// Notifies first, while the object still exists under its own name, then swaps the visible body
// for the effect. The object itself stays alive until the delayed DestroyAll.
void CollectibleObject::Collect()
{
    CollectNotifier::NotifyCollected();
    AnalyticsEvents::TagObjectEvent(get_gameObject()->get_name(), String::New(""));
    if (Live(bodyRenderer))
        bodyRenderer->set_enabled(false);
    if (Live(effectObject))
    {
        effectObject->SetActive(true);
        TavixEngine::Transform* effect = effectObject->get_transform();
        // Halves the effect on each axis, for example from 1 to 0.5, while it is still a child and
        // its local scale is relative to the parent. Only then is it detached.
        TavixEngine::Vector3 scale = effect->get_localScale();
        effect->set_localScale(
            TavixEngine::Vector3{scale.x * 0.5f, scale.y * 0.5f, scale.z * 0.5f});
        effect->set_parent(nullptr);
    }
    // The two-second delay leaves the effect time to play before both objects go.
    Invoke(String::New(kDestroyAllMethod), 2.0f);
}

// The effect was detached in Collect, so destroying this object would not take it along; it needs
// its own call.
void CollectibleObject::DestroyAll()
{
    TavixEngine::Object::Destroy(effectObject);
    TavixEngine::Object::Destroy(get_gameObject());
}
}  // namespace Game::Data

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AchievementDefinition, "Game.Data", "Game.Puzzle",
                                 "AchievementDefinition", ACHIEVEMENT_DEFINITION_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AchievementTable, "Game.Data", "Game.Puzzle",
                                 "AchievementTable", ACHIEVEMENT_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::AchievementManager, "Game.Data", "Game.Puzzle",
                                 "AchievementManager", ACHIEVEMENT_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CollectNotifier, "Game.Data", "Game.Puzzle",
                                 "CollectNotifier", COLLECT_NOTIFIER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::CollectibleObject, "Game.Data", "Game.Puzzle",
                                 "CollectibleObject", COLLECTIBLE_OBJECT_MEMBERS);

#pragma once
// The game's achievements. An AchievementTable asset holds the definitions:
// each names the scene objects that count toward it and how many must be
// counted. AchievementManager counts the objects that announce themselves
// (collected objects, scene announcers, played animation steps), reports a definition complete
// once it reaches its target, and reports the score on the board controller's
// signal; everything that talks to the social platform sits in its platform
// component (AchievementPlatform.h), made as a child object unless the
// remote settings switch the platform off. CollectNotifier and
// CollectibleObject are the collectibles it counts.

#include <cstdint>

#include "Game/Board/Shared/SingletonBehaviour.h"
#include "Kits/ClassLibrary/GenericList.h"
#include "Kits/ClassLibrary/SystemAction.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"

namespace TavixEngine
{
class Renderer;
}

namespace Game::Data
{
class AchievementPlatform;
class SceneAnnouncer;

using TextList = System::Collections::Generic::List<System::String*>;

// The texts of the achievements: the table's resource folder and name, the
// id of the definition the marker object stops, the marker object's name,
// the suffix an object's name drops before it is looked up, and the integer
// preference of the stored sign-in.
extern const char* const kAchievementFolder;
extern const char* const kAchievementAssetName;
extern const char* const kMarkerAchievementId;
extern const char* const kMarkerObjectName;
extern const char* const kObjectNameSuffix;
extern const char* const kSignInPrefKey;

#define ACHIEVEMENT_DEFINITION_MEMBERS(X)                                                          \
    X(Flags, kScriptingTypeSerializable)                                                           \
    X(Field, System::String*, displayName, kScriptingFieldPublic)                                  \
    X(Field, System::String*, achievementId, kScriptingFieldPublic)                                \
    X(Field, System::String*, gameCenterId, kScriptingFieldPublic)                                 \
    X(Field, System::String*, altPlatformId, kScriptingFieldPublic)                                \
    /* 0: every listed object counts; 1: each listed name counts once. */                          \
    X(Field, int32_t, countMode, kScriptingFieldPublic)                                            \
    X(Field, TextList*, objectNames, kScriptingFieldPublic)                                        \
    X(Field, System::Object*, firstExtra, kScriptingFieldPublic)                                   \
    X(Field, System::Object*, secondExtra, kScriptingFieldPublic)                                  \
    X(Field, int32_t, targetCount, kScriptingFieldPublic)                                          \
    X(Field, int32_t, progressCount, kScriptingFieldPublic)                                        \
    X(Field, TextList*, countedNames, kScriptingFieldPublic)                                       \
    X(Field, System::Object*, thirdExtra, kScriptingFieldPublic)                                   \
    X(Method, Copy)

class AchievementDefinition : public System::Object
{
    TAVIX_MANAGED_CLASS(AchievementDefinition, System::Object)

    // Every field, with lists of its own (countedNames empty when missing);
    // in count mode 1 the target is the number of names.
    AchievementDefinition* Copy();

    TAVIX_MANAGED_MEMBERS(ACHIEVEMENT_DEFINITION_MEMBERS)
};

using AchievementDefinitionList = System::Collections::Generic::List<AchievementDefinition*>;

// The name with every kObjectNameSuffix taken out.
System::String* WithoutCloneSuffix(System::String* name);

#define ACHIEVEMENT_TABLE_MEMBERS(X)                                                               \
    X(Field, System::String*, leaderboardId, kScriptingFieldPublic)                                \
    X(Field, System::String*, altLeaderboardId, kScriptingFieldPublic)                             \
    X(Field, System::ArrayOf<AchievementDefinition*>*, achievementDefinitions,                     \
      kScriptingFieldPublic)                                                                       \
    X(Methods, FindById, FindByObject)

class AchievementTable : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(AchievementTable, TavixEngine::ScriptableObject)

    // The first definition of the id.
    AchievementDefinition* FindById(System::String* id);
    // The first definition that names the live object (its name without any
    // kObjectNameSuffix); null without definitions.
    AchievementDefinition* FindByObject(TavixEngine::Object* object);

    TAVIX_MANAGED_MEMBERS(ACHIEVEMENT_TABLE_MEMBERS)
};

#define ACHIEVEMENT_MANAGER_MEMBERS(X)                                                             \
    X(Field, System::String*, achievementFolder, kScriptingFieldPublic)                            \
    X(Field, System::String*, achievementAssetName, kScriptingFieldPublic)                         \
    X(Field, AchievementTable*, achievementTable, kScriptingFieldPublic)                           \
    X(Field, AchievementDefinitionList*, tableEntries, kScriptingFieldPublic)                      \
    X(Field, AchievementDefinitionList*, definitions, kScriptingFieldPublic)                       \
    X(Field, AchievementPlatform*, platform, kScriptingFieldPublic)                                \
    X(Field, bool, markerAllowed, kScriptingFieldPublic)                                           \
    X(Field, bool, signedIn, kScriptingFieldPublic)                                                \
    X(Field, bool, platformEnabled, kScriptingFieldPublic)                                         \
    X(Static, System::ActionOf<bool>*, SignInChanged, kScriptingFieldPrivate)                      \
    X(Constructor)                                                                                 \
    X(Methods, OnDestroy, Initialize, WasSignedIn, SignIn, get_IsSignedIn, IsAuthenticated,        \
      OpenPlatformView, SignOut, ShowLeaderboards, ShowAchievements, ReportScore, Complete,        \
      CountObject, FindByObjectName, FindById, MayCount, GetStoredSignIn, SetStoredSignIn,         \
      GetDisplayName, RaiseSignInChanged, OnStepPlayed, OnObjectCollected, OnAnnounced,            \
      OnScoreSignal, Subscribe, Unsubscribe)                                                       \
    X(Event, SignInChanged)

class AchievementManager : public Game::Board::SingletonBehaviour<AchievementManager>
{
    TAVIX_MANAGED_CLASS(AchievementManager, Game::Board::SingletonBehaviour<AchievementManager>)

    void ctor();
    // The engine's message when the manager goes: the handlers removed.
    void OnDestroy();

    // Virtual operations, in their slot order.
    // Once: the platform switch, the table and its working copies, the
    // handlers, and the platform component unless switched off.
    virtual void Initialize();
    // Whether the stored sign-in is 1.
    virtual bool WasSignedIn();

    void SignIn();
    void SignOut();
    bool get_IsSignedIn() { return signedIn; }
    // Whether the social API's local player is authenticated.
    static bool IsAuthenticated();
    // The platform's own view (its achievements) for a signed-in player.
    void OpenPlatformView();
    void ShowLeaderboards();
    void ShowAchievements();
    void ReportScore(int64_t score);
    bool Complete(AchievementDefinition* definition);
    void CountObject(TavixEngine::GameObject* target);
    AchievementDefinition* FindByObjectName(TavixEngine::GameObject* target);
    AchievementDefinition* FindById(System::String* id);
    bool MayCount(System::String* id);
    int32_t GetStoredSignIn();
    void SetStoredSignIn(int32_t value);
    // The display name of the first table entry with the game-center id; empty when none.
    System::String* GetDisplayName(System::String* gameCenterId);
    void RaiseSignInChanged(bool signedIn);

    void OnStepPlayed(TavixEngine::GameObject* target);
    void OnObjectCollected(TavixEngine::GameObject* target);
    // The announcer's game object counts.
    void OnAnnounced(SceneAnnouncer* announcer);
    void OnScoreSignal();
    void Subscribe();
    void Unsubscribe();

    static void add_SignInChanged(System::ActionOf<bool>* handler);
    static void remove_SignInChanged(System::ActionOf<bool>* handler);

    TAVIX_MANAGED_MEMBERS(ACHIEVEMENT_MANAGER_MEMBERS)

    // The name without the suffix text.
    static System::String* NormalisedName(TavixEngine::GameObject* target);
};

using GameObjectHandler = System::ActionOf<TavixEngine::GameObject*>;

#define COLLECT_NOTIFIER_MEMBERS(X)                                                                \
    X(Static, GameObjectHandler*, Collected, kScriptingFieldPrivate)                               \
    X(Methods, OnMouseDown, NotifyCollected)                                                       \
    X(Event, Collected)

class CollectNotifier : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(CollectNotifier, TavixEngine::MonoBehaviour)

    // The collectible is taken when the player taps it.
    void OnMouseDown() { NotifyCollected(); }
    // Raises Collected with the own game object.
    virtual void NotifyCollected();

    static void add_Collected(GameObjectHandler* handler);
    static void remove_Collected(GameObjectHandler* handler);

    TAVIX_MANAGED_MEMBERS(COLLECT_NOTIFIER_MEMBERS)
};

#define COLLECTIBLE_OBJECT_MEMBERS(X)                                                              \
    X(Field, TavixEngine::GameObject*, effectObject, kScriptingFieldPublic)                        \
    X(Field, TavixEngine::Renderer*, bodyRenderer, kScriptingFieldPublic)                          \
    X(Methods, Collect, DestroyAll)

class CollectibleObject : public CollectNotifier
{
    TAVIX_MANAGED_CLASS(CollectibleObject, CollectNotifier)

    // Counted and reported; the body hidden, the effect shown at half scale
    // on its own, and both gone 2 seconds later.
    void NotifyCollected() override { Collect(); }
    void Collect();
    void DestroyAll();

    TAVIX_MANAGED_MEMBERS(COLLECTIBLE_OBJECT_MEMBERS)
};
}  // namespace Game::Data

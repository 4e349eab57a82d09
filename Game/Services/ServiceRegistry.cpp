/*
 * Runs the outside services as one map of adapters and gathers the figures of a level attempt
 * between its start and end reports. Initialise builds the map and Context and hooks CountMove
 * into the board's reports; until then both are null and the methods here that use them skip that
 * part of their work. LevelStarted opens an attempt, CountMove and the setters fill it in, and
 * LevelFinished reports it before a new one replaces it.
 */
#include "Game/Services/ServiceRegistry.h"

#include "Game/Services/AnalyticsReports.h"

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Goals/LimitKinds.h"
#include "Game/Board/Shared/BoardReports.h"
#include "Game/Data/Achievements/Achievements.h"
#include "Game/Data/Records/AnalyticsRecords.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Json/JsonNode.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"

namespace Game::Services
{
using namespace Game::Board;
using namespace Game::Json;
using namespace Game::ServiceAdapters;
using namespace Game::Data;

void ServiceRegistry::OnApplicationPause(bool paused)
{
    if (!paused)
        ResumeAdapters();
}

void ServiceRegistry::OnDestroy()
{
    SingletonBehaviour<ServiceRegistry>::OnDestroy();
    // MoveCounter is static and outlives this object, so the handler has to leave or the board
    // would go on calling a destroyed registry. The freshly bound delegate matches the installed
    // one because delegates compare by target and method.
    BoardReports::MoveCounter = CountHandler::Remove(
        BoardReports::MoveCounter, CountHandler::Bind<&ServiceRegistry::CountMove>(this));
}

void ServiceRegistry::Initialise()
{
    if (initialised)
        return;
    // Set before the work, so a call that comes back here during the set-up returns at once
    // instead of building a second map.
    initialised = true;
    // The order matters: InitialiseAdapters walks the map that CreateAdapters fills, and the
    // resume comes last so that no adapter is resumed before its Initialize.
    CreateAdapters();
    InitialiseAdapters();
    ResumeAdapters();
    BoardReports::MoveCounter = CountHandler::Bind<&ServiceRegistry::CountMove>(this);
}

void ServiceRegistry::CreateAdapters()
{
    Adapters = New<AdapterMap>();
    Adapters->Add(ServiceKey::SessionAnalytics, New<SessionAnalyticsAdapter>());
    Adapters->Add(ServiceKey::Analytics, New<AnalyticsService>());
    Adapters->Add(ServiceKey::SocialNetwork, New<SocialNetworkAdapter>());
    Adapters->Add(ServiceKey::Ads, New<AdsAdapter>());
    Context = New<AnalyticsRecords>();
    Context->Reset();
}

void ServiceRegistry::InitialiseAdapters()
{
    if (Adapters == nullptr)
        return;
    for (auto entry : *Adapters)
        entry.value->Initialize();
}

void ServiceRegistry::ResumeAdapters()
{
    if (Adapters == nullptr)
        return;
    for (auto entry : *Adapters)
        if (entry.value->enabled)
            entry.value->Resume();
}

ServiceAdapter* ServiceRegistry::Get(ServiceKey key)
{
    ServiceAdapter* adapter = nullptr;
    if (Adapters != nullptr)
        Adapters->TryGetValue(key, adapter);
    return adapter;
}

// Unlike NotifyAdapters, this walk does not test enabled, so a configuration also reaches an
// adapter that is switched off.
void ServiceRegistry::ConfigureAdapters(JsonNode* config)
{
    if (JsonNode::IsMissing(config) || Adapters == nullptr)
        return;
    for (auto entry : *Adapters)
        entry.value->ApplyConfig(config);
}

void ServiceRegistry::NotifyAdapters(System::Object* first, System::Object* second)
{
    if (Adapters == nullptr)
        return;
    for (auto entry : *Adapters)
        if (entry.value->enabled)
            entry.value->Notify(first, second);
}

void ServiceRegistry::LevelStarted(int32_t level)
{
    if (Context == nullptr)
        return;
    // The attempt begins even when the level turns out to have no limit; in that case the method
    // ends below without a start report.
    Context->StartAttempt(level);
    SwapController* controller = SwapController::get_Instance();
    LevelLimit* limit = controller != nullptr ? controller->get_Limit() : nullptr;
    if (!TavixEngine::Object::op_Implicit(limit))
        return;
    // Stays 0 for a limit that counts neither steps nor moves.
    float allowance = 0.0f;
    if (auto* steps = As<StepLimit>(limit))
        allowance = steps->Allowance;
    else if (auto* moves = As<MoveLimit>(limit))
        allowance = moves->Allowance;
    LevelAttemptStats* attempt = Context->attempt;
    attempt->SetLimitStart(allowance);
    attempt->startTime = System::DateTime::get_Now().ToUniversalTime();
    LevelReports::ReportLevelStart(level);
    // After the report, which sees no moves left yet.
    attempt->limitLeft = static_cast<int32_t>(allowance);
}

void ServiceRegistry::LevelFinished(int32_t level)
{
    // The report comes first, because NewAttempt begins the figures anew.
    LevelReports::ReportLevelEnd(level);
    if (Context != nullptr)
        Context->NewAttempt();
}

void ServiceRegistry::SetLevelOutcome(System::String* outcome)
{
    if (Context != nullptr && Context->attempt != nullptr)
        Context->attempt->SetSourceText(outcome);
}

void ServiceRegistry::SetLevelScore(float score)
{
    if (Context != nullptr && Context->attempt != nullptr)
        Context->attempt->extraValue = score;
}

void ServiceRegistry::CountMove(int32_t movesLeft)
{
    SwapController* controller = SwapController::get_Instance();
    if (!TavixEngine::Object::op_Implicit(controller) || controller->get_InputLocked() ||
        Context == nullptr || Context->attempt == nullptr)
        return;
    // A negative count still counts the move but leaves limitLeft as it was: after 12, a call with
    // -1 adds a move and keeps 12, while a call with 0 stores 0.
    Context->attempt->CountMove();
    if (movesLeft >= 0)
        Context->attempt->limitLeft = movesLeft;
}

void ServiceRegistry::CountBoosterUse()
{
    if (Context != nullptr && Context->attempt != nullptr)
        Context->attempt->CountOffer();
    StoreReports::ReportBoosterMoves();
}

LevelResultRecord* ServiceRegistry::StampAttempts(LevelResultRecord* result)
{
    if (result == nullptr || Context == nullptr || Context->attemptCounter == nullptr)
        return result;
    // A count of 0 is written as 1 and a count of 3 as 3. The counter is replaced afterwards, so
    // the same attempts are not written into a second result. The record passed in is also the one
    // returned.
    const int32_t count = Context->attemptCounter->count;
    result->Attempts = count == 0 ? 1 : count;
    Context->attemptCounter = New<AttemptCounter>();
    return result;
}
}  // namespace Game::Services

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Services::ServiceRegistry, "Game.Data", "Game.Puzzle",
                                 "ServiceRegistry", SERVICE_REGISTRY_MEMBERS);

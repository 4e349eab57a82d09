/*
 * Tracks the fingers that are down and groups near ones, doing the work only when asked. Both
 * getters go through Refresh, which on the first call in a frame rebuilds the finger list from the
 * touches and hands it to the cluster manager. Awake must run before either getter, as it creates
 * the manager.
 */
#include "GameKits/Gestures/FingerTracking.h"

#include <string>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/Input.h"
#include "ScriptInterface/ScriptingAPI/Time.h"

namespace Tavix::Gestures
{
FingerGestures* FingerGestures::Instance = nullptr;

System::String* Finger::ToString()
{
    const std::string text = "Finger " + std::to_string(Index);
    return System::String::New(text.c_str(), text.size());
}

void FingerClusterManager::ctor()
{
    ClusterRadius = 200.0f;
    // Both lists exist from the start, so Previous is an empty list, not null, after the first
    // Update.
    Clusters = New<ClusterList>();
    Previous = New<ClusterList>();
}

void FingerClusterManager::Update(FingerList* fingers)
{
    Previous = Clusters;
    Clusters = New<ClusterList>();
    // Squared lengths are compared to spare a square root: a radius of 200 gives 40000, and a gap
    // of exactly 200 still joins.
    const float reach = ClusterRadius * ClusterRadius;
    for (int32_t i = 0; i < fingers->get_Count(); ++i)
    {
        Finger* finger = fingers->get_Item(i);
        FingerCluster* joined = nullptr;
        // Clusters are not merged. With radius 200 and fingers at x = 0, 300 and 150, the first
        // two open clusters 0 and 1, and the third joins 0 though it is also near 1.
        for (int32_t c = 0; c < Clusters->get_Count() && joined == nullptr; ++c)
            for (int32_t f = 0; f < Clusters->get_Item(c)->Fingers->get_Count(); ++f)
            {
                const TavixEngine::Vector2 d =
                    Clusters->get_Item(c)->Fingers->get_Item(f)->Position - finger->Position;
                if (d.x * d.x + d.y * d.y <= reach)
                {
                    joined = Clusters->get_Item(c);
                    break;
                }
            }
        if (joined == nullptr)
        {
            joined = New<FingerCluster>();
            joined->Id = Clusters->get_Count();
            joined->Fingers = New<FingerList>();
            Clusters->Add(joined);
        }
        joined->Fingers->Add(finger);
    }
}

void FingerGestures::Awake()
{
    Instance = this;
    Fingers = New<FingerList>();
    ClusterManager = New<FingerClusterManager>();
    // Matches no real frame count, so the first getter call reads the touches.
    readFrame = -1;
}

void FingerGestures::OnDestroy()
{
    // A newer instance may have taken the slot in its Awake and must keep it.
    if (Instance == this)
        Instance = nullptr;
}

FingerList* FingerGestures::get_Fingers()
{
    Refresh();
    return Fingers;
}

FingerClusterManager* FingerGestures::get_ClusterManager()
{
    Refresh();
    return ClusterManager;
}

void FingerGestures::Refresh()
{
    const int32_t frame = TavixEngine::Time::get_frameCount();
    if (frame == readFrame)
        return;
    readFrame = frame;
    // New lists and fingers are made at each read, so lists handed out earlier stay unchanged, and
    // Items does not carry over.
    Fingers = New<FingerList>();
    const int32_t count = TavixEngine::Input::get_touchCount();
    for (int32_t i = 0; i < count && Fingers->get_Count() < MaxFingers; ++i)
    {
        TavixEngine::Touch touch = TavixEngine::Input::GetTouch(i);
        const TavixEngine::TouchPhase phase = touch.get_phase();
        // Lifted touches take no index and do not count towards MaxFingers.
        if (phase == TavixEngine::TouchPhase::Ended || phase == TavixEngine::TouchPhase::Canceled)
            continue;
        auto* finger = New<Finger>();
        finger->Index = Fingers->get_Count();
        finger->FingerId = touch.get_fingerId();
        finger->Position = touch.get_position();
        finger->Phase = int32_t(phase);
        finger->Items = New<System::Collections::Generic::List<System::Object*>>();
        Fingers->Add(finger);
    }
    ClusterManager->Update(Fingers);
}
}  // namespace Tavix::Gestures

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::Finger, "Tavix.Gestures", "Tavix.Gestures",
                                 "Finger", FINGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::FingerCluster, "Tavix.Gestures", "Tavix.Gestures",
                                 "FingerCluster", FINGER_CLUSTER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::FingerClusterManager, "Tavix.Gestures",
                                 "Tavix.Gestures", "FingerClusterManager",
                                 FINGER_CLUSTER_MANAGER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Tavix::Gestures::FingerGestures, "Tavix.Gestures",
                                 "Tavix.Gestures", "FingerGestures", FINGER_GESTURES_MEMBERS);

#pragma once
// The gesture kit's finger tracking: FingerGestures, the kit's one live
// instance in a scene, lists the fingers that are down (from the engine's
// touches, at most MaxFingers of them, read again once per frame on first
// use) and groups them in its cluster manager: a finger joins the first
// cluster that holds a finger within ClusterRadius pixels of it, else it
// opens a new one; ids count from 0 in finger order each frame, and the
// previous frame's clusters stay in a second list.

#include <cstdint>

#include "Platform/ClassLibrary/GenericList.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Vector.h"

namespace Tavix::Gestures
{
class Finger : public System::Object
{
    TAVIX_MANAGED_CLASS(Finger, System::Object)

    // "Finger N", N its index among the tracked fingers.
    System::String* ToString() override;

    int32_t Index;
    int32_t FingerId;
    // Screen pixels, origin at the bottom left.
    TavixEngine::Vector2 Position;
    // The touch's phase: 0 began, 1 moved, 2 stationary.
    int32_t Phase;
    // What scripts attached to the finger.
    System::Collections::Generic::List<System::Object*>* Items;
};

using FingerList = System::Collections::Generic::List<Finger*>;

class FingerCluster : public System::Object
{
    TAVIX_MANAGED_CLASS(FingerCluster, System::Object)

    int32_t Id;
    FingerList* Fingers;
};

using ClusterList = System::Collections::Generic::List<FingerCluster*>;

class FingerClusterManager : public System::Object
{
    TAVIX_MANAGED_CLASS(FingerClusterManager, System::Object)

    void ctor();
    // The clusters of the fingers; the last ones become Previous.
    void Update(FingerList* fingers);

    float ClusterRadius;
    ClusterList* Clusters;
    ClusterList* Previous;
};

class FingerGestures : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(FingerGestures, TavixEngine::MonoBehaviour)

    void ctor() { MaxFingers = 5; }
    void Awake();
    void OnDestroy();
    // The fingers down this frame.
    FingerList* get_Fingers();
    FingerClusterManager* get_ClusterManager();
    int32_t get_MaxFingers() { return MaxFingers; }

    // The live instance, or null.
    static FingerGestures* get_Instance() { return Instance; }

    int32_t MaxFingers;
    FingerList* Fingers;
    FingerClusterManager* ClusterManager;
    int32_t readFrame;

    static FingerGestures* Instance;

private:
    void Refresh();
};
}  // namespace Tavix::Gestures

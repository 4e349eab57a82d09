#pragma once
// The gesture kit's finger tracking: FingerGestures, the kit's one live
// instance in a scene, lists the fingers that are down (from the engine's
// touches, at most MaxFingers of them, read again once per frame on first
// use) and groups them in its cluster manager: a finger joins the first
// cluster that holds a finger within ClusterRadius pixels of it, else it
// opens a new one; ids count from 0 in finger order each frame, and the
// previous frame's clusters stay in a second list.

#include <cstdint>

#include "Kits/ClassLibrary/GenericList.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Vector.h"

namespace Tavix::Gestures
{
#define FINGER_MEMBERS(X)                                                                          \
    X(Field, int32_t, Index, kScriptingFieldPublic)                                                \
    X(Field, int32_t, FingerId, kScriptingFieldPublic)                                             \
    /* Screen pixels, origin at the bottom left. */                                                \
    X(Field, TavixEngine::Vector2, Position, kScriptingFieldPublic)                                \
    /* The touch's phase: 0 began, 1 moved, 2 stationary. */                                       \
    X(Field, int32_t, Phase, kScriptingFieldPublic)                                                \
    /* What scripts attached to the finger. */                                                     \
    X(Field, System::Collections::Generic::List<System::Object*>*, Items, kScriptingFieldPublic)

class Finger : public System::Object
{
    TAVIX_MANAGED_CLASS(Finger, System::Object)

    // "Finger N", N its index among the tracked fingers.
    System::String* ToString() override;

    TAVIX_MANAGED_MEMBERS(FINGER_MEMBERS)
};

using FingerList = System::Collections::Generic::List<Finger*>;

#define FINGER_CLUSTER_MEMBERS(X)                                                                  \
    X(Field, int32_t, Id, kScriptingFieldPublic)                                                   \
    X(Field, FingerList*, Fingers, kScriptingFieldPublic)

class FingerCluster : public System::Object
{
    TAVIX_MANAGED_CLASS(FingerCluster, System::Object)

    TAVIX_MANAGED_MEMBERS(FINGER_CLUSTER_MEMBERS)
};

using ClusterList = System::Collections::Generic::List<FingerCluster*>;

#define FINGER_CLUSTER_MANAGER_MEMBERS(X)                                                          \
    X(Constructor)                                                                                 \
    X(Field, float, ClusterRadius, kScriptingFieldPublic)                                          \
    X(Field, ClusterList*, Clusters, kScriptingFieldPublic)                                        \
    X(Field, ClusterList*, Previous, kScriptingFieldPublic)                                        \
    X(Method, Update)

class FingerClusterManager : public System::Object
{
    TAVIX_MANAGED_CLASS(FingerClusterManager, System::Object)

    void ctor();
    // The clusters of the fingers; the last ones become Previous.
    void Update(FingerList* fingers);

    TAVIX_MANAGED_MEMBERS(FINGER_CLUSTER_MANAGER_MEMBERS)
};

#define FINGER_GESTURES_MEMBERS(X)                                                                 \
    X(Constructor)                                                                                 \
    X(Field, int32_t, MaxFingers, kScriptingFieldPublic)                                           \
    X(Field, FingerList*, Fingers, kScriptingFieldPrivate)                                         \
    X(Field, FingerClusterManager*, ClusterManager, kScriptingFieldPrivate)                        \
    X(Field, int32_t, readFrame, kScriptingFieldPrivate)                                           \
    X(Static, FingerGestures*, Instance, kScriptingFieldPrivate)                                   \
    X(Method, Awake, kScriptingMethodPrivate)                                                      \
    X(Method, OnDestroy, kScriptingMethodPrivate)                                                  \
    X(Methods, get_Fingers, get_ClusterManager)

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

    TAVIX_MANAGED_MEMBERS(FINGER_GESTURES_MEMBERS)

private:
    void Refresh();
};
}  // namespace Tavix::Gestures

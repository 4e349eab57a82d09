#pragma once
// What engine initialisation does for classes, once per benchmark process:
// classes registered and initialised, the message registry created, the
// managers' classes found and the message handlers resolved. Benchmark classes
// register before that.

#include <cstdint>

void EnsureClassesRegistered();

// A component that counts the "OnTransformChanged" messages it receives.
enum
{
    kBenchmarkListenerClassID = 290
};
int& TransformChangedCount();

// A behaviour whose Update counts its calls; it joins no list by itself.
enum
{
    kBenchmarkBehaviourClassID = 292
};
class Behaviour;
struct BehaviourListNode;
BehaviourListNode& BenchmarkBehaviourUpdateNode(Behaviour& behaviour);
int64_t& BehaviourUpdateCount();

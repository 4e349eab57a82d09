#pragma once
// Class IDs of the classes that tests and benchmarks register beside the
// engine's. Every one is written here and nowhere else; a new test class takes
// a free ID and one more row. The build fails when an ID lies outside the
// registry's tables, belongs to an engine class (ClassIDTable.def) or is
// listed twice.

#include "Runtime/ObjectTypes/ClassIDs.h"

// X(name, class ID): the enumerator is k<name>ClassID.
#define TAVIX_TEST_CLASS_IDS(X)                                                                    \
    /* The object-model tests (Runtime/ObjectModel/Tests/TestClasses.h). */                        \
    X(TestBase, 277)                                                                               \
    X(TestDerived, 278)                                                                            \
    X(TestSibling, 282)                                                                            \
    X(TestAbstract, 283)                                                                           \
    X(TestNoInstance, 284)                                                                         \
    X(TestNamed, 285)                                                                              \
    X(TestLevelManager, 286)                                                                       \
    /* Registered twice, in a child process, by the class registry tests. */                       \
    X(TestReregistered, 296)                                                                       \
    /* The scene tests (Runtime/ObjectModel/Tests/SceneTestClasses.h). */                          \
    X(TestComponent, 287)                                                                          \
    X(TestQuietComponent, 288)                                                                     \
    X(TestManager, 289)                                                                            \
    X(TestLinkComponent, 291)                                                                      \
    /* The behaviour tests (Runtime/ObjectModel/Tests/BehaviourTestClasses.h). */                  \
    X(TestBehaviour, 292)                                                                          \
    /* The serialization tests (Runtime/Serialize/Tests/SerializeTestSupport.h); */                \
    /* the seed corpus of the serialized-file reader stores these two. */                          \
    X(TestReferrer, 280)                                                                           \
    X(TestNamedAsset, 281)                                                                         \
    /* The persistent manager's tests (the same header). */                                        \
    X(TestLoadAsset, 297)                                                                          \
    /* The shader tests (Runtime/Shaders/Tests/ShaderTestSupport.h). */                            \
    X(TestTexture, 276)                                                                            \
    /* The mesh tests (Runtime/Mesh/Tests/MeshTestSupport.h). */                                   \
    X(TestMeshUser, 275)                                                                           \
    /* The animation asset tests (Runtime/Animation/Assets/Tests). */                              \
    X(TestAnimationUser, 267)                                                                      \
    /* The property binding tests (Runtime/Animation/Binding/Tests/World). */                      \
    X(TestBindingSubject, 262)                                                                     \
    X(TestBindingSubjectDerived, 263)                                                              \
    /* The animator frame tests (Runtime/Animation/Animator/Tests/World). */                       \
    X(TestRootMotionTaker, 266)                                                                    \
    /* The legacy curve binding tests (Runtime/Animation/Legacy/Tests/World). */                   \
    X(TestLegacyRenderer, 264)                                                                     \
    /* The script renderer tests (ScriptInterface/ScriptingAPI/Tests/World). */                    \
    X(TestScriptRenderer, 265)                                                                     \
    /* The canvas tests (ScriptInterface/UI/Tests/CanvasTestSupport.h). */                         \
    X(TestDimensionsListener, 268)                                                                 \
    /* The 3D physics tests (Runtime/Dynamics/Tests/DynamicsTestSupport.h). */                     \
    X(TestPhysicsListener, 270)                                                                    \
    /* The 2D physics tests (Runtime/Physics2D/Tests/Physics2DTestSupport.h). */                   \
    X(TestPhysics2DListener, 259)                                                                  \
    /* The terrain tests (Runtime/Terrain/Tests/TerrainTestSupport.h). */                          \
    X(TestTerrainListener, 274)                                                                    \
    /* The player's tests (Runtime/Player/Tests/PlayerTestEngine.cpp). */                          \
    X(TestPlayerListener, 299)                                                                     \
    /* The network manager's tests (Runtime/Network/Tests/NetworkTestWorld.cpp). */                \
    X(TestNetworkListener, 269)                                                                    \
    /* The benchmarks (Benchmarks/Core/BenchmarkClasses.h, Benchmarks/Serialize). */               \
    X(BenchmarkPart, 293)                                                                          \
    X(BenchmarkListener, 294)                                                                      \
    X(BenchmarkBehaviour, 295)                                                                     \
    X(BenchmarkAsset, 279)

enum TestClassID : int
{
#define TAVIX_TEST_CLASS_ENUMERATOR(name, id) k##name##ClassID = id,
    TAVIX_TEST_CLASS_IDS(TAVIX_TEST_CLASS_ENUMERATOR)
#undef TAVIX_TEST_CLASS_ENUMERATOR
};

namespace TestClassIDDetail
{
constexpr int kEngineClassIDs[] = {
#define CLASS_ROW(id, name, base, abstract, registeredBy, callbacks) id,
#include "Runtime/ObjectTypes/ClassIDTable.def"
#undef CLASS_ROW
};

constexpr int kTestClassIDs[] = {
#define TAVIX_TEST_CLASS_ID(name, id) id,
    TAVIX_TEST_CLASS_IDS(TAVIX_TEST_CLASS_ID)
#undef TAVIX_TEST_CLASS_ID
};

template <size_t N>
constexpr int CountOf(const int (&ids)[N], int id)
{
    int count = 0;
    for (int listed : ids)
        count += listed == id;
    return count;
}

constexpr bool IsFreeID(int id)
{
    return id >= 0 && id < kClassIDCount && CountOf(kEngineClassIDs, id) == 0 &&
           CountOf(kTestClassIDs, id) == 1;
}
}  // namespace TestClassIDDetail

#define TAVIX_CHECK_TEST_CLASS_ID(name, id)                                                        \
    static_assert(TestClassIDDetail::IsFreeID(id),                                                 \
                  "test class " #name " needs a class ID of its own: outside the tables, an "      \
                  "engine class's or another test class's");
TAVIX_TEST_CLASS_IDS(TAVIX_CHECK_TEST_CLASS_ID)
#undef TAVIX_CHECK_TEST_CLASS_ID

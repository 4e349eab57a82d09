#include <gtest/gtest.h>

#include <thread>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingThreads.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"

namespace
{
// A scene of one game object with a script component, and its script asset,
// written to a file and loaded as a scene on a thread of its own: the component's managed
// instance is made while it is read there, its fields are read into it, and it
// wakes on the main thread.
TEST_F(ScriptComponentTest, AScriptComponentLoadedOnTheLoadingThreadWakesWhenIntegrated)
{
    TestPersistentManager manager;
    TestTempDirectory folder;
    const std::string path = folder / "scene";

    MonoScript* script = CreateMonoScriptForClass(TestWorld::GameClass("Recorder"));
    script->SetExecutionOrder(5);
    GameObject& written = NewGameObject("Loaded");
    EngineString error;
    auto* writtenScript = static_cast<MonoBehaviour*>(
        AddComponentWithoutChecks(written, ClassID(MonoBehaviour), nullptr, script, &error));
    static_cast<ScriptTests::Recorder*>(writtenScript->GetInstance())->score = 42;
    SerializedFileContents file{path, {}};
    file.objects.push_back({1, script});
    file.objects.push_back({2, &written});
    for (int i = 0; i < written.GetComponentCount(); ++i)
        file.objects.push_back({int64_t(3 + i), &written.GetComponentAtIndex(i)});
    ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
    DestroyObjectImmediate(&written);
    DestroySingleObject(script);
    TakeLog();

    PersistentManager& persistent = GetPersistentManager();
    dynamic_array<int> ids(kMemTempAlloc);
    FileLoadResult result = FileLoadResult::kFailed;
    std::thread loader(
        [&]
        {
            AttachCurrentThreadToScripts(ScriptingDomainGet());
            LoadProgress progress;
            result = persistent.LoadFileCompletelyThreaded(
                path, nullptr, ids, -1, PersistentManager::kLoadFlagFreshInstanceIDs, progress);
            DetachCurrentThreadFromScripts();
        });
    loader.join();
    ASSERT_EQ(result, FileLoadResult::kLoaded);
    EXPECT_EQ(TakeLog(), Lines{});  // nothing wakes on the loading side
    persistent.IntegrateAllThreadedObjects();
    EXPECT_EQ(TakeLog(), (Lines{"Loaded.Awake", "Loaded.OnEnable"}));

    MonoBehaviour* loaded = nullptr;
    for (int id : ids)
        if (Object* object = Object::IDToPointer(id);
            object->GetClassID() == ClassID(MonoBehaviour))
            loaded = static_cast<MonoBehaviour*>(object);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(loaded->GetInstance()), TestWorld::GameClass("Recorder"));
    EXPECT_EQ(static_cast<ScriptTests::Recorder*>(loaded->GetInstance())->score, 42);
    EXPECT_EQ(GetScriptExecutionOrder(loaded->GetInstanceID()), 5);
    EXPECT_EQ(loaded->GetGameObject().QueryComponentOfClassOrScript(ClassID(MonoBehaviour),
                                                                    loaded->GetScript().Deref()),
              loaded);
    m_GameObjects.push_back(loaded->GetGameObject().GetInstanceID());
    Frame();
    EXPECT_EQ(TakeLog(),
              (Lines{"Loaded.Start", "Loaded.FixedUpdate", "Loaded.Update", "Loaded.LateUpdate"}));
}

// The loader's producer gives a component its script and instance before its
// data is read; the read of the same script then keeps that instance.
TEST_F(ScriptComponentTest, TheProducerMakesTheInstanceBeforeTheRead)
{
    MonoScript* script = CreateMonoScriptForClass(TestWorld::GameClass("Runner"));
    auto* behaviour = static_cast<MonoBehaviour*>(
        CreateObjectFromClassID(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
    MonoBehaviour::ProduceForLoad(*behaviour, script->GetInstanceID(), script);
    ScriptingObjectPtr instance = behaviour->GetInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(instance), TestWorld::GameClass("Runner"));
    behaviour->SetScript(script);
    EXPECT_EQ(behaviour->GetInstance(), instance);
    DestroySingleObject(behaviour);
    DestroySingleObject(script);
}
}  // namespace

// A game script loads the next level in the background, as the player loop
// steps it: it holds the load back at nine tenths for a few frames, then lets
// it replace the scene, whose own script announces itself from Awake.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ObjectModel/BehaviourManager.h"
#include "Runtime/Player/Tests/LevelLoadingFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Streaming/PreloadManager.h"
#include "Runtime/Testing/TestScriptManager.h"
#include "ScriptInterface/ScriptingAPI/Application.h"
#include "ScriptInterface/ScriptingAPI/AsyncOperation.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/Debug.h"

namespace LevelScripts
{
// The progress the loader saw in each frame before it allowed activation.
std::vector<float> g_Progress;

#define LOADER_MEMBERS(X)                                                                          \
    X(Field, TavixEngine::AsyncOperation*, operation, kScriptingFieldPrivate)                      \
    X(Field, int32_t, framesHeld, kScriptingFieldPrivate)                                          \
    X(Method, Update)

// Starts loading "Game" in its first frame with activation held back; once the
// load waits at nine tenths it lets three more frames pass, then allows it.
class Loader : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Loader, TavixEngine::MonoBehaviour)

    void Update()
    {
        if (operation == nullptr)
        {
            operation = TavixEngine::Application::LoadLevelAsync(System::String::New("Game"));
            operation->set_allowSceneActivation(false);
            return;
        }
        if (operation->get_allowSceneActivation())
            return;
        float progress = operation->get_progress();
        g_Progress.push_back(progress);
        if (progress >= 0.9f && ++framesHeld == 3)
            operation->set_allowSceneActivation(true);
    }

    TAVIX_MANAGED_MEMBERS(LOADER_MEMBERS)
};

#define ANNOUNCER_MEMBERS(X) X(Method, Awake)

// Logs the level it woke in.
class Announcer : public TavixEngine::MonoBehaviour
{
    TAVIX_MANAGED_CLASS(Announcer, TavixEngine::MonoBehaviour)

    void Awake()
    {
        std::string line =
            "level loaded " + std::to_string(TavixEngine::Application::get_loadedLevel());
        TavixEngine::Debug::Log(System::String::New(line.c_str()));
    }

    TAVIX_MANAGED_MEMBERS(ANNOUNCER_MEMBERS)
};
}  // namespace LevelScripts

TAVIX_MANAGED_CLASS_REGISTRATION(LevelScripts::Loader, "Assembly-Game", "Game", "Loader",
                                 LOADER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(LevelScripts::Announcer, "Assembly-Game", "Game", "Announcer",
                                 ANNOUNCER_MEMBERS);

namespace
{
using namespace LevelTests;

class ScriptLevelLoadTest : public LevelLoadingTest
{
protected:
    // The player's script manager, made from code with no assemblies, opens
    // the game's for the test and closes them again after it.
    void SetUp() override
    {
        LevelLoadingTest::SetUp();
        MonoManager& manager = *GetMonoManager();
        m_PlayerAssemblies = manager.GetAssemblyNames();
        manager.GetAssemblyNames() = {"TavixEngine.dll", "", "Assembly-Game.dll"};
        AwakeTestScriptManager(manager);
        LevelScripts::g_Progress.clear();
    }

    void TearDown() override
    {
        {
            ConsoleCapture quiet;
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        }
        LevelLoadingTest::TearDown();
        MonoManager& manager = *GetMonoManager();
        manager.GetAssemblyNames() = m_PlayerAssemblies;
        AwakeTestScriptManager(manager);
    }

    static ScriptingClassPtr GameClass(const char* name)
    {
        return ScriptingClassFromImage(ScriptRuntimeFindImage("Assembly-Game"), "Game", name);
    }

    // Writes "Game" as one root object with an announcer script beside the
    // level's plain objects.
    static void WriteGameLevelWithAnnouncer()
    {
        ConsoleCapture quiet;  // the announcer wakes here too
        MonoScript* script = CreateMonoScriptForClass(GameClass("Announcer"));
        ASSERT_NE(script, nullptr);
        GameObject& root = NewGameObject("Game root");
        NewGameObject("Game root child", &root);
        EngineString error;
        ASSERT_NE(AddComponentWithoutChecks(root, ClassID(MonoBehaviour), nullptr, script, &error),
                  nullptr)
            << error;
        SerializedFileContents file{PlayerTestEngine::DataFolder() + "/level1", {}};
        file.objects.push_back({1, script});
        file.objects.push_back({2, &root});
        for (int i = 0; i < root.GetComponentCount(); ++i)
            file.objects.push_back(
                {int64_t(file.objects.size()) + 1, &root.GetComponentAtIndex(i)});
        GameObject& child = *FindGameObject("Game root child");
        file.objects.push_back({int64_t(file.objects.size()) + 1, &child});
        file.objects.push_back({int64_t(file.objects.size()) + 1, child.GetTransform()});
        ASSERT_TRUE(WriteSerializedFiles(&file, 1, false));
        DestroyObjectImmediate(&root);
        DestroySingleObject(script);
    }

    MonoManager::AssemblyNames m_PlayerAssemblies;
};

TEST_F(ScriptLevelLoadTest, AScriptHoldsItsLoadAtNineTenthsThenTheLevelWakesItsOwnScript)
{
    WriteGameLevelWithAnnouncer();
    Load(0, kSceneLoadSingle);
    GameObject& loader = NewGameObject("Loader");
    EngineString error;
    ASSERT_NE(AddComponentWithoutChecks(loader, ClassID(MonoBehaviour), GameClass("Loader"),
                                        nullptr, &error),
              nullptr)
        << error;

    // Frames of the player loop: scripts update, then the preload step runs.
    std::vector<std::string> lines;
    {
        ConsoleCapture console;
        for (int frame = 0; frame < 20000 && FindGameObject("Loader") != nullptr; ++frame)
        {
            GetBehaviourManager().Update();
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.0005);
        }
        lines = ConsoleCapture::Texts();
    }
    ASSERT_EQ(FindGameObject("Loader"), nullptr) << "the level never replaced the scene";

    const std::vector<float>& progress = LevelScripts::g_Progress;
    ASSERT_GE(progress.size(), 3u);
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 0.9f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The last three frames saw it waiting.
    for (size_t i = progress.size() - 3; i < progress.size(); ++i)
        EXPECT_FLOAT_EQ(progress[i], 0.9f) << "frame " << i;

    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.rfind("level loaded 1\n", 0) == 0; }),
              1)
        << testing::PrintToString(lines);
    EXPECT_EQ(GetLoadedLevelIndex(), 1);
    EXPECT_EQ(GameObjectNames(), (std::vector<std::string>{"Game root", "Game root child"}));
}
}  // namespace

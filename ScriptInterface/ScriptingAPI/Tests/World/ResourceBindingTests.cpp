// Scripts load assets by resource path and managed type, at once or in the
// background, and unload them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/PreloadManager.h"
#include "Runtime/Streaming/ResourceManager.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/Behaviour.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TextAsset.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace
{
using ScriptingAPITests::ThrownClass;
using TavixEngine::Resources;

std::string NameOf(TavixEngine::Object* managed)
{
    if (managed == nullptr)
        return "null";
    ::Object* object = ScriptingObjectGetEnginePtr(managed);
    if (object->GetClassID() == ClassID(Transform))
        return std::string(static_cast<Component*>(object)->GetGameObject().GetName()) +
               " transform";
    return object->GetName();
}

class ResourceBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Holder = &NewGameObject("holder");
        m_Resources = static_cast<ResourceManager*>(New(ClassID(ResourceManager)));
        const std::pair<const char*, ::Object*> entries[] = {
            {"levels/one", NewText("one")},     {"levels/two", NewText("two")},
            {"levelsextra/x", NewText("x")},    {"shared", m_Holder},
            {"shared", NewText("shared text")},
        };
        for (auto [path, object] : entries)
            m_Resources->m_Container.push_back({path, PPtr<::Object>(object->GetInstanceID())});
        m_Resources->SortEntries();
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        SetManagerInContext(kResourceManagerSlot, m_Previous);
        DestroySingleObject(m_Resources);
        for (::Object* text : m_Texts)
            DestroySingleObject(text);
        ScriptComponentTest::TearDown();
    }

    static ::Object* New(int classID)
    {
        return CreateObjectFromClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    }
    ::Object* NewText(const char* name)
    {
        ::Object* text = New(ClassID(TextAsset));
        text->SetName(name);
        m_Texts.push_back(text);
        return text;
    }
    ::GameObject* m_Holder = nullptr;
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
    std::vector<::Object*> m_Texts;
};

TEST_F(ResourceBindingTest, LoadAnswersTheFirstEntryOfThePathThatIsOrHoldsTheType)
{
    struct Case
    {
        const char* path;
        System::Type* type;
        const char* expected;
    };
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    System::Type* object = System::TypeOf<TavixEngine::Object>();
    const Case cases[] = {
        {"levels/one", text, "one"},
        {"LEVELS/One", text, "one"},                                        // case folded
        {"levels/one", object, "one"},                                      // a base class
        {"levels/one", System::TypeOf<TavixEngine::GameObject>(), "null"},  // wrong type
        {"shared", text, "shared text"},  // the game object is passed over
        {"shared", System::TypeOf<TavixEngine::GameObject>(), "holder"},
        {"shared", System::TypeOf<TavixEngine::Transform>(), "holder transform"},  // its component
        {"shared", System::TypeOf<TavixEngine::MonoBehaviour>(), "null"},  // no such component
        {"levels", object, "null"},                                        // a folder is no entry
        {"missing", object, "null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NameOf(Resources::Load(System::String::New(c.path), c.type)), c.expected);
    }
    EXPECT_EQ(NameOf(Resources::Load(System::String::New("Levels/Two"))), "two");
    EXPECT_EQ(ThrownClass([] { Resources::Load(System::String::New("levels/one"), nullptr); }),
              "System.NullReferenceException");
}

TEST_F(ResourceBindingTest, LoadAllCollectsTheFolderInStoredOrder)
{
    auto names = [](System::ArrayOf<TavixEngine::Object*>* found)
    {
        std::vector<std::string> out;
        for (TavixEngine::Object* object : *found)
            out.push_back(NameOf(object));
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(Resources::LoadAll(System::String::New("LEVELS"),
                                       System::TypeOf<TavixEngine::TextAsset>())),
              (Names{"one", "two"}));
    EXPECT_EQ(names(Resources::LoadAll(System::String::New(""),
                                       System::TypeOf<TavixEngine::Transform>())),
              (Names{"holder transform"}));
    EXPECT_EQ(names(Resources::LoadAll(System::String::New("nothing"))), Names{});
    EXPECT_EQ(ThrownClass([] { Resources::LoadAll(nullptr); }), "System.ArgumentException");
    EXPECT_EQ(ThrownClass([] { Resources::LoadAll(System::String::New("levels"), nullptr); }),
              "System.NullReferenceException");
}

// Text assets stored in a file that loads on demand, so that a load, an unload
// and a load again are visible in memory.
class ResourceRequestTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        SerializedFileContents file{m_Folder / "resources.assets", {}};
        std::vector<::Object*> made;
        for (const char* name : {"letter", "kept", "loose"})
        {
            auto* text = static_cast<::TextAsset*>(CreateObjectFromClassID(
                ClassID(TextAsset), 0, kMemBaseObject, kCreateObjectDefault));
            text->SetName(name);
            text->AssignScript(EngineString("text of ") + name);
            file.objects.push_back({int64_t(made.size()) + 1, text});
            made.push_back(text);
        }
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, false));
        for (::Object* text : made)
            DestroySingleObject(text);

        m_Resources = static_cast<ResourceManager*>(CreateObjectFromClassID(
            ClassID(ResourceManager), 0, kMemBaseObject, kCreateObjectDefault));
        for (const char* name : {"letter", "kept", "loose"})
            m_Resources->m_Container.push_back(
                {EngineString("items/") + name, PPtr<::Object>(ID(name))});
        m_Resources->SortEntries();
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        StopPreloadManager();
        ReleasePreloadManager();
        ScriptTests::Runner::s_NextRoutine = nullptr;
        SetManagerInContext(kResourceManagerSlot, m_Previous);
        DestroySingleObject(m_Resources);
        ScriptComponentTest::TearDown();
    }

    int ID(const char* name) const
    {
        const std::string names[] = {"letter", "kept", "loose"};
        const int64_t pathID = std::find(names, names + 3, name) - names + 1;
        return GetPersistentManager().PathIDToInstanceID(m_Folder / "resources.assets", pathID);
    }
    bool Loaded(const char* name) const { return ::Object::IDToPointer(ID(name)) != nullptr; }

    static void FinishLoading()
    {
        ConsoleCapture console;  // the unload's report
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
    ResourceManager* m_Resources = nullptr;
    ::Object* m_Previous = nullptr;
};

TEST_F(ResourceRequestTest, AYieldedRequestResumesOnceLoadedAndItsAssetMatchesLikeLoad)
{
    MonoBehaviour& runner = NewScript("R", "Runner");
    Frame();
    TakeLog();
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    TavixEngine::ResourceRequest* request =
        Resources::LoadAsync(System::String::New("Items/Letter"), text);
    ASSERT_NE(request, nullptr);
    EXPECT_FALSE(request->get_isDone());
    EXPECT_FALSE(Loaded("letter"));
    runner.StartCoroutineManaged(ScriptTests::Steps::Make("wait", {request}));
    Frame();
    EXPECT_EQ(TakeLog(), (Lines{"wait#0@1 none"}));
    FinishLoading();
    EXPECT_EQ(TakeLog(), (Lines{"wait#1@2 none"}));  // resumed by the step that finished it
    EXPECT_TRUE(request->get_isDone());
    EXPECT_EQ(request->get_progress(), 1.0f);
    EXPECT_TRUE(Loaded("letter"));  // by the request, before its asset is asked for
    auto* asset = static_cast<TavixEngine::TextAsset*>(request->get_asset());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(ScriptingAPITests::Text(asset->get_text()), "text of letter");

    struct Case
    {
        const char* path;
        System::Type* type;  // null: the one-argument form
        const char* expected;
    };
    const Case cases[] = {
        {"items/letter", nullptr, "letter"},
        {"ITEMS/LETTER", System::TypeOf<TavixEngine::Object>(), "letter"},
        {"items/letter", System::TypeOf<TavixEngine::GameObject>(), "null"},  // wrong type
        {"items/missing", text, "null"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        System::String* path = System::String::New(c.path);
        TavixEngine::ResourceRequest* polled =
            c.type != nullptr ? Resources::LoadAsync(path, c.type) : Resources::LoadAsync(path);
        FinishLoading();
        EXPECT_TRUE(polled->get_isDone());
        EXPECT_EQ(NameOf(polled->get_asset()), c.expected);
    }
    // The type travels with the request; only asking for the asset checks it.
    TavixEngine::ResourceRequest* untyped =
        Resources::LoadAsync(System::String::New("items/letter"), nullptr);
    FinishLoading();
    EXPECT_EQ(ThrownClass([&] { untyped->get_asset(); }), "System.NullReferenceException");
}

TEST_F(ResourceRequestTest, AnUnloadedAssetLoadsAgainFromItsFile)
{
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    TavixEngine::Object* letter = Resources::Load(System::String::New("items/letter"), text);
    ASSERT_NE(letter, nullptr);
    ASSERT_TRUE(Loaded("letter"));
    Resources::UnloadAsset(letter);
    EXPECT_FALSE(Loaded("letter"));
    EXPECT_EQ(ThrownClass([&] { static_cast<TavixEngine::TextAsset*>(letter)->get_text(); }),
              "System.NullReferenceException");

    auto* again = static_cast<TavixEngine::TextAsset*>(
        Resources::Load(System::String::New("items/letter"), text));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(Loaded("letter"));
    EXPECT_EQ(ScriptingAPITests::Text(again->get_text()), "text of letter");

    Resources::UnloadAsset(nullptr);
    // Scene objects stay: deleting them outright would leave dangling links.
    GameObject& scene = NewGameObject("scene object");
    for (::Object* object :
         {static_cast<::Object*>(&scene), static_cast<::Object*>(scene.GetTransform())})
    {
        TestLog::ExpectError("Resources.UnloadAsset: 'scene object' is a game object or a "
                             "component; only assets can be unloaded.");
        Resources::UnloadAsset(TavixEngine::ManagedOf<TavixEngine::Object>(object));
        EXPECT_EQ(::Object::IDToPointer(object->GetInstanceID()), object);
    }
}

TEST_F(ResourceRequestTest, UnloadingUnusedAssetsFreesWhatNoScriptHolds)
{
    ScriptingAPITests::KeepLiveObjectsLoaded keep;

    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    TavixEngine::Object* kept = Resources::Load(System::String::New("items/kept"), text);
    ASSERT_NE(Resources::Load(System::String::New("items/loose"), text), nullptr);
    ScriptTests::Runner::s_NextRoutine = ScriptTests::Steps::Make("holds", {kept});
    ASSERT_TRUE(Loaded("kept"));
    ASSERT_TRUE(Loaded("loose"));

    TavixEngine::AsyncOperation* unload = Resources::UnloadUnusedAssets();
    ASSERT_NE(unload, nullptr);
    EXPECT_TRUE(Loaded("loose"));  // queued, not run yet
    FinishLoading();
    EXPECT_TRUE(unload->get_isDone());
    EXPECT_TRUE(Loaded("kept"));
    EXPECT_FALSE(Loaded("loose"));
}
}  // namespace

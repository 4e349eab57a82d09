// Scripts load assets from bundles by name and managed type, through requests
// that load again at each read, and get the bundle a create request made.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Kits/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Animation/Assets/AnimationClip.h"
#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Streaming/AssetBundleCreateOperation.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "ScriptInterface/ScriptingAPI/AnimationClip.h"
#include "ScriptInterface/ScriptingAPI/AssetBundle.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/TextAsset.h"

namespace
{
using ScriptingAPITests::ThrownWithMessage;
using ManagedBundle = TavixEngine::AssetBundle;

// Named apart from the runtime's New, which a batch-mate's calls must reach.
template <class T>
T* NewEngineObject()
{
    // The class comes from T::kClassID, so the cast matches what was created. The caller owns the
    // object and must see that it is destroyed.
    return static_cast<T*>(
        CreateObjectFromClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

System::String* S(const char* text)
{
    return System::String::New(text);
}

// Names of the engine objects behind managed results, "null" for none.
std::string NameOf(TavixEngine::Object* managed)
{
    ::Object* object = ScriptingObjectGetEnginePtr(managed);
    return object != nullptr ? object->GetName() : "null";
}

// Keeps the array's order, so comparing the lists also checks the order in which assets are found.
std::vector<std::string> NamesOf(System::ArrayOf<TavixEngine::Object*>* array)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < array->get_Length(); ++i)
        names.push_back(NameOf(array->Data()[i]));
    return names;
}

using Names = std::vector<std::string>;

// A bundle of text assets and a clip, made in memory:
//   assets/a/hello.txt  -> hello 1, clip hello, hello 2
//   assets/b/other.txt  -> other
class AssetBundleBindingTest : public ScriptComponentTest
{
protected:
    // Three assets share one key, and the tests expect them back in the order they are added here.
    // The base class is set up first, because objects are created right after it.
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Bundle = NewEngineObject<::AssetBundle>();
        m_Bundle->SetName("items");
        // The ID is kept beside the pointer because a test may destroy the bundle, after which the
        // pointer must not be used.
        m_BundleID = m_Bundle->GetInstanceID();
        Add("assets/a/hello.txt", Text("hello 1"));
        auto* clip = NewEngineObject<::AnimationClip>();
        clip->SetName("clip hello");
        // The clip is listed by hand; the Text helper does this for the text assets.
        m_Objects.push_back(clip);
        Add("assets/a/hello.txt", clip);
        Add("assets/a/hello.txt", Text("hello 2"));
        Add("assets/b/other.txt", Text("other"));
        m_Managed = TavixEngine::ManagedOf<ManagedBundle>(m_Bundle);
    }
    void TearDown() override
    {
        // The ID finds nothing when the test has already destroyed the bundle, which avoids a
        // second destroy.
        if (::Object::IDToPointer(m_BundleID) != nullptr)
            DestroySingleObject(m_Bundle);
        // Destroying the bundle leaves its assets alive, so they are destroyed one by one.
        for (::Object* object : m_Objects)
            DestroySingleObject(object);
        // Last, in reverse of SetUp, since the objects must go while the base fixture is still up.
        ScriptComponentTest::TearDown();
    }

    ::TextAsset* Text(const char* name)
    {
        auto* text = NewEngineObject<::TextAsset>();
        text->SetName(name);
        // Creation order matters: index 0 is "hello 1", which one test looks up by position.
        m_Objects.push_back(text);
        return text;
    }
    void Add(const char* key, ::Object* asset)
    {
        // The entry refers to the asset by instance ID, not by address. Keys are written in lower
        // case; the lookup of "Assets/A/Hello.txt" still finds them.
        m_Bundle->m_Container.emplace(key, AssetInfo{0, 0, PPtr<::Object>(asset->GetInstanceID())});
    }

    ::AssetBundle* m_Bundle = nullptr;
    int m_BundleID = 0;
    ManagedBundle* m_Managed = nullptr;
    // Every asset made for the bundle, in creation order, for TearDown to destroy.
    std::vector<::Object*> m_Objects;
};

TEST_F(AssetBundleBindingTest, LoadAssetChecksNameThenEmptinessThenType)
{
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    struct Case
    {
        System::String* name;
        System::Type* type;
        const char* exception;
        const char* message;
    };
    // Rows with two bad arguments show which check comes first: a null name wins over a null type,
    // and so does an empty name. The type is reported only once the name is usable.
    const Case cases[] = {
        {nullptr, nullptr, "NullReferenceException", TavixEngine::kAssetBundleNullName},
        {nullptr, text, "NullReferenceException", TavixEngine::kAssetBundleNullName},
        {S(""), nullptr, "ArgumentException", TavixEngine::kAssetBundleEmptyName},
        {S(""), text, "ArgumentException", TavixEngine::kAssetBundleEmptyName},
        {S("hello"), nullptr, "NullReferenceException", TavixEngine::kAssetBundleNullType},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ThrownWithMessage([&] { m_Managed->LoadAsset(c.name, c.type); }),
                  std::make_pair(std::string(c.exception), std::string(c.message)));
    }
    // The file name without folder or extension is enough to find an asset, and the first match of
    // the type is returned.
    EXPECT_EQ(NameOf(m_Managed->LoadAsset(S("hello"), text)), "hello 1");
}

TEST_F(AssetBundleBindingTest, LoadsByNameAndManagedType)
{
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    System::Type* clip = System::TypeOf<TavixEngine::AnimationClip>();
    System::Type* object = System::TypeOf<TavixEngine::Object>();
    System::Type* gameObject = System::TypeOf<TavixEngine::GameObject>();
    // In first, the text "null" expects no asset, while a null pointer skips LoadAsset altogether,
    // because that call raises for an empty name.
    struct Case
    {
        const char* name;
        System::Type* type;
        const char* first;
        Names all;
    };
    // A base type matches everything derived from it: Object finds all three assets under "hello",
    // TextAsset skips the clip between them, and GameObject finds none.
    const Case cases[] = {
        {"hello", text, "hello 1", {"hello 1", "hello 2"}},
        {"Assets/A/Hello.txt", clip, "clip hello", {"clip hello"}},
        {"hello", object, "hello 1", {"hello 1", "clip hello", "hello 2"}},
        {"hello", gameObject, "null", {}},
        {"missing", object, "null", {}},
        // The empty name walks the whole bundle (only the sub-asset form takes it).
        {"", text, nullptr, {"hello 1", "hello 2", "other"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.first != nullptr)
        {
            EXPECT_EQ(NameOf(m_Managed->LoadAsset(S(c.name), c.type)), c.first);
        }
        System::ArrayOf<TavixEngine::Object*>* all =
            m_Managed->LoadAssetWithSubAssets_Internal(S(c.name), c.type);
        // Finding nothing gives an empty array and not null, as the "missing" row shows.
        ASSERT_NE(all, nullptr);
        // The array's class is that of an Object array whatever type was asked for.
        EXPECT_EQ(all->GetScriptingClass(),
                  System::ArrayOf<TavixEngine::Object*>::GetScriptingClassStatic());
        EXPECT_EQ(NamesOf(all), c.all);
    }
    // Each result is the asset's own managed object.
    auto* hello = static_cast<TavixEngine::TextAsset*>(m_Managed->LoadAsset(S("hello"), text));
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(hello)),
              TavixEngine::TextAsset::GetScriptingClassStatic());
    // The very same managed object, not a second one around the same asset.
    EXPECT_EQ(hello, GetOrCreateScriptingObject(m_Objects[0]));
}

TEST_F(AssetBundleBindingTest, ANullOrDestroyedBundleRaisesTheEmptyNullReference)
{
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    // The empty message tells this error from the null-name one, which has a message of its own.
    const std::pair<std::string, std::string> raised{"NullReferenceException", ""};
    // A call on a null reference reaches the internal call with a null self.
    namespace calls = TavixEngine::AssetBundleInternalCalls;
    // The static internal calls are used because a C++ member function cannot properly be called
    // on a null pointer.
    EXPECT_EQ(ThrownWithMessage([&] { calls::LoadAsset_Internal(nullptr, S("hello"), text); }),
              raised);
    EXPECT_EQ(ThrownWithMessage(
                  [&] { calls::LoadAssetWithSubAssets_Internal(nullptr, S("hello"), text); }),
              raised);
    // Only the engine object goes; the managed one stays, now converts to false, and raises when
    // used.
    DestroySingleObject(m_Bundle);
    EXPECT_FALSE(TavixEngine::Object::op_Implicit(m_Managed));
    EXPECT_EQ(ThrownWithMessage([&] { m_Managed->LoadAsset(S("hello"), text); }), raised);
    // Even the empty name, which otherwise walks the whole bundle, raises here: the bundle is
    // checked first.
    EXPECT_EQ(ThrownWithMessage([&] { m_Managed->LoadAssetWithSubAssets_Internal(S(""), text); }),
              raised);
}

TEST_F(AssetBundleBindingTest, RequestsLoadAgainAtEachRead)
{
    auto* request = static_cast<TavixEngine::AssetBundleRequest*>(
        ScriptRuntimeNewObject(TavixEngine::AssetBundleRequest::GetScriptingClassStatic()));
    // The request holds just a bundle, a name and a type. It keeps no result, which is why later
    // changes to the bundle show through.
    request->m_AssetBundle = m_Managed;
    request->m_Path = S("hello");
    request->m_Type = System::TypeOf<TavixEngine::TextAsset>();
    EXPECT_EQ(NameOf(request->get_asset()), "hello 1");
    EXPECT_EQ(NamesOf(request->get_allAssets()), (Names{"hello 1", "hello 2"}));

    // The bundle's first entry goes: the same request now finds the second.
    m_Bundle->m_Container.erase(m_Bundle->m_Container.begin());
    EXPECT_EQ(NameOf(request->get_asset()), "hello 2");
    EXPECT_EQ(NamesOf(request->get_allAssets()), (Names{"hello 2"}));

    // The checks of LoadAsset apply to the asset; a request without a bundle
    // raises for both.
    request->m_Path = S("");
    // The empty name fails for the single asset but is a full walk for the list, which leaves
    // "hello 2" and "other": "hello 1" was erased and the clip has the wrong type.
    EXPECT_EQ(ThrownWithMessage([&] { request->get_asset(); }).first, "ArgumentException");
    EXPECT_EQ(NamesOf(request->get_allAssets()), (Names{"hello 2", "other"}));
    request->m_AssetBundle = nullptr;
    EXPECT_EQ(ThrownWithMessage([&] { request->get_asset(); }).first, "NullReferenceException");
    EXPECT_EQ(ThrownWithMessage([&] { request->get_allAssets(); }),
              std::make_pair(std::string("NullReferenceException"), std::string()));
}

TEST_F(AssetBundleBindingTest, CreateRequestsHandOutTheOperationsBundle)
{
    // Made by the script runtime alone: no operation behind it.
    auto* bare = static_cast<TavixEngine::AssetBundleCreateRequest*>(
        ScriptRuntimeNewObject(TavixEngine::AssetBundleCreateRequest::GetScriptingClassStatic()));
    // Without an operation the request has no bundle to give, and the call after it does nothing
    // instead of failing.
    EXPECT_EQ(bare->get_assetBundle(), nullptr);
    bare->DisableCompatibilityChecks();

    auto* operation = new AssetBundleCreateOperation;
    // Keeps the operation alive past the request's Finalize; the Release at the end is its
    // counterpart.
    operation->AddRef();  // the test's own
    auto* request =
        static_cast<TavixEngine::AssetBundleCreateRequest*>(TavixEngine::AsyncOperation::Wrap(
            operation, TavixEngine::AssetBundleCreateRequest::GetScriptingClassStatic()));
    EXPECT_EQ(request->get_assetBundle(), nullptr);
    // The request is not done while the operation holds no bundle ID.
    EXPECT_FALSE(request->get_isDone());
    EXPECT_EQ(operation->m_EnableCompatibilityChecks, 1);
    request->DisableCompatibilityChecks();
    EXPECT_EQ(operation->m_EnableCompatibilityChecks, 0);

    // Setting the ID by hand plays the part of a finished load: the request is then done and hands
    // out the bundle's existing managed object.
    operation->m_AssetBundle = m_Bundle->GetInstanceID();
    EXPECT_TRUE(request->get_isDone());
    EXPECT_EQ(request->get_assetBundle(), m_Managed);

    // A bundle made without a managed object gets one.
    auto* fresh = NewEngineObject<::AssetBundle>();
    operation->m_AssetBundle = fresh->GetInstanceID();
    ManagedBundle* managed = request->get_assetBundle();
    ASSERT_NE(managed, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(reinterpret_cast<ScriptingObjectPtr>(managed)),
              ManagedBundle::GetScriptingClassStatic());
    // The new managed object must lead back to the same engine bundle.
    EXPECT_EQ(ScriptingObjectGetEnginePtr(managed), fresh);
    DestroySingleObject(fresh);
    // The operation still holds the old ID, but it no longer leads to an object, so the answer is
    // null and not a dead bundle.
    EXPECT_EQ(request->get_assetBundle(), nullptr);

    // Called directly so that the request lets go of the operation at a known point, before the
    // test gives up its own reference.
    request->Finalize();
    operation->Release();
}

TEST_F(AssetBundleBindingTest, DestroyImmediateRefusesABundle)
{
    // The flag that allows destroying assets makes no difference for a bundle.
    for (bool allowDestroyingAssets : {false, true})
    {
        // Announced before the call, so that the logged error counts as expected.
        TestLog::ExpectError("Destroying AssetBundle directly is not permitted.\nUse "
                             "AssetBundle.UnloadBundle to destroy an AssetBundle.");
        TavixEngine::Object::DestroyImmediate(m_Managed, allowDestroyingAssets);
        // The ID still leads to the same address, and the load after the loop shows that the
        // contents are usable too.
        EXPECT_EQ(::Object::IDToPointer(m_Bundle->GetInstanceID()), m_Bundle);
        EXPECT_TRUE(TavixEngine::Object::op_Implicit(m_Managed));
    }
    EXPECT_EQ(NameOf(m_Managed->LoadAsset(S("other"), System::TypeOf<TavixEngine::Object>())),
              "other");
}

// A bundle and its text asset in one file, read by the persistent manager.
class StoredAssetBundleTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        auto* bundle = NewEngineObject<::AssetBundle>();
        auto* text = NewEngineObject<::TextAsset>();
        text->SetName("letter");
        text->AssignScript("dear reader");
        bundle->m_Container.emplace("assets/letter.txt",
                                    AssetInfo{0, 0, PPtr<::Object>(text->GetInstanceID())});
        // The numbers 1 and 2 are the path IDs inside the file; the test later finds the bundle
        // through ID(1) and the text through ID(2).
        SerializedFileContents file{Path(), {{1, bundle}, {2, text}}};
        EXPECT_TRUE(WriteSerializedFiles(&file, 1, false));
        // Both originals go once the file is written, so whatever the test loads has to come from
        // disk.
        DestroySingleObject(bundle);
        DestroySingleObject(text);
    }

    std::string Path() const { return m_Folder / "items.bundle"; }
    // Turns a path ID in this file into an instance ID. With that, IDToPointer can tell whether
    // the object is in memory without loading it.
    int ID(int64_t pathID) const
    {
        return GetPersistentManager().PathIDToInstanceID(Path(), pathID);
    }

    TestPersistentManager m_Persistent;
    TestTempDirectory m_Folder;
};

TEST_F(StoredAssetBundleTest, TheUnusedAssetScanFreesWhatOnlyTheBundleHolds)
{
    ScriptingAPITests::KeepLiveObjectsLoaded keep;

    ::Object* bundle = PPtr<::Object>(ID(1)).Deref();
    ASSERT_NE(bundle, nullptr);
    ASSERT_EQ(bundle->GetClassID(), ClassID(AssetBundle));
    auto* managed = TavixEngine::ManagedOf<ManagedBundle>(bundle);
    System::Type* text = System::TypeOf<TavixEngine::TextAsset>();
    // The managed bundle finds the text by name and brings it into memory from the file.
    auto* letter = static_cast<TavixEngine::TextAsset*>(managed->LoadAsset(S("letter"), text));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(ScriptingAPITests::Text(letter->get_text()), "dear reader");

    {
        ConsoleCapture console;  // the unload's report
        UnloadUnusedAssets(false);
    }
    // Being listed in the bundle does not keep the text alive, nor does the local letter still
    // pointing to it. The pointer must not be used from here on.
    EXPECT_EQ(::Object::IDToPointer(ID(2)), nullptr);
    // The bundle itself survives the scan, so the same managed object can be asked again.
    EXPECT_EQ(::Object::IDToPointer(ID(1)), bundle);
    // Asked again, the bundle reads its asset back from the file.
    auto* again = static_cast<TavixEngine::TextAsset*>(managed->LoadAsset(S("letter"), text));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ScriptingAPITests::Text(again->get_text()), "dear reader");
}
}  // namespace

// Scripts load assets by resource path and managed type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/TextAsset.h"
#include "Runtime/ScriptingAPI/Behaviour.h"
#include "Runtime/ScriptingAPI/Resources.h"
#include "Runtime/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "Runtime/ScriptingAPI/TextAsset.h"
#include "Runtime/ScriptingAPI/Transform.h"
#include "Runtime/Streaming/ResourceManager.h"

namespace
{
using ScriptingAPITests::ThrownClass;
using TavixEngine::Resources;

// Puts a small resource manager of its own into the manager context for each test, so that loading
// sees just the five entries made here. Two of them share the path "shared", and "levelsextra/x"
// begins with the same letters as the "levels" folder; the tests lean on both.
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
        // Each entry refers to its object by instance ID and not by pointer; the texts still
        // belong to the test, which destroys them in TearDown.
        for (auto [path, object] : entries)
            m_Resources->m_Container.push_back({path, PPtr<::Object>(object->GetInstanceID())});
        // Comes after the last push, since the pushes go straight into m_Container and a later one
        // could leave it out of order.
        m_Resources->SortEntries();
        m_Previous = GetManagerPtrFromContext(kResourceManagerSlot);
        SetManagerInContext(kResourceManagerSlot, m_Resources);
    }
    void TearDown() override
    {
        // The earlier manager goes back first, so that the context does not point at a destroyed
        // one; the base TearDown runs last, mirroring SetUp.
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
    // Turns a lookup result into text that a table can compare: a null result becomes "null", so a
    // failed lookup needs no separate check.
    static std::string NameOf(TavixEngine::Object* managed)
    {
        if (managed == nullptr)
            return "null";
        ::Object* object = ScriptingObjectGetEnginePtr(managed);
        // The suffix tells the holder's transform from the holder itself, as both lead to the name
        // "holder".
        if (object->GetClassID() == ClassID(Transform))
            return std::string(static_cast<Component*>(object)->GetGameObject().GetName()) +
                   " transform";
        return object->GetName();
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
    // The four "shared" rows each ask for another type and each expect another answer, so the
    // result shows which entry, or which part of it, was picked.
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
        // A failure then names the path but not the type; the expected value tells apart the rows
        // that share a path.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NameOf(Resources::Load(System::String::New(c.path), c.type)), c.expected);
    }
    EXPECT_EQ(NameOf(Resources::Load(System::String::New("Levels/Two"))), "two");
    // The path exists, so the null type alone brings the exception.
    EXPECT_EQ(ThrownClass([] { Resources::Load(System::String::New("levels/one"), nullptr); }),
              "System.NullReferenceException");
}

TEST_F(ResourceBindingTest, LoadAllCollectsTheFolderInStoredOrder)
{
    // Dereferences the array, so a search that finds nothing has to return an empty array and not
    // null.
    auto names = [](System::ArrayOf<TavixEngine::Object*>* found)
    {
        std::vector<std::string> out;
        for (TavixEngine::Object* object : *found)
            out.push_back(NameOf(object));
        return out;
    };
    using Names = std::vector<std::string>;
    // "levelsextra/x" must not appear: sharing the letters of the folder name is not enough, the
    // path has to continue with a slash.
    EXPECT_EQ(names(Resources::LoadAll(System::String::New("LEVELS"),
                                       System::TypeOf<TavixEngine::TextAsset>())),
              (Names{"one", "two"}));
    EXPECT_EQ(names(Resources::LoadAll(System::String::New(""),
                                       System::TypeOf<TavixEngine::Transform>())),
              (Names{"holder transform"}));
    EXPECT_EQ(names(Resources::LoadAll(System::String::New("nothing"))), Names{});
    // A null path and a null type are told apart by the class of the exception.
    EXPECT_EQ(ThrownClass([] { Resources::LoadAll(nullptr); }), "System.ArgumentException");
    EXPECT_EQ(ThrownClass([] { Resources::LoadAll(System::String::New("levels"), nullptr); }),
              "System.NullReferenceException");
}
}  // namespace

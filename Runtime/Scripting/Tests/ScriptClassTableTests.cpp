/*
 * Checks how the script manager finds assemblies and classes, and how it maps engine class IDs to
 * managed classes and back. The tests share the one MonoManager that the global test environment
 * creates with a five-name assembly list, so the indices and the search order used here depend on
 * that list. A test that changes the list must restore it and load the assemblies again. Managed
 * classes are looked up directly through the TestWorld helpers and compared by pointer.
 */
#include <gtest/gtest.h>

#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/ObjectModel/ClassRegistry.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/Tests/ScriptWorldTestClasses.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Object.h"

// A managed engine class whose engine class does not exist.
namespace TavixEngine
{
// Derives straight from the managed Object, so a search through its bases meets no other engine
// class to fall back on.
class UnlinkedAsset : public Object
{
    TAVIX_MANAGED_CLASS(UnlinkedAsset, Object)
};
}  // namespace TavixEngine

TAVIX_MANAGED_CLASS_REGISTRATION(TavixEngine::UnlinkedAsset, "TavixEngine", "TavixEngine",
                                 "UnlinkedAsset", TAVIX_NO_MEMBERS);

namespace
{
using TestWorld::EngineClass;
using TestWorld::GameClass;
using TestWorld::Manager;

TEST(ScriptAssemblies, EmptyAndMissingNamesLeaveNullEntriesAndTheSearchGoesOn)
{
    MonoManager& manager = Manager();
    // One entry per name in the list, the empty and the missing one included. Null entries keep
    // their places, so an index in the name list is also the assembly's index.
    ASSERT_EQ(manager.GetAssemblyCount(), 5);
    EXPECT_EQ(manager.GetAssembly(0), ScriptingClassGetImage(EngineClass("Object")));
    EXPECT_EQ(manager.GetAssembly(1), nullptr);  // empty name
    EXPECT_EQ(manager.GetAssembly(2), ScriptingClassGetImage(GameClass("Player")));
    EXPECT_EQ(manager.GetAssembly(3), nullptr);  // not found
    ScriptingClassPtr helper = TestWorld::Class("Assembly-Plugins", "Plugins", "Helper");
    EXPECT_EQ(manager.GetAssembly(4), ScriptingClassGetImage(helper));
    // Still 4, although two entries before it are null.
    EXPECT_EQ(manager.GetAssemblyIndex(ScriptingClassGetImage(helper)), 4);
    // The core library is searched for classes but is not an entry of the list, so it has no
    // index.
    EXPECT_EQ(manager.GetAssemblyIndex(ScriptingCorlibImage()), -1);
    // Classes of assemblies after the null entries are found.
    EXPECT_EQ(ScriptingClassFromName("Whatever.dll", "Plugins", "Helper"), helper);
}

// Two classes are called Shared.Thing and two System.String, so the result shows which image was
// searched first.
TEST(ScriptAssemblies, TheCoreLibraryComesFirstThenTheAssembliesInListOrder)
{
    MonoManager& manager = Manager();
    ScriptingClassPtr gameThing = TestWorld::Class("Assembly-Game", "Shared", "Thing");
    ScriptingClassPtr pluginThing = TestWorld::Class("Assembly-Plugins", "Shared", "Thing");
    ScriptingClassPtr systemString =
        ScriptingClassFromImage(ScriptingCorlibImage(), "System", "String");

    // Assembly-Game registers a System.String as well; the core library's class must win over it.
    EXPECT_EQ(manager.FindClassInAssemblies("System", "String"), systemString);
    // Assembly-Game stands at index 2 and Assembly-Plugins at index 4, so the game's class is met
    // first.
    EXPECT_EQ(manager.FindClassInAssemblies("Shared", "Thing"), gameThing);
    EXPECT_EQ(manager.FindClassInAssemblies("Shared", "Nothing"), nullptr);

    // Saved as a copy, because the next line overwrites the manager's own list through the
    // reference it returns.
    MonoManager::AssemblyNames saved = manager.GetAssemblyNames();
    manager.GetAssemblyNames() = {"TavixEngine.dll", "Assembly-Plugins.dll", "Assembly-Game.dll"};
    // The new names take effect with this call. With the plugins now listed before the game, the
    // same lookup finds the other class.
    manager.LoadAssemblies();
    EXPECT_EQ(manager.FindClassInAssemblies("Shared", "Thing"), pluginThing);
    // The other tests rely on the original list, so both the names and the loaded assemblies are
    // put back, and the last check confirms it.
    manager.GetAssemblyNames() = saved;
    manager.LoadAssemblies();
    EXPECT_EQ(manager.FindClassInAssemblies("Shared", "Thing"), gameThing);
}

// A runtime not started has no core library: a lookup in no image finds
// nothing, as the script manager's search does before the runtime starts.
TEST(ScriptAssemblies, ALookupInNoImageFindsNothing)
{
    EXPECT_EQ(ScriptingClassFromImage(nullptr, "System", "String"), nullptr);
    EXPECT_EQ(ScriptingClassFromImage(nullptr, "", ""), nullptr);
}

TEST(ScriptAssemblies, EngineClassesComeFromTheFirstAssembly)
{
    EXPECT_EQ(Manager().GetEngineClass("Transform"), EngineClass("Transform"));
    EXPECT_EQ(Manager().GetEngineClass("Player", true), nullptr);  // a game class, optional: silent
    // The error is announced before the lookup that logs it. Without the optional argument a
    // missing class is reported.
    TestLog::ExpectError(
        "Mono Class Nowhere couldn't be found! This might lead to random crashes later on!");
    EXPECT_EQ(Manager().GetEngineClass("Nowhere"), nullptr);
}

TEST(ScriptClassTables, EachEngineClassHasItsOwnManagedClassOrItsNearestBases)
{
    struct Case
    {
        int classID;
        // Null where neither the engine class nor a base below Object has a managed class.
        const char* managed;
        // False when the class is borrowed from a base or missing, in which case the way back to
        // the ID is not checked.
        bool ownClass;
    };
    // The search for a base's class stops before Object: classes whose only
    // ancestor with a managed class is Object get none.
    const Case cases[] = {
        {ClassID(Object), "Object", true},         {ClassID(EditorExtension), nullptr, false},
        {ClassID(GameObject), "GameObject", true}, {ClassID(Component), "Component", true},
        {ClassID(Transform), "Transform", true},   {ClassID(RectTransform), "RectTransform", true},
        {ClassID(Behaviour), "Behaviour", true},   {ClassID(MonoBehaviour), "MonoBehaviour", true},
        {ClassID(NamedObject), nullptr, false},    {ClassID(TextAsset), "TextAsset", true},
        {ClassID(MonoScript), "TextAsset", false}, {ClassID(MonoManager), nullptr, false},
        {ClassID(Texture), "Texture", true},       {ClassID(Texture2D), "Texture2D", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Object::ClassIDToName(c.classID));
        ScriptingClassPtr managed = c.managed != nullptr ? EngineClass(c.managed) : nullptr;
        EXPECT_EQ(ClassIDToScriptingClass(c.classID), managed);
        // A borrowed class does not lead back: MonoScript gets TextAsset, but TextAsset maps to
        // its own ID and not to MonoScript's.
        if (c.ownClass)
        {
            EXPECT_EQ(ScriptingClassToClassID(managed), c.classID);
        }
        // Creating by ID follows the same table: an ID with a managed class gives an object of
        // exactly that class, and one without gives null.
        ScriptingObjectPtr made = ScriptingObjectNewForClassID(c.classID);
        EXPECT_EQ(made != nullptr ? ScriptingObjectGetClass(made) : nullptr, managed);
    }
    // Unregistered IDs below the highest have no class.
    EXPECT_EQ(ClassIDToScriptingClass(7), nullptr);
    // Player is a script class and has no engine class of its own. ClassIDForScriptingType, tested
    // below, answers MonoBehaviour for it instead.
    EXPECT_EQ(ScriptingClassToClassID(GameClass("Player")), -1);
    EXPECT_EQ(ScriptingClassToClassID(EngineClass("UnlinkedAsset")), -1);  // no such engine class
}

TEST(ScriptClassTables, ThePairTableIsSortedWithOnePairPerClass)
{
    const dynamic_array<ScriptingClassPair>& pairs = Manager().GetClassPairTable();
    ASSERT_FALSE(pairs.empty());
    // A strict less between neighbours proves the order and rules out duplicates at once.
    // std::less is used because the plain operator gives no guaranteed order for pointers to
    // unrelated objects.
    for (size_t i = 1; i < pairs.size(); ++i)
        EXPECT_TRUE(std::less<ScriptingClassPtr>()(pairs[i - 1].klass, pairs[i].klass));
    // The table is indexed by class ID from 0 to the highest one, hence one entry more than that
    // ID.
    EXPECT_EQ(Manager().GetClassTable().size(), size_t(GetHighestRegisteredClassID()) + 1);
}

// Unlike ScriptingClassToClassID, this mapping also covers classes without an ID of their own.
// Scripts and ScriptableObject count as MonoBehaviour, and classes outside the engine's hierarchy
// as well as null give -1.
TEST(ScriptClassTables, ClassIDForScriptingType)
{
    struct Case
    {
        ScriptingClassPtr klass;
        int32_t classID;
    };
    const Case cases[] = {
        {EngineClass("Object"), ClassID(Object)},
        {EngineClass("Transform"), ClassID(Transform)},
        {EngineClass("TextAsset"), ClassID(TextAsset)},
        {EngineClass("MonoBehaviour"), ClassID(MonoBehaviour)},
        {EngineClass("ScriptableObject"), ClassID(MonoBehaviour)},
        {EngineClass("RenderTexture"), ClassID(RenderTexture)},
        {EngineClass("UnlinkedAsset"), ClassID(Object)},  // neither it nor a base below Object
        {GameClass("Player"), ClassID(MonoBehaviour)},
        {GameClass("Settings"), ClassID(MonoBehaviour)},
        {GameClass("Transform"), ClassID(MonoBehaviour)},  // a script named like an engine class
        {TestWorld::Class("Assembly-Plugins", "Plugins", "Helper"), ClassID(MonoBehaviour)},
        {GameClass("Plain"), -1},
        {ScriptingClassFromImage(ScriptingCorlibImage(), "System", "String"), -1},
        {nullptr, -1},
    };
    // The class name is added to a failure message; the null case needs its own text because there
    // is no class to ask.
    for (const Case& c : cases)
        EXPECT_EQ(ClassIDForScriptingType(c.klass), c.classID)
            << (c.klass != nullptr ? ScriptingClassGetName(c.klass) : "null");
}

TEST(ScriptClassTables, FindManagedClassForEngineClassNeedsTheEngineObjectBase)
{
    ScriptingClassPtr object = EngineClass("Object");
    EXPECT_EQ(FindManagedClassForEngineClass(ClassID(Transform), object), EngineClass("Transform"));
    // NamedObject exists in the engine but has no managed class of that name.
    EXPECT_EQ(FindManagedClassForEngineClass(ClassID(NamedObject), object), nullptr);
    // Against another base class the same name does not count.
    EXPECT_EQ(FindManagedClassForEngineClass(ClassID(Transform), EngineClass("Behaviour")),
              nullptr);
    // No class means no object, which is what lets creation by class ID answer null.
    EXPECT_EQ(Manager().NewObjectOfClass(nullptr), nullptr);
}
}  // namespace

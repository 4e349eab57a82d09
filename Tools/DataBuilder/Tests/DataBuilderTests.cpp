/*
 * Builds small game data folders from YAML descriptions and checks what comes back when the engine
 * reads them. A test writes a description into its temporary folder, runs Build and usually Write,
 * points the persistent manager at the written files with Load, and fetches objects by path and
 * path ID with Loaded. The objects held by the DataBuild and those loaded from the files are
 * separate, so some tests compare the two. Refusals are checked mostly by their full message,
 * including the description's name and line, and several tests also check that nothing is left on
 * disk. Tests that load textures, or look shaders up through a mapper, put a null graphics device
 * in place first.
 */
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Kits/GIKit/GIKitData.h"
#include "Kits/SubstanceKit/SubstancePackage.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerConstant.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Blit.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/PngEncoder.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/ObjectStreams.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundleManifest.h"
#include "Runtime/Streaming/BuildSettings.h"
#include "Runtime/Streaming/PlayerSettings.h"
#include "Runtime/Testing/TestClassSetup.h"
#include "Runtime/Testing/TestPersistentManager.h"
#include "Runtime/Testing/TestTempDirectory.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Substance/ProceduralTexture.h"
#include "Runtime/Substance/SubstanceArchive.h"

namespace fs = std::filesystem;

namespace
{
// Sets up the engine's classes once for the whole test program: gtest runs SetUp before the first
// test and TearDown after the last, so the tests share one class registry and don't set it up
// themselves.
class ClassEnvironment : public ::testing::Environment
{
    void SetUp() override { InitializeClassesForTests(); }
    void TearDown() override { CleanupClassesForTests(); }
};
// Registered while statics are initialised, which is before the tests run. gtest takes ownership
// of the environment, so nothing here deletes it; the variable exists just to make the call
// happen.
[[maybe_unused]] ::testing::Environment* const s_Environment =
    ::testing::AddGlobalTestEnvironment(new ClassEnvironment);

// Gives each test a persistent manager and a folder of its own. gtest makes a new fixture for each
// test, so path remaps and files don't carry over from one test to the next.
struct DataBuilderTest : ::testing::Test
{
    ~DataBuilderTest() override
    {
        // The manager context is global and outlives the fixture, while tests fill its slots with
        // objects loaded through m_Manager. The slots are emptied in the destructor's body, which
        // runs before the members are destroyed, so the next test doesn't start with this one's
        // pointers.
        for (int slot = 0; slot < kManagerSlotCount; ++slot)
            SetManagerInContext(slot, nullptr);
    }

    std::string Describe(const std::string& text)
    {
        // The name is fixed because the expected messages contain "game.yaml". A second call in
        // the same test overwrites the first description, so one has to be built before the next
        // is described.
        std::string path = m_Folder / "game.yaml";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is returned to Build.
        std::ofstream(path) << text;
        return path;
    }
    // The files of the build, found by the paths the player asks for.
    void Load(const DataBuild& build, const std::string& folder)
    {
        // The path the player asks for and the file's place in the folder can differ, so each path
        // is remapped to the folder plus the file name. Without this, Loaded would not be directed
        // to the folder just written. Call it after Write, with the same folder.
        for (const DataBuild::BuiltFile& file : build.Files())
            GetPersistentManager().SetPathRemap(file.path, folder + "/" + file.fileName);
    }
    Object* Loaded(const std::string& path, int64_t pathID)
    {
        // The path and path ID become an instance ID, and the PPtr resolves that to an object. The
        // result is the object from the written file, not the one in the DataBuild, and callers
        // check it for null before relying on its class.
        return PPtr<Object>(GetPersistentManager().PathIDToInstanceID(path, pathID)).Deref();
    }

    TestPersistentManager m_Manager;
    TestTempDirectory m_Folder;
};

TEST_F(DataBuilderTest, TheMinimalSampleLoadsBackAsBuilt)
{
    // The build must outlive the comparison below, since its destructor destroys the objects that
    // built.object points to.
    DataBuild build;
    ASSERT_TRUE(build.Build(TAVIX_DATA_BUILDER_SAMPLES "/minimal/game.yaml")) << build.Error();
    std::string data = m_Folder / "Data";
    ASSERT_TRUE(build.Write(data)) << build.Error();
    // The resource file is checked directly under the folder here but loaded below as
    // "library/tavix default resources", so the sample also covers a path that differs from its
    // file name.
    for (const char* name : {"mainData", "sharedassets0.assets", "tavix default resources"})
        EXPECT_TRUE(fs::is_regular_file(data + "/" + name)) << name;

    // Every object reads back with the stored form it was built with.
    Load(build, data);
    size_t objects = 0;
    for (const DataBuild::BuiltFile& file : build.Files())
        for (const DataBuild::BuiltObject& built : file.objects)
        {
            Object* loaded = Loaded(file.path, built.pathID);
            ASSERT_NE(loaded, nullptr) << file.path << " " << built.pathID;
            // The class is compared for materials and script mappers too, whose bytes are left out
            // of the next comparison.
            EXPECT_EQ(loaded->GetClassID(), built.object->GetClassID());
            // A written reference is the instance ID, which loading changes (the
            // material's shader, the script mapper's shaders).
            if (loaded->GetClassID() != ClassID(Material) &&
                loaded->GetClassID() != ClassID(ScriptMapper))
            {
                // Comparing the stored bytes covers all stored fields at once, without a list of
                // fields to keep up to date as classes change.
                EXPECT_EQ(WriteObjectToBytes(*loaded), WriteObjectToBytes(*built.object))
                    << loaded->GetName();
            }
            ++objects;
        }
    // The total shows that the loops really visited the sample's objects; with no files they would
    // pass without checking anything. Adding an object to the minimal sample means raising this
    // number.
    EXPECT_EQ(objects, 21u);
    // The built-in sprite material on the built-in sprite shader.
    auto* sprites = dynamic_cast<Material*>(Loaded("library/tavix default resources", 10754));
    ASSERT_NE(sprites, nullptr);
    EXPECT_STREQ(sprites->GetName(), "Sprites-Default");
    auto* spriteShader = dynamic_cast<Shader*>(Loaded("library/tavix default resources", 10753));
    ASSERT_NE(spriteShader, nullptr);
    // The material's reference was written as a path ID in the file and has to come back as the
    // instance ID that the shader has now, after loading.
    EXPECT_EQ(sprites->GetShaderPPtr(), spriteShader->GetInstanceID());
    EXPECT_NE(spriteShader->GetScript().find("Shader \"Sprites/Default\""), EngineString::npos);
    EXPECT_EQ(sprites->GetCustomRenderQueue(), -1);

    // The player's preload finds the managers; the description's values hold.
    ASSERT_EQ(PlayerPreloadGlobalManagers("mainData"), "");
    // The getters read the managers that the preload above put in the context. The preload returns
    // an error text, empty on success, and is asserted so that these lines aren't reached without
    // it.
    EXPECT_EQ(GetPlayerSettings().productName, "Minimal");
    EXPECT_EQ(GetPlayerSettings().bundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(GetBuildSettings().GetLevelName(0), "Main");
    EXPECT_EQ(GetBuildSettings().GetLevelPathName(0), "mainData");
    EXPECT_EQ(GetQualitySettings().m_QualitySettings.size(), 6u);
    EXPECT_NE(GetManagerPtrFromContext(kCloudWebServicesManagerSlot), nullptr);
    EXPECT_NE(GetManagerPtrFromContext(kRuntimeInitializeOnLoadManagerSlot), nullptr);
    EXPECT_NE(GetManagerPtrFromContext(kGraphicsSettingsSlot), nullptr);
}

TEST_F(DataBuilderTest, ANewMixerIsFilledWithoutReportingItsMissingConstant)
{
    // The test fails on any error reported; the mixer's constant comes from
    // its description.
    DataBuild build;
    ASSERT_TRUE(build.Build(Describe(R"(
files:
  - path: sharedassets0.assets
    objects:
      - class: AudioMixer
        pathID: 3
        fields:
          m_Name: Quiet
          m_MixerConstant:
            numSideChainBuffers: 2
)"))) << build.Error();
    ASSERT_EQ(build.Files().size(), 1u);
    ASSERT_EQ(build.Files()[0].objects.size(), 1u);
    // This looks at the object inside the build, without writing or loading anything. The
    // DataBuild still owns it, and the static_cast relies on the description naming AudioMixer for
    // the one object it holds.
    auto* mixer = static_cast<AudioMixer*>(build.Files()[0].objects[0].object);
    ASSERT_NE(mixer->GetConstant(), nullptr);
    // The description names one field of the constant, so this value proves that the nested
    // structure was created and filled, while the check below covers a field that the description
    // leaves out.
    EXPECT_EQ(mixer->GetConstant()->numSideChainBuffers, 2u);
    EXPECT_EQ(mixer->m_SuspendThreshold, -80.0f);  // the new mixer's value, kept
}

TEST_F(DataBuilderTest, ValuesOfEveryKindAndReferencesAcrossFiles)
{
    DataBuild build;
    // The first file refers to "manifest", which is described later and in another file, so
    // references can't be resolved while the objects are being read in order. The same text mixes
    // the ways to write a structure: cursorHotspot as a sequence in field order,
    // shadowCascade4Split as a mapping by names.
    ASSERT_TRUE(build.Build(Describe(R"(
files:
  - path: mainData
    objects:
      - class: PlayerSettings
        fields:
          preloadedAssets: [manifest, null]
          cursorHotspot: [1.5, 2]
          Override IPod Music: true
          m_SupportedAspectRatios: {16:9: false}
      - class: GraphicsSettings
        fields:
          m_Deferred: {m_Mode: 2}
      - class: QualitySettings
        fields:
          m_CurrentQuality: 0
          m_QualitySettings:
            - name: Only
              pixelLightCount: 3
              shadowCascade4Split: {x: 0.25, y: 0.5, z: 0.75}
  - path: sharedassets0.assets
    objects:
      - class: AssetBundleManifest
        id: manifest
        pathID: 7
        fields:
          m_Name: bundles
          AssetBundleNames: {2: levels, 0: ui}
          AssetBundlesWithVariant: [3, 3]
          AssetBundleInfos:
            - [2, {AssetBundleHash: 000102030405060708090a0b0c0d0e0f, AssetBundleDependencies: [0]}]
)"))) << build.Error();
    ASSERT_TRUE(build.Write(m_Folder / "Data")) << build.Error();
    Load(build, m_Folder / "Data");

    // The objects of mainData give no pathID, so they are numbered by their order: PlayerSettings
    // 1, GraphicsSettings 2, QualitySettings 3. Moving one in the description changes the numbers
    // used here.
    auto* settings = static_cast<PlayerSettings*>(Loaded("mainData", 1));
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->preloadedAssets.size(), 2u);
    // Following this reference crosses from mainData into sharedassets0.assets, where the manifest
    // has the explicit path ID 7.
    Object* manifestObject = settings->preloadedAssets[0].Deref();
    ASSERT_NE(manifestObject, nullptr);
    EXPECT_STREQ(manifestObject->GetName(), "bundles");
    // A null in a sequence keeps its place: [manifest, null] gives two elements, the second an
    // empty reference.
    EXPECT_TRUE(settings->preloadedAssets[1].IsNull());
    EXPECT_EQ(settings->cursorHotspot, Vector2f(1.5f, 2.0f));
    // The description uses the type tree's name, "Override IPod Music", spaces included, and not
    // the name of the C++ member that it fills.
    EXPECT_TRUE(settings->overrideIPodMusic);
    // The key 16:9 contains a colon, but YAML splits a plain key at a colon followed by a space,
    // so the text reads as key "16:9" with value false. The ratio for 16:10 is left out and keeps
    // the true of a new object.
    EXPECT_FALSE(settings->m_SupportedAspectRatios.ratio16x9);
    EXPECT_TRUE(settings->m_SupportedAspectRatios.ratio16x10);

    auto* graphics = static_cast<GraphicsSettings*>(Loaded("mainData", 2));
    // Only m_Mode of m_Deferred is described. Its shader stays null, and the neighbouring
    // m_LegacyDeferred, which the description doesn't mention, keeps the class's own mode of 1.
    EXPECT_EQ(graphics->m_Deferred.m_Mode, 2);
    EXPECT_TRUE(graphics->m_Deferred.m_Shader.IsNull());
    EXPECT_EQ(graphics->m_LegacyDeferred.m_Mode, 1);

    // A new element takes zero for what the description leaves out.
    auto* quality = static_cast<QualitySettings*>(Loaded("mainData", 3));
    // The sequence replaces the whole array, so exactly one quality level remains whatever the
    // class put there for a new object.
    ASSERT_EQ(quality->m_QualitySettings.size(), 1u);
    EXPECT_EQ(quality->m_QualitySettings[0].name, "Only");
    EXPECT_EQ(quality->m_QualitySettings[0].pixelLightCount, 3);
    EXPECT_EQ(quality->m_QualitySettings[0].shadowCascade4Split.z, 0.75f);
    EXPECT_EQ(quality->m_QualitySettings[0].particleRaycastBudget, 0);

    auto* manifest = static_cast<AssetBundleManifest*>(manifestObject);
    // The mapping {2: levels, 0: ui} fills the map in the order written, so key 2 comes first
    // although it is larger. The repeated 3 of the next field is kept too: these containers hold
    // the stored order and don't sort or drop duplicates.
    ASSERT_EQ(manifest->AssetBundleNames.size(), 2u);
    EXPECT_EQ(manifest->AssetBundleNames[0].first, 2);
    EXPECT_STREQ(manifest->AssetBundleNames[0].second.c_str(), "levels");
    EXPECT_EQ(manifest->AssetBundlesWithVariant, (StoredOrderSet<int32_t, kMemResource>{3, 3}));
    ASSERT_EQ(manifest->AssetBundleInfos.size(), 1u);
    // The hash is looked at byte by byte, because the hex text gives bytes in memory order: the
    // first pair, 00, is byte 0 and the last pair, 0f, is byte 15. Reading the u64 values instead
    // would make the result depend on the machine's byte order.
    const uint8_t* hash =
        reinterpret_cast<const uint8_t*>(manifest->AssetBundleInfos[0].second.AssetBundleHash.u64);
    EXPECT_EQ(hash[0], 0x00);
    EXPECT_EQ(hash[15], 0x0F);
}

// Each case spoils one thing in an otherwise valid description and expects the exact message, so
// the wording of the refusals is fixed by this table: changing a message in the builder means
// changing it here.
TEST_F(DataBuilderTest, RefusedDescriptionsWriteNothing)
{
    struct Case
    {
        const char* what;
        const char* objects;  // the objects of mainData
        const char* error;
    };
    const Case cases[] = {
        {"unknown class", "      - class: PlayerSetting\n",
         "unknown class PlayerSetting at game.yaml:4"},
        {"abstract class", "      - class: GlobalGameManager\n",
         "class GlobalGameManager cannot be made (abstract) at game.yaml:4"},
        {"unknown field", "      - class: PlayerSettings\n        fields:\n          m_Foo: 1\n",
         "unknown field m_Foo of class PlayerSettings at game.yaml:6"},
        {"unknown nested field",
         "      - class: GraphicsSettings\n        fields:\n          m_Deferred: {m_Mod: 1}\n",
         "unknown field m_Deferred.m_Mod of class GraphicsSettings at game.yaml:6"},
        {"text for a number",
         "      - class: PlayerSettings\n        fields:\n          targetDevice: two\n",
         "field targetDevice of class PlayerSettings expects a number, not a value at game.yaml:6"},
        {"number out of range",
         "      - class: PlayerSettings\n        fields:\n          reserved0: 300\n",
         "field reserved0 of class PlayerSettings expects a number in range, not a value at "
         "game.yaml:6"},
        {"sequence for a text",
         "      - class: PlayerSettings\n        fields:\n          productName: [a]\n",
         "field productName of class PlayerSettings expects a text, not a sequence at game.yaml:6"},
        {"mapping for a list",
         "      - class: BuildSettings\n        fields:\n          scenes: {a: b}\n",
         "field scenes of class BuildSettings expects a sequence, not a mapping at game.yaml:6"},
        {"dangling reference",
         "      - class: PlayerSettings\n        fields:\n          defaultCursor: cursor\n",
         "field defaultCursor of class PlayerSettings refers to unknown object 'cursor' at "
         "game.yaml:6"},
        {"reference to another class",
         "      - class: InputManager\n        id: input\n      - class: PlayerSettings\n"
         "        fields:\n          defaultCursor: input\n",
         "field defaultCursor of class PlayerSettings refers to 'input', which is no Texture2D at "
         "game.yaml:8"},
        {"same id twice",
         "      - class: InputManager\n        id: a\n      - class: TagManager\n        id: a\n",
         "object id a is used twice at game.yaml:7"},
        {"unknown key", "      - class: InputManager\n        colour: red\n",
         "unknown key colour of an object at game.yaml:5"},
        {"bad hash",
         "      - class: BuildSettings\n        fields:\n          runtimeClassHashes: [[1, "
         "abc]]\n",
         "field runtimeClassHashes[0].second of class BuildSettings expects 32 hex digits, not a "
         "value at game.yaml:6"},
    };
    // All cases share this folder, and none may create it, so a case that wrote something would be
    // noticed by its own check and by those after it.
    std::string output = m_Folder / "Data";
    for (const Case& c : cases)
    {
        DataBuild build;
        std::string description =
            Describe(std::string("files:\n  - path: mainData\n    objects:\n") + c.objects);
        // The && keeps Write from running after a failed Build, and the message checked next is
        // the one left by whichever step refused.
        EXPECT_FALSE(build.Build(description) && build.Write(output)) << c.what;
        EXPECT_EQ(build.Error(), c.error) << c.what;
        EXPECT_FALSE(fs::exists(output)) << c.what;
    }
    // Here the YAML itself is broken, by a sequence that isn't closed. The wording then depends on
    // the YAML parser, so only the description's name is looked for.
    DataBuild broken;
    EXPECT_FALSE(broken.Build(Describe("files: [\n")));
    EXPECT_NE(broken.Error().find("game.yaml"), std::string::npos) << broken.Error();
}

// Shader texts are named relative to the description's folder. The links between shaders go by the
// names inside the texts, not by file names or object ids.
TEST_F(DataBuilderTest, ShaderTextsAreReadCheckedAndLinked)
{
    std::ofstream(m_Folder / "base.shader")
        << "Shader \"Test/Base\" { SubShader { Pass { Name \"P\" } } }\n";
    // "Test/Elsewhere" isn't among the described shaders. The build still succeeds, and the single
    // entry expected in the dependency list below shows that such a name is left out of it.
    std::ofstream(m_Folder / "user.shader") << "Shader \"Test/User\" {\n SubShader { UsePass "
                                               "\"Test/Base/P\" }\n Fallback \"Test/Base\"\n"
                                               " Dependency \"Other\" = \"Test/Elsewhere\"\n}\n";
    std::ofstream(m_Folder / "broken.shader")
        << "Shader \"Test/Broken\" {\n SubShader { Pass { Blend Sideways } }\n}\n";
    DataBuild build;
    // The user comes before the shader it uses, so the links have to be made after all the shader
    // texts are read. Nothing is written; the checks look at the built objects.
    ASSERT_TRUE(build.Build(Describe("files:\n  - path: shaders\n    objects:\n"
                                     "      - class: Shader\n        text: user.shader\n"
                                     "      - class: Shader\n        text: base.shader\n")))
        << build.Error();
    // Built objects stay in the order of the description, so index 0 is user.shader and index 1 is
    // base.shader.
    const auto& objects = build.Files()[0].objects;
    auto* user = static_cast<Shader*>(objects[0].object);
    auto* base = static_cast<Shader*>(objects[1].object);
    EXPECT_NE(user->GetScript().find("UsePass"), EngineString::npos);
    // The fallback and the UsePass name one described shader: listed once.
    ASSERT_EQ(user->GetDependencies().size(), 1u);
    EXPECT_EQ(user->GetDependencies()[0].GetInstanceID(), base->GetInstanceID());
    EXPECT_TRUE(base->GetDependencies().empty());

    const struct
    {
        const char* objects;
        const char* error;
    } refusals[] = {
        {"      - class: Shader\n        text: broken.shader\n",
         "the shader text broken.shader:2: Parse error: syntax error at game.yaml:5"},
        {"      - class: Shader\n        text: missing.shader\n",
         "cannot read the shader text missing.shader at game.yaml:5"},
        {"      - class: InputManager\n        text: base.shader\n",
         "only a shader takes a text file, at game.yaml:5"},
    };
    for (const auto& c : refusals)
    {
        DataBuild refused;
        EXPECT_FALSE(refused.Build(
            Describe(std::string("files:\n  - path: shaders\n    objects:\n") + c.objects)));
        EXPECT_EQ(refused.Error(), c.error);
    }
}

// Shaders of another file, found through the script mapper that the player reads.
TEST_F(DataBuilderTest, TheScriptMapperListsEveryDescribedShaderByItsName)
{
    std::ofstream(m_Folder / "copy.shader") << "Shader \"Test/Copy\" { SubShader { Pass { } } }\n";
    std::ofstream(m_Folder / "other.shader")
        << "Shader \"Test/Other\" { SubShader { Pass { } } }\n";
    // The device has to outlive the objects that use it, so the build sits in an inner block: its
    // destructor and the clean-up loop both run before the device is taken away at the end.
    NullGfxDevice device;
    SetGfxDevice(&device);
    {
        DataBuild build;
        // The mapper is described without fields and ahead of the shaders, in another file. Its
        // list therefore has to be filled by the builder once all the shaders are known.
        ASSERT_TRUE(build.Build(Describe(R"(
files:
  - path: mainData
    objects:
      - class: ScriptMapper
  - path: shaders
    objects:
      - class: Shader
        text: copy.shader
      - class: Shader
        text: other.shader
)")) && build.Write(m_Folder / "Data"))
            << build.Error();
        Load(build, m_Folder / "Data");
        auto* mapper = dynamic_cast<ScriptMapper*>(Loaded("mainData", 1));
        ASSERT_NE(mapper, nullptr);
        // Path IDs are counted separately for each file, so the shaders have 1 and 2 although the
        // mapper in mainData has 1 as well.
        const struct
        {
            const char* name;
            int64_t pathID;
        } finds[] = {{"Test/Copy", 1}, {"Test/Other", 2}};
        for (const auto& find : finds)
        {
            Object* shader = Loaded("shaders", find.pathID);
            ASSERT_NE(shader, nullptr);
            // The pointers are compared, not the names: the mapper's reference and the shader's
            // own path ID must lead to one loaded object, with no second copy.
            EXPECT_EQ(mapper->FindShader(find.name), shader) << find.name;
        }
        EXPECT_EQ(mapper->FindShader("Test/Missing"), nullptr);
        // The DataBuild destroys the objects it made, not those loaded from the files, so the
        // loaded ones are destroyed here while the device is still set.
        for (const DataBuild::BuiltFile& file : build.Files())
            for (const DataBuild::BuiltObject& built : file.objects)
                if (Object* loaded = Loaded(file.path, built.pathID))
                    DestroySingleObject(loaded);
    }
    SetGfxDevice(nullptr);
}

// A map whose keys are references is written as a sequence of first and second pairs, and the key
// is an object id like any other reference. The keyword text is split at spaces into a keyword
// set.
TEST_F(DataBuilderTest, AVariantCollectionIsDescribedByItsStoredForm)
{
    std::ofstream(m_Folder / "plain.shader")
        << "Shader \"Test/Plain\" { SubShader { Pass { } } }\n";
    DataBuild build;
    ASSERT_TRUE(build.Build(
        Describe("files:\n  - path: shaders\n    objects:\n"
                 "      - class: Shader\n        id: plain\n        text: plain.shader\n"
                 "      - class: ShaderVariantCollection\n        id: warm\n        fields:\n"
                 "          m_Name: Warm\n"
                 "          m_Shaders:\n"
                 "            - first: plain\n"
                 "              second:\n"
                 "                variants:\n"
                 "                  - {keywords: FOG_LINEAR SHADOWS_OFF, passType: 4}\n"
                 "                  - {keywords: '', passType: 0}\n"
                 "      - class: GraphicsSettings\n        fields:\n"
                 "          m_PreloadedShaders: [warm]\n")))
        << build.Error();
    const auto& objects = build.Files()[0].objects;
    auto* collection = static_cast<ShaderVariantCollection*>(objects[1].object);
    ASSERT_EQ(collection->m_Shaders.size(), 1u);
    const auto& [shader, info] = *collection->m_Shaders.begin();
    // Nothing is written here, so the references already hold the instance IDs of the built
    // objects and can be compared with them directly.
    EXPECT_EQ(shader.GetInstanceID(), objects[0].object->GetInstanceID());
    ASSERT_EQ(info.variants.size(), 2u);
    EXPECT_EQ(info.variants[0].keywords.ToString(), "FOG_LINEAR SHADOWS_OFF");
    EXPECT_EQ(info.variants[0].passType, 4);
    // An empty keyword text is a valid variant without keywords, and it isn't dropped from the
    // list.
    EXPECT_TRUE(info.variants[1].keywords.IsEmpty());
    auto* settings = static_cast<GraphicsSettings*>(objects[2].object);
    ASSERT_EQ(settings->m_PreloadedShaders.size(), 1u);
    EXPECT_EQ(settings->m_PreloadedShaders[0].GetInstanceID(), collection->GetInstanceID());
}

// A file name must name a file inside the output folder: absolute names and
// names that climb out of it are refused, and nothing is written anywhere.
TEST_F(DataBuilderTest, FileNamesOutsideTheDataFolderAreRefused)
{
    // An absolute path, but one inside the test's own folder, so that a file written there by
    // mistake would be found by the checks below.
    const std::string outside = m_Folder / "outside";
    struct Case
    {
        std::string key;  // "path" or "file"
        std::string name;
        bool accepted;
    };
    // What counts is where the whole name leads, not whether it contains "..": "Levels/../other"
    // ends inside the folder and is accepted, "Levels/../../escaped" ends above it and is refused.
    // "..", "." and "Levels/" name folders and no file.
    const Case cases[] = {
        {"file", "../escaped", false},
        {"path", "../escaped", false},
        {"file", "Levels/../../escaped", false},
        {"file", outside, false},
        {"path", outside, false},
        {"file", "..", false},
        {"file", ".", false},
        {"file", "Levels/", false},
        {"file", "Levels/../other", true},
        {"file", "Levels/level0", true},
    };
    const std::string output = m_Folder / "Data";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key + ": " + c.name);
        // A folder left by an accepted case would break the check that a refused one creates none,
        // so each case starts without it. Removing a folder that isn't there is no error.
        fs::remove_all(output);
        std::string description = "files:\n  - path: mainData\n    objects: []\n"
                                  "  - path: other\n"
                                  "    objects: []\n";
        if (c.key == "file")
            description += "    file: " + c.name + "\n";
        else
            description.replace(description.find("path: other"), 11, "path: " + c.name);
        DataBuild build;
        bool built = build.Build(Describe(description)) && build.Write(output);
        EXPECT_EQ(built, c.accepted) << build.Error();
        if (c.accepted)
        {
            // For "Levels/level0" this also shows that Write creates the folders that a file name
            // needs.
            EXPECT_TRUE(fs::is_regular_file(fs::path(output) / c.name));
            continue;
        }
        EXPECT_EQ(build.Error(), "the file name " + c.name +
                                     " is not a file inside the data folder at game.yaml:" +
                                     (c.key == "file" ? "6" : "4"));
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(m_Folder / "escaped"));
        EXPECT_FALSE(fs::exists(outside));
        // Counting the entries also finds leftovers under names that aren't checked above, such as
        // the fresh folder that Write builds beside the output, or Info.json.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()),
                  1)
            << "only the description";
    }
}

TEST_F(DataBuilderTest, ACopiedFileKeepsItsBytesBesideTheObjectFiles)
{
    // A zero byte and a byte past ASCII among the text: 12 bytes.
    const char raw[] = "RIFF\0\x01\xff data";
    // The length is given because a string made from the bare pointer would end at the zero byte,
    // after 4 characters. The array has 13 bytes with its closing zero, so sizeof raw - 1 is 12.
    const std::string bytes(raw, sizeof raw - 1);
    std::ofstream(m_Folder / "sound.wav", std::ios::binary) << bytes;
    const std::string output = m_Folder / "Data";
    DataBuild build;
    // The copied file stands between two files of objects, so the checks also show that the files
    // on both sides of it are still built. The font names the same sound file, which gives known
    // bytes for its byte array; they needn't be a real font.
    ASSERT_TRUE(build.Build(Describe(
                    "files:\n  - path: mainData\n    objects:\n      - class: InputManager\n"
                    "  - path: Sounds/chime.wav\n    copy: sound.wav\n"
                    "  - path: level0\n    objects:\n"
                    "      - class: Font\n        fields:\n"
                    "          m_FontNames: [Face]\n"
                    "          m_FontData: {file: sound.wav}\n")) &&
                build.Write(output))
        << build.Error();
    // Both this read and the write of sound.wav use binary mode, since text mode may change bytes
    // on some platforms and the comparison is exact.
    std::ifstream in(fs::path(output) / "Sounds/chime.wav", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    Load(build, output);
    EXPECT_NE(Loaded("mainData", 1), nullptr);
    EXPECT_TRUE(fs::is_regular_file(fs::path(output) / "level0"));
    // A byte array takes the bytes of a file too.
    auto* font = dynamic_cast<TextRenderingPrivate::Font*>(Loaded("level0", 1));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(std::string(font->m_FontData.begin(), font->m_FontData.end()), bytes);
    EXPECT_EQ(font->m_FontNames, TextRenderingPrivate::Font::FontNames{"Face"});

    struct Case
    {
        const char* file;
        const char* error;
    };
    const Case refused[] = {
        {"  - path: a\n    copy: missing.wav\n",
         "cannot read the file missing.wav to copy at game.yaml:5"},
        {"  - path: a\n    copy: sound.wav\n    objects: []\n",
         "a copied file holds no objects, at game.yaml:5"},
        {"  - path: a\n    objects:\n      - class: Font\n        fields:\n"
         "          m_FontData: {file: missing.ttf}\n",
         "cannot read the file missing.ttf of field m_FontData at game.yaml:8"},
    };
    for (const Case& c : refused)
    {
        DataBuild refusedBuild;
        EXPECT_FALSE(refusedBuild.Build(
            Describe(std::string("files:\n  - path: mainData\n    objects: []\n") + c.file)));
        EXPECT_EQ(refusedBuild.Error(), c.error);
    }
}

// Included descriptions, named relative to the first, add their files and
// their objects to a file that another description names too (path IDs go on
// from its last); references cross them, and a refusal names the included
// description and its line.
TEST_F(DataBuilderTest, IncludedDescriptionsAddTheirObjectsAndFiles)
{
    // The scene names mainData twice, and the thing in its first part refers to the place in its
    // second, which refers back. This works only if references are resolved after all the parts
    // have been joined.
    std::ofstream(m_Folder / "scene.yaml")
        << "files:\n  - path: mainData\n    objects:\n"
           "      - {class: GameObject, id: thing, fields: {m_Name: Thing,\n"
           "         m_Component: [{first: 4, second: place}]}}\n"
           "  - path: level0\n    objects:\n      - class: InputManager\n"
           "  - path: mainData\n    objects:\n"
           "      - {class: Transform, id: place, fields: {m_GameObject: thing}}\n";
    std::ofstream(m_Folder / "broken.yaml")
        << "files:\n  - path: mainData\n    objects:\n      - class: NoSuchClass\n";
    std::ofstream(m_Folder / "sound.wav") << "RIFF";
    const std::string output = m_Folder / "Data";
    DataBuild build;
    ASSERT_TRUE(build.Build(Describe("include: [scene.yaml]\nfiles:\n  - path: mainData\n"
                                     "    objects:\n      - class: InputManager\n")) &&
                build.Write(output))
        << build.Error();
    // The three entries for mainData, one in the first description and two in the scene, become
    // one file; level0 is the other.
    ASSERT_EQ(build.Files().size(), 2u);
    Load(build, output);
    // The first description's own objects are numbered before the included ones, although
    // "include" stands above "files": InputManager gets 1, then the thing 2 and the place 3.
    EXPECT_NE(dynamic_cast<InputManager*>(Loaded("mainData", 1)), nullptr);
    auto* thing = dynamic_cast<GameObject*>(Loaded("mainData", 2));
    ASSERT_NE(thing, nullptr);
    EXPECT_STREQ(thing->GetName(), "Thing");
    auto* transform = dynamic_cast<Transform*>(Loaded("mainData", 3));
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->GetGameObjectPtr(), thing);
    EXPECT_NE(dynamic_cast<InputManager*>(Loaded("level0", 1)), nullptr);

    struct Case
    {
        const char* description;
        const char* error;
    };
    const Case refused[] = {
        {"include: [broken.yaml]\nfiles: []\n", "unknown class NoSuchClass at broken.yaml:4"},
        {"include: [missing.yaml]\nfiles: []\n",
         "cannot read missing.yaml included at game.yaml:1"},
        {"include: [../scene.yaml]\nfiles: []\n",
         "an included description is a file inside the description's folder at game.yaml:1"},
        {"include: scene.yaml\nfiles: []\n",
         "include must be a sequence of file names at game.yaml:1"},
        {"include: [scene.yaml]\nfiles:\n  - path: level0\n    copy: sound.wav\n",
         "the file level0 is described twice, not as one file of objects, at scene.yaml:6"},
    };
    for (const Case& c : refused)
    {
        DataBuild refusedBuild;
        EXPECT_FALSE(refusedBuild.Build(Describe(c.description)));
        // Only the beginning of the message is compared, so it may go on after the expected part.
        EXPECT_EQ(refusedBuild.Error().substr(0, std::string(c.error).size()), c.error)
            << refusedBuild.Error();
    }
}

// The PNG file with a gAMA chunk (as image tools write one by default) after
// its header chunk.
std::vector<uint8_t> WithGammaChunk(const dynamic_array<uint8_t>& png, uint32_t gamma)
{
    // The chunk's type followed by its 4 bytes of data, highest byte first as PNG stores numbers.
    // For 45455, which is 0xB18F, the data is 00 00 B1 8F.
    const uint8_t chunk[] = {'g',
                             'A',
                             'M',
                             'A',
                             uint8_t(gamma >> 24),
                             uint8_t(gamma >> 16),
                             uint8_t(gamma >> 8),
                             uint8_t(gamma)};
    // The CRC that PNG asks for: it starts with all bits set, takes in the bytes lowest bit first
    // and is inverted at the end. It covers the type and the data but not the length, so it is
    // computed over exactly the array above.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : chunk)
    {
        // In each step, 0u - (crc & 1u) is a mask: all ones when the lowest bit is set, so the
        // polynomial is mixed in, and zero otherwise, so the step is just a shift.
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // The signature (8 bytes) and the header chunk (25 bytes) come first.
    std::vector<uint8_t> bytes(png.begin(), png.begin() + 33);
    // The length counts the data alone, 4 bytes, without the type or the CRC. PNG wants this chunk
    // before the image data, and directly after the header chunk is a place that fits whatever
    // follows.
    bytes.insert(bytes.end(), {0, 0, 0, 4});
    bytes.insert(bytes.end(), std::begin(chunk), std::end(chunk));
    bytes.insert(bytes.end(),
                 {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)});
    bytes.insert(bytes.end(), png.begin() + 33, png.end());
    return bytes;
}

// A texture's image data from a PNG file: RGBA32 pixels as the file stores
// them, whatever gamma it names, the picture's top row stored last as textures
// hold them. A file that is no PNG image is refused.
TEST_F(DataBuilderTest, AByteArrayTakesThePixelsOfAPNGFile)
{
    // 1 x 2: a purple on top of blue.
    const uint8_t pixels[8] = {0, 0, 255, 255, 128, 64, 200, 255};
    dynamic_array<uint8_t> png(kMemTempAlloc);
    ASSERT_TRUE(EncodePNG(pixels, 1, 2, 4, kTexFormatRGBA32, &png,
                          [](void* out, const void* bytes, size_t size)
                          {
                              // The encoder hands its output to this function together with the
                              // array's address. Appending keeps the file whole even if the output
                              // arrives in several pieces.
                              auto& array = *static_cast<dynamic_array<uint8_t>*>(out);
                              const auto* first = static_cast<const uint8_t*>(bytes);
                              for (size_t i = 0; i < size; ++i)
                                  array.push_back(first[i]);
                          }));
    std::ofstream(m_Folder / "tiny.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // PNG stores gamma times 100000, so 45455 stands for about 1/2.2. A reader that applied it
    // could change the colours, while the comparison below expects the same bytes as for tiny.png.
    const std::vector<uint8_t> gamma = WithGammaChunk(png, 45455);
    std::ofstream(m_Folder / "gamma.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(gamma.data()), std::streamsize(gamma.size()));
    std::ofstream(m_Folder / "text.png") << "no picture";
    // The file holding the texture is named after the picture's file.
    const std::string texture =
        "    objects:\n      - class: Texture2D\n        fields:\n"
        "          m_Width: 1\n          m_Height: 2\n          m_CompleteImageSize: 8\n"
        "          m_TextureFormat: 4\n          m_ImageCount: 1\n"
        "          m_TextureDimension: 2\n          image data: {png: ";
    NullGfxDevice device;
    SetGfxDevice(&device);
    for (const char* file : {"tiny.png", "gamma.png"})
    {
        SCOPED_TRACE(file);
        const std::string output = m_Folder / "Data";
        DataBuild build;
        // The texture text ends inside an open "{png: " mapping, which is closed here after the
        // file's name. The size it states, 8 bytes, is 1 x 2 pixels of 4 bytes each and must match
        // the decoded picture.
        ASSERT_TRUE(build.Build(Describe(std::string("files:\n  - path: ") + file + "\n" + texture +
                                         file + "}\n")) &&
                    build.Write(output))
            << build.Error();
        Load(build, output);
        auto* loaded = dynamic_cast<Texture2D*>(Loaded(file, 1));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetPixelData(), nullptr);
        // Row 0 (the bottom) is the picture's bottom row.
        EXPECT_TRUE(std::equal(pixels, pixels + 8, loaded->GetPixelData()->GetData()));
        // Both rounds write to the same output folder, so the texture of this round is destroyed
        // before the next one replaces the files. The device is still set at this point.
        DestroySingleObject(loaded);
    }
    {
        DataBuild refused;
        EXPECT_FALSE(
            refused.Build(Describe("files:\n  - path: mainData\n" + texture + "text.png}\n")));
        EXPECT_EQ(refused.Error(),
                  "the file text.png of field image data is no PNG image at game.yaml:12");
    }
    SetGfxDevice(nullptr);
}

TEST_F(DataBuilderTest, AByteArrayTakesASubstancePackageOrOneOfItsOutputsComputed)
{
    // A 2 x 1 gradient from black to white.
    const std::string package =
        "&package\n"
        "              - name: Ramp\n"
        "                inputs: [{identifier: 1, type: 8, name: $outputsize, default: [1, 0]}]\n"
        "                outputs: [{uid: 7, generator: gradient, colorA: [0, 0, 0, 1],\n"
        "                           colorB: [1, 1, 1, 1]}]\n";
    // The YAML anchor &package lets the second object use the same package again through *package,
    // so the baked output is computed from the very description that the archive stores. The
    // number 7 is the output's uid, not its position.
    const std::string description =
        "files:\n  - path: mainData\n    objects:\n"
        "      - class: SubstanceArchive\n        fields:\n"
        "          m_PackageData:\n            substancePackage: " +
        package +
        "      - class: ProceduralTexture\n        fields:\n"
        "          m_BakedData: {substanceOutput: {package: *package, output: 7}}\n";
    NullGfxDevice device;
    SetGfxDevice(&device);
    const std::string output = m_Folder / "Data";
    DataBuild build;
    ASSERT_TRUE(build.Build(Describe(description)) && build.Write(output)) << build.Error();
    Load(build, output);
    auto* archive = dynamic_cast<SubstanceArchive*>(Loaded("mainData", 1));
    ASSERT_NE(archive, nullptr);
    SubstancePackage read;
    // The reader returns 0 on success. The archive holds the package in binary form, so reading it
    // back checks the whole way from the YAML to the stored bytes.
    ASSERT_EQ(ReadSubstancePackage(archive->GetPackageData(), archive->GetPackageSize(), read), 0u);
    ASSERT_EQ(read.prototypes.size(), 1u);
    EXPECT_EQ(read.prototypes[0].name, "Ramp");
    EXPECT_EQ(read.prototypes[0].outputs[0].generator, uint32_t(kSubstanceGeneratorGradient));
    // The default size [1, 0] is given as powers of two: 2 to the 1 by 2 to the 0, so 2 x 1
    // pixels. Grey at 1/4 is 0.25 * 255 = 63.75, rounded to 64, and at 3/4 it is 191.25, rounded
    // to 191; alpha stays at 255.
    auto* texture = dynamic_cast<ProceduralTexture*>(Loaded("mainData", 2));
    ASSERT_NE(texture, nullptr);
    // u at the pixel centres: 1/4 and 3/4.
    EXPECT_EQ(std::vector<uint8_t>(texture->GetBakedData().begin(), texture->GetBakedData().end()),
              (std::vector<uint8_t>{64, 64, 64, 255, 191, 191, 191, 255}));
    DestroySingleObject(texture);
    DestroySingleObject(archive);

    DataBuild refused;
    std::string wrong = description;
    wrong.replace(wrong.find("generator: gradient"), 19, "generator: spiral");
    EXPECT_FALSE(refused.Build(Describe(wrong)));
    EXPECT_EQ(refused.Error(),
              "a generator is flat, checker, gradient, noise or image at game.yaml:10");
    SetGfxDevice(nullptr);
}

TEST_F(DataBuilderTest, TheHelloSampleHasTheBuiltinFontAndBlitShader)
{
    // The sample's built-in resource file alone, its shader texts named from
    // the sample's folder.
    YAML::Node sample = YAML::LoadFile(TAVIX_DATA_BUILDER_SAMPLES "/hello/game.yaml");
    YAML::Node files(YAML::NodeType::Sequence);
    for (YAML::Node file : sample["files"])
    {
        const std::string path = file["path"].as<std::string>();
        if (path != "library/tavix default resources" && path != "library/DejaVu fonts licence")
            continue;
        // The description is written to the temporary folder, where names relative to the sample
        // would lead nowhere, so they get the sample's folder in front. A key that isn't there
        // gives a node that tests as false, and the entry is left as it is.
        if (file["copy"])
            file["copy"] = TAVIX_DATA_BUILDER_SAMPLES "/hello/" + file["copy"].as<std::string>();
        for (YAML::Node object : file["objects"])
            if (object["text"])
                object["text"] =
                    TAVIX_DATA_BUILDER_SAMPLES "/hello/" + object["text"].as<std::string>();
        // YAML nodes are handles to shared data, so the entry added here already contains the
        // names changed above.
        files.push_back(file);
    }
    // With a script mapper, which finds the built-in shaders by name.
    files.push_back(YAML::Load("{path: mainData, objects: [{class: ScriptMapper}]}"));
    YAML::Node description;
    description["files"] = files;
    NullGfxDevice device;
    SetGfxDevice(&device);
    const std::string output = m_Folder / "Data";
    {
        DataBuild build;
        ASSERT_TRUE(build.Build(Describe(YAML::Dump(description))) && build.Write(output))
            << build.Error();
        Load(build, output);
        auto* font = dynamic_cast<TextRenderingPrivate::Font*>(
            Loaded("library/tavix default resources", 10102));
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(font->IsDynamic());
        EXPECT_EQ(font->m_FontNames,
                  (TextRenderingPrivate::Font::FontNames{"DejaVu Sans", "Arial"}));
        // The font's bytes are compared with the file installed on the machine, so the test needs
        // the DejaVu fonts at this path. The form of std::equal with both ends also compares the
        // lengths, so a cut or longer copy fails.
        std::ifstream dejaVu("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
        EXPECT_TRUE(std::equal(font->m_FontData.begin(), font->m_FontData.end(),
                               std::istreambuf_iterator<char>(dejaVu), {}));
        // The texture is the font's own, made at load; the material is on "Font.shader".
        Texture* texture = font->m_Texture;
        ASSERT_NE(texture, nullptr);
        // The font's reference and path ID 10103 must lead to the same object, so this compares
        // pointers. The font and its texture, material and shader are found by fixed path IDs that
        // the description has to keep.
        EXPECT_EQ(texture, Loaded("library/tavix default resources", 10103));
        EXPECT_EQ(texture->GetDataWidth(), 256);
        EXPECT_EQ(texture->GetDataHeight(), 256);
        Material* material = font->m_DefaultMaterial;
        ASSERT_NE(material, nullptr);
        auto* shader = dynamic_cast<Shader*>(Loaded("library/tavix default resources", 10101));
        ASSERT_NE(shader, nullptr);
        EXPECT_EQ(material->GetShaderPPtr(), shader->GetInstanceID());
        EXPECT_STREQ(shader->GetName(), "Text/Font");
        EXPECT_TRUE(fs::is_regular_file(fs::path(output) / "library/DejaVu fonts licence"));
        // The blit material finds its shader by name through the script mapper in this slot.
        // Nothing preloads the managers in this test, so the slot must be set by hand before the
        // next call.
        SetManagerInContext(kScriptMapperSlot, Loaded("mainData", 1));
        Material* blit = GetBlitCopyMaterial();
        ASSERT_NE(blit, nullptr);
        EXPECT_STREQ(blit->GetShader()->GetName(), "Hidden/BlitCopy");
        // The blit code is told to let go of the material while it still exists, and then the test
        // destroys it. The material belongs to no described file, so the loop below wouldn't reach
        // it.
        ForgetBlitCopyMaterial();
        DestroySingleObject(blit);
        for (const DataBuild::BuiltFile& file : build.Files())
            for (const DataBuild::BuiltObject& built : file.objects)
                if (Object* loaded = Loaded(file.path, built.pathID))
                    DestroySingleObject(loaded);
    }
    SetGfxDevice(nullptr);
}

// The deferred light pass's light meshes in the hello sample's built-in
// resources (as make-light-meshes.py writes them), each at the path ID the
// built-in catalogue names: the two spheres enclose the unit sphere (every
// face's plane at least 1 from the centre), the pyramid has its apex at the
// origin and its base at z = 1 with corners (+-1, +-1), and every face is
// wound to be seen from outside, as the engine's meshes are: (b - a) x (c - a)
// points outwards (inwards the light pass's culling and depth tests would
// pick the wrong half of the volume).
TEST_F(DataBuilderTest, TheLightMeshesEncloseWhatTheyLight)
{
    // The file is a complete description by itself, so it is loaded and dumped as it stands,
    // without the changes to names that the sample's main description needs.
    YAML::Node meshes = YAML::LoadFile(TAVIX_DATA_BUILDER_SAMPLES "/hello/light-meshes.yaml");
    NullGfxDevice device;
    SetGfxDevice(&device);
    const std::string output = m_Folder / "Data";
    {
        DataBuild build;
        ASSERT_TRUE(build.Build(Describe(YAML::Dump(meshes))) && build.Write(output))
            << build.Error();
        Load(build, output);
        // The counts follow from the shapes. Splitting each of the icosahedron's 20 faces in four,
        // twice, gives 320 faces and 162 vertices; the pyramid has four sides and a square base of
        // two triangles, 6 in all. "inside" is a point within the volume: for the pyramid it can't
        // be the origin, because the apex lies there and is part of all four side planes.
        const struct
        {
            int64_t pathID;
            const char* name;
            uint32_t vertices, triangles;
            Vector3f inside;
            bool sphere;
        } cases[] = {
            {10211, "icosphere", 162, 320, {0.0f, 0.0f, 0.0f}, true},
            {10212, "icosahedron", 12, 20, {0.0f, 0.0f, 0.0f}, true},
            {10213, "pyramid", 5, 6, {0.0f, 0.0f, 0.5f}, false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            auto* mesh = dynamic_cast<Mesh*>(Loaded("library/tavix default resources", c.pathID));
            ASSERT_NE(mesh, nullptr);
            EXPECT_STREQ(mesh->GetName(), c.name);
            ASSERT_EQ(mesh->GetVertexCount(), c.vertices);
            std::vector<Vector3f> positions;
            // The loop ends when as many positions have been read as the mesh has vertices; the
            // iterator isn't compared with an end.
            for (auto it = mesh->GetChannelIterator<Vector3f>(kShaderChannelVertex,
                                                              kChannelFormatFloat, 3);
                 positions.size() < mesh->GetVertexCount(); ++it)
                positions.push_back(*it);
            dynamic_array<uint32_t> triangles(kMemTempAlloc);
            mesh->GetTriangles(triangles);
            ASSERT_EQ(triangles.size(), size_t(c.triangles) * 3);
            for (size_t i = 0; i < triangles.size(); i += 3)
            {
                const Vector3f& a = positions[triangles[i]];
                const Vector3f& b = positions[triangles[i + 1]];
                const Vector3f& d = positions[triangles[i + 2]];
                const Vector3f normal = Normalize(Cross(b - a, d - a));
                // The vector from the inner point to the middle of the face must agree in
                // direction with the normal. For a base triangle of the pyramid the height goes
                // from 0.5 to 1 and the normal is +z, which gives 0.5; wound the other way it
                // would give -0.5.
                EXPECT_GT(Dot(normal, (a + b + d) / 3.0f - c.inside), 0.0f) << "face " << i / 3;
                if (c.sphere)
                {
                    // The product is the distance of the face's plane from the centre, the same
                    // for any of its three corners. Checking the corners' own distance wouldn't
                    // do, since a flat face comes closer to the centre than its corners. The small
                    // allowance is for float rounding.
                    EXPECT_GE(std::fabs(Dot(normal, a)), 1.0f - 1e-5f) << "face " << i / 3;
                }
            }
            if (c.sphere)
                continue;
            // Five different points must be found among five vertices, so together with the vertex
            // count this fixes the pyramid's positions completely.
            for (const Vector3f& corner :
                 {Vector3f(0, 0, 0), Vector3f(-1, -1, 1), Vector3f(1, -1, 1), Vector3f(1, 1, 1),
                  Vector3f(-1, 1, 1)})
                EXPECT_NE(std::find(positions.begin(), positions.end(), corner), positions.end());
        }
        for (const DataBuild::BuiltFile& file : build.Files())
            for (const DataBuild::BuiltObject& built : file.objects)
                if (Object* loaded = Loaded(file.path, built.pathID))
                    DestroySingleObject(loaded);
    }
    SetGfxDevice(nullptr);
}

TEST_F(DataBuilderTest, AFailedWriteKeepsTheFolderThatWasThere)
{
    std::string output = m_Folder / "Data";
    fs::create_directories(output);
    std::ofstream(output + "/mainData") << "old";
    // The second file would have to lie inside the first.
    DataBuild build;
    // Each name is acceptable alone, so Build succeeds. The conflict shows up during Write, when
    // "a" already exists as a file and can't also be the folder for "a/b".
    ASSERT_TRUE(build.Build(Describe("files:\n  - path: a\n    objects: []\n"
                                     "  - path: b\n    file: a/b\n    objects: []\n")));
    EXPECT_FALSE(build.Write(output));
    EXPECT_NE(build.Error().find("cannot write"), std::string::npos) << build.Error();
    std::ifstream kept(output + "/mainData");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");
    // Write works in a fresh folder beside the output, and a failed one has to remove it; a third
    // entry here would be that folder left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_Folder.Path()), fs::directory_iterator()), 2)
        << "only the description and the kept folder";
}
}  // namespace

// A GI system's entry writes the six GI data files of a flat rectangle of
// points under the scene's GI folder, which the GI runtime's readers take.
TEST_F(DataBuilderTest, AGISystemWritesItsGIDataFiles)
{
    const std::string output = m_Folder / "Data";
    DataBuild build;
    // The GI files are written under the entry's path, so the readers below are given that folder
    // and the system's input hash. The rectangle is described by a corner and two edge directions,
    // with size counting points along right and then down.
    ASSERT_TRUE(build.Build(Describe("files:\n  - path: mainData\n    objects: []\n"
                                     "  - path: GI/mainData\n    giSystem:\n"
                                     "      input: 0a000000000000000000000000000001\n"
                                     "      guid: 0b000000000000000000000000000001\n"
                                     "      size: [3, 2]\n"
                                     "      origin: [0, 0, 0]\n"
                                     "      right: [1, 0, 0]\n"
                                     "      down: [0, 0, 1]\n")) &&
                build.Write(output))
        << build.Error();
    const EngineString folder((output + "/GI/mainData").c_str());
    // Only the first and last byte of the hex text 0a...01 are set; the fourteen between are zero,
    // which a new Hash128 is expected to hold already. The four loads and the lookup all use this
    // hash as their key.
    Hash128 input;
    reinterpret_cast<uint8_t*>(input.u64)[0] = 0x0a;
    reinterpret_cast<uint8_t*>(input.u64)[15] = 0x01;
    GIDataStore store;
    EXPECT_TRUE(store.LoadSystemInputWorkspace(folder, input));
    EXPECT_TRUE(store.LoadSystemVisibility(folder, input));
    EXPECT_TRUE(store.LoadSystemCore(folder, input));
    EXPECT_TRUE(store.LoadSystemAlbedoWorkspace(folder, input));
    const RadiosityData* data = store.FindSystemData(input);
    ASSERT_NE(data, nullptr);
    // The workspace is made from the stored bytes and has to be given back with
    // DeleteInputWorkspace, as is done below once the points are checked.
    Enlighten::InputWorkspace* workspace = Enlighten::ReadInputWorkspace(
        data->inputWorkspace->bytes.data(), data->inputWorkspace->bytes.size());
    ASSERT_NE(workspace, nullptr);
    // Points are stored row by row: 3 x 2 gives 6, and texel (2, 1) has index 1 * 3 + 2 = 5. Its
    // centre lies 2.5 steps along right and 1.5 along down from the origin, at (2.5, 0, 1.5). The
    // normal is (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    ASSERT_EQ(workspace->points.size(), 6u);
    // Texel (2, 1) at its centre, facing down × right = +y.
    EXPECT_EQ(workspace->points[5].position[0], 2.5f);
    EXPECT_EQ(workspace->points[5].position[2], 1.5f);
    EXPECT_EQ(workspace->points[5].normal[1], 1.0f);
    Enlighten::DeleteInputWorkspace(workspace);
    // The first byte of the guid's hex text, 0b, is the lowest byte of the first u64 on a
    // little-endian machine, which is what the mask picks out.
    EXPECT_EQ(data->systemCore->GetGuid().u64[0] & 0xff, 0x0bu);
    EXPECT_EQ(data->normalTexture->width, 3);
    EXPECT_EQ(data->normalTexture->texels[1], 255) << "+y as bytes";

    // One fault each: an input hash of 2 hex digits in place of 32, a width of zero, and an origin
    // with two numbers in place of three. Just the refusal is checked, not its message.
    const char* const refused[] = {
        "      input: 0a\n      guid: 0b000000000000000000000000000001\n"
        "      size: [3, 2]\n      origin: [0, 0, 0]\n      right: [1, 0, 0]\n"
        "      down: [0, 0, 1]\n",
        "      input: 0a000000000000000000000000000001\n"
        "      guid: 0b000000000000000000000000000001\n"
        "      size: [0, 2]\n      origin: [0, 0, 0]\n      right: [1, 0, 0]\n"
        "      down: [0, 0, 1]\n",
        "      input: 0a000000000000000000000000000001\n"
        "      guid: 0b000000000000000000000000000001\n"
        "      size: [3, 2]\n      origin: [0, 0]\n      right: [1, 0, 0]\n"
        "      down: [0, 0, 1]\n",
    };
    for (const char* system : refused)
    {
        DataBuild refusedBuild;
        EXPECT_FALSE(refusedBuild.Build(
            Describe(std::string("files:\n  - path: GI/mainData\n    giSystem:\n") + system)))
            << system;
    }
}

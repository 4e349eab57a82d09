// The tree wind manager with wind zones and test renderers that call it as a
// tree renderer's owner does (UpdateWindForRenderer, then FillPropertyBlock),
// and the wind property blocks.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/SpeedTreeWindAsset.h"
#include "Runtime/Graphics/SpeedTreeWindManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Shaders/PropertyBlock.h"

namespace
{
// A tree renderer as its owner keeps it: a box, a sample, a local wind slot.
struct TestTreeRenderer
{
    // The box's centre is what the tests move to bring a renderer into a spherical zone or out of
    // it.
    AABB box;
    // Holds this renderer's own accumulated phases, so renderers sharing one wind can still differ
    // in phase.
    WindSample sample;
    // The manager sets this when the renderer needs a wind of its own and clears it when that wind
    // is released. It stays null while the asset's shared wind is enough.
    SpeedTreeLocalWind* slot = nullptr;
    PropertyBlock block;

    // One draw: the wind, then the block.
    SpeedTreeWind* Draw(SpeedTreeWindAsset& asset, bool billboard = false)
    {
        // The wind comes first because it updates the sample whose phases the block then stores.
        // The result may be null, meaning no wind, and FillPropertyBlock is still called so that
        // the old values are overwritten.
        SpeedTreeWind* wind =
            GetSpeedTreeWindManager()->UpdateWindForRenderer(sample, slot, box, asset);
        SpeedTreeWind::FillPropertyBlock(block, 0, billboard, wind, sample);
        return wind;
    }
    // Drops the manager's record together with the slot it belongs to. Tests that count local
    // winds depend on this, as the manager is shared by the whole program.
    ~TestTreeRenderer() { GetSpeedTreeWindManager()->RemoveRenderer(slot); }
};

// Dereferences the lookup directly, so the block must have been filled by a Draw before this is
// called.
float WindEnabled(const PropertyBlock& block)
{
    return *block.FindFloat(FastPropertyName::NameToIndex("_WindEnabled"));
}

const float* WindVector(const PropertyBlock& block, const char* name)
{
    return block.FindVector(FastPropertyName::NameToIndex(name));
}

// Every test works on the one global manager, so whatever it adds has to be gone at the end:
// renderers remove themselves, and the destructor destroys assets and zones.
class SpeedTreeWindManagerTest : public ::testing::Test
{
protected:
    // A manager time of the test's own, so that no directional wind cached
    // while another test ran is reused.
    SpeedTreeWindManagerTest()
        : m_Manager(*GetSpeedTreeWindManager()), m_Start(m_Manager.GetTime() + 1000.0f)
    {
        m_Manager.Update(m_Start);
    }
    ~SpeedTreeWindManagerTest() override
    {
        for (SpeedTreeWindAsset* asset : m_Assets)
            DestroySingleObject(asset);
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
    }

    // A registered asset whose oscillation speeds grow with the strength.
    SpeedTreeWindAsset& NewAsset(bool registered = true)
    {
        auto* asset = NewObjectOfClass<SpeedTreeWindAsset>();
        m_Assets.push_back(asset);
        for (int c = 0; c < kWindPhaseCount; ++c)
            for (int i = 0; i < kWindCurveSamples; ++i)
                asset->m_Wind.m_sParams.Oscillation[c][i] = float(c + 1) * (1.0f + float(i));
        // With responses of 1 and frames of 0.1, a transition is over after about ten frames,
        // which keeps the loops below short.
        asset->m_Wind.m_sParams.m_fStrengthResponse = 1.0f;
        asset->m_Wind.m_sParams.m_fDirectionResponse = 1.0f;
        if (registered)
            asset->OnAfterLoad(kDefaultAwakeFromLoad);
        return *asset;
    }

    WindZone& NewZone(int mode, const Vector3f& position, float strength)
    {
        // The object is created inactive and activated at the end, so the zone already has its
        // mode, radius and strength when it becomes active.
        const char* components[] = {"Transform", "WindZone"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Wind", false, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        auto& zone =
            *static_cast<WindZone*>(gameObject.QueryComponentExactClass(ClassID(WindZone)));
        zone.SetMode(mode);
        // A spherical zone at the origin reaches to x = 10: boxes centred at x = 3 are inside and
        // those at x = 50 are outside.
        zone.SetRadius(10.0f);
        zone.SetWindMain(strength);
        gameObject.Activate();
        return zone;
    }

    // Frame n of the test: the manager's update at its own clock.
    void Frame(int n) { m_Manager.Update(m_Start + 0.1f * float(n)); }

    // Declared before m_Start because members are initialised in declaration order and m_Start
    // reads the manager's time.
    SpeedTreeWindManager& m_Manager;
    float m_Start;
    std::vector<SpeedTreeWindAsset*> m_Assets;
    std::vector<GameObject*> m_GameObjects;
};

TEST_F(SpeedTreeWindManagerTest, ACalmAssetWithoutZonesDrawsWithoutWind)
{
    SpeedTreeWindAsset& asset = NewAsset();
    TestTreeRenderer tree;
    // A leftover phase, to show that a draw without wind resets the sample and does not merely
    // leave it alone.
    tree.sample.phases[2] = 5.0f;
    for (bool billboard : {false, true})
    {
        EXPECT_EQ(tree.Draw(asset, billboard), nullptr);
        EXPECT_EQ(tree.sample.phases[2], 0.0f);
        EXPECT_EQ(WindEnabled(tree.block), 0.0f);
        // One float for _WindEnabled plus four per vector: 1 + 15 x 4 = 61 for a tree and 1 + 3 x
        // 4 = 13 for a billboard.
        const size_t floats = billboard ? 13u : 61u;
        ASSERT_EQ(tree.block.GetWordCount(), floats);
        for (size_t i = 0; i < floats; ++i)
            EXPECT_EQ(tree.block.GetWords()[i], 0.0f) << i;
    }
    // Registering again leaves one entry; unregistering an absent wind does nothing.
    const size_t winds = m_Manager.GetRegisteredWindCount();
    asset.OnAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(m_Manager.GetRegisteredWindCount(), winds);
    SpeedTreeWind loose;
    m_Manager.UnregisterWind(loose);
    EXPECT_EQ(m_Manager.GetRegisteredWindCount(), winds);
    EXPECT_TRUE(m_Manager.IsRegistered(asset.m_Wind));
}

TEST_F(SpeedTreeWindManagerTest, AnUnregisteredAssetInASphericalZoneGetsALocalWindSteppedOnce)
{
    SpeedTreeWindAsset& asset = NewAsset(false);
    NewZone(kWindZoneSpherical, Vector3f(0, 0, 0), 2.0f);
    TestTreeRenderer tree;
    tree.box = AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
    SpeedTreeWind* wind = tree.Draw(asset);
    ASSERT_NE(wind, nullptr);
    ASSERT_NE(tree.slot, nullptr);
    // The draw uses the wind inside the renderer's record, not the asset's, which no manager
    // update steps here.
    EXPECT_EQ(wind, &tree.slot->wind);
    // The new wind has been stepped to the manager's time already. A first step takes no time,
    // which is why the phase increment is 0.
    EXPECT_EQ(wind->GetLastTime(), double(m_Manager.GetTime()));
    EXPECT_EQ(wind->GetPhaseIncrements()[0], 0.0f);
    // The local wind takes over the asset's parameters; the last sample of the last checked curve,
    // 100, stands for the whole table.
    EXPECT_EQ(wind->m_sParams.Oscillation[9][9], asset.m_Wind.m_sParams.Oscillation[9][9]);
    EXPECT_FLOAT_EQ(wind->GetTargetStrength(), 2.0f);
    EXPECT_EQ(WindEnabled(tree.block), 1.0f);
    // The next frames step it towards the zone.
    Frame(1);
    Frame(2);
    tree.Draw(asset);
    EXPECT_GT(wind->GetCurrentStrength(), 0.0f);
    EXPECT_EQ(m_Manager.GetLocalWindCount(), 1u);
}

TEST_F(SpeedTreeWindManagerTest, EnteringAZoneStartsFromAnExactCopyAndLeavingReleasesOnceSettled)
{
    SpeedTreeWindAsset& asset = NewAsset();
    NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 1.0f);
    NewZone(kWindZoneSpherical, Vector3f(0, 0, 0), 1.5f);
    TestTreeRenderer tree;
    tree.box = AABB(Vector3f(50, 0, 0), Vector3f(1, 1, 1));  // outside the sphere
    for (int n = 1; n <= 3; ++n)
    {
        // Outside the sphere the directional wind reaches the tree through the asset's shared
        // wind, and no local record is made.
        EXPECT_EQ(tree.Draw(asset), &asset.m_Wind);
        Frame(n);
    }
    // Inside: a copy of the asset's state, so the drawn vectors do not jump.
    tree.box.m_Center = Vector3f(3, 0, 0);
    SpeedTreeWind* local = tree.Draw(asset);
    ASSERT_NE(local, &asset.m_Wind);
    EXPECT_EQ(std::memcmp(local->GetShaderValues(), asset.m_Wind.GetShaderValues(),
                          sizeof(Vector4f) * kWindShaderVectorCount),
              0);
    PropertyBlock shared;
    // Filled from the asset's wind with the tree's own sample, after the tree's draw has updated
    // that sample, so the two blocks can be compared byte for byte.
    SpeedTreeWind::FillPropertyBlock(shared, 0, false, &asset.m_Wind, tree.sample);
    EXPECT_EQ(std::memcmp(shared.GetWords(), tree.block.GetWords(), 61 * sizeof(float)), 0);

    // Outside again: the record stays until its wind has settled on the
    // directional wind, then the slot is cleared and the asset's wind returns.
    tree.box.m_Center = Vector3f(50, 0, 0);
    int frames = 0;
    // The limit of 200 frames makes a record that is never released fail the checks below instead
    // of looping forever. Frame numbers go on from 4 because 1 to 3 are used, and time must not
    // run backwards.
    while (tree.slot != nullptr && frames < 200)
    {
        Frame(4 + frames++);
        tree.Draw(asset);
    }
    // More than one frame means the record was not dropped on the first draw outside, which would
    // have made the tree jump.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(tree.slot, nullptr);
    EXPECT_EQ(m_Manager.GetLocalWindCount(), 0u);
    EXPECT_EQ(tree.Draw(asset), &asset.m_Wind);
}

TEST_F(SpeedTreeWindManagerTest, BillboardsGetThreeVectorsWithoutPhaseZero)
{
    SpeedTreeWindAsset& asset = NewAsset();
    NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 1.0f);
    TestTreeRenderer tree, billboard;
    for (int n = 1; n <= 5; ++n)
    {
        // Both renderers are drawn equally often from the same frame on, so their phases agree and
        // the blocks can be compared later.
        tree.Draw(asset);
        billboard.Draw(asset, true);
        Frame(n);
    }
    tree.Draw(asset);
    billboard.Draw(asset, true);
    ASSERT_GT(tree.sample.phases[0], 0.0f);
    // Phase 0 goes into the x component of _ST_WindGlobal for a tree, while a billboard gets 0
    // there.
    EXPECT_EQ(WindVector(billboard.block, "_ST_WindGlobal")[0], 0.0f);
    EXPECT_EQ(WindVector(tree.block, "_ST_WindGlobal")[0], tree.sample.phases[0]);
    EXPECT_EQ(WindVector(tree.block, "_ST_WindLeaf2Twitch")[2], tree.sample.phases[8]);
    // 16 bytes are the four floats of one vector.
    EXPECT_EQ(std::memcmp(WindVector(billboard.block, "_ST_WindBranchAdherences"),
                          WindVector(tree.block, "_ST_WindBranchAdherences"), 16),
              0);
    // The copy for billboards gives the same block, hash apart.
    PropertyBlock copy;
    SpeedTreeWind::CopyWindVectorsForBillboard(copy, tree.block);
    ASSERT_EQ(copy.GetWordCount(), 13u);
    EXPECT_EQ(std::memcmp(copy.GetWords(), billboard.block.GetWords(), 13 * sizeof(float)), 0);
}

TEST_F(SpeedTreeWindManagerTest, RenderersFirstDrawnInDifferentFramesKeepTheirOwnPhases)
{
    SpeedTreeWindAsset& asset = NewAsset();
    NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 1.0f);
    TestTreeRenderer early, late;
    for (int n = 1; n <= 6; ++n)
    {
        // The early tree collects increments over six draws and the late one over three, starting
        // from 0 rather than from the asset's phase so far.
        early.Draw(asset);
        if (n >= 4)
            late.Draw(asset);
        Frame(n);
    }
    EXPECT_GT(early.sample.phases[1], late.sample.phases[1]);
    EXPECT_GT(late.sample.phases[1], 0.0f);
    // A second draw within one manager time adds nothing.
    const float phase = early.sample.phases[1];
    early.Draw(asset);
    early.Draw(asset);
    // The last Frame left one increment not yet added. The first of the two draws adds it and the
    // second, at the same manager time, adds nothing.
    EXPECT_EQ(early.sample.phases[1], phase + asset.m_Wind.GetPhaseIncrements()[1]);
}

TEST_F(SpeedTreeWindManagerTest, ARunOfZonesAndRenderersGivesTheSameBlocksEveryTime)
{
    auto run = [this]()
    {
        std::vector<uint32_t> hashes;
        {
            SpeedTreeWindAsset& a = NewAsset();
            SpeedTreeWindAsset& b = NewAsset();
            NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 0.5f);
            NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 0.25f);
            NewZone(kWindZoneDirectional, Vector3f(0, 0, 0), 0.125f);
            WindZone& s1 = NewZone(kWindZoneSpherical, Vector3f(0, 0, 0), 1.0f);
            NewZone(kWindZoneSpherical, Vector3f(30, 0, 0), 2.0f);
            // Sized once and never grown: copying an element would copy its slot, and the copy's
            // destructor would then remove a record still in use.
            std::vector<TestTreeRenderer> trees(10);
            for (int frame = 1; frame <= 300; ++frame)
            {
                s1.GetGameObject().GetTransform()->SetPosition(
                    Vector3f(float(frame % 60), 0.0f, 0.0f));
                for (size_t i = 0; i < trees.size(); ++i)
                {
                    trees[i].box = AABB(Vector3f(float(i) * 4.0f, 0, 0), Vector3f(1, 1, 1));
                    // Each tree skips every third frame, shifted by its index: in frame 1, trees
                    // 2, 5 and 8 are not drawn. This covers renderers that return after a gap, and
                    // tree 9 is a billboard.
                    if ((frame + int(i)) % 3 != 0)
                        trees[i].Draw(i % 2 == 0 ? a : b, i == 9);
                }
                Frame(frame);
                // Skipped trees are hashed too, so the result has 300 x 10 = 3000 entries,
                // including blocks that must not change.
                for (const TestTreeRenderer& tree : trees)
                    hashes.push_back(tree.block.GetHash());
            }
        }
        // By now the trees have gone with the inner block and removed their records. The lists are
        // cleared afterwards so that the fixture's destructor does not destroy the same objects
        // again.
        for (SpeedTreeWindAsset* asset : m_Assets)
            DestroySingleObject(asset);
        m_Assets.clear();
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        m_GameObjects.clear();
        return hashes;
    };
    const float start = m_Start;
    const std::vector<uint32_t> first = run();
    // The first run left the clock 30 past the start. Setting it back gives the second run the
    // same times, without which the blocks could differ.
    m_Manager.Update(start);
    EXPECT_EQ(run(), first);
}
}  // namespace

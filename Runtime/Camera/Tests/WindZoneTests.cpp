// Wind zones: their stored form, the enabled-zone list and the two wind
// formulas with their sums.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Foundation/Math/AABB.h"
#include "Foundation/Math/Rotations.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/GameCode/TimeManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"

namespace
{
// Fixture that keeps the process-wide zone list exact from test to test. The game objects made
// through NewZone are recorded in m_GameObjects and destroyed in the destructor, so their zones
// are gone from the list before the next test compares it. A test that destroys one of them itself
// must also take its entry out.
class WindZoneTest : public ::testing::Test
{
protected:
    ~WindZoneTest() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
    }

    WindZone& NewZone(const Vector3f& position, bool active = true)
    {
        const char* components[] = {"Transform", "WindZone"};
        GameObject& gameObject = CreateGameObjectWithHideFlags("Wind", active, 0, components, 2);
        m_GameObjects.push_back(&gameObject);
        gameObject.GetTransform()->SetPosition(position);
        return *static_cast<WindZone*>(gameObject.QueryComponentExactClass(ClassID(WindZone)));
    }

    // Copies the list in link order. The walk starts after the head and stops on reaching it
    // again, so an empty list gives an empty vector and the head, which has no zone as owner, is
    // never cast.
    static std::vector<WindZone*> Listed()
    {
        std::vector<WindZone*> zones;
        const BehaviourListNode& head = GetWindZones();
        for (const BehaviourListNode* node = head.next; node != &head; node = node->next)
            zones.push_back(static_cast<WindZone*>(node->owner));
        return zones;
    }

    // No pulse: only the main and turbulence strengths count.
    static void Steady(WindZone& zone) { zone.SetWindPulseMagnitude(0.0f); }

    std::vector<GameObject*> m_GameObjects;
};

const Vector3f kOrigin(0.0f, 0.0f, 0.0f);

TEST_F(WindZoneTest, StoredFormAndDefaults)
{
    WindZone* zone = NewObjectOfClass<WindZone>();
    EXPECT_EQ(zone->GetMode(), kWindZoneDirectional);
    EXPECT_TRUE(zone->GetEnabled());
    zone->SetMode(1);
    zone->SetRadius(7.5f);
    // Mode and radius were set away from their defaults, so the bytes show that the set values are
    // written; the last four floats are the defaults for main, turbulence, pulse magnitude and
    // pulse frequency, in that order.
    CheckObjectStoredForm(*zone,
                          [](ByteBuilder& b)
                          {
                              b.Reference(0, 0);  // game object
                              b.U8(1).Align();
                              b.I32(1).F32(7.5f).F32(1.0f).F32(1.0f).F32(0.5f).F32(0.01f);
                          });
    DestroySingleObject(zone);
}

TEST_F(WindZoneTest, EnabledActiveZonesAreListedInTheOrderLastAdded)
{
    WindZone& a = NewZone(kOrigin);
    WindZone& b = NewZone(kOrigin);
    WindZone& hidden = NewZone(kOrigin, false);
    // The zone on the inactive object is enabled too, yet stays out: listing needs both an enabled
    // zone and an active object.
    EXPECT_EQ(Listed(), (std::vector<WindZone*>{&a, &b}));
    EXPECT_FALSE(hidden.IsInList());
    a.SetEnabled(false);
    EXPECT_EQ(Listed(), (std::vector<WindZone*>{&b}));
    // Enabling again links the zone at the tail, so it comes back behind b and not in its old
    // first place.
    a.SetEnabled(true);
    EXPECT_EQ(Listed(), (std::vector<WindZone*>{&b, &a}));
    DestroyObjectImmediate(&b.GetGameObject());
    // b was created second, so its object is entry 1. Without the erase the destructor would
    // destroy it a second time.
    m_GameObjects.erase(m_GameObjects.begin() + 1);
    EXPECT_EQ(Listed(), (std::vector<WindZone*>{&a}));
}

TEST_F(WindZoneTest, DirectionalWindFollowsTheForwardAxisAndPulses)
{
    // The offset of 50 along x must not matter, since a directional zone uses its rotation and not
    // its position.
    WindZone& zone = NewZone(Vector3f(50.0f, 0.0f, 0.0f));
    zone.GetGameObject().GetTransform()->SetRotation(
        EulerToQuaternion(Vector3f(0.0f, 3.1415927f / 2.0f, 0.0f)));
    zone.SetWindMain(2.0f);
    zone.SetWindTurbulence(3.0f);
    const AABB box(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f));
    Steady(zone);
    Vector4f wind = zone.ComputeWind(box, 0.0f);
    EXPECT_NEAR(wind.x, 2.0f, 1e-5f);  // turned a quarter about y: forward is +x
    EXPECT_NEAR(wind.z, 0.0f, 1e-5f);
    EXPECT_NEAR(wind.w, 3.0f, 1e-5f);

    // At phase 0 the pulse is 1 + m × 3 × 0.333.
    zone.SetWindPulseMagnitude(1.0f);
    // Time 0 and a box at x = z = 0 give phase 0, where each of the three cosines is 1: the pulse
    // is 1 + 0.999 = 1.999 and the wind 2 × 1.999 = 3.998.
    wind = zone.ComputeWind(box, 0.0f);
    EXPECT_NEAR(wind.x, 2.0f * 1.999f, 1e-4f);
}

TEST_F(WindZoneTest, SphericalWindBlowsOutwardAndFadesToItsRadius)
{
    WindZone& zone = NewZone(Vector3f(0.0f, 0.0f, 0.0f));
    zone.SetMode(kWindZoneSpherical);
    zone.SetRadius(10.0f);
    Steady(zone);
    struct Case
    {
        Vector3f centre;
        float expectedX;  // along x, with falloff 1 − d²/r²
    };
    // Boxes of half size 1 (the sample point is their centre raised by 0.5).
    const Case cases[] = {{Vector3f(6.0f, -0.5f, 0.0f), 1.0f - 25.0f / 100.0f},
                          {Vector3f(12.0f, -0.5f, 0.0f), 0.0f}};
    for (const Case& c : cases)
    {
        const Vector4f wind = zone.ComputeWind(AABB(c.centre, Vector3f(1.0f, 1.0f, 1.0f)), 0.0f);
        EXPECT_NEAR(wind.x, c.expectedX, 1e-5f);
        EXPECT_NEAR(wind.y, 0.0f, 1e-5f);
    }
    // The zone lies inside the box, so the falloff is 1 − 0/0, which is NaN; it has to come out as
    // no wind and not spread into the result.
    zone.SetRadius(0.0f);
    const Vector4f none = zone.ComputeWind(AABB(kOrigin, Vector3f(1.0f, 1.0f, 1.0f)), 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.w, 0.0f);
}

TEST_F(WindZoneTest, SumsOverTheList)
{
    // GetWindAtPosition asks for the time manager even when the list is empty, so the manager must
    // exist before the first call.
    ScopedManager<TimeManager> time(kTimeManagerSlot);
    const AABB box(kOrigin, Vector3f(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(GetWindAtPosition(GetWindZones(), box).x, 0.0f);
    WindZone& a = NewZone(kOrigin);
    WindZone& b = NewZone(Vector3f(-5.0f, 0.5f, 0.0f));
    Steady(a);
    Steady(b);
    b.SetMode(kWindZoneSpherical);
    b.SetWindMain(4.0f);
    const Vector4f sum = GetWindAtPosition(GetWindZones(), box);
    EXPECT_NEAR(sum.z, 1.0f, 1e-5f);
    // The near face of the box is at x −1, 4 away from b, and the default radius is 20: 4 × (1 −
    // 16/400) = 3.84. The sample point is at y 0.5, level with b, so b blows purely along +x and
    // adds nothing to z.
    EXPECT_NEAR(sum.x, 4.0f * (1.0f - 16.0f / 400.0f), 1e-4f);

    // Trees: only the zones of the mode asked for, with no falloff.
    const Vector3f directional = SumWindZonesForTrees(box, kWindZoneDirectional);
    const Vector3f spherical = SumWindZonesForTrees(box, kWindZoneSpherical);
    EXPECT_NEAR(directional.z, 1.0f, 1e-5f);
    EXPECT_NEAR(directional.x, 0.0f, 1e-5f);
    EXPECT_NEAR(spherical.x, 4.0f, 1e-5f);
    // The mode filter is an exact match, so a value that no zone has sums to zero.
    EXPECT_EQ(SumWindZonesForTrees(box, 2).x, 0.0f);
}
}  // namespace

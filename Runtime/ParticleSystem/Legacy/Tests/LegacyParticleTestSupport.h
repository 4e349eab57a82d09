#pragma once
// Legacy particle effects for tests: game objects with an emitter and the
// components beside it, frames driven through the time manager on a virtual
// clock, and the delayed-call service for autodestruction.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/ObjectModel/GameObject.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/Tests/ManagerTestUtilities.h"
#include "Runtime/ObjectModel/Transform.h"
#include "Runtime/ParticleSystem/Legacy/EllipsoidParticleEmitter.h"
#include "Runtime/ParticleSystem/Legacy/LegacyParticles.h"
#include "Runtime/ParticleSystem/Legacy/ParticleAnimator.h"

class LegacyParticleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int g = 0; g < LegacyParticles::kGeneratorCount; ++g)
            LegacyParticles::ReseedGenerator(LegacyParticles::Generator(g));
        m_Time->ResetTime();
        m_Time->Update();  // counts the frame only
        m_Clock.Advance(0.02);
        m_Time->Update();  // the start-up step
    }
    void TearDown() override
    {
        // Objects a test destroyed (autodestruction) are gone already.
        for (int id : m_IDs)
            if (Object* gameObject = Object::IDToPointer(id))
                DestroyObjectImmediate(gameObject);
        m_IDs.clear();
    }

    // An object with a transform, an ellipsoid emitter with its defaults and,
    // when asked, an animator.
    EllipsoidParticleEmitter& NewEmitter(bool animator = true, bool active = true)
    {
        const char* components[] = {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"};
        GameObject& gameObject =
            CreateGameObjectWithHideFlags("Legacy", active, 0, components, animator ? 3 : 2);
        m_IDs.push_back(gameObject.GetInstanceID());
        auto& emitter = *static_cast<EllipsoidParticleEmitter*>(
            gameObject.QueryComponentExactClass(ClassID(EllipsoidParticleEmitter)));
        return emitter;
    }
    static ParticleAnimator* AnimatorOf(const Component& component)
    {
        return static_cast<ParticleAnimator*>(
            component.GetGameObject().QueryComponentExactClass(ClassID(ParticleAnimator)));
    }

    // One frame of the given length: time, then the legacy particle update.
    void Frame(double seconds = 1.0 / 60.0)
    {
        m_Clock.Advance(seconds);
        m_Time->Update();
        UpdateLegacyParticles();
    }
    // The delayed-call pass of the frame's update.
    void DelayedCalls() { m_Calls->Update(kDelayedCallUpdate); }
    bool Exists(int instanceID) const { return Object::IDToPointer(instanceID) != nullptr; }

    ScopedVirtualClock m_Clock;
    ScopedManager<TimeManager> m_Time{kTimeManagerSlot};
    ScopedManager<DelayedCallManager> m_Calls{kDelayedCallManagerSlot};
    std::vector<int> m_IDs;
};

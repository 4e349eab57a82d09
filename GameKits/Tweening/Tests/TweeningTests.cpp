// Tweens of the kit run on the frame loop of the script component scene, on its virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameKits/Tweening/Tweening.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/Transform.h"

namespace TweeningTests
{
using namespace Tavix::Tweening;
using ScriptingAPITests::Box;
using TavixEngine::Vector3;

#define COMPLETION_MEMBERS(X)                                                                      \
    X(Field, int32_t, count, kScriptingFieldPublic)                                                \
    X(Field, bool, startWait, kScriptingFieldPublic)                                               \
    X(Field, Tween*, started, kScriptingFieldPublic)                                               \
    X(Method, Done)

// Counts its calls and, when asked, starts a wait from the first one.
class Completion : public System::Object
{
    TAVIX_MANAGED_CLASS(Completion, System::Object)

    void Done()
    {
        ++count;
        if (startWait && count == 1)
            started = TweenKit::Wait(0.0f);
    }
    System::Action* Handler() { return System::Action::Bind<&Completion::Done>(this); }

    TAVIX_MANAGED_MEMBERS(COMPLETION_MEMBERS)
};

namespace
{
// A frame step that binary fractions hold exactly: 0.2 s passes on the fourth.
constexpr double kStep = 0.0625;

class TweenKitTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // Past the loop's start-up steps, so that each frame's delta time is the clock's.
        Frame(kStep);
        Frame(kStep);
    }
    void TearDown() override
    {
        if (TavixEngine::Object::op_Implicit(TweenDriver::Instance))
            TavixEngine::Object::DestroyImmediate(TweenDriver::Instance->get_gameObject());
        TweenDriver::Instance = nullptr;
        ScriptComponentTest::TearDown();
    }

    TavixEngine::Transform* NewTarget(Vector3 position)
    {
        auto* gameObject = static_cast<TavixEngine::GameObject*>(
            GetOrCreateScriptingObject(&NewGameObject("Target")));
        TavixEngine::Transform* transform = gameObject->get_transform();
        transform->set_localPosition(position);
        return transform;
    }
    static TweenSettings* MoveTo(Vector3 target)
    {
        return New<TweenSettings>()->Prop(System::String::New("localPosition"), Box(target));
    }
    static Completion* Attach(Tween* tween)
    {
        auto* completion = New<Completion>();
        tween->ApplyCallback(CallbackType::OnComplete, completion->Handler());
        return completion;
    }
};

TEST(TweenEase, CurvesFromZeroToOne)
{
    struct Case
    {
        EaseType ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {EaseType::Linear, 0.0f, 0.0f},
        {EaseType::Linear, 0.25f, 0.25f},
        {EaseType::Linear, 1.0f, 1.0f},
        {EaseType::EaseInSine, 0.0f, 0.0f},
        {EaseType::EaseInSine, 0.5f, 1.0f - std::sqrt(0.5f)},
        {EaseType::EaseInSine, 1.0f, 1.0f},
        {EaseType::EaseInOutQuad, 0.0f, 0.0f},
        {EaseType::EaseInOutQuad, 0.25f, 0.125f},
        {EaseType::EaseInOutQuad, 0.5f, 0.5f},
        {EaseType::EaseInOutQuad, 0.75f, 0.875f},
        {EaseType::EaseInOutQuad, 1.0f, 1.0f},
        // The bounces touch 1 at the end of each arc and land on it.
        {EaseType::EaseOutBounce, 0.0f, 0.0f},
        {EaseType::EaseOutBounce, 1.0f / 2.75f, 1.0f},
        {EaseType::EaseOutBounce, 1.5f / 2.75f, 0.75f},
        {EaseType::EaseOutBounce, 2.25f / 2.75f, 0.9375f},
        {EaseType::EaseOutBounce, 1.0f, 1.0f},
        // A value without a curve of its own eases as the default.
        {static_cast<EaseType>(5), 0.25f, Ease(kDefaultEase, 0.25f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Ease(c.ease, c.t), c.expected, 1e-6f)
            << static_cast<int32_t>(c.ease) << " at " << c.t;
}

TEST_F(TweenKitTest, ALocalPositionTweenEasesAndLandsExactlyOnTheStepThatPassesItsDuration)
{
    const Vector3 start{1.0f, 2.0f, 3.0f};
    const Vector3 target{-3.0f, 0.5f, 7.0f};
    TavixEngine::Transform* transform = NewTarget(start);
    Tween* tween = TweenKit::To(transform, 0.2f, MoveTo(target)->Ease(EaseType::EaseInSine));
    ASSERT_NE(tween, nullptr);
    Completion* completion = Attach(tween);
    for (int step = 1; step <= 3; ++step)
    {
        Frame(kStep);
        float eased = Ease(EaseType::EaseInSine, static_cast<float>(step * kStep / 0.2));
        Vector3 now = transform->get_localPosition();
        EXPECT_FLOAT_EQ(now.x, start.x + (target.x - start.x) * eased) << step;
        EXPECT_FLOAT_EQ(now.y, start.y + (target.y - start.y) * eased) << step;
        EXPECT_FLOAT_EQ(now.z, start.z + (target.z - start.z) * eased) << step;
        EXPECT_EQ(completion->count, 0) << step;
    }
    Frame(kStep);
    Vector3 end = transform->get_localPosition();
    EXPECT_EQ(end.x, target.x);
    EXPECT_EQ(end.y, target.y);
    EXPECT_EQ(end.z, target.z);
    EXPECT_EQ(completion->count, 1);
    EXPECT_TRUE(tween->get_IsComplete());
    transform->set_localPosition(start);
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);
    EXPECT_EQ(transform->get_localPosition().x, start.x);  // no longer driven
}

TEST_F(TweenKitTest, TweensCompleteIndependently)
{
    TavixEngine::Transform* first = NewTarget({0, 0, 0});
    TavixEngine::Transform* second = NewTarget({0, 0, 0});
    Completion* short_ = Attach(TweenKit::To(first, 0.1f, MoveTo({1, 0, 0})));
    Completion* long_ = Attach(TweenKit::To(second, 0.3f, MoveTo({0, 1, 0})));
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(short_->count, 1);
    EXPECT_EQ(long_->count, 0);
    EXPECT_EQ(first->get_localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(second->get_localPosition().y, static_cast<float>(2 * kStep / 0.3));
    Frame(kStep);
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(short_->count, 1);
    EXPECT_EQ(long_->count, 1);
    EXPECT_EQ(second->get_localPosition().y, 1.0f);
}

TEST_F(TweenKitTest, CallbacksOfOneTweenRunOnceEachInTheOrderAdded)
{
    Tween* tween = TweenKit::To(NewTarget({0, 0, 0}), 0.1f, MoveTo({1, 1, 1}));
    Completion* first = Attach(tween);
    first->startWait = true;  // the second sees the wait that the first started
    Completion* second = Attach(tween);
    Frame(kStep);
    Frame(kStep);
    EXPECT_EQ(first->count, 1);
    EXPECT_EQ(second->count, 1);
    ASSERT_NE(first->started, nullptr);
    // A tween started by a completion first advances in the next update.
    EXPECT_FALSE(first->started->get_IsComplete());
    Frame(kStep);
    EXPECT_TRUE(first->started->get_IsComplete());
}

TEST_F(TweenKitTest, AWaitOfNoLengthCompletesOnceAtTheNextUpdate)
{
    Completion* completion = Attach(TweenKit::Wait(0.0f));
    EXPECT_EQ(completion->count, 0);
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);
}

TEST_F(TweenKitTest, ATargetDestroyedOnTheWayEndsTheTweenAtItsNextStep)
{
    GameObject& gameObject = NewGameObject("Doomed");
    TavixEngine::Transform* transform =
        static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&gameObject))
            ->get_transform();
    Completion* completion = Attach(TweenKit::To(transform, 1.0f, MoveTo({5, 5, 5})));
    Frame(kStep);
    m_GameObjects.pop_back();
    DestroyObjectImmediate(&gameObject);
    EXPECT_EQ(completion->count, 0);
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);  // the caller is not left waiting
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);
}

TEST_F(TweenKitTest, NoTweenForADestroyedTargetAnUnknownPropertyOrAValueOfAnotherType)
{
    TavixEngine::Transform* transform = NewTarget({0, 0, 0});
    GameObject& doomed = NewGameObject("Doomed");
    TavixEngine::Transform* destroyed =
        static_cast<TavixEngine::GameObject*>(GetOrCreateScriptingObject(&doomed))->get_transform();
    m_GameObjects.pop_back();
    DestroyObjectImmediate(&doomed);

    EXPECT_EQ(TweenKit::To(destroyed, 0.2f, MoveTo({1, 1, 1})), nullptr);
    EXPECT_EQ(TweenKit::To(nullptr, 0.2f, MoveTo({1, 1, 1})), nullptr);
    EXPECT_EQ(TweenKit::To(transform, 0.2f, nullptr), nullptr);

    struct Case
    {
        const char* property;
        System::Object* value;
        const char* warning;
    };
    const Case cases[] = {
        {"size", Box(Vector3{1, 1, 1}), "Tween: no property size of TavixEngine.Transform"},
        {"localPosition", Box(TavixEngine::Vector2{1, 1}),
         "Tween: the target value of localPosition of TavixEngine.Transform is not a "
         "TavixEngine.Vector3"},
        {"localPosition", nullptr,
         "Tween: the target value of localPosition of TavixEngine.Transform is not a "
         "TavixEngine.Vector3"},
    };
    for (const Case& c : cases)
    {
        TestLog::ExpectWarning(c.warning);
        TweenSettings* settings =
            New<TweenSettings>()->Prop(System::String::New(c.property), c.value);
        EXPECT_EQ(TweenKit::To(transform, 0.2f, settings), nullptr) << c.property;
    }
    Frame(kStep);
    EXPECT_EQ(transform->get_localPosition().x, 0.0f);
}

TEST_F(TweenKitTest, TheDriverIsMadeOnceAndMadeAgainWhenDestroyed)
{
    TweenDriver* driver = TweenDriver::Get();
    EXPECT_EQ(TweenDriver::Get(), driver);
    EXPECT_EQ(driver->get_gameObject()->get_name()->ToUTF8(), kTweenDriverName);
    TavixEngine::Object::DestroyImmediate(driver->get_gameObject());
    Completion* completion = Attach(TweenKit::Wait(0.0f));
    EXPECT_NE(TweenDriver::Instance, driver);
    Frame(kStep);
    EXPECT_EQ(completion->count, 1);
}
}  // namespace
}  // namespace TweeningTests

TAVIX_MANAGED_CLASS_REGISTRATION(TweeningTests::Completion, "RuntimeTests", "TweeningTests",
                                 "Completion", COMPLETION_MEMBERS);

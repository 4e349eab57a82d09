// A finger on a sprite-swap button: the touch module's press, release and exit
// reach the button, whose image shows the pressed sprite while the finger
// holds it and its own sprite again once the finger lifts.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"
#include "ScriptInterface/UI/Button.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Tests/World/GraphicFixture.h"
#include "ScriptInterface/UI/Tests/World/PointerInputFixture.h"

namespace
{
using namespace TavixEngine::UI;
using TavixEngine::Sprite;
using TavixEngine::Vector2;
using TavixEngine::Vector4;

class SelectableTouchTest : public PointerInputTest, public GraphicScene
{
protected:
    SelectableTouchTest() : GraphicScene(m_GameObjects) {}
    void SetUp() override
    {
        PointerInputTest::SetUp();
        SetUpScene();
        m_Root = RectOf(NewCanvas("Canvas"));
    }
    void TearDown() override
    {
        PointerInputTest::TearDown();
        for (auto it = m_Assets.rbegin(); it != m_Assets.rend(); ++it)
            DestroyObjectImmediate(Object::IDToPointer(*it));
        TearDownScene();
    }
    Sprite* NewSprite()
    {
        auto* texture = New<TavixEngine::Texture2D>(8, 8);
        m_Assets.push_back(TavixEngine::EngineSelf<::Texture2D>(texture).GetInstanceID());
        TavixEngine::Rect area{0, 0, 8, 8};
        Vector2 pivot{0.5f, 0.5f};
        Vector4 border{0, 0, 0, 0};
        Sprite* sprite = TavixEngine::SpriteInternalCalls::INTERNAL_CALL_Create(
            texture, area, pivot, 100.0f, 0, TavixEngine::SpriteMeshType::FullRect, border);
        m_Assets.push_back(TavixEngine::EngineSelf<::Sprite>(sprite).GetInstanceID());
        return sprite;
    }
    // A button with an image over (x, y, width, height), which the tests'
    // raycaster hits.
    Button* NewButton(float x, float y, float width, float height)
    {
        RectTransform* rect = NewUIRect("Button", m_Root, x, y, width, height);
        AddTo<Image>(rect);
        auto* button = AddTo<Button>(rect);
        m_Raycaster->targets->Add(button->get_gameObject());
        m_Raycaster->rects->Add(Vector4{x, y, width, height});
        return button;
    }

    RectTransform* m_Root = nullptr;
    std::vector<int> m_Assets;
};

TEST_F(SelectableTouchTest, ASpriteSwapButtonShowsItsPressedSpriteWhileAFingerHoldsIt)
{
    Button* button = NewButton(100, 100, 100, 100);
    Sprite* own = NewSprite();
    Sprite* pressed = NewSprite();
    Image* image = button->get_image();
    ASSERT_NE(image, nullptr);
    image->set_sprite(own);
    SpriteState sprites{};
    sprites.m_PressedSprite = pressed;
    button->set_spriteState(sprites);
    button->set_transition(Transition::SpriteSwap);
    NewEventSystem({"TestTouchInputModule"});
    FrameAt(0.0);
    EXPECT_EQ(image->get_overrideSprite(), own);

    struct Step
    {
        double time;
        const char* touches;
        Sprite* shown;
    };
    for (const Step& step :
         {Step{0.1, "down 1 150 150", pressed}, Step{0.2, "", pressed},
          Step{0.3, "move 1 160 160", pressed}, Step{0.4, "up 1", own}, Step{0.5, "", own}})
    {
        SCOPED_TRACE(step.time);
        Touches(step.touches);
        FrameAt(step.time);
        EXPECT_EQ(image->get_overrideSprite(), step.shown);
    }
    // The press selected it: highlighted now, which has no sprite of its own.
    EXPECT_EQ(button->get_currentSelectionState(), SelectionState::Highlighted);
    EXPECT_FALSE(button->get_isPointerInside());
}
}  // namespace

#pragma once
// The popups' scene over a graphics device without output, for the widget
// tests that make textures and sprites; what they make is destroyed after
// each test.

#include <vector>

#include "Game/Screens/Popups/Tests/PopupScene.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "ScriptInterface/ScriptingAPI/Sprite.h"
#include "ScriptInterface/ScriptingAPI/Texture.h"

namespace DataTests
{
class WidgetPopupScene : public PopupScene
{
protected:
    void SetUp() override
    {
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        PopupScene::SetUp();
    }
    void TearDown() override
    {
        for (TavixEngine::Object* made : m_Made)
            TavixEngine::Object::DestroyImmediate(made);
        PopupScene::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }
    // A sprite over a 2 x 2 texture of its own.
    TavixEngine::Sprite* NewSprite(const std::string& name)
    {
        auto* texture = New<TavixEngine::Texture2D>(2, 2);
        TavixEngine::Rect whole{};
        whole.ctor(0.0f, 0.0f, 2.0f, 2.0f);
        TavixEngine::Sprite* sprite =
            TavixEngine::Sprite::Create(texture, whole, TavixEngine::Vector2{0.5f, 0.5f});
        sprite->set_name(Str(name.c_str()));
        m_Made.push_back(sprite);
        m_Made.push_back(texture);
        return sprite;
    }

    std::vector<TavixEngine::Object*> m_Made;
    NullGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};
}  // namespace DataTests

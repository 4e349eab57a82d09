#pragma once
// What the GUI engine tests share: a GUI manager and state of their own, a
// recording device whose dynamic buffer keeps what was drawn, the text
// module, a screen manager for the repaint, and test behaviours
// whose GUI pass runs a function of the test the way a script's pass runs
// (clip pass, state pass, the function, and the ends).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/LegacyGUI/Tests/LegacyGUITestSupport.h"
#include "Runtime/ObjectModel/ITextRendering.h"
#include "Runtime/ObjectModel/ModuleInterfaces.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

// The text module for the scope's lifetime, unless it already runs.
class TextModuleScope
{
public:
    TextModuleScope() : m_Started(GetITextRendering() == nullptr)
    {
        if (m_Started)
            TextRenderingPrivate::CreateTextRenderingModule();
    }
    ~TextModuleScope()
    {
        if (m_Started)
            TextRenderingPrivate::DestroyTextRenderingModule();
    }
    TextModuleScope(const TextModuleScope&) = delete;
    TextModuleScope& operator=(const TextModuleScope&) = delete;

private:
    bool m_Started;
};

class TestGUIBehaviour : public GUIListNode
{
public:
    explicit TestGUIBehaviour(std::string name_, std::function<void(InputEvent&)> onGUI_ = {})
        : GUIListNode(nullptr, &RunPass, &ObjectState), name(std::move(name_)),
          onGUI(std::move(onGUI_))
    {
    }

    std::string name;
    std::function<void(InputEvent&)> onGUI;
    ObjectGUIState objectState;
    std::vector<InputEvent> seen;  // the current event at the start of each pass

private:
    static bool RunPass(GUIListNode& node, int, int)
    {
        auto& self = static_cast<TestGUIBehaviour&>(node);
        GUIState& state = GetGUIState();
        InputEvent& event = state.GetCurrentEvent();
        state.clipState.BeginOnGUI(event);
        state.BeginOnGUI(self.objectState);
        self.seen.push_back(event);
        if (self.onGUI)
            self.onGUI(event);
        state.EndOnGUI();
        state.clipState.EndOnGUI(event);
        return event.type == InputEvent::kUsed;
    }
    static ObjectGUIState& ObjectState(GUIListNode& node)
    {
        return static_cast<TestGUIBehaviour&>(node).objectState;
    }
};

// Keeps the clip texture matrix of every draw; meshes are drawn through the
// dynamic buffer too (renderer type 0), so text reaches it.
class GUITestDevice : public LegacyGUITestDevice
{
public:
    class Buffer : public CapturingDynamicVBO
    {
    public:
        void DrawCommittedChunk(const ChannelAssigns* channels,
                                VertexDeclaration* declaration) override
        {
            CapturingDynamicVBO::DrawCommittedChunk(channels, declaration);
            clipMatrices.push_back(GetGfxDevice().GetBuiltinMatrix(kShaderMatGUIClipTextureMatrix));
        }
        std::vector<Matrix4x4f> clipMatrices;
    };

    GUITestDevice() { m_Renderer = 0; }
    DynamicVBO* CreateDynamicVBO() override { return new Buffer(); }
    Buffer& Drawn() { return static_cast<Buffer&>(GetDynamicVBO()); }
};

class GUITest : public ::testing::Test
{
protected:
    GUITest()
    {
        m_OwnsScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnsScreen)
            CreateScreenManager();
        GUIManager::Create();
    }
    ~GUITest() override
    {
        GUIManager::Destroy();
        GetGUIEventManager().ClearEvents();
        if (m_OwnsScreen)
            ReleaseScreenManager();
    }

    static InputEvent Event(int type, float x = 0.0f, float y = 0.0f)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition = Vector2f(x, y);
        return event;
    }
    static InputEvent Key(int type, uint16_t character, int modifiers = 0)
    {
        InputEvent event;
        event.type = type;
        event.character = character;
        event.modifiers = modifiers;
        return event;
    }
    // Runs the event through the manager, front to back; its type afterwards.
    static int Dispatch(InputEvent event)
    {
        GetGUIManager().DoGUIEvent(event, true);
        return event.type;
    }
    static int KeyboardControl() { return GetGUIManager().GetKeyboardState().keyboardControl; }

    // Made first, gone last: the current device while the test runs.
    GUITestDevice device;
    TextModuleScope textModule;

private:
    bool m_OwnsScreen = false;
};

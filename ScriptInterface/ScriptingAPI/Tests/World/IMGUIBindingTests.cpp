// The managed GUI's reach into the engine GUI: the internal calls of the GUI
// classes, the event handle and the style, state and offset wrappers.

#include <gtest/gtest.h>

#include <string>

#include "Kits/ClassLibrary/SystemString.h"
#include "Runtime/GUIWindows/GUIWindows.h"
#include "Runtime/GameCode/GUIEventManager.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Scripting/InternalCall.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "ScriptInterface/ScriptingAPI/GUIContent.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/IMGUIBindings.h"
#include "ScriptInterface/ScriptingAPI/InternalCalls.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"
#include "ScriptInterface/ScriptingAPI/ValueWrappers.h"

namespace
{
namespace TE = TavixEngine;
using ScriptingAPITests::Text;
using ScriptingAPITests::ThrownWithMessage;

// The engine GUI manager is set up in the constructor and released in the destructor, so it exists
// for the whole of each test body. If one was there already, the tests share it and leave it
// alive, which is why they put back the GUI state they change.
class IMGUIBindingTest : public ::testing::Test
{
protected:
    IMGUIBindingTest() : m_OwnsManager(GetGUIManagerPtr() == nullptr)
    {
        if (m_OwnsManager)
            GUIManager::Create();
    }
    ~IMGUIBindingTest() override
    {
        if (m_OwnsManager)
            GUIManager::Destroy();
        // The event queue is not tied to the manager made here. Clearing it keeps an event that a
        // failed test left queued from being popped by a later one.
        GetGUIEventManager().ClearEvents();
    }

    // The rectangle's constructor is an ordinary method named ctor, so it has to be called by hand
    // after the value is declared.
    static TE::Rect R(float x, float y, float w, float h)
    {
        TE::Rect r;
        r.ctor(x, y, w, h);
        return r;
    }

private:
    bool m_OwnsManager;
};

TEST_F(IMGUIBindingTest, EveryCallOfTheGUIClassesIsRegisteredUnderItsManagedName)
{
    // A key is the full managed class name, "::", the method and its parameter types without
    // spaces. "&" marks a parameter passed by reference and "/" a nested type, as in
    // GUI/WindowFunction. Adjacent literals join into one key, so the comma that separates two
    // entries must stand outside the quotes; without it two keys would merge into one that cannot
    // resolve.
    const char* const keys[] = {
        "TavixEngine.GUI::INTERNAL_set_color(TavixEngine.Color&)",
        "TavixEngine.GUI::INTERNAL_set_contentColor(TavixEngine.Color&)",
        "TavixEngine.GUI::set_changed(System.Boolean)",
        "TavixEngine.GUI::set_enabled(System.Boolean)",
        "TavixEngine.GUI::INTERNAL_CALL_DoLabel(TavixEngine.Rect&,TavixEngine.GUIContent,"
        "System.IntPtr)",
        "TavixEngine.GUI::INTERNAL_CALL_DoButton(TavixEngine.Rect&,TavixEngine.GUIContent,"
        "System.IntPtr)",
        "TavixEngine.GUI::INTERNAL_CALL_DoToggle(TavixEngine.Rect&,System.Int32,System.Boolean,"
        "TavixEngine.GUIContent,System.IntPtr)",
        "TavixEngine.GUI::get_usePageScrollbars()",
        "TavixEngine.GUI::InternalRepaintEditorWindow()",
        "TavixEngine.GUI::INTERNAL_CALL_DoWindow(System.Int32,TavixEngine.Rect&,"
        "TavixEngine.GUI/WindowFunction,TavixEngine.GUIContent,TavixEngine.GUIStyle,"
        "TavixEngine.GUISkin,System.Boolean)",
        "TavixEngine.GUI::INTERNAL_CALL_DoModalWindow(System.Int32,TavixEngine.Rect&,"
        "TavixEngine.GUI/WindowFunction,TavixEngine.GUIContent,TavixEngine.GUIStyle,"
        "TavixEngine.GUISkin)",
        "TavixEngine.GUIUtility::GetControlID(System.Int32,TavixEngine.FocusType)",
        "TavixEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2(System.Int32,"
        "TavixEngine.FocusType,TavixEngine.Rect&)",
        "TavixEngine.GUIUtility::Internal_GetHotControl()",
        "TavixEngine.GUIUtility::Internal_SetHotControl(System.Int32)",
        "TavixEngine.GUIUtility::get_keyboardControl()",
        "TavixEngine.GUIUtility::set_keyboardControl(System.Int32)",
        "TavixEngine.GUIUtility::get_systemCopyBuffer()",
        "TavixEngine.GUIUtility::set_systemCopyBuffer(System.String)",
        "TavixEngine.GUIUtility::Internal_GetDefaultSkin(System.Int32)",
        "TavixEngine.GUIUtility::Internal_ExitGUI()",
        "TavixEngine.GUIUtility::Internal_GetGUIDepth()",
        "TavixEngine.GUIUtility::set_mouseUsed(System.Boolean)",
        "TavixEngine.GUIClip::INTERNAL_CALL_Push(TavixEngine.Rect&,TavixEngine.Vector2&,"
        "TavixEngine.Vector2&,System.Boolean)",
        "TavixEngine.GUIClip::Pop()",
        "TavixEngine.GUIClip::INTERNAL_CALL_SetMatrix(TavixEngine.Matrix4x4&)",
        "TavixEngine.GUILayoutUtility::Internal_GetWindowRect(System.Int32)",
        "TavixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow(System.Int32,"
        "TavixEngine.Rect&)",
        "TavixEngine.Event::Init()",
        "TavixEngine.Event::Cleanup()",
        "TavixEngine.Event::get_rawType()",
        "TavixEngine.Event::get_type()",
        "TavixEngine.Event::GetTypeForControl(System.Int32)",
        "TavixEngine.Event::Internal_GetMousePosition(TavixEngine.Vector2&)",
        "TavixEngine.Event::Internal_GetMouseDelta(TavixEngine.Vector2&)",
        "TavixEngine.Event::get_modifiers()",
        "TavixEngine.Event::get_character()",
        "TavixEngine.Event::get_commandName()",
        "TavixEngine.Event::get_keyCode()",
        "TavixEngine.Event::Use()",
        "TavixEngine.Event::Internal_SetNativeEvent(System.IntPtr)",
        "TavixEngine.Event::PopEvent(TavixEngine.Event)",
        "TavixEngine.GUIStyleState::Init()",
        "TavixEngine.GUIStyleState::Cleanup()",
        "TavixEngine.GUIStyleState::SetBackgroundInternal(TavixEngine.Texture2D)",
        "TavixEngine.GUIStyleState::GetBackgroundInternal()",
        "TavixEngine.GUIStyleState::INTERNAL_set_textColor(TavixEngine.Color&)",
        "TavixEngine.RectOffset::INTERNAL_CALL_Remove(TavixEngine.RectOffset,TavixEngine.Rect&)",
        "TavixEngine.GUIStyle::InitCopy(TavixEngine.GUIStyle)",
        "TavixEngine.GUIStyle::get_name()",
        "TavixEngine.GUIStyle::set_name(System.String)",
        "TavixEngine.GUIStyle::GetStyleStatePtr(System.Int32)",
        "TavixEngine.GUIStyle::GetRectOffsetPtr(System.Int32)",
        "TavixEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)",
        "TavixEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)",
        "TavixEngine.GUIStyle::Internal_Draw(TavixEngine.GUIContent,"
        "TavixEngine.Internal_DrawArguments&)",
        "TavixEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,TavixEngine.Rect&,"
        "TavixEngine.GUIContent,System.Int32,System.Boolean)",
        "TavixEngine.GUIStyle::SetDefaultFont(TavixEngine.Font)",
        "TavixEngine.GUIStyle::Internal_CalcSize(System.IntPtr,TavixEngine.GUIContent,"
        "TavixEngine.Vector2&)",
        "TavixEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,TavixEngine.GUIContent,"
        "System.Single)",
        "TavixEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,TavixEngine.GUIContent,"
        "System.Single&,System.Single&)",
        "TavixEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,"
        "TavixEngine.Rect&,TavixEngine.GUIContent,System.Int32,TavixEngine.Vector2&)",
    };
    // EXPECT lets the loop go on after a failure, so one run names each key that does not resolve.
    // The check covers registration alone and calls none of the functions.
    for (const char* key : keys)
        EXPECT_NE(ResolveInternalCall(key), nullptr) << key;
}

TEST_F(IMGUIBindingTest, TheCallsEdgeCases)
{
    using namespace TE::IMGUIInternalCalls;
    // Offsets: new ones read 0, their sums follow the sides, Remove shrinks.
    TE::RectOffset* offset = New<TE::RectOffset>();
    EXPECT_EQ(offset->get_left() + offset->get_right() + offset->get_top() + offset->get_bottom(),
              0);
    offset->set_left(3);
    offset->set_right(4);
    EXPECT_EQ(offset->get_horizontal(), 7);
    // The arguments are left, right, top and bottom. The corner moves by left and top, to 10 + 2 =
    // 12 and 10 + 4 = 14. The size loses both sides, 100 - 2 - 3 = 95 and 50 - 4 - 5 = 41. Four
    // different values make swapped sides show up.
    const TE::Rect removed = New<TE::RectOffset>(2, 3, 4, 5)->Remove(R(10, 10, 100, 50));
    EXPECT_EQ(removed.m_XMin, 12.0f);
    EXPECT_EQ(removed.m_YMin, 14.0f);
    EXPECT_EQ(removed.m_Width, 95.0f);
    EXPECT_EQ(removed.m_Height, 41.0f);

    // A state without a background reads none.
    TE::GUIStyleState* state = New<TE::GUIStyleState>();
    state->set_background(nullptr);
    EXPECT_EQ(TE::ValueWrapperInternalCalls::GUIStyleState_GetBackgroundInternal(state), nullptr);
    // A new state's text is opaque black. The colour is read from the engine record behind m_Ptr,
    // not through the wrapper.
    EXPECT_EQ(static_cast<::GUIStyleState*>(state->m_Ptr)->m_TextColor, ColorRGBA(0, 0, 0, 1));

    // The copy buffer is read as a copy and replaced whole.
    GUIUtility_set_systemCopyBuffer(System::String::New("héllo\nworld"));
    EXPECT_EQ(Text(GUIUtility_get_systemCopyBuffer()), "héllo\nworld");
    GUIUtility_set_systemCopyBuffer(System::String::New(""));
    EXPECT_EQ(Text(GUIUtility_get_systemCopyBuffer()), "");

    EXPECT_TRUE(GUI_get_usePageScrollbars());
    GUIState& gui = GetGUIState();
    // The value is written through the internal call and read from the engine's own state, which
    // shows that both use the same record. It goes back to 0 afterwards because a shared manager
    // would keep it for the next test.
    GUIUtility_Internal_SetHotControl(5);
    EXPECT_EQ(gui.idState->hotControl, 5);
    GUIUtility_Internal_SetHotControl(0);
    GUI_set_enabled(false);
    EXPECT_EQ(gui.enabled, 0);
    // Enabled is restored for the same reason as the hot control: a disabled GUI would otherwise
    // outlast this test.
    GUI_set_enabled(true);
}

TEST_F(IMGUIBindingTest, AWindowDeclarationCopiesItsContentAndPinsItsHandlesUntilReleased)
{
    TE::GUIContent* title = New<TE::GUIContent>(System::String::New("Settings"));
    TE::GUIStyle* style = New<TE::GUIStyle>();
    // A string can stand in for the window function because nothing in this test runs it. The
    // later checks compare object identity and nothing else.
    System::Object* function = System::String::New("function");
    TE::Rect rect = R(10, 20, 200, 100);
    // Window 4 is new, so the rectangle comes back as it was passed. The null skin and the final
    // true are checked below as a zero handle and as forceRect.
    const TE::Rect shown = TE::IMGUIInternalCalls::GUI_INTERNAL_CALL_DoWindow(
        4, rect, function, title, style, nullptr, true);
    EXPECT_EQ(shown.m_XMin, 10.0f);
    EXPECT_EQ(shown.m_Height, 100.0f);

    GUIWindowManager* manager = GetGUIState().windowManager;
    ASSERT_NE(manager, nullptr);
    GUIWindow* window = manager->FindWindow(4);
    ASSERT_NE(window, nullptr);
    // The shared temporary content is overwritten by the next call; the window
    // keeps its own copy.
    ::GUIContent::FromScript(New<TE::GUIContent>(System::String::New("Other")));
    // The title is UTF-16 with a separate length, so the string is built from pointer and length
    // and does not rely on a terminator.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(window->title.text),
                             size_t(window->title.length)),
              u"Settings");
    EXPECT_TRUE(window->forceRect);
    // The window stores garbage collector handles instead of object pointers, so they must be
    // resolved before comparing. An object that was not given, like the skin here, is stored as
    // handle 0.
    EXPECT_EQ(ScriptingGCHandleGetTarget(window->function), function);
    EXPECT_EQ(ScriptingGCHandleGetTarget(window->style), style);
    EXPECT_EQ(window->skin, 0u);

    // Releasing drops the handles but leaves the window record in place, so window may still be
    // read. Zeroed handles also show that the window no longer pins the function or the style.
    manager->ReleaseScriptReferences();
    EXPECT_EQ(window->function, 0u);
    EXPECT_EQ(window->style, 0u);
}

TEST_F(IMGUIBindingTest, AnEventOwnsARecordAndRaisesGetRefOnceItIsGone)
{
    TE::Event* event = New<TE::Event>();
    // A new event already has a record to read from, with raw type 11, no key and no command, even
    // though no input has arrived.
    EXPECT_EQ(event->get_rawType(), 11);
    EXPECT_EQ(Text(event->get_commandName()), "");
    EXPECT_EQ(event->get_keyCode(), 0);

    InputEvent queued;
    queued.type = InputEvent::kKeyDown;
    queued.keyCode = 97;
    queued.character = u'é';
    queued.mousePosition = Vector2f(3, 4);
    queued.SetCommandName("Copy");
    GetGUIEventManager().QueueEvent(queued);
    EXPECT_TRUE(TE::Event::PopEvent(event));
    // The queue held one event, so the second pop returns false. It must also leave the record
    // alone, because the checks that follow still expect the values from the first pop.
    EXPECT_FALSE(TE::Event::PopEvent(event));
    EXPECT_EQ(event->get_rawType(), InputEvent::kKeyDown);
    EXPECT_EQ(event->get_character(), u'é');
    EXPECT_EQ(event->get_mousePosition().y, 4.0f);
    EXPECT_EQ(Text(event->get_commandName()), "Copy");
    // Using an event changes its type in place to kUsed, so whoever reads the same record next
    // sees that it was consumed.
    event->Use();
    EXPECT_EQ(event->get_rawType(), InputEvent::kUsed);

    // Finalize is called by hand so that the test does not depend on when a collection runs. It
    // frees the record and clears m_Ptr, which the later calls have to notice.
    event->Finalize();
    EXPECT_EQ(event->m_Ptr, nullptr);
    // The unary plus turns each lambda without captures into a plain function pointer. Without it
    // every lambda would have its own type, and the braced list could not be deduced. PopEvent is
    // static and takes the event as an argument, yet it has to raise the same exception.
    for (auto call : {+[](TE::Event* e) { e->get_rawType(); }, +[](TE::Event* e) { e->Use(); },
                      +[](TE::Event* e) { e->get_mousePosition(); },
                      +[](TE::Event* e) { TE::Event::PopEvent(e); }})
        EXPECT_EQ(ThrownWithMessage([&] { call(event); }),
                  std::make_pair(std::string("NullReferenceException"), std::string("GetRef")));
    // Cleanup is the exception to the rule above: given null, it has to return without raising.
    TE::EventInternalCalls::Cleanup(nullptr);
}

TEST_F(IMGUIBindingTest, AStyleHandsOutItsStatesAndOffsetsOnceAndThoseFreeNothing)
{
    TE::GUIStyle* style = New<TE::GUIStyle>();
    // Repeated reads must return the same wrapper object, not a new one over the same record.
    // Margin and padding still need separate wrappers.
    EXPECT_EQ(style->get_margin(), style->get_margin());
    EXPECT_EQ(style->get_normal(), style->get_normal());
    EXPECT_NE(style->get_padding(), style->get_margin());
    // This refers to the record that the managed style owns, so it is valid as long as style
    // itself is not finalized. Just the borrowed wrappers and the copy are finalized below.
    auto& engine = *static_cast<::GUIStyle*>(style->m_Ptr);

    style->get_margin()->set_top(6);
    style->get_padding()->set_left(2);
    EXPECT_EQ(engine.m_Offsets[::GUIStyle::kMargin].m_Top, 6);
    EXPECT_EQ(engine.m_Offsets[::GUIStyle::kPadding].m_Left, 2);
    TE::Color red{1, 0, 0, 1};
    style->get_hover()->set_textColor(red);
    EXPECT_EQ(engine.m_States[::GUIStyle::kHover].m_TextColor, ColorRGBA(1, 0, 0, 1));

    // A borrowed offset dropped leaves the style's record alone.
    style->get_margin()->Finalize();
    style->get_normal()->Finalize();
    EXPECT_EQ(engine.m_Offsets[::GUIStyle::kMargin].m_Top, 6);
    // The sides are left 1, right 2, top 3 and bottom 4, so a bottom of 4 in the engine record
    // shows that the assignment reached the style. It works although the earlier margin wrapper
    // has been finalized.
    style->set_margin(New<TE::RectOffset>(1, 2, 3, 4));
    EXPECT_EQ(engine.m_Offsets[::GUIStyle::kMargin].m_Bottom, 4);
    EXPECT_EQ(ThrownWithMessage([&] { style->set_margin(nullptr); }).first,
              "NullReferenceException");

    style->set_name(System::String::New("box"));
    // The copy gets a record of its own, hence the different pointer, but starts with the source's
    // values: the name "box" and the left padding of 2 set earlier.
    TE::GUIStyle* copy = New<TE::GUIStyle>(style);
    EXPECT_NE(copy->m_Ptr, style->m_Ptr);
    EXPECT_EQ(Text(copy->get_name()), "box");
    EXPECT_EQ(static_cast<::GUIStyle*>(copy->m_Ptr)->m_Offsets[::GUIStyle::kPadding].m_Left, 2);

    // A freed style raises on every instance call.
    copy->Finalize();
    EXPECT_EQ(ThrownWithMessage([&] { copy->get_name(); }).second, "GetRef");
    EXPECT_EQ(ThrownWithMessage([&] { copy->get_wordWrap(); }).second, "GetRef");
    // Copying from a freed style must raise as well, since the new style would have no source
    // record to read.
    EXPECT_EQ(ThrownWithMessage([&] { New<TE::GUIStyle>(copy); }).second, "GetRef");
}

TEST_F(IMGUIBindingTest, LineHeightRoundsHalvesAwayFromZero)
{
    auto* font = NewObjectOfClass<TextRenderingPrivate::Font>();
    font->Reset();
    TE::GUIStyle* style = New<TE::GUIStyle>();
    // The style refers to its font by instance ID and not by pointer. The spacing can therefore be
    // changed on the font object in the loop, and the next read of the line height picks it up.
    static_cast<::GUIStyle*>(style->m_Ptr)->m_Font = font->GetInstanceID();
    // 12.5 gives 13 and 0.5 gives 1, where rounding halves to even would give 12 and 0; 12.4 rules
    // out rounding up throughout. The first entry spells out std::pair because the element type is
    // deduced from it.
    for (auto [spacing, rounded] : {std::pair{12.5f, 13.0f}, {12.4f, 12.0f}, {0.5f, 1.0f}})
    {
        font->m_LineSpacing = spacing;
        EXPECT_EQ(style->get_lineHeight(), rounded) << spacing;
    }
    // The fixture does not track this font, so the test has to destroy it.
    DestroySingleObject(font);
}

TEST_F(IMGUIBindingTest, HeightDependsOnWidthOnlyForWrappedTextWithoutFixedHeight)
{
    struct Case
    {
        float fixedHeight;
        bool wordWrap;
        int imagePosition;
        bool dependent;
    };
    // The first case meets all the conditions and is the one that depends on width. Each of the
    // others breaks one: an image without text, no word wrap, or a fixed height of 20, which
    // settles the height whatever the width is.
    for (const Case& c :
         {Case{0, true, ::GUIStyle::kImageLeft, true}, Case{0, true, ::GUIStyle::kImageOnly, false},
          Case{0, false, ::GUIStyle::kImageLeft, false},
          Case{20, true, ::GUIStyle::kTextOnly, false}})
    {
        TE::GUIStyle* style = New<TE::GUIStyle>();
        style->set_fixedHeight(c.fixedHeight);
        style->set_wordWrap(c.wordWrap);
        // The image position is written straight into the engine record, so the property must read
        // its answer from there.
        static_cast<::GUIStyle*>(style->m_Ptr)->m_ImagePosition = c.imagePosition;
        EXPECT_EQ(style->get_isHeightDependantOnWidth(), c.dependent) << c.imagePosition;
    }
}

TEST_F(IMGUIBindingTest, DrawingANullContentLogsAndDrawsNothing)
{
    TE::GUIStyle* style = New<TE::GUIStyle>();
    // The expectation has to be set before Draw, which logs during the call. Draw must then return
    // without raising, although its content is null.
    TestLog::ExpectError("Style.Draw may not be called with GUIContent that is null.");
    style->Draw(R(0, 0, 10, 10), nullptr, 1);
}
}  // namespace

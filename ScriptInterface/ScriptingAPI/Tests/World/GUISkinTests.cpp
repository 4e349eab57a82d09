// TavixEngine.GUISkin: its slots and style table, name lookups, the current
// skin and its stored form.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Kits/ClassLibrary/SystemString.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/Tests/ScriptComponentFixture.h"
#include "Runtime/ScriptFields/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Serialize/Tests/ObjectFormChecks.h"
#include "Runtime/Testing/LogCapture.h"
#include "Runtime/TextRendering/Font.h"
#include "ScriptInterface/ScriptingAPI/EngineObjectAccess.h"
#include "ScriptInterface/ScriptingAPI/Font.h"
#include "ScriptInterface/ScriptingAPI/GUIEvent.h"
#include "ScriptInterface/ScriptingAPI/GUISkin.h"
#include "ScriptInterface/ScriptingAPI/Tests/ScriptingAPITestSupport.h"

namespace SkinTests
{
namespace Former
{
// The list is expanded twice, in the class body and in the registration below, so a field added
// here reaches both. Its one field is called customStyles, while the tests read a current skin's
// table from m_CustomStyles. The stored-form test depends on that difference in names.
#define SKIN_TESTS_FORMER_GUI_SKIN_MEMBERS(X)                                                      \
    X(Field, System::ArrayOf<TavixEngine::GUIStyle*>*, customStyles, kScriptingFieldPublic)

// A skin as older assets stored it.
class GUISkin : public TavixEngine::ScriptableObject
{
    TAVIX_MANAGED_CLASS(GUISkin, TavixEngine::ScriptableObject)
    TAVIX_MANAGED_MEMBERS(SKIN_TESTS_FORMER_GUI_SKIN_MEMBERS)
};
}  // namespace Former
}  // namespace SkinTests

TAVIX_MANAGED_CLASS_REGISTRATION(SkinTests::Former::GUISkin, "Assembly-Game", "FormerData",
                                 "GUISkin", SKIN_TESTS_FORMER_GUI_SKIN_MEMBERS);

namespace
{
namespace TE = TavixEngine;
using ScriptingAPITests::Text;

// The handlers are bound as template arguments and cannot capture a test's locals, so they report
// their order here. The list outlives a test and has to be cleared before it is used.
std::vector<std::string> s_Changes;
void FirstChange()
{
    s_Changes.push_back("first");
}
void SecondChange()
{
    s_Changes.push_back("second");
}

class GUISkinTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        // An already existing manager belongs to someone else. Remembering this before Create
        // keeps TearDown from destroying a manager that the fixture did not make.
        m_OwnsManager = GetGUIManagerPtr() == nullptr;
        if (m_OwnsManager)
            GUIManager::Create();
    }
    void TearDown() override
    {
        if (m_OwnsManager)
            GUIManager::Destroy();
        // A test may have destroyed its skin itself, yet the pointer is still in the list. The
        // conversion to bool is false for such a skin, which keeps it from being destroyed twice.
        for (TE::GUISkin* skin : m_Skins)
            if (TE::Object::op_Implicit(skin))
                TE::Object::DestroyImmediate(skin);
        // The current skin, its change handlers and the current event are statics. Left set, they
        // would carry one test's destroyed skin or bound handlers into the next.
        TE::GUISkin::current = nullptr;
        TE::GUISkin::m_SkinChanged = nullptr;
        TE::Event::s_Current = nullptr;
        ::GUIStyle::SetDefaultFont(nullptr);
        ScriptComponentTest::TearDown();
    }

    // Skins made here are recorded so that TearDown can destroy them. A skin created in another
    // way would need its own cleanup.
    TE::GUISkin* NewSkin()
    {
        m_Skins.push_back(TE::ScriptableObject::CreateInstance<TE::GUISkin>());
        return m_Skins.back();
    }
    std::vector<TE::GUISkin*> m_Skins;
    bool m_OwnsManager = false;

    static TE::GUIStyle* Named(const char* name)
    {
        TE::GUIStyle* style = New<TE::GUIStyle>();
        style->set_name(System::String::New(name));
        return style;
    }
    // Null entries are stored as they come, so a list of four with a null second entry gives an
    // array of length 4 with null at index 1.
    static System::ArrayOf<TE::GUIStyle*>* Styles(std::initializer_list<TE::GUIStyle*> styles)
    {
        auto* array = System::ArrayOf<TE::GUIStyle*>::New(int32_t(styles.size()));
        int32_t i = 0;
        for (TE::GUIStyle* style : styles)
            array->Data()[i++] = style;
        return array;
    }
    static System::String* S(const char* text) { return System::String::New(text); }
};

TEST_F(GUISkinTest, ANewSkinHasOneNullCustomStyleDefaultSettingsAndNamedSlots)
{
    TE::GUISkin* skin = NewSkin();
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    EXPECT_EQ(skin->m_CustomStyles->get_Length(), 1);
    // The default table holds a null entry, so code that walks the custom styles has to cope with
    // null even on an untouched skin.
    EXPECT_EQ(skin->m_CustomStyles->Data()[0], nullptr);
    const TE::GUISettings& settings = *skin->get_settings();
    EXPECT_TRUE(settings.m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings.m_TripleClickSelectsLine);
    EXPECT_EQ(settings.m_CursorFlashSpeed, -1.0f);
    EXPECT_EQ(settings.m_SelectionColor.b, 1.0f);
    EXPECT_EQ(settings.m_SelectionColor.r, 0.5f);

    // A slot that held a style of another name takes the slot's name.
    skin->set_button(Named("Fancy"));
    skin->Apply();
    // Renaming "Fancy" to "button" is silent: neither the setter nor Apply may leave a report in
    // the log.
    EXPECT_TRUE(TestLog::Reports().empty());
    struct Slot
    {
        TE::GUIStyle* style;
        const char* name;
    };
    // The expected names are the property names in lower case throughout, as with
    // verticalScrollbarDownButton. Comparing pointers in the loop shows that a lookup returns the
    // slot's own style and not a copy.
    for (const Slot& slot :
         {Slot{skin->get_box(), "box"}, Slot{skin->get_button(), "button"},
          Slot{skin->get_textArea(), "textarea"},
          Slot{skin->get_verticalScrollbarDownButton(), "verticalscrollbardownbutton"},
          Slot{skin->get_scrollView(), "scrollview"}})
    {
        ASSERT_NE(slot.style, nullptr) << slot.name;
        EXPECT_EQ(Text(slot.style->get_name()), slot.name);
        EXPECT_EQ(skin->FindStyle(S(slot.name)), slot.style);
    }
    EXPECT_EQ(skin->FindStyle(S("Fancy")), nullptr);
}

TEST_F(GUISkinTest, NameLookupsIgnoreCaseAndTheLaterCustomStyleWins)
{
    TE::GUISkin* skin = NewSkin();
    TE::GUIStyle* first = Named("Title");
    TE::GUIStyle* second = Named("TITLE");
    TE::GUIStyle* shadow = Named("Button");
    // "Title" and "TITLE" are one key when case is ignored. The second, at index 2, replaces the
    // first from index 0, and the null between them must be passed over.
    skin->set_customStyles(Styles({first, nullptr, second, shadow}));
    EXPECT_EQ(skin->FindStyle(S("title")), second);
    EXPECT_EQ(skin->FindStyle(S("tItLe")), second);
    // A custom style hides the built-in slot of its name from lookups only.
    EXPECT_EQ(skin->FindStyle(S("button")), shadow);
    EXPECT_NE(skin->get_button(), shadow);
    EXPECT_EQ(skin->FindStyle(S("missing")), nullptr);

    // Enumerating gives every style of the table once: the slots, of which
    // the custom style named like one has taken its place, and the custom ones.
    std::vector<TE::GUIStyle*> listed;
    System::Collections::IEnumerator* styles = skin->GetEnumerator();
    while (styles->MoveNext())
        listed.push_back(static_cast<TE::GUIStyle*>(styles->get_Current()));
    // The slots fill 20 places, one of them taken over by shadow, and second adds one more: 20 + 1
    // = 21. The null entry and the replaced first style add nothing.
    EXPECT_EQ(listed.size(), 21u);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), second), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), shadow), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), skin->get_button()), 0);
}

TEST_F(GUISkinTest, AMissingStyleWarnsAtEveryRequestAndAnswersTheRedErrorStyle)
{
    TE::GUISkin* skin = NewSkin();
    skin->set_name(S("Look"));
    // The expected warning ends in 11, which is also the raw type a new event reads in
    // IMGUIBindingTests, so a fresh event is made current before the lookup.
    TE::Event::s_Current = New<TE::Event>();
    // Each round sets its own expectation. A warning given just for the first request would leave
    // the second one unmet.
    for (int call = 0; call < 2; ++call)
    {
        TestLog::ExpectWarning("Unable to find style 'Header' in skin 'Look' 11");
        TE::GUIStyle* style = skin->GetStyle(S("Header"));
        EXPECT_EQ(style, TE::GUISkin::get_error());
    }
    const ::GUIStyle& error = *static_cast<::GUIStyle*>(TE::GUISkin::get_error()->m_Ptr);
    EXPECT_TRUE(error.m_StretchHeight);
    EXPECT_EQ(error.m_States[::GUIStyle::kNormal].m_TextColor, ColorRGBA(1, 0, 0, 1));
}

TEST_F(GUISkinTest, ADestroyedSkinFindsNothingAndNamesGiveTheErrorStyle)
{
    TE::GUISkin* skin = NewSkin();
    skin->MakeCurrent();
    EXPECT_EQ(TE::GUIStyle::op_Implicit(S("BOX")), skin->get_box());

    // Destroying the skin ends its engine side, but the managed object can still be called. The
    // lookup has to report the missing skin and return null, even for "box", which it found a
    // moment ago.
    TE::Object::DestroyImmediate(skin);
    TestLog::ExpectError("GUISkin is NULL");
    EXPECT_EQ(skin->FindStyle(S("box")), nullptr);
    // The destroyed skin stays current; a name used as a style finds no skin.
    EXPECT_EQ(TE::GUISkin::current, skin);
    TestLog::ExpectError("GUISkin is NULL");
    EXPECT_EQ(TE::GUIStyle::op_Implicit(S("box")), TE::GUISkin::get_error());
}

TEST_F(GUISkinTest, OnlyTheCurrentSkinsFontIsTheDefaultFont)
{
    auto* engineFont = NewObjectOfClass<TextRenderingPrivate::Font>();
    engineFont->Reset();
    TE::Font* font = TE::ManagedOf<TE::Font>(engineFont);
    // A style with no font of its own falls back to the default font, so this one serves as a
    // probe. The font it gives now is the baseline for the later checks.
    const ::GUIStyle plain;
    ::GUIStyle::Font* before = plain.GetCurrentFont();

    TE::GUISkin* skin = NewSkin();
    skin->set_font(font);
    EXPECT_EQ(plain.GetCurrentFont(), before);

    // Combine keeps the order of its arguments, so MakeCurrent is expected to call FirstChange and
    // then SecondChange. The handlers must be in place before that call.
    TE::GUISkin::m_SkinChanged = System::Action::Combine(System::Action::Bind<&FirstChange>(),
                                                         System::Action::Bind<&SecondChange>());
    s_Changes.clear();
    skin->MakeCurrent();
    EXPECT_EQ(TE::GUISkin::current, skin);
    EXPECT_EQ(plain.GetCurrentFont(), engineFont);
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"first", "second"}));

    // The current skin's font changes the default font at once.
    skin->set_font(nullptr);
    EXPECT_EQ(plain.GetCurrentFont(), before);
    // The engine font is destroyed last, after the skin has dropped it and the default font has
    // gone back to its former value. Destroying it sooner would leave both referring to a dead
    // font.
    DestroySingleObject(engineFont);
}

TEST_F(GUISkinTest, ASkinStoredUnderTheOlderFieldNameReadsItsCustomStyles)
{
    auto* old = static_cast<SkinTests::Former::GUISkin*>(
        ScriptingObjectNew(SkinTests::Former::GUISkin::GetScriptingClassStatic()));
    TE::GUIStyle* stored = Named("Banner");
    stored->set_fixedHeight(24);
    old->customStyles = Styles({stored, Named("Footer")});
    TE::GUISkin* skin = NewSkin();
    // The old object is the source and the new skin the target. The two stored entries must
    // replace the one-entry table that a new skin starts with.
    ASSERT_FALSE(FieldTests::LoadFieldsThroughTree(old, skin).outOfBounds);
    ASSERT_NE(skin->m_CustomStyles, nullptr);
    ASSERT_EQ(skin->m_CustomStyles->get_Length(), 2);
    TE::GUIStyle* read = skin->m_CustomStyles->Data()[0];
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Text(read->get_name()), "Banner");
    EXPECT_EQ(read->get_fixedHeight(), 24.0f);
    // Loading fills the table, and Apply runs before the lookup by name. "banner" then has to find
    // the very object that was read into index 0.
    skin->Apply();
    EXPECT_EQ(skin->FindStyle(S("banner")), read);
}
}  // namespace

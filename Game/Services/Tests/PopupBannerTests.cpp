// The popup spawner over a catalogue of the test's resources, and the message
// banner on a banner prefab of them, stepped frame by frame.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Services/MessageBanner.h"
#include "Game/Services/PopupSpawner.h"
#include "Game/Services/Tests/ServicesScene.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "Runtime/ObjectModel/ManagerContext.h"
#include "Runtime/ObjectModel/TagManager.h"
#include "Runtime/Testing/LogCapture.h"
#include "ScriptInterface/UI/Text.h"

namespace DataTests
{
using namespace Game::Board;

namespace
{
// Filled by ProbePopup's overrides and compared as one string, so it checks the order of calls as
// well as the calls. It is cleared in SetUp and again before each step.
std::string g_PopupLog;

void WritePopup(const std::string& word)
{
    g_PopupLog += (g_PopupLog.empty() ? "" : " ") + word;
}
}  // namespace

// The same list is expanded in the class body and in the registration at the end of the file, so a
// new field is added here once for both.
#define PROBE_POPUP_MEMBERS(X) X(Field, int32_t, label, kScriptingFieldPublic)

// Writes "show:<label>/<value>" and "close:<label>".
class ProbePopup : public SpawnedPopup
{
    TAVIX_MANAGED_CLASS(ProbePopup, SpawnedPopup)

    void ShowPopup() override
    {
        // The label tells which popup was called. The value is logged at the time of the call, so
        // the log also shows that the spawner had set it before showing the popup.
        char text[32];
        std::snprintf(text, sizeof text, "show:%d/%.1f", label, value);
        WritePopup(text);
    }
    void ClosePopup() override { WritePopup("close:" + std::to_string(label)); }

    TAVIX_MANAGED_MEMBERS(PROBE_POPUP_MEMBERS)
};

#define BANNER_PROBE_MEMBERS(X) X(Field, int32_t, finished, kScriptingFieldPublic)

// Counts the calls made to it. One method serves for different events, so a test binds a separate
// probe to each event it wants to count.
class BannerProbe : public System::Object
{
    TAVIX_MANAGED_CLASS(BannerProbe, System::Object)

    void Finished() { ++finished; }

    TAVIX_MANAGED_MEMBERS(BANNER_PROBE_MEMBERS)
};

namespace
{
// Off the delays' multiples, so that no delay ends on a frame's edge.
constexpr float kStep = 0.04f;

class PopupSpawnerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        g_PopupLog.clear();
        // The instance is static. Clearing it makes get_Instance set up a new spawner for the
        // test's own catalogue.
        SingletonBehaviour<PopupSpawner>::s_Instance = nullptr;
        SingletonBehaviour<PopupSpawner>::s_Quitting = false;
    }

    ProbePopup* Popup(int32_t id, int32_t label)
    {
        GameObject& object = NewGameObject("Popup", false);
        auto* popup = AddScripted<ProbePopup>(object);
        popup->PopupId = id;
        popup->label = label;
        return popup;
    }
};

TEST_F(PopupSpawnerTest, APopupIsTheFirstOfItsIdAndTheShownOneClosesFirst)
{
    auto* catalog = NewAsset<PopupCatalog>();
    catalog->Popups = New<PopupList>();
    // The null entry comes first, so the search has to step over it to find anything. Labels 10
    // and 11 share id 1, and the log shows which of them was taken.
    catalog->Popups->Add(nullptr);
    catalog->Popups->Add(Popup(1, 10));
    catalog->Popups->Add(Popup(1, 11));
    catalog->Popups->Add(Popup(2, 20));
    // Must come before get_Instance, as the spawner already holds its catalogue when that returns.
    AddResource(kPopupCatalogResource, catalog);
    PopupSpawner* spawner = PopupSpawner::get_Instance();
    ASSERT_EQ(spawner->catalog, catalog);
    TavixEngine::Object* target = Managed(NewGameObject("Target"));

    struct Step
    {
        int32_t id;
        bool withTarget;
        const char* log;
        bool shown;
    };
    const Step steps[] = {
        {1, true, "show:10/0.5", true}, {2, true, "close:10 show:20/0.5", true},
        {7, true, "close:20", false},   {1, true, "show:10/0.5", true},
        {1, false, "close:10", false},
    };
    // The steps share one spawner, so each begins with the popup the last one left. Id 7 is in no
    // entry, yet asking for it still closes popup 20. The last step has a known id but no target:
    // it closes popup 10 and shows nothing.
    for (const Step& step : steps)
    {
        g_PopupLog.clear();
        spawner->Spawn(step.id, step.withTarget ? target : nullptr, true, 0.5f);
        EXPECT_EQ(g_PopupLog, step.log) << step.id;
        EXPECT_EQ(spawner->currentPopup != nullptr, step.shown) << step.id;
        if (step.shown)
        {
            EXPECT_EQ(spawner->currentPopup->target, target);
            EXPECT_TRUE(spawner->currentPopup->flag);
        }
    }
}

class MessageBannerTest : public ServicesScene
{
protected:
    void SetUp() override
    {
        ServicesScene::SetUp();
        // The project's tags, with the banner's.
        m_Tags = static_cast<TagManager*>(
            CreateObjectFromClassID(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
        m_Tags->SetDefaults();
        m_Tags->AddTag(20000, kBannerTag);
        // The context's tag manager is replaced for the test and kept, so that TearDown can put it
        // back.
        m_PreviousTags = GetManagerPtrFromContext(kTagManagerSlot);
        SetManagerInContext(kTagManagerSlot, m_Tags);
        // Cleared so that get_Instance below makes a new banner. The prefab has to be complete and
        // registered as a resource by then.
        MessageBanner::instance = nullptr;
        MessageBanner::quitting = false;
        GameObject& prefab = NewGameObject("BannerPrefab");
        GameObject& viewObject = NewGameObject("View");
        Managed(viewObject)->get_transform()->SetParent(Managed(prefab)->get_transform());
        auto* view = AddScripted<MessageBannerView>(viewObject);
        // The id by which the tests reach this view, through FindView, Show and Enqueue.
        view->Kind = 3;
        GameObject& panel = NewGameObject("Panel");
        Managed(panel)->get_transform()->SetParent(Managed(viewObject)->get_transform());
        AddScripted<TavixEngine::UI::Text>(panel);
        view->Panel = Managed(panel);
        AddResource(kBannerResource, Managed(prefab));
        banner = MessageBanner::get_Instance();
        probe = New<BannerProbe>();
        banner->add_Finished(System::Action::Bind<&BannerProbe::Finished>(probe));
        // The clock's first frames set it going.
        Frame(kStep);
        Frame(kStep);
    }
    void TearDown() override
    {
        MessageBanner::instance = nullptr;
        ServicesScene::TearDown();
        // The previous manager returns before m_Tags is destroyed, so the context never points at
        // a destroyed object.
        SetManagerInContext(kTagManagerSlot, m_PreviousTags);
        DestroySingleObject(m_Tags);
    }

    // Steps frames of kStep seconds for the seconds; each text the view takes, with the
    // time it took it, and the time the banner finished.
    void Run(float seconds)
    {
        // Times count from the start of this call. A text already on the label at that moment is
        // taken as the starting point and is not recorded.
        MessageBannerView* view = banner->FindView(3);
        System::String* last = Shown(view);
        // The small margin keeps the last frame when the product rounds up: 3.0 s is 75 frames of
        // 0.04 s.
        for (int frame = 1; frame * kStep <= seconds + 1e-4f; ++frame)
        {
            const int32_t finished = probe->finished;
            Frame(kStep);
            // Compares the string objects, not their characters. The empty text a view has after
            // it shows is skipped and does not become `last`.
            if (Shown(view) != last && Shown(view)->get_Length() > 0)
            {
                last = Shown(view);
                texts.push_back(Utf8(last));
                times.push_back(frame * kStep);
            }
            if (probe->finished != finished)
                finishedAt = frame * kStep;
        }
    }

    // The text the view's label shows (the view clears it when it shows).
    static System::String* Shown(MessageBannerView* view) { return view->Label->get_text(); }

    TagManager* m_Tags = nullptr;
    ::Object* m_PreviousTags = nullptr;
    MessageBanner* banner = nullptr;
    BannerProbe* probe = nullptr;
    std::vector<std::string> texts;
    std::vector<float> times;
    // Stays at -1 if the banner does not finish during Run.
    float finishedAt = -1;
};

bool Near(float a, float b)
{
    // Changes are seen only once a frame, so a time may be off by one step: a delay of 0.5 s reads
    // as 0.48 or 0.52.
    return std::fabs(a - b) <= kStep + 1e-4f;
}

TEST_F(MessageBannerTest, QueuedTextsFollowEachOtherAndTheLastStaysItsHideDelay)
{
    ASSERT_NE(banner->FindView(3), nullptr);
    // The first text appears after about 0.1 s, the others 0.5 s apart, and the last stays for 1.0
    // s. The banner is done at about 2.1 s, well within the 3.0 s that Run steps.
    banner->Show(Str("one"), true, 3, 0.5f, 1.0f);
    banner->Enqueue(Str("two"), 3, 0.5f);
    banner->Enqueue(Str("three"), 3, 0.5f);
    Run(3.0f);
    // Stops the test on a mismatch, since `times` has one entry per text and is indexed below.
    ASSERT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(Near(times[0], 0.1f)) << times[0];
    EXPECT_TRUE(Near(times[1] - times[0], 0.5f)) << times[1];
    EXPECT_TRUE(Near(times[2] - times[1], 0.5f)) << times[2];
    EXPECT_TRUE(Near(finishedAt - times[2], 1.0f)) << finishedAt;
    // Once for the whole queue, not once per text.
    EXPECT_EQ(probe->finished, 1);
    EXPECT_FALSE(banner->FindView(3)->IsShown);
}

TEST_F(MessageBannerTest, AViewRaisesItsEventsOncePerChangeAndClearsItsTextOnlyWhenItShows)
{
    MessageBannerView* view = banner->FindView(3);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Label, nullptr);  // the panel's text, taken at the view's awake
    EXPECT_FALSE(view->Panel->get_activeSelf());
    auto* shown = New<BannerProbe>();
    auto* hidden = New<BannerProbe>();
    view->add_Shown(System::Action::Bind<&BannerProbe::Finished>(shown));
    view->add_Hidden(System::Action::Bind<&BannerProbe::Finished>(hidden));
    // The view starts hidden, so hiding it is no change and raises nothing.
    view->Hide();
    EXPECT_EQ(hidden->finished, 0);
    // Showing a hidden view clears its label, so a text set beforehand is lost. It has to be set
    // after Show, as is done with "shown" below.
    view->SetText(Str("kept"));
    view->Show();
    EXPECT_EQ(Utf8(view->Label->get_text()), "");
    EXPECT_TRUE(view->Panel->get_activeSelf());
    view->SetText(Str("shown"));
    // The view is already shown, so this neither raises the event nor clears the text.
    view->Show();
    EXPECT_EQ(shown->finished, 1);
    EXPECT_EQ(Utf8(view->Label->get_text()), "shown");
    view->Hide();
    view->Hide();
    EXPECT_EQ(hidden->finished, 1);
    EXPECT_FALSE(view->Panel->get_activeSelf());
    // A handler added twice runs twice.
    view->add_Shown(System::Action::Bind<&BannerProbe::Finished>(shown));
    view->Show();
    // One from the first Show and two from this one, whose handler is now added twice.
    EXPECT_EQ(shown->finished, 3);
}

// A view id that no view has ends Show with the null reference, but the
// banner is not left showing: the next text shows, after the one kept queued.
TEST_F(MessageBannerTest, AMissingViewLeavesTheBannerAbleToShowTheNextText)
{
    // The expected error is announced before the call that logs it.
    TestLog::ExpectError(kBannerViewMissingError);
    BoardTests::ExpectManagedException([&] { banner->Enqueue(Str("lost"), 9, 0.5f); },
                                       System::NullReferenceException::GetScriptingClassStatic());
    // Had this stayed true after the exception, the next Enqueue would take the banner as busy.
    EXPECT_FALSE(banner->showing);
    banner->Enqueue(Str("next"), 3, 0.5f);
    Run(2.0f);
    // Run watches view 3 only, so "lost", queued for view 9, is seen to appear on the view of the
    // text that followed it.
    EXPECT_EQ(texts, (std::vector<std::string>{"lost", "next"}));
    EXPECT_EQ(probe->finished, 1);
}
}  // namespace
}  // namespace DataTests

// The registrations stand outside the namespaces and so name the classes in full. Each takes the
// same member list that its class body expands.
TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::ProbePopup, "Game.Data.Tests", "DataTests",
                                 "ProbePopup", PROBE_POPUP_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(DataTests::BannerProbe, "Game.Data.Tests", "DataTests",
                                 "BannerProbe", BANNER_PROBE_MEMBERS);

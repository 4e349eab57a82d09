/*
 * Runs a tabbed friend picker: choosing a tab shows its list with all rows selected, and sending
 * passes the selected rows' users to the registry as one batch. CurrentTabIndex decides whether a
 * tab choice takes effect, while CurrentTab is the list that the count, the select-all toggle and
 * the send work on. A tab therefore has to be active before OnSend runs.
 */
#include "Game/Screens/Popups/FriendRequestScreen.h"

#include <cstdio>

#include "Game/Board/Pieces/TileLabels.h"
#include "Game/Board/Shared/GameLog.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Online/Users/UserLists.h"
#include "Game/Online/Users/UserRegistry.h"
#include "Game/Online/Users/UserRows.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/UI/Image.h"
#include "ScriptInterface/UI/Selectable.h"
#include "ScriptInterface/UI/Text.h"
#include "ScriptInterface/UI/Toggle.h"
#include "ScriptInterface/UI/VertexEffects.h"

namespace Game::Screens
{
const char* const kFriendCountFormat = "%d / %d";
const char* const kFriendRequestSendLogText = "Friend requests: sending";
const char* const kFriendRequestNoneWarning = "Friend requests: no friend selected";

namespace
{
constexpr int32_t kInviteTab = 1;
}

using Game::Board::Deref;
using Game::Board::GameLog;
using Online::UserKind;
using Online::UserListView;
using Online::UserRegistry;
using System::String;
using TavixEngine::Object;

void FriendRequestScreen::OnEnable()
{
    ClosingPopup::OnEnable();
    SelectTab(0);
}

void FriendRequestScreen::Show()
{
    ScreenBase::Show();
    // With -1 no index counts as current, so choosing the tab used last time passes SelectTab's
    // check and fills its list again.
    CurrentTabIndex = -1;
}

void FriendRequestScreen::SelectTab(int32_t index)
{
    // The invite is handled before the index is stored, so the list on screen and CurrentTabIndex
    // stay as they were.
    if (index == kInviteTab)
        return Deref(UserRegistry::get_Instance())->Invite(UserKind::SocialNetwork);
    if (index < 0 || Tabs == nullptr || index >= Tabs->get_Count() || index == CurrentTabIndex)
        return;
    CurrentTabIndex = index;
    ActivateTab(Tabs->get_Item(index));
}

void FriendRequestScreen::ActivateTab(UserListView* view)
{
    if (!Object::op_Implicit(view))
        return;
    // The old tab is put away before the new one is shown. After a reopening both can be the same
    // view, and the reverse order would leave it hidden.
    if (Object::op_Implicit(CurrentTab))
    {
        ShowList(CurrentTab, false);
        SetTabLook(CurrentTab, false);
    }
    CurrentTab = view;
    ShowList(view, true);
    // The selection follows the refresh in ShowList, because it must apply to the rebuilt rows,
    // and precedes WriteCount, which counts the selected ones.
    view->SetAllSelected(true);
    WriteCount();
    SetTabLook(view, true);
}

void FriendRequestScreen::ShowList(UserListView* view, bool shown)
{
    if (Object::op_Implicit(view->scrollRect))
        view->scrollRect->get_gameObject()->SetActive(shown);
    if (shown)
        view->Refresh();
}

void FriendRequestScreen::SetTabLook(UserListView* view, bool selected)
{
    TavixEngine::GameObject* tab = view->get_gameObject();
    const int32_t entry = selected ? kSelectedTabColour : kOtherTabColour;
    auto* effects = tab->GetComponentsInChildren<TavixEngine::UI::Shadow>(true);
    // Only the first effect found under the tab is recoloured; a tab without one still gets its
    // sprite below.
    if (effects != nullptr && effects->get_Length() > 0)
        (*effects)[0]->set_effectColor((*Game::Board::ColourPalette::get_Colours())[entry]);
    auto* button = tab->GetComponent<TavixEngine::UI::Selectable>();
    if (Object::op_Implicit(button) && Object::op_Implicit(button->get_image()))
        button->get_image()->set_overrideSprite(selected ? SelectedTabSprite : UnselectedTabSprite);
}

void FriendRequestScreen::WriteCount()
{
    if (!Object::op_Implicit(CountText) || !Object::op_Implicit(CurrentTab))
        return;
    if (CurrentTab->items == nullptr || CurrentTab->items->get_Count() == 0)
        return;
    // Two 32-bit numbers and the separator need at most 25 characters, so the buffer holds any
    // count. Three selected out of twelve give "3 / 12".
    char text[64];
    std::snprintf(text, sizeof text, kFriendCountFormat,
                  CurrentTab->GetSelectedViews()->get_Count(), CurrentTab->items->get_Count());
    CountText->set_text(String::New(text));
}

void FriendRequestScreen::OnSelectAllChanged()
{
    if (Object::op_Implicit(CurrentTab) && Object::op_Implicit(SelectAllToggle))
        CurrentTab->SetAllSelected(SelectAllToggle->get_isOn());
    WriteCount();
}

void FriendRequestScreen::OnSend()
{
    Online::UserViewList* selected = Deref(CurrentTab)->GetSelectedViews();
    if (selected->get_Count() == 0)
        return GameLog::LogWarning(kFriendRequestNoneWarning);
    GameLog::Log(kFriendRequestSendLogText);
    // The registry takes users, not rows, so each selected row is turned into its user, in the
    // order of the selection.
    auto* users = New<Online::UserList>();
    for (int32_t i = 0; i < selected->get_Count(); ++i)
        users->Add(selected->get_Item(i)->RowUser());
    Deref(UserRegistry::get_Instance())->SendRequests(UserKind::SocialNetwork, users);
}
}  // namespace Game::Screens

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Screens::FriendRequestScreen, "Game.Screens", "Game.Screens",
                                 "FriendRequestScreen", FRIEND_REQUEST_SCREEN_MEMBERS);

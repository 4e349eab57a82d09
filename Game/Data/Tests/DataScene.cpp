/*
 * Resets the class-wide state that the data tests share and supplies their string and JSON
 * helpers. SetUp runs the board scene's set-up first, then drops the managers, event handlers and
 * pending store completions that an earlier test may have left. It also lowers the quitting flags,
 * since a manager's getter answers null while quitting. Str and Utf8 convert between native and
 * managed text, and SameTree compares two JSON trees.
 */
#include "Game/Data/Tests/DataScene.h"

#include "Game/Audio/GameSoundPlayer.h"
#include "Game/Board/Shared/BoardSounds.h"
#include "Game/Services/StoreManager.h"
#include "Game/Services/StoreService.h"
#include "Game/Services/UIRoot.h"
#include "Game/Services/WebRequestManager.h"
#include "GameKits/Localisation/LanguageManager.h"
#include "GameKits/StoreKit/StoreKit.h"

namespace DataTests
{
using namespace Game::Audio;
using namespace Game::Services;

void DataScene::SetUp()
{
    BoardScene::SetUp();
    SingletonBehaviour<StoreManager>::s_Instance = nullptr;
    SingletonBehaviour<StoreManager>::s_Quitting = false;
    StoreManager::PurchaseFinished = nullptr;
    StoreManager::PurchaseFailed = StoreManager::PurchaseCancelled = nullptr;
    StoreManager::RestoreFinished = nullptr;
    StoreService::PendingProductsCompletion = nullptr;
    StoreService::PendingPurchaseCompletion = nullptr;
    StoreService::PendingRestoreCompletion = nullptr;
    SingletonBehaviour<WebRequestManager>::s_Instance = nullptr;
    SingletonBehaviour<WebRequestManager>::s_Quitting = false;
    WebRequestManager::RequestFinished = nullptr;
    WebRequestManager::PurchaseReportUrl = WebRequestManager::PurchaseSigningKey = nullptr;
    Tavix::Store::StoreKit::Close();
    Tavix::Store::StoreKitDriver::Instance = nullptr;
    SingletonBehaviour<UIRoot>::s_Instance = nullptr;
    SingletonBehaviour<UIRoot>::s_Quitting = false;
    SingletonBehaviour<GameSoundPlayer>::s_Instance = nullptr;
    SingletonBehaviour<GameSoundPlayer>::s_Quitting = false;
    UIRoot::ScreenShown = UIRoot::ScreenHidden = nullptr;
    Tavix::Localisation::LanguageManager::s_Instance = nullptr;
    BoardSounds::Player = nullptr;
}

System::String* Str(const char* text)
{
    return System::String::New(text);
}

// A null string gives a visible marker, so a failed comparison can tell it from an empty one.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUTF8() : std::string("<null>");
}

bool SameTree(JsonNode* a, JsonNode* b)
{
    // Two nulls are equal; a null and a node are not.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->GetScriptingClass() != b->GetScriptingClass() || a->get_Count() != b->get_Count())
        return false;
    if (auto* value = As<JsonValue>(a))
        return Utf8(value->get_Text()) == Utf8(b->get_Text());
    if (auto* object = As<JsonObject>(a))
    {
        // The counts already match, so finding each member of a in b is enough, and the order of
        // members does not matter.
        for (auto entry : *object->Members)
        {
            JsonNode* other = b->get_Item(entry.key);
            if (JsonNode::IsMissing(other) || !SameTree(entry.value, other))
                return false;
        }
        return true;
    }
    // What is left is compared by position, so here the order counts.
    for (int32_t i = 0; i < a->get_Count(); ++i)
        if (!SameTree(a->get_Item(i), b->get_Item(i)))
            return false;
    return true;
}
}  // namespace DataTests

/*
 * Chooses the store offers for the current level, starts their purchase and grants the current one
 * once the store confirms it. Start runs Init, which loads the table and the stored grant time
 * before Refresh copies the level's offers, and then subscribes to the store's events. A purchase
 * leaves through BuyOffer and comes back through OnPurchaseFinished, which grants the offer at
 * offerIndex and moves the index on. ProductOffer turns the product's record into an effect by its
 * kind, opening bundles on the way. The stored time and the offer flags together decide whether a
 * first offer with ExcludedFlag stays in the list.
 */
#include "Game/Data/Levels/LevelOffers.h"

#include <cstdio>
#include <string>
#include <vector>

#include "Game/Board/Controller/SwapController.h"
#include "Game/Board/Shared/NullCheck.h"
#include "Game/Data/Levels/LevelCatalog.h"
#include "Game/Data/Records/PlayerSaveRecord.h"
#include "Game/Data/Records/StoreProductRecord.h"
#include "Game/Data/ServiceCalls.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "Kits/ScriptRuntime/ScriptingClassBuilder.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"
#include "ScriptInterface/ScriptingAPI/Resources.h"

namespace Game::Data
{
using namespace Game::Board;

const char* const kOfferTablePath = "Offers/OfferTable";
const char* const kLastGrantTimeKey = "LastOfferGrantTime";
const char* const kOfferFlagsKey = "OfferFlags";
const char* const kTimedOfferMarker = "timed";

using System::DateTime;
using System::String;
using TavixEngine::PlayerPrefs;

namespace
{
const char* const kPurchaseFinishedLogText = "LevelOfferManager: purchase finished, payment ";
const char* const kBadExtensionError = "LevelOfferManager: a limit extension needs moves,seconds: ";

// At 10,000,000 ticks to a second an hour is 36,000,000,000 ticks, too many for 32 bits.
constexpr int64_t kTicksPerHour = 3600 * DateTime::kTicksPerSecond;
constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

struct Civil
{
    int32_t year, month, day, hour, minute, second;
};

// The calendar date of a day count from 1 January 0001.
Civil CivilOf(DateTime time)
{
    const int64_t ticks = time.get_Ticks();
    // Years are counted from 1 March, so that a leap day comes last in its year. Tick 0 gives z
    // 306, era 0, doe 306, yoe 0, doy 306 and mp 10: day 1, month 1 and, because month <= 2 adds
    // one, year 1.
    int64_t z = ticks / kTicksPerDay - 719162 + 719468;  // days from 1 March 0000
    const int64_t era = z / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t secondOfDay = ticks % kTicksPerDay / DateTime::kTicksPerSecond;
    return {int32_t(yoe + era * 400 + (month <= 2)),
            int32_t(month),
            int32_t(day),
            int32_t(secondOfDay / 3600),
            int32_t(secondOfDay / 60 % 60),
            int32_t(secondOfDay % 60)};
}

String* Format(DateTime time)
{
    const Civil c = CivilOf(time);
    // Six numbers of at most 11 characters, five separators and the terminator make 72, so the
    // text is not cut short.
    char text[80];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year,
                  c.hour, c.minute, c.second);
    return String::New(text);
}

DateTime Smallest()
{
    DateTime time;
    time.ctor(0, System::DateTimeKind::Local);
    return time;
}

// The text in exactly the stored format; false for any other text or an
// impossible date.
bool ParseExact(String* text, DateTime& time)
{
    if (text == nullptr)
        return false;
    const std::string value = text->ToUTF8();
    const char* pattern = "dd/dd/dddd dd:dd:dd";
    if (value.size() != std::char_traits<char>::length(pattern))
        return false;
    // With each position checked here, the stoi calls below get only digits, four at most, and can
    // neither throw nor overflow.
    for (size_t i = 0; i < value.size(); ++i)
        if (pattern[i] == 'd' ? !(value[i] >= '0' && value[i] <= '9') : value[i] != pattern[i])
            return false;
    const auto number = [&value](size_t at, size_t count)
    { return std::stoi(value.substr(at, count)); };
    try
    {
        // The text has the month first, the constructor the year. "02/30/2024 10:00:00" fits the
        // pattern and fails only here, through the constructor's exception.
        time.ctor(number(6, 4), number(0, 2), number(3, 2), number(11, 2), number(14, 2),
                  number(17, 2), System::DateTimeKind::Local);
    }
    catch (const ScriptingThrownException&)
    {
        return false;  // out of range
    }
    return true;
}
}  // namespace

System::DateTime (*LevelOfferManager::s_Clock)() = nullptr;
OfferHandler* LevelOfferManager::OfferPurchaseStarted = nullptr;
OfferHandler* LevelOfferManager::OfferGranted = nullptr;

void ProductOffer::GrantProduct(String* productId)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    StoreProductRecord* product = services.product(services.store(), productId);
    if (product == nullptr)
        return;
    if (!product->IsKindFiveOrSeven())
    {
        ApplyProduct(product);
        return;
    }
    // A bundle's Texts are product ids. Each goes through this method again, so a bundle within a
    // bundle is opened as well.
    for (int32_t i = 0; product->Texts != nullptr && i < product->Texts->get_Count(); ++i)
        GrantProduct(product->Texts->get_Item(i));
}

// Bundles have been opened by GrantProduct before this point. A product of a kind not named here
// changes nothing.
void ProductOffer::ApplyProduct(StoreProductRecord* product)
{
    if (product->Kind == ProductKind::Kind4 || product->Kind == ProductKind::Kind6)
        ApplyLimitExtension(product);
    else if (product->Kind == ProductKind::Kind3)
        ApplyLevelItem(product);
}

void ProductOffer::ApplyLevelItem(StoreProductRecord* product)
{
    LevelProductHandler::ApplyToLevel(product);
    LevelProductHandler::RecordWithProgress(product);
}

void LevelProductHandler::RecordWithProgress(StoreProductRecord* product)
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    if (Game::Services::ProgressManager* progress = services.progress(); progress != nullptr)
        services.addItem(progress, OwnedItemRecord::FromStoreEntry(product));
}

void ProductOffer::ApplyLimitExtension(StoreProductRecord* product)
{
    String* value = product->ThirdText;
    if (value == nullptr || value->get_Length() == 0)
        return;
    System::ArrayOf<String*>* parts = value->Split(u',');
    int32_t moves = 0, seconds = 0;
    // The length is tested first because the indexing after it needs two parts. "5, 30" gives 5
    // moves and 30 seconds, Trim taking the space; a third part is ignored. If either number
    // fails, neither is applied.
    if (parts->get_Length() < 2 || !System::Int32TryParse((*parts)[0]->Trim(), moves) ||
        !System::Int32TryParse((*parts)[1]->Trim(), seconds))
    {
        GameLog::LogError(String::Concat(String::New(kBadExtensionError), product->ProductId));
        return;
    }
    Deref(SwapController::get_Instance())->ExtendLimit(moves, seconds);
}

ProductOfferList* OfferTable::GetOffersForLevel(int32_t level)
{
    if (entries == nullptr || entries->get_Length() == 0)
        return nullptr;
    // The first match in array order wins where ranges overlap. With ranges 1-10 and 21-30, level
    // 15 is in neither and gets the offers of 1-10. The list returned is the asset's own, so a
    // caller must copy it before changing it.
    for (OfferTableEntry* entry : *entries)
        if (entry != nullptr && entry->firstLevel <= level && level <= entry->lastLevel)
            return entry->offers;
    return (*entries)[0] != nullptr ? (*entries)[0]->offers : nullptr;
}

void LevelOfferManager::Start()
{
    // Before Subscribe, so that the offers are in place when the first purchase report arrives and
    // has to be matched.
    Init();
    Subscribe();
}

void LevelOfferManager::OnDestroy()
{
    SingletonBehaviour<LevelOfferManager>::OnDestroy();
    Unsubscribe();
}

void LevelOfferManager::Init()
{
    offerIndex = 0;
    offerTable = As<Game::Data::OfferTable>(TavixEngine::Resources::Load(
        String::New(kOfferTablePath), System::TypeOf<Game::Data::OfferTable>()));
    // Must precede Refresh, whose interval test reads lastGrantTime. A null text there would count
    // as the smallest date, and the interval as elapsed.
    ReadStoredTime();
    Refresh();
}

void LevelOfferManager::Refresh()
{
    offerLevel = LevelCatalog::get_Instance()->get_CurrentLevel();
    if (TavixEngine::Object::op_Implicit(offerTable))
    {
        // A copy: dropping a timed offer below must not drop it from the table.
        ProductOfferList* offers = offerTable->GetOffersForLevel(offerLevel);
        levelOffers = New<ProductOfferList>();
        for (int32_t i = 0; offers != nullptr && i < offers->get_Count(); ++i)
            levelOffers->Add(offers->get_Item(i));
    }
    String* flags = PlayerPrefs::GetString(String::New(kOfferFlagsKey), nullptr);
    // The list stays whole when the flags hold the marker and the interval has elapsed. Otherwise
    // the first offer goes if its product has ExcludedFlag; such a product further down the list
    // is left in.
    if (flags != nullptr && flags->ToUTF8().find(kTimedOfferMarker) != std::string::npos &&
        IsIntervalElapsed())
        return;
    if (levelOffers == nullptr || levelOffers->get_Count() == 0)
        return;
    ProductOffer* first = levelOffers->get_Item(0);
    const ServiceCalls& services = g_ServiceCalls.Filled();
    StoreProductRecord* product =
        first != nullptr ? services.product(services.store(), first->offerProductId) : nullptr;
    if (product != nullptr && product->ExcludedFlag)
        levelOffers->RemoveAt(0);
}

void LevelOfferManager::Subscribe()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.addPurchaseFinished(
        PurchaseFinishedHandler::Bind<&LevelOfferManager::OnPurchaseFinished>(this));
    services.addPurchaseFailed(
        PurchaseEndedHandler::Bind<&LevelOfferManager::OnPurchaseEnded>(this));
    services.addPurchaseCancelled(
        PurchaseEndedHandler::Bind<&LevelOfferManager::OnPurchaseEnded>(this));
}

// A handler is found again by its target and method, so these three pairs must stay the same as
// those in Subscribe.
void LevelOfferManager::Unsubscribe()
{
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.removePurchaseFinished(
        PurchaseFinishedHandler::Bind<&LevelOfferManager::OnPurchaseFinished>(this));
    services.removePurchaseFailed(
        PurchaseEndedHandler::Bind<&LevelOfferManager::OnPurchaseEnded>(this));
    services.removePurchaseCancelled(
        PurchaseEndedHandler::Bind<&LevelOfferManager::OnPurchaseEnded>(this));
}

ProductOffer* LevelOfferManager::GetOffer(int32_t index)
{
    if (levelOffers == nullptr || levelOffers->get_Count() == 0)
        return nullptr;
    return levelOffers->get_Item(ClampIndex(index));
}

int32_t LevelOfferManager::ClampIndex(int32_t index)
{
    const int32_t count = levelOffers != nullptr ? levelOffers->get_Count() : 0;
    if (count == 0 || index < 0)
        return 0;
    // With three offers, index 3 becomes 2: once the last offer is granted and the index has moved
    // past it, that offer stays the current one.
    return index < count ? index : count - 1;
}

ProductOffer* LevelOfferManager::BuyOffer(int32_t index)
{
    ProductOffer* offer = GetOffer(index);
    if (offer == nullptr)
        return nullptr;
    const ServiceCalls& services = g_ServiceCalls.Filled();
    // This only begins the purchase; granting waits for the store's report. The offer is held in a
    // local, so the event and the caller get the one asked for even if the index moves during the
    // call.
    services.purchase(services.store(), offer->offerProductId, false, true);
    if (OfferPurchaseStarted != nullptr)
        OfferPurchaseStarted->Invoke(this, offer);
    return offer;
}

void LevelOfferManager::OnPurchaseFinished(String* productId, bool, PaymentKind payment)
{
    // The report carries a product id and no index, so offerIndex must still point at the bought
    // offer when it arrives. A report for any other product is ignored.
    ProductOffer* current = GetOffer(offerIndex);
    if (productId == nullptr || current == nullptr || !productId->Equals(current->offerProductId))
        return;
    GameLog::Log(
        String::Concat(String::New(kPurchaseFinishedLogText),
                       String::New(std::to_string(static_cast<int32_t>(payment)).c_str())));
    GrantOffer(current);
}

// There is nothing to undo: BuyOffer changes neither the index nor the list, so the same offer
// stays current and can be bought again.
void LevelOfferManager::OnPurchaseEnded(String*)
{
}

void LevelOfferManager::GrantOffer(ProductOffer* offer)
{
    if (offer == nullptr)
        return;
    offer->Grant();
    // The index moves before OfferGranted is raised, so a handler asking for the current offer
    // gets the following one, if there is one.
    ++offerIndex;
    const ServiceCalls& services = g_ServiceCalls.Filled();
    services.afterPurchase();
    StoreProductRecord* product = services.product(services.store(), offer->offerProductId);
    // Only a product with ExcludedFlag starts the interval anew.
    if (product != nullptr && product->ExcludedFlag)
        StoreTime(Now());
    if (OfferGranted != nullptr)
        OfferGranted->Invoke(this, offer);
}

bool LevelOfferManager::IsIntervalElapsed()
{
    const DateTime now = Now();
    const DateTime stored = GetStoredTime();
    const int64_t elapsed = now.get_Ticks() - stored.get_Ticks();
    // Today's midnight less one day. With the default 6 hours, a grant at 22:00 yesterday blocks
    // until 04:00 today. One from earlier today is under a day old and blocks; one from two days
    // ago is over a day old and does not. A stored time ahead of the clock gives a negative span,
    // which fails both tests.
    DateTime yesterday;
    yesterday.ctor(now.get_Ticks() / kTicksPerDay * kTicksPerDay - kTicksPerDay, now.get_Kind());
    if (stored.get_DayOfYear() != yesterday.get_DayOfYear())
        return double(elapsed) / double(kTicksPerDay) > 1.0;
    return double(elapsed) / double(kTicksPerHour) >= grantIntervalHours;
}

DateTime LevelOfferManager::GetStoredTime()
{
    DateTime time;
    return ParseExact(lastGrantTime, time) ? time : Smallest();
}

void LevelOfferManager::StoreTime(DateTime time)
{
    // Field and preference change together, so GetStoredTime can go by the field alone. The text
    // keeps whole seconds.
    lastGrantTime = Format(time);
    PlayerPrefs::SetString(String::New(kLastGrantTimeKey), lastGrantTime);
}

void LevelOfferManager::ReadStoredTime()
{
    // A player without a stored grant gets "01/01/0001 00:00:00", so long ago that the interval
    // counts as elapsed.
    lastGrantTime = PlayerPrefs::GetString(String::New(kLastGrantTimeKey), Format(Smallest()));
}

DateTime LevelOfferManager::Now()
{
    return s_Clock != nullptr ? s_Clock() : DateTime::get_Now();
}

void LevelOfferManager::add_OfferPurchaseStarted(OfferHandler* handler)
{
    // Combine answers a new delegate, so the field has to be assigned. It is static: a handler
    // stays on after the manager is destroyed, until it is removed.
    OfferPurchaseStarted = OfferHandler::Combine(OfferPurchaseStarted, handler);
}

void LevelOfferManager::remove_OfferPurchaseStarted(OfferHandler* handler)
{
    // Taking off the last handler leaves null, hence the null test before each Invoke.
    OfferPurchaseStarted = OfferHandler::Remove(OfferPurchaseStarted, handler);
}

void LevelOfferManager::add_OfferGranted(OfferHandler* handler)
{
    OfferGranted = OfferHandler::Combine(OfferGranted, handler);
}

void LevelOfferManager::remove_OfferGranted(OfferHandler* handler)
{
    OfferGranted = OfferHandler::Remove(OfferGranted, handler);
}
}  // namespace Game::Data

// The member list is the macro the class itself expands in the header, so a member added there
// reaches the registration too.
TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::ProductOffer, "Game.Data", "Game.Puzzle",
                                 "ProductOffer", PRODUCT_OFFER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelProductHandler, "Game.Data", "Game.Puzzle",
                                 "LevelProductHandler", LEVEL_PRODUCT_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::OfferTableEntry, "Game.Data", "Game.Puzzle",
                                 "OfferTableEntry", OFFER_TABLE_ENTRY_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::OfferTable, "Game.Data", "Game.Puzzle", "OfferTable",
                                 OFFER_TABLE_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::OfferHandler, "Game.Data", "Game.Puzzle",
                                 "OfferHandler", OFFER_HANDLER_MEMBERS);

TAVIX_MANAGED_CLASS_REGISTRATION(Game::Data::LevelOfferManager, "Game.Data", "Game.Puzzle",
                                 "LevelOfferManager", LEVEL_OFFER_MANAGER_MEMBERS);

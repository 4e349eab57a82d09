// Texts the game's services read back from the player preferences: dates (the
// next life, the last timed reward, the birth date), whole numbers (an offer's
// limit extension) and the pending boosters' comma-separated product list. A
// date read is within the representable range and reads back from its own
// text to the same second; a number reads back from its decimal text; the
// boosters' list holds one entry more than the text has commas, which joined
// by commas give the text again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Fuzz/FuzzSeeds.h"
#include "Game/Services/PendingBoosters.h"
#include "Kits/ClassLibrary/SystemDateTime.h"
#include "Kits/ClassLibrary/SystemNumber.h"
#include "ScriptInterface/ScriptingAPI/PlayerPrefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    System::String* text = System::String::New(bytes.c_str(), bytes.size());

    System::DateTime date;
    if (System::DateTime::TryParse(text, &date))
    {
        const int64_t ticks = date.get_Ticks();
        if (ticks < System::DateTimeMinValue().get_Ticks() ||
            ticks > System::DateTimeMaxValue().get_Ticks())
            __builtin_trap();
        System::DateTime again;
        const int64_t ticksPerSecond = 10000000;
        if (!System::DateTime::TryParse(date.ToString(), &again) ||
            again.get_Ticks() / ticksPerSecond != ticks / ticksPerSecond)
            __builtin_trap();
    }

    int32_t number = 0;
    if (System::Int32TryParse(text, number))
    {
        int32_t again = -1;
        if (!System::Int32TryParse(System::String::New(std::to_string(number).c_str()), again) ||
            again != number)
            __builtin_trap();
    }

    // The list as the boosters store it: texts without a zero character.
    const std::string stored = text->ToUTF8();
    if (stored.find('\0') == std::string::npos)
    {
        TavixEngine::PlayerPrefs::SetString(System::String::New("PendingBoosterIds"), text);
        Game::Data::TextList* ids = Game::Services::PendingBoosters::LoadPendingIds();
        if ((ids == nullptr) != stored.empty())
            __builtin_trap();
        std::string joined;
        size_t commas = 0;
        for (char c : stored)
            commas += c == ',';
        for (int32_t i = 0; ids != nullptr && i < ids->get_Count(); ++i)
            joined += (i > 0 ? "," : "") + ids->get_Item(i)->ToUTF8();
        if (ids != nullptr && (size_t(ids->get_Count()) != commas + 1 || joined != stored))
            __builtin_trap();
    }
    return 0;
}

// Dates as the services write them and near misses, numbers at the ends of
// the range and past them, and booster lists with empty entries.
FuzzSeeds MakeFuzzSeeds()
{
    static const FuzzTextSeed kSeeds[] = {
        {"date", "01/01/2006 00:00:00"},
        {"date-short", " 2/29/2024 7:05 "},
        {"date-impossible", "02/30/2023 10:00:00"},
        {"date-far", "12/31/9999 23:59:59"},
        {"date-year-zero", "01/01/0000 00:00:00"},
        {"number", "42"},
        {"number-max", "2147483647"},
        {"number-past", "2147483648"},
        {"number-min", "-2147483648"},
        {"number-signed", " +7 "},
        {"extension", "5, 30"},
        {"boosters", "hammer,bomb,swap"},
        {"boosters-empty-entries", ",,hammer,"},
        {"empty", ""},
    };
    return FuzzTextSeeds(kSeeds);
}

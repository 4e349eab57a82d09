/*
 * Checks the device identification queries: a table of model names against generation and screen
 * density, the answers on a Linux host, and the media authorization codes.
 */
#include <gtest/gtest.h>

#include "Classes/EntryPoints/DeviceIdentification.h"

namespace
{
TEST(DeviceIdentification, GenerationAndScreenDensityByModel)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    };
    // The rows include edge cases. A malformed minor number, as in "iPhone3,-5", still gives
    // generation 8; models without an entry of their own get 10001, 10002 or 10003 by family;
    // names of no known family give 0 and a density of -1.
    const Case cases[] = {
        {"iPhone2,1", 3, 163},     {"iPhone2,2", 10001, 326},
        {"iPhone3,1", 8, 326},     {"iPhone4,1", 11, 326},
        {"iPhone5,2", 13, 326},    {"iPhone3,-5", 8, 326},
        {"iPhone5,3", 17, 326},    {"iPhone6,1", 18, 326},
        {"iPhone7,2", 21, 326},    {"iPhone7,1", 22, 401},
        {"iPod4,1", 9, 326},       {"iPod4,2", 10003, 326},
        {"iPod5,1", 14, 326},      {"iPad2,4", 10, 132},
        {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},
        {"iPad3,4", 16, 264},      {"iPad4,3", 19, 264},
        {"iPad4,6", 20, 326},      {"iPad4,7", 23, 326},
        {"iPad5,1", 10002, 264},   {"iPad5,3", 24, 264},
        {"iPhone9,1", 10001, 326}, {"x86_64", 0, -1},
        {"Linux", 0, -1},          {"", 0, -1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DeviceGenerationForModel(c.model), c.generation) << c.model;
        // The density is looked up from the expected generation, not the one just computed, so a
        // wrong model mapping fails only the first check.
        EXPECT_EQ(ScreenDPIForGeneration(c.generation), c.dpi) << c.model;
    }
}

TEST(DeviceIdentification, TheLinuxDeviceNamesItselfAndHasNoGeneration)
{
    EXPECT_STREQ(QueryDeviceModel(), "Linux");
    EXPECT_STREQ(QuerySystemName(), "Linux");
    EXPECT_EQ(QueryDeviceGeneration(), 0);
    // The count depends on the machine, so only its being positive can be tested.
    EXPECT_GT(QueryProcessorCount(), 0);
    // Kept: the same copy each time.
    EXPECT_EQ(QuerySystemVersion(), QuerySystemVersion());
}

// Codes 1 and 2 answer 1; the neighbours on both sides, 0 and 3, answer 2.
TEST(DeviceIdentification, MediaAuthorizationByTypeCode)
{
    EXPECT_EQ(QueryMediaAuthorizationStatus(0), 2);
    EXPECT_EQ(QueryMediaAuthorizationStatus(1), 1);
    EXPECT_EQ(QueryMediaAuthorizationStatus(2), 1);
    EXPECT_EQ(QueryMediaAuthorizationStatus(3), 2);
}
}  // namespace

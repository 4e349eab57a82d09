#include <gtest/gtest.h>

#include <unistd.h>

#include "Platform/Host/HostProcessor.h"

TEST(HostProcessor, ProcessorCountIsTheSystemsAndStaysCached)
{
    int count = GetProcessorCount();
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_EQ(GetProcessorCount(), count);
}

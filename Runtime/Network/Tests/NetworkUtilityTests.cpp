// The interface address list through its seam, the ping's every path ending
// finished, the checksum, and resolving an address once.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "Foundation/Threads/Thread.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Testing/ConsoleCapture.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// A fixed interface list for the seam.
struct FakeInterface
{
    // The strings are borrowed: FakeList passes this pointer on as ifa_name, so the text has to
    // outlive every query made with the list.
    const char* name;
    int family;
    const char* address;
    bool up;
};
std::vector<FakeInterface> s_Interfaces;
// Both vectors live at file level because the list FakeList hands out points into them after it
// has returned. The next FakeList call replaces that list.
std::vector<ifaddrs> s_Entries;
std::vector<sockaddr_in> s_Addresses;
bool s_ListFails = false;

// Keeps the contract of getifaddrs: 0 with a linked list, or -1 with errno set and the list
// pointer left alone.
int FakeList(ifaddrs** list)
{
    if (s_ListFails)
    {
        errno = EACCES;
        return -1;
    }
    // Both vectors get their full size before a pointer into them is taken. Growing them inside
    // the loop could move the elements and leave ifa_addr and ifa_next dangling.
    s_Entries.assign(s_Interfaces.size(), ifaddrs{});
    s_Addresses.assign(s_Interfaces.size(), sockaddr_in{});
    for (size_t i = 0; i < s_Interfaces.size(); ++i)
    {
        // An AF_INET6 entry still has a sockaddr_in behind it. Only the family field marks it as
        // not IPv4, which is all the filter under test needs.
        s_Addresses[i].sin_family = sa_family_t(s_Interfaces[i].family);
        inet_pton(AF_INET, s_Interfaces[i].address, &s_Addresses[i].sin_addr);
        s_Entries[i].ifa_name = const_cast<char*>(s_Interfaces[i].name);
        s_Entries[i].ifa_flags = s_Interfaces[i].up ? IFF_UP : 0;
        s_Entries[i].ifa_addr = reinterpret_cast<sockaddr*>(&s_Addresses[i]);
        s_Entries[i].ifa_next = i + 1 < s_Interfaces.size() ? &s_Entries[i + 1] : nullptr;
    }
    *list = s_Entries.empty() ? nullptr : s_Entries.data();
    return 0;
}

// Nothing to release, since the vectors own the entries.
void FakeFree(ifaddrs*)
{
}

// Takes the arguments of socket() and fails as a system does that forbids ping sockets.
int RefusedSocket(int, int, int)
{
    errno = EACCES;
    return -1;
}

// Runs the ping thread on a record and waits for it to finish.
PingTime* Ping(const char* address)
{
    // The reference from construction goes to the caller, who drops it with Release once the
    // checks are done.
    PingTime* record = new PingTime(address);
    // Taken before the thread starts, so that a thread that ends at once cannot drop the last
    // reference while the test still needs the record.
    record->Retain();  // the thread's reference
    Thread thread;
    thread.Run(&PingThreadMain, record);
    thread.WaitForExit(false);
    return record;
}
}  // namespace

TEST(NetworkInterfaces, LoopbackDownAndNonIPv4InterfacesTakeNoSlot)
{
    SetInterfaceListSeam(&FakeList, &FakeFree);
    struct Case
    {
        std::vector<FakeInterface> interfaces;
        std::vector<std::string> expected;
    };
    // In the second case lo is dropped as loopback, eth1 as down and eth2 as not IPv4. The two
    // that remain close up into slots 0 and 1, with no gaps where the others stood.
    const Case cases[] = {
        {{{"lo", AF_INET, "127.0.0.1", true}}, {}},
        {{{"lo", AF_INET, "127.0.0.1", true},
          {"eth0", AF_INET, "192.168.1.5", true},
          {"eth1", AF_INET, "10.0.0.9", false},
          {"eth2", AF_INET6, "0.0.0.0", true},
          {"wlan0", AF_INET, "10.1.1.1", true}},
         {"192.168.1.5", "10.1.1.1"}},
    };
    for (const Case& c : cases)
    {
        s_Interfaces = c.interfaces;
        // Left uninitialised: the call itself has to write the empty text that is checked in the
        // slots past count.
        char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
        int count = GetIPv4InterfaceAddresses(addresses);
        // An assertion that ends the test, because the loop below indexes expected by count.
        ASSERT_EQ(count, int(c.expected.size()));
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(addresses[i], c.expected[size_t(i)]);
        for (int i = count; i < kMaxInterfaceAddresses; ++i)
            EXPECT_EQ(addresses[i][0], 0);
    }

    // Twelve addresses: ten are kept.
    s_Interfaces.clear();
    // Static because s_Interfaces keeps pointers into both arrays after this test has returned.
    static char names[12][8];
    static char texts[12][16];
    for (int i = 0; i < 12; ++i)
    {
        snprintf(names[i], sizeof(names[i]), "e%d", i);
        snprintf(texts[i], sizeof(texts[i]), "10.0.0.%d", i + 1);
        s_Interfaces.push_back({names[i], AF_INET, texts[i], true});
    }
    char addresses[kMaxInterfaceAddresses][kInterfaceAddressLength];
    EXPECT_EQ(GetIPv4InterfaceAddresses(addresses), 10);
    // Index 9 holds the text made for i = 9, so the first ten are kept in order, the last slot is
    // used, and e10 and e11 are dropped.
    EXPECT_STREQ(addresses[9], "10.0.0.10");

    s_ListFails = true;
    ConsoleCapture console;
    EXPECT_EQ(GetIPv4InterfaceAddresses(addresses), 0);
    // The flag and the seam outlive the test, so both are put back for whichever test runs next.
    s_ListFails = false;
    EXPECT_NE(ConsoleCapture::Text().find("Error getting interface addresses"), std::string::npos);
    SetInterfaceListSeam(nullptr, nullptr);
}

TEST(NetworkPing, EveryFailedPathFinishesWithMinusOne)
{
    {
        TestLog::ExpectError("No IP present in PingTime structure.");
        PingTime* record = Ping("");
        EXPECT_TRUE(record->IsDone());
        EXPECT_EQ(record->GetTime(), -1);
        record->Release();
    }
    {
        SetPingSocketSeam(&RefusedSocket);
        ConsoleCapture console;
        PingTime* record = Ping("127.0.0.1");
        SetPingSocketSeam(nullptr);
        EXPECT_TRUE(record->IsDone());
        EXPECT_EQ(record->GetTime(), -1);
        // Only the fixed start of the message is compared, as the rest can depend on the system.
        EXPECT_NE(ConsoleCapture::Text().find("Ping: Error creating socket: "), std::string::npos);
        record->Release();
    }
}

TEST(NetworkPing, LoopbackAnswersOrTheSystemRefusesThePingSocket)
{
    // Unprivileged ICMP sockets are a system setting: either outcome must
    // finish the record.
    ConsoleCapture console;
    // No seam here: this ping uses a real socket.
    PingTime* record = Ping("127.0.0.1");
    EXPECT_TRUE(record->IsDone());
    // The console text tells the two outcomes apart. Silence means an answer, and a time of 0 is a
    // valid one; a message means failure and -1.
    if (ConsoleCapture::Text().empty())
        EXPECT_GE(record->GetTime(), 0);
    else
        EXPECT_EQ(record->GetTime(), -1);
    record->Release();
}

TEST(NetworkPing, ChecksumOfTheEchoRequest)
{
    // Type 8 is an ICMP echo request. The checksum field in bytes 2 and 3 has to be zero while the
    // sum is taken, and byte 63 stays zero because the fill covers bytes 8 to 62.
    uint8_t packet[64] = {8};
    std::memset(packet + 8, 'X', 55);
    uint16_t checksum = InternetChecksum(packet, 64);
    // Copied in memory order without a byte swap, since the sum is taken over words as they lie in
    // memory.
    std::memcpy(packet + 2, &checksum, 2);
    // A packet with its checksum in place sums to zero.
    EXPECT_EQ(InternetChecksum(packet, 64), 0);
    // An odd last byte counts as a word padded with a zero byte. On a little-endian machine the
    // words are 0x0201 and 0x0003, their sum is 0x0204 and the complement 0xFDFB.
    const uint8_t odd[3] = {0x01, 0x02, 0x03};
    uint16_t expected = 0;
    uint16_t words[2] = {0, 0};
    std::memcpy(&words[0], odd, 2);
    std::memcpy(&words[1], odd + 2, 1);
    uint32_t sum = uint32_t(words[0]) + words[1];
    expected = uint16_t(~((sum & 0xFFFF) + (sum >> 16)));
    EXPECT_EQ(InternetChecksum(odd, 3), expected);
}

TEST(NetworkResolve, ResolvesOnlyAnUnsetAddress)
{
    netkit::SystemAddress address;
    // A binary address of 0 marks the address as unset, the one state in which it gets resolved.
    address.binaryAddress = 0;
    address.port = 23466;
    ResolveAddressOnce(address, "127.0.0.1", "unused");
    EXPECT_EQ(address.ToString(), "127.0.0.1|23466");

    // Already set by the copy, so the second host must be ignored and the address stay equal to
    // the first.
    netkit::SystemAddress set = address;
    ResolveAddressOnce(set, "10.0.0.1", "unused");
    EXPECT_EQ(set, address);

    netkit::SystemAddress unresolved;
    unresolved.binaryAddress = 0;
    unresolved.port = 1;
    TestLog::ExpectError("Cannot resolve");
    // The last argument is the text logged on failure. The address stays 0 and so still counts as
    // unset.
    ResolveAddressOnce(unresolved, "", "Cannot resolve");
    EXPECT_EQ(unresolved.binaryAddress, 0u);
}

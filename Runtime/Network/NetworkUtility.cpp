/*
 * Filters log output by a debug level, resolves host names, lists IPv4 interface addresses,
 * broadcasts engine messages and measures pings over ICMP. A ping lives in a record shared by its
 * owner and a thread: PingThreadMain takes the address, measures without holding the record's
 * lock, stores the time, then marks the record done and gives up its reference. An owner has to
 * see done before it trusts the time. The interface list and the ping socket come from replaceable
 * function pointers without a lock, so they must be set before another thread uses them.
 */
#include "Runtime/Network/NetworkUtility.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Foundation/Utilities/Logging.h"
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/ObjectModel/GameObjectUtility.h"
#include "Runtime/ObjectModel/MessageIdentifier.h"

namespace
{
InterfaceListFunction s_InterfaceList = nullptr;
InterfaceListFreeFunction s_InterfaceListFree = nullptr;
PingSocketFunction s_PingSocket = nullptr;
// Atomic, so the level can change while other threads log.
std::atomic<int> s_NetworkDebugLevel{0};
}  // namespace

int GetNetworkDebugLevel()
{
    return s_NetworkDebugLevel.load();
}

void SetNetworkDebugLevel(int level)
{
    s_NetworkDebugLevel.store(level);
}

void NetworkLogFormatVa(int minimumLevel, bool error, int instanceID, const char* format,
                        va_list args)
{
    // Tested before formatting, so a suppressed message builds no string. At level 1 a message
    // with minimum 1 is logged and one with minimum 2 is dropped.
    if (GetNetworkDebugLevel() < minimumLevel)
        return;
    EngineString text = FormatStringVa(format, args);
    LogMessage(text.c_str(), 0, "", __LINE__, error ? kModeError : kModeLog, instanceID, 0, 0);
}

void NetworkLogFormat(int minimumLevel, bool error, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    NetworkLogFormatVa(minimumLevel, error, 0, format, args);
    va_end(args);
}

void ResolveAddressOnce(netkit::SystemAddress& address, const char* hostName,
                        const char* errorMessage)
{
    if (address.binaryAddress != 0)
        return;
    addrinfo hints{};
    // Limits the lookup to IPv4, which makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    // Stays empty when the name is null, empty or unresolved, so the single test at the end
    // catches each of these cases.
    char text[INET_ADDRSTRLEN] = {};
    if (hostName != nullptr && *hostName != 0 &&
        getaddrinfo(hostName, nullptr, &hints, &result) == 0 && result != nullptr)
    {
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr, text,
                  sizeof(text));
        freeaddrinfo(result);
    }
    if (text[0] == 0 || !address.FromString(text))
        ErrorString(errorMessage);
}

// The two functions belong together: a list from a custom source goes to the custom release
// function and not to freeifaddrs.
void SetInterfaceListSeam(InterfaceListFunction list, InterfaceListFreeFunction release)
{
    s_InterfaceList = list;
    s_InterfaceListFree = release;
}

int GetIPv4InterfaceAddresses(char (*addresses)[kInterfaceAddressLength])
{
    // Clears the full 10 * 16 = 160 bytes, so the caller must pass an array of that size; slots
    // left over read as empty strings.
    std::memset(addresses, 0, sizeof(char) * kMaxInterfaceAddresses * kInterfaceAddressLength);
    ifaddrs* list = nullptr;
    int result = s_InterfaceList != nullptr ? s_InterfaceList(&list) : getifaddrs(&list);
    if (result != 0)
    {
        PrintfConsoleError("Error getting interface addresses: %s\n", std::strerror(errno));
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kMaxInterfaceAddresses;
         entry = entry->ifa_next)
    {
        // An interface can be listed without an address, so the null test has to come before the
        // family is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0)
            continue;
        const in_addr& address = reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, &address, addresses[count], kInterfaceAddressLength) == nullptr)
        {
            PrintfConsoleError("%s: inet_ntop failed!\n", entry->ifa_name);
            continue;
        }
        // The loopback address does not keep its slot.
        if (std::strcmp(addresses[count], "127.0.0.1") == 0)
        {
            std::memset(addresses[count], 0, kInterfaceAddressLength);
            continue;
        }
        ++count;
    }
    if (s_InterfaceList != nullptr)
    {
        if (s_InterfaceListFree != nullptr)
            s_InterfaceListFree(list);
    }
    else if (list != nullptr)
        freeifaddrs(list);
    return count;
}

void BroadcastMessage(const MessageIdentifier& message)
{
    MessageData data;
    SendMessageToEveryActiveGameObject(message, data);
}

void BroadcastMessageWithInt(const MessageIdentifier& message, int value)
{
    MessageData data;
    data.SetData<int>(value, kMessageParameterInt);
    SendMessageToEveryActiveGameObject(message, data);
}

PingTime::PingTime(const char* address) : m_Address(address != nullptr ? address : "")
{
}

void PingTime::Release()
{
    // fetch_sub returns the value before the subtraction, so 1 means this was the last reference.
    // With two holders the first sees 2 and the second sees 1 and deletes. The record must
    // therefore come from new.
    if (m_References.fetch_sub(1) == 1)
        delete this;
}

int PingTime::GetTime() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Done;
}

EngineString PingTime::GetAddress() const
{
    Mutex::AutoLock lock(m_Lock);
    return m_Address;
}

void PingTime::SetTime(int time)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = time;
}

void PingTime::SetDone(bool done)
{
    Mutex::AutoLock lock(m_Lock);
    m_Done = done;
}

void SetPingSocketSeam(PingSocketFunction open)
{
    s_PingSocket = open;
}

// Adds the words in 32 bits, folds the carries back in and inverts. On a little-endian machine the
// bytes FF FF 01 00 give 0xFFFF + 0x0001 = 0x10000, which folds to 0x0001, and the result is
// 0xFFFE.
uint16_t InternetChecksum(const uint8_t* data, int length)
{
    uint32_t sum = 0;
    for (int i = 0; i + 1 < length; i += 2)
    {
        uint16_t word;
        std::memcpy(&word, data + i, 2);
        sum += word;
    }
    if (length % 2 != 0)
    {
        uint16_t word = 0;
        // An odd last byte is treated as if a zero byte followed it in memory.
        std::memcpy(&word, data + length - 1, 1);
        sum += word;
    }
    // One fold can carry again: 0x1FFFF becomes 0x10000 and then 0x0001.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return uint16_t(~sum);
}

namespace
{
constexpr int kPingPacketSize = 64;

// One measurement: the milliseconds to the reply, or -1.
int MeasurePing(const EngineString& text)
{
    in_addr target{};
    inet_pton(AF_INET, text.c_str(), &target);
    int fd = s_PingSocket != nullptr ? s_PingSocket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP)
                                     : socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
    if (fd < 0)
    {
        PrintfConsoleError("Ping: Error creating socket: %s\n", std::strerror(errno));
        return -1;
    }
    // One second at most, so a lost reply cannot block the thread in recv.
    timeval timeout{1, 0};
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) != 0)
    {
        PrintfConsoleError("Ping: Error setting socket options: %s\n", std::strerror(errno));
        close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = target;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
    {
        PrintfConsoleError("Ping: Error during connect: %s\n", std::strerror(errno));
        close(fd);
        return -1;
    }
    uint8_t packet[kPingPacketSize] = {};
    packet[0] = 8;  // echo request, code 0, identifier and sequence 0
    // Fills bytes 8 to 62 after the 8-byte ICMP header; byte 63 stays 0.
    std::memset(packet + 8, 'X', kPingPacketSize - 9);
    // Computed while the checksum field, bytes 2 and 3, is still zero. It is stored in machine
    // order because the words were summed in that order.
    uint16_t checksum = InternetChecksum(packet, kPingPacketSize);
    std::memcpy(packet + 2, &checksum, 2);
    uint64_t sent = netkit::GetTimeMS();
    if (send(fd, packet, kPingPacketSize, 0) < kPingPacketSize)
    {
        PrintfConsoleError("Ping: Error sending ICMP packet: %s\n", std::strerror(errno));
        close(fd);
        return -1;
    }
    uint8_t reply[kPingPacketSize];
    ssize_t received = recv(fd, reply, sizeof(reply), 0);
    int result = -1;
    if (received < 0)
        PrintfConsoleError("Ping: Error receiving ICMP packet response. Possibly a timeout.: %s\n",
                           std::strerror(errno));
    else if (received == 0)
        PrintfConsoleError("Ping: Nothing to receive\n");
    else
        result = int(netkit::GetTimeMS() - sent);
    // A failed close is only logged; the measured time still stands.
    if (close(fd) != 0)
        PrintfConsoleError("Ping: Error closing socket: %s\n", std::strerror(errno));
    return result;
}
}  // namespace

void* PingThreadMain(void* pingTime)
{
    PingTime& ping = *static_cast<PingTime*>(pingTime);
    ping.SetTime(-1);
    ping.SetDone(false);
    // A copy, so the lock is not held during the measurement and the owner can poll meanwhile.
    EngineString address = ping.GetAddress();
    int result = -1;
    if (address.empty())
        ErrorString("No IP present in PingTime structure.");
    else
        result = MeasurePing(address);
    // Every path finishes the record, so that its owner never waits forever.
    ping.SetTime(result);
    // Set after the time, so an owner that sees done also reads the final result.
    ping.SetDone(true);
    // May delete the record, so nothing may touch it after this.
    ping.Release();
    return nullptr;
}

#pragma once
// Small services of the legacy networking: resolving a host name once, the
// device's IPv4 interface addresses, broadcasting an engine message to every
// active game object, and a ping measured on a thread of its own.

#include <ifaddrs.h>

#include <atomic>
#include <cstdint>

#include "Foundation/Threads/Mutex.h"
#include "Foundation/Utilities/EngineString.h"
#include "Kits/NetworkKit/NetworkKit.h"

struct MessageIdentifier;

// When the address's IPv4 part is 0, resolves the host name to a dotted IPv4
// text and sets the address from it (the port stays); a host that does not
// resolve logs errorMessage. An address already set is left alone.
void ResolveAddressOnce(netkit::SystemAddress& address, const char* hostName,
                        const char* errorMessage);

constexpr int kMaxInterfaceAddresses = 10;
constexpr int kInterfaceAddressLength = 16;
// The IPv4 addresses of the interfaces that are up, in the system's order,
// without 127.0.0.1; at most 10. Returns how many were stored.
int GetIPv4InterfaceAddresses(char (*addresses)[kInterfaceAddressLength]);
// Where the interface list comes from (null: the system's).
using InterfaceListFunction = int (*)(ifaddrs** list);
using InterfaceListFreeFunction = void (*)(ifaddrs* list);
void SetInterfaceListSeam(InterfaceListFunction list, InterfaceListFreeFunction release);

void BroadcastMessage(const MessageIdentifier& message);
void BroadcastMessageWithInt(const MessageIdentifier& message, int value);

// One ping request, shared by the thread that measures it and its owner.
class PingTime
{
public:
    explicit PingTime(const char* address);

    void Retain() { m_References.fetch_add(1); }
    // Destroys the record with its last reference.
    void Release();

    // Milliseconds from request to reply; -1 until measured and on failure.
    int GetTime() const;
    bool IsDone() const;
    EngineString GetAddress() const;
    void SetTime(int time);
    void SetDone(bool done);

private:
    ~PingTime() = default;
    mutable Mutex m_Lock;
    int m_Time = -1;
    bool m_Done = false;
    EngineString m_Address;
    std::atomic<int> m_References{1};
};

// The ping thread's body: the record holds one reference for the thread,
// released when it ends. Every path ends with done set, and time -1 unless a
// reply came.
void* PingThreadMain(void* pingTime);
// The socket the ping opens (null: the system's socket()).
using PingSocketFunction = int (*)(int domain, int type, int protocol);
void SetPingSocketSeam(PingSocketFunction open);
// The Internet checksum of RFC 1071 over 16-bit words in the machine's order.
uint16_t InternetChecksum(const uint8_t* data, int length);

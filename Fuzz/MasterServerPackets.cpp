// Packets from the master server as its client handles them: connection
// notices, the host list reply, the row identifier and the server's texts.
// Only a host list reply changes the host list; every host read has addresses
// of at most one address slot each, no empty one, and texts without a zero
// character. A redirect's addresses are read as the client reads them, but
// not followed (that connects to the address read).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Benchmarks/Scripting/BenchmarkScriptWorld.h"
#include "Foundation/Utilities/Logging.h"
#include "Fuzz/FuzzSeeds.h"
#include "Kits/NetworkKit/BitStream.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkProtocol.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"

namespace
{
// Ignores the kind, the format and the arguments, so once installed as the console print callback
// it drops whatever the client logs while handling packets.
int Quiet(ConsoleKind, const char*, va_list)
{
    return 0;
}

// One client serves the whole process: the static's initialiser runs on the first call and later
// calls return the same object. Whatever the client keeps therefore carries over from one input to
// the next, except the host list, which the entry point clears.
MasterServerInterface& Client()
{
    static MasterServerInterface* master = []
    {
        BuildScriptWorld("Assembly-Fuzz.dll");
        // The cast is unchecked; it holds because the class asked for is the class cast to.
        auto* made = static_cast<MasterServerInterface*>(CreateObjectFromClassID(
            ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateObjectDefault));
        if (made == nullptr)
            __builtin_trap();
        // Set last, so anything printed while the script world and the client are built still goes
        // to the console.
        SetConsolePrintCallback(&Quiet);
        return made;
    }();
    return *master;
}

// Searches the full stored length rather than stopping at a terminator, so a zero in the middle of
// the text is found too. An empty text searches nothing and gives false.
bool HasZero(const EngineString& text)
{
    return std::memchr(text.data(), 0, text.size()) != nullptr;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MasterServerInterface& master = Client();
    // A copy, because a fuzz target must leave the fuzzer's own buffer unchanged and the packet
    // hands out a pointer to its bytes.
    std::vector<uint8_t> bytes(data, data + size);
    // The size test comes first, since data[0] exists only for a non-empty input. Redirects return
    // here and never reach HandlePacket.
    if (size > 0 && data[0] == NetMsgMasterRedirect)
    {
        netkit::BitStream in(bytes.data(), uint32_t(size));
        // Skips the message id, so that the read starts at the server's address; the facilitator's
        // follows it.
        in.IgnoreBits(8);
        netkit::SystemAddress server;
        netkit::SystemAddress facilitator;
        ReadMasterRedirect(in, server, facilitator);
        return 0;
    }
    // Without this, hosts left by an earlier input would fail the id check below for a packet that
    // added none.
    master.ClearHostList();
    netkit::Packet packet;
    packet.systemAddress.FromString("127.0.0.1|23466");
    packet.data = bytes.data();
    packet.length = uint32_t(size);
    // The same length again in bits: a 5-byte packet has length 5 and bitSize 40.
    packet.bitSize = uint32_t(size) * 8;
    master.HandlePacket(packet);
    // A trap ends the process, which makes the fuzzer keep the input. The id is looked at only
    // when hosts are present.
    if (!master.GetHostList().empty() && data[0] != netkit::kIdDatabaseQueryReply)
        __builtin_trap();
    for (const HostEntry& host : master.GetHostList())
    {
        if (HasZero(host.gameName) || HasZero(host.comment) || HasZero(host.extraText))
            __builtin_trap();
        // An address that fills its slot to the last byte has no terminator and is exactly the
        // slot length, so only a longer one is an error.
        for (const EngineString& address : host.addresses)
            if (address.empty() || address.size() > size_t(kInterfaceAddressLength))
                __builtin_trap();
    }
    return 0;
}

namespace
{
// Copies the bytes out, so the result outlives the stream.
std::vector<uint8_t> Bytes(const netkit::BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// A host list reply of the thirteen columns the client reads, one row a host.
std::vector<uint8_t> HostList(const std::vector<std::string>& addressCells, double port)
{
    netkit::DatabaseTable table;
    for (int column = 0; column < 13; ++column)
        table.AddColumn(("c" + std::to_string(column)).c_str(),
                        column == 5 || column == 11 || column == 12 ? netkit::kCellString
                        : column == 9                               ? netkit::kCellBinary
                                                                    : netkit::kCellNumeric);
    // Row ids count up from 1, one for each cell of addresses.
    uint32_t id = 1;
    for (const std::string& addresses : addressCells)
    {
        netkit::DatabaseRow& row = table.AddRow(id++);
        // The type passed must match the one the column was declared with above. A numeric cell
        // leaves the text empty, the others leave the number 0, and columns 0 to 3 stay as AddRow
        // made them.
        auto set = [&](int column, netkit::DatabaseCellType type, double number, std::string text) {
            row.cells[size_t(column)] = netkit::DatabaseCell{false, type, number, std::move(text)};
        };
        set(4, netkit::kCellNumeric, 1, "");
        set(5, netkit::kCellString, 0, "lobby");
        set(6, netkit::kCellNumeric, 2, "");
        set(7, netkit::kCellNumeric, 8, "");
        set(8, netkit::kCellNumeric, 0, "");
        set(9, netkit::kCellBinary, 0, addresses);
        set(10, netkit::kCellNumeric, port, "");
        set(11, netkit::kCellString, 0, "extra");
        set(12, netkit::kCellString, 0, "hello");
    }
    netkit::BitStream reply;
    // The id goes ahead of the table, because the client tells messages apart by their first byte.
    reply.WriteU8(netkit::kIdDatabaseQueryReply);
    table.Serialize(reply);
    return Bytes(reply);
}

// Pads with zeros to one slot. The zeros count towards the string's length, so adding two results
// gives a cell of exactly two slots.
std::string Slot(const std::string& address)
{
    std::string slot = address;
    slot.resize(size_t(kInterfaceAddressLength), '\0');
    return slot;
}
}  // namespace

// Each message the client knows, a host list of good, odd-sized and full
// address cells, and the master server's own messages, whole and cut short.
FuzzSeeds MakeFuzzSeeds()
{
    FuzzSeeds seeds;
    const uint8_t notices[] = {netkit::kIdConnectionRequestAccepted,
                               netkit::kIdConnectionAttemptFailed,
                               netkit::kIdAlreadyConnected,
                               netkit::kIdDisconnectionNotification,
                               netkit::kIdConnectionLost,
                               netkit::kIdConnectionBanned,
                               netkit::kIdDatabaseUnknownTable,
                               netkit::kIdDatabaseIncorrectPassword,
                               netkit::kIdUserPacketEnum};
    // The packet is the id byte alone; to_string gives its decimal value, not a character.
    for (uint8_t id : notices)
        seeds.push_back({"notice-" + std::to_string(id), {id}});
    seeds.push_back(
        {"hosts", HostList({Slot("127.0.0.1") + Slot("10.0.0.2"), Slot("::1")}, 25000)});
    seeds.push_back({"hosts-odd-address-size", HostList({"127.0.0.1"}, 25000)});
    // The cell has no zero to end the address, and the port is a double beyond the range of every
    // integer type.
    seeds.push_back({"hosts-full-slot", HostList({std::string(32, '9')}, 1e300)});
    seeds.push_back({"hosts-no-port", HostList({Slot("127.0.0.1")}, 0)});
    std::vector<uint8_t> cut = HostList({Slot("127.0.0.1")}, 25000);
    // The id survives the cut, so the packet still counts as a host list reply but its table ends
    // early.
    cut.resize(cut.size() / 2);
    seeds.push_back({"hosts-cut", cut});
    netkit::BitStream row;
    row.WriteU8(NetMsgMasterRowId);
    row.WriteU32(77);
    seeds.push_back({"row-id", Bytes(row)});
    seeds.push_back({"row-id-short", {NetMsgMasterRowId, 1}});
    netkit::BitStream text;
    text.WriteU8(NetMsgMasterText);
    text.WriteU32(5);
    text.WriteBytes("hello", 5);
    seeds.push_back({"text", Bytes(text)});
    netkit::BitStream longText;
    longText.WriteU8(NetMsgMasterText);
    // The length claims 4294967295 bytes while two follow.
    longText.WriteU32(0xFFFFFFFF);
    longText.WriteBytes("hi", 2);
    seeds.push_back({"text-past-end", Bytes(longText)});
    netkit::BitStream redirect;
    redirect.WriteU8(NetMsgMasterRedirect);
    netkit::SystemAddress address;
    address.FromString("127.0.0.1|23466");
    WriteSystemAddress(redirect, address);
    WriteSystemAddress(redirect, address);
    seeds.push_back({"redirect", Bytes(redirect)});
    seeds.push_back({"empty", {}});
    return seeds;
}

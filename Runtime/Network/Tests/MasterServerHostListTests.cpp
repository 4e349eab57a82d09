// The master server's host list as a reply packet delivers it: numbers past
// the integer range or not numbers at all are read within the range.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/ObjectTypes/ClassIDs.h"
#include "Runtime/ObjectTypes/Object.h"
#include "Runtime/Testing/LogCapture.h"

namespace
{
// Serialises a one-row database table as a query reply, hands the packet straight to a master
// server interface and checks the host entry it parsed. The four numeric fields checked get the
// same stored double, so they must convert it alike: cut toward zero, held within the int32 range,
// NaN read as 0. No socket or peer takes part, so only the parsing is tested.
TEST(MasterServerHostList, NumbersPastTheIntegerRangeOrNotNumbersAreReadWithinIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        double stored;
        int32_t read;
    };
    // 7.9 gives 7 and -3.5 gives -3, which tells cutting toward zero from rounding down.
    // 2147483648.0 is one past INT32_MAX and must stop there; casting such a double straight to
    // int is undefined in C++.
    const Case cases[] = {
        {8, 8},
        {7.9, 7},
        {-3.5, -3},
        {1e300, INT32_MAX},
        {-1e300, INT32_MIN},
        {std::numeric_limits<double>::infinity(), INT32_MAX},
        {nan, 0},
        {2147483648.0, INT32_MAX},
    };
    auto* master = static_cast<MasterServerInterface*>(CreateObjectFromClassID(
        ClassID(MasterServerInterface), 0, kMemBaseObject, kCreateObjectDefault));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        netkit::DatabaseTable table;
        // The thirteen column types have to agree with the cells set below: text in 5 and 12,
        // bytes in 9, numbers elsewhere.
        for (int column = 0; column < 13; ++column)
            table.AddColumn(("c" + std::to_string(column)).c_str(),
                            column == 5 || column == 12 ? netkit::kCellString
                            : column == 9               ? netkit::kCellBinary
                                                        : netkit::kCellNumeric);
        netkit::DatabaseRow& row = table.AddRow(1);
        auto set = [&](int column, netkit::DatabaseCellType type, double number, std::string bytes)
        {
            row.cells[size_t(column)] = netkit::DatabaseCell{false, type, number, bytes};
        };
        set(4, netkit::kCellNumeric, c.stored, "");
        set(5, netkit::kCellString, 0, "lobby");
        set(6, netkit::kCellNumeric, c.stored, "");
        set(7, netkit::kCellNumeric, c.stored, "");
        set(9, netkit::kCellBinary, 0, std::string("127.0.0.1").append(7, '\0'));
        set(10, netkit::kCellNumeric, c.stored, "");
        set(12, netkit::kCellString, 0, "hello");
        // The identifier byte comes first, then the table, as in a reply off the wire.
        netkit::BitStream reply;
        reply.WriteU8(netkit::kIdDatabaseQueryReply);
        table.Serialize(reply);
        netkit::Packet packet;
        // The packet borrows the stream's bytes, so the stream must outlive HandlePacket.
        packet.data = const_cast<uint8_t*>(reply.GetData());
        packet.length = uint32_t(reply.GetNumberOfBytesUsed());
        master->HandlePacket(packet);
        // One interface serves all the cases; a size of 1 after each packet shows that a reply
        // replaces the list instead of adding to it.
        ASSERT_EQ(master->GetHostList().size(), 1u);
        const HostEntry& entry = master->GetHostList()[0];
        EXPECT_EQ(entry.useNat, c.read);
        EXPECT_EQ(entry.connectedPlayers, c.read);
        EXPECT_EQ(entry.playerLimit, c.read);
        EXPECT_EQ(entry.port, c.read);
        EXPECT_EQ(entry.gameName, "lobby");
    }
    DestroySingleObject(master);
}
}  // namespace

/*
 * Runs NAT punchthrough attempts, holds a database table with its wire form, and sends the
 * database and NAT type detection requests. OpenNAT asks the facilitator for an introduction;
 * OnReceive turns each kIdNatConnectAt message into an entry of m_Attempts, and repeated Update
 * calls then punch until the attempt succeeds or runs out of time, reporting the outcome as a
 * packet pushed to the peer. Serialize and Deserialize mirror each other field by field, so a
 * change to one needs the same change in the other. Cells go out without their type, which the
 * column list or the sender of the cell has to supply.
 */
#include <cstring>

#include "Kits/NetworkKit/NetworkKit.h"

namespace netkit
{
namespace
{
// Addresses inside the kit's own messages: the four octets, then the port.
bool ReadAddress(BitStream& in, SystemAddress& address)
{
    // The address is copied as raw bytes, so it stays in the order it has on the wire, while the
    // port goes through ReadU16 and becomes a host number. The output is assigned after both reads
    // succeed, so a short message leaves it untouched.
    uint32_t binary;
    uint16_t port;
    if (!in.ReadBytes(&binary, 4) || !in.ReadU16(port))
        return false;
    address.binaryAddress = binary;
    address.port = port;
    return true;
}

// Both are measured against Peer::GetTime. One attempt sends at most about 2000 / 100 = 20
// punches, fewer when Update is called less often than every 100.
constexpr uint64_t kPunchWindowMs = 2000;
constexpr uint64_t kPunchIntervalMs = 100;
}  // namespace

// Needs a live connection to the facilitator. True means that the request was handed to Send, not
// that a hole was opened: that result comes later, as a packet from Update.
bool NatPunchthroughClient::OpenNAT(Guid target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    BitStream out;
    out.WriteU8(kIdNatPunchthroughRequest);
    out.WriteU64(target.g);
    return m_Peer->Send(&out, kHighPriority, kReliableOrdered, 0, facilitator, false);
}

// Returns true for every kIdNatConnectAt message, including one that is too short to parse or that
// finds m_Attempts full, and false for all other packets.
bool NatPunchthroughClient::OnReceive(Packet* packet)
{
    if (packet->length == 0 || packet->data[0] != kIdNatConnectAt)
        return false;
    BitStream in(packet->data, packet->length);
    in.IgnoreBits(8);
    Attempt attempt{};
    uint8_t initiator = 0;
    if (!in.ReadU64(attempt.guid.g) || !ReadAddress(in, attempt.address) || !in.ReadU8(initiator))
        return true;
    attempt.initiator = initiator != 0;
    uint64_t now = m_Peer->GetTime();
    attempt.deadline = now + kPunchWindowMs;
    // Due at once, so the next Update sends the first punch without waiting for an interval.
    attempt.nextPunch = now;
    if (m_AttemptCount < kMaxAttempts)
        m_Attempts[m_AttemptCount++] = attempt;
    return true;
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    uint64_t now = m_Peer->GetTime();
    for (int i = 0; i < m_AttemptCount;)
    {
        Attempt& a = m_Attempts[i];
        bool done = true;
        // Tested before the deadline, so a punch that arrived in time still counts when Update
        // itself runs late.
        if (m_Peer->WasPunchedBy(a.address))
        {
            uint8_t result[2] = {kIdNatPunchthroughSucceeded, uint8_t(a.initiator ? 1 : 0)};
            m_Peer->PushPacket(result, 2, a.address, a.guid);
        }
        else if (now >= a.deadline)
        {
            // One bit after the identifier: this side started.
            uint8_t result[2] = {kIdNatPunchthroughFailed, uint8_t(a.initiator ? 0x80 : 0)};
            // The flag is the top bit of the second byte because bit streams read the most
            // significant bit first: 0x80 gives true to a ReadBit after the identifier. The
            // success packet above carries a whole byte of 0 or 1 instead.
            m_Peer->PushPacket(result, 2, a.address, a.guid);
        }
        else
        {
            done = false;
            if (now >= a.nextPunch)
            {
                m_Peer->SendPunch(a.address);
                a.nextPunch = now + kPunchIntervalMs;
            }
        }
        // The last attempt moves into the freed slot and i stays put, so the moved one is handled
        // in this same pass. The order of attempts is not kept. The result packet has to be pushed
        // before this, since a refers to the slot being overwritten.
        if (done)
            m_Attempts[i] = m_Attempts[--m_AttemptCount];
        else
            ++i;
    }
}

void NatPunchthroughClient::OnDetach()
{
    // Attempts still running are dropped without a result packet.
    m_AttemptCount = 0;
    Plugin::OnDetach();
}

// ---------------------------------------------------------------------------

void DatabaseTable::AddColumn(const char* name, DatabaseCellType type)
{
    // Rows that already exist grow by a default cell, which keeps one cell per column in each of
    // them. A null name is stored as an empty one.
    m_Columns.push_back(DatabaseColumn{name != nullptr ? name : "", type});
    for (DatabaseRow& row : m_Rows)
        row.cells.resize(m_Columns.size());
}

// Row ids are not checked for duplicates. The returned reference points into m_Rows, so it must
// not be used after Clear.
DatabaseRow& DatabaseTable::AddRow(uint32_t rowId)
{
    m_Rows.emplace_back();
    m_Rows.back().rowId = rowId;
    m_Rows.back().cells.resize(m_Columns.size());
    return m_Rows.back();
}

void DatabaseTable::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}

namespace
{
// An empty cell is the single byte 1. Otherwise a 0 byte is followed by eight bytes for a number
// or pointer, or by a u32 length and the bytes for other types.
void WriteCell(BitStream& out, const DatabaseCell& cell)
{
    out.WriteU8(cell.isEmpty ? 1 : 0);
    if (cell.isEmpty)
        return;
    uint64_t bits;
    switch (cell.type)
    {
        case kCellNumeric:
        case kCellPointer:
            // The bit pattern is copied rather than converted, so ReadCell restores exactly the
            // same value.
            std::memcpy(&bits, &cell.number, 8);
            out.WriteU64(bits);
            return;
        default:
            out.WriteU32(uint32_t(cell.bytes.size()));
            out.WriteBytes(cell.bytes.data(), cell.bytes.size());
            return;
    }
}

// The type comes from the caller and must be the one the cell was written with, as it decides how
// many bytes are read.
bool ReadCell(BitStream& in, DatabaseCellType type, DatabaseCell& cell)
{
    uint8_t empty;
    if (!in.ReadU8(empty) || empty > 1)
        return false;
    // Starts from a fresh cell so that nothing from earlier contents survives in an empty one.
    cell = DatabaseCell();
    cell.type = type;
    cell.isEmpty = empty != 0;
    if (cell.isEmpty)
        return true;
    uint64_t bits;
    uint32_t length;
    switch (type)
    {
        case kCellNumeric:
        case kCellPointer:
            if (!in.ReadU64(bits))
                return false;
            std::memcpy(&cell.number, &bits, 8);
            return true;
        default:
            // The length is compared with what is left before the resize, so a false length cannot
            // cause a huge allocation: with 10 bytes left, 11 is refused.
            if (!in.ReadU32(length) || length > in.GetNumberOfUnreadBits() / 8)
                return false;
            cell.bytes.resize(length);
            return in.ReadBytes(&cell.bytes[0], length);
    }
}
}  // namespace

void DatabaseTable::Serialize(BitStream& out) const
{
    out.WriteU32(uint32_t(m_Columns.size()));
    for (const DatabaseColumn& column : m_Columns)
    {
        StringCompressor::EncodeString(column.name.c_str(), 0xFFFF, out);
        out.WriteU8(column.type);
    }
    out.WriteU32(uint32_t(m_Rows.size()));
    for (const DatabaseRow& row : m_Rows)
    {
        out.WriteU32(row.rowId);
        for (size_t i = 0; i < m_Columns.size(); ++i)
        {
            // A row with fewer cells than columns is filled up with default cells, and cells
            // beyond the columns are not written, so the reader can count on one cell per column.
            DatabaseCell cell = i < row.cells.size() ? row.cells[i] : DatabaseCell();
            // The column's type replaces the cell's own, because Deserialize decodes by column
            // type and would lose its place in the stream if the two differed.
            cell.type = m_Columns[i].type;
            WriteCell(out, cell);
        }
    }
}

// Replaces the whole table. Each failure leaves it empty, never half filled; on success, bytes
// after the last row stay unread in the stream.
bool DatabaseTable::Deserialize(BitStream& in)
{
    Clear();
    uint32_t columns = 0, rows = 0;
    // Each column takes at least 3 bytes and each row 4 plus a byte per cell:
    // counts beyond what is left are refused before anything is allocated.
    if (!in.ReadU32(columns) || columns > in.GetNumberOfUnreadBits() / 24)
        return false;
    // Room for 255 characters and the terminator; a longer name is cut, not refused.
    char name[256];
    for (uint32_t i = 0; i < columns; ++i)
    {
        uint8_t type;
        if (!StringCompressor::DecodeString(name, sizeof(name), in) || !in.ReadU8(type) ||
            type > kCellPointer)
        {
            Clear();
            return false;
        }
        m_Columns.push_back(DatabaseColumn{name, DatabaseCellType(type)});
    }
    // With 3 columns a row takes at least 4 + 3 = 7 bytes, so 70 bytes left allow 10 rows at most.
    // The product is computed in 64 bits so that it cannot wrap.
    if (!in.ReadU32(rows) || rows > in.GetNumberOfUnreadBits() / (8 * (4 + uint64_t(columns))))
    {
        Clear();
        return false;
    }
    for (uint32_t r = 0; r < rows; ++r)
    {
        uint32_t rowId;
        if (!in.ReadU32(rowId))
        {
            Clear();
            return false;
        }
        // AddRow sizes the cells from m_Columns, which is complete by now, so row.cells[c] is in
        // range.
        DatabaseRow& row = AddRow(rowId);
        for (uint32_t c = 0; c < columns; ++c)
        {
            if (!ReadCell(in, m_Columns[c].type, row.cells[c]))
            {
                Clear();
                return false;
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Requests: the identifier, the table name and password as strings, then
// what the request needs.
namespace
{
void BeginRequest(BitStream& out, uint8_t identifier, const char* tableName, const char* password)
{
    out.WriteU8(identifier);
    StringCompressor::EncodeString(tableName, 255, out);
    StringCompressor::EncodeString(password != nullptr ? password : "", 255, out);
}
}  // namespace

void LightweightDatabaseClient::QueryTable(const char* tableName, const char* password,
                                           const char** columnSubset, uint8_t columnCount,
                                           const uint32_t* rowIds, uint32_t rowIdCount,
                                           const SystemAddress& address, bool broadcast)
{
    if (m_Peer == nullptr)
        return;
    BitStream out;
    BeginRequest(out, kIdDatabaseQueryRequest, tableName, password);
    // A null list is sent as a count of zero whatever columnCount says, and the loop repeats the
    // null test so that the count and the entries agree. The row ids below follow the same rule.
    out.WriteU8(columnSubset != nullptr ? columnCount : 0);
    for (uint8_t i = 0; columnSubset != nullptr && i < columnCount; ++i)
        StringCompressor::EncodeString(columnSubset[i], 255, out);
    out.WriteU32(rowIds != nullptr ? rowIdCount : 0);
    for (uint32_t i = 0; rowIds != nullptr && i < rowIdCount; ++i)
        out.WriteU32(rowIds[i]);
    m_Peer->Send(&out, kHighPriority, kReliableOrdered, 0, address, broadcast);
}

void LightweightDatabaseClient::UpdateRow(const char* tableName, const char* password,
                                          uint8_t updateMode, bool hasRowId, uint32_t rowId,
                                          const DatabaseUpdateCell* cells, uint8_t cellCount,
                                          const SystemAddress& address, bool broadcast)
{
    // A null cell array is accepted together with a zero count, which sends a request without
    // cells.
    if (m_Peer == nullptr || (cellCount != 0 && cells == nullptr))
        return;
    BitStream out;
    BeginRequest(out, kIdDatabaseUpdateRow, tableName, password);
    out.WriteU8(updateMode);
    // The flag tells the receiver whether a row id follows; without one the cell count comes next.
    out.WriteU8(hasRowId ? 1 : 0);
    if (hasRowId)
        out.WriteU32(rowId);
    out.WriteU8(cellCount);
    for (uint8_t i = 0; i < cellCount; ++i)
    {
        StringCompressor::EncodeString(cells[i].columnName, 255, out);
        // The type precedes each cell because WriteCell leaves it out and this request has no
        // column list to take it from.
        out.WriteU8(cells[i].cell.type);
        WriteCell(out, cells[i].cell);
    }
    m_Peer->Send(&out, kHighPriority, kReliableOrdered, 0, address, broadcast);
}

void LightweightDatabaseClient::RemoveRow(const char* tableName, const char* password,
                                          uint32_t rowId, const SystemAddress& address,
                                          bool broadcast)
{
    if (m_Peer == nullptr)
        return;
    BitStream out;
    BeginRequest(out, kIdDatabaseRemoveRow, tableName, password);
    out.WriteU32(rowId);
    m_Peer->Send(&out, kHighPriority, kReliableOrdered, 0, address, broadcast);
}

void NatTypeDetectionClient::DetectNATType(const SystemAddress& server)
{
    if (m_Peer == nullptr)
        return;
    // The request is the identifier alone, without the name and password that the database
    // requests carry.
    uint8_t request = kIdNatTypeDetectionRequest;
    m_Peer->Send(&request, 1, kHighPriority, kReliableOrdered, 0, server, false);
}
}  // namespace netkit

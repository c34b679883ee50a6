/*
 * Builds Modbus requests as byte vectors, sends them through the transport's virtual operations
 * and unpacks the replies into the caller's buffers. Requests that expect a checked reply go
 * through Exchange, which holds the lock over all attempts and accepts a reply only once its check
 * passes. WriteSingleCoilNoReply and RawRequest take the same lock themselves and call the
 * transport directly. Frames here carry no check field; the transport adds and strips it. A
 * failure comes back as a status or, through CheckResult, as an exception, and RawRequest throws
 * in either mode.
 */
#include "modbus/Modbus.h"

#include "modbus/ModbusException.h"
#include "modbus/ModbusStatus.h"
#include "platform/Clock.h"

#include <algorithm>

namespace quillon {

namespace {

// These codes go into byte 1 of a request, and a normal reply must carry the same code there.
constexpr uint8_t FN_READ_COILS = 0x01;
constexpr uint8_t FN_READ_DISCRETE_INPUTS = 0x02;
constexpr uint8_t FN_READ_HOLDING_REGISTERS = 0x03;
constexpr uint8_t FN_READ_INPUT_REGISTERS = 0x04;
constexpr uint8_t FN_WRITE_SINGLE_COIL = 0x05;
constexpr uint8_t FN_WRITE_SINGLE_REGISTER = 0x06;
constexpr uint8_t FN_DIAGNOSTICS = 0x08;
constexpr uint8_t FN_WRITE_MULTIPLE_COILS = 0x0F;
constexpr uint8_t FN_WRITE_MULTIPLE_REGISTERS = 0x10;
constexpr uint8_t FN_ENCAPSULATED_INTERFACE = 0x2B;

// 125 registers make 250 data bytes; with three bytes in front and two of CRC the reply is 255
// bytes, which still fits the 256 bytes RTU framing reads.
constexpr uint16_t kMaxRegisterCount = 125;
constexpr size_t kRawReplySize = 512;
constexpr uint32_t kIdentificationPauseMs = 1000;

// Modbus sends words high byte first: 0x1234 is appended as 12 34.
void PutWord(std::vector<uint8_t>& frame, uint16_t value)
{
    frame.push_back(static_cast<uint8_t>(value >> 8));
    frame.push_back(static_cast<uint8_t>(value & 0xFF));
}

// Makes the six bytes that most requests start with; the last word is a count, a value or a data
// word, depending on the function. Slave 1, function 5, address 0x00FF and word 0xFF00 give 01 05
// 00 FF FF 00.
std::vector<uint8_t> Request(uint8_t slave, uint8_t function, uint16_t address, uint16_t word)
{
    std::vector<uint8_t> frame{slave, function};
    PutWord(frame, address);
    PutWord(frame, word);
    return frame;
}

// Rounds up to whole bytes: 8 points take 1 byte, 10 points take 2, and 0 points take none.
size_t PackedBytes(uint16_t count)
{
    return (static_cast<size_t>(count) + 7) / 8;
}

// The bit of point j in a reply whose point bits start at byte 3.
bool ReplyBit(const std::vector<uint8_t>& reply, size_t j)
{
    return (reply[3 + j / 8] >> (j % 8)) & 1;
}

// The reply's address and function bytes must be the request's.
int CheckHeader(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply)
{
    const bool same = reply.size() >= 2 && reply[0] == request[0] && reply[1] == request[1];
    return same ? MODBUS_OK : MODBUS_INVALID_RESPONSE;
}

// The reply's first n bytes must be the request's.
int CheckEcho(const std::vector<uint8_t>& request, const std::vector<uint8_t>& reply, size_t n)
{
    const bool same = reply.size() >= n && std::equal(reply.begin(), reply.begin() + n,
                                                      request.begin());
    return same ? MODBUS_OK : MODBUS_INVALID_RESPONSE;
}

// Walks the object list of a device identification reply; returns how many of
// the objects 0 to 2 it stored.
int StoreIdentificationObjects(const std::vector<uint8_t>& reply, size_t received,
                               std::string* objects[3])
{
    // Neither the received count nor the vector's size is relied on alone, so the walk stays
    // inside both.
    const size_t end = std::min(received, reply.size());
    const size_t stated = end > 7 ? reply[7] : 0;
    size_t pos = 8;
    size_t read = 0;
    int stored = 0;
    // Each object is an id byte, a length byte and its text. With 00 03 41 42 43 at position 8,
    // "ABC" goes to object 0 and the walk continues at 13. Both leading bytes must lie before the
    // end, and the stated object count stops the walk before any trailing bytes.
    while (pos + 2 <= end && read < stated) {
        const uint8_t id = reply[pos];
        const size_t length = reply[pos + 1];
        pos += 2;
        // An object cut off by the end of the reply is dropped whole, so no partial text is
        // stored.
        if (pos + length > end) {
            break;
        }
        // Objects with higher ids are stepped over but still count towards the stated number.
        if (id <= 2) {
            objects[id]->assign(reply.begin() + static_cast<std::ptrdiff_t>(pos),
                                reply.begin() + static_cast<std::ptrdiff_t>(pos + length));
            ++stored;
        }
        pos += length;
        ++read;
    }
    return stored;
}

}  // namespace

CModbus::CModbus(std::FILE* trace) : m_pTrace(trace) {}

// Exception texts are built through this virtual call, so an override changes them as well.
std::string CModbus::GetErrorText(int status) const
{
    return ModbusStatusText(status);
}

// Returns normally on success or when throwing is off, so callers must still return the status
// after it.
void CModbus::CheckResult(int status) const
{
    if (status != MODBUS_OK && m_bThrowOnError) {
        throw CModbusException(GetErrorText(status), status);
    }
}

// The retry setting is the total number of tries, not the extra ones: 3 gives at most three
// transactions, and 0 still gives one.
unsigned CModbus::Attempts() const
{
    return std::max<unsigned>(m_nRetries, 1);
}

// A transport failure, an exception reply and a failed check all lead to another attempt, and the
// status of the last attempt is returned. A write whose reply was lost is therefore sent again. It
// never throws on a status itself; callers pass the result to CheckResult after the lock is
// released.
int CModbus::Exchange(std::vector<uint8_t>& request, std::vector<uint8_t>& reply,
                      size_t replyLength, const ReplyCheck& check, uint32_t pauseMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // Transact appends the CRC to the vector; every attempt sends the request's
    // own length so that a retry recomputes it over the same bytes.
    const size_t length = request.size();
    int status = MODBUS_OK;
    for (unsigned attempt = 0; attempt < Attempts(); ++attempt) {
        // The pause comes only between attempts: three failing attempts with 1000 ms wait twice.
        // The lock stays held meanwhile, so other threads' requests wait too.
        if (attempt > 0 && pauseMs != 0) {
            SleepMs(pauseMs);
        }
        size_t received = 0;
        status = Transact(request, length, reply, replyLength, &received);
        if (status == MODBUS_OK) {
            status = check(reply, received);
        }
        if (status == MODBUS_OK) {
            break;
        }
    }
    return status;
}

// The expected length is address, function and byte count plus the packed points: 10 points give 5
// bytes. CheckResult has already run when this returns, so its callers only pass a failure on.
int CModbus::ReadBits(uint8_t function, uint8_t slave, uint16_t address, uint16_t count,
                      std::vector<uint8_t>& reply)
{
    std::vector<uint8_t> request = Request(slave, function, address, count);
    const int status = Exchange(request, reply, PackedBytes(count) + 3,
                                [&request](const std::vector<uint8_t>& r, size_t) {
                                    return CheckHeader(request, r);
                                });
    CheckResult(status);
    return status;
}

int CModbus::ReadCoils(uint8_t slave, uint16_t address, uint16_t count,
                       std::vector<uint32_t>& bits, unsigned firstBit)
{
    std::vector<uint8_t> reply;
    const int status = ReadBits(FN_READ_COILS, slave, address, count, reply);
    if (status != MODBUS_OK) {
        return status;
    }
    // Bits land from firstBit onwards and may cross into the next word. With firstBit 30 and 4
    // coils, (30 + 4 + 31) / 32 is 2 words: bits 30 and 31 of the first, then bits 0 and 1 of the
    // second.
    const size_t words = (static_cast<size_t>(firstBit) + count + 31) / 32;
    if (bits.size() < words) {
        bits.resize(words);
    }
    for (size_t j = 0; j < count; ++j) {
        const size_t position = firstBit + j;
        const uint32_t mask = 1u << (position % 32);
        uint32_t& word = bits[position / 32];
        // A coil that is off clears its bit, and neighbouring bits keep their values, so several
        // reads can share one vector.
        word = ReplyBit(reply, j) ? (word | mask) : (word & ~mask);
    }
    return status;
}

int CModbus::ReadDiscreteInputs(uint8_t slave, uint16_t address, uint16_t count,
                                std::vector<uint8_t>& flags)
{
    std::vector<uint8_t> reply;
    const int status = ReadBits(FN_READ_DISCRETE_INPUTS, slave, address, count, reply);
    if (status != MODBUS_OK) {
        return status;
    }
    if (flags.size() < count) {
        flags.resize(count);
    }
    // Each point takes one whole element, 0 or 1, starting at index 0. A failed read returns
    // earlier and leaves the vector as it was.
    for (size_t j = 0; j < count; ++j) {
        flags[j] = ReplyBit(reply, j) ? 1 : 0;
    }
    return status;
}

int CModbus::ReadRegisters(uint8_t function, uint8_t slave, uint16_t address, uint16_t count,
                           std::vector<uint16_t>& values)
{
    // A count outside 1 to 125 is refused before anything is sent, and it follows the same
    // throw-or-return policy as a failed exchange.
    if (count == 0 || count > kMaxRegisterCount) {
        CheckResult(MODBUS_BAD_COUNT);
        return MODBUS_BAD_COUNT;
    }
    std::vector<uint8_t> request = Request(slave, function, address, count);
    std::vector<uint8_t> reply;
    const int status = Exchange(request, reply, 2 * static_cast<size_t>(count) + 3,
                                [&request](const std::vector<uint8_t>& r, size_t) {
                                    return CheckHeader(request, r);
                                });
    if (status == MODBUS_OK) {
        if (values.size() < count) {
            values.resize(count);
        }
        for (size_t k = 0; k < count; ++k) {
            // Register k takes two bytes from 3 + 2k, high byte first: 12 34 becomes 0x1234.
            values[k] = static_cast<uint16_t>(reply[3 + 2 * k] << 8 | reply[4 + 2 * k]);
        }
    }
    CheckResult(status);
    return status;
}

int CModbus::ReadHoldingRegisters(uint8_t slave, uint16_t address, uint16_t count,
                                  std::vector<uint16_t>& values)
{
    return ReadRegisters(FN_READ_HOLDING_REGISTERS, slave, address, count, values);
}

int CModbus::ReadInputRegisters(uint8_t slave, uint16_t address, uint16_t count,
                                std::vector<uint16_t>& values)
{
    return ReadRegisters(FN_READ_INPUT_REGISTERS, slave, address, count, values);
}

// The request must already hold six bytes. Multiple writes fit here as well, because their replies
// repeat the address and count but not the data.
int CModbus::WriteEchoed(std::vector<uint8_t>& request, size_t echoLength)
{
    // Write replies are six bytes: address, function and the first two words
    // of the request.
    std::vector<uint8_t> reply;
    // The copy is taken before the transport can grow or change the request, so the check compares
    // against the bytes as they were built.
    const std::vector<uint8_t> sent(request.begin(), request.begin() + 6);
    const int status = Exchange(request, reply, 6,
                                [&sent, echoLength](const std::vector<uint8_t>& r, size_t) {
                                    return CheckEcho(sent, r, echoLength);
                                });
    CheckResult(status);
    return status;
}

int CModbus::WriteSingleCoil(uint8_t slave, uint16_t address, bool on)
{
    // The protocol codes a coil's state as a word: 0xFF00 for on, 0x0000 for off.
    std::vector<uint8_t> request = Request(slave, FN_WRITE_SINGLE_COIL, address, on ? 0xFF00 : 0);
    return WriteEchoed(request, 6);
}

// Success means only that the frame went out, not that a device acted on it. This path bypasses
// Exchange, so it takes the lock and repeats failed sends itself.
int CModbus::WriteSingleCoilNoReply(uint8_t slave, uint16_t address, bool on)
{
    std::vector<uint8_t> request = Request(slave, FN_WRITE_SINGLE_COIL, address, on ? 0xFF00 : 0);
    // The length is fixed before the first send, because framing may append a check field to the
    // vector and a repeat must not include it.
    const size_t length = request.size();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    int status = MODBUS_OK;
    for (unsigned attempt = 0; attempt < Attempts(); ++attempt) {
        status = SendNoReply(request, length);
        if (status == MODBUS_OK) {
            break;
        }
    }
    CheckResult(status);
    return status;
}

int CModbus::WriteSingleRegister(uint8_t slave, uint16_t address, uint16_t value)
{
    std::vector<uint8_t> request = Request(slave, FN_WRITE_SINGLE_REGISTER, address, value);
    return WriteEchoed(request, 6);
}

int CModbus::DiagnosticEcho(uint8_t slave)
{
    // Sub-function 0 (return query data) with a fixed data word.
    std::vector<uint8_t> request = Request(slave, FN_DIAGNOSTICS, 0x0000, 0xA537);
    // All six bytes must come back, the data word included.
    return WriteEchoed(request, 6);
}

int CModbus::WriteMultipleCoils(uint8_t slave, uint16_t address, uint16_t count,
                                const std::vector<uint8_t>& flags)
{
    const size_t bytes = PackedBytes(count);
    std::vector<uint8_t> request = Request(slave, FN_WRITE_MULTIPLE_COILS, address, count);
    request.push_back(static_cast<uint8_t>(bytes));
    // The packed bytes start at 7, after the byte count, and begin as zeros, so the loop only has
    // to set bits. For 10 coils two bytes are added, and flag 9 sets bit 1 of byte 8.
    request.resize(request.size() + bytes, 0);
    for (size_t j = 0; j < count && j < flags.size(); ++j) {
        if (flags[j] != 0) {
            request[7 + j / 8] = static_cast<uint8_t>(request[7 + j / 8] | (1u << (j % 8)));
        }
    }
    return WriteEchoed(request, 6);
}

int CModbus::WriteMultipleRegisters(uint8_t slave, uint16_t address, uint16_t count,
                                    const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> request = Request(slave, FN_WRITE_MULTIPLE_REGISTERS, address, count);
    // Two registers state 4 data bytes and make a request of 7 + 4 = 11 bytes.
    request.push_back(static_cast<uint8_t>(2 * count));
    for (size_t k = 0; k < count; ++k) {
        PutWord(request, k < values.size() ? values[k] : 0);
    }
    return WriteEchoed(request, 6);
}

bool CModbus::ReadDeviceIdentification(uint8_t slave, std::string& vendorName,
                                       std::string& productCode, std::string& revision)
{
    // Clearing first means that a failed request leaves no names from an earlier call.
    vendorName.clear();
    productCode.clear();
    revision.clear();
    // MEI type 0x0E (read device identification), basic stream, from object 0.
    std::vector<uint8_t> request{slave, FN_ENCAPSULATED_INTERFACE, 0x0E, 0x01, 0x00};
    std::vector<uint8_t> reply(kRawReplySize);
    size_t received = 0;
    // Expected length 0 accepts a reply of any size, since the texts' lengths are not known
    // beforehand. Exchange does not return the received count, so the check saves it for the walk
    // below.
    const int status = Exchange(
        request, reply, 0,
        [&request, &received](const std::vector<uint8_t>& r, size_t n) {
            received = n;
            const bool belongs = n >= 7 && r.size() >= 7 && r[0] == request[0] &&
                                 r[1] == request[1] && r[3] == request[3];
            return belongs ? MODBUS_OK : MODBUS_INVALID_RESPONSE;
        },
        kIdentificationPauseMs);
    int stored = 0;
    if (status == MODBUS_OK) {
        std::string* objects[3] = {&vendorName, &productCode, &revision};
        stored = StoreIdentificationObjects(reply, received, objects);
    }
    // Throwing covers only a failed exchange. A valid reply that stores fewer than three objects
    // returns false in both modes.
    CheckResult(status);
    return status == MODBUS_OK && stored == 3;
}

void CModbus::RawRequest(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply)
{
    reply.clear();
    // The transport may append to the query, so it works on a copy and the caller's request stays
    // unchanged.
    std::vector<uint8_t> query(request);
    std::vector<uint8_t> buffer(kRawReplySize);
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    size_t received = 0;
    // There is a single attempt whatever the retry setting, and the reply's address and function
    // are not compared with the request. On failure the caller's reply stays empty.
    const int status = Transact(query, request.size(), buffer, 0, &received);
    if (status != MODBUS_OK) {
        throw CModbusException(GetErrorText(status), status);
    }
    const size_t length = std::min(received, buffer.size());
    reply.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace quillon

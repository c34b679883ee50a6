// libFuzzer target: any bytes as the replies to every Modbus request, in RTU
// and in ASCII framing, must give a status (or the request's exception),
// never a crash, a read outside a buffer or a hang.
//
// Input: a selector byte (framing, request, throwing or not), the request's
// slave, address and count, then the replies as the line delivered them:
// a length byte and that many bytes each.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modbus/AsciiFraming.h"
#include "modbus/Modbus.h"
#include "modbus/ModbusException.h"
#include "modbus/ModbusStatus.h"
#include "modbus/RtuFraming.h"

namespace {

class CFuzzInput {
public:
    CFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_nSize(size) {}
    uint8_t Byte() { return m_nAt < m_nSize ? m_data[m_nAt++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
    std::vector<uint8_t> Chunk()
    {
        const size_t length = Byte();
        std::vector<uint8_t> bytes;
        while (bytes.size() < length && m_nAt < m_nSize)
            bytes.push_back(m_data[m_nAt++]);
        return bytes;
    }

private:
    const uint8_t* m_data;
    size_t m_nSize;
    size_t m_nAt = 0;
};

// A master whose line hands back the input's replies, read into the same
// buffers and decoded by the same framings as on a real port.
class CCannedLineModbus : public quillon::CModbus {
public:
    CCannedLineModbus(CFuzzInput& input, bool ascii) : CModbus(nullptr), m_input(input), m_bAscii(ascii) {}

    bool IsOpen() const override { return true; }
    int SendNoReply(std::vector<uint8_t>&, size_t) override { return quillon::MODBUS_OK; }
    int Transact(std::vector<uint8_t>&, size_t, std::vector<uint8_t>& response, size_t expectedLength,
                 size_t* receivedLength) override
    {
        if (response.size() < expectedLength)
            response.resize(expectedLength);
        const std::vector<uint8_t> reply = m_input.Chunk();
        if (reply.empty())
            return quillon::MODBUS_TIMEOUT;
        const quillon::CModbusFraming& framing = m_bAscii ? quillon::AsciiFraming() : quillon::RtuFraming();
        std::vector<uint8_t> raw(framing.ReplyBufferSize(), 0);
        const size_t count = std::min(reply.size(), raw.size());
        std::copy(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(count), raw.begin());
        return framing.DecodeReply(raw, count, response, expectedLength, receivedLength);
    }

private:
    CFuzzInput& m_input;
    bool m_bAscii;
};

void Request(CCannedLineModbus& modbus, unsigned which, uint8_t slave, uint16_t address, uint16_t count)
{
    std::vector<uint32_t> bits;
    std::vector<uint8_t> flags(count % 2000, 1);
    std::vector<uint16_t> values(count % 130, 0x1234);
    std::string vendor, product, revision;
    std::vector<uint8_t> reply;
    switch (which % 12) {
    case 0: modbus.ReadCoils(slave, address, count, bits, address % 40); break;
    case 1: modbus.ReadDiscreteInputs(slave, address, count, flags); break;
    case 2: modbus.ReadHoldingRegisters(slave, address, count, values); break;
    case 3: modbus.ReadInputRegisters(slave, address, count, values); break;
    case 4: modbus.WriteSingleCoil(slave, address, (count & 1) != 0); break;
    case 5: modbus.WriteSingleRegister(slave, address, count); break;
    case 6: modbus.DiagnosticEcho(slave); break;
    case 7: modbus.WriteMultipleCoils(slave, address, count, flags); break;
    case 8: modbus.WriteMultipleRegisters(slave, address, count, values); break;
    case 9: modbus.ReadDeviceIdentification(slave, vendor, product, revision); break;
    case 10: modbus.WriteSingleCoilNoReply(slave, address, (count & 1) != 0); break;
    default: modbus.RawRequest({slave, static_cast<uint8_t>(address), static_cast<uint8_t>(count)}, reply); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CFuzzInput input(data, size);
    const uint8_t selector = input.Byte();
    const uint8_t slave = input.Byte();
    const uint16_t address = input.Word();
    const uint16_t count = input.Word();
    CCannedLineModbus modbus(input, (selector & 0x80) != 0);
    modbus.SetThrowOnError((selector & 0x40) != 0);
    // One attempt per request: a retry decodes the next reply the same way,
    // and some requests pause before one.
    modbus.SetRetries(1);
    try {
        Request(modbus, selector & 0x0F, slave, address, count);
    } catch (const quillon::CModbusException&) {
        // a failed request, reported the way it was asked to be
    }
    return 0;
}

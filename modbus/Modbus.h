#pragma once
// The abstract Modbus master: lock, trace stream, retries, error policy,
// status texts and the request family, written against the transport's
// virtual operations only.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace quillon {

class CModbus {
public:
    // `trace` receives the frame dumps (not owned; null = none).
    explicit CModbus(std::FILE* trace);
    virtual ~CModbus() = default;
    CModbus(const CModbus&) = delete;
    CModbus& operator=(const CModbus&) = delete;

    virtual std::string GetErrorText(int status) const;
    virtual bool IsOpen() const = 0;
    // Frames `query`'s first `queryLength` bytes, sends them and reads the
    // reply (without its check field) into `response`; `expectedLength` 0
    // takes whatever arrives.
    virtual int Transact(std::vector<uint8_t>& query, size_t queryLength,
                         std::vector<uint8_t>& response, size_t expectedLength,
                         size_t* receivedLength = nullptr) = 0;
    virtual int SendNoReply(std::vector<uint8_t>& query, size_t queryLength) = 0;

    void SetRetries(uint16_t retries) { m_nRetries = retries; }
    uint16_t GetRetries() const { return m_nRetries; }
    void SetThrowOnError(bool throwOnError) { m_bThrowOnError = throwOnError; }
    bool GetThrowOnError() const { return m_bThrowOnError; }

    // Throws CModbusException for a nonzero status when asked to.
    void CheckResult(int status) const;

    // The requests. Buffers that are too short for `count` points are grown;
    // points beyond `count` are left as they were. Write requests send the
    // points the caller's vector lacks as 0.
    int ReadCoils(uint8_t slave, uint16_t address, uint16_t count, std::vector<uint32_t>& bits,
                  unsigned firstBit);
    int ReadDiscreteInputs(uint8_t slave, uint16_t address, uint16_t count,
                           std::vector<uint8_t>& flags);
    int ReadHoldingRegisters(uint8_t slave, uint16_t address, uint16_t count,
                             std::vector<uint16_t>& values);
    int ReadInputRegisters(uint8_t slave, uint16_t address, uint16_t count,
                           std::vector<uint16_t>& values);
    int WriteSingleCoil(uint8_t slave, uint16_t address, bool on);
    int WriteSingleCoilNoReply(uint8_t slave, uint16_t address, bool on);
    int WriteSingleRegister(uint8_t slave, uint16_t address, uint16_t value);
    int DiagnosticEcho(uint8_t slave);
    int WriteMultipleCoils(uint8_t slave, uint16_t address, uint16_t count,
                           const std::vector<uint8_t>& flags);
    int WriteMultipleRegisters(uint8_t slave, uint16_t address, uint16_t count,
                               const std::vector<uint16_t>& values);
    // True when the device named all three basic objects.
    bool ReadDeviceIdentification(uint8_t slave, std::string& vendorName,
                                  std::string& productCode, std::string& revision);
    // One exchange of the caller's bytes (address first, no check field);
    // always throws CModbusException on failure.
    void RawRequest(const std::vector<uint8_t>& request, std::vector<uint8_t>& reply);

protected:
    std::recursive_mutex m_lock;

    std::FILE* m_pTrace;

private:
    // Checks a transported reply; returns 0 or a status.
    using ReplyCheck = std::function<int(const std::vector<uint8_t>& reply, size_t received)>;

    // The attempts of one request under the lock: transact, then check.
    int Exchange(std::vector<uint8_t>& request, std::vector<uint8_t>& reply, size_t replyLength,
                 const ReplyCheck& check, uint32_t pauseMs = 0);
    int ReadBits(uint8_t function, uint8_t slave, uint16_t address, uint16_t count,
                 std::vector<uint8_t>& reply);
    int ReadRegisters(uint8_t function, uint8_t slave, uint16_t address, uint16_t count,
                      std::vector<uint16_t>& values);
    int WriteEchoed(std::vector<uint8_t>& request, size_t echoLength);
    unsigned Attempts() const;

    uint16_t m_nRetries = 1;
    bool m_bThrowOnError = false;
};

}  // namespace quillon

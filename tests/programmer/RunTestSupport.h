#pragma once
// Pieces shared by the run's tests: records, options and a compact trace of
// the posted messages.

#include <deque>
#include <string>
#include <vector>

#include "core/Crc16.h"
#include "core/FirmwareRecord.h"
#include "core/ProgramOptions.h"
#include "programmer/ProgrammerMessages.h"
#include "tests/programmer/MessageRecorder.h"

namespace quillon::test {

// Record i holds i * 7 + b at byte b, cut to 8 bits, so neighbouring records differ and a mix-up
// shows: record 2 starts 14, 15, 16. The caller must keep dataLength within the capacity of
// m_data.
inline std::deque<FirmwareRecord> MakeRecords(size_t count, uint32_t dataLength)
{
    std::deque<FirmwareRecord> records(count);
    for (size_t i = 0; i < count; ++i) {
        FirmwareRecord& record = records[i];
        record.m_nDataLength = dataLength;
        for (uint32_t b = 0; b < dataLength; ++b)
            record.m_data[b] = static_cast<uint8_t>(i * 7 + b);
        record.m_nCrc = CalcCrc16(record.m_data, dataLength);
    }
    return records;
}

inline ProgramOptions ControllerOptions(int comPort, size_t records)
{
    ProgramOptions options;
    options.m_nComPort = comPort;
    options.m_nProductId = 5;  // answers 0xAA, full duplex
    options.m_nBaudRate = 9600;
    // Eight data bytes and a 16-bit CRC make the 10 bytes that DeviceScript expects per record by
    // default; change both together.
    options.m_records = MakeRecords(records, 8);
    return options;
}

// "L:<text>" for a log line, the message's name and parameters otherwise.
inline std::vector<std::string> Trace(const CMessageRecorder::Messages& messages)
{
    std::vector<std::string> trace;
    for (const PostedMessage& m : messages) {
        const std::string params = std::to_string(static_cast<int64_t>(m.m_wParam)) + "," +
                                   std::to_string(m.m_lParam);
        switch (m.m_nMessage) {
        case WM_PROG_LOG: trace.push_back("L:" + CMessageRecorder::StripPrefix(m.m_strText)); break;
        case WM_PROG_FAILED: trace.push_back("FAILED " + params); break;
        case WM_PROG_PROGRESS: trace.push_back("PROGRESS " + params); break;
        case WM_PROG_SUCCEEDED: trace.push_back("SUCCEEDED"); break;
        case WM_PROG_PORT_REOPENED: trace.push_back("REOPENED"); break;
        case WM_PROG_CONNECTED: trace.push_back("CONNECTED"); break;
        case WM_PROG_TOTALS: trace.push_back("TOTALS " + params); break;
        case WM_PROG_FINAL_STATUS: trace.push_back("FINAL_STATUS " + params); break;
        case WM_PROG_PORT_PROBLEM: trace.push_back("PORT_PROBLEM " + m.m_strText); break;
        case WM_PROG_WAITING: trace.push_back("WAITING"); break;
        default: trace.push_back("?" + std::to_string(m.m_nMessage)); break;
        }
    }
    return trace;
}

}  // namespace quillon::test

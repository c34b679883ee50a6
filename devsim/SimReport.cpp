/*
 * Turns the counters and findings of a run into one JSON object by joining strings. Small helpers
 * render each value as JSON text first, and ToJson then joins the finished name and value pairs
 * with commas. Optional values that were not set come out as null, so a reader can tell them from
 * false or zero.
 */
#include "devsim/SimReport.h"

#include <cstdio>

namespace quillon {

namespace {

const char* Bool(bool value)
{
    return value ? "true" : "false";
}

// `value` must already be JSON text: strings pass through Quoted first, while numbers, true,
// false, null and nested objects go in bare.
std::string Field(const char* name, const std::string& value)
{
    return std::string("\"") + name + "\":" + value;
}

// Escapes nothing; the callers here pass only hex text, which holds no quote or backslash.
std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

std::string FramesJson(const std::vector<ModbusFrameSeen>& frames)
{
    std::string json = "[";
    for (const ModbusFrameSeen& frame : frames) {
        // substr(1) below drops this text's opening brace so its members continue the object begun
        // with "hex"; ToJson must therefore start with "{" and hold at least one member.
        std::string line = frame.m_line.ToJson();
        // The frame's bytes go first, then the settings seen when it arrived.
        json += (json.size() > 1 ? ",{" : "{") + Field("hex", Quoted(HexBytes(frame.m_bytes))) + "," + line.substr(1);
    }
    return json + "]";
}

}  // namespace

std::string HexBytes(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(digits);
    }
    return text;
}

std::string HexByte(uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

std::string SimReport::ToJson() const
{
    const std::vector<std::string> fields = {
        Field("records_accepted", std::to_string(m_nRecordsAccepted)),
        Field("records_expected", std::to_string(m_nRecordsExpected)),
        Field("retries_caused", std::to_string(m_nRetriesCaused)),
        Field("errors_caused", std::to_string(m_nErrorsCaused)),
        Field("crc_errors", std::to_string(m_nCrcErrors)),
        Field("attention_bytes", std::to_string(m_nAttentionBytes)),
        Field("attention_answered", std::to_string(m_nAttentionAnswered)),
        Field("image_matched", m_imageMatched ? Bool(*m_imageMatched) : "null"),
        Field("first_mismatch", m_firstMismatch ? std::to_string(*m_firstMismatch) : "null"),
        Field("final_status", m_finalStatus ? Quoted(HexByte(*m_finalStatus)) : "null"),
        Field("line", m_line.ToJson()),
        Field("modbus_frames", FramesJson(m_modbusFrames)),
        Field("reset_received", Bool(m_bResetReceived)),
        Field("passthrough", Bool(m_bPassthrough)),
        Field("half_duplex", Bool(m_bHalfDuplex)),
        Field("hung_up", Bool(m_bHungUp)),
        Field("timed_out", Bool(m_bTimedOut)),
        Field("signal", std::to_string(m_nSignal)),
        Field("chaos", m_chaos ? m_chaos->ToJson() : "null"),
    };
    std::string json = "{";
    for (const std::string& field : fields) {
        // At size 1 only the opening brace is there, so the first field gets no comma.
        json += (json.size() > 1 ? "," : "") + field;
    }
    return json + "}";
}

}  // namespace quillon

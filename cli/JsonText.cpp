/*
 * Turns arbitrary bytes into JSON strings and joins them into a one-line object. JsonString walks
 * the text once, sending ASCII bytes through the escaper, copying well-formed multi-byte sequences
 * whole and replacing what is left. CJsonObject passes names and text values through it, while raw
 * values go in as given.
 */
#include "cli/JsonText.h"

#include <cstdio>

namespace quillon {

namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0.
size_t Utf8SequenceLength(const std::string& text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte carries the special limits: E0 80 80 would be an overlong U+0000, and ED
        // A0 80 would be the surrogate U+D800.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        // F4 8F BF BF is U+10FFFF, the last code point; F4 90 would start beyond it.
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // Must come before the reads below: a sequence cut off by the end of the text counts as
    // malformed.
    if (i + length > text.size())
        return 0;
    if (byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF)
            return 0;
    }
    return length;
}

void AppendAscii(std::string& out, char c)
{
    switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out += escaped;
    } else {
        out += c;
    }
}

}  // namespace

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            AppendAscii(out, text[i]);
            ++i;
        } else if (const size_t length = Utf8SequenceLength(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
        } else {
            out += kReplacementCharacter;
            // Skips one byte only, so a valid character after a broken sequence survives: E2 82 41
            // gives two replacements and then "A".
            ++i;
        }
    }
    return out + "\"";
}

CJsonObject& CJsonObject::Add(const char* name, const std::string& value)
{
    return AddRaw(name, JsonString(value));
}

CJsonObject& CJsonObject::Add(const char* name, int64_t value)
{
    return AddRaw(name, std::to_string(value));
}

CJsonObject& CJsonObject::AddRaw(const char* name, const std::string& json)
{
    // The text starts as "{", so a length of 1 means no member yet and no comma.
    if (m_strText.size() > 1)
        m_strText += ',';
    m_strText += JsonString(name) + ":" + json;
    return *this;
}

}  // namespace quillon

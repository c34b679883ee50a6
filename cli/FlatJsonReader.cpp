/*
 * Parses one line as a flat JSON object by recursive descent: Object reads the members, Value
 * picks the form of each, and String and Scalar read the text itself. The methods share one
 * position, m_at, which only moves forward. A false return from a member's reader ends the whole
 * parse with nullopt, so no caller gets half an object.
 */
#include "cli/FlatJsonReader.h"

#include <cstdint>
#include <cstdlib>

namespace quillon {

namespace {

class CFlatReader {
public:
    explicit CFlatReader(const std::string& text) : m_text(text) {}

    std::optional<std::map<std::string, std::string>> Object()
    {
        std::map<std::string, std::string> members;
        if (!Take('{'))
            return std::nullopt;
        // The empty object needs its own case because the loop demands a member each time round.
        // For the same reason a comma before the closing brace is refused: String finds no quote
        // there.
        if (Take('}'))
            return AtEnd() ? std::optional(members) : std::nullopt;
        do {
            std::string name;
            std::string value;
            if (!String(name) || !Take(':') || !Value(value))
                return std::nullopt;
            // When a name occurs twice, the last value wins.
            members[name] = value;
        } while (Take(','));
        // Anything but blanks after the closing brace spoils the line, so two records run together
        // are not read as one.
        if (!Take('}') || !AtEnd())
            return std::nullopt;
        return members;
    }

private:
    void SkipSpace()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' || m_text[m_at] == '\r'))
            ++m_at;
    }

    // Skips blanks first and consumes the character only when it matches, so a failed Take can be
    // followed by a try for another character.
    bool Take(char c)
    {
        SkipSpace();
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    bool AtEnd()
    {
        SkipSpace();
        return m_at == m_text.size();
    }

    bool Value(std::string& value)
    {
        SkipSpace();
        if (m_at < m_text.size() && m_text[m_at] == '"')
            return String(value);
        // Taken after the blanks are skipped, so the copied text starts at the value itself. An
        // array is returned as written, from '[' to ']' with its inner blanks: "[3, 5]" stays "[3,
        // 5]".
        const size_t start = m_at;
        if (Take('[')) {
            std::string item;
            if (!Take(']')) {
                do {
                    if (!Scalar(item))
                        return false;
                } while (Take(','));
                if (!Take(']'))
                    return false;
            }
        } else if (!Scalar(value)) {
            return false;
        }
        value = m_text.substr(start, m_at - start);
        return true;
    }

    // A number, true, false or null.
    bool Scalar(std::string& value)
    {
        SkipSpace();
        const size_t start = m_at;
        // Collects the longest run of characters that numbers and the three words can hold; the
        // checks below judge it as a whole. "12true" is collected in one piece and refused,
        // because strtod stops at the 't'.
        while (m_at < m_text.size() && std::string("+-.0123456789eEtruefalsn").find(m_text[m_at]) != std::string::npos)
            ++m_at;
        value = m_text.substr(start, m_at - start);
        if (value == "true" || value == "false" || value == "null")
            return true;
        char* end = nullptr;
        std::strtod(value.c_str(), &end);
        // The test for empty is needed: strtod on an empty text also leaves end at the terminating
        // null.
        return !value.empty() && *end == '\0';
    }

    bool String(std::string& out)
    {
        out.clear();
        if (!Take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            if (c == '"')
                return true;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_at >= m_text.size() || !Escape(out))
                return false;
        }
        // The text ran out before the closing quote, as in a line that was cut short.
        return false;
    }

    bool Escape(std::string& out)
    {
        // Reads without a bounds check; String has made sure that a character follows the
        // backslash.
        const char c = m_text[m_at++];
        const std::string simple = "\"\\/bfnrt";
        const std::string meant = "\"\\/\b\f\n\r\t";
        if (const size_t at = simple.find(c); at != std::string::npos) {
            // The two strings run in parallel: 'n' is at index 5 of simple, and index 5 of meant
            // is the line feed.
            out += meant[at];
            return true;
        }
        uint32_t code = 0;
        if (c != 'u' || !Hex4(code))
            return false;
        if (code >= 0xD800 && code < 0xDC00) {
            uint32_t low = 0;
            // A high surrogate must be followed at once by an escaped low one. At the end of the
            // text compare sees an empty piece and fails without throwing, since m_at is never
            // past the size.
            if (m_text.compare(m_at, 2, "\\u") != 0 || (m_at += 2, !Hex4(low)) || low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries 10 bits: for D83D and DE00 this is 0x10000 + (0x3D << 10) + 0x200
            // = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    bool Hex4(uint32_t& code)
    {
        if (m_at + 4 > m_text.size())
            return false;
        char* end = nullptr;
        const std::string digits = m_text.substr(m_at, 4);
        code = static_cast<uint32_t>(std::strtoul(digits.c_str(), &end, 16));
        m_at += 4;
        return *end == '\0' && digits.find_first_of("+- ") == std::string::npos;
    }

    static void AppendUtf8(std::string& out, uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            // The lead byte takes the bits above the lowest six, and each following byte takes
            // six. 0xE9 becomes C3 A9.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    // A reference, so the line must outlive the reader; ReadFlatJsonObject uses the reader within
    // a single expression.
    const std::string& m_text;
    size_t m_at = 0;
};

}  // namespace

std::optional<std::map<std::string, std::string>> ReadFlatJsonObject(const std::string& line)
{
    return CFlatReader(line).Object();
}

}  // namespace quillon

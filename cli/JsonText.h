#pragma once
// Just enough JSON for one-line result records: any byte string becomes a
// valid JSON string (and valid UTF-8), whatever a path or a header holds.

#include <cstdint>
#include <string>

namespace quillon {

// text as a quoted JSON string. Quotes, backslashes and control characters
// are escaped; bytes that are not well-formed UTF-8 become U+FFFD.
std::string JsonString(const std::string& text);

// Builds one object, members in the order they are added.
class CJsonObject {
public:
    CJsonObject& Add(const char* name, const std::string& value);
    CJsonObject& Add(const char* name, int64_t value);
    CJsonObject& AddRaw(const char* name, const std::string& json);  // a number, array or null
    std::string Text() const { return m_strText + "}"; }

private:
    std::string m_strText = "{";
};

}  // namespace quillon

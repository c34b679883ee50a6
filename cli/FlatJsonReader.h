#pragma once
// Reads back the one-line JSON objects this program writes (result and
// station log lines): a flat object whose members are strings, numbers,
// true, false, null or arrays of those. Strings come back decoded (UTF-8);
// anything else as its JSON text.

#include <map>
#include <optional>
#include <string>

namespace quillon {

// The members of the object on the line; nothing when the line is not such
// an object (cut short, spoilt, nested objects).
std::optional<std::map<std::string, std::string>> ReadFlatJsonObject(const std::string& line);

}  // namespace quillon

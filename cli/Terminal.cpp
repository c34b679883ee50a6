/*
 * Works out how much text fits on one terminal row and cuts it there.
 */
#include "cli/Terminal.h"

namespace quillon {

size_t RowRoom(int columns)
{
    // At least 1, even for a width of 0.
    return columns > 1 ? static_cast<size_t>(columns - 1) : 1;
}

std::string FitToColumns(const std::string& text, int columns)
{
    const size_t room = RowRoom(columns);
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut falls only
        // where a new one starts.
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (!continuation && ++characters > room)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace quillon

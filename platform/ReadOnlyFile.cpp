#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstring>

namespace quillon {

CReadOnlyFile::~CReadOnlyFile()
{
    Close();
}

size_t CReadOnlyFile::Read(uint8_t* data, size_t length)
{
    size_t done = 0;
    while (m_fd >= 0 && done < length) {
        if (m_nConsumed == m_nBuffered && !Refill()) {
            break;
        }
        const size_t chunk = std::min(length - done, m_nBuffered - m_nConsumed);
        std::memcpy(data + done, m_buffer + m_nConsumed, chunk);
        m_nConsumed += chunk;
        done += chunk;
    }
    return done;
}

}  // namespace quillon

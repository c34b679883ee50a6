/*
 * Serves reads from a fixed buffer that Refill loads from the descriptor once every byte in it has
 * been handed out.
 */
#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cstring>

namespace quillon {

CReadOnlyFile::~CReadOnlyFile()
{
    Close();
}

void CReadOnlyFile::Adopt(int fd)
{
    m_fd = fd;
    // Equal counters mean an empty buffer, so the first Read refills.
    m_nBuffered = m_nConsumed = 0;
}

void CReadOnlyFile::Close()
{
    if (m_fd >= 0) {
        CloseDescriptor(m_fd);
        // Makes a second Close, such as the destructor's, do nothing.
        m_fd = -1;
    }
}

bool CReadOnlyFile::Refill()
{
    const long got = ReadDescriptor(m_fd, m_buffer, sizeof m_buffer);
    m_nConsumed = 0;
    // End of file and a failed read both leave the buffer empty, which ends Read with the bytes
    // gathered so far.
    m_nBuffered = got > 0 ? static_cast<size_t>(got) : 0;
    return m_nBuffered > 0;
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

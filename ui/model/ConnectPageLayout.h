#pragma once
// The middle of the Connect page in dialog units: the log list and the
// verdict's picture. Without the log the picture stands centred where the
// list would be; beside a shown log it takes the right end of the middle and
// the list gives up that width, so the picture never covers a log line.

#include <cstdint>

namespace quillon {

struct DialogRect {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;

    int32_t Right() const { return m_nX + m_nWidth; }
    bool operator==(const DialogRect& other) const;
};

struct ConnectMiddle {
    DialogRect m_log;
    DialogRect m_picture;
    // The room between the list and the picture beside it.
    int32_t Gap() const { return m_picture.m_nX - m_log.Right(); }
};

// logBesidePicture: the log is shown and so is a verdict's picture.
ConnectMiddle ConnectMiddleLayout(bool logBesidePicture);

}  // namespace quillon

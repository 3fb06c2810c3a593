/*
 * Reads or writes trigger settings and frame notes, with one field sequence serving both
 * directions, and compares two notes.
 */
#include "obdcore/TriggerSettings.h"

namespace obdcontrol {

void CTriggerSettings::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoI32(s, loading, condition);
    IoI32(s, loading, windowFormat);
    IoI32(s, loading, totalFrames);
    IoI32(s, loading, framesAfterTrigger);
    IoI32(s, loading, totalSeconds);
    IoI32(s, loading, secondsAfterTrigger);
    IoI32(s, loading, beforeTriggerPercent);
    IoString(s, loading, dtcText);
    IoU16List(s, loading, dtcCodes);
}

// The order of these calls is the stored order, bottom before top and left before right; changing
// it would misread existing data.
void CFrameNote::Serialize(CByteStream& s, bool loading, std::uint32_t) {
    IoString(s, loading, text);
    IoI32(s, loading, bottom);
    IoI32(s, loading, top);
    IoI32(s, loading, left);
    IoI32(s, loading, right);
    IoI32(s, loading, keepVisible);
}

bool CFrameNote::Differs(const CFrameNote& other) const {
    // Any nonzero flag counts as set, so 1 and 5 do not make two notes differ.
    const bool sameFlag = (keepVisible == 0) == (other.keepVisible == 0);
    return !(text == other.text && sameFlag && left == other.left && top == other.top &&
             right == other.right && bottom == other.bottom);
}

} // namespace obdcontrol

// The trigger of a recording and the note of a recorded frame.
#pragma once

#include <cstdint>
#include <vector>

#include "obdcore/Serializable.h"

namespace obdcontrol {

class CTriggerSettings : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;

    std::int32_t condition = 1;    // 1 manual, 2 any trouble code, 3 specific codes
    std::int32_t windowFormat = 0; // 0 frames, 1 seconds
    std::vector<std::uint16_t> dtcCodes;
    CWString dtcText;
    std::int32_t totalFrames = 100;
    std::int32_t framesAfterTrigger = 50;
    std::int32_t totalSeconds = 30;
    std::int32_t secondsAfterTrigger = 15;
    std::int32_t beforeTriggerPercent = 50;
};

class CFrameNote : public CSerializable {
public:
    void Serialize(CByteStream& stream, bool loading, std::uint32_t version) override;
    // FALSE only when text, flag (zero or not) and rectangle all agree.
    bool Differs(const CFrameNote& other) const;

    CWString text;
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t keepVisible = 0;
};

} // namespace obdcontrol

// The texts the vehicle information table shows for the stored bytes of a
// calibration id and of a calibration verification number.
#include "VehicleInfoView.h"

namespace obdcontrol {

CWString CVehicleInfoView::CalibrationIdText(const std::array<std::uint8_t, 16>& bytes,
                                             const CWString& invalidText) {
    std::wstring text;
    for (std::uint8_t b : bytes)
        text += (b < 32 || b > 126) ? L' ' : static_cast<wchar_t>(b);
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return invalidText;
    const auto last = text.find_last_not_of(L" \t");
    return CWString(text.substr(first, last - first + 1));
}

CWString CVehicleInfoView::CvnText(const std::array<std::uint8_t, 4>& bytes) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring text;
    for (std::uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return CWString(text);
}

} // namespace obdcontrol

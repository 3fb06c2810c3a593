// The texts of the vehicle information table for stored calibration ids and
// calibration verification numbers.
#include "VehicleInfoView.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace obdcontrol;

namespace {

// Zero-fills the rest of the block: "ABC" is followed by 13 zero bytes. n must not exceed 16,
// since the copy is unchecked.
std::array<std::uint8_t, 16> Block(const char* bytes, std::size_t n) {
    std::array<std::uint8_t, 16> b{};
    std::memcpy(b.data(), bytes, n);
    return b;
}

// A control byte between characters shows as a space, while blanks and unprintable bytes at the
// ends vanish: the nine bytes around JM and 12 give "JM 12". A block with nothing left gives the
// caller's invalid text. Sixteen full bytes have no terminator and must still be read whole.
TEST(VehicleInfoTexts, CalibrationIdsAsTheyAreShown) {
    const CWString invalid(L"<Invalid>");
    const struct {
        std::array<std::uint8_t, 16> bytes;
        const wchar_t* shown;
    } cases[] = {
        {Block("ABC", 3), L"ABC"},
        {Block("KVECM0901A", 10), L"KVECM0901A"},
        {Block("  JM\x01"
               "12 \x7F",
               9),
         L"JM 12"},
        {Block("\x01\x02\x1F", 3), L"<Invalid>"},
        {Block("                ", 16), L"<Invalid>"},
        {Block("0123456789ABCDEF", 16), L"0123456789ABCDEF"},
        {Block("\xC3\xA9t\xE9", 4), L"t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVehicleInfoView::CalibrationIdText(c.bytes, invalid), c.shown)
            << std::string(c.shown, c.shown + std::wcslen(c.shown));
}

// Each byte gives two upper-case digits with its leading zero kept, so 0x0B starts "0B".
TEST(VehicleInfoTexts, VerificationNumbersAreEightHexDigitsInStoredOrder) {
    EXPECT_EQ(CVehicleInfoView::CvnText({0x1A, 0x2B, 0x00, 0xFF}), L"1A2B00FF");
    EXPECT_EQ(CVehicleInfoView::CvnText({0x00, 0x00, 0x00, 0x00}), L"00000000");
    EXPECT_EQ(CVehicleInfoView::CvnText({0x0B, 0xAD, 0xF0, 0x0D}), L"0BADF00D");
}

} // namespace

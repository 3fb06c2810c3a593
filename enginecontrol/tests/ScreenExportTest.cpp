// Exporting the screen picture: the formats offered by the connection, the
// packed DIB of the screen bitmap, and what is refused.
#include "ScreenExport.h"

#include <gtest/gtest.h>

#include <oleauto.h>

using namespace kvanalyzer;

namespace {

TEST(ScreenExport, FormatOneWhileConnectedAndZeroOtherwise) {
    for (const bool connected : {true, false}) {
        VARIANT formats;
        ASSERT_EQ(S_OK, CScreenExport::Formats(connected, &formats));
        ASSERT_EQ(VT_ARRAY | VT_I4, formats.vt);
        LONG lower = -1, upper = -1, value = -1, index = 0;
        SafeArrayGetLBound(formats.parray, 1, &lower);
        SafeArrayGetUBound(formats.parray, 1, &upper);
        SafeArrayGetElement(formats.parray, &index, &value);
        EXPECT_EQ(0, lower);
        EXPECT_EQ(0, upper);
        EXPECT_EQ(connected ? 1 : 0, value);
        VariantClear(&formats);
    }
    EXPECT_EQ(E_POINTER, CScreenExport::Formats(true, nullptr));
}

TEST(ScreenExport, ThePackedDibDescribesTheScreenBitmapAndOtherFormatsAreRefused) {
    HDC screenDc = ::GetDC(nullptr);
    HBITMAP picture = ::CreateCompatibleBitmap(screenDc, 64, 40);
    ::ReleaseDC(nullptr, screenDc);
    ASSERT_NE(nullptr, picture);
    CScreenExport exporter;
    VARIANT data;
    VariantInit(&data);
    EXPECT_EQ(E_INVALIDARG, exporter.Export(2, picture, &data));
    EXPECT_EQ(E_POINTER, exporter.Export(1, picture, nullptr));
    EXPECT_EQ(E_FAIL, exporter.Export(1, nullptr, &data));
    ASSERT_EQ(S_OK, exporter.Export(1, picture, &data));
    ASSERT_EQ(VT_I4, data.vt);
    const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(static_cast<INT_PTR>(data.lVal));
    EXPECT_EQ(exporter.Dib(), reinterpret_cast<const BYTE*>(info));
    EXPECT_EQ(64, info->biWidth);
    EXPECT_EQ(40, info->biHeight);
    EXPECT_EQ(static_cast<DWORD>(BI_RGB), info->biCompression);
    exporter.Free();
    EXPECT_EQ(nullptr, exporter.Dib());
    ::DeleteObject(picture);
}

} // namespace

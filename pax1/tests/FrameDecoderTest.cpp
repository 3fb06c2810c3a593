// The tester's files of the fixture folders decoded into the registered
// parameter collection, with the file errors as HRESULTs and texts.
#include "FrameDecoder.h"
#include "Pax1TestSupport.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <oleauto.h>

#include <string>

using pax1::CFrameDecoder;
using pax1::FrameBytes;
using pax1test::Fixture;
using pax1test::WithChecksum;

namespace {

class Pax1Decode : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr)); }
    // The test body's locals, the decoder and its COM pointers, are destroyed before this runs, so
    // the interfaces are released while COM is still initialised.
    void TearDown() override { CoUninitialize(); }

    // Positions count from 1, unlike the indexes of ParameterTable: member 1 is definition 0 in
    // these tests. The returned pointer keeps the member alive until the end of the caller's
    // expression.
    kvcom::com_ptr<IDnvPax1Parameter> member(CFrameDecoder& d, long i) {
        kvcom::com_ptr<IDnvPax1Parameter> p;
        EXPECT_HRESULT_SUCCEEDED(d.Collection()->get_Item(i, p.put()));
        return p;
    }
    std::wstring text(CFrameDecoder& d, long i) {
        kvcom::unique_bstr t;
        member(d, i)->get_BSTRValue(t.put());
        return t.get() ? t.get() : L"<null>";
    }
};

} // namespace

TEST_F(Pax1Decode, FileErrorsCarryTheirCodesAndTexts) {
    // The codes are cast because 0x8004.... does not fit a signed 32-bit HRESULT without
    // narrowing. The texts are compared whole, with their double spaces and with or without the
    // final full stop.
    struct Case {
        const char* folder;
        unsigned key; // ~0u: the definitions
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {
        {"nopar", ~0u, static_cast<HRESULT>(0x80040509),
         L"'Par File' for this vehicle is not installed.  Contact technical support for updated "
         L"Par File(s)."},
        {"noenm", ~0u, static_cast<HRESULT>(0x8004050A),
         L"'Enm' file for this vehicle is not installed.  Contact technical support for updated "
         L"Par File(s)."},
        {"badpar", ~0u, static_cast<HRESULT>(0x8004050B), L"Error in .par file."},
        {"badsmt", 0xC, static_cast<HRESULT>(0x80040518), L"Error in .smt file"},
        {"nopar", 0, static_cast<HRESULT>(0x80040515),
         L"DTC Type file is not installed.  Contact technical support."},
    };
    for (const Case& c : cases) {
        CFrameDecoder d;
        // Both loaders return the HRESULT directly; the text is fetched separately, before the
        // next round can produce another error.
        const HRESULT hr = c.key == ~0u ? d.LoadDefinitions(Fixture(c.folder), 0x1A)
                                        : d.LoadKeyedTable(Fixture(c.folder), c.key);
        EXPECT_EQ(kvtest::Hr{hr}, kvtest::Hr{c.hr}) << c.folder;
        EXPECT_EQ(kvtest::ErrorDescription(), c.text) << c.folder;
    }
}

TEST_F(Pax1Decode, TheFirstFrameBuildsTheCollectionAndLaterFramesFillIt) {
    CFrameDecoder d;
    ASSERT_HRESULT_SUCCEEDED(d.LoadDefinitions(Fixture("good"), 0x1A));
    // Byte 9 is 0x0C here: bit 0x08 above the value bit is set, so number 7 is absent and the
    // members after it move up by one place.
    const FrameBytes first =
        WithChecksum({0xE0, 0x60, 100, 0xFF, 0x38, 0x0E, 0x11, 3, 0x10, 0x0C, 7, 0xFF, 9});
    ASSERT_HRESULT_SUCCEEDED(d.Decode(first));
    ASSERT_NE(d.Collection(), nullptr);
    long count = 0;
    d.Collection()->get_Count(&count);
    // Type 2 with 0x0C and number 9 with 0xFF are left out of the first frame.
    EXPECT_EQ(count, 7);
    kvcom::unique_bstr name, units;
    member(d, 1)->get_Name(name.put());
    EXPECT_STREQ(name.get(), L"Engine Speed");
    // The starting values differ from the expected ones, so a getter that wrote nothing would be
    // noticed.
    short type = 0, digits = -1;
    VARIANT_BOOL hasUnits = 0;
    member(d, 1)->get_Type(&type);
    member(d, 1)->get_DecimalDigits(&digits);
    member(d, 1)->get_HasUnits(&hasUnits);
    EXPECT_EQ(type, 4);
    EXPECT_EQ(digits, 1);
    // The value checked is 1, not VARIANT_TRUE, which is -1.
    EXPECT_EQ(hasUnits, 1);
    member(d, 2)->get_Units(units.put());
    EXPECT_STREQ(units.get(), L"\u00B0C");
    float number = 0;
    member(d, 2)->get_NUMERICValue(&number);
    EXPECT_FLOAT_EQ(number, -200 * 0.5f + 10);
    EXPECT_EQ(text(d, 3), L" 1:00:01");
    EXPECT_EQ(text(d, 4), L"Third");
    EXPECT_EQ(text(d, 5), L"    ");

    // The next frame: K changed, a shorter frame leaves the later ones empty.
    ASSERT_HRESULT_SUCCEEDED(d.Decode(WithChecksum({0xE0, 0x5C, 1, 0xFF, 0xFF, 0, 60, 4, 0x11})));
    d.Collection()->get_Count(&count);
    EXPECT_EQ(count, 7) << "members stay";
    member(d, 2)->get_NUMERICValue(&number);
    EXPECT_EQ(number, 0.0f) << "W FF FF has no value";
    EXPECT_EQ(text(d, 4), L"   4.00");
    EXPECT_EQ(text(d, 5), L"YES");
    // Member 6 is number 8 at frame byte 10, since number 7 never joined the collection. Its
    // getter gives 0 instead of the 7 from the first frame.
    member(d, 6)->get_NUMERICValue(&number);
    EXPECT_EQ(number, 0.0f) << "beyond the shorter frame";

    // Dropping the collection also forgets the last frame. Otherwise the K byte, 0x10 after 0x11,
    // would read YES below.
    d.DropCollection();
    ASSERT_HRESULT_SUCCEEDED(d.Decode(first));
    EXPECT_EQ(text(d, 5), L"    ") << "no previous frame after the drop";
}

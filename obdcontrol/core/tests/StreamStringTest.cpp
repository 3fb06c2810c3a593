/*
 * Pins the byte layout of stream strings in both directions: a four-byte little-endian byte count,
 * then 16-bit units ending in a zero unit.
 */
#include "obdcore/ByteStream.h"

#include "StreamTestUtil.h"

using namespace obdcontrol;

namespace {

TEST(StreamStrings, Encoding) {
    CMemoryStream s;
    EXPECT_EQ(WriteStreamString(s, CWString()), kStreamOk);
    EXPECT_EQ(s.Bytes(), (Bytes{2, 0, 0, 0, 0, 0}));
    CMemoryStream t;
    WriteStreamString(t, CWString(L"A\u00E9"));
    EXPECT_EQ(t.Bytes(), (Bytes{6, 0, 0, 0, 'A', 0, 0xE9, 0, 0, 0}));
    CMemoryStream u;
    // The explicit length 5 puts a zero inside the string. Writing stops there, so the count is
    // three units, a, b and the terminator, times two bytes = 6.
    WriteStreamString(u, CWString(std::wstring(L"ab\0cd", 5)));
    EXPECT_EQ(u.Bytes(), (Bytes{6, 0, 0, 0, 'a', 0, 'b', 0, 0, 0}));
}

TEST(StreamStrings, Reading) {
    const struct {
        Bytes bytes;
        StreamResult hr;
        const wchar_t* text;
    } cases[] = {
        {{2, 0, 0, 0, 0, 0}, kStreamOk, L""},
        {{0, 0, 0, 0}, kStreamOk, L""},
        {{6, 0, 0, 0, 'A', 0, 'B', 0, 0, 0}, kStreamOk, L"AB"},
        {{6, 0, 0, 0, 'A', 0, 0, 0, 'B', 0}, kStreamOk, L"A"},
        {{6, 0, 0, 0, 'A', 0}, kStreamFail, L""},
        {{1, 0, 0, 0, 0, 0}, kStreamOutOfMemory, L""},
        {{0xFF, 0xFF, 0xFF, 0x7F, 0, 0}, kStreamFail, L""},
        {{2, 0}, kStreamFail, L""},
        {{}, kStreamFail, L""},
    };
    for (const auto& c : cases) {
        CMemoryStream s(c.bytes);
        // The old text shows that a failed read must also leave the target empty.
        CWString text(L"stale");
        EXPECT_EQ(ReadStreamString(s, text), c.hr);
        EXPECT_EQ(text, c.text);
    }
}

} // namespace

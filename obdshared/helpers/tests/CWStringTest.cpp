/*
 * Checks CWString against the string table built into the test module, the Microsoft formatter,
 * and its buffer, trimming and BSTR functions. The resource tests need entries 102 to 111 as the
 * module holds them, with 108 absent, and no block for id 4000. The format tests pin down how long
 * an output may grow before it is cut. Several cases pass a string a pointer into itself, where
 * writing too early would destroy the source.
 */
#include "obdshared/CWString.h"

#include <windows.h>
#include <oleauto.h>

#include <gtest/gtest.h>

namespace {

CWString Repeat(wchar_t c, size_t n) {
    return CWString(std::wstring(n, c));
}

TEST(CWStringResources, IdsLoadFromTheResourceModule) {
    EXPECT_EQ(CWString(107), L"Ruveru DUD AZ");
    // IdText hides an id in a pointer value, so the constructor must tell it from the address of
    // real text.
    EXPECT_EQ(CWString(CWString::IdText(107)), L"Ruveru DUD AZ");
    EXPECT_EQ(CWString(0), L"");
    EXPECT_EQ(CWString(static_cast<const wchar_t*>(nullptr)), L"");
    EXPECT_EQ(CWString(L""), L"");
    // String-table blocks hold 16 ids: 108 >> 4 is 6, so it shares block 7 with 107 and 111.
    EXPECT_EQ(CWString(108), L"");  // block exists, entry does not
    // 4000 >> 4 is 250, which asks for block 251.
    EXPECT_EQ(CWString(4000), L""); // no block at all
    // An entry longer than any fixed buffer comes through whole.
    EXPECT_EQ(CWString(111).size(), 301u);
}

TEST(CWStringResources, LoadStringReportsAndKeepsOrEmpties) {
    CWString s(L"keep");
    EXPECT_TRUE(s.LoadString(107));
    EXPECT_EQ(s, L"Ruveru DUD AZ");
    s = L"keep";
    // LoadEntry returns here before it resizes the string, so the old content survives.
    EXPECT_FALSE(s.LoadString(4000)); // missing block: unchanged
    EXPECT_EQ(s, L"keep");
    // Here the block is found and the string already resized when LoadStringW returns 0, so
    // LoadEntry clears it.
    EXPECT_FALSE(s.LoadString(108)); // missing entry: empty
    EXPECT_EQ(s, L"");
}

// Either operand may be an id in pointer form, so + has to resolve it on both sides and still take
// plain text as text.
TEST(CWStringResources, ConcatenationTakesIdsAsEntries) {
    const CWString a(L"A:");
    EXPECT_EQ(a + CWString::IdText(107), L"A:Ruveru DUD AZ");
    EXPECT_EQ(CWString::IdText(107) + a, L"Ruveru DUD AZA:");
    EXPECT_EQ(a + L"x", L"A:x");
    EXPECT_EQ(L"x" + a, L"xA:");
    EXPECT_EQ(a + a, L"A:A:");
}

TEST(CWStringResources, FormatResourceKeepsContentWhenFormatMissing) {
    CWString s(L"old");
    s.FormatResource(110, 5, L"ten");
    EXPECT_EQ(s, L"Value 5 of ten");
    s = L"old";
    s.FormatResource(4000, 5);
    EXPECT_EQ(s, L"old");
}

// In the Microsoft runtime a wide format's %s takes wide text and %hs narrow text. The integer
// cases cover the patterns the time and HRESULT formatters use.
TEST(CWStringFormat, MicrosoftConventions) {
    struct Case {
        const wchar_t* expected;
        CWString actual;
    };
    auto f = [](const wchar_t* fmt, auto... a) {
        CWString s;
        s.Format(fmt, a...);
        return s;
    };
    const Case cases[] = {
        {L"wide", f(L"%s", L"wide")},           {L"wide", f(L"%ls", L"wide")},
        {L"narrow", f(L"%hs", "narrow")},       {L"1:02", f(L"%u:%0.2u", 1u, 2u)},
        {L"+42 -3", f(L"%+ld %+ld", 42L, -3L)}, {L"00:07.009", f(L"%2.2d:%2.2d.%3.3d", 0, 7, 9)},
        {L"80004005", f(L"%X", 0x80004005u)},   {L"3.14", f(L"%.2f", 3.14159)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected);
    }
}

// An output that exactly fills the count is returned as its length, without room for a terminator;
// one character more gives -1. A caller therefore cannot count on a terminated buffer after a
// result equal to count.
TEST(CWStringFormat, RuntimeReportsOverflowAsMinusOne) {
    wchar_t buf[8];
    auto call = [&](size_t count, const wchar_t* fmt, ...) {
        va_list a;
        va_start(a, fmt);
        const int n = MsvcVsnwprintf(buf, count, fmt, a);
        va_end(a);
        return n;
    };
    EXPECT_EQ(call(4, L"%s", L"abcd"), 4);
    EXPECT_EQ(call(4, L"%s", L"abcde"), -1);
}

// Lengths on and next to the sizes where the formatter's buffer may change. Length 0 also shows
// that the old text is replaced by an empty one.
TEST(CWStringFormat, GrowthRuleAtEveryBoundary) {
    for (size_t n : {0u, 1u, 255u, 256u, 511u, 512u, 2560u, 2561u, 4608u, 8704u}) {
        const CWString src = Repeat(L'x', n);
        CWString s(L"old");
        s.Format(L"%s", src.c_str());
        EXPECT_EQ(s.size(), n) << n;
        EXPECT_EQ(s, src) << n;
    }
}

// 8704 characters is the longest output that comes through; of 9000, the last 296 are dropped
// without an error.
TEST(CWStringFormat, OutputBeyondTheLastAttemptIsCut) {
    const CWString src = Repeat(L'y', 9000);
    CWString s;
    s.Format(L"%s", src.c_str());
    EXPECT_EQ(s.size(), 8704u);
    EXPECT_EQ(s, src.Left(8704));
}

// The format lives in the string being written, so the result has to be complete before the old
// buffer is changed.
TEST(CWStringFormat, FormatMayComeFromTheStringItself) {
    CWString s = Repeat(L'z', 600);
    s.Format(s.c_str());
    EXPECT_EQ(s, Repeat(L'z', 600));
}

// The source overlaps the destination: offset 6 in "hello world" is the "w", and the tail must
// survive the move to the front.
TEST(CWString, AssignFromInsideItselfTakesTheTail) {
    CWString s(L"hello world");
    s.Assign(s.c_str() + 6);
    EXPECT_EQ(s, L"world");
    s.Assign(nullptr);
    EXPECT_EQ(s, L"");
}

TEST(CWString, CopyToBufferBounds) {
    const CWString s = Repeat(L'q', 60);
    wchar_t buf[50];
    wmemset(buf, L'#', 50);
    int copied = -1;
    // A size of 50 leaves room for 49 characters and the terminator.
    s.CopyToBuffer(buf, 50, &copied);
    EXPECT_EQ(copied, 49);
    EXPECT_EQ(buf[49], L'\0');
    EXPECT_EQ(std::wstring(buf), std::wstring(49, L'q'));
    EXPECT_EQ(s.size(), 60u);

    wchar_t one[2] = {L'#', L'#'};
    s.CopyToBuffer(one, 1, &copied);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(one[0], L'#'); // size 1: not written at all
    // An empty string writes nothing either, not even a terminator, so a caller must set the
    // buffer up beforehand.
    CWString().CopyToBuffer(one, 2, &copied);
    EXPECT_EQ(copied, 0);
    EXPECT_EQ(one[0], L'#');
}

TEST(CWString, BuffersAndSubstrings) {
    CWString s(L"abc");
    wchar_t* p = s.GetBuffer(10);
    wcscpy(p, L"longer");
    // Without a length, the string ends at the terminator written into the buffer; with one, as
    // below, it is cut to that length.
    s.ReleaseBuffer();
    EXPECT_EQ(s, L"longer");
    s.GetBuffer(10);
    s.ReleaseBuffer(3);
    EXPECT_EQ(s, L"lon");
    EXPECT_EQ(CWString(L"abcdef").Mid(2, 3), L"cde");
    EXPECT_EQ(CWString(L"abcdef").Mid(4, 10), L"ef");
    EXPECT_EQ(CWString(L"ab").Left(5), L"ab");
    // A start beyond the length throws, while a count that is too long is merely shortened.
    EXPECT_THROW(CWString(L"ab").Mid(3, 1), std::out_of_range);
}

TEST(CWString, Trim) {
    CWString s(L" \t\r\n x y \v\f");
    s.TrimLeft();
    EXPECT_EQ(s, L"x y \v\f");
    s.TrimRight();
    EXPECT_EQ(s, L"x y");
    CWString blank(L" \t\n ");
    blank.TrimLeft();
    EXPECT_EQ(blank, L"");
    CWString blank2(L" \t\n ");
    blank2.TrimRight();
    EXPECT_EQ(blank2, L"");
}

// The BSTR passed in is freed and replaced, so the caller has one string to free at the end. An
// empty CWString gives an allocated BSTR of length 0.
TEST(CWString, ToBstrReplacesAndNeverYieldsNull) {
    BSTR b = SysAllocString(L"previous");
    CWString().ToBstr(&b);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SysStringLen(b), 0u);
    CWString(L"text").ToBstr(&b);
    EXPECT_STREQ(b, L"text");
    SysFreeString(b);
}

// A later change to the source must not show in the copy, and copying a string onto itself must
// keep its content.
TEST(CWString, CopyFromIsAPrivateCopy) {
    CWString a(L"one");
    CWString b;
    b.CopyFrom(a);
    a[0] = L'X';
    EXPECT_EQ(b, L"one");
    b.CopyFrom(b);
    EXPECT_EQ(b, L"one");
}

} // namespace

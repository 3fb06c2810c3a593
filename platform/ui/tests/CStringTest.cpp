/*
 * Checks the string class against fixed results: formatting, resource loading, comparison,
 * editing, direct buffer access and conversion between narrow, wide and BSTR text. Each test
 * builds its own strings, so tests can run in any order, but inside the editing and buffer tests a
 * step often starts from the text the step before it left. Calls given a numeric id read a string
 * table, which must hold entries with the expected texts. EXPECT_STREQ on a string object relies
 * on its implicit conversion to a character pointer and compares contents.
 */
#include "kvui/kvui.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Rows differ in argument types, so each one carries a function that makes its own call. The
// member is a plain function pointer, so a row's lambda must not capture anything.
struct FormatCase {
    const char* format;
    std::string (*make)(const char* fmt);
    const char* expected;
};

// The arguments go on to a C-style variadic call, so pass only what printf accepts: numbers and
// character pointers, not std::string. The result is copied out before the local string dies.
template <typename... A> std::string Fmt(const char* f, A... a) {
    CStringA s;
    s.Format(f, a...);
    return s.GetString();
}

TEST(CStringFormat, PrintfRulesAsTheProgramUsesThem) {
    // 2.5000001 lies just above the tie, so it gives 3 even where an exact 2.5 would round to the
    // even 2. In %3.3d the precision supplies the zeros, and %S takes a string of the opposite
    // width.
    const FormatCase cases[] = {
        {"%ld", [](const char* f) { return Fmt(f, -123456L); }, "-123456"},
        {"%lX", [](const char* f) { return Fmt(f, 0x4050DL); }, "4050D"},
        {"%08X", [](const char* f) { return Fmt(f, 0xBEEFu); }, "0000BEEF"},
        {"%.2f", [](const char* f) { return Fmt(f, 3.14159); }, "3.14"},
        {"%0.0f", [](const char* f) { return Fmt(f, 2.5000001); }, "3"},
        {"%3.3d", [](const char* f) { return Fmt(f, 7); }, "007"},
        {"%i%%", [](const char* f) { return Fmt(f, 45); }, "45%"},
        {"%s-%d", [](const char* f) { return Fmt(f, "abc", 5); }, "abc-5"},
        {"%S", [](const char* f) { return Fmt(f, L"wide"); }, "wide"},
        {"", [](const char* f) { return Fmt(f); }, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.make(c.format), c.expected) << c.format;

    // Longer than any fixed buffer.
    std::string big(5000, 'x');
    EXPECT_EQ(Fmt("[%s]", big.c_str()), "[" + big + "]");
}

// In a wide format %s means a wide argument and %S a narrow one, the Microsoft rule. A mismatch
// would read the argument's memory at the wrong character size.
TEST(CStringFormat, WideFormatTakesWideStrings) {
    CStringW w;
    w.Format(L"%s=%d", L"key", 42);
    EXPECT_STREQ(w, L"key=42");
    w.Format(L"%S", "narrow");
    EXPECT_STREQ(w, L"narrow");
}

TEST(CStringFormat, FormatFromStringTable) {
    CStringA s;
    // The unsigned literal selects the overload that takes a resource id; the loaded entry then
    // serves as the format, so its placeholders must match these argument types.
    s.Format(101u, "List", 3);
    EXPECT_STREQ(s, "List has 3 items");
}

TEST(CStringFormatMessage, InsertsNumberedArguments) {
    CStringA s;
    s.FormatMessage("%1 of %2", "one", "two");
    EXPECT_STREQ(s, "one of two");
    // Inserts are picked by number, not by order of appearance, so a text can swap them while the
    // call stays the same.
    s.FormatMessage("%2 before %1", "one", "two");
    EXPECT_STREQ(s, "two before one");
    // A bare %1 expects a string; a number needs its printf type between exclamation marks.
    s.FormatMessage("Symptom %1!d!", 17);
    EXPECT_STREQ(s, "Symptom 17");
    s.FormatMessage("%1!d!/%2!s!", -5, "x");
    EXPECT_STREQ(s, "-5/x");
    s.FormatMessage(62610u, 3);
    EXPECT_STREQ(s, "Symptom 3");
    s.FormatMessage(61699u, "Engine.evn");
    EXPECT_STREQ(s, "Save changes to Engine.evn?");
    CStringW w;
    w.FormatMessage(L"%1 and %2!d!", L"wide", 9);
    EXPECT_STREQ(w, L"wide and 9");
}

TEST(CStringLoad, LoadsLongStringsAndReportsMissingOnes) {
    CStringA s;
    ASSERT_TRUE(s.LoadString(100));
    // The full 600 characters show that loading does not stop at a small fixed buffer, and the
    // last ten show that the tail is intact.
    EXPECT_EQ(s.GetLength(), 600);
    EXPECT_EQ(s.Right(10), CStringA("0123456789"));
    // The string still holds the 600 characters here, so the next check proves that a failed load
    // empties it.
    EXPECT_FALSE(s.LoadString(4242));
    EXPECT_TRUE(s.IsEmpty());
    // MAKEINTRESOURCE packs the id into a pointer value. The constructor has to recognise this and
    // load the entry instead of reading from that address.
    CStringW w(MAKEINTRESOURCEW(61443));
    EXPECT_STREQ(w, L"Untitled");
    CStringA fromId(MAKEINTRESOURCEA(61443));
    EXPECT_STREQ(fromId, "Untitled");
}

// Comparisons promise only a sign, not exactly -1 or 1, so results are reduced before they meet
// the table.
int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

TEST(CStringCompare, CompareAndCollateTable) {
    // Case decides some rows: 'Z' (90) sorts before 'a' (97), yet z follows a once case is
    // ignored. Digits compare as characters, so "Bolt 10" precedes "bolt 9" even without case,
    // because '1' is below '9'.
    struct Case {
        const char* a;
        const char* b;
        int compare, compareNoCase, collate, collateNoCase;
    };
    // The program calls no setlocale: collation is that of the "C" locale,
    // which orders by character code like Compare.
    const Case cases[] = {
        {"abc", "abc", 0, 0, 0, 0},
        {"abc", "abd", -1, -1, -1, -1},
        {"abc", "ABC", 1, 0, 1, 0},
        {"Zeta", "alpha", -1, 1, -1, 1},
        {"", "a", -1, -1, -1, -1},
        {"ab", "a", 1, 1, 1, 1},
        {"Bolt 10", "bolt 9", -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        CStringA a(c.a);
        EXPECT_EQ(Sign(a.Compare(c.b)), c.compare) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(a.CompareNoCase(c.b)), c.compareNoCase) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(a.Collate(c.b)), c.collate) << c.a << " / " << c.b;
        EXPECT_EQ(Sign(a.CollateNoCase(c.b)), c.collateNoCase) << c.a << " / " << c.b;
    }
    EXPECT_TRUE(CStringA("a") < CStringA("b"));
    EXPECT_TRUE(CStringA("a") == "a");
    EXPECT_TRUE("a" == CStringA("a"));
    EXPECT_TRUE(CStringA("a") != "b");
    EXPECT_TRUE("b" > CStringA("a"));
}

TEST(CStringEdit, ExtractionTrimAndSearch) {
    CStringA s("  Hello, World \t\r\n");
    // A size_t index must compile as well as an int one; beside an implicit pointer conversion,
    // operator[] can easily become ambiguous.
    size_t two = 2;
    EXPECT_EQ(s[two], 'H');
    EXPECT_EQ(s[3], 'e');
    s.TrimRight();
    EXPECT_STREQ(s, "  Hello, World");
    s.TrimLeft();
    EXPECT_STREQ(s, "Hello, World");
    EXPECT_STREQ(s.Left(5), "Hello");
    EXPECT_STREQ(s.Mid(7), "World");
    EXPECT_STREQ(s.Mid(7, 2), "Wo");
    EXPECT_STREQ(s.Right(3), "rld");
    // Out-of-range counts and positions are clamped. Mid(-3, 2) starts at 0 and keeps its count of
    // 2, giving "He".
    EXPECT_STREQ(s.Left(100), "Hello, World");
    EXPECT_STREQ(s.Mid(100), "");
    EXPECT_STREQ(s.Mid(-3, 2), "He");
    EXPECT_STREQ(s.Right(-1), "");
    EXPECT_EQ(s.Find('o'), 4);
    // The search includes the start position, but the result still counts from the beginning of
    // the string.
    EXPECT_EQ(s.Find('o', 5), 8);
    EXPECT_EQ(s.Find("World"), 7);
    EXPECT_EQ(s.Find("xyz"), -1);
    EXPECT_EQ(s.Find("o", 50), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    EXPECT_EQ(CStringA("a/b#c").FindOneOf("#%;/\\"), 1);
    EXPECT_EQ(CStringA("abc").FindOneOf("#%"), -1);

    CStringA t("xxabcxx");
    t.TrimLeft('x');
    EXPECT_STREQ(t, "abcxx");
    // The argument is a set of characters, not a suffix: x, x and c go, and b stops the trim.
    t.TrimRight("xc");
    EXPECT_STREQ(t, "ab");

    CStringA r("a^b^^c");
    EXPECT_EQ(r.Remove('^'), 3);
    EXPECT_STREQ(r, "abc");
    CStringA p("one two one");
    EXPECT_EQ(p.Replace("one", "three"), 2);
    EXPECT_STREQ(p, "three two three");
    // An empty search text matches nothing, so the replacement cannot loop forever.
    EXPECT_EQ(p.Replace("", "x"), 0);
    EXPECT_EQ(p.Replace('t', 'T'), 3);
    EXPECT_STREQ(p, "Three Two Three");
    p.MakeUpper();
    EXPECT_STREQ(p, "THREE TWO THREE");
    p.MakeLower();
    EXPECT_STREQ(p, "three two three");
    p.Insert(0, "> ");
    // The text is "> three two three" at this point; six characters from index 2 are "three ".
    p.Delete(2, 6);
    EXPECT_STREQ(p, "> two three");
    EXPECT_STREQ(CStringA("abc123").SpanIncluding("abc"), "abc");
    EXPECT_STREQ(CStringA("abc;def").SpanExcluding(";"), "abc");
}

TEST(CStringEdit, SelfAppendAndConcatenation) {
    CStringA s("ab");
    // The source is the target's own buffer, which growing may move, so the old characters must
    // stay readable until they are copied.
    s += s;
    EXPECT_STREQ(s, "abab");
    s += static_cast<const char*>(s);
    EXPECT_STREQ(s, "abababab");
    CStringA c = CStringA("x") + "y" + 'z' + CStringA("!");
    EXPECT_STREQ(c, "xyz!");
    EXPECT_STREQ("<" + c, "<xyz!");
    CStringA e;
    e = static_cast<const char*>(nullptr);
    EXPECT_TRUE(e.IsEmpty());
}

TEST(CStringBuffer, GetBufferAndRelease) {
    CStringA s;
    char* p = s.GetBuffer(260);
    lstrcpyA(p, "C:\\Temp\\file.evn");
    // Without an argument the length is taken from the terminating zero, so the buffer must hold
    // one by now.
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 16);
    EXPECT_STREQ(s, "C:\\Temp\\file.evn");
    p = s.GetBufferSetLength(3);
    p[0] = 'X';
    s.ReleaseBuffer(3);
    EXPECT_STREQ(s, "X:\\");
    // GetBuffer keeps the current "X:\", and releasing with a length of 1 cuts it to "X".
    s.GetBuffer(10);
    s.ReleaseBuffer(1);
    EXPECT_STREQ(s, "X");
}

TEST(CStringConvert, WideAndBstrThroughTheCodePage) {
    BSTR b = ::SysAllocString(L"Caf\u00e9 \u00ae");
    CStringA a(b);
    ::SysFreeString(b);
    EXPECT_STREQ(a, "Caf\xe9 \xae"); // code page 1252
    // The caller owns the returned BSTR and must free it. Its length counts characters, six here,
    // not bytes.
    BSTR back = a.AllocSysString();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(::SysStringLen(back), 6u);
    EXPECT_STREQ(back, L"Caf\u00e9 \u00ae");
    ::SysFreeString(back);
    CStringW w("narrow");
    EXPECT_STREQ(w, L"narrow");
    // An empty string still yields an allocated BSTR of length 0, not null, and it outlives the
    // temporary it came from.
    BSTR empty = CStringA().AllocSysString();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(::SysStringLen(empty), 0u);
    ::SysFreeString(empty);
    CStringA nul(static_cast<const wchar_t*>(nullptr));
    EXPECT_TRUE(nul.IsEmpty());
}

} // namespace

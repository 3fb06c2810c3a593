// The shared text, number, date, address and placement functions.
#include "TextFunctions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CStringArray Array(std::initializer_list<const char*> items) {
    CStringArray array;
    for (const char* item : items)
        array.Add(item);
    return array;
}

std::vector<std::string> Items(const CStringArray& array) {
    std::vector<std::string> items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.emplace_back(array[i]);
    return items;
}

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(CleanPrintableText, NormalisesLineBreaksAndControlCharacters) {
    const TextCase cases[] = {
        {"  one\ttwo\n", "one two"},
        {"one\ntwo", "one\r\ntwo"},
        {"one\rtwo", "one\r\ntwo"},
        {"one\r\ntwo", "one\r\ntwo"},
        {"one\n\rtwo", "one\r\ntwo"},
        {"a\x01"
         "b\x1f"
         "c",
         "a b c"},
        {"\n", ""},
        {"", ""},
        {"a\n\nb", "a\r\n\r\nb"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(std::string(CleanPrintableText(c.input)), c.expected) << "input: " << c.input;
}

TEST(BlankNonPrintable, BlanksControlCharactersThenTrims) {
    const TextCase cases[] = {
        {"\tFord\x7f", "Ford"}, {"Land\x01Rover", "Land Rover"}, {"  2008  ", "2008"},
        {"\x02\x03", ""},       {"Citro\xEBn", "Citro\xEBn"}, // letters of the code page stay
    };
    for (const TextCase& c : cases) {
        CString text(c.input);
        BlankNonPrintable(text);
        EXPECT_EQ(std::string(text), c.expected);
    }
}

TEST(JoinWithSpace, JoinsOnlyNonEmptyTexts) {
    EXPECT_EQ(JoinWithSpace("a", "b"), "a b");
    EXPECT_EQ(JoinWithSpace("", "b"), "b");
    EXPECT_EQ(JoinWithSpace("a", ""), "a");
    EXPECT_EQ(JoinWithSpace("", ""), "");
}

TEST(AddUniqueString, FindsElementsIgnoringCase) {
    CStringArray array = Array({"Ford", "Audi"});
    EXPECT_FALSE(AddUniqueString(array, "FORD", FALSE));
    EXPECT_EQ(Items(array), (std::vector<std::string>{"Ford", "Audi"}));
    EXPECT_TRUE(AddUniqueString(array, "FORD", TRUE));
    EXPECT_EQ(Items(array), (std::vector<std::string>{"FORD", "Audi"}));
    EXPECT_TRUE(AddUniqueString(array, "BMW", FALSE));
    EXPECT_EQ(Items(array), (std::vector<std::string>{"FORD", "Audi", "BMW"}));
}

TEST(SortStrings, AscendingKeepsDuplicatesDescendingDropsThem) {
    CStringArray in = Array({"ford", "Audi", "BMW", "audi"});
    CStringArray out;
    SortStringsAscending(in, out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"Audi", "audi", "BMW", "ford"}));
    EXPECT_EQ(in.GetSize(), 4); // the input is left alone
    EXPECT_EQ(in[0], "ford");

    SortStringsDescendingUnique(Array({"2004", "2010", "2004"}), out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"2010", "2004"}));
    SortStringsDescendingUnique(Array({"abc", "ABC", "b"}), out);
    EXPECT_EQ(Items(out), (std::vector<std::string>{"b", "abc"}));
}

struct NumberCase {
    const char* text;
    BOOL ok;
    int value;
};

TEST(ParseDecimal, AcceptsPlainDigitsThatFitAnInt) {
    const NumberCase cases[] = {
        {"0", TRUE, 0},
        {"42", TRUE, 42},
        {"007", TRUE, 7},
        {"2147483647", TRUE, 2147483647},
        {"2147483648", FALSE, 0},
        {"4294967306", FALSE, 0}, // would wrap around to 10 without the check
        {"99999999999999999999", FALSE, 0},
        {"", FALSE, 0},
        {"-1", FALSE, 0},
        {" 1", FALSE, 0},
        {"1a", FALSE, 0},
        {"+1", FALSE, 0},
    };
    for (const NumberCase& c : cases) {
        int value = 12345;
        EXPECT_EQ(ParseDecimal(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(ParseSignedDecimal, AllowsOneLeadingMinus) {
    const NumberCase cases[] = {
        {"-", TRUE, 0},
        {"-17", TRUE, -17},
        {"17", TRUE, 17},
        {"-2147483648", TRUE, INT_MIN},
        {"-2147483649", FALSE, 0},
        {"--1", FALSE, 0},
        {"1-", FALSE, 0},
        {"", FALSE, 0},
    };
    for (const NumberCase& c : cases) {
        int value = 12345;
        EXPECT_EQ(ParseSignedDecimal(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(NumberHelpers, DigitsAndComparisons) {
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12 3"));
    EXPECT_EQ(CompareIntegerStrings("9", "10"), -1);
    EXPECT_EQ(CompareIntegerStrings("10", "9"), 1);
    EXPECT_EQ(CompareIntegerStrings("07", "7"), 0);
    EXPECT_EQ(CompareDoubles(2.0, 1.0), 1);
    EXPECT_EQ(CompareDoubles(1.0, 2.0), -1);
    EXPECT_EQ(CompareDoubles(1.0, 1.0), -1);
}

TEST(FormatDateTime, UsesMonthDayYearAnd24Hours) {
    COleDateTime date(2012, 6, 7, 8, 28, 38);
    EXPECT_EQ(FormatDateTime(date), "06/07/2012 08:28:38");
    EXPECT_EQ(FormatDateTime(COleDateTime(1999, 12, 31, 23, 59, 59)), "12/31/1999 23:59:59");
}

TEST(IPAddress, FormatsFixedWidthGroups) {
    CString text;
    FormatIPAddress(0xC0A8010A, text);
    EXPECT_EQ(text, "192.168.001.010");
    EXPECT_EQ(text.GetLength(), 15);
    FormatIPAddress(0, text);
    EXPECT_EQ(text, "000.000.000.000");
    FormatIPAddress(0xFFFFFFFF, text);
    EXPECT_EQ(text, "255.255.255.255");
}

TEST(IPAddress, ParsesFourGroupsOfZeroTo255) {
    struct Case {
        const char* text;
        BOOL ok;
        DWORD address;
    };
    const Case cases[] = {
        {"192.168.1.10", TRUE, 0xC0A8010A},
        {"192.168.001.010", TRUE, 0xC0A8010A},
        {"0.0.0.0", TRUE, 0},
        {"255.255.255.255", TRUE, 0xFFFFFFFF},
        {"192.168.1", FALSE, 0},
        {"192.168.1.10.5", FALSE, 0},
        {"192.168.1.256", FALSE, 0},
        {"192..1.10", FALSE, 0},
        {"192.168.1.", FALSE, 0},
        {" 192.168.1.10", FALSE, 0},
        {"", FALSE, 0},
        {"192.168.1.4294967306", FALSE, 0}, // wraps to 10 without an overflow check
        {"4294967488.168.1.10", FALSE, 0},  // wraps to 192
        {"1.2.3.-4", FALSE, 0},
    };
    for (const Case& c : cases) {
        DWORD address = 0xDEADBEEF;
        EXPECT_EQ(ParseIPAddress(c.text, address), c.ok) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
    }
}

TEST(WindowPlacement, RoundTripsAndRefusesShortTexts) {
    WINDOWPLACEMENT original = {};
    original.length = sizeof(original);
    original.flags = WPF_RESTORETOMAXIMIZED;
    original.showCmd = SW_SHOWMAXIMIZED;
    original.ptMinPosition = {-1, -1};
    original.ptMaxPosition = {-8, -31};
    original.rcNormalPosition = {22, 29, 1046, 767};
    CString text;
    FormatWindowPlacement(original, text);
    EXPECT_EQ(text, "2,3,-1,-1,-8,-31,22,29,1046,767");

    WINDOWPLACEMENT parsed = {};
    ASSERT_TRUE(ParseWindowPlacement(text, parsed));
    EXPECT_EQ(parsed.length, sizeof(WINDOWPLACEMENT));
    EXPECT_EQ(parsed.flags, original.flags);
    EXPECT_EQ(parsed.showCmd, original.showCmd);
    EXPECT_EQ(parsed.ptMaxPosition.y, -31);
    EXPECT_EQ(parsed.rcNormalPosition.right, 1046);
    EXPECT_EQ(parsed.rcNormalPosition.bottom, 767);

    EXPECT_TRUE(ParseWindowPlacement("1,2,3,4,5,6,7,8,9,10,junk", parsed));
    EXPECT_EQ(parsed.rcNormalPosition.bottom, 10);
    EXPECT_FALSE(ParseWindowPlacement("1,2,3,4,5,6,7,8,9", parsed));
    EXPECT_FALSE(ParseWindowPlacement("1,2,3,4,x,6,7,8,9,10", parsed));
    EXPECT_FALSE(ParseWindowPlacement("1,2,3,4,,6,7,8,9,10", parsed));
    EXPECT_FALSE(ParseWindowPlacement("", parsed));
}

} // namespace

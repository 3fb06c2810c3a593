// The texts the control shows for a tester's failure: each tester's table by
// the low 12 bits of the HRESULT, with the code appended in four columns.
#include "TesterDataExchange.h"
#include "TesterErrorText.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    long testerType;
    HRESULT hr;
    const wchar_t* text;
};

const wchar_t kNoResponsePax1[] =
    L"No response from Diagnostic Tester.  Ensure the Diagnostic Tester is properly connected "
    L"and in the proper diagnostic state to transfer data. (Code:  510)";

const ErrorCase kErrors[] = {
    // The request time-out under each table.
    {0, static_cast<HRESULT>(0x80040510),
     L"An error response was received from the Diagnostic Tester. (Code:  510)"},
    {1, static_cast<HRESULT>(0x80040510), kNoResponsePax1},
    {2, static_cast<HRESULT>(0x80040510), kNoResponsePax1},
    // Fennick codes: single values and ranges.
    {0, static_cast<HRESULT>(0x80040330), L"COM port is not valid for this PC. (Code:  330)"},
    {0, static_cast<HRESULT>(0x80040334),
     L"Application software in the Diagnostic Tester is not compatible with this PC "
     L"application.  Please upgrade the Diagnostic Tester software. (Code:  334)"},
    {0, static_cast<HRESULT>(0x80040333),
     L"COM port is invalid or in use by another PC application. (Code:  333)"},
    {0, static_cast<HRESULT>(0x8004030B),
     L"No response from Diagnostic Tester.  Ensure the Diagnostic Tester is properly "
     L"connected. (Code:  30B)"},
    {0, static_cast<HRESULT>(0x80040366),
     L"An error occurred in the Diagnostic Tester. (Code:  366)"},
    // Pax1 codes: the connect failure, the ends of the no-response range, 1298 unmapped.
    {1, static_cast<HRESULT>(0x80040504),
     L"Unable to communicate with the tester.  Ensure the Diagnostic Tester is properly "
     L"connected and in the proper diagnostic state to transfer data. (Code:  504)"},
    {2, static_cast<HRESULT>(0x80040502), L"Cartridge not supported (Code:  502)"},
    {1, static_cast<HRESULT>(0x8004050F),
     L"No response from Diagnostic Tester.  Ensure the "
     L"Diagnostic Tester is properly connected and in the "
     L"proper diagnostic state to transfer data. (Code:  50F)"},
    {1, static_cast<HRESULT>(0x80040512),
     L"An error response was received from the Diagnostic Tester. (Code:  512)"},
    {1, static_cast<HRESULT>(0x80040514), L"Unable to initiate Auto Mode. (Code:  514)"},
    {1, static_cast<HRESULT>(0x80040518), L"Error in .smt file (Code:  518)"},
    // A code of 0 has no suffix.
    {1, static_cast<HRESULT>(0x80004000),
     L"An error response was received from the Diagnostic Tester."},
};

TEST(TesterErrorText, EachTablesCodesGiveTheirTexts) {
    for (const ErrorCase& c : kErrors)
        EXPECT_EQ(kvlink::BuildErrorText(c.testerType, c.hr), c.text)
            << "type " << c.testerType << " hr " << std::hex << c.hr;
}

// A stop empties the queue, but the messages that announced its items may
// still come: each finds nothing, and a later item is not taken for them.
TEST(TesterDataExchange, ItemsGoInOrderAndAnEmptyQueueAnswersFail) {
    kvlink::CTesterDataExchange exchange;
    kvlink::TesterItem* front = nullptr;
    EXPECT_EQ(exchange.PeekFront(&front), E_FAIL);
    EXPECT_EQ(exchange.PopFront(), E_FAIL);
    for (long t : {10L, 20L}) {
        auto item = std::make_unique<kvlink::TesterItem>();
        auto sample = std::make_unique<kvlink::CSample>();
        sample->Time = t;
        ASSERT_EQ(item->Samples.Append(std::move(sample)), S_OK);
        ASSERT_EQ(exchange.Enqueue(std::move(item)), S_OK);
    }
    ASSERT_EQ(exchange.PeekFront(&front), S_OK);
    EXPECT_EQ(front->Samples[0].Time, 10);
    ASSERT_EQ(exchange.PopFront(), S_OK);
    ASSERT_EQ(exchange.PeekFront(&front), S_OK);
    EXPECT_EQ(front->Samples[0].Time, 20);
    exchange.LockParameterInfos().Append(std::make_unique<kvlink::CParameterInfo>());
    exchange.UnlockParameterInfos();
    exchange.ResetAll();
    EXPECT_EQ(exchange.PeekFront(&front), E_FAIL);
    EXPECT_TRUE(exchange.LockParameterInfos().empty());
    exchange.UnlockParameterInfos();
}

} // namespace

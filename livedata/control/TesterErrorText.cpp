/*
 * Turns a tester's failure HRESULT into the text shown to the user. The low 12 bits are the
 * tester's code, the tester type picks one of two range tables, and the matching row gives a
 * string id. BuildErrorText loads that string and appends the code in hex. A type or a code
 * without a row maps to IDS_TESTER_ERROR_RESPONSE, so there is an id for whatever comes in.
 */
#include "TesterErrorText.h"

#include "TesterStrings.h"

#include "kvlink/RecordTypes.h"

#include <cwchar>
#include <initializer_list>

namespace kvlink {

namespace {

// Both ends belong to the range; a single code has first equal to last.
struct CodeRange {
    unsigned first, last;
    UINT text;
};

constexpr CodeRange kFennick[] = {
    {779, 779, IDS_TESTER_NO_RESPONSE},   {805, 805, IDS_TESTER_NO_RESPONSE},
    {823, 823, IDS_TESTER_NO_RESPONSE},   {829, 829, IDS_TESTER_NO_RESPONSE},
    {816, 816, IDS_TESTER_COM_NOT_VALID}, {817, 819, IDS_TESTER_COM_IN_USE},
    {820, 820, IDS_TESTER_VERSION},       {822, 822, IDS_TESTER_WRONG_MODE},
    {830, 830, IDS_TESTER_WRONG_MODE},    {865, 865, IDS_TESTER_WRONG_MODE},
    {867, 868, IDS_TESTER_WRONG_MODE},    {871, 871, IDS_TESTER_WRONG_MODE},
    {824, 824, IDS_TESTER_NO_INTERFACE},  {826, 826, IDS_TESTER_ABORTED},
    {866, 866, IDS_TESTER_ABORTED},       {876, 876, IDS_TESTER_ABORTED},
    {831, 834, IDS_TESTER_INTERNAL},      {838, 838, IDS_TESTER_NOT_SUPPORTED},
    {873, 874, IDS_TESTER_NOT_SUPPORTED}, {840, 844, IDS_TESTER_PROTOCOL},
    {846, 846, IDS_TESTER_PROTOCOL},      {864, 864, IDS_TESTER_PROTOCOL},
    {872, 872, IDS_TESTER_PROTOCOL},      {870, 870, IDS_TESTER_TESTER_ERROR},
};

// For example 0x80040510 has the code 0x510, which is 1296 and falls in the row 1295 to 1297. 1298
// has no row and gets Find's default.
constexpr CodeRange kPax1[] = {
    {1280, 1280, IDS_PAX1_OUT_OF_MEMORY},    {1281, 1281, IDS_PAX1_NO_DTCS},
    {1282, 1282, IDS_PAX1_CARTRIDGE},        {1283, 1283, IDS_TESTER_WRONG_MODE},
    {1284, 1284, IDS_PAX1_NO_COMMUNICATION}, {1285, 1285, IDS_PAX1_DISCONNECT},
    {1286, 1286, IDS_PAX1_START_LIVE},       {1287, 1287, IDS_PAX1_STOP_LIVE},
    {1288, 1288, IDS_PAX1_GET_DTCS},         {1289, 1289, IDS_PAX1_OPEN_PAR},
    {1290, 1290, IDS_PAX1_OPEN_ENM},         {1291, 1291, IDS_PAX1_PAR_ERROR},
    {1292, 1292, IDS_PAX1_ENM_ERROR},        {1293, 1293, IDS_PAX1_GET_SNAPSHOT},
    {1294, 1294, IDS_PAX1_NO_SNAPSHOT},      {1295, 1297, IDS_PAX1_NO_RESPONSE},
    {1299, 1299, IDS_TESTER_COM_IN_USE},     {1300, 1300, IDS_PAX1_AUTO_MODE},
    {1301, 1301, IDS_PAX1_OPEN_TYP},         {1302, 1302, IDS_PAX1_TYP_ERROR},
    {1303, 1303, IDS_PAX1_OPEN_SMT},         {1304, 1304, IDS_PAX1_SMT_ERROR},
};

// The first match wins. The ranges within each table do not overlap, so the order of the rows does
// not matter; keep that when adding one.
template <size_t N> UINT Find(const CodeRange (&table)[N], unsigned code) {
    for (const CodeRange& r : table)
        if (code >= r.first && code <= r.last)
            return r.text;
    return IDS_TESTER_ERROR_RESPONSE;
}

unsigned CodeOf(HRESULT hr) {
    // E_FAIL, 0x80004005, gives 5, which neither table lists.
    return static_cast<unsigned>(hr) & 0xFFF;
}

} // namespace

UINT MapTesterError(long testerType, HRESULT hr) {
    const unsigned code = CodeOf(hr);
    if (testerType == 0)
        return Find(kFennick, code);
    if (testerType == 1 || testerType == 2)
        return Find(kPax1, code);
    return IDS_TESTER_ERROR_RESPONSE;
}

std::wstring BuildErrorText(long testerType, HRESULT hr) {
    std::wstring text = RecordText(MapTesterError(testerType, hr));
    const unsigned code = CodeOf(hr);
    // S_OK, or another HRESULT whose low 12 bits are 0, gets the bare text.
    if (code != 0) {
        const std::wstring format = RecordText(IDS_ERROR_CODE_FORMAT);
        wchar_t suffix[64] = {};
        // The format is our own string table's, with one %4X for the code.
        std::swprintf(suffix, 64, format.c_str(), code);
        text += suffix;
    }
    return text;
}

} // namespace kvlink

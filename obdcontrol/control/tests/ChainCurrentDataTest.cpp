// The Current Data subview of a running snaplist on the real chain (J2534
// simulator with the typical CAN car, QM8800Comm, Vehilink): its Standard
// List shows the simulator's values that change as frames arrive, converts
// them between unit systems, exports them through the control, and a row
// moved to the Bar Chart by the context menu's command becomes a bar window
// above the list.
#include "Capture.h"
#include "ChainCurrentDataFixture.h"

using namespace obdtest;
using namespace obdtest::currentdata;

namespace {

TEST_F(ChainCurrentData, ValuesArriveAndARowBecomesABar) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(FormatWindowsOf(sv).empty()) << "a new snaplist shows the Standard List only";

    // The list repaints its values as the simulator's frames arrive (the
    // engine speed sweeps).
    ::RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const std::vector<COLORREF> first = PixelsOf(list);
    std::vector<COLORREF> later;
    ASSERT_TRUE(PumpUntil(
        [&] {
            later = PixelsOf(list);
            return later != first;
        },
        30000));
    // The row whose value moved.
    RECT lr{};
    ::GetWindowRect(list, &lr);
    const int samplesPerLine = (lr.right - lr.left + 1) / 2;
    size_t moved = 0;
    while (moved < first.size() && first[moved] == later[moved])
        ++moved;
    const int movedY = static_cast<int>(moved) / samplesPerLine * 2;

    // Select that row, open its context menu, choose Bar Chart.
    const LPARAM row = MAKELPARAM(40, movedY);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    ::SendMessageW(list, WM_LBUTTONUP, 0, row);
    PostedMessages posted;
    ::SetTimer(nullptr, 0, 100, CloseMenu);
    ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, row);
    ::SendMessageW(list, WM_RBUTTONUP, 0, row);
    ASSERT_TRUE(PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000));
    EXPECT_TRUE(posted.Has(ControlWindow(), kItemMenu));
    Command(kBarChart);
    ASSERT_TRUE(PumpUntil(
        [&] {
            sv = CurrentDataSubview();
            return sv && FormatWindowsOf(sv).size() == 1;
        },
        20000));
    Pump();
    sv = CurrentDataSubview();
    list = ListOf(sv);
    const std::vector<HWND> bars = FormatWindowsOf(sv);
    ASSERT_EQ(bars.size(), 1u);
    RECT client{};
    ::GetClientRect(sv, &client);
    // One bar: a full-width row at the top, the list below it.
    const RECT bar = RectIn(sv, bars[0]);
    const RECT rest = RectIn(sv, ListWindowOf(sv));
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_GE(bar.bottom - bar.top, 325);
    EXPECT_EQ(rest.top, bar.bottom);
    EXPECT_EQ(rest.bottom, client.bottom);
    EXPECT_EQ(::GetDlgCtrlID(bars[0]), 0) << "format windows carry no control id";
    // The bar shows the moving value too.
    const std::vector<COLORREF> barFirst = PixelsOf(bars[0]);
    EXPECT_TRUE(PumpUntil([&] { return PixelsOf(bars[0]) != barFirst; }, 30000));
}

} // namespace

namespace {

// A snaplist record taken on the chain, loaded back: the Standard List's
// rows (ECU, name, value, unit) export through the control's interface in
// either unit system and print as pages.
TEST_F(ChainCurrentData, TheRecordedListExportsPrintsAndConvertsItsRows) {
    RunSnaplist();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    // Saved after a few rounds of frames: the first repaint can come before
    // the second ECU has answered, and a row without its value yet is saved
    // as "<No Value>".
    std::vector<COLORREF> shown = PixelsOf(list);
    for (int round = 0; round < 4; ++round) {
        ASSERT_TRUE(PumpUntil(
            [&] {
                std::vector<COLORREF> now = PixelsOf(list);
                if (now == shown)
                    return false;
                shown = std::move(now);
                return true;
            },
            30000))
            << "round " << round;
    }
    reporttest::SaveCapture(reporttest::CaptureClient(sv), "chain_currentdata_list");

    SaveAndLoadBack();
    if (HasFatalFailure())
        return;
    // The list's rows under its heading: compare mark, name, value, unit.
    Command(32818); // Metric
    Pump();
    const std::wstring metric = ExportText();
    Command(32817); // English
    Pump();
    const std::wstring english = ExportText();
    if (FILE* f = std::fopen(
            (std::string("Z:") + KV_ARTIFACTS_DIR + "/chain_currentdata_export.txt").c_str(),
            "wb")) {
        const std::string both = Narrow(metric) + "\r\n----\r\n" + Narrow(english);
        std::fwrite(both.data(), 1, both.size(), f);
        std::fclose(f);
    }
    ASSERT_NE(metric.find(L"\r\nCurrent Data\r\n"), std::wstring::npos) << Narrow(metric);
    EXPECT_NE(metric.find(L"\t"
                          L"Current Data\tValue\tUnits\r\n"),
              std::wstring::npos)
        << Narrow(metric);
    // Each ECU's row of a parameter, with a number and the unit system's unit.
    struct Row {
        const wchar_t* name;
        const wchar_t* metricUnit;
        const wchar_t* englishUnit;
    };
    const Row rows[] = {{L"\tVehicle Speed\t", L"\tKm/h", L"\tMPH"},
                        {L"\tECT (", L"C", L"F"},
                        {L"\tBaro Press\t", L"\tkPa", L"\tinHg"}};
    auto linesOf = [](const std::wstring& text, const wchar_t* name) {
        std::vector<std::wstring> lines;
        for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
            const size_t start = text.rfind(L'\n', at) + 1;
            lines.push_back(text.substr(start, text.find(L"\r\n", at) - start));
        }
        return lines;
    };
    auto endsWith = [](const std::wstring& s, const std::wstring& end) {
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    for (const Row& r : rows) {
        const auto metricLines = linesOf(metric, r.name);
        const auto englishLines = linesOf(english, r.name);
        ASSERT_FALSE(metricLines.empty()) << Narrow(r.name) << Narrow(metric);
        ASSERT_EQ(metricLines.size(), englishLines.size()) << Narrow(r.name);
        for (size_t i = 0; i < metricLines.size(); ++i) {
            EXPECT_TRUE(endsWith(metricLines[i], r.metricUnit)) << Narrow(metricLines[i]);
            EXPECT_TRUE(endsWith(englishLines[i], r.englishUnit)) << Narrow(englishLines[i]);
            // name, a number, the unit
            const std::wstring& line = metricLines[i];
            const size_t valueAt = line.find(L'\t', line.find(r.name) + 1) + 1;
            EXPECT_TRUE(valueAt > 0 && iswdigit(line[valueAt])) << Narrow(line);
        }
    }
    EXPECT_GE(linesOf(metric, L"\tVehicle Speed\t").size(), 2u) << "both ECUs' speeds";

    // The pages hold the list's rows.
    kvcom::com_ptr<IDiagnosticPrint> printer;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(printer)});
    ASSERT_EQ(Hr{S_OK}, Hr{printer->BeginPrint()});
    std::wstring printed;
    short more = -1;
    for (long page = 1; page <= 20 && more != 0; ++page) {
        HDC reference = ::GetDC(nullptr);
        HDC dc = ::CreateEnhMetaFileW(reference, nullptr, nullptr, nullptr);
        ::ReleaseDC(nullptr, reference);
        ::SetMapMode(dc, MM_TWIPS);
        long bottom = 0;
        const HRESULT hr =
            printer->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(dc)), page, 1,
                               720, -720, 11520, -15120, &more, &bottom);
        HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
        printed += TextsOf(emf);
        ::DeleteEnhMetaFile(emf);
        ASSERT_EQ(Hr{S_OK}, Hr{hr}) << "page " << page;
    }
    EXPECT_EQ(more, 0);
    EXPECT_EQ(Hr{S_OK}, Hr{printer->EndPrint()});
    for (const wchar_t* text : {L"Vehicle Speed", L"Baro Press", L"MPH", L"inHg"})
        EXPECT_NE(printed.find(text), std::wstring::npos) << Narrow(text) << Narrow(printed);
}

// A car that lost the first request of vehicle speed: the recording's first
// round has no speed, its later rounds do. Loaded back, the list at the
// recording's start shows each ECU's speed as a number, not "<No Value>".
TEST_F(ChainCurrentData, ASpeedFirstAnsweredInTheSecondRoundShowsAfterLoading) {
    UseScenario("fault-drop-first-live-batch.txt");
    RunSnaplist();
    if (HasFatalFailure())
        return;
    PumpUntil([] { return false; }, 1500); // a few more rounds
    SaveAndLoadBack();
    if (HasFatalFailure())
        return;
    Command(32818); // Metric
    Pump();
    const std::wstring text = ExportText();
    const std::wstring name = L"\tVehicle Speed\t";
    int speeds = 0;
    for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, at + 1)) {
        const size_t end = text.find(L"\r\n", at);
        const std::wstring value =
            text.substr(at + name.size(), end == std::wstring::npos ? end : end - at - name.size());
        EXPECT_TRUE(!value.empty() && iswdigit(value[0])) << Narrow(value);
        ++speeds;
    }
    EXPECT_GE(speeds, 2) << "both ECUs' speeds" << Narrow(text);
}

} // namespace

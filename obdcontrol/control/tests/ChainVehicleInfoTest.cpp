// The vehicle information view on the real chain: the simulator's service
// $09 answers as rows per ECU, the text exports, and a column width the user
// dragged kept with the record.
#include "ChainViewFixture.h"

#include "kvcom/Variant.h"

#include <commctrl.h>

using namespace obdtest;

namespace {

constexpr int kInfoPane = 357;
constexpr int kInfoReport = 171;
constexpr WORD kVehicleInfo = 111;

std::vector<std::wstring> Split(const std::wstring& s, const std::wstring& by) {
    std::vector<std::wstring> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(by, from);
        out.push_back(s.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos)
            return out;
        from = at + by.size();
    }
}

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

class ChainVehicleInfo : public ChainViewPanes {
protected:
    // Connects to the scenario's car and shows its vehicle information.
    void ShowInfo(const char* scenario) {
        UseScenario(scenario);
        ConnectToStartView();
        if (HasFatalFailure())
            return;
        events.Clear();
        Command(kVehicleInfo);
        ASSERT_TRUE(PumpUntil([&] { return events.Has(2) && Pane(kInfoPane); }, kLong))
            << SeenSummary();
        Pump();
    }
    HWND Report() const {
        HWND pane = Pane(kInfoPane);
        return pane ? ::GetDlgItem(pane, kInfoReport) : nullptr;
    }
    HWND Header() const {
        HWND report = Report();
        return report ? ::GetWindow(report, GW_CHILD) : nullptr;
    }
    HRESULT ExportText(long format, std::wstring& text) {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        HRESULT hr = control.query(exporter);
        if (FAILED(hr))
            return hr;
        kvcom::unique_variant out;
        hr = exporter->Export(format, out.put());
        if (SUCCEEDED(hr) && out.get()->vt == VT_BSTR)
            text.assign(out.get()->bstrVal, ::SysStringLen(out.get()->bstrVal));
        return hr;
    }
    // Header item widths in display order.
    std::vector<int> Widths() const {
        std::vector<int> out;
        HWND header = Header();
        const int n = static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            HDITEMW item{};
            item.mask = HDI_WIDTH;
            ::SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(&item));
            out.push_back(item.cxy);
        }
        return out;
    }
    void DragDivider(int index, int toX) {
        HWND header = Header();
        RECT r{};
        ::SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&r));
        const int y = (r.top + r.bottom) / 2;
        ::SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 1, y));
        ::SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, y));
        ::SendMessageW(header, WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
        Pump();
    }
    int HeaderLeft(int index) const {
        RECT r{};
        ::SendMessageW(Header(), HDM_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&r));
        return r.left;
    }
};

// The engine ECU of "many-calids" holds 20 calibration ids and two CVNs:
// twenty rows, its VIN and CVNs on the first ones; then the transmission
// ECU's one row.
TEST_F(ChainVehicleInfo, RowsPerEcuForEveryCalibrationIdAndCvn) {
    ShowInfo("many-calids.txt");
    if (HasFatalFailure())
        return;
    HWND report = Report();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(ClassOf(report), L"ReportCtrl");
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtrW(report, GWL_STYLE));
    for (DWORD bit :
         {DWORD{WS_CHILD}, DWORD{WS_VISIBLE}, DWORD{WS_CLIPSIBLINGS}, DWORD{0x80}, DWORD{0x08}})
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    // Between the title bar and the VIN strip, right of the tool bar.
    const RECT place = PlaceOf(report);
    EXPECT_EQ(place.top, 30);
    RECT client{};
    ::GetClientRect(Pane(kInfoPane), &client);
    EXPECT_EQ(place.bottom, client.bottom - 46);
    EXPECT_EQ(place.right, client.right);

    std::wstring text;
    ASSERT_EQ(Hr{S_OK}, Hr{ExportText(3, text)});
    const std::vector<std::wstring> lines = Split(text, L"\r\n");
    ASSERT_EQ(lines.size(), 2u + 20u + 1u) << Narrow(text);
    EXPECT_EQ(lines[0], L"Vehicle Information");
    EXPECT_EQ(lines[1], L"ECU Type\tVIN\tCalibration IDs\tCal Verification Numbers");
    auto fields = [&](std::size_t line) { return Split(lines[line], L"\t"); };
    const auto first = fields(2);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_FALSE(first[0].empty()) << "the ECU's description";
    EXPECT_EQ(first[1], L"1KV0A1B29A1234567");
    EXPECT_EQ(first[2], L"KVECM0901A");
    EXPECT_EQ(first[3], L"1A2B3C4D");
    const auto second = fields(3);
    EXPECT_EQ(second[0], first[0]) << "several ECUs: every row names its ECU";
    EXPECT_EQ(second[1], L"");
    EXPECT_EQ(second[2], L"KVECMOBD01");
    EXPECT_EQ(second[3], L"5E6F7081");
    const auto third = fields(4);
    EXPECT_EQ(third[2], L"KVECMLONG03");
    EXPECT_EQ(third[3], L"") << "no third CVN";
    EXPECT_EQ(fields(21)[2], L"KVECMLONG20");
    const auto tcm = fields(22);
    EXPECT_NE(tcm[0], first[0]);
    EXPECT_EQ(tcm[2], L"KVTCM0902B");
    EXPECT_EQ(tcm[3], L"0BADF00D");

    std::wstring quoted;
    ASSERT_EQ(Hr{S_OK}, Hr{ExportText(5, quoted)});
    EXPECT_EQ(Split(quoted, L"\r\n")[0], L"\"Vehicle Information\"");
    EXPECT_EQ(Split(quoted, L"\r\n")[2].substr(0, 1), L"\"");
    std::wstring none;
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{ExportText(4, none)});
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{ExportText(6, none)});
    SaveScreenshot(ControlWindow(), "vehicle_info_many_calids");
}

// A divider dragged by the user: the width is kept (at least the column's
// minimum), the control's data are modified, a new layout keeps it, and the
// record saved and loaded shows it again.
TEST_F(ChainVehicleInfo, ADraggedColumnWidthIsKeptWithTheRecord) {
    ShowInfo("typical-can.txt");
    if (HasFatalFailure())
        return;
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> clean;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, clean.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(clean.get(), TRUE)});
    const std::vector<int> fitted = Widths();
    ASSERT_EQ(fitted.size(), 4u) << "ECU Type, VIN, Calibration IDs, CVNs";
    // The three info columns share the spare width.
    EXPECT_GT(fitted[1], 100);
    EXPECT_GT(fitted[3], 150);

    // VIN to 180 pixels; the CVN column narrower than its minimum keeps 150.
    DragDivider(1, HeaderLeft(1) + 180);
    EXPECT_EQ(Hr{S_OK}, Hr{persist->IsDirty()}) << "the width is part of the data";
    DragDivider(3, HeaderLeft(3) + 60);
    std::vector<int> now = Widths();
    const int vin = now[1];
    EXPECT_NEAR(vin, 180, 1) << "where the divider was let go";
    EXPECT_EQ(now[3], 150);

    // A new layout (the control made wider) fits only the column not set.
    ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth + 100, kHeight,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    PumpUntil([&] { return Widths()[2] != now[2]; }, 5000);
    const std::vector<int> wider = Widths();
    EXPECT_EQ(wider[1], vin);
    EXPECT_EQ(wider[3], 150);
    EXPECT_GT(wider[2], now[2]) << "calibration ids take the new space";
    SaveScreenshot(ControlWindow(), "vehicle_info_dragged_columns");

    // Saved and loaded: the recorded view shows the kept widths.
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    EXPECT_NE(StreamBytes(record.get()), StreamBytes(clean.get()));
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    ASSERT_TRUE(PumpUntil([&] { return Report() != nullptr && Widths().size() == 4; }, kLong));
    Pump();
    const std::vector<int> loaded = Widths();
    EXPECT_EQ(loaded[1], vin);
    EXPECT_EQ(loaded[3], 150);
    std::wstring text;
    ASSERT_EQ(Hr{S_OK}, Hr{ExportText(3, text)});
    EXPECT_EQ(Split(text, L"\r\n")[0].substr(0, 19), L"Vehicle Information");
    EXPECT_EQ(Split(text, L"\r\n").size(), 5u) << Narrow(text);
}

} // namespace

// The Current Data subview of a running snaplist on the real chain (J2534
// simulator with the typical CAN car, QM8800Comm, Vehilink): its Standard
// List shows the simulator's values that change as frames arrive, converts
// them between unit systems, exports them through the control, and a row
// moved to the Bar Chart by the context menu's command becomes a bar window
// above the list.
#include "Capture.h"
#include "ChainCurrentDataFixture.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayRead.h"
#include "kvtesting/Artifacts.h"
#include "obdcore/ComRecordStream.h"
#include "obdsnaplists/SnaplistConfig.h"

#include <olectl.h>

#include <algorithm>
#include <mutex>

using namespace obdtest;
using namespace obdtest::currentdata;

namespace {

constexpr ULONG kEcm = 0x7E8;
constexpr ULONG kTcm = 0x7E9;
constexpr std::int32_t kCoolant = 28, kSpeed = 40, kBaro = 93;

struct Answer {
    ULONG ecu;
    std::int32_t ddp;
    const char* name;
};

// Which of the wanted answers the data server has handed over with its
// current data results. Read on the server's event thread right after the
// control's own sink (advised before this one) has fetched the same values
// into a frame of its recording.
class DeliveredAnswers : public IDispatch {
public:
    DeliveredAnswers(IJ1979Data* server, std::vector<std::int32_t> requested,
                     std::vector<Answer> wanted)
        : m_server(server), m_requested(std::move(requested)), m_wanted(std::move(wanted)),
          m_held(m_wanted.size(), false) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID_IJ1979DataEvents)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // It lives on the test's stack and outlives its advice.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (id != DATAEV_OnCurrentData)
            return S_OK;
        for (size_t i = 0; i < m_wanted.size(); ++i) {
            const auto at = std::find(m_requested.begin(), m_requested.end(), m_wanted[i].ddp);
            if (at != m_requested.end() &&
                Valid(m_wanted[i].ecu, static_cast<LONG>(at - m_requested.begin()))) {
                std::lock_guard<std::mutex> g(m_lock);
                m_held[i] = true;
            }
        }
        return S_OK;
    }
    // The names of the wanted answers not handed over yet; empty once all were.
    std::string Missing() const {
        std::lock_guard<std::mutex> g(m_lock);
        std::string missing;
        for (size_t i = 0; i < m_wanted.size(); ++i)
            if (!m_held[i])
                missing += std::string(missing.empty() ? "" : ", ") + m_wanted[i].name;
        return missing;
    }

private:
    // The state the server gives the index of its requested list for the ECU.
    bool Valid(ULONG ecu, LONG index) const {
        kvcom::unique_safearray states, values;
        if (FAILED(m_server->GetCurrentDDPValuesByECU(ecu, states.put(), values.put())) ||
            !states.get())
            return false;
        std::vector<kvcom::SafeArrayElement> list;
        if (FAILED(kvcom::ReadSafeArray(states.get(), list)) ||
            static_cast<size_t>(index) >= list.size())
            return false;
        kvcom::SafeArrayElement& e = list[static_cast<size_t>(index)];
        if (!e.isVariant)
            return e.number != 0;
        kvcom::unique_variant number;
        return SUCCEEDED(::VariantChangeType(number.put(), e.variant.get(), 0, VT_I4)) &&
               number.get()->lVal != 0;
    }

    IJ1979Data* m_server;
    const std::vector<std::int32_t> m_requested;
    const std::vector<Answer> m_wanted;
    mutable std::mutex m_lock;
    std::vector<bool> m_held;
};

class ChainCurrentDataRecording : public ChainCurrentData {
protected:
    // The DDPs the control asks the data server for in the snaplist's runs,
    // in the order the server answers them: taken from the record of a first
    // run, which its save ends.
    std::vector<std::int32_t> RequestedDdps() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        kvcom::com_ptr<IStream> stream;
        std::unique_ptr<obdcontrol::CObdRecord> record;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
        if (!persist || !stream || FAILED(persist->Save(stream.get(), TRUE)))
            return {};
        StreamBytes(stream.get()); // back to its start
        EXPECT_EQ(Hr{S_OK},
                  Hr{obdcontrol::LoadObdRecord(
                      stream.get(), [] { return std::make_unique<obdcontrol::CSnaplistConfig>(); },
                      record)});
        return record ? record->snaplistDataSet.dataSet.requestedDdps : std::vector<std::int32_t>{};
    }
    // Runs the snaplist until the recording holds every wanted answer: each
    // was handed over with a current data result, and the control has since
    // taken the frames waiting for its window (a new-frames message came
    // after the last of them). A first run names the requested DDPs; the
    // recorded run is on a new connection, which loads the car afresh.
    void RunUntilRecorded(std::vector<Answer> wanted) {
        RunSnaplist();
        if (HasFatalFailure())
            return;
        const std::vector<std::int32_t> requested = RequestedDdps();
        ASSERT_FALSE(requested.empty());
        ASSERT_EQ(Hr{S_OK}, Hr{control->DisconnectFromVehicle()});
        ASSERT_TRUE(PumpUntil([&] { return !Connected(); }, kLong));

        DeliveredAnswers delivered(data.get(), requested, std::move(wanted));
        kvcom::com_ptr<IConnectionPointContainer> container;
        ASSERT_EQ(Hr{S_OK}, Hr{data.query(container)});
        kvcom::com_ptr<IConnectionPoint> point;
        ASSERT_EQ(Hr{S_OK}, Hr{container->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())});
        DWORD cookie = 0;
        ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&delivered, &cookie)});
        NewFramesTaken frames(ControlWindow());
        RunSnaplist();
        int framesWhenHeld = -1;
        const bool recorded = !HasFatalFailure() &&
                              PumpUntil(
                                  [&] {
                                      if (framesWhenHeld < 0 && delivered.Missing().empty())
                                          framesWhenHeld = frames.Taken();
                                      return framesWhenHeld >= 0 && frames.Taken() > framesWhenHeld;
                                  },
                                  kLong);
        point->Unadvise(cookie);
        ASSERT_TRUE(recorded) << "the recording lacks " << delivered.Missing() << SeenSummary();
    }
};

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

// The reviewed record's pane gives its picture (export format 1) on the
// chain, its bar titled with the parameter's short name: a packed DIB of the subview's format
// windows, the bar made in the live run drawn in it as the screen shows it, the face colour
// RGB(214, 211, 206) wherever no window stands.
TEST_F(ChainCurrentDataRecording, TheReviewedPaneExportsItsPictureWithTheBarDrawn) {
    RunUntilRecorded({{kEcm, kSpeed, "ECM speed"}});
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    int movedY = 0;
    ASSERT_TRUE(MovingRow(list, &movedY));
    const LPARAM row = MAKELPARAM(40, movedY);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    ::SendMessageW(list, WM_LBUTTONUP, 0, row);
    PostedMessages posted;
    ::SetTimer(nullptr, 0, 100, CloseMenu);
    ::SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, row);
    ::SendMessageW(list, WM_RBUTTONUP, 0, row);
    ASSERT_TRUE(PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000));
    Command(kBarChart);
    ASSERT_TRUE(PumpUntil(
        [&] {
            sv = CurrentDataSubview();
            return sv && FormatWindowsOf(sv).size() == 1;
        },
        20000));
    SaveAndLoadBack();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PumpUntil(
        [&] {
            sv = CurrentDataSubview();
            return sv && FormatWindowsOf(sv).size() == 1;
        },
        kLong))
        << "the record keeps its bar";
    Pump();
    const HWND bar = FormatWindowsOf(sv)[0];
    // The bar's title, as the window hands it to its control's scale caption.
    HWND host = ::GetWindow(bar, GW_CHILD); // the control's host window
    ASSERT_NE(host, nullptr);
    auto* unknown = reinterpret_cast<IUnknown*>(
        ::SendMessageW(host, ::RegisterWindowMessageW(L"WM_ATLGETCONTROL"), 0, 0));
    ASSERT_NE(unknown, nullptr);
    kvcom::com_ptr<IDispatch> barControl;
    ASSERT_EQ(Hr{S_OK}, Hr{unknown->QueryInterface(IID_IDispatch, barControl.put_void())});
    DISPPARAMS none{};
    kvcom::unique_variant scale, caption;
    ASSERT_EQ(Hr{S_OK}, Hr{barControl->Invoke(258, IID_NULL, 0x400, DISPATCH_PROPERTYGET, &none,
                                              scale.put(), nullptr, nullptr)});
    ASSERT_EQ(scale.get()->vt, VT_DISPATCH);
    ASSERT_EQ(Hr{S_OK}, Hr{scale.get()->pdispVal->Invoke(DISPID_CAPTION, IID_NULL, 0x400,
                                                         DISPATCH_PROPERTYGET, &none, caption.put(),
                                                         nullptr, nullptr)});
    ASSERT_EQ(caption.get()->vt, VT_BSTR);
    const std::wstring title = caption.get()->bstrVal;
    // Neither the ECU id nor the ECU type column is shown: the short name alone.
    EXPECT_EQ(title, L"Vehicle Speed") << Narrow(title);
    ::RedrawWindow(sv, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    const RECT place = RectIn(sv, bar);
    const reporttest::Capture screen = reporttest::CaptureClient(bar);

    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant formats;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    std::vector<LONG> offered;
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::ReadSafeArray(formats.get()->parray, {VT_I4}, offered)});
    ASSERT_NE(std::find(offered.begin(), offered.end(), 1), offered.end()) << "format 1 offered";
    kvcom::unique_variant image;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(1, image.put())});
    ASSERT_EQ(image.get()->vt, VT_I4);
    HGLOBAL block = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(image.get()->lVal));
    const auto* dib = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(block));
    ASSERT_NE(dib, nullptr);
    ASSERT_GE(dib->biBitCount, 24);
    EXPECT_EQ(dib->biWidth, place.right);
    EXPECT_EQ(std::abs(dib->biHeight), place.bottom);
    auto pixel = [&](int x, int y) {
        const auto* bits = reinterpret_cast<const BYTE*>(dib) + dib->biSize;
        const int stride = ((dib->biWidth * dib->biBitCount + 31) / 32) * 4;
        const int r = dib->biHeight > 0 ? dib->biHeight - 1 - y : y;
        const BYTE* p = bits + r * stride + x * (dib->biBitCount / 8);
        return RGB(p[2], p[1], p[0]);
    };
    int same = 0, checked = 0, drawn = 0;
    for (int y = 0; y < place.bottom - place.top && y < std::abs(dib->biHeight); y += 3)
        for (int x = 0; x < place.right - place.left && x < dib->biWidth; x += 3) {
            ++checked;
            same += pixel(place.left + x, place.top + y) == screen.At(x, y);
            drawn += pixel(place.left + x, place.top + y) != RGB(214, 211, 206);
        }
    EXPECT_GT(same, checked * 9 / 10) << "the bar's window as the screen shows it";
    EXPECT_GT(drawn, 100) << "the bar is drawn, not only the face colour";
    ::GlobalUnlock(block);
    ::GlobalFree(block);
}

// A snaplist record taken on the chain, loaded back: the Standard List's
// rows (ECU, name, value, unit) export through the control's interface in
// either unit system and print as pages.
TEST_F(ChainCurrentDataRecording, TheRecordedListExportsPrintsAndConvertsItsRows) {
    // Saved once the recording holds every row's value: the first frames can
    // come before an ECU has answered, and a row without its value yet is
    // saved as "<No Value>".
    RunUntilRecorded({{kEcm, kSpeed, "ECM speed"},
                      {kEcm, kCoolant, "ECM coolant"},
                      {kEcm, kBaro, "ECM barometric pressure"},
                      {kTcm, kSpeed, "TCM speed"},
                      {kTcm, kCoolant, "TCM coolant"}});
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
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
    if (FILE* f = std::fopen(kvtest::ArtifactPath("chain_currentdata_export.txt").c_str(), "wb")) {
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
TEST_F(ChainCurrentDataRecording, ASpeedFirstAnsweredInTheSecondRoundShowsAfterLoading) {
    UseScenario("fault-drop-first-live-batch.txt");
    // Until a later round has brought each ECU's speed into the recording.
    RunUntilRecorded({{kEcm, kSpeed, "ECM speed"}, {kTcm, kSpeed, "TCM speed"}});
    if (HasFatalFailure())
        return;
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

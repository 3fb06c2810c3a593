// The vehicle health view's subviews on the real chain (J2534 simulator with
// the typical CAN car, QM8800Comm, Vehilink): what the subview pane shows
// after a health retrieval, the context menu a right click opens, and the
// record's text export and pages through the control's own contract. A
// screenshot of the pane is kept in the run's artifacts folder.
#include "ChainFixture.h"

#include "kvcom/Variant.h"
#include "kvtesting/Artifacts.h"

#include <string>

using namespace obdtest;

namespace {

constexpr int kDataPane = 230;
constexpr UINT kItemsMenu = 1167;
constexpr UINT kItemMenu = 1168;
constexpr UINT kMenuClosed = 1170;
constexpr int kWidth = 900, kHeight = 720;

std::wstring ClassOf(HWND w) {
    wchar_t name[64] = {};
    ::GetClassNameW(w, name, 64);
    return name;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const wchar_t* cls) {
    std::vector<HWND> out;
    for (HWND w = ::GetWindow(parent, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (ClassOf(w) == cls)
            out.push_back(w);
    return out;
}

RECT ScreenRectOf(HWND w) {
    RECT rc{};
    ::GetWindowRect(w, &rc);
    return rc;
}

// A window's pixels as the screen shows them, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> bgr;
    COLORREF At(int x, int y) const {
        const std::uint32_t p = bgr[static_cast<size_t>(y * width + x)];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The rows on which the colour appears.
    std::vector<int> RowsOf(COLORREF colour) const {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == colour) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
};

Pixels Capture(HWND window, const char* saveAs = nullptr) {
    const RECT rc = ScreenRectOf(window);
    Pixels px;
    px.width = rc.right - rc.left;
    px.height = rc.bottom - rc.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = px.width;
    bi.bmiHeader.biHeight = -px.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, px.width, px.height, screen, rc.left, rc.top, SRCCOPY);
    ::GdiFlush();
    const auto* p = static_cast<const std::uint32_t*>(bits);
    px.bgr.assign(p, p + static_cast<size_t>(px.width * px.height));
    if (saveAs) {
        const std::string path = kvtest::ArtifactPath(std::string(saveAs) + ".bmp");
        HANDLE f =
            ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (f != INVALID_HANDLE_VALUE) {
            const DWORD bytes = static_cast<DWORD>(px.width * px.height * 4);
            BITMAPFILEHEADER fh{};
            fh.bfType = 0x4D42;
            fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
            fh.bfSize = fh.bfOffBits + bytes;
            DWORD n = 0;
            ::WriteFile(f, &fh, sizeof fh, &n, nullptr);
            ::WriteFile(f, &bi.bmiHeader, sizeof bi.bmiHeader, &n, nullptr);
            ::WriteFile(f, bits, bytes, &n, nullptr);
            ::CloseHandle(f);
        }
    }
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return px;
}

// What the context menu held while it was open.
struct MenuProbe {
    static MenuProbe& Current() {
        static MenuProbe probe;
        return probe;
    }
    bool opened = false;
    std::vector<std::pair<UINT, bool>> subviews; // command, checked
    UINT selectEcusState = 0;
    bool unitsNone = false;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        if (!popup)
            return;
        ::KillTimer(nullptr, id);
        MenuProbe& p = Current();
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
        p.opened = menu != nullptr;
        if (menu) {
            p.selectEcusState = ::GetMenuState(menu, 32803, MF_BYCOMMAND);
            p.unitsNone = ::GetMenuState(menu, 32781, MF_BYCOMMAND) != static_cast<UINT>(-1);
            if (HMENU sub = ::GetSubMenu(menu, 1))
                for (int i = 0; i < ::GetMenuItemCount(sub); ++i)
                    p.subviews.emplace_back(::GetMenuItemID(sub, i),
                                            (::GetMenuState(sub, i, MF_BYPOSITION) & MF_CHECKED) !=
                                                0);
        }
        ::EndMenu();
    }
};

// Messages posted on this thread to the private range.
struct PostedMessages {
    static std::vector<MSG>& Seen() {
        static std::vector<MSG> seen;
        return seen;
    }
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code >= 0 && wParam == PM_REMOVE) {
            const MSG& m = *reinterpret_cast<const MSG*>(lParam);
            if (m.message >= WM_USER + 100 && m.message <= WM_USER + 182)
                Seen().push_back(m);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    PostedMessages() {
        Seen().clear();
        hook = ::SetWindowsHookExW(WH_GETMESSAGE, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PostedMessages() {
        if (hook)
            ::UnhookWindowsHookEx(hook);
    }
    bool Has(HWND to, UINT msg) const {
        for (const MSG& m : Seen())
            if (m.hwnd == to && m.message == msg)
                return true;
        return false;
    }
    HHOOK hook = nullptr;
};

int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* r, int, LPARAM data) {
    if (r->iType == EMR_EXTTEXTOUTW) {
        const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(r);
        const auto* chars = reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(r) +
                                                             t->emrtext.offString);
        auto* text = reinterpret_cast<std::wstring*>(data);
        text->append(chars, t->emrtext.nChars);
        text->push_back(L'|');
    }
    return 1;
}

// The texts an enhanced metafile draws, in record order.
std::wstring TextsOf(HENHMETAFILE emf) {
    std::wstring out;
    ::EnumEnhMetaFile(nullptr, emf, CollectText, &out, nullptr);
    return out;
}

struct Page {
    std::wstring texts;
    std::vector<BYTE> bits;
    short more = 0;
};

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

class ChainSubviews : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        if (HasFatalFailure())
            return;
        // The top-level window around the host grows with it, so that all of
        // the control is on the screen for the screenshot.
        RECT outer{0, 0, kWidth, kHeight};
        ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongW(frame, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongW(frame, GWL_EXSTYLE)));
        ::SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(host, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }
    HWND DataPane() const {
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::GetDlgCtrlID(w) == kDataPane && ::IsWindowVisible(w))
                return w;
        return nullptr;
    }
    HWND SubviewPane() const {
        HWND data = DataPane();
        std::vector<HWND> panes =
            data ? ChildrenOfClass(data, L"KvSubviewPane") : std::vector<HWND>{};
        return panes.size() == 1 ? panes[0] : nullptr;
    }
    // The subviews from top to bottom, each with its report list.
    std::vector<HWND> Subviews() const {
        HWND pane = SubviewPane();
        std::vector<HWND> views = pane ? ChildrenOfClass(pane, L"KvSubview") : std::vector<HWND>{};
        std::sort(views.begin(), views.end(),
                  [](HWND a, HWND b) { return ScreenRectOf(a).top < ScreenRectOf(b).top; });
        return views;
    }
    static HWND ListOf(HWND subview) {
        std::vector<HWND> lists = ChildrenOfClass(subview, L"ReportCtrl");
        return lists.size() == 1 ? lists[0] : nullptr;
    }
    static int ListId(HWND subview) {
        HWND list = ListOf(subview);
        return list ? ::GetDlgCtrlID(list) : 0;
    }
    void ShowHealth() {
        Connect();
        ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
        ASSERT_TRUE(PumpUntil([&] { return SubviewPane() != nullptr; }, kLong));
        // Show Detail: the ECU ID and ECU Type columns come with it.
        Command(32785);
        PumpUntil([] { return false; }, 600);
    }
};

constexpr int kDtcList = 158, kEvaluationList = 159, kResultsList = 167, kTrackingList = 169;

// After a health retrieval the pane stacks the subviews with the DTCs first;
// the first ECU's confirmed codes are drawn in red, its pending code in blue
// below them, the second ECU's confirmed code in red again.
TEST_F(ChainSubviews, HealthRetrievalFillsTheSubviewPane) {
    ShowHealth();
    const std::vector<HWND> views = Subviews();
    ASSERT_GE(views.size(), 4u);
    std::vector<int> ids;
    for (HWND v : views)
        if (ListId(v))
            ids.push_back(ListId(v));
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), kDtcList) << "DTCs always come first";
    auto position = [&](int id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
    EXPECT_LT(position(kDtcList), position(kEvaluationList));
    EXPECT_LT(position(kEvaluationList), position(kResultsList));
    EXPECT_LT(position(kResultsList), position(kTrackingList));
    EXPECT_LT(position(kTrackingList), static_cast<std::ptrdiff_t>(ids.size()));

    HWND dtcList = ListOf(views.front());
    ASSERT_NE(dtcList, nullptr);
    ::RedrawWindow(SubviewPane(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    Capture(SubviewPane(), "subview_pane_health");
    const Pixels px = Capture(dtcList);
    const std::vector<int> red = px.RowsOf(RGB(255, 0, 0));
    const std::vector<int> blue = px.RowsOf(RGB(0, 0, 255));
    ASSERT_FALSE(red.empty()) << "confirmed codes in red";
    ASSERT_FALSE(blue.empty()) << "the pending code in blue";
    // Red rows above the blue band (the first ECU's confirmed codes) and below
    // it (the second ECU's P0715).
    EXPECT_LT(red.front(), blue.front());
    EXPECT_GT(red.back(), blue.back());
}

// A right click on the DTC list posts 1167 to the control, whose popup holds
// the Subviews submenu with the shown subviews checked and "Select ECUs..."
// enabled for the two ECUs.
TEST_F(ChainSubviews, RightClickOpensTheControlsPopup) {
    ShowHealth();
    const std::vector<HWND> views = Subviews();
    ASSERT_FALSE(views.empty());
    HWND dtcList = ListOf(views.front());
    ASSERT_NE(dtcList, nullptr);
    PostedMessages posted;
    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, MenuProbe::Tick);
    ::SendMessageW(dtcList, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 30));
    ::SendMessageW(dtcList, WM_RBUTTONUP, 0, MAKELPARAM(30, 30));
    ASSERT_TRUE(PumpUntil([&] { return posted.Has(ControlWindow(), kMenuClosed); }, 20000));
    EXPECT_TRUE(posted.Has(ControlWindow(), kItemsMenu));
    const MenuProbe& probe = MenuProbe::Current();
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.selectEcusState & MF_GRAYED, 0u) << "two ECUs";
    ASSERT_FALSE(probe.subviews.empty());
    EXPECT_EQ(probe.subviews.front(), (std::pair<UINT, bool>{113, true}));
    const std::vector<UINT> order{113, 32800, 114, 115, 116, 32799, 32801, 32802};
    std::vector<UINT> listed;
    for (const auto& [id, checked] : probe.subviews)
        listed.push_back(id);
    std::vector<UINT> expected;
    for (UINT id : order)
        if (std::find(listed.begin(), listed.end(), id) != listed.end())
            expected.push_back(id);
    EXPECT_EQ(listed, expected) << "menu order";
    for (UINT id : {116u, 32799u, 32802u})
        EXPECT_NE(std::find(probe.subviews.begin(), probe.subviews.end(),
                            std::pair<UINT, bool>{id, true}),
                  probe.subviews.end())
            << id << " listed and checked";

    // A right click on a test result selects it and asks for the item's
    // popup (1168): "OBD Monitor", whose units submenu offers nothing.
    HWND results = nullptr;
    for (HWND v : views)
        if (ListId(v) == kResultsList)
            results = ListOf(v);
    ASSERT_NE(results, nullptr);
    PostedMessages again;
    MenuProbe::Current() = MenuProbe{};
    ::SetTimer(nullptr, 0, 100, MenuProbe::Tick);
    ::SendMessageW(results, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(60, 30));
    ::SendMessageW(results, WM_RBUTTONUP, 0, MAKELPARAM(60, 30));
    ASSERT_TRUE(PumpUntil([&] { return again.Has(ControlWindow(), kMenuClosed); }, 20000));
    EXPECT_TRUE(again.Has(ControlWindow(), kItemMenu));
    EXPECT_FALSE(again.Has(ControlWindow(), kItemsMenu));
    EXPECT_TRUE(MenuProbe::Current().opened);
    EXPECT_TRUE(MenuProbe::Current().unitsNone) << "the OBD Monitor popup";
}

// The record, loaded back, exports the frame's title and then the shown
// subviews' texts, one line end between two; its pages start each subview
// on a new page, and a page printed again is the same page.
// The freeze-frame and current-data blocks of a text export, in order: each
// subview's block starts with its title, a line without a tab.
std::vector<std::wstring> DataBlocks(IDiagnosticExport& exporter, bool withFreezeFrame = true) {
    kvcom::unique_variant text;
    std::vector<std::wstring> blocks;
    if (FAILED(exporter.Export(3, text.put())) || text.get()->vt != VT_BSTR)
        return blocks;
    const std::wstring all(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
    bool keep = false;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = all.size();
        const std::wstring line = all.substr(start, end - start);
        start = end + 2;
        if (!line.empty() && line.find(L'\t') == std::wstring::npos) {
            keep = line.rfind(L"Current Data", 0) == 0 ||
                   (withFreezeFrame && line.rfind(L"Freeze Frame", 0) == 0);
            if (keep)
                blocks.emplace_back();
        }
        if (keep)
            blocks.back() += line + L"\n";
    }
    return blocks;
}

// A subview shown or hidden and a single subview by double click re-lay the
// pane out; what the retrieval read stays in the freeze frames and the
// current data all along.
TEST_F(ChainSubviews, ShowingAndHidingSubviewsKeepsTheReadData) {
    ShowHealth();
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    const std::vector<std::wstring> read = DataBlocks(*exporter.get());
    // The engine's freeze frame (the first) and the current data hold rows.
    ASSERT_GE(read.size(), 2u);
    EXPECT_NE(read.front().find(L"P0301"), std::wstring::npos) << Narrow(read.front());
    EXPECT_EQ(read.back().find(L"<No Items to Display>"), std::wstring::npos)
        << Narrow(read.back());
    std::vector<std::wstring> currentData;
    for (const std::wstring& block : read)
        if (block.rfind(L"Current Data", 0) == 0)
            currentData.push_back(block);
    ASSERT_EQ(currentData.size(), 1u);
    const std::vector<HWND> bars = ChildrenOfClass(DataPane(), L"KvObdViewToolBar");
    ASSERT_EQ(bars.size(), 1u);
    HWND bar = bars.front();
    constexpr UINT kSpecificResults = 117, kCurrentData = 114;
    const auto press = [&](UINT button) {
        const size_t before = Subviews().size();
        ::SendMessageW(bar, WM_COMMAND, button, 0);
        return PumpUntil([&] { return Subviews().size() != before; }, kLong);
    };
    ASSERT_TRUE(press(kSpecificResults)) << "hidden";
    EXPECT_EQ(DataBlocks(*exporter.get()), read) << "Specific Results hidden";
    ASSERT_TRUE(press(kSpecificResults)) << "shown";
    EXPECT_EQ(DataBlocks(*exporter.get()), read) << "Specific Results shown";
    // A double click: the current data alone, then every subview again.
    const size_t all = Subviews().size();
    ::SendMessageW(bar, WM_COMMAND, kCurrentData, 0);
    ::SendMessageW(bar, WM_COMMAND, kCurrentData, 0);
    ASSERT_TRUE(PumpUntil([&] { return Subviews().size() == 1; }, kLong));
    EXPECT_EQ(DataBlocks(*exporter.get()), DataBlocks(*exporter.get(), false))
        << "no freeze frame shown";
    EXPECT_EQ(DataBlocks(*exporter.get(), false), currentData) << "the current data alone";
    ::SendMessageW(bar, WM_COMMAND, 235, 0); // Select All
    ASSERT_TRUE(PumpUntil([&] { return Subviews().size() >= all; }, kLong));
    EXPECT_EQ(DataBlocks(*exporter.get()), read) << "every subview again";
    // The control resized, as full screen does.
    ::SetWindowPos(ControlWindow(), nullptr, 0, 0, kWidth + 200, kHeight + 150,
                   SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_EQ(DataBlocks(*exporter.get()), read) << "resized";
}

TEST_F(ChainSubviews, TheRecordExportsAndPrintsItsSubviews) {
    kvcom::com_ptr<IDiagnosticExport> exporter;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(exporter)});
    kvcom::unique_variant none;
    EXPECT_EQ(Hr{E_FAIL}, Hr{exporter->Export(1, none.put())}) << "nothing shown";

    ShowHealth();
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    LARGE_INTEGER zero{};
    record->Seek(zero, STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    ASSERT_TRUE(PumpUntil([&] { return Subviews().size() >= 4; }, kLong));
    Pump();
    // Showing the record changes nothing in it.
    kvcom::com_ptr<IStream> resaved;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, resaved.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(resaved.get(), TRUE)});
    EXPECT_EQ(StreamBytes(resaved.get()), StreamBytes(record.get()));

    kvcom::unique_variant formats;
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(formats.put())});
    ASSERT_EQ(formats.get()->vt, VT_ARRAY | VT_I4);
    std::vector<LONG> offered;
    for (LONG i = 0; i < static_cast<LONG>(formats.get()->parray->rgsabound[0].cElements); ++i) {
        LONG f = 0;
        ::SafeArrayGetElement(formats.get()->parray, &i, &f);
        offered.push_back(f);
    }
    // The freeze frame's current-data subview over the record's valid data
    // adds the two recorded-data formats.
    EXPECT_EQ(offered, (std::vector<LONG>{3, 5, 4, 6}));
    kvcom::unique_variant text;
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(2, text.put())}) << "never accepted";
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{exporter->Export(1, text.put())}) << "not offered";
    ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(3, text.put())});
    ASSERT_EQ(text.get()->vt, VT_BSTR);
    const std::wstring all(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
    const std::string shown = Narrow(all);
    if (FILE* f = std::fopen(kvtest::ArtifactPath("subview_export.txt").c_str(), "wb")) {
        std::fwrite(shown.data(), 1, shown.size(), f);
        std::fclose(f);
    }
    // The title line carries the record's time.
    EXPECT_EQ(all.rfind(L"Vehicle Health (", 0), 0u) << shown;
    EXPECT_NE(all.find(L")\r\n"), std::wstring::npos) << shown;
    EXPECT_LT(all.find(L")\r\n"), all.find(L"Trouble Codes")) << shown;
    // Every row with its ECU ID and type; the FF mark on the freeze frame's
    // code only; the scenario's counters and results.
    for (const wchar_t* line : {
             L"$07E8\tEngine\tP0301\tFF\tMisfire Detected\tConfirmed\t",
             L"$07E8\tEngine\tP0420\t\tCatalyst System Efficiency Below Threshold\tConfirmed\t",
             L"$07E8\tEngine\tP0171\t\tSystem Too Lean\tPending\t",
             L"$07E9\tPowertrain\tP0715\t\tInput/Turbine Speed Sensor 'A' Circuit\tConfirmed\t",
             L"$07E8\tEngine\tCatalyst Monitor Bank 1\t98\tCATCOMP1\t120\tCATCOND1\t81 %\r\n",
             L"$07E8\tEngine\tEVAP Monitor\t0\tEVAPCOMP\t0\tEVAPCOND\t0 %",
             L"$07E8\tEngine\t$21: Catalyst Monitor Bank 1\t$21\t$81\t$81\t80\t65535\t112\tcount\t"
             L"Passed\r\n",
         })
        EXPECT_NE(all.find(line), std::wstring::npos) << Narrow(line) << "\n" << shown;
    // Each subview's title follows one empty line, in the display order.
    size_t last = 0;
    for (const wchar_t* title : {L"Trouble Codes", L"OBD Evaluations", L"Specific Results",
                                 L"In-Use Performance Tracking"}) {
        const size_t at = all.find(title, last);
        ASSERT_NE(at, std::wstring::npos) << Narrow(title) << "\n" << shown;
        last = at;
    }
    EXPECT_EQ(all.find(L"\r\n\r\n\r\n"), std::wstring::npos) << "one line end between two";

    kvcom::com_ptr<IDiagnosticPrint> printer;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(printer)});
    ASSERT_EQ(Hr{S_OK}, Hr{printer->BeginPrint()});
    auto print = [&](long number, Page& page) {
        HDC reference = ::GetDC(nullptr);
        HDC dc = ::CreateEnhMetaFileW(reference, nullptr, nullptr, nullptr);
        ::ReleaseDC(nullptr, reference);
        // A letter page in twips, as the live views print: y grows upwards.
        ::SetMapMode(dc, MM_TWIPS);
        long bottom = 0;
        const HRESULT hr =
            printer->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(dc)), number, 1,
                               720, -720, 11520, -15120, &page.more, &bottom);
        HENHMETAFILE emf = ::CloseEnhMetaFile(dc);
        page.texts = TextsOf(emf);
        page.bits.resize(::GetEnhMetaFileBits(emf, 0, nullptr));
        ::GetEnhMetaFileBits(emf, static_cast<UINT>(page.bits.size()), page.bits.data());
        ::DeleteEnhMetaFile(emf);
        return hr;
    };
    std::vector<Page> pages;
    for (long n = 1; n <= 30; ++n) {
        Page page;
        ASSERT_EQ(Hr{S_OK}, Hr{print(n, page)}) << "page " << n;
        pages.push_back(page);
        if (page.more == 0)
            break;
        EXPECT_EQ(page.more, -1);
    }
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages.back().more, 0);
    EXPECT_NE(pages[0].texts.find(L"P0301"), std::wstring::npos) << Narrow(pages[0].texts);
    // Each list's caption on a page of its own, in the display order.
    std::vector<size_t> pageOf;
    for (const wchar_t* caption : {L"Trouble Codes", L"OBD Evaluations", L"Monitor ID (MID)",
                                   L"In-Use Performance Tracking"}) {
        size_t found = pages.size();
        for (size_t i = 0; i < pages.size() && found == pages.size(); ++i)
            if (pages[i].texts.find(caption) != std::wstring::npos)
                found = i;
        ASSERT_LT(found, pages.size()) << Narrow(caption);
        EXPECT_TRUE(pageOf.empty() || found > pageOf.back()) << Narrow(caption);
        pageOf.push_back(found);
    }
    // No page holds the DTC list together with another subview's list; the
    // freeze frame names its code P0301 too, so the list is known by its
    // description.
    for (size_t i = 1; i < pages.size(); ++i)
        EXPECT_EQ(pages[i].texts.find(L"Misfire Detected"), std::wstring::npos) << "page " << i + 1;
    Page again;
    ASSERT_EQ(Hr{S_OK}, Hr{print(2, again)});
    EXPECT_EQ(again.more, pages[1].more);
    EXPECT_EQ(again.texts, pages[1].texts);
    EXPECT_EQ(Hr{S_OK}, Hr{printer->EndPrint()});
}

} // namespace

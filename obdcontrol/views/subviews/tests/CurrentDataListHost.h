// A subview of the tests' own that makes one current-data list the way the
// Current Data subview does, inside a stand-in pane window, over a data set
// filled with canned frames of two ECUs.
#pragma once

#include "Capture.h"
#include "CurrentDataView.h"
#include "Subview.h"

#include "obdcore/DdpInfoFactory.h"
#include "obdcore/EngineeringUnits.h"
#include "obdcore/ValueTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

using namespace obdcontrol;

namespace datalisttest {

inline constexpr std::int32_t kRpm = 39;   // float, 0.25 rpm per count
inline constexpr std::int32_t kEct = 28;   // float, unit choice degC / degF
inline constexpr std::int32_t kLoad = 37;  // another float with its own unit list
inline constexpr std::int32_t kSpeed = 38; // a unit list unlike kLoad's
inline constexpr std::uint32_t kEcm = 0x7E8, kTcm = 0x7E9;

// Handles the messages already waiting for this thread and returns as soon as the queue is empty,
// so it never blocks the way a GetMessage loop would. Posted messages reach their windows only
// when something like this runs; a test that reads posted results must call it first.
inline void Pump() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

struct Posted {
    UINT msg;
    WPARAM wParam;
};

class PaneStandIn : public kvatl::CWindowImpl<PaneStandIn> {
public:
    std::vector<Posted> posted;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT& lResult,
                              DWORD) override {
        // The range covers 1124 to 1206, since WM_USER is 1024. A message inside it is recorded
        // and swallowed with result 0; any other goes on to default handling.
        if (msg >= WM_USER + 100 && msg <= WM_USER + 182) {
            posted.push_back({msg, wParam});
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    int Count(UINT msg, WPARAM wParam) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise, so a message with the right number
        // but another wParam does not count.
        for (const auto& p : posted)
            n += p.msg == msg && p.wParam == wParam;
        return n;
    }
};

class Controller : public ISubviewController {
public:
    HWND window = nullptr;
    CViewSettings settings;
    CEcuList ecus;
    int modified = 0;
    HWND GetControllerWindow() override { return window; }
    bool IsCanVehicle() override { return true; }
    CViewSettings& GetViewSettings() override { return settings; }
    CEcuList& GetEcuList() override { return ecus; }
    HRESULT IsSupports20ElementIpt(BOOL* s) override {
        *s = FALSE;
        return S_OK;
    }
    void SetModified() override { ++modified; }
};

class Config : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// The test subview: its list fills it; the messages the list hands on to
// its owner (map 16) are counted.
class ListSubview : public CSubview {
public:
    ListSubview(kvatl::CMessageMap* pane, ISubviewController& controller, const Config& config,
                CObdDataSet& dataSet, int requestKind, std::uint32_t ecuId, CWString title)
        : CSubview(1, pane, controller, config, dataSet, 0), m_kind(requestKind), m_ecu(ecuId),
          m_title(std::move(title)) {}
    ~ListSubview() override {
        // The window goes first, while the list object behind it still exists; the member is freed
        // after this body. IsWindow guards against a child window that was already destroyed
        // together with its parent.
        if (list && list->m_hWnd && ::IsWindow(list->m_hWnd))
            ::DestroyWindow(list->m_hWnd);
    }

    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        // Tested before the message numbers, so a WM_SIZE or WM_CREATE arriving through this map
        // is merely counted and can't run the branches below. FALSE leaves the message unhandled.
        if (mapId == 16) {
            ++toOwner;
            return FALSE;
        }
        if (msg == WM_CREATE) {
            // A freeze frame has format lists per ECU, looked up by m_ecu. Other request kinds
            // share the one current-data set, and for them the ECU ID plays no part in this
            // choice.
            CFormatItemLists* lists =
                m_kind == kKindFreezeFrame
                    ? m_dataSet.viewState.subviewState.FindFreezeFrameFormats(m_ecu)
                    : &m_dataSet.viewState.subviewState.currentDataFormats;
            list = std::make_unique<CCurrentDataView>(
                this, m_config, m_controller, m_dataSet, ::GetParent(m_hWnd), this, 1, m_kind,
                m_ecu, &m_dataSet.viewState.currentDataLayout, lists, m_title,
                CWString(static_cast<unsigned int>(IDS_SV_NO_ITEMS)));
            RECT rc{};
            ::GetClientRect(m_hWnd, &rc);
            list->Create(m_hWnd, rc, nullptr, WS_CHILD | WS_VISIBLE);
            // Zero lets the window creation go on; -1 from WM_CREATE would cancel it.
            lResult = 0;
            return TRUE;
        }
        // A size message that comes before the list has its window is left to default handling.
        // Otherwise the list gets its new size and layout first, and its window is moved to match
        // afterwards.
        if (msg == WM_SIZE && list && list->m_hWnd) {
            const int w = LOWORD(lParam), h = HIWORD(lParam);
            list->SetSize(w, h);
            list->UpdateLayout();
            ::MoveWindow(list->m_hWnd, 0, 0, w, h, TRUE);
            lResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    int GetRequiredWidth() override { return list ? list->GetMinWidth() : 0; }
    void GetHeights(int width, int* minimum, int* preferred) override {
        // Without a list both outputs stay as the caller left them, so callers should set them
        // beforehand.
        if (list)
            list->GetHeights(width, minimum, preferred);
    }
    int GetSubviewNumber() override { return 0; }
    void UpdateData() override {
        if (list)
            list->UpdateData();
    }
    void InvalidateLayout() override {}
    void InvalidateHeights() override {}
    void Refresh() override {}
    void Rebuild() override {}
    void OnSettingsReset() override {}
    void ApplyColumnWidths() override {}
    void OnSortChanged() override {}
    void OnLiveMode() override {}

    std::unique_ptr<CCurrentDataView> list;
    int toOwner = 0;

private:
    int m_kind;
    std::uint32_t m_ecu;
    CWString m_title;
};

// Two ECUs (or one) with their DDPs, a data set started on a snaplist of
// `ddps`, and frames added by the test.
struct ListHost {
    // Member order matters: members are destroyed in reverse, so the subview, which is built on
    // references to the controller, config and data set, is gone before them.
    Controller controller;
    Config config;
    CObdDataSet ds;
    PaneStandIn pane;
    std::unique_ptr<ListSubview> subview;

    void AddEcu(std::uint32_t id, const wchar_t* name, std::vector<std::int32_t> ddps) {
        controller.ecus.Add(id, 0, 0, name);
        controller.ecus.Find(id)->supportedDdps = std::move(ddps);
    }
    void Start(std::vector<std::int32_t> ddps) {
        // Texts and unit tables are loaded before the DDP infos are built, and the infos are in
        // place before the data set starts. A DDP missing from the table ends this function alone,
        // not the calling test, and leaves the data set unstarted.
        LoadSharedValueTexts();
        BuildUnitTables();
        for (std::int32_t d : ddps) {
            auto info = CreateDdpInfoFromTable(d, true);
            ASSERT_NE(info, nullptr) << d;
            ds.AddDdpInfo(d, std::move(info));
        }
        ds.SetOwner(nullptr, &controller.ecus);
        config.kind = 1;
        config.mode = kConfigModeSnaplist;
        config.currentDataDdps = ddps;
        ds.Start(config, nullptr, nullptr);
    }
    CDdpInfo& Info(std::int32_t ddp) { return *ds.ddpInfoMap.at(ddp); }
    // The data server's raw form of a float DDP's value: the float's bits.
    static std::uint32_t FloatRaw(double value) {
        // Narrowed to float before its bits are copied, so 1.0 gives 0x3F800000. Copying the bytes
        // avoids reading a float through an integer pointer.
        const float f = static_cast<float>(value);
        std::uint32_t raw = 0;
        std::memcpy(&raw, &f, sizeof raw);
        return raw;
    }
    // One current-data frame: per ECU its (DDP, value) pairs.
    void AddFrame(std::int32_t time,
                  std::vector<std::pair<std::uint32_t, std::vector<std::pair<int, double>>>> ecus) {
        auto f = std::make_unique<CResultFrame>();
        f->timeStamp = time;
        for (auto& [ecu, values] : ecus) {
            auto set = std::make_unique<CCurrentDataSet>(16);
            for (auto [ddp, value] : values)
                set->Add(ddp, FloatRaw(value));
            f->AddEcuSet(ecu, std::move(set));
        }
        ds.AddFrame(f);
    }
    void Show(int width = 560, int height = 260, int kind = kKindCurrentData,
              std::uint32_t ecu = 0) {
        // Width and height are those of the frame, caption and border included. The room for the
        // subview is smaller and is read back from the client area.
        pane.Create(nullptr, RECT{20, 20, 20 + width, 20 + height}, "current data",
                    WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
        controller.window = pane.m_hWnd;
        subview = std::make_unique<ListSubview>(nullptr, controller, config, ds, kind, ecu,
                                                CWString(L"Current Data"));
        RECT rc{};
        ::GetClientRect(pane.m_hWnd, &rc);
        // Creation with an empty rectangle makes the list through WM_CREATE; the move that follows
        // sends the WM_SIZE that gives the list its real size and layout.
        subview->Create(pane.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        ::MoveWindow(subview->m_hWnd, 0, 0, rc.right, rc.bottom, TRUE);
        Pump();
    }
    CCurrentDataView& List() { return *subview->list; }
    CReportCtrl& Report() { return *subview->list->Report(); }
    // The row (item) whose parameter and ECU ID cells read so.
    int RowOf(std::uint32_t ecu, std::int32_t ddp) {
        CReportCtrl& r = Report();
        for (int i = 0; i < r.GetItemCount(); ++i) {
            // The row's item data holds a CDataItem pointer, or 0 for a row without an item, hence
            // the null check. The first match wins and -1 means no such row.
            auto* item = reinterpret_cast<CDataItem*>(r.GetItemData(i));
            if (item && item->ecuId == ecu && item->itemId == ddp)
                return i;
        }
        return -1;
    }
    CWString Cell(int item, CCurrentDataView::Column c) {
        const int id = List().ColumnId(c);
        // A negative ID means the column is not shown. The marker text lets a test tell a hidden
        // column from a shown but empty cell.
        return id < 0 ? CWString(L"<hidden>") : Report().GetItemText(item, id);
    }
    ~ListHost() {
        // The subview's window and then its object go before the pane, so the pane's destruction
        // no longer finds this child. The final pump clears messages still queued.
        if (subview && subview->m_hWnd && ::IsWindow(subview->m_hWnd))
            ::DestroyWindow(subview->m_hWnd);
        subview.reset();
        if (pane.m_hWnd && ::IsWindow(pane.m_hWnd))
            ::DestroyWindow(pane.m_hWnd);
        Pump();
    }
};

} // namespace datalisttest

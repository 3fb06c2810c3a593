#include "VehicleInfoView.h"

#include "DataFrameIds.h"
#include "ControlMessages.h"
#include "SharedBitmaps.h"

#include "kvatlwin/Module.h"
#include "obdshared/ComHelpers.h"
#include "obdsnaplists/CsvWriter.h"

#include <algorithm>

namespace obdcontrol {

namespace {

constexpr unsigned int kNoValueTextId = 250;
constexpr unsigned int kNotSupportedTextId = 362;
constexpr unsigned int kNoTestResultsTextId = 392;
constexpr unsigned int kInvalidTextId = 293;
constexpr unsigned int kHeadingEcuId = 248;
constexpr unsigned int kHeadingEcuType = 325;
constexpr unsigned int kHeadingVin = 440;
constexpr unsigned int kHeadingCalids = 441;
constexpr unsigned int kHeadingCvns = 442;
constexpr unsigned int kBackTip = 144;
constexpr UINT kTitleStill = 390;

constexpr UINT kBackCommand = 112;
constexpr UINT kVehicleInfoCommand = 111;

constexpr COLORREF kCellBackground = RGB(223, 235, 255);
constexpr COLORREF kTableColour = RGB(206, 224, 255);
constexpr DWORD kReportStyleBits = 0x80 | 0x08;
constexpr DWORD kColumnFormat = 0x84000;
constexpr int kTitleHeight = 30;
constexpr int kStripHeight = 46;

// Info types of service $09 the table shows.
constexpr int kInfoVin = 0;
constexpr int kInfoCalid = 1;
constexpr int kInfoCvn = 2;

constexpr int kMinimum[CVehicleInfoView::kColumnCount] = {65, 100, 100, 100, 150};
constexpr unsigned int kHeading[CVehicleInfoView::kColumnCount] = {
    kHeadingEcuId, kHeadingEcuType, kHeadingVin, kHeadingCalids, kHeadingCvns};

// The column layout record: [0] modified, [1..3] VIN, CALID and CVN widths,
// [4..6] their set flags.
constexpr std::size_t kLayoutWidth = 1;
constexpr std::size_t kLayoutSet = 4;

} // namespace

CVehicleInfoView::CVehicleInfoView(HWND owner, IViewPaneHost& host, CEcuList& ecus,
                                   CVehicleInfoColumnLayout& layout, bool live)
    : CPaneWindow(IDD_VEHICLE_INFO_VIEW, owner, host), m_ecus(ecus), m_layout(layout),
      m_viewSettings(host.GetViewSettings()), m_live(live), m_noValueText(kNoValueTextId),
      m_notSupportedText(kNotSupportedTextId), m_noTestResultsText(kNoTestResultsTextId),
      m_invalidText(kInvalidTextId) {
    m_columnId.fill(-1);
}

CVehicleInfoView::~CVehicleInfoView() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

// ---- Children.

void CVehicleInfoView::DestroyReport() {
    if (m_report && m_report->m_hWnd && ::IsWindow(m_report->m_hWnd))
        ::DestroyWindow(m_report->m_hWnd);
    m_report.reset();
    m_rowsBuilt = false;
}

void CVehicleInfoView::DestroyChildren() {
    DestroyReport();
    m_titleBar.reset();
    m_vinStrip.reset();
    if (m_toolBar) {
        if (m_toolBar->m_hWnd && ::IsWindow(m_toolBar->m_hWnd))
            ::DestroyWindow(m_toolBar->m_hWnd);
        m_toolBar->RemoveAllButtons();
        m_toolBar.reset();
    }
}

void CVehicleInfoView::BuildTitle() {
    m_title = CWString(static_cast<unsigned int>(IDS_VIEW_VEHICLE_INFORMATION));
    const DATE time = Host().RecordTime();
    SYSTEMTIME st{};
    if (time > 0 && ::VariantTimeToSystemTime(time, &st)) {
        CWString text;
        FormatSystemTime(st, text);
        m_title += L" (";
        m_title += text;
        m_title += L")";
    }
}

void CVehicleInfoView::OnInit() {
    BuildTitle();
    m_titleBar = std::make_unique<CViewTitleBar>(this, Host(), m_live);
    if (m_titleBar->Create(m_hWnd)) {
        m_titleBar->SetText(m_title);
        m_titleBar->SetBitmap(SharedBitmap(kTitleStill));
    }
    m_vinStrip = std::make_unique<CVinProtocolStrip>(this);
    m_vinStrip->Create(m_hWnd);
    m_toolBar = std::make_unique<CViewToolBar>(this);
    if (m_toolBar->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        if (m_live) {
            m_toolBar->AddButton(module, SharedBitmap(231), SharedBitmap(232), kBackCommand,
                                 IDS_BACK, kBackTip, CViewToolBar::kButton);
        } else {
            m_toolBar->AddButton(module, SharedBitmap(226), SharedBitmap(227), kVehicleInfoCommand,
                                 IDS_VEHICLE_INFO_BUTTON, IDS_VEHICLE_INFO_TIP,
                                 CViewToolBar::kButton);
            m_toolBar->SetButtonChecked(kVehicleInfoCommand, TRUE);
        }
    }
    CreateReport();
}

void CVehicleInfoView::UpdateStatusTexts() {
    if (m_vinStrip)
        m_vinStrip->SetTexts(Host().GetVinText(), Host().GetProtocolText());
}

void CVehicleInfoView::DisableCommands() {
    if (m_toolBar)
        m_toolBar->DisableAllButtons();
}

void CVehicleInfoView::OnConnectionChanged() {
    if (m_toolBar)
        m_toolBar->EnableAllButtons();
}

// ---- Columns.

void CVehicleInfoView::ReadColumnSwitches() {
    m_shown[kEcuId] = m_viewSettings.showEcuIdColumn != 0;
    m_ecuTypeSwitch = m_viewSettings.showEcuTypeColumn != 0;
    m_shown[kEcuType] = m_ecuTypeSwitch || m_ecus.Count() >= 1;
    m_shown[kVin] = m_shown[kCalids] = m_shown[kCvns] = true;
}

void CVehicleInfoView::ReadColumnLayout() {
    std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
    m_viewSettings.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
    m_width[kEcuId] = idW;
    m_width[kEcuType] = typeW;
    m_widthSet[kEcuId] = idSet;
    m_widthSet[kEcuType] = typeSet;
    for (int i = 0; i < 3; ++i) {
        m_width[kVin + i] = m_layout.values[kLayoutWidth + static_cast<std::size_t>(i)];
        m_widthSet[kVin + i] = m_layout.values[kLayoutSet + static_cast<std::size_t>(i)];
    }
    m_shown[kEcuType] = m_ecuTypeSwitch || m_ecus.Count() >= 1;
}

void CVehicleInfoView::StoreColumnLayout() {
    for (int i = 0; i < 3; ++i) {
        m_layout.values[kLayoutWidth + static_cast<std::size_t>(i)] = m_width[kVin + i];
        m_layout.values[kLayoutSet + static_cast<std::size_t>(i)] = m_widthSet[kVin + i];
    }
    m_viewSettings.SetEcuColumnWidths(m_width[kEcuId], m_width[kEcuType], m_widthSet[kEcuId],
                                      m_widthSet[kEcuType]);
}

void CVehicleInfoView::FitColumnWidths(int available) {
    int counted = 0;
    for (Column c : {kVin, kCalids, kCvns}) {
        if (!m_widthSet[c]) {
            m_width[c] = kMinimum[c];
            ++counted;
        }
    }
    int sum = m_width[kVin] + m_width[kCalids] + m_width[kCvns];
    if (m_shown[kEcuId])
        sum += m_width[kEcuId];
    if (m_shown[kEcuType])
        sum += m_width[kEcuType];
    if (counted == 0)
        return;
    const int share = (available - sum) / counted;
    if (share <= 0)
        return;
    for (Column c : {kVin, kCalids, kCvns}) {
        if (!m_widthSet[c])
            m_width[c] += share;
    }
}

void CVehicleInfoView::SetColumnWidths() {
    for (int c = 0; c < kColumnCount; ++c) {
        if (m_columnId[c] >= 0)
            m_report->SetColumnWidth(m_columnId[c], m_width[c]);
    }
}

// ---- The table.

void CVehicleInfoView::CreateReport() {
    ReadColumnSwitches();
    ReadColumnLayout();
    m_anyInfoSupported = false;
    for (CEcuRecord* ecu = m_ecus.GetFirstEx(); ecu; ecu = m_ecus.GetNextOther()) {
        if (ecu->IsVehicleInfoSupported(kInfoVin) || ecu->IsVehicleInfoSupported(kInfoCalid) ||
            ecu->IsVehicleInfoSupported(kInfoCvn))
            m_anyInfoSupported = true;
    }
    auto report = std::make_unique<COwnerRoutedReportCtrl>(this, kReportMap);
    if (!report->Create(m_hWnd, m_reportRect, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kReportStyleBits, 0, kReportId))
        return;
    m_report = std::move(report);
    m_report->SetBackgroundColor(kCellBackground);
    m_report->AddColor(kTableColour);
    const CWString& empty = m_anyInfoSupported ? m_noTestResultsText : m_notSupportedText;
    m_report->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(empty.c_str()));
    m_columnId.fill(-1);
    int id = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!m_shown[c])
            continue;
        ReportColumn column;
        column.format = kColumnFormat;
        column.caption = CWString(kHeading[c]);
        column.width = m_width[c];
        column.minWidth = kMinimum[c];
        if (m_report->InsertColumn(id, column) < 0)
            continue;
        m_report->ActivateColumn(id, id);
        m_columnId[c] = id++;
    }
    const WPARAM font = reinterpret_cast<WPARAM>(GetCaptionFont());
    ::SendMessageW(m_report->m_hWnd, WM_SETFONT, font, TRUE);
    if (CReportHeaderCtrl* header = m_report->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, TRUE);
    m_report->SetRedraw(false);
    BuildRows();
}

void CVehicleInfoView::MoveReport() {
    ::SetWindowPos(m_report->m_hWnd, nullptr, m_reportRect.left, m_reportRect.top,
                   m_reportRect.right - m_reportRect.left, m_reportRect.bottom - m_reportRect.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void CVehicleInfoView::BuildRows() {
    UpdateStatusTexts();
    if (!m_report || m_reportRect.right - m_reportRect.left <= 0)
        return;
    m_report->SetRedraw(false);
    m_report->DeleteAllItems();
    ReadColumnSwitches();
    ReadColumnLayout();
    FitColumnWidths(m_reportRect.right - m_reportRect.left);
    StoreColumnLayout();
    SetColumnWidths();
    const bool multi = m_ecus.Count() > 1;
    std::vector<CEcuRecord*> order;
    for (CEcuRecord* e = m_ecus.GetFirstEx(); e; e = m_ecus.GetNextOther())
        order.push_back(e);
    for (CEcuRecord* ecu : order) {
        if (!ecu->includedInViews)
            continue;
        CWString idText;
        ecu->FormatEcuId(idText);
        std::size_t j = 0, k = 0;
        for (int r = 1;; ++r) {
            const int row = m_report->AddItem(L"");
            if (row < 0)
                break;
            const auto cell = [&](Column c, const CWString& text) {
                if (m_columnId[c] >= 0)
                    m_report->SetItemText(row, m_columnId[c], text.c_str());
            };
            const bool label = r == 1 || multi;
            cell(kEcuId, label ? idText : CWString());
            cell(kEcuType, label ? ecu->description : CWString());
            if (r == 1) {
                if (ecu->IsVehicleInfoSupported(kInfoVin))
                    cell(kVin, ecu->vin.empty() ? m_noValueText : ecu->vin);
                else
                    cell(kVin, m_notSupportedText);
            }
            if (j < ecu->calibrationIds.size()) {
                cell(kCalids, CalibrationIdText(ecu->calibrationIds[j++], m_invalidText));
            } else if (r == 1) {
                cell(kCalids,
                     ecu->IsVehicleInfoSupported(kInfoCalid) ? m_noValueText : m_notSupportedText);
            }
            if (k < ecu->cvns.size()) {
                cell(kCvns, CvnText(ecu->cvns[k++]));
            } else if (r == 1) {
                cell(kCvns,
                     ecu->IsVehicleInfoSupported(kInfoCvn) ? m_noValueText : m_notSupportedText);
            }
            if (j >= ecu->calibrationIds.size() && k >= ecu->cvns.size())
                break;
        }
    }
    if (m_report->GetItemCount() > 0)
        m_report->RecalcTotalHeight();
    ::ShowWindow(m_report->m_hWnd, SW_SHOW);
    m_report->SetRedraw(true);
    MoveReport();
    m_rowsBuilt = true;
}

void CVehicleInfoView::RefreshRows() {
    m_rowsBuilt = false;
    BuildRows();
}

void CVehicleInfoView::RecreateReport() {
    DestroyReport();
    if (m_hWnd)
        CreateReport();
}

void CVehicleInfoView::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0)
        return;
    const int W = GetToolBarWidth();
    m_reportRect = RECT{W, kTitleHeight, w, h - kStripHeight};
    m_titleRect = RECT{W, 0, w, kTitleHeight};
    if (m_titleBar && m_titleBar->m_hWnd) {
        ::MoveWindow(m_titleBar->m_hWnd, W, 0, w - W, kTitleHeight, TRUE);
        ::ShowWindow(m_titleBar->m_hWnd, SW_SHOW);
    }
    if (m_toolBar && m_toolBar->m_hWnd) {
        ::MoveWindow(m_toolBar->m_hWnd, 0, 0, W, h, TRUE);
        ::ShowWindow(m_toolBar->m_hWnd, SW_SHOW);
    }
    if (m_vinStrip && m_vinStrip->m_hWnd) {
        ::MoveWindow(m_vinStrip->m_hWnd, W, h - kStripHeight, w - W, kStripHeight, TRUE);
        ::ShowWindow(m_vinStrip->m_hWnd, SW_SHOW);
    }
    if (!m_report)
        return;
    if (!m_rowsBuilt) {
        BuildRows();
        return;
    }
    m_report->SetRedraw(false);
    ReadColumnLayout();
    FitColumnWidths(m_reportRect.right - m_reportRect.left);
    StoreColumnLayout();
    SetColumnWidths();
    m_report->SetRedraw(true);
    MoveReport();
    ::InvalidateRect(m_report->m_hWnd, nullptr, TRUE);
    ::SetFocus(m_report->m_hWnd);
}

void CVehicleInfoView::OnColumnResized(NMHDR* hdr) {
    HDITEMW item{};
    item.mask = HDI_WIDTH | HDI_LPARAM;
    const int index = reinterpret_cast<NMHEADERW*>(hdr)->iItem;
    if (!::SendMessageW(hdr->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(&item)))
        return;
    const int id = static_cast<int>(item.lParam);
    Column column = kColumnCount;
    if (m_shown[kEcuId] && id == m_columnId[kEcuId])
        column = kEcuId;
    else if (m_ecuTypeSwitch && id == m_columnId[kEcuType])
        column = kEcuType;
    else if (id == m_columnId[kVin])
        column = kVin;
    else if (id == m_columnId[kCalids])
        column = kCalids;
    else if (id == m_columnId[kCvns])
        column = kCvns;
    if (column == kColumnCount || id < 0 || item.cxy == m_width[column])
        return;
    m_widthSet[column] = 1;
    m_width[column] = std::max(item.cxy, kMinimum[column]);
    StoreColumnLayout();
    Host().SetModified();
}

// ---- Export and printing.

void CVehicleInfoView::GetExportFormats(std::vector<std::int32_t>& formats) const {
    if (!m_rowsBuilt)
        return;
    formats.push_back(3);
    formats.push_back(5);
}

HRESULT CVehicleInfoView::Export(long format, VARIANT* out) {
    if (format != 3 && format != 5)
        return E_INVALIDARG;
    if (!m_rowsBuilt || !m_report)
        return E_FAIL;
    if (!out)
        return E_POINTER;
    CCsvWriter writer(1000, 1000, format == 3 ? TRUE : FALSE);
    writer.WriteField(m_title);
    writer.Append(writer.LineEnd());
    const HRESULT hr = WriteReportCtrlCsv(m_report.get(), &writer);
    if (FAILED(hr))
        return hr;
    BSTR text = nullptr;
    const HRESULT got = writer.GetText(&text);
    if (FAILED(got))
        return got;
    ::VariantClear(out);
    out->vt = VT_BSTR;
    out->bstrVal = text;
    return hr;
}

HRESULT CVehicleInfoView::BeginPrint() {
    const HRESULT hr = m_printer.BeginPrint(m_report.get());
    if (SUCCEEDED(hr)) {
        for (Column c : {kVin, kCalids, kCvns}) {
            if (m_columnId[c] >= 0)
                m_printer.InvalidateRow(m_columnId[c]);
        }
    }
    return hr;
}

HRESULT CVehicleInfoView::PrintPage(HDC hdc, long page, long shrink, long left, long top,
                                    long right, long bottom, short* pageState, long* usedBottom) {
    int used = 0;
    const HRESULT hr = m_printer.PrintPage(hdc, page, static_cast<short>(shrink), left, top, right,
                                           bottom, pageState, &used);
    if (usedBottom)
        *usedBottom = used;
    return hr;
}

// ---- Messages.

BOOL CVehicleInfoView::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    if (mapId == kReportMap) {
        // The end of a divider drag is kept, then left to the list as well.
        if (msg == WM_NOTIFY) {
            auto* hdr = reinterpret_cast<NMHDR*>(lParam);
            if (hdr->code == HDN_ENDTRACKA || hdr->code == HDN_ENDTRACKW)
                OnColumnResized(hdr);
        }
        return FALSE;
    }
    if (mapId != 0)
        return PassToControl(msg, wParam, lParam, lResult);
    switch (msg) {
    case WM_INITDIALOG:
        OnInit();
        lResult = TRUE;
        return TRUE;
    case WM_SIZE:
        RecalcLayout();
        lResult = 0;
        return TRUE;
    case WM_SETFOCUS:
        lResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        lResult = 1;
        return TRUE;
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (m_report && hdr->hwndFrom == m_report->m_hWnd &&
            static_cast<int>(hdr->code) == kRnRightClick) {
            ::PostMessageW(Owner(), WM_OBD_VEHICLE_INFO_MENU, 0, 0);
            lResult = 0;
            return TRUE;
        }
        break;
    }
    case WM_OBD_TITLE_RIGHT_CLICK:
    case WM_OBD_VIN_STRIP_RIGHT_CLICK:
        ::PostMessageW(Owner(), WM_OBD_VEHICLE_INFO_MENU, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyChildren();
        DeleteCaptionFont();
        return FALSE;
    default:
        break;
    }
    return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

} // namespace obdcontrol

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
constexpr UINT kVinStripRightClick = 1186;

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
    : CPaneWindow(IDD_VEHICLE_INFO_VIEW, owner, host), ecus_(ecus), layout_(layout),
      viewSettings_(host.GetViewSettings()), live_(live), noValueText_(kNoValueTextId),
      notSupportedText_(kNotSupportedTextId), noTestResultsText_(kNoTestResultsTextId),
      invalidText_(kInvalidTextId) {
    columnId_.fill(-1);
}

CVehicleInfoView::~CVehicleInfoView() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

// ---- Children.

void CVehicleInfoView::DestroyReport() {
    if (report_ && report_->m_hWnd && ::IsWindow(report_->m_hWnd))
        ::DestroyWindow(report_->m_hWnd);
    report_.reset();
    rowsBuilt_ = false;
}

void CVehicleInfoView::DestroyChildren() {
    DestroyReport();
    titleBar_.reset();
    vinStrip_.reset();
    if (toolBar_) {
        if (toolBar_->m_hWnd && ::IsWindow(toolBar_->m_hWnd))
            ::DestroyWindow(toolBar_->m_hWnd);
        toolBar_->RemoveAllButtons();
        toolBar_.reset();
    }
}

void CVehicleInfoView::BuildTitle() {
    title_ = CWString(static_cast<unsigned int>(IDS_VIEW_VEHICLE_INFORMATION));
    const DATE time = Host().RecordTime();
    SYSTEMTIME st{};
    if (time > 0 && ::VariantTimeToSystemTime(time, &st)) {
        CWString text;
        FormatSystemTime(st, text);
        title_ += L" (";
        title_ += text;
        title_ += L")";
    }
}

void CVehicleInfoView::OnInit() {
    BuildTitle();
    titleBar_ = std::make_unique<CViewTitleBar>(this, Host(), live_);
    if (titleBar_->Create(m_hWnd)) {
        titleBar_->SetText(title_);
        titleBar_->SetBitmap(SharedBitmap(kTitleStill));
    }
    vinStrip_ = std::make_unique<CVinProtocolStrip>(this);
    vinStrip_->Create(m_hWnd);
    toolBar_ = std::make_unique<CViewToolBar>(this);
    if (toolBar_->CreateBar(m_hWnd)) {
        HINSTANCE module = kvatl::ModuleInstance();
        if (live_) {
            toolBar_->AddButton(module, SharedBitmap(231), SharedBitmap(232), kBackCommand,
                                IDS_BACK, kBackTip, CViewToolBar::kButton);
        } else {
            toolBar_->AddButton(module, SharedBitmap(226), SharedBitmap(227), kVehicleInfoCommand,
                                IDS_VEHICLE_INFO_BUTTON, IDS_VEHICLE_INFO_TIP,
                                CViewToolBar::kButton);
            toolBar_->SetButtonChecked(kVehicleInfoCommand, TRUE);
        }
    }
    CreateReport();
}

void CVehicleInfoView::UpdateStatusTexts() {
    if (vinStrip_)
        vinStrip_->SetTexts(Host().GetVinText(), Host().GetProtocolText());
}

void CVehicleInfoView::DisableCommands() {
    if (toolBar_)
        toolBar_->DisableAllButtons();
}

void CVehicleInfoView::OnConnectionChanged() {
    if (toolBar_)
        toolBar_->EnableAllButtons();
}

// ---- Columns.

void CVehicleInfoView::ReadColumnSwitches() {
    shown_[kEcuId] = viewSettings_.showEcuIdColumn != 0;
    ecuTypeSwitch_ = viewSettings_.showEcuTypeColumn != 0;
    shown_[kEcuType] = ecuTypeSwitch_ || ecus_.Count() >= 1;
    shown_[kVin] = shown_[kCalids] = shown_[kCvns] = true;
}

void CVehicleInfoView::ReadColumnLayout() {
    std::int32_t idW = 0, typeW = 0, idSet = 0, typeSet = 0;
    viewSettings_.GetEcuColumnWidths(idW, typeW, idSet, typeSet);
    width_[kEcuId] = idW;
    width_[kEcuType] = typeW;
    widthSet_[kEcuId] = idSet;
    widthSet_[kEcuType] = typeSet;
    for (int i = 0; i < 3; ++i) {
        width_[kVin + i] = layout_.values[kLayoutWidth + static_cast<std::size_t>(i)];
        widthSet_[kVin + i] = layout_.values[kLayoutSet + static_cast<std::size_t>(i)];
    }
    shown_[kEcuType] = ecuTypeSwitch_ || ecus_.Count() >= 1;
}

void CVehicleInfoView::StoreColumnLayout() {
    for (int i = 0; i < 3; ++i) {
        layout_.values[kLayoutWidth + static_cast<std::size_t>(i)] = width_[kVin + i];
        layout_.values[kLayoutSet + static_cast<std::size_t>(i)] = widthSet_[kVin + i];
    }
    viewSettings_.SetEcuColumnWidths(width_[kEcuId], width_[kEcuType], widthSet_[kEcuId],
                                     widthSet_[kEcuType]);
}

void CVehicleInfoView::FitColumnWidths(int available) {
    int counted = 0;
    for (Column c : {kVin, kCalids, kCvns}) {
        if (!widthSet_[c]) {
            width_[c] = kMinimum[c];
            ++counted;
        }
    }
    int sum = width_[kVin] + width_[kCalids] + width_[kCvns];
    if (shown_[kEcuId])
        sum += width_[kEcuId];
    if (shown_[kEcuType])
        sum += width_[kEcuType];
    if (counted == 0)
        return;
    const int share = (available - sum) / counted;
    if (share <= 0)
        return;
    for (Column c : {kVin, kCalids, kCvns}) {
        if (!widthSet_[c])
            width_[c] += share;
    }
}

void CVehicleInfoView::SetColumnWidths() {
    for (int c = 0; c < kColumnCount; ++c) {
        if (columnId_[c] >= 0)
            report_->SetColumnWidth(columnId_[c], width_[c]);
    }
}

// ---- The table.

void CVehicleInfoView::CreateReport() {
    ReadColumnSwitches();
    ReadColumnLayout();
    anyInfoSupported_ = false;
    for (CEcuRecord* ecu = ecus_.GetFirstEx(); ecu; ecu = ecus_.GetNextOther()) {
        if (ecu->IsVehicleInfoSupported(kInfoVin) || ecu->IsVehicleInfoSupported(kInfoCalid) ||
            ecu->IsVehicleInfoSupported(kInfoCvn))
            anyInfoSupported_ = true;
    }
    auto report = std::make_unique<COwnerRoutedReportCtrl>(this, kReportMap);
    if (!report->Create(m_hWnd, reportRect_, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | kReportStyleBits, 0, kReportId))
        return;
    report_ = std::move(report);
    report_->SetBackgroundColor(kCellBackground);
    report_->AddColor(kTableColour);
    const CWString& empty = anyInfoSupported_ ? noTestResultsText_ : notSupportedText_;
    report_->SetOption(kRoEmptyText, reinterpret_cast<DWORD>(empty.c_str()));
    columnId_.fill(-1);
    int id = 0;
    for (int c = 0; c < kColumnCount; ++c) {
        if (!shown_[c])
            continue;
        ReportColumn column;
        column.format = kColumnFormat;
        column.caption = CWString(kHeading[c]);
        column.width = width_[c];
        column.minWidth = kMinimum[c];
        if (report_->InsertColumn(id, column) < 0)
            continue;
        report_->ActivateColumn(id, id);
        columnId_[c] = id++;
    }
    const WPARAM font = reinterpret_cast<WPARAM>(GetCaptionFont());
    ::SendMessageW(report_->m_hWnd, WM_SETFONT, font, TRUE);
    if (CReportHeaderCtrl* header = report_->GetHeaderCtrl())
        ::SendMessageW(header->m_hWnd, WM_SETFONT, font, TRUE);
    report_->SetRedraw(false);
    BuildRows();
}

void CVehicleInfoView::MoveReport() {
    ::SetWindowPos(report_->m_hWnd, nullptr, reportRect_.left, reportRect_.top,
                   reportRect_.right - reportRect_.left, reportRect_.bottom - reportRect_.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSENDCHANGING);
}

void CVehicleInfoView::BuildRows() {
    UpdateStatusTexts();
    if (!report_ || reportRect_.right - reportRect_.left <= 0)
        return;
    report_->SetRedraw(false);
    report_->DeleteAllItems();
    ReadColumnSwitches();
    ReadColumnLayout();
    FitColumnWidths(reportRect_.right - reportRect_.left);
    StoreColumnLayout();
    SetColumnWidths();
    const bool multi = ecus_.Count() > 1;
    std::vector<CEcuRecord*> order;
    for (CEcuRecord* e = ecus_.GetFirstEx(); e; e = ecus_.GetNextOther())
        order.push_back(e);
    for (CEcuRecord* ecu : order) {
        if (!ecu->includedInViews)
            continue;
        CWString idText;
        ecu->FormatEcuId(idText);
        std::size_t j = 0, k = 0;
        for (int r = 1;; ++r) {
            const int row = report_->AddItem(L"");
            if (row < 0)
                break;
            const auto cell = [&](Column c, const CWString& text) {
                if (columnId_[c] >= 0)
                    report_->SetItemText(row, columnId_[c], text.c_str());
            };
            const bool label = r == 1 || multi;
            cell(kEcuId, label ? idText : CWString());
            cell(kEcuType, label ? ecu->description : CWString());
            if (r == 1) {
                if (ecu->IsVehicleInfoSupported(kInfoVin))
                    cell(kVin, ecu->vin.empty() ? noValueText_ : ecu->vin);
                else
                    cell(kVin, notSupportedText_);
            }
            if (j < ecu->calibrationIds.size()) {
                cell(kCalids, CalibrationIdText(ecu->calibrationIds[j++], invalidText_));
            } else if (r == 1) {
                cell(kCalids,
                     ecu->IsVehicleInfoSupported(kInfoCalid) ? noValueText_ : notSupportedText_);
            }
            if (k < ecu->cvns.size()) {
                cell(kCvns, CvnText(ecu->cvns[k++]));
            } else if (r == 1) {
                cell(kCvns,
                     ecu->IsVehicleInfoSupported(kInfoCvn) ? noValueText_ : notSupportedText_);
            }
            if (j >= ecu->calibrationIds.size() && k >= ecu->cvns.size())
                break;
        }
    }
    if (report_->GetItemCount() > 0)
        report_->RecalcTotalHeight();
    ::ShowWindow(report_->m_hWnd, SW_SHOW);
    report_->SetRedraw(true);
    MoveReport();
    rowsBuilt_ = true;
}

void CVehicleInfoView::RefreshRows() {
    rowsBuilt_ = false;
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
    reportRect_ = RECT{W, kTitleHeight, w, h - kStripHeight};
    titleRect_ = RECT{W, 0, w, kTitleHeight};
    if (titleBar_ && titleBar_->m_hWnd) {
        ::MoveWindow(titleBar_->m_hWnd, W, 0, w - W, kTitleHeight, TRUE);
        ::ShowWindow(titleBar_->m_hWnd, SW_SHOW);
    }
    if (toolBar_ && toolBar_->m_hWnd) {
        ::MoveWindow(toolBar_->m_hWnd, 0, 0, W, h, TRUE);
        ::ShowWindow(toolBar_->m_hWnd, SW_SHOW);
    }
    if (vinStrip_ && vinStrip_->m_hWnd) {
        ::MoveWindow(vinStrip_->m_hWnd, W, h - kStripHeight, w - W, kStripHeight, TRUE);
        ::ShowWindow(vinStrip_->m_hWnd, SW_SHOW);
    }
    if (!report_)
        return;
    if (!rowsBuilt_) {
        BuildRows();
        return;
    }
    report_->SetRedraw(false);
    ReadColumnLayout();
    FitColumnWidths(reportRect_.right - reportRect_.left);
    StoreColumnLayout();
    SetColumnWidths();
    report_->SetRedraw(true);
    MoveReport();
    ::InvalidateRect(report_->m_hWnd, nullptr, TRUE);
    ::SetFocus(report_->m_hWnd);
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
    if (shown_[kEcuId] && id == columnId_[kEcuId])
        column = kEcuId;
    else if (ecuTypeSwitch_ && id == columnId_[kEcuType])
        column = kEcuType;
    else if (id == columnId_[kVin])
        column = kVin;
    else if (id == columnId_[kCalids])
        column = kCalids;
    else if (id == columnId_[kCvns])
        column = kCvns;
    if (column == kColumnCount || id < 0 || item.cxy == width_[column])
        return;
    widthSet_[column] = 1;
    width_[column] = std::max(item.cxy, kMinimum[column]);
    StoreColumnLayout();
    Host().SetModified();
}

// ---- Export and printing.

void CVehicleInfoView::GetExportFormats(std::vector<std::int32_t>& formats) const {
    if (!rowsBuilt_)
        return;
    formats.push_back(3);
    formats.push_back(5);
}

HRESULT CVehicleInfoView::Export(long format, VARIANT* out) {
    if (format != 3 && format != 5)
        return E_INVALIDARG;
    if (!rowsBuilt_ || !report_)
        return E_FAIL;
    if (!out)
        return E_POINTER;
    CCsvWriter writer(1000, 1000, format == 3 ? TRUE : FALSE);
    writer.WriteField(title_);
    writer.Append(writer.LineEnd());
    const HRESULT hr = WriteReportCtrlCsv(report_.get(), &writer);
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
    const HRESULT hr = printer_.BeginPrint(report_.get());
    if (SUCCEEDED(hr)) {
        for (Column c : {kVin, kCalids, kCvns}) {
            if (columnId_[c] >= 0)
                printer_.InvalidateRow(columnId_[c]);
        }
    }
    return hr;
}

HRESULT CVehicleInfoView::PrintPage(HDC hdc, long page, long shrink, long left, long top,
                                    long right, long bottom, short* pageState, long* usedBottom) {
    int used = 0;
    const HRESULT hr = printer_.PrintPage(hdc, page, static_cast<short>(shrink), left, top, right,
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
        if (report_ && hdr->hwndFrom == report_->m_hWnd &&
            static_cast<int>(hdr->code) == kRnRightClick) {
            ::PostMessageW(Owner(), WM_OBD_VEHICLE_INFO_MENU, 0, 0);
            lResult = 0;
            return TRUE;
        }
        break;
    }
    case WM_OBD_TITLE_RIGHT_CLICK:
    case kVinStripRightClick:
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

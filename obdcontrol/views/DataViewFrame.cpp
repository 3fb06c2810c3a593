/*
 * Hosts one subview pane and a bottom bar in a dialog window and passes the control's requests for
 * units, formats, printing and export on to the pane. AttachData has to come before the window is
 * created, because WM_INITDIALOG reads the data set and configuration to choose the bar's mode and
 * build the pane. After that, new data flows through OnNewData to the bar and the pane, while size
 * changes arrive through the base class and end in RecalcLayout. The pane may be absent at any
 * time, so the methods test pane_ before they use it.
 */
#include "DataViewFrame.h"

#include "ObdController.h"

#include "obdsnaplists/CsvWriter.h"

#include <algorithm>

namespace {

constexpr UINT kEditSnaplist = 132;
// Item 1 of a configuration's status items is the MIL status.
constexpr std::int32_t kMilStatusItem = 1;

} // namespace

CDataViewFrame::CDataViewFrame(HWND owner, CObdController& control)
    : CPaneWindow(IDD_DATA_VIEW, owner, control) {}

CDataViewFrame::~CDataViewFrame() {
    // Must happen here: when the base destructor destroys the window, virtual calls no longer
    // reach this class, so the WM_DESTROY case below would not run.
    DestroySubviewPane();
}

// Only stores the pointers, which this class never deletes; they must stay valid while the frame
// uses them. An existing pane is not rebuilt for the new data.
void CDataViewFrame::AttachData(bool live, CNamedDataSet* dataSet,
                                const CSnaplistConfigBase* config) {
    live_ = live;
    dataSet_ = dataSet;
    config_ = config;
}

void CDataViewFrame::CreateSubviewPane() {
    // A second call keeps the existing pane, and a missing window, data set or configuration
    // leaves the frame without one.
    if (pane_ || !m_hWnd || !dataSet_ || !config_)
        return;
    // The last argument is the inverse of live_: 0 for live data, 1 for recorded data.
    pane_ =
        std::make_unique<CSubviewPane>(this, Control(), *config_, dataSet_->dataSet, live_ ? 0 : 1);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // The pane shows its scroll bars itself when its content needs them.
    if (!pane_->Create(m_hWnd, rc, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) {
        // Dropping the object on failure keeps the rule that a pane left in pane_ had its window
        // created.
        pane_.reset();
        return;
    }
    // The pane was created over the whole client area; this moves it clear of the tool bar and the
    // bottom bar.
    RecalcLayout();
    RefreshToolBar();
}

void CDataViewFrame::DestroySubviewPane() {
    if (!pane_)
        return;
    // The window goes before the object, because DestroyWindow still sends messages that the
    // object has to handle. IsWindow covers a window that is already gone.
    if (pane_->m_hWnd && ::IsWindow(pane_->m_hWnd))
        ::DestroyWindow(pane_->m_hWnd);
    pane_.reset();
}

void CDataViewFrame::RefreshLayout() {
    RecalcLayout();
}

void CDataViewFrame::RefreshStatus() {
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateHealthBar();
}

// The health strip's lamp: DDP 1 of the vehicle's first ECU in the current
// frame.
void CDataViewFrame::UpdateHealthBar() {
    // A frame without a configuration counts as a health view here, although IsHealth() answers
    // false for it.
    if (dataSet_ && (!config_ || config_->IsHealth())) {
        const CEcuRecord* first = Control().EcuList().GetFirstEx();
        bool on = false;
        // The state is known only if there is an ECU and its value could be read. With an empty
        // ECU list first is null and the bar gets (false, false); a value read as on gives (true,
        // true).
        const bool known =
            first && dataSet_->dataSet.Active().GetCurrentValue(first->ecuId, kMilStatusItem, on);
        bottomBar_.SetMilState(known, known && on);
    }
}

void CDataViewFrame::OnNewData() {
    // Frames that arrive while the data set is not accepting change neither the lamp nor the
    // subviews.
    if (!dataSet_ || !dataSet_->dataSet.accepting)
        return;
    UpdateHealthBar();
    if (pane_)
        pane_->UpdateSubviews();
}

// The bottom bar of the frame's mode lies along the bottom, right of the
// tool bar's width; the pane fills the rest above it.
void CDataViewFrame::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    rc.left = GetToolBarWidth();
    // Place returns the bottom edge left for the pane. In a client area of 800 by 600 with a tool
    // bar 60 wide, a result of 570 gives the pane the rectangle from (60, 0) to (800, 570).
    rc.bottom = bottomBar_.Place(rc.left, rc.right, rc.bottom);
    if (pane_ && pane_->m_hWnd) {
        // GetWindowRect answers in screen coordinates, so the rectangle is mapped into the frame's
        // client area before the comparison. An unchanged rectangle skips the move and its
        // repaint.
        RECT now{};
        ::GetWindowRect(pane_->m_hWnd, &now);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
        if (!::EqualRect(&now, &rc))
            ::MoveWindow(pane_->m_hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                         TRUE);
        ::ShowWindow(pane_->m_hWnd, SW_SHOW);
    }
}

// Returns true only for a real change. Without a data set the value is not stored, so the same
// units still count as a change once data is attached.
bool CDataViewFrame::SetUnits(std::int32_t units) {
    // A change of units changes what the record of the shown data holds.
    if (!dataSet_ || units == units_)
        return false;
    units_ = units;
    if (pane_)
        pane_->ChangeUnits(units);
    return true;
}

void CDataViewFrame::UpdateStatusTexts() {
    bottomBar_.SetTexts(Control().GetVinText().c_str(), Control().GetProtocolText().c_str());
}

bool CDataViewFrame::ExportAllowed() const {
    if (!dataSet_ || !pane_)
        return false;
    // Every live frame is refused, the snaplist view as well as the health view.
    return !live_;
}

bool CDataViewFrame::CanPrint() const {
    return ExportAllowed();
}

HRESULT CDataViewFrame::BeginPrint() {
    // Starting without a pane fails, while EndPrint without one succeeds, so a print job can still
    // be closed after the pane has gone.
    return pane_ ? pane_->BeginPrint() : E_FAIL;
}

HRESULT CDataViewFrame::PrintPage(HDC dc, long page, long reserved, long left, long top, long right,
                                  long bottom, short* morePages, long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    if (!pane_)
        return E_FAIL;
    // Starts at the top edge, so a pane that writes nothing back reports no height used. The value
    // is handed on even when the pane's call fails.
    int reached = static_cast<int>(top);
    const HRESULT hr =
        pane_->PrintPage(dc, static_cast<int>(page), static_cast<short>(reserved),
                         static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                         static_cast<int>(bottom), morePages, &reached);
    *bottomReached = reached;
    return hr;
}

HRESULT CDataViewFrame::EndPrint() {
    return pane_ ? pane_->EndPrint() : S_OK;
}

void CDataViewFrame::GetExportFormats(std::vector<std::int32_t>& formats) const {
    // Cleared first, so a refused export leaves an empty list, which Export takes as its sign to
    // fail.
    formats.clear();
    if (!ExportAllowed())
        return;
    std::vector<int> own;
    pane_->GetExportFormats(own);
    formats.assign(own.begin(), own.end());
}

CWString CDataViewFrame::BuildTitle() const {
    if (IsHealth() || !config_)
        return CWString(IDS_VIEW_VEHICLE_HEALTH);
    std::wstring name = config_->name.c_str();
    const auto first = name.find_first_not_of(L" \t");
    const auto last = name.find_last_not_of(L" \t");
    // Trims blanks and tabs at both ends: for two blanks, "Fuel" and a tab, first is 2 and last is
    // 5, so substr(2, 4) gives "Fuel". A name of blanks alone has no first position and becomes
    // empty.
    name = first == std::wstring::npos ? L"" : name.substr(first, last - first + 1);
    CWString title;
    const UINT id =
        config_->kind == 1 || config_->kind == 2 ? IDS_SV_STANDARD_SNAPLIST : IDS_SV_USER_SNAPLIST;
    // The resource string serves as the format and the name is its one argument, so a translation
    // has to keep the placeholder.
    title.Format(CWString(id).c_str(), name.c_str());
    return title;
}

HRESULT CDataViewFrame::Export(long format, VARIANT* data) {
    if (!data)
        return E_POINTER;
    if (!pane_)
        return E_FAIL;
    std::vector<std::int32_t> formats;
    GetExportFormats(formats);
    if (formats.empty())
        return E_FAIL;
    // A format is accepted only if the pane offers it at this moment. The range test further down
    // also turns away an offered number that has no renderer here, such as 2.
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return E_INVALIDARG;
    if (format == 1)
        return pane_->RenderImage(data);
    if (format < 3 || format > 6)
        return E_INVALIDARG;
    // The text formats combine two switches, plain and the flag given to ExportText: 3 is plain
    // without the flag, 4 plain with it, 5 neither, and 6 the flag alone.
    const BOOL plain = format == 3 || format == 4;
    CCsvWriter writer(1000, 1000, plain);
    writer.WriteField(BuildTitle().c_str());
    writer.Append(writer.LineEnd());
    pane_->ExportText(writer, format == 4 || format == 6);
    BSTR text = nullptr;
    const HRESULT hr = writer.GetText(&text);
    // The caller's VARIANT is still untouched on this path. Past it the old contents are released,
    // so the caller must pass an initialised VARIANT.
    if (FAILED(hr))
        return hr;
    ::VariantClear(data);
    data->vt = VT_BSTR;
    // The caller takes over the string. A null text is replaced by an allocated empty one, so a
    // null here means that the allocation failed.
    data->bstrVal = text ? text : ::SysAllocString(L"");
    return data->bstrVal ? S_OK : E_OUTOFMEMORY;
}

void CDataViewFrame::OnSubviewCommand(UINT command) {
    const int number = CSubviewPane::SubviewOfCommand(command);
    // A negative number means that the command belongs to no subview, and it is ignored.
    if (pane_ && number >= 0)
        pane_->OnSubviewButton(number);
}

void CDataViewFrame::OnFormatCommand(UINT command, std::int32_t subview, std::uint16_t item) {
    if (!pane_)
        return;
    using F = CSubviewPane::Format;
    switch (command) {
    case 121:
        pane_->RestoreDefaultList(subview, item);
        break;
    case 122:
        pane_->SetFormat(F::CustomList, subview, item);
        break;
    case 123:
        pane_->SetFormat(F::BarChart, subview, item);
        break;
    case 124:
        pane_->SetFormat(F::DigitalMeter, subview, item);
        break;
    case 125:
        pane_->SetFormat(F::AnalogMeter, subview, item);
        break;
    case 126:
        pane_->SetFormat(F::Gauge, subview, item);
        break;
    case 127:
        pane_->SetFormat(F::SplitLine, subview, item);
        break;
    case 128:
        pane_->SetFormat(F::MultiLine, subview, item);
        break;
    default:
        // An unknown command changes nothing, so the tool bar refresh is skipped as well.
        return;
    }
    RefreshToolBar();
}

void CDataViewFrame::ApplyShowAllSetting() {
    if (pane_)
        pane_->ResyncSubviews();
}

void CDataViewFrame::ApplyDetailSetting() {
    if (pane_)
        pane_->OnEcuColumnsChanged();
}

void CDataViewFrame::RefreshEcuSelection() {
    if (pane_)
        pane_->ResyncSubviews();
}

std::int32_t CDataViewFrame::GetSubviewKind(std::int32_t instanceId) const {
    if (!pane_)
        return 8;
    const auto& entries = pane_->Entries();
    const bool known = std::any_of(entries.begin(), entries.end(), [instanceId](const auto& e) {
        return e->instanceId == instanceId;
    });
    // The id is looked up among the entries before the pane is asked; an unknown id gives 8, the
    // same answer as a missing pane.
    return known ? pane_->GetSubviewNumber(instanceId) : 8;
}

void CDataViewFrame::EnableFrameMenuItems(HMENU menu) const {
    // GetMenuState returns -1 for a missing item, so menus without this entry can be passed in
    // too.
    if (::GetMenuState(menu, kEditSnaplist, MF_BYCOMMAND) != static_cast<UINT>(-1))
        ::EnableMenuItem(menu, kEditSnaplist, MF_BYCOMMAND | (IsHealth() ? MF_GRAYED : MF_ENABLED));
}

void CDataViewFrame::PrepareItemPopup(HMENU popup, std::int32_t instanceId, std::int32_t format,
                                      std::uint16_t item) {
    EnableFrameMenuItems(popup);
    if (pane_)
        pane_->BuildContextMenu(popup, instanceId, format, item);
}

void CDataViewFrame::PrepareItemsPopup(HMENU popup) {
    EnableFrameMenuItems(popup);
    if (pane_)
        pane_->BuildSubviewsMenu(popup);
}

void CDataViewFrame::ShowCursors(bool) {
    if (pane_)
        pane_->RefreshSplitLineCursors();
}

void CDataViewFrame::ShowGridLines(bool) {
    if (pane_)
        pane_->RefreshSplitLineGrid();
}

// The frame has no subview buttons or Data Formats menu yet; what they will
// show is read from the pane here.
void CDataViewFrame::RefreshToolBar() {
    if (!pane_)
        return;
    int anySelected = 0, tooMany = 0;
    pane_->GetFormatAvailability(&anySelected, &tooMany);
}

BOOL CDataViewFrame::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == kPaneMap) {
        if (msg == WM_SUBVIEWS_CHANGED) {
            ++subviewChanges_;
            RefreshToolBar();
            lResult = 0;
            return TRUE;
        }
        // Context requests and the rest go on to the control.
        return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }
    if (mapId == 0) {
        switch (msg) {
        case WM_INITDIALOG: {
            // Health takes precedence over live, so a live health view gets the Health bar and not
            // the Live one.
            const bool health = !config_ || config_->IsHealth();
            const bool showsMil =
                config_ && std::find(config_->driveInfoDdps.begin(), config_->driveInfoDdps.end(),
                                     kMilStatusItem) != config_->driveInfoDdps.end();
            bottomBar_.Create(health  ? CFrameBottomBar::Mode::Health
                              : live_ ? CFrameBottomBar::Mode::Live
                                      : CFrameBottomBar::Mode::Playback,
                              hWnd, this, showsMil);
            // Comes after the bar is created, because building the pane runs RecalcLayout, which
            // places the bar.
            CreateSubviewPane();
            lResult = TRUE;
            return TRUE;
        }
        case WM_OBD_FRAME_MENU:
            // A right click on the bottom bar opens the frame's menu of the control.
            return PassToControl(msg, wParam, lParam, lResult);
        case WM_DESTROY:
            // A parent gets WM_DESTROY before its children are destroyed, so the pane's window
            // still exists here. Returning FALSE leaves the message open for further handling.
            DestroySubviewPane();
            return FALSE;
        case WM_SETFOCUS:
            RefreshToolBar();
            if (pane_ && pane_->m_hWnd)
                ::SetFocus(pane_->m_hWnd);
            lResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    // WM_SIZE is handled in the base class, whose call to the virtual RecalcLayout comes back to
    // this frame.
    return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

#include "DataViewFrame.h"

#include "DataFrameIds.h"
#include "ControlMessages.h"
#include "SharedBitmaps.h"

#include "kvatlwin/Module.h"
#include "obdshared/ComHelpers.h"
#include "obdsnaplists/CsvWriter.h"
#include "obdsnaplists/MessageDialogIds.h"
#include "obdsnaplists/SnaplistMenu.h"

#include <algorithm>

namespace obdcontrol {

namespace {

constexpr int kTitleHeight = 30;

// The pictures of the frame's buttons, as pressed and normal bitmaps.
struct ButtonPicture {
    UINT command, pressed, normal;
};
constexpr ButtonPicture kPictures[] = {
    {ID_FRAME_BACK, 231, 232},          {ID_FRAME_LIVE_SNAPLIST, 219, 220},
    {ID_FRAME_REFRESH, 202, 203},       {ID_FRAME_TOGGLE_VIEW, 216, 217},
    {ID_FRAME_RUN_SNAPLIST, 219, 220},  {ID_FRAME_DTC_SNAPLIST, 219, 220},
    {ID_FRAME_EDIT_SNAPLIST, 206, 207}, {ID_FRAME_CLEAR_CODES, 222, 223},
    {ID_FRAME_DATA_FORMAT, 224, 225},   {ID_FRAME_SELECT_ALL, 372, 373},
};

ButtonPicture PictureOf(UINT command) {
    for (const ButtonPicture& p : kPictures)
        if (p.command == command)
            return p;
    // The subview buttons share one picture.
    return {command, 226, 227};
}

struct FormatCommand {
    UINT command;
    CSubviewPane::Format format;
};
constexpr FormatCommand kFormatCommands[] = {
    {ID_FORMAT_CUSTOM_LIST, CSubviewPane::Format::CustomList},
    {ID_FORMAT_BAR_CHART, CSubviewPane::Format::BarChart},
    {ID_FORMAT_DIGITAL_METER, CSubviewPane::Format::DigitalMeter},
    {ID_FORMAT_ANALOG_METER, CSubviewPane::Format::AnalogMeter},
    {ID_FORMAT_GAUGE, CSubviewPane::Format::Gauge},
    {ID_FORMAT_SPLIT_LINE, CSubviewPane::Format::SplitLine},
    {ID_FORMAT_MULTI_LINE, CSubviewPane::Format::MultiLine},
};

} // namespace

CDataViewFrame::CDataViewFrame(HWND owner, IViewPaneHost& host)
    : CPaneWindow(IDD_DATA_VIEW, owner, host) {
    if (const CEcuRecord* first = host.GetEcuList().GetFirstEx())
        firstEcuId_ = first->ecuId;
}

CDataViewFrame::~CDataViewFrame() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CDataViewFrame::AttachData(bool live, CNamedDataSet* dataSet,
                                const CSnaplistConfigBase* config) {
    live_ = live;
    dataSet_ = dataSet;
    config_ = config;
    recordingShown_ = false;
    available_ = config ? DeriveAvailability(*config, Host().IsCanVehicle()) : CFrameAvailability{};
}

// ---- Children ---------------------------------------------------------------

void CDataViewFrame::OnInitDialog(HWND hWnd) {
    const bool health = !config_ || config_->IsHealth();
    if (health) {
        CreateToolBar(FrameToolBarKind::Health, false);
        bottomBar_.Create(CFrameBottomBar::Mode::Health, hWnd, this, true);
    } else if (live_) {
        CreateNotesPane();
        CreateToolBar(FrameToolBarKind::Live, false);
        bottomBar_.Create(CFrameBottomBar::Mode::Live, hWnd, this, available_.showsMilStatus);
    } else {
        CreateNotesPane();
        CreateToolBar(FrameToolBarKind::Playback, false);
        bottomBar_.Create(CFrameBottomBar::Mode::Playback, hWnd, this, available_.showsMilStatus);
        ComputePlaybackPeriod();
        UpdatePlaybackButtons();
        UpdatePlaybackBar();
        UpdateNotesButton();
    }
    CreateTitleBar();
    CreateSubviewPane();
    RefreshToolBar();
    FocusPane();
}

void CDataViewFrame::CreateToolBar(FrameToolBarKind kind, bool withNavigation) {
    DestroyToolBar();
    toolBar_ = std::make_unique<CViewToolBar>(this);
    if (!toolBar_->CreateBar(m_hWnd)) {
        toolBar_.reset();
        return;
    }
    CFrameToolBarRequest request;
    request.kind = kind;
    request.live = live_;
    request.holdsHealthFrame = Host().HoldsHealthFrame();
    request.withNavigation = withNavigation;
    HINSTANCE module = kvatl::ModuleInstance();
    for (const CFrameToolButton& b : FrameToolBarButtons(request, available_)) {
        if (!b.command) {
            toolBar_->AddSeparator();
            continue;
        }
        const ButtonPicture p = PictureOf(b.command);
        toolBar_->AddButton(module, SharedBitmap(p.pressed), SharedBitmap(p.normal), b.command,
                            b.label, b.tip, b.kind);
        if (b.kind == CViewToolBar::kMenuButton)
            AttachButtonMenu(b.command);
    }
}

void CDataViewFrame::AttachButtonMenu(UINT command) {
    HMENU menu = nullptr;
    switch (command) {
    case ID_FRAME_RUN_SNAPLIST:
        menu = TheSnaplistMenu().CreateMenu(kSnaplistMenuLive, kSnaplistRunBase);
        break;
    case ID_FRAME_DTC_SNAPLIST:
        menu = TheSnaplistMenu().CreateMenu(kSnaplistMenuDtc, kSnaplistRunBase);
        break;
    case ID_FRAME_DATA_FORMAT: {
        // The button owns the popup: it is taken out of the loaded menu.
        HMENU loaded = ::LoadMenuW(kvatl::ModuleInstance(), MAKEINTRESOURCEW(IDR_DATA_FORMATS));
        if (loaded) {
            menu = ::GetSubMenu(loaded, 0);
            if (menu)
                ::RemoveMenu(loaded, 0, MF_BYPOSITION);
            ::DestroyMenu(loaded);
        }
        dataFormatMenu_ = menu;
        break;
    }
    default:
        return;
    }
    if (menu && FAILED(toolBar_->SetButtonMenu(kvatl::ModuleInstance(), command, menu))) {
        if (menu == dataFormatMenu_)
            dataFormatMenu_ = nullptr;
        ::DestroyMenu(menu);
    }
}

void CDataViewFrame::DestroyToolBar() {
    dataFormatMenu_ = nullptr;
    if (!toolBar_)
        return;
    if (toolBar_->m_hWnd && ::IsWindow(toolBar_->m_hWnd))
        ::DestroyWindow(toolBar_->m_hWnd);
    toolBar_->RemoveAllButtons();
    toolBar_.reset();
}

void CDataViewFrame::OnSnaplistDirectoryChanged() {
    if (toolBar_ && toolBar_->HasButton(ID_FRAME_RUN_SNAPLIST))
        AttachButtonMenu(ID_FRAME_RUN_SNAPLIST);
}

void CDataViewFrame::CreateTitleBar() {
    titleBar_ = std::make_unique<CViewTitleBar>(this, Host(), live_);
    title_ = BuildTitle();
    titleBar_->SetText(title_);
    // One still picture for all three kinds of frame.
    titleBar_->SetBitmap(SharedBitmap(IDB_TITLE_STILL));
    if (!titleBar_->Create(m_hWnd))
        titleBar_.reset();
}

void CDataViewFrame::CreateSubviewPane() {
    if (pane_ || !m_hWnd || !dataSet_ || !config_)
        return;
    pane_ =
        std::make_unique<CSubviewPane>(this, Host(), *config_, dataSet_->dataSet, live_ ? 0 : 1);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // The pane shows its scroll bars itself when its content needs them.
    if (!pane_->Create(m_hWnd, rc, nullptr,
                       WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) {
        pane_.reset();
        return;
    }
    RecalcLayout();
}

void CDataViewFrame::DestroyChildren() {
    StopTimer(playTimer_);
    StopTimer(repeatDelayTimer_);
    StopTimer(repeatTimer_);
    bottomBar_.Destroy();
    DestroyToolBar();
    if (pane_) {
        if (pane_->m_hWnd && ::IsWindow(pane_->m_hWnd))
            ::DestroyWindow(pane_->m_hWnd);
        pane_.reset();
    }
    titleBar_.reset();
    DestroyNotesPane();
}

void CDataViewFrame::FocusPane() {
    if (pane_ && pane_->m_hWnd)
        ::SetFocus(pane_->m_hWnd);
}

void CDataViewFrame::RefreshLayout() {
    if (titleBar_)
        titleBar_->Rebuild();
    RecalcLayout();
}

void CDataViewFrame::RefreshStatus() {
    if (IsHealth())
        UpdateHealthBar();
    else if (live_)
        UpdateLiveBar();
    else
        UpdatePlaybackBar();
}

// The bar's lamp: DDP 1 of the vehicle's first ECU in the current frame.
void CDataViewFrame::MilStep() {
    if (!dataSet_ || !bottomBar_.Bar())
        return;
    if (!IsHealth() && !available_.showsMilStatus)
        return;
    bool on = false;
    const bool known =
        firstEcuId_ != 0 && dataSet_->dataSet.Active().GetCurrentValue(firstEcuId_, 1, on);
    bottomBar_.SetMilState(known, known && on);
}

void CDataViewFrame::UpdateHealthBar() {
    MilStep();
}

void CDataViewFrame::OnNewData() {
    if (!dataSet_ || !dataSet_->dataSet.accepting || displayPaused_)
        return;
    CObdDataSet& set = dataSet_->dataSet;
    if (pane_)
        pane_->UpdateSubviews();
    if (IsHealth()) {
        UpdateHealthBar();
        return;
    }
    CLiveRecordingBar* bar = bottomBar_.Live();
    if (!dataValidShown_ && set.IsDataValid()) {
        dataValidShown_ = true;
        if (bar) {
            if (set.state == 3)
                bar->SetRecordingState();
            else
                bar->SetReadyState();
        }
        if (set.state == 3)
            recordingShown_ = true;
    } else if (dataValidShown_ && !recordingShown_ && set.state == 3) {
        recordingShown_ = true;
        if (bar)
            bar->SetRecordingState();
    }
    if (set.IsComplete() && bar)
        bar->DisableAllButtons();
    UpdateLiveBar();
}

// ---- Layout ----------------------------------------------------------------

void CDataViewFrame::LayoutChildren(int width, int height) {
    const int w = GetToolBarWidth();
    if (titleBar_ && titleBar_->m_hWnd) {
        ::MoveWindow(titleBar_->m_hWnd, w, 0, width - w, kTitleHeight, TRUE);
        ::ShowWindow(titleBar_->m_hWnd, SW_SHOW);
    }
    if (toolBar_ && toolBar_->m_hWnd) {
        ::MoveWindow(toolBar_->m_hWnd, 0, 0, w, height, TRUE);
        ::ShowWindow(toolBar_->m_hWnd, w > 0 ? SW_SHOW : SW_HIDE);
    }
    const int bottom = bottomBar_.Place(w, width, height);
    if (pane_ && pane_->m_hWnd) {
        const RECT rc{w, kTitleHeight, width, bottom};
        RECT now{};
        ::GetWindowRect(pane_->m_hWnd, &now);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
        if (!::EqualRect(&now, &rc))
            ::MoveWindow(pane_->m_hWnd, rc.left, rc.top, rc.right - rc.left,
                         rc.bottom > rc.top ? rc.bottom - rc.top : 0, TRUE);
        ::ShowWindow(pane_->m_hWnd, SW_SHOW);
    }
}

void CDataViewFrame::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    LayoutChildren(rc.right, rc.bottom);
}

// ---- Tool bar ----------------------------------------------------------------

void CDataViewFrame::RefreshToolBar() {
    if (!toolBar_)
        return;
    if (IsHealth())
        toolBar_->EnableButton(ID_FRAME_LIVE_SNAPLIST, Host().HoldsSnaplistFrame());
    else
        toolBar_->EnableButton(ID_FRAME_TOGGLE_VIEW, Host().HoldsHealthFrame());
    for (int subview = 0; subview < 8; ++subview) {
        const bool shown =
            pane_ && pane_->IsShown(subview) && (subview != 0 || available_.hasCurrentData);
        toolBar_->SetButtonChecked(ToolBarButtonOfSubview(subview), shown);
    }
    if (!available_.hasDataFormats || !pane_)
        return;
    int anySelected = 0, severalSelected = 0;
    if (pane_->IsShown(0) || pane_->IsShown(1) || pane_->IsShown(2))
        pane_->GetFormatAvailability(&anySelected, &severalSelected);
    toolBar_->EnableButton(ID_FRAME_DATA_FORMAT, TRUE);
    if (!dataFormatMenu_)
        return;
    auto enable = [this](UINT id, bool on) {
        ::EnableMenuItem(dataFormatMenu_, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(ID_FORMAT_DEFAULT_LIST, true);
    for (UINT id : {ID_FORMAT_CUSTOM_LIST, ID_FORMAT_BAR_CHART, ID_FORMAT_DIGITAL_METER,
                    ID_FORMAT_ANALOG_METER, ID_FORMAT_GAUGE})
        enable(id, anySelected != 0);
    for (UINT id : {ID_FORMAT_SPLIT_LINE, ID_FORMAT_MULTI_LINE})
        enable(id, anySelected != 0 && severalSelected != 0);
}

bool CDataViewFrame::IsBusy() const {
    return toolBar_ && toolBar_->IsMenuOpen();
}

bool CDataViewFrame::OnDataFormatCommand(UINT command) {
    if (command == ID_FORMAT_DEFAULT_LIST) {
        if (pane_)
            pane_->RestoreDefaultListAll();
        RefreshToolBar();
        return true;
    }
    for (const FormatCommand& f : kFormatCommands)
        if (f.command == command) {
            if (pane_)
                pane_->SetFormatAll(f.format);
            RefreshToolBar();
            return true;
        }
    return false;
}

// The frame's own tool bar commands; false for those that go to the control.
bool CDataViewFrame::OnToolBarCommand(UINT command) {
    const UINT low = command & kSnaplistIdMask;
    if ((command & kSnaplistRunBase) && low >= 1000) {
        if (!config_ || static_cast<std::int32_t>(low) != config_->id)
            ::PostMessageW(Owner(), WM_OBD_SWITCH_SNAPLIST, low, 0);
        return true;
    }
    const int subview = SubviewOfToolBarButton(command);
    if (subview >= 0) {
        if (pane_)
            pane_->OnSubviewButton(subview);
        RefreshToolBar();
        FocusPane();
        return true;
    }
    switch (command) {
    case ID_FRAME_SELECT_ALL:
        if (pane_)
            pane_->ShowAllSubviews();
        RefreshToolBar();
        FocusPane();
        return true;
    case ID_FRAME_EDIT_SNAPLIST:
        if (live_ && !reviewAfterRecording_)
            ::PostMessageW(Owner(), WM_OBD_EDIT_SNAPLIST, 0, 0);
        return true;
    default:
        return OnDataFormatCommand(command);
    }
}

// ---- Units, export, printing -------------------------------------------------

// A change of units changes what the record of the shown data holds, even
// where no subview shows a value in other units.
bool CDataViewFrame::SetUnits(std::int32_t units) {
    if (!dataSet_ || units == units_)
        return false;
    units_ = units;
    if (pane_)
        pane_->ChangeUnits(units);
    RefreshToolBar();
    return true;
}

void CDataViewFrame::UpdateStatusTexts() {
    bottomBar_.SetTexts(Host().GetVinText().c_str(), Host().GetProtocolText().c_str());
}

bool CDataViewFrame::ExportAllowed() const {
    if (IsHealth())
        return !live_ && pane_;
    if (!dataSet_ || !pane_)
        return false;
    if (live_ && !reviewAfterRecording_)
        return false;
    if (IsPlaying() && !displayPaused_)
        return false;
    return true;
}

bool CDataViewFrame::CanPrint() const {
    return ExportAllowed();
}

HRESULT CDataViewFrame::BeginPrint() {
    return pane_ ? pane_->BeginPrint() : E_FAIL;
}

HRESULT CDataViewFrame::PrintPage(HDC dc, long page, long reserved, long left, long top, long right,
                                  long bottom, short* morePages, long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    if (!pane_)
        return E_FAIL;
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
    formats.clear();
    if (!ExportAllowed())
        return;
    std::vector<int> own;
    pane_->GetExportFormats(own);
    formats.assign(own.begin(), own.end());
}

CWString CDataViewFrame::BuildTitle() const {
    CWString title;
    if (IsHealth() || !config_) {
        title = CWString(IDS_VIEW_VEHICLE_HEALTH);
    } else {
        std::wstring name = config_->name.c_str();
        const auto first = name.find_first_not_of(L" \t");
        const auto last = name.find_last_not_of(L" \t");
        name = first == std::wstring::npos ? L"" : name.substr(first, last - first + 1);
        const UINT id = config_->kind == 1 || config_->kind == 2 ? IDS_SV_STANDARD_SNAPLIST
                                                                 : IDS_SV_USER_SNAPLIST;
        title.Format(CWString(id).c_str(), name.c_str());
    }
    const DATE recorded = Host().RecordTime();
    CWString time;
    if (recorded > 0 && FormatVariantDate(recorded, time))
        title += L" (" + time + L")";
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
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return E_INVALIDARG;
    if (format == 1)
        return pane_->RenderImage(data);
    if (format < 3 || format > 6)
        return E_INVALIDARG;
    const BOOL plain = format == 3 || format == 4;
    CCsvWriter writer(1000, 1000, plain);
    writer.WriteField(title_.empty() ? BuildTitle().c_str() : title_.c_str());
    writer.Append(writer.LineEnd());
    pane_->ExportText(writer, format == 4 || format == 6);
    BSTR text = nullptr;
    const HRESULT hr = writer.GetText(&text);
    if (FAILED(hr))
        return hr;
    ::VariantClear(data);
    data->vt = VT_BSTR;
    data->bstrVal = text ? text : ::SysAllocString(L"");
    return data->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// ---- The control's context menus ----------------------------------------------

void CDataViewFrame::OnSubviewCommand(UINT command) {
    const int number = CSubviewPane::SubviewOfCommand(command);
    if (pane_ && number >= 0)
        pane_->OnSubviewButton(number);
    RefreshToolBar();
}

// A unit chosen in an item's own popup: the subview that opened it applies it.
void CDataViewFrame::OnPopupCommand(HMENU popup, std::int32_t subview, std::uint16_t item,
                                    UINT command) {
    if (pane_)
        pane_->OnMenuCommand(popup, subview, item, command);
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
    return known ? pane_->GetSubviewNumber(instanceId) : 8;
}

// Toggle View only where the control holds the other frame; Edit Snaplist
// only in snaplist frames.
void CDataViewFrame::EnableFrameMenuItems(HMENU menu) const {
    if (::GetMenuState(menu, ID_FRAME_TOGGLE_VIEW, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
        const bool other = IsHealth() ? Host().HoldsSnaplistFrame() : Host().HoldsHealthFrame();
        ::EnableMenuItem(menu, ID_FRAME_TOGGLE_VIEW,
                         MF_BYCOMMAND | (other ? MF_ENABLED : MF_GRAYED));
    }
    if (::GetMenuState(menu, ID_FRAME_EDIT_SNAPLIST, MF_BYCOMMAND) != static_cast<UINT>(-1))
        ::EnableMenuItem(menu, ID_FRAME_EDIT_SNAPLIST,
                         MF_BYCOMMAND | (IsHealth() ? MF_GRAYED : MF_ENABLED));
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

// ---- Messages ---------------------------------------------------------------

BOOL CDataViewFrame::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    switch (mapId) {
    case 0:
        break;
    case kPaneMap:
        if (msg == WM_SUBVIEWS_CHANGED) {
            ++subviewChanges_;
            RefreshToolBar();
            lResult = 0;
            return TRUE;
        }
        // Context requests and the rest go on to the control.
        return PassToControl(msg, wParam, lParam, lResult);
    case kMapToolBar:
        if (msg == WM_COMMAND && OnToolBarCommand(LOWORD(wParam))) {
            lResult = 0;
            return TRUE;
        }
        return PassToControl(msg, wParam, lParam, lResult);
    case kMapLiveBar:
        if (OnLiveBarMessage(msg, wParam, lResult))
            return TRUE;
        return PassToControl(msg, wParam, lParam, lResult);
    case kMapPlaybackBar:
        if (OnPlaybackBarMessage(msg, wParam, lResult))
            return TRUE;
        return PassToControl(msg, wParam, lParam, lResult);
    default:
        return PassToControl(msg, wParam, lParam, lResult);
    }
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog(hWnd);
        lResult = FALSE;
        return TRUE;
    case WM_SIZE:
        if (m_hWnd)
            LayoutChildren(LOWORD(lParam), HIWORD(lParam));
        lResult = 0;
        return TRUE;
    case WM_OBD_FRAME_MENU:
        // A right click on the bottom bar opens the frame's menu of the control.
        return PassToControl(msg, wParam, lParam, lResult);
    case WM_OBD_TITLE_RIGHT_CLICK:
        ::PostMessageW(hWnd, WM_OBD_FRAME_MENU, 0, 0);
        lResult = 0;
        return TRUE;
    case WM_OBD_SWITCH_TO_REVIEW:
        OnSwitchToReview();
        lResult = 0;
        return TRUE;
    case WM_FRAME_NOTES_CLOSED:
        OnNotesClosed();
        lResult = 0;
        return TRUE;
    case WM_TIMER:
        OnTimer(wParam);
        lResult = 0;
        return TRUE;
    case WM_DESTROY:
        DestroyChildren();
        return FALSE;
    case WM_SETFOCUS:
        RefreshToolBar();
        FocusPane();
        lResult = 0;
        return TRUE;
    default:
        break;
    }
    return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}

} // namespace obdcontrol

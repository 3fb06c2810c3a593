/*
 * Runs the window of one data frame: a subview pane surrounded by a tool bar, a title bar and a
 * bottom bar, showing vehicle health, a live snaplist or a playback. AttachData has to come before
 * the dialog is created, because OnInitDialog picks the kind of frame and builds the children from
 * what it stored. Messages from the children arrive in ProcessWindowMessage under their own map
 * ids; what the frame does not handle goes on to the control. Actions that change the shown
 * subviews end in RefreshToolBar, so the buttons follow the pane. The pane and the bars can be
 * missing, so code that uses them tests for null first.
 */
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

// Also the top edge of the subview pane, so the two meet without a gap.
constexpr int kTitleHeight = 30;

// The pictures of the frame's buttons, as pressed and normal bitmaps.
struct ButtonPicture {
    UINT command, pressed, normal;
};
// A command without a row gets the picture of the subview buttons, so a new button of another sort
// needs a row here.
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
// The default list is absent on purpose: it is restored by a separate pane call, which
// OnDataFormatCommand makes before it searches this table.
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
    // With an empty ECU list the id is left as it is; MilStep takes 0 to mean that there is no ECU
    // to ask.
    if (const CEcuRecord* first = host.GetEcuList().GetFirstEx())
        m_firstEcuId = first->ecuId;
}

// DestroyWindow delivers WM_DESTROY before it returns, and that already runs DestroyChildren. The
// call below covers a frame whose window was not created or is already gone, so DestroyChildren
// has to bear being run twice.
CDataViewFrame::~CDataViewFrame() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    DestroyChildren();
}

void CDataViewFrame::AttachData(bool live, CNamedDataSet* dataSet,
                                const CSnaplistConfigBase* config) {
    m_live = live;
    m_dataSet = dataSet;
    m_config = config;
    m_recordingShown = false;
    // The flags are a snapshot of the configuration at this moment. A null configuration leaves
    // them at their defaults, and OnInitDialog then treats the frame as a health frame.
    m_available =
        config ? DeriveAvailability(*config, Host().IsCanVehicle()) : CFrameAvailability{};
}

// ---- Children ---------------------------------------------------------------

void CDataViewFrame::OnInitDialog(HWND hWnd) {
    const bool health = !m_config || m_config->IsHealth();
    if (health) {
        CreateToolBar(FrameToolBarKind::Health, false);
        m_bottomBar.Create(CFrameBottomBar::Mode::Health, hWnd, this, true);
    } else if (m_live) {
        CreateNotesPane();
        CreateToolBar(FrameToolBarKind::Live, false);
        m_bottomBar.Create(CFrameBottomBar::Mode::Live, hWnd, this, m_available.showsMilStatus);
    } else {
        CreateNotesPane();
        CreateToolBar(FrameToolBarKind::Playback, false);
        m_bottomBar.Create(CFrameBottomBar::Mode::Playback, hWnd, this, m_available.showsMilStatus);
        ComputePlaybackPeriod();
        UpdatePlaybackButtons();
        UpdatePlaybackBar();
        UpdateNotesButton();
    }
    // The pane comes after the bars because creating it ends in RecalcLayout, which places the
    // children that exist by then. RefreshToolBar needs the pane to know which subview buttons to
    // check, and the focus can go to the pane only once it exists.
    CreateTitleBar();
    CreateSubviewPane();
    RefreshToolBar();
    FocusPane();
}

// Replaces any bar already there, so it can be called again with other navigation settings. If the
// window cannot be created the frame goes on without a tool bar instead of failing.
void CDataViewFrame::CreateToolBar(FrameToolBarKind kind, bool withNavigation) {
    DestroyToolBar();
    m_toolBar = std::make_unique<CViewToolBar>(this);
    if (!m_toolBar->CreateBar(m_hWnd)) {
        m_toolBar.reset();
        return;
    }
    CFrameToolBarRequest request;
    request.kind = kind;
    request.live = m_live;
    request.holdsHealthFrame = Host().HoldsHealthFrame();
    request.withNavigation = withNavigation;
    HINSTANCE module = kvatl::ModuleInstance();
    for (const CFrameToolButton& b : FrameToolBarButtons(request, m_available)) {
        if (!b.command) {
            m_toolBar->AddSeparator();
            continue;
        }
        const ButtonPicture p = PictureOf(b.command);
        m_toolBar->AddButton(module, SharedBitmap(p.pressed), SharedBitmap(p.normal), b.command,
                             b.label, b.tip, b.kind);
        // Done after AddButton, since the menu is attached to the button by its command.
        if (b.kind == CViewToolBar::kMenuButton)
            AttachButtonMenu(b.command);
    }
}

// Builds the popup for a menu button and hands it to the tool bar. Once SetButtonMenu succeeds the
// popup belongs to the button; if it fails, the popup is still ours and is destroyed here.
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
            // DestroyMenu also destroys attached submenus, so the popup would die with the loaded
            // menu. RemoveMenu detaches it and leaves its handle valid.
            if (menu)
                ::RemoveMenu(loaded, 0, MF_BYPOSITION);
            ::DestroyMenu(loaded);
        }
        // A borrowed handle that lets RefreshToolBar enable and gray the items; it is null if the
        // menu could not be loaded.
        m_dataFormatMenu = menu;
        break;
    }
    default:
        return;
    }
    if (menu && FAILED(m_toolBar->SetButtonMenu(kvatl::ModuleInstance(), command, menu))) {
        // Cleared before the menu is destroyed, so RefreshToolBar does not work on a dead handle.
        if (menu == m_dataFormatMenu)
            m_dataFormatMenu = nullptr;
        ::DestroyMenu(menu);
    }
}

void CDataViewFrame::DestroyToolBar() {
    // The handle is just forgotten, not destroyed, because the popup belongs to its button.
    m_dataFormatMenu = nullptr;
    if (!m_toolBar)
        return;
    if (m_toolBar->m_hWnd && ::IsWindow(m_toolBar->m_hWnd))
        ::DestroyWindow(m_toolBar->m_hWnd);
    m_toolBar->RemoveAllButtons();
    m_toolBar.reset();
}

void CDataViewFrame::OnSnaplistDirectoryChanged() {
    // Builds a new menu instead of editing the old one. Health and playback frames have no Run
    // Snaplist button and so nothing to update.
    if (m_toolBar && m_toolBar->HasButton(ID_FRAME_RUN_SNAPLIST))
        AttachButtonMenu(ID_FRAME_RUN_SNAPLIST);
}

void CDataViewFrame::CreateTitleBar() {
    m_titleBar = std::make_unique<CViewTitleBar>(this, Host(), m_live);
    // The text is kept apart from the title bar, so Export can write the same title even if the
    // bar could not be created.
    m_title = BuildTitle();
    m_titleBar->SetText(m_title);
    // One still picture for all three kinds of frame.
    m_titleBar->SetBitmap(SharedBitmap(IDB_TITLE_STILL));
    if (!m_titleBar->Create(m_hWnd))
        m_titleBar.reset();
}

void CDataViewFrame::CreateSubviewPane() {
    // Does nothing if the pane already exists. A frame without a data set or configuration gets no
    // pane, which is why the rest of the class tests m_pane.
    if (m_pane || !m_hWnd || !m_dataSet || !m_config)
        return;
    m_pane =
        std::make_unique<CSubviewPane>(this, Host(), *m_config, m_dataSet->dataSet, m_live ? 0 : 1);
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    // The pane shows its scroll bars itself when its content needs them.
    if (!m_pane->Create(m_hWnd, rc, nullptr,
                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS)) {
        m_pane.reset();
        return;
    }
    // The pane was created over the whole client area; this moves it between the bars.
    RecalcLayout();
}

void CDataViewFrame::DestroyChildren() {
    // The timers stop first, so that no later tick works on children that are gone.
    StopTimer(m_playTimer);
    StopTimer(m_repeatDelayTimer);
    StopTimer(m_repeatTimer);
    m_bottomBar.Destroy();
    DestroyToolBar();
    if (m_pane) {
        if (m_pane->m_hWnd && ::IsWindow(m_pane->m_hWnd))
            ::DestroyWindow(m_pane->m_hWnd);
        m_pane.reset();
    }
    m_titleBar.reset();
    DestroyNotesPane();
}

void CDataViewFrame::FocusPane() {
    if (m_pane && m_pane->m_hWnd)
        ::SetFocus(m_pane->m_hWnd);
}

void CDataViewFrame::RefreshLayout() {
    if (m_titleBar)
        m_titleBar->Rebuild();
    RecalcLayout();
}

void CDataViewFrame::RefreshStatus() {
    if (IsHealth())
        UpdateHealthBar();
    else if (m_live)
        UpdateLiveBar();
    else
        UpdatePlaybackBar();
}

// The bar's lamp: DDP 1 of the vehicle's first ECU in the current frame.
void CDataViewFrame::MilStep() {
    if (!m_dataSet || !m_bottomBar.Bar())
        return;
    // A health frame shows the lamp regardless of its configuration; a snaplist frame does so only
    // if the configuration lists the MIL item.
    if (!IsHealth() && !m_available.showsMilStatus)
        return;
    bool on = false;
    // The lamp is unknown if there is no ECU or the current frame holds no value for it. The value
    // in on counts only when known is true.
    const bool known =
        m_firstEcuId != 0 && m_dataSet->dataSet.Active().GetCurrentValue(m_firstEcuId, 1, on);
    m_bottomBar.SetMilState(known, known && on);
}

void CDataViewFrame::UpdateHealthBar() {
    MilStep();
}

void CDataViewFrame::OnNewData() {
    // While the display is paused the pane and the bars keep what they show, though the data set
    // may go on filling.
    if (!m_dataSet || !m_dataSet->dataSet.accepting || m_displayPaused)
        return;
    CObdDataSet& set = m_dataSet->dataSet;
    if (m_pane)
        m_pane->UpdateSubviews();
    if (IsHealth()) {
        UpdateHealthBar();
        return;
    }
    CLiveRecordingBar* bar = m_bottomBar.Live();
    // The two flags remember what the bar already shows, so each change is sent once and not with
    // every update. If valid data first arrives in a state other than 3, the bar goes to ready;
    // when the state later becomes 3, the second branch sets recording; further updates take
    // neither branch. If the state is 3 at once, ready is skipped and both flags are set together.
    if (!m_dataValidShown && set.IsDataValid()) {
        m_dataValidShown = true;
        if (bar) {
            if (set.state == 3)
                bar->SetRecordingState();
            else
                bar->SetReadyState();
        }
        if (set.state == 3)
            m_recordingShown = true;
    } else if (m_dataValidShown && !m_recordingShown && set.state == 3) {
        m_recordingShown = true;
        if (bar)
            bar->SetRecordingState();
    }
    // Comes after the state changes above, so that the buttons end up disabled even if the set
    // completes in the same update that first sets ready or recording.
    if (set.IsComplete() && bar)
        bar->DisableAllButtons();
    UpdateLiveBar();
}

// ---- Layout ----------------------------------------------------------------

void CDataViewFrame::LayoutChildren(int width, int height) {
    // The tool bar takes the left edge over the full height, and the rest lies to its right. With
    // a client area of 800 by 600, a tool bar 120 wide and a bottom edge of 560 returned by Place,
    // the title bar spans x 120 to 800 and y 0 to 30, and the pane fills 120,30 to 800,560.
    const int w = GetToolBarWidth();
    if (m_titleBar && m_titleBar->m_hWnd) {
        ::MoveWindow(m_titleBar->m_hWnd, w, 0, width - w, kTitleHeight, TRUE);
        ::ShowWindow(m_titleBar->m_hWnd, SW_SHOW);
    }
    if (m_toolBar && m_toolBar->m_hWnd) {
        ::MoveWindow(m_toolBar->m_hWnd, 0, 0, w, height, TRUE);
        ::ShowWindow(m_toolBar->m_hWnd, w > 0 ? SW_SHOW : SW_HIDE);
    }
    const int bottom = m_bottomBar.Place(w, width, height);
    if (m_pane && m_pane->m_hWnd) {
        const RECT rc{w, kTitleHeight, width, bottom};
        RECT now{};
        ::GetWindowRect(m_pane->m_hWnd, &now);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
        // GetWindowRect gives screen coordinates, so the rectangle was mapped to the frame's
        // client area before this comparison. A pane already in place is not moved or repainted.
        // In a very low window the bottom can lie above the title's lower edge; with 20 the height
        // becomes 0 instead of -10.
        if (!::EqualRect(&now, &rc))
            ::MoveWindow(m_pane->m_hWnd, rc.left, rc.top, rc.right - rc.left,
                         rc.bottom > rc.top ? rc.bottom - rc.top : 0, TRUE);
        ::ShowWindow(m_pane->m_hWnd, SW_SHOW);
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
    if (!m_toolBar)
        return;
    if (IsHealth())
        m_toolBar->EnableButton(ID_FRAME_LIVE_SNAPLIST, Host().HoldsSnaplistFrame());
    else
        m_toolBar->EnableButton(ID_FRAME_TOGGLE_VIEW, Host().HoldsHealthFrame());
    // Goes through all eight numbers whether or not this kind of frame has a button for each of
    // them.
    for (int subview = 0; subview < 8; ++subview) {
        // Subview 0 needs a second test: its button is checked only if the configuration really
        // lists current data, whatever the pane reports.
        const bool shown =
            m_pane && m_pane->IsShown(subview) && (subview != 0 || m_available.hasCurrentData);
        m_toolBar->SetButtonChecked(ToolBarButtonOfSubview(subview), shown);
    }
    if (!m_available.hasDataFormats || !m_pane)
        return;
    // Subviews 0, 1 and 2 are current data, freeze frame and drive info, the same three that make
    // data formats available. If none is shown both values stay 0 and everything but the default
    // list is grayed. With anySelected 1 and severalSelected 0, the custom list, bar chart, meters
    // and gauge are enabled, while split line and multi-line stay gray.
    int anySelected = 0, severalSelected = 0;
    if (m_pane->IsShown(0) || m_pane->IsShown(1) || m_pane->IsShown(2))
        m_pane->GetFormatAvailability(&anySelected, &severalSelected);
    m_toolBar->EnableButton(ID_FRAME_DATA_FORMAT, TRUE);
    if (!m_dataFormatMenu)
        return;
    auto enable = [this](UINT id, bool on) {
        ::EnableMenuItem(m_dataFormatMenu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    enable(ID_FORMAT_DEFAULT_LIST, true);
    for (UINT id : {ID_FORMAT_CUSTOM_LIST, ID_FORMAT_BAR_CHART, ID_FORMAT_DIGITAL_METER,
                    ID_FORMAT_ANALOG_METER, ID_FORMAT_GAUGE})
        enable(id, anySelected != 0);
    for (UINT id : {ID_FORMAT_SPLIT_LINE, ID_FORMAT_MULTI_LINE})
        enable(id, anySelected != 0 && severalSelected != 0);
}

bool CDataViewFrame::IsBusy() const {
    return m_toolBar && m_toolBar->IsMenuOpen();
}

// Applies a format to the whole pane, unlike OnFormatCommand, which works on one item. A format
// command counts as handled even without a pane, so it is not passed on to the control.
bool CDataViewFrame::OnDataFormatCommand(UINT command) {
    if (command == ID_FORMAT_DEFAULT_LIST) {
        if (m_pane)
            m_pane->RestoreDefaultListAll();
        RefreshToolBar();
        return true;
    }
    for (const FormatCommand& f : kFormatCommands)
        if (f.command == command) {
            if (m_pane)
                m_pane->SetFormatAll(f.format);
            RefreshToolBar();
            return true;
        }
    return false;
}

// The frame's own tool bar commands; false for those that go to the control.
bool CDataViewFrame::OnToolBarCommand(UINT command) {
    // Entries of the snaplist menus carry kSnaplistRunBase as a marker and the configuration id in
    // the low bits. Values below 1000 there are not taken as ids and fall through to the ordinary
    // commands.
    const UINT low = command & kSnaplistIdMask;
    if ((command & kSnaplistRunBase) && low >= 1000) {
        // Choosing the snaplist already shown is swallowed without effect. For another one the
        // message is posted, not sent, so this handler has returned before the owner acts on it.
        if (!m_config || static_cast<std::int32_t>(low) != m_config->id)
            ::PostMessageW(Owner(), WM_OBD_SWITCH_SNAPLIST, low, 0);
        return true;
    }
    const int subview = SubviewOfToolBarButton(command);
    if (subview >= 0) {
        if (m_pane)
            m_pane->OnSubviewButton(subview);
        RefreshToolBar();
        FocusPane();
        return true;
    }
    switch (command) {
    case ID_FRAME_SELECT_ALL:
        if (m_pane)
            m_pane->ShowAllSubviews();
        RefreshToolBar();
        FocusPane();
        return true;
    case ID_FRAME_EDIT_SNAPLIST:
        // The command is consumed in other states too, so it does not reach the control.
        if (m_live && !m_reviewAfterRecording)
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
    // Without a data set m_units is left alone, so the same units still take effect when they are
    // set again after data is attached.
    if (!m_dataSet || units == m_units)
        return false;
    m_units = units;
    if (m_pane)
        m_pane->ChangeUnits(units);
    RefreshToolBar();
    return true;
}

void CDataViewFrame::UpdateStatusTexts() {
    m_bottomBar.SetTexts(Host().GetVinText().c_str(), Host().GetProtocolText().c_str());
}

// The common gate for export and printing: the shown data has to be at rest. A live health frame
// is refused, a live snaplist passes only in review after recording, and a playback passes when it
// is stopped or its display is paused. A true result implies that m_pane exists, which
// GetExportFormats relies on.
bool CDataViewFrame::ExportAllowed() const {
    if (IsHealth())
        return !m_live && m_pane;
    if (!m_dataSet || !m_pane)
        return false;
    if (m_live && !m_reviewAfterRecording)
        return false;
    if (IsPlaying() && !m_displayPaused)
        return false;
    return true;
}

bool CDataViewFrame::CanPrint() const {
    return ExportAllowed();
}

HRESULT CDataViewFrame::BeginPrint() {
    return m_pane ? m_pane->BeginPrint() : E_FAIL;
}

HRESULT CDataViewFrame::PrintPage(HDC dc, long page, long reserved, long left, long top, long right,
                                  long bottom, short* morePages, long* bottomReached) {
    if (!morePages || !bottomReached)
        return E_POINTER;
    if (!m_pane)
        return E_FAIL;
    // Starts at the top edge, so a page on which the pane draws nothing reports no space used. The
    // caller gets the value back even when hr is a failure.
    int reached = static_cast<int>(top);
    const HRESULT hr =
        m_pane->PrintPage(dc, static_cast<int>(page), static_cast<short>(reserved),
                          static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                          static_cast<int>(bottom), morePages, &reached);
    *bottomReached = reached;
    return hr;
}

HRESULT CDataViewFrame::EndPrint() {
    // Ending without a pane is not an error, whereas BeginPrint fails in that case.
    return m_pane ? m_pane->EndPrint() : S_OK;
}

void CDataViewFrame::GetExportFormats(std::vector<std::int32_t>& formats) const {
    // An empty list is the answer when export is not allowed, and Export turns it into E_FAIL.
    formats.clear();
    if (!ExportAllowed())
        return;
    std::vector<int> own;
    m_pane->GetExportFormats(own);
    formats.assign(own.begin(), own.end());
}

CWString CDataViewFrame::BuildTitle() const {
    CWString title;
    if (IsHealth() || !m_config) {
        title = CWString(IDS_VIEW_VEHICLE_HEALTH);
    } else {
        std::wstring name = m_config->name.c_str();
        const auto first = name.find_first_not_of(L" \t");
        const auto last = name.find_last_not_of(L" \t");
        // Trims blanks and tabs at both ends. For two blanks, "My list" and a tab, first is 2 and
        // last is 8, which gives 7 characters. A name of blanks alone has no first position and
        // becomes empty.
        name = first == std::wstring::npos ? L"" : name.substr(first, last - first + 1);
        const UINT id = m_config->kind == 1 || m_config->kind == 2 ? IDS_SV_STANDARD_SNAPLIST
                                                                   : IDS_SV_USER_SNAPLIST;
        title.Format(CWString(id).c_str(), name.c_str());
    }
    const DATE recorded = Host().RecordTime();
    CWString time;
    // The time is added in brackets only if a positive record time exists and can be formatted;
    // otherwise the title stays as it is.
    if (recorded > 0 && FormatVariantDate(recorded, time))
        title += L" (" + time + L")";
    return title;
}

HRESULT CDataViewFrame::Export(long format, VARIANT* data) {
    if (!data)
        return E_POINTER;
    if (!m_pane)
        return E_FAIL;
    std::vector<std::int32_t> formats;
    // Asks for the list again, so a format offered earlier is refused if export is no longer
    // allowed. An empty list gives E_FAIL, a format not on the list E_INVALIDARG.
    GetExportFormats(formats);
    if (formats.empty())
        return E_FAIL;
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return E_INVALIDARG;
    if (format == 1)
        return m_pane->RenderImage(data);
    if (format < 3 || format > 6)
        return E_INVALIDARG;
    // Formats 3 to 6 combine two switches. 3 is plain with the ExportText flag off, 4 plain with
    // it on, 5 not plain with it off, 6 not plain with it on.
    const BOOL plain = format == 3 || format == 4;
    CCsvWriter writer(1000, 1000, plain);
    // The temporary string from BuildTitle lives until the end of this statement, so its pointer
    // is still valid inside WriteField.
    writer.WriteField(m_title.empty() ? BuildTitle().c_str() : m_title.c_str());
    writer.Append(writer.LineEnd());
    m_pane->ExportText(writer, format == 4 || format == 6);
    BSTR text = nullptr;
    // The text is fetched before the caller's variant is cleared, so a failure here leaves that
    // variant as it was.
    const HRESULT hr = writer.GetText(&text);
    if (FAILED(hr))
        return hr;
    ::VariantClear(data);
    data->vt = VT_BSTR;
    // The variant takes over the string, and the caller has to free it. A null text is replaced by
    // an empty string, so a null result here means that this allocation failed.
    data->bstrVal = text ? text : ::SysAllocString(L"");
    return data->bstrVal ? S_OK : E_OUTOFMEMORY;
}

// ---- The control's context menus ----------------------------------------------

void CDataViewFrame::OnSubviewCommand(UINT command) {
    // The context menus use their own command numbers, which the pane translates; a negative
    // result means that the command names no subview.
    const int number = CSubviewPane::SubviewOfCommand(command);
    if (m_pane && number >= 0)
        m_pane->OnSubviewButton(number);
    RefreshToolBar();
}

// A unit chosen in an item's own popup: the subview that opened it applies it.
void CDataViewFrame::OnPopupCommand(HMENU popup, std::int32_t subview, std::uint16_t item,
                                    UINT command) {
    if (m_pane)
        m_pane->OnMenuCommand(popup, subview, item, command);
}

// Sets the format of a single item in one subview. An unknown command returns before the tool bar
// is refreshed, since nothing has changed.
void CDataViewFrame::OnFormatCommand(UINT command, std::int32_t subview, std::uint16_t item) {
    if (!m_pane)
        return;
    using F = CSubviewPane::Format;
    switch (command) {
    case 121:
        m_pane->RestoreDefaultList(subview, item);
        break;
    case 122:
        m_pane->SetFormat(F::CustomList, subview, item);
        break;
    case 123:
        m_pane->SetFormat(F::BarChart, subview, item);
        break;
    case 124:
        m_pane->SetFormat(F::DigitalMeter, subview, item);
        break;
    case 125:
        m_pane->SetFormat(F::AnalogMeter, subview, item);
        break;
    case 126:
        m_pane->SetFormat(F::Gauge, subview, item);
        break;
    case 127:
        m_pane->SetFormat(F::SplitLine, subview, item);
        break;
    case 128:
        m_pane->SetFormat(F::MultiLine, subview, item);
        break;
    default:
        return;
    }
    RefreshToolBar();
}

void CDataViewFrame::ApplyShowAllSetting() {
    if (m_pane)
        m_pane->ResyncSubviews();
}

void CDataViewFrame::ApplyDetailSetting() {
    if (m_pane)
        m_pane->OnEcuColumnsChanged();
}

void CDataViewFrame::RefreshEcuSelection() {
    if (m_pane)
        m_pane->ResyncSubviews();
}

std::int32_t CDataViewFrame::GetSubviewKind(std::int32_t instanceId) const {
    // 8 is one past the highest subview number and stands for no subview. The id is looked up in
    // the entries first, so GetSubviewNumber is asked only about instances the pane holds.
    if (!m_pane)
        return 8;
    const auto& entries = m_pane->Entries();
    const bool known = std::any_of(entries.begin(), entries.end(), [instanceId](const auto& e) {
        return e->instanceId == instanceId;
    });
    return known ? m_pane->GetSubviewNumber(instanceId) : 8;
}

// Toggle View only where the control holds the other frame; Edit Snaplist
// only in snaplist frames.
void CDataViewFrame::EnableFrameMenuItems(HMENU menu) const {
    // GetMenuState returns -1 for an item the menu does not have. The test lets one method serve
    // popups with and without these items.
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
    if (m_pane)
        m_pane->BuildContextMenu(popup, instanceId, format, item);
}

void CDataViewFrame::PrepareItemsPopup(HMENU popup) {
    EnableFrameMenuItems(popup);
    if (m_pane)
        m_pane->BuildSubviewsMenu(popup);
}

void CDataViewFrame::ShowCursors(bool) {
    if (m_pane)
        m_pane->RefreshSplitLineCursors();
}

void CDataViewFrame::ShowGridLines(bool) {
    if (m_pane)
        m_pane->RefreshSplitLineGrid();
}

// ---- Messages ---------------------------------------------------------------

BOOL CDataViewFrame::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    // Map 0 holds the frame's own messages. Every other case returns from this switch, so the
    // second switch below sees only map 0 and cannot mistake a child's message for one of the
    // frame.
    switch (mapId) {
    case 0:
        break;
    case kPaneMap:
        if (msg == WM_SUBVIEWS_CHANGED) {
            ++m_subviewChanges;
            RefreshToolBar();
            lResult = 0;
            return TRUE;
        }
        // Context requests and the rest go on to the control.
        return PassToControl(msg, wParam, lParam, lResult);
    case kMapToolBar:
        // Commands that are declined here, such as Back or Refresh, are left to the control.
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
        // FALSE tells the dialog manager not to set the focus itself, which would undo the
        // FocusPane call in OnInitDialog.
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
        // The menu message was posted to this same window, so it comes back through the case above
        // and reaches the control after the title bar's handler has finished.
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
        // The message is reported as not handled, so the default processing still takes place.
        return FALSE;
    case WM_SETFOCUS:
        // The control may have gained or lost its other frame while this one was inactive, so the
        // button states are brought up to date before the focus moves on to the pane.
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

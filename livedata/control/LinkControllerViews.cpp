// View switching and the commands of the views: the view buttons and menu
// items, Pause, the split-line view's cursors and grid lines, the line
// views' time plot, automatic scaling, and the toolbar's window state.
#include "LinkController.h"

#include "LinkToolbarIds.h"

#include <iterator>

namespace kvlink {

namespace {

// The toolbar button of each view 0-8; views 9-11 have none.
constexpr UINT kButtonOfView[] = {159, 160, 161, 164, 163, 162, 165, 166, 167};
// The views of the menu items 32770-32778.
constexpr long kViewOfMenuItem[] = {1, 0, 6, 2, 5, 4, 3, 7, 8};

UINT ButtonOfView(long view) {
    return view >= 0 && view < static_cast<long>(std::size(kButtonOfView)) ? kButtonOfView[view]
                                                                           : 0;
}

} // namespace

void CKelvarinLinkController::SwitchView(long view) {
    if (!m_hWnd) {
        m_record.SetCurrentView(view); // made when the window is
        return;
    }
    ShowWaitCursor(true);
    if (m_view) {
        const long old = m_view->ViewType();
        if (old == kViewSplitLine)
            m_view->SaveSettings();
        DestroyLiveDataView(m_view);
        if (const UINT button = ButtonOfView(old))
            m_toolbar.Check(button, false);
        m_record.SetCurrentView(kViewTesterPicture);
    }
    m_record.SetCurrentView(view);
    const long dataType = m_record.GetDataType();
    // Recorded data get their view, the tester state the tester's picture;
    // a control without data outside live mode shows its own face. The
    // record is live from its construction, the control only once
    // ActivateLiveMode has made the toolbar: a picture made before that
    // would lie under the toolbar's place and be remade at once.
    if (dataType != kDataNone || (view == kViewTesterPicture && m_liveMode))
        m_view = MakeLiveDataView(view, m_hWnd, RECT{0, 0, 0, 0}, this);
    if (m_view && m_screenHost && m_view->Window())
        ::ShowWindow(m_view->Window(), SW_HIDE); // the screen control stays on top
    LayoutChildren();
    // Loaded in its rectangle. The trouble codes take the tester type, the
    // meters whether the record is more than a freeze frame.
    if (m_view && view != kViewTesterPicture)
        m_view->LoadData(view == kViewDtcList ? m_record.GetTesterType()
                                              : (dataType != kDataFreezeFrame ? 1 : 0));
    if (const UINT button = ButtonOfView(view))
        m_toolbar.Check(button, true);
    UpdateLineViewButtons(view);
    m_toolbar.Enable(ID_TB_SELECT, view != kViewAllParams);
    ShowWaitCursor(false);
}

void CKelvarinLinkController::UpdateLineViewButtons(long view) {
    const bool split = view == kViewSplitLine, lines = split || view == kViewMultiLine;
    m_toolbar.Show(ID_TB_CURSORS, split && m_record.IsSnapshot());
    m_toolbar.Check(ID_TB_CURSORS,
                    split && m_record.IsSnapshot() && m_record.SplitLineCursorsShown());
    m_toolbar.Show(ID_TB_GRID_LINES, split);
    m_toolbar.Check(ID_TB_GRID_LINES, split && m_record.SplitLineGridShown());
    m_toolbar.Show(ID_TB_TIME_PLOT, lines);
    m_toolbar.Check(ID_TB_TIME_PLOT, lines && m_record.IsTimePlotAvailable());
}

void CKelvarinLinkController::SetToolbarState(long state, bool storeOnly, bool force) {
    if (!force && state == m_toolbarState)
        return;
    m_toolbarState = state;
    if (storeOnly || !m_hWnd)
        return;
    m_toolbar.Place(m_hWnd, state);
    LayoutChildren();
}

void CKelvarinLinkController::FireToolbarState(long state) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = state;
    point(2).fire(VTBEV_OnVerticalToolbarStateChanged, &arg, 1);
}

bool CKelvarinLinkController::OnViewCommand(UINT id, LPARAM lParam) {
    if (id >= IDM_VIEW_LIST && id <= IDM_VIEW_CUSTOM) {
        SwitchToView(kViewOfMenuItem[id - IDM_VIEW_LIST]);
        return true;
    }
    const long view = m_view ? m_record.GetCurrentView() : -1;
    switch (id) {
    case ID_TB_PAUSE:
    case IDM_TOOLBAR_PAUSE: {
        bool paused = false;
        if (SUCCEEDED(m_record.TogglePause(&paused)))
            m_toolbar.Check(ID_TB_PAUSE, paused);
        return true;
    }
    case ID_TB_CURSORS:
    case IDM_CURSORS:
    case ID_TB_GRID_LINES:
    case IDM_GRID_LINES:
        if (view == kViewSplitLine && m_view->Window()) {
            const bool cursors = id == ID_TB_CURSORS || id == IDM_CURSORS;
            const bool shown =
                cursors ? m_record.SplitLineCursorsShown() : m_record.SplitLineGridShown();
            ::SendMessageW(m_view->Window(), cursors ? kMsgShowCursors : kMsgShowGrid, 0,
                           shown ? 0 : 1);
            SwitchView(kViewSplitLine);
            SetModified();
        }
        return true;
    case ID_TB_TIME_PLOT:
    case IDM_TIME_PLOT:
        if (view == kViewSplitLine || view == kViewMultiLine) {
            m_record.SetTimePlot(!m_record.IsTimePlotAvailable());
            SwitchView(view);
            SetModified();
        }
        return true;
    case IDM_AUTOSCALE_ALL_ON:
        m_record.EnableAutoScaleAll();
        return true;
    case IDM_AUTOSCALE_ALL_OFF:
        m_record.DisableAutoScaleAll();
        return true;
    case IDM_AUTOSCALE_ON:
        m_record.EnableAutoScale(static_cast<long>(lParam));
        return true;
    case IDM_AUTOSCALE_OFF:
        m_record.DisableAutoScale(static_cast<long>(lParam));
        return true;
    // IDM_MANUAL_RANGE is taken by OnSelectionMessage, which marks the change.
    case IDM_TOOLBAR_HIDE:
    case IDM_TOOLBAR_HIDE + 1:
    case IDM_TOOLBAR_MAXIMIZE: {
        // The menu's state goes to the host too; SetState alone does not tell it.
        const long state = static_cast<long>(id - IDM_TOOLBAR_HIDE);
        SetState(state);
        FireToolbarState(state);
        return true;
    }
    case ID_TB_GET_SCREEN:
    case IDM_GET_SCREEN:
        GetScreen();
        return true;
    default:
        return false;
    }
}

} // namespace kvlink

/*
 * Owns the panes through unique_ptr, while the current view and the two contexts point at them
 * without owning, so a pane goes through Forget before it is replaced or destroyed. Except for
 * recorded data, opening a view records it as current and tells the owner before its window is
 * created, then posts a layout. Data frames get their context and data set before that window too.
 * Hidden panes keep their objects and come back through ShowInfoAgain or ShowDataAgain.
 */
#include "ViewHost.h"

#include <utility>

namespace obdcontrol {

CVehicleSelectionPane& CViewHost::CreateSelection() {
    DestroySelection();
    m_selection = std::make_unique<CVehicleSelectionPane>(m_owner.Window(), m_owner.PaneHost());
    return *m_selection;
}

CStartView& CViewHost::CreateStartView() {
    DestroyStartView();
    m_start = std::make_unique<CStartView>(m_owner.Window(), m_owner.PaneHost());
    return *m_start;
}

CDataViewFrame& CViewHost::CreateHealthFrame() {
    Forget(m_healthFrame.get());
    m_healthFrame = std::make_unique<CDataViewFrame>(m_owner.Window(), m_owner.PaneHost());
    return *m_healthFrame;
}

CDataViewFrame& CViewHost::CreateSnaplistFrame() {
    Forget(m_snaplistFrame.get());
    m_snaplistFrame = std::make_unique<CDataViewFrame>(m_owner.Window(), m_owner.PaneHost());
    return *m_snaplistFrame;
}

CVehicleInfoView& CViewHost::CreateInfoView(CEcuList& ecus, CVehicleInfoColumnLayout& layout,
                                            bool live) {
    DestroyInfoView();
    m_infoView = std::make_unique<CVehicleInfoView>(m_owner.Window(), m_owner.PaneHost(), ecus,
                                                    layout, live);
    return *m_infoView;
}

CSnaplistEditor& CViewHost::EnsureEditor() {
    // An existing editor is kept, where the Create methods replace their view.
    if (!m_editor)
        m_editor = std::make_unique<CSnaplistEditor>(m_owner.Window(), m_owner.PaneHost());
    return *m_editor;
}

void CViewHost::PostLayout() const {
    // Posted, so the layout runs only once messages are processed again; the message carries 0 in
    // place of the window's real size.
    if (HWND window = m_owner.Window())
        ::PostMessageW(window, WM_SIZE, SIZE_RESTORED, 0);
}

void CViewHost::Open(CPaneWindow& view, bool statusTexts, bool focus) {
    // Without a parent no pane window is created here, and the null check below skips showing and
    // focus.
    if (HWND parent = m_owner.Window())
        view.CreatePane(parent);
    if (statusTexts)
        view.UpdateStatusTexts();
    if (HWND window = view.Window()) {
        ::ShowWindow(window, SW_SHOW);
        if (focus)
            ::SetFocus(window);
    }
    PostLayout();
}

void CViewHost::ShowAgain(CPaneWindow& view) {
    if (HWND window = view.Window()) {
        ::ShowWindow(window, SW_SHOW);
        ::SetFocus(window);
    }
    PostLayout();
}

void CViewHost::MakeCurrent(CViewPane& view, LONG kind) {
    // Set before the owner is told, so that it finds the new view when it asks. The kinds are 1
    // selection, 2 start, 3 health, 4 snaplist data, 5 vehicle information and 6 editor; 0 means
    // none.
    SetCurrent(&view, kind);
    m_owner.CurrentViewChanged();
}

CVehicleSelectionPane& CViewHost::OpenSelection() {
    CVehicleSelectionPane& selection = CreateSelection();
    MakeCurrent(selection, 1);
    Open(selection, false, false);
    return selection;
}

CStartView& CViewHost::OpenStartView() {
    CStartView& start = CreateStartView();
    MakeCurrent(start, 2);
    Open(start, true, false);
    return start;
}

CVehicleInfoView& CViewHost::OpenInfoView(CEcuList& ecus, CVehicleInfoColumnLayout& layout,
                                          bool live) {
    CVehicleInfoView& info = CreateInfoView(ecus, layout, live);
    MakeCurrent(info, 5);
    Open(info, true, true);
    return info;
}

void CViewHost::ShowInfoAgain() {
    if (!m_infoView)
        return;
    MakeCurrent(*m_infoView, 5);
    ShowAgain(*m_infoView);
}

void CViewHost::OpenEditor() {
    if (!m_editor)
        return;
    MakeCurrent(*m_editor, 6);
    Open(*m_editor, false, true);
}

CDataViewFrame& CViewHost::CreateFrame(DataFrameKind kind) {
    // The frame of an earlier run goes first, with every context naming it.
    if (kind == DataFrameKind::Health) {
        // This also clears the whole shown context, so callers set m_shown after CreateFrame.
        DestroyHealthFrame();
        return CreateHealthFrame();
    }
    DestroySnaplistFrame();
    return CreateSnaplistFrame();
}

CDataViewFrame& CViewHost::OpenAcquisition(DataFrameKind kind, const CSnaplistConfigBase* config,
                                           CNamedDataSet& holder) {
    CDataViewFrame& frame = CreateFrame(kind);
    // Both contexts point to the holder and the data set inside it, so the holder must outlive
    // them. They are set before MakeCurrent so that the owner already finds them in
    // CurrentViewChanged.
    m_active = m_shown = ViewContext::Of(config, holder, &frame);
    const bool health = kind == DataFrameKind::Health;
    MakeCurrent(frame, health ? 3 : 4);
    frame.AttachData(true, &holder, config);
    Open(frame, true, health);
    return frame;
}

void CViewHost::ShowDataAgain(const ViewContext& context, DataFrameKind shownAs) {
    CDataViewFrame* frame = context.view;
    if (!frame)
        return;
    frame->RefreshLayout();
    // m_active is left alone, so showing other data doesn't disturb the acquisition's context.
    m_shown = context;
    MakeCurrent(*frame, shownAs == DataFrameKind::Health ? 3 : 4);
    ShowAgain(*frame);
}

CDataViewFrame& CViewHost::OpenRecorded(DataFrameKind kind, const CSnaplistConfigBase* config,
                                        CNamedDataSet& holder) {
    CDataViewFrame& frame = CreateFrame(kind);
    m_shown = ViewContext::Of(config, holder, &frame);
    SetCurrent(&frame, kind == DataFrameKind::Health ? 3 : 4);
    frame.AttachData(false, &holder, config);
    if (HWND parent = m_owner.Window())
        frame.CreatePane(parent);
    frame.UpdateStatusTexts();
    frame.RefreshStatus();
    if (HWND window = frame.Window()) {
        ::ShowWindow(window, SW_SHOW);
        ::SetFocus(window);
    }
    return frame;
}

void CViewHost::Hide(const CViewPane* view) {
    // Nothing is forgotten here: a hidden pane stays current and in its contexts until the caller
    // changes them.
    if (view && view->Window())
        ::ShowWindow(view->Window(), SW_HIDE);
}

void CViewHost::Forget(const CViewPane* view) {
    if (!view)
        return;
    // Only the view pointer is cleared; configuration, holder and data set stay, so an acquisition
    // keeps its context when its frame goes.
    if (m_active.view == view)
        m_active.view = nullptr;
    if (m_shown.view == view)
        m_shown.view = nullptr;
    if (m_current == view)
        ClearCurrent();
}

void CViewHost::DestroySelection() {
    Forget(m_selection.get());
    m_selection.reset();
}

void CViewHost::DestroyStartView() {
    Forget(m_start.get());
    m_start.reset();
}

void CViewHost::DestroyEditor() {
    Forget(m_editor.get());
    m_editor.reset();
}

void CViewHost::DestroyInfoView() {
    Forget(m_infoView.get());
    m_infoView.reset();
}

void CViewHost::DestroyHealthFrame() {
    // With no health frame the shown context may belong to the snaplist frame and must stay.
    if (!m_healthFrame)
        return;
    Forget(m_healthFrame.get());
    m_healthFrame.reset();
    m_shown = ViewContext{};
}

void CViewHost::DestroySnaplistFrame() {
    // Unlike for the health frame, the shown context keeps its configuration and data.
    Forget(m_snaplistFrame.get());
    m_snaplistFrame.reset();
}

} // namespace obdcontrol

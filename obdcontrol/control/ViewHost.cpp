#include "ViewHost.h"

#include <utility>

namespace obdcontrol {

CVehicleSelectionPane& CViewHost::CreateSelection() {
    DestroySelection();
    selection_ = std::make_unique<CVehicleSelectionPane>(owner_.Window(), owner_.PaneHost());
    return *selection_;
}

CStartView& CViewHost::CreateStartView() {
    DestroyStartView();
    start_ = std::make_unique<CStartView>(owner_.Window(), owner_.PaneHost());
    return *start_;
}

CDataViewFrame& CViewHost::CreateHealthFrame() {
    Forget(healthFrame_.get());
    healthFrame_ = std::make_unique<CDataViewFrame>(owner_.Window(), owner_.PaneHost());
    return *healthFrame_;
}

CDataViewFrame& CViewHost::CreateSnaplistFrame() {
    Forget(snaplistFrame_.get());
    snaplistFrame_ = std::make_unique<CDataViewFrame>(owner_.Window(), owner_.PaneHost());
    return *snaplistFrame_;
}

CVehicleInfoView& CViewHost::CreateInfoView(CEcuList& ecus, CVehicleInfoColumnLayout& layout,
                                            bool live) {
    DestroyInfoView();
    infoView_ =
        std::make_unique<CVehicleInfoView>(owner_.Window(), owner_.PaneHost(), ecus, layout, live);
    return *infoView_;
}

CSnaplistEditor& CViewHost::EnsureEditor() {
    if (!editor_)
        editor_ = std::make_unique<CSnaplistEditor>(owner_.Window(), owner_.PaneHost());
    return *editor_;
}

void CViewHost::PostLayout() const {
    if (HWND window = owner_.Window())
        ::PostMessageW(window, WM_SIZE, SIZE_RESTORED, 0);
}

void CViewHost::Open(CPaneWindow& view, bool statusTexts, bool focus) {
    if (HWND parent = owner_.Window())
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
    SetCurrent(&view, kind);
    owner_.CurrentViewChanged();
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
    if (!infoView_)
        return;
    MakeCurrent(*infoView_, 5);
    ShowAgain(*infoView_);
}

void CViewHost::OpenEditor() {
    if (!editor_)
        return;
    MakeCurrent(*editor_, 6);
    Open(*editor_, false, true);
}

CDataViewFrame& CViewHost::CreateFrame(DataFrameKind kind) {
    // The frame of an earlier run goes first, with every context naming it.
    if (kind == DataFrameKind::Health) {
        DestroyHealthFrame();
        return CreateHealthFrame();
    }
    DestroySnaplistFrame();
    return CreateSnaplistFrame();
}

CDataViewFrame& CViewHost::OpenAcquisition(DataFrameKind kind, const CSnaplistConfigBase* config,
                                           CNamedDataSet& holder) {
    CDataViewFrame& frame = CreateFrame(kind);
    active_ = shown_ = ViewContext::Of(config, holder, &frame);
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
    shown_ = context;
    MakeCurrent(*frame, shownAs == DataFrameKind::Health ? 3 : 4);
    ShowAgain(*frame);
}

CDataViewFrame& CViewHost::OpenRecorded(DataFrameKind kind, const CSnaplistConfigBase* config,
                                        CNamedDataSet& holder) {
    CDataViewFrame& frame = CreateFrame(kind);
    shown_ = ViewContext::Of(config, holder, &frame);
    SetCurrent(&frame, kind == DataFrameKind::Health ? 3 : 4);
    frame.AttachData(false, &holder, config);
    if (HWND parent = owner_.Window())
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
    if (view && view->Window())
        ::ShowWindow(view->Window(), SW_HIDE);
}

void CViewHost::Forget(const CViewPane* view) {
    if (!view)
        return;
    if (active_.view == view)
        active_.view = nullptr;
    if (shown_.view == view)
        shown_.view = nullptr;
    if (current_ == view)
        ClearCurrent();
}

void CViewHost::DestroySelection() {
    Forget(selection_.get());
    selection_.reset();
}

void CViewHost::DestroyStartView() {
    Forget(start_.get());
    start_.reset();
}

void CViewHost::DestroyEditor() {
    Forget(editor_.get());
    editor_.reset();
}

void CViewHost::DestroyInfoView() {
    Forget(infoView_.get());
    infoView_.reset();
}

void CViewHost::DestroyHealthFrame() {
    if (!healthFrame_)
        return;
    Forget(healthFrame_.get());
    healthFrame_.reset();
    shown_ = ViewContext{};
}

void CViewHost::DestroySnaplistFrame() {
    Forget(snaplistFrame_.get());
    snaplistFrame_.reset();
}

} // namespace obdcontrol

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

// CViewHost: the control's view panes. It owns the view objects, knows the
// view shown now, the acquisition's and the shown data contexts and the
// navigation path, and creates, shows again, hides and destroys the panes;
// which view to show, and what that means for the operation and the host,
// stays with the control. It reads the control only through IViewHostOwner.
#pragma once

#include "ViewKind.h"
#include "DataViewFrame.h"
#include "SnaplistEditor.h"
#include "StartView.h"
#include "VehicleInfoView.h"
#include "VehicleSelectionPane.h"
#include "ViewPane.h"
#include "ViewPaneHost.h"

#include "obdcore/ObdRecord.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace obdcontrol {

// What the view host needs of the control.
class IViewHostOwner {
public:
    // The window the panes are children of; null before it exists.
    virtual HWND Window() const = 0;
    // What the panes ask of the control.
    virtual IViewPaneHost& PaneHost() = 0;
    // The current view changed; its window is not open yet.
    virtual void CurrentViewChanged() = 0;

protected:
    ~IViewHostOwner() = default;
};

// A data context: the configuration, data view and data set of the
// acquisition that runs, or of the data shown.
struct ViewContext {
    const CSnaplistConfigBase* config = nullptr;
    CDataViewFrame* view = nullptr;
    CNamedDataSet* holder = nullptr;
    CObdDataSet* set = nullptr;

    // The context of a data set and its configuration.
    static ViewContext Of(const CSnaplistConfigBase* config, CNamedDataSet& holder,
                          CDataViewFrame* view = nullptr) {
        return ViewContext{config, view, &holder, &holder.dataSet};
    }
};

// The two data frames.
enum class DataFrameKind { Health, Snaplist };

class CViewHost {
public:
    explicit CViewHost(IViewHostOwner& owner) : m_owner(owner) {}
    CViewHost(const CViewHost&) = delete;
    CViewHost& operator=(const CViewHost&) = delete;

    // The view objects; null when they do not exist.
    CVehicleSelectionPane* Selection() const { return m_selection.get(); }
    CStartView* StartView() const { return m_start.get(); }
    CDataViewFrame* HealthFrame() const { return m_healthFrame.get(); }
    CDataViewFrame* SnaplistFrame() const { return m_snaplistFrame.get(); }
    CVehicleInfoView* InfoView() const { return m_infoView.get(); }
    CSnaplistEditor* Editor() const { return m_editor.get(); }

    // The snaplist editor, created when there is none.
    CSnaplistEditor& EnsureEditor();

    // The view shown now and its kind (ViewKind).
    CViewPane* Current() const { return m_current; }
    LONG CurrentKind() const { return m_currentKind; }
    void ClearCurrent() {
        m_current = nullptr;
        m_currentKind = 0;
    }

    // The acquisition's and the shown data contexts.
    ViewContext& Active() { return m_active; }
    const ViewContext& Active() const { return m_active; }
    ViewContext& Shown() { return m_shown; }
    const ViewContext& Shown() const { return m_shown; }
    void ClearContexts() { m_active = m_shown = ViewContext{}; }

    // The way from the vehicle selection view to the shown view.
    const std::vector<std::int32_t>& NavigationPath() const { return m_navigationPath; }
    void SetNavigationPath(std::vector<std::int32_t> path) { m_navigationPath = std::move(path); }

    // The steps of showing a view: each makes the view the current one,
    // tells the owner, then opens or shows the view's window.
    //
    // A new vehicle selection, start or vehicle information view.
    CVehicleSelectionPane& OpenSelection();
    CStartView& OpenStartView();
    CVehicleInfoView& OpenInfoView(CEcuList& ecus, CVehicleInfoColumnLayout& layout, bool live);
    // The vehicle information view shown again.
    void ShowInfoAgain();
    // The snaplist editor (EnsureEditor made it and it has its configuration).
    void OpenEditor();
    // A new data frame over the acquisition that starts: the acquisition's
    // and the shown context, attached to the live data.
    CDataViewFrame& OpenAcquisition(DataFrameKind kind, const CSnaplistConfigBase* config,
                                    CNamedDataSet& holder);
    // A data frame that was hidden shown again over `context` (its view is
    // the frame), which becomes the shown context; the current view's kind
    // is the vehicle health view's or the snaplist data view's.
    void ShowDataAgain(const ViewContext& context, DataFrameKind shownAs);
    // A new data frame over recorded data, the shown context; the owner is
    // not told and the control's layout is not asked for (the record's load
    // sets both).
    CDataViewFrame& OpenRecorded(DataFrameKind kind, const CSnaplistConfigBase* config,
                                 CNamedDataSet& holder);
    // The acquisition is over: no context for it.
    void EndAcquisition() { m_active = ViewContext{}; }

    static void Hide(const CViewPane* view);

    void DestroySelection();
    void DestroyStartView();
    void DestroyEditor();
    void DestroyInfoView();
    // Also forgets the shown context, which was the health frame's.
    void DestroyHealthFrame();
    void DestroySnaplistFrame();

private:
    // New view objects (an existing one of the kind is replaced); their
    // windows are created when they are opened.
    CVehicleSelectionPane& CreateSelection();
    CStartView& CreateStartView();
    CDataViewFrame& CreateHealthFrame();
    CDataViewFrame& CreateSnaplistFrame();
    CVehicleInfoView& CreateInfoView(CEcuList& ecus, CVehicleInfoColumnLayout& layout, bool live);
    void SetCurrent(CViewPane* view, LONG kind) {
        m_current = view;
        m_currentKind = kind;
    }
    // Creates the pane's window when the control has one, shows it and has
    // the control lay it out.
    void Open(CPaneWindow& view, bool statusTexts, bool focus);
    // Shows a pane that was hidden and gives it the focus.
    void ShowAgain(CPaneWindow& view);
    // No context, and not the current view, may name a view that goes away.
    void Forget(const CViewPane* view);
    void PostLayout() const;
    CDataViewFrame& CreateFrame(DataFrameKind kind);
    void MakeCurrent(CViewPane& view, LONG kind);

    IViewHostOwner& m_owner;
    std::unique_ptr<CVehicleSelectionPane> m_selection;
    std::unique_ptr<CStartView> m_start;
    std::unique_ptr<CDataViewFrame> m_healthFrame;
    std::unique_ptr<CDataViewFrame> m_snaplistFrame;
    std::unique_ptr<CVehicleInfoView> m_infoView;
    std::unique_ptr<CSnaplistEditor> m_editor;
    CViewPane* m_current = nullptr;
    LONG m_currentKind = 0;
    ViewContext m_active;
    ViewContext m_shown;
    std::vector<std::int32_t> m_navigationPath;
};

} // namespace obdcontrol

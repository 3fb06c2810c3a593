// The service-information tab of the Ashgrove documents: the partner's
// repair-information viewer control ("RevUr2.AshgroveRIViewer") hosted in a
// child window that fills the page, loaded with the document's vehicle or
// restored to the view saved with the document. The page draws nothing of
// its own; its viewer's state is what the document saves.
#pragma once

#include "RepairInfoPage.h"

#include "documents/KvServiceFileDocument.h"

#include "AshgroveRIViewer.h"
#include "kvcom/ComPtr.h"

// The partner's viewer control, hosted by its ProgID (its interface is in
// AshgroveRIViewer.idl, the partner's server objects in LedgerPlus.idl).
inline constexpr char kAshgroveRIViewerProgID[] = "RevUr2.AshgroveRIViewer";

class CAGTSBsPage : public CRepairInfoPage, public CServiceInfoSource {
public:
    // The longest saved state handed to the viewer: the cross-reference file
    // is shared by every workstation, and an entry of any length must not
    // reach the partner's control.
    static constexpr int kMaxViewerStateLength = 4096;

    CAGTSBsPage();
    ~CAGTSBsPage() override;

    // The page as a child of parent (the tab control).
    BOOL Create(CWnd* parent);

    // Each time the tab is shown: the first show hosts the viewer and
    // restores the saved state, or loads the vehicle without one; later
    // shows load the vehicle again only when a reload is pending.
    void ShowServiceInfo(const CString& savedState, const CString& year, long makeId,
                         long genericModelId, long modelId);
    void LoadVehicle(const CString& year, long makeId, long genericModelId, long modelId);
    // The viewer's state; empty while a reload is pending, without the
    // viewer's interface, or when the viewer could not give it.
    CString GetViewerState();
    CString GetServiceHistoryText() override { return GetViewerState(); }

    // Set by the hosting view when the document's vehicle changed.
    void SetReloadPending(BOOL pending) { m_reloadPending = pending; }
    BOOL IsReloadPending() const { return m_reloadPending; }
    BOOL IsViewerCreated() const { return m_viewerCreated; }
    HWND GetViewerWindow() const { return m_viewerWnd; }
    BOOL HasViewerInterface() const { return m_viewer.get() != nullptr; }

    // The year the viewer gets: the leading decimal digits of the text, 0
    // when it starts with none.
    static long YearFromText(const CString& year);

protected:
    // The application's start-up probe found the viewer; overridable for
    // tests of the page alone.
    virtual BOOL IsViewerInstalled() const;

    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    LRESULT OnHelp(WPARAM, LPARAM);
    // Steps 3 to 5 of the first show; a failure's HRESULT.
    HRESULT CreateViewer(const CString& savedState, const CString& year, long makeId,
                         long genericModelId, long modelId);
    HRESULT CallShowVehicle(const CString& year, long makeId, long genericModelId, long modelId);
    void DestroyViewer();
    static void ReportComError(HRESULT hr);

    BOOL m_viewerCreated = FALSE;
    HWND m_viewerWnd = nullptr;
    kvcom::com_ptr<IAshgroveRIViewer> m_viewer;
    BOOL m_reloadPending = FALSE;
};

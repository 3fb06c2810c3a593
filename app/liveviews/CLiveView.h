// The base of every live device view: a form view that hosts one device
// control, with the operations the main frame calls on any device (control
// access, record data type, create and configure the control, connected,
// print ready, freeze), and printing, print preview, export to a file and
// copy to the clipboard of the control's content through the host/control
// contract.
#pragma once

#include "ReportPageLayout.h"

#include "kvui/CButton.h"
#include "kvui/kvui.h"

#include <objbase.h>

#include <memory>

class ILiveViewsFrame;
class CKelvarinSettings;
class CVerticalToolbarSink;
struct IVerticalToolbar;
struct IDiagnosticPrint;
struct IDiagnosticExport;

class CLiveView : public CFormView {
public:
    explicit CLiveView(UINT templateId);
    ~CLiveView() override;

    // The hosted control's IUnknown (borrowed), null while there is none.
    virtual IUnknown* GetControlUnknown() const = 0;
    // What Data Capture stores from this view (record data type 0 to 9).
    virtual int GetRecordDataType() const = 0;
    // Creates and wires the device control; nothing when it exists.
    virtual int CreateDeviceControl() = 0;
    virtual void ApplyDeviceSettings() = 0;
    virtual BOOL IsConnected() const = 0;
    virtual BOOL IsConnecting() const { return FALSE; }
    virtual BOOL IsPrintReady() const = 0;
    virtual void UnfreezeDisplay() = 0;
    virtual void FreezeDisplay() = 0;

    // Sets the control's vertical tool bar state: IVerticalToolbar::SetState's
    // result, 0 when the control has no tool bar.
    long SetToolbarState(long state);

    // File Export to path with save file type 1 to 10 (text, tab- and
    // comma-separated tables, image files); allFrames asks for the tables of
    // every frame. TRUE when the content arrived and was written. The user is
    // told of every failure.
    BOOL ExportToPath(const CString& path, int fileType, BOOL allFrames);
    // Edit Copy: the content in every form the control offers, or an empty
    // clipboard.
    void CopyToClipboard();

    ILiveViewsFrame* m_pMainFrame = nullptr;
    // Where Print sends its pages instead of a printer from the print dialog
    // (a metafile printer); not owned.
    CDC* m_pPrintTarget = nullptr;

protected:
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    // In place of a device control that cannot be created: the view says
    // so plainly (text textId) instead of staying blank.
    void ShowControlMissing(UINT textId);
    // Drops the interfaces cached from the control, before the control goes,
    // and stops hearing its tool bar events.
    void ForgetControlInterfaces();
    // Hears the control's tool bar events (the main window mirrors the state
    // on every control) and, with applyState, gives the control the state kept
    // so far. FALSE when the control refuses the advise.
    BOOL ConnectToolbarEvents(IUnknown* control, BOOL applyState = TRUE);

    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    CKelvarinSettings* m_pSettings;

private:
    void OnFilePrintCommand();
    void OnFilePrintDirectCommand();
    void OnFilePrintPreviewCommand();
    void OnFileExport();
    void OnEditCopy();
    void OnUpdatePrint(CCmdUI* ui);
    void OnUpdateExport(CCmdUI* ui);
    void RunPrint(BOOL direct);
    // The cached export interface, fetched on first use; null without one.
    IDiagnosticExport* ExportInterface();
    BOOL CanExport();
    void DropPrintInterface();

    IVerticalToolbar* m_toolbar = nullptr; // one reference, fetched on first use
    std::unique_ptr<CVerticalToolbarSink> m_toolbarSink;
    IUnknown* m_toolbarSource = nullptr; // one reference while advised
    DWORD m_toolbarCookie = 0;
    IDiagnosticExport* m_export = nullptr; // one reference, fetched on first use
    IDiagnosticPrint* m_print = nullptr;   // one reference, held during a print run
    BOOL m_bMorePages = FALSE;
    BOOL m_bPreview = FALSE;
    CReportPageLayout m_layout;
    CString m_shopHeader;
    CString m_caption;
    CStatic m_missing;
};

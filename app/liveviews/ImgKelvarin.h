// The view of an image document: a form holding the image viewer control,
// which loads, shows, annotates, prints and saves the picture. The view
// copies it as a bitmap, keeps its document's tab in the document bar, hears
// of annotations through the control's data advise (the document turns
// modified), and prints with the report page layout (header, footer, the
// shop text when asked for, the title as caption and the control's page in
// the rest).
#pragma once

#include "ReportPageLayout.h"
#include "VerticalToolbarSink.h"

#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include <objidl.h>

#include <memory>

struct IDiagnosticPrint;
struct IDiagnosticExport;
struct IVerticalToolbar;

class CImgKelvarin : public CFormView {
public:
    CImgKelvarin();
    ~CImgKelvarin() override;
    void OnInitialUpdate() override;
    void OnDraw(CDC*) override {}

    // The control's tool bar state (the document passes the main frame's on).
    void SetToolbarState(int state);
    // The control saves the picture with its marks in the path's format; a
    // failure is told and FALSE.
    BOOL SaveImageFile(LPCTSTR path);
    // The control (borrowed), null when it could not be made.
    IUnknown* GetControlUnknown() const;

    // Where Print sends its pages instead of a printer from the print dialog
    // (a metafile printer); not owned.
    CDC* m_pPrintTarget = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

private:
    // The control's data changes mark the document modified; the sink lives
    // with the view and is unadvised before the view goes.
    class CDataChangeSink : public IAdviseSink {
    public:
        explicit CDataChangeSink(CImgKelvarin* owner) : m_owner(owner) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
        STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
        STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
        STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override;
        STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
        STDMETHODIMP_(void) OnRename(IMoniker*) override {}
        STDMETHODIMP_(void) OnSave() override {}
        STDMETHODIMP_(void) OnClose() override {}

    private:
        CImgKelvarin* m_owner;
        ULONG m_refs = 0;
    };

    void OnEditCopy();
    void OnUpdateEditCopy(CCmdUI* ui);
    void OnFilePrintCommand();
    void OnFilePrintDirectCommand();
    void OnFilePrintPreviewCommand();
    void OnUpdatePrint(CCmdUI* ui) { ui->Enable(TRUE); }
    void RunPrint(BOOL direct);
    void ConnectControl(IUnknown* control);
    void DisconnectControl();

    CWnd m_controlSite;
    kvcom::com_ptr<IDiagnosticPrint> m_print;
    kvcom::com_ptr<IDiagnosticExport> m_export;
    kvcom::com_ptr<IVerticalToolbar> m_toolbar;
    std::unique_ptr<CVerticalToolbarSink> m_toolbarSink;
    DWORD m_toolbarCookie = 0;
    kvcom::com_ptr<IDataObject> m_dataSource;
    DWORD m_dataConnection = 0;
    CDataChangeSink m_dataSink{this};
    bool m_tabAdded = false;
    CFont m_printFont;
    CReportPageLayout m_layout;
    CString m_shopText;
    BOOL m_bMorePages = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bShopPrinted = FALSE; // the shop text went on an earlier page
};

// The "Memo" dialog: a note control above two buttons, in which the
// technician writes a free-text memo. "Add to Document" (and the close box,
// for a memo that has text) asks the owner page to file the note control's
// record (message 1137); Cancel files nothing. Every run starts a fresh, empty
// note control.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

#include "kvcom/ComPtr.h"

class CNotepaneDlg : public CDialog {
public:
    // Sent to the owner page: file the memo dialog's note as a record.
    static constexpr UINT kFileMemoMessage = WM_USER + 113;

    explicit CNotepaneDlg(CWnd* ownerPage = nullptr);
    ~CNotepaneDlg() override;

    void SetOwnerPage(CWnd* page);
    // The technician line; set before the dialog runs.
    void SetTechnician(const CString& name) { m_technician = name; }
    // Empties the note; a failure is thrown as a COleException.
    void Clear();
    void SedAdaze(const CString& text);
    CString GedAdaze() const;
    CString GetTechnician() const;
    // The note control while the dialog runs (borrowed), null otherwise.
    IUnknown* GetNoteControl() const { return m_note.get(); }

    BOOL OnInitDialog() override;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void OnShowWindow(BOOL show, UINT status) override;
    void OnDestroy() override;

private:
    void OnAddToDocument();
    void OnCancelMemo() { EndDialog(IDCANCEL); }
    void OnDataChange();
    LRESULT OnHelp(WPARAM, LPARAM);
    void FileMemo();
    void Layout();

    CWnd m_noteWnd;
    CString m_technician;
    CWnd* m_pOwnerPage;
    kvcom::com_ptr<IUnknown> m_note;
};

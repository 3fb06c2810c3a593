// The save dialog of the repair-order save road: the system's save dialog
// whose file name box is covered by an edit box of its own. That box keeps
// the leading part of the proposed name (the RO number and the "-" after it)
// from being edited, and picking another file in the list does not change
// the name.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CFileDialog.h"

class CCustomEvnFileSaveDlg : public CFileDialog {
public:
    explicit CCustomEvnFileSaveDlg(CWnd* parent = nullptr);
    ~CCustomEvnFileSaveDlg() override;

    // Characters start to end (inclusive) may not change; end -1 protects
    // nothing.
    void SetProtectedRange(int start, int end);
    INT_PTR DoModal() override;

protected:
    BOOL OnInitDialog() override;
    void OnInitDone() override;
    void OnFileNameChange() override;

private:
    static LRESULT CALLBACK ExplorerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR id, DWORD_PTR self);
    void OnNameEdited();
    void PlaceNameBox();

    CString m_filter;
    HWND m_hNameBox = nullptr; // our own edit, child of the explorer dialog
    CString m_currentName;
    int m_protectStart = 0;
    int m_protectEnd = -1;
    HWND m_hExplorer = nullptr;
    bool m_subclassed = false;
};

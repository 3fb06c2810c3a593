/*
 * Lays an edit box over the save dialog's hidden name box and copies each accepted name into the
 * hidden one. OnInitDialog creates the box and subclasses the parent window; from then on
 * ExplorerProc sends edits to OnNameEdited and size changes to PlaceNameBox. m_currentName is the
 * last accepted name, used both to undo a refused edit and to restore the hidden box when a file
 * is picked in the list.
 */
#include "CustomEvnFileSaveDlg.h"

#include "areas/kelvarin_ids.h"

#include <commctrl.h>
#include <dlgs.h>

#include "FileNameBox.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;

CString WindowTextOf(HWND wnd) {
    CString text;
    int n = ::GetWindowTextLengthA(wnd);
    // The count given to GetWindowTextA includes the terminator, so a text of 5 characters needs
    // 6.
    if (n > 0) {
        ::GetWindowTextA(wnd, text.GetBufferSetLength(n + 1), n + 1);
        text.ReleaseBuffer();
    }
    return text;
}

CString FilterText() {
    CString name;
    name.LoadString(IDS_EVN_FILTER);
    return name + "|*.evn||";
}

} // namespace

CCustomEvnFileSaveDlg::CCustomEvnFileSaveDlg(CWnd* parent)
    : CFileDialog(FALSE, nullptr, nullptr,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_READONLY | OFN_EXPLORER |
                      OFN_ENABLETEMPLATE | OFN_ENABLESIZING,
                  FilterText(), parent),
      m_filter(FilterText()) {
    m_ofn.lpTemplateName = MAKEINTRESOURCE(IDD_FILE_DIALOG_STRIP);
    m_ofn.nFilterIndex = 1;
}

// DoModal normally has removed the subclass already. This covers an exit that skipped it, since
// the subclass holds a pointer to this object.
CCustomEvnFileSaveDlg::~CCustomEvnFileSaveDlg() {
    if (m_subclassed && ::IsWindow(m_hExplorer))
        ::RemoveWindowSubclass(m_hExplorer, &ExplorerProc, kSubclassId);
}

void CCustomEvnFileSaveDlg::SetProtectedRange(int start, int end) {
    m_protectStart = start;
    m_protectEnd = end;
}

INT_PTR CCustomEvnFileSaveDlg::DoModal() {
    // A proposed name without an extension is shown as an event file.
    CString proposed = m_szFileName;
    // Any dot counts as an extension, so "A.B" stays as it is.
    if (!proposed.IsEmpty() && proposed.Find('.') < 0) {
        proposed += ".evn";
        lstrcpynA(m_szFileName, proposed, MAX_PATH);
    }
    INT_PTR result = CFileDialog::DoModal();
    if (m_subclassed && ::IsWindow(m_hExplorer))
        ::RemoveWindowSubclass(m_hExplorer, &ExplorerProc, kSubclassId);
    m_subclassed = false;
    m_hExplorer = nullptr;
    m_hNameBox = nullptr;
    return result;
}

BOOL CCustomEvnFileSaveDlg::OnInitDialog() {
    CFileDialog::OnInitDialog();
    // m_hWnd is the template's child dialog; the name box and the type list belong to its parent.
    m_hExplorer = ::GetParent(m_hWnd);
    m_hNameBox = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
                                   0, 0, 10, 10, m_hExplorer,
                                   reinterpret_cast<HMENU>(IDC_EVN_SAVE_NAME), nullptr, nullptr);
    if (m_hNameBox)
        ::SendMessageA(m_hNameBox, WM_SETFONT, ::SendMessageA(m_hExplorer, WM_GETFONT, 0, 0),
                       FALSE);
    m_subclassed = ::SetWindowSubclass(m_hExplorer, &ExplorerProc, kSubclassId,
                                       reinterpret_cast<DWORD_PTR>(this)) != FALSE;
    // Must be set before the text goes into the box: that raises EN_CHANGE, and OnNameEdited
    // compares the text with this name.
    m_currentName = m_szFileName;
    ::SendDlgItemMessageA(m_hExplorer, cmb1, CB_SETCURSEL, 0, 0);
    if (m_hNameBox)
        ::SetWindowTextA(m_hNameBox, m_currentName);
    PlaceNameBox();
    return TRUE;
}

void CCustomEvnFileSaveDlg::OnInitDone() {
    // The system dialog has laid out its controls by now.
    PlaceNameBox();
    ::SetWindowTextA(FileNameBoxOf(m_hExplorer), m_currentName);
    if (m_hNameBox)
        ::SetFocus(m_hNameBox);
}

void CCustomEvnFileSaveDlg::PlaceNameBox() {
    HWND original = FileNameBoxOf(m_hExplorer);
    if (!original || !m_hNameBox)
        return;
    // GetWindowRect gives screen coordinates, while SetWindowPos wants the parent's client
    // coordinates for a child.
    RECT rect{};
    ::GetWindowRect(original, &rect);
    ::MapWindowPoints(nullptr, m_hExplorer, reinterpret_cast<POINT*>(&rect), 2);
    ::ShowWindow(original, SW_HIDE);
    ::SetWindowPos(m_hNameBox, HWND_TOP, rect.left, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void CCustomEvnFileSaveDlg::OnNameEdited() {
    CString typed = WindowTextOf(m_hNameBox);
    if (m_protectEnd >= 0) {
        // Both ends are included: 0 to 6 covers 7 characters, so in "1234567.evn" the digits are
        // fixed and the rest can change.
        const int count = m_protectEnd - m_protectStart + 1;
        // Putting the old text back raises EN_CHANGE again; that nested call finds the texts equal
        // and comes through here without another undo.
        if (typed.Mid(m_protectStart, count) != m_currentName.Mid(m_protectStart, count)) {
            // The edit touched the protected part: undone, caret after it.
            ::SetWindowTextA(m_hNameBox, m_currentName);
            ::SendMessageA(m_hNameBox, EM_SETSEL, m_protectEnd + 1, m_protectEnd + 1);
            return;
        }
    }
    m_currentName = typed;
    // The system dialog takes the file name from its own (hidden) box.
    ::SetWindowTextA(FileNameBoxOf(m_hExplorer), m_currentName);
}

void CCustomEvnFileSaveDlg::OnFileNameChange() {
    // The name never follows the file picked in the list.
    HWND original = FileNameBoxOf(m_hExplorer);
    if (original && WindowTextOf(original).CompareNoCase(m_currentName) != 0)
        ::SetWindowTextA(original, m_currentName);
}

LRESULT CALLBACK CCustomEvnFileSaveDlg::ExplorerProc(HWND wnd, UINT msg, WPARAM wParam,
                                                     LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<CCustomEvnFileSaveDlg*>(data);
    // An exception must not pass through the window procedure into system code. After a catch the
    // message still gets its default handling below.
    try {
        if (msg == WM_COMMAND && LOWORD(wParam) == IDC_EVN_SAVE_NAME &&
            HIWORD(wParam) == EN_CHANGE) {
            self->OnNameEdited();
            return 0;
        }
        if (msg == WM_SIZE) {
            // The system lays out its controls first, so that PlaceNameBox copies the new position
            // of the original box.
            LRESULT result = ::DefSubclassProc(wnd, msg, wParam, lParam);
            self->PlaceNameBox();
            return result;
        }
    } catch (...) {
        // A failed edit check leaves the box as the user sees it.
    }
    return ::DefSubclassProc(wnd, msg, wParam, lParam);
}

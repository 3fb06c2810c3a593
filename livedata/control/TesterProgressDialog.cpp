/*
 * Builds a dialog template in memory, runs it as a modal dialog and keeps the answer that ended
 * it. Run passes `this` as the creation parameter; DialogProc stores it in DWLP_USER and hands
 * messages to OnMessage, which ends the dialog on a connect or request answer or on Cancel. While
 * Run is inside the modal loop, SetText and SetProgress reach the controls through m_window; at
 * other times it is null and both do nothing. Result and Value hold the outcome once Run is back.
 */
#include "TesterProgressDialog.h"

#include "TesterMessages.h"
#include "TesterStrings.h"

#include "kvlink/RecordTypes.h"

#include <commctrl.h>

#include <vector>

namespace kvlink {

namespace {

constexpr UINT_PTR kAnimationTimer = 1;

// A dialog template in memory: a DLGTEMPLATE and its items, each item
// DWORD-aligned, with class names given as text.
class TemplateBuilder {
public:
    void Dialog(DWORD style, short cx, short cy, const wchar_t* title, short items) {
        DLGTEMPLATE t{};
        t.style = style;
        t.cdit = items;
        t.cx = cx;
        t.cy = cy;
        Raw(&t, sizeof(t));
        Word(0); // no menu
        Word(0); // the default class
        Text(title);
        // The system reads a font size and face here only because Run's style has DS_SETFONT;
        // without that flag these words would be taken for the first item.
        Word(8); // font size
        Text(L"MS Shell Dlg");
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* cls,
              const wchar_t* text) {
        // The title's length varies, so the offset may be odd in words; an item that starts off a
        // DWORD boundary is misread.
        Align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Raw(&item, sizeof(item));
        Text(cls);
        Text(text);
        Word(0); // no creation data
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Raw(const void* data, size_t bytes) {
        const auto* w = static_cast<const WORD*>(data);
        // Copies whole WORDs, so the size must be even: both template structures are 18 bytes,
        // which gives 9 words.
        m_words.insert(m_words.end(), w, w + bytes / 2);
    }
    void Word(WORD w) { m_words.push_back(w); }
    void Text(const wchar_t* s) {
        while (*s)
            m_words.push_back(static_cast<WORD>(*s++));
        m_words.push_back(0);
    }
    void Align() {
        // The vector counts WORDs, so an odd count, say 37, lies 2 bytes past a DWORD boundary and
        // one zero word mends it.
        if (m_words.size() % 2)
            m_words.push_back(0);
    }
    std::vector<WORD> m_words;
};

} // namespace

bool CTesterProgressDialog::Run(HWND parent) {
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
    const std::wstring title = RecordText(IDS_PROGRESS_TITLE);
    TemplateBuilder b;
    // The count 4 has to match the Item calls below, since the system reads that many items from
    // the buffer.
    b.Dialog(DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE, 240, 76,
             title.c_str(), 4);
    b.Item(SS_CENTER, 8, 8, 224, 20, kTextId, L"STATIC", L"");
    b.Item(0, 8, 32, 224, 10, kBarId, PROGRESS_CLASSW, L"");
    b.Item(SS_CENTER, 8, 32, 224, 10, kAnimationId, L"STATIC", L"");
    b.Item(BS_PUSHBUTTON | WS_TABSTOP, 95, 52, 50, 14, IDCANCEL, L"BUTTON", L"Cancel");
    // Reset so that a dialog that cannot be created, or a second Run, does not show the previous
    // answer.
    m_result = E_FAIL;
    m_value = 0;
    const INT_PTR r = ::DialogBoxIndirectParamW(::GetModuleHandleW(nullptr), b.Get(), parent,
                                                &CTesterProgressDialog::DialogProc,
                                                reinterpret_cast<LPARAM>(this));
    m_window = nullptr;
    return r != -1;
}

INT_PTR CALLBACK CTesterProgressDialog::DialogProc(HWND dialog, UINT msg, WPARAM wParam,
                                                   LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        reinterpret_cast<CTesterProgressDialog*>(lParam)->m_window = dialog;
    }
    auto* self = reinterpret_cast<CTesterProgressDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is stored yet.
    if (!self)
        return FALSE;
    // No C++ exception may pass through the window manager's call into this procedure.
    try {
        return self->OnMessage(msg, wParam, lParam);
    } catch (...) {
        return FALSE;
    }
}

INT_PTR CTesterProgressDialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        ::ShowWindow(::GetDlgItem(m_window, kBarId), SW_HIDE);
        ::SetTimer(m_window, kAnimationTimer, 250, nullptr);
        return TRUE;
    case WM_TIMER:
        if (wParam == kAnimationTimer) {
            static const wchar_t* const kFrames[] = {L".", L"..", L"...", L"...."};
            ::SetDlgItemTextW(m_window, kAnimationId, kFrames[m_tick++ % 4]);
        }
        return TRUE;
    case kMsgConnected:
    case kMsgRequestDone:
        m_value = wParam;
        m_result = static_cast<HRESULT>(lParam);
        ::KillTimer(m_window, kAnimationTimer);
        ::EndDialog(m_window, IDOK);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL) {
            m_result = kProgressCancelled;
            ::KillTimer(m_window, kAnimationTimer);
            ::EndDialog(m_window, IDCANCEL);
        }
        return TRUE;
    default:
        return FALSE;
    }
}

void CTesterProgressDialog::SetText(const std::wstring& text) {
    if (m_window)
        ::SetDlgItemTextW(m_window, kTextId, text.c_str());
}

// The first call stops the timer and swaps the dots for the bar; later calls repeat that without
// effect and just move the bar.
void CTesterProgressDialog::SetProgress(long total, long current) {
    if (!m_window)
        return;
    ::KillTimer(m_window, kAnimationTimer);
    ::ShowWindow(::GetDlgItem(m_window, kAnimationId), SW_HIDE);
    HWND bar = ::GetDlgItem(m_window, kBarId);
    ::ShowWindow(bar, SW_SHOW);
    ::SendMessageW(bar, PBM_SETRANGE32, 0, total);
    ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(current), 0);
}

} // namespace kvlink

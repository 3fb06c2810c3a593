#include "MessageLogDlg.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArrayRead.h"

namespace {

constexpr int kPieceLength = 100;
constexpr int kMargin = 10;
constexpr UINT kTextWindowId = 1000;

} // namespace

CMessageLogDlg::CMessageLogDlg(SAFEARRAY* log, CWnd* parent)
    : CDialog(IDD_MESSAGE_LOG, parent), m_log(log) {
    MapCommand(IDC_MESSAGE_LOG_COPY, &CMessageLogDlg::OnCopyToClipboard);
    MapCommand(IDC_MESSAGE_LOG_CLEAR, &CMessageLogDlg::OnClear);
    MapCommand(IDCANCEL, &CMessageLogDlg::OnClose);
    MapMessage(WM_CTLCOLORSTATIC, &CMessageLogDlg::OnCtlColorStatic);
}

CString CMessageLogDlg::DisplayLine(const CString& logLine) {
    if (logLine.GetLength() <= 10)
        return "|???";
    CString text = logLine.GetLength() >= 12 ? logLine.Mid(11) : CString();
    text.TrimLeft();
    return logLine.Left(11) + ":  " + text;
}

void CMessageLogDlg::SplitLine(const CString& line, CStringArray& pieces) {
    if (line.GetLength() < kPieceLength) {
        pieces.Add(line);
        return;
    }
    const CString continuation = line.Left(1) + CString(' ', 13);
    for (int at = 0; at < line.GetLength(); at += kPieceLength) {
        const CString piece = line.Mid(at, kPieceLength);
        pieces.Add(at == 0 ? piece : continuation + piece);
    }
}

BOOL CMessageLogDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // No log (or one that holds no strings), no window; a log without lines
    // shows an empty one.
    std::vector<kvcom::unique_bstr> lines;
    if (FAILED(kvcom::ReadSafeArray(m_log, lines)))
        return TRUE;
    for (const kvcom::unique_bstr& line : lines) {
        const CString logLine = KvTextFromWide(line.c_str());
        CStringArray pieces;
        SplitLine(DisplayLine(logLine), pieces);
        for (int p = 0; p < pieces.GetSize(); ++p)
            m_text.AddLine(pieces[p]);
    }
    RECT client{};
    GetClientRect(&client);
    RECT messages{}, close{};
    ::GetWindowRect(GetDlgItemHandle(IDC_MESSAGE_LOG_FROM_DEVICE), &messages);
    ::GetWindowRect(GetDlgItemHandle(IDCANCEL), &close);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&messages), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&close), 2);
    const RECT area{client.left + kMargin, messages.bottom + kMargin, client.right - kMargin,
                    close.top - kMargin};
    if (m_text.Create(WS_CHILD | WS_VISIBLE, area, this, kTextWindowId)) {
        m_text.SetColor(0, RGB(0, 0, 0));
        m_text.SetColor(1, RGB(255, 0, 0));
        m_text.SetColor(2, RGB(0, 0, 255));
        m_text.UpdateScrollBars();
    }
    return TRUE;
}

LRESULT CMessageLogDlg::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) {
    const LRESULT brush = Default();
    const HDC dc = reinterpret_cast<HDC>(wParam);
    const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
    if (id == IDC_MESSAGE_LOG_FROM_DEVICE)
        ::SetTextColor(dc, RGB(255, 0, 0));
    else if (id == IDC_MESSAGE_LOG_TO_DEVICE)
        ::SetTextColor(dc, RGB(0, 0, 255));
    return brush;
}

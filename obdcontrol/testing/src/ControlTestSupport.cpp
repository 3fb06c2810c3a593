#include "ControlTestSupport.h"

#include <algorithm>
#include <string>

namespace obdtest {

namespace {

constexpr int kRetrievingFirstLine = 331; // 331..336
constexpr int kClearDetail = 349, kClearHeading = 311, kClearYes = 3;
constexpr int kLeakDetail = 361, kLeakHeading = 317, kLeakYes = 319;
constexpr int kMessageText = 346;
constexpr int kConnectFirstLine = 249;
constexpr int kConnectUpperText = 363;

std::wstring TextOf(HWND w) {
    return kvtest::WindowTextOf(w);
}

} // namespace

namespace {

bool VisitConnectDialog(kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption);

// The OBD control's operation and connect dialogs; anything else is left to
// the shared watcher (message boxes and the message dialog).
bool VisitObdDialog(kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption) {
    if (::GetDlgItem(dialog, kConnectFirstLine))
        return VisitConnectDialog(w, dialog, caption);
    const bool retrieving = ::GetDlgItem(dialog, kRetrievingFirstLine) != nullptr;
    const int detail = ::GetDlgItem(dialog, kClearDetail)  ? kClearDetail
                       : ::GetDlgItem(dialog, kLeakDetail) ? kLeakDetail
                                                           : 0;
    if (!retrieving && !detail)
        return false;
    // The clear and leak-test dialogs ask first: "Yes".
    const int yesId = detail == kClearDetail ? kClearYes : kLeakYes;
    HWND yes = detail ? ::GetDlgItem(dialog, yesId) : nullptr;
    if (yes && ::IsWindowVisible(yes) && ::IsWindowEnabled(yes))
        ::PostMessageW(dialog, WM_COMMAND, yesId, 0);
    const bool cancelNow = w.TakeCancel(caption);
    // A result shows once the one button reads "Close".
    const bool result = TextOf(::GetDlgItem(dialog, IDCANCEL)) == L"Close";
    if (!cancelNow && !result)
        return true;
    SeenWindow s{caption, L"", {}};
    if (retrieving) {
        for (int i = 0; i < 6; ++i) {
            s.lines.push_back(TextOf(::GetDlgItem(dialog, kRetrievingFirstLine + i)));
            if (!s.lines.back().empty())
                s.text = s.lines.back(); // the result is the last line
        }
    } else {
        s.text =
            TextOf(::GetDlgItem(dialog, detail == kClearDetail ? kClearHeading : kLeakHeading));
        std::wstring all = TextOf(::GetDlgItem(dialog, detail));
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find(L"\r\n", at);
            s.lines.push_back(all.substr(at, end == std::wstring::npos ? end : end - at));
            at = end == std::wstring::npos ? all.size() : end + 2;
        }
    }
    w.Record(s, dialog, !cancelNow);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

// The connect dialog: seven status lines, and once it gave up either the
// troubleshooting list with "Close" or the plain message with its lines
// hidden; its reason is the upper text.
bool VisitConnectDialog(kvtest::DialogWatcher& w, HWND dialog, const std::wstring& caption) {
    const bool cancelNow = w.TakeCancel(caption);
    HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    const bool failed = TextOf(cancel) == L"Close";
    // The plain message hides the status lines (their own style, not the
    // dialog's visibility, which is off while it is being made).
    const bool plain =
        !failed && ::IsWindowVisible(dialog) &&
        !(::GetWindowLongW(::GetDlgItem(dialog, kConnectFirstLine), GWL_STYLE) & WS_VISIBLE) &&
        ::IsWindowEnabled(cancel);
    if (!cancelNow && !failed && !plain)
        return true;
    SeenWindow s{caption, TextOf(::GetDlgItem(dialog, kConnectUpperText)), {}};
    for (int i = 0; i < 7; ++i)
        s.lines.push_back(TextOf(::GetDlgItem(dialog, kConnectFirstLine + i)));
    w.Record(s, dialog, !cancelNow);
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return true;
}

} // namespace

DialogWatcher::DialogWatcher() : kvtest::DialogWatcher(VisitObdDialog, kMessageText) {}

} // namespace obdtest

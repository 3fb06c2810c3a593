// Watches this process's top-level dialogs from a second thread, as a user
// at the screen would: a message box (or a control's message dialog, whose
// text control the caller names) is read, recorded and answered. A control's
// own dialogs go first to the special visitor given at construction, which
// answers true when it took the dialog.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

// What the watcher saw of one dialog or message box.
struct SeenWindow {
    std::wstring caption;
    std::wstring text;               // message box text or the dialog's result text
    std::vector<std::wstring> lines; // the dialog's status lines
};

std::wstring WindowTextOf(HWND w);

class DialogWatcher {
public:
    using SpecialVisitor = std::function<bool(DialogWatcher&, HWND, const std::wstring&)>;
    // messageTextId: the static control holding a message dialog's text (0: none).
    explicit DialogWatcher(SpecialVisitor special = {}, int messageTextId = 0);
    virtual ~DialogWatcher();
    DialogWatcher(const DialogWatcher&) = delete;
    DialogWatcher& operator=(const DialogWatcher&) = delete;

    std::vector<SeenWindow> Seen() const;
    bool SawText(const std::wstring& part) const;
    // Presses Cancel on a dialog as soon as it has this caption (a special
    // visitor asks through TakeCancel).
    void CancelWhenOpen(const std::wstring& captionPart) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_cancelCaption = captionPart;
    }
    // Ticks this check box of a message dialog before answering it.
    void TickWhenOpen(int controlId) { m_tickId = controlId; }
    // The button that answers a message box or message dialog (OK unless told).
    void AnswerWith(int buttonId) { m_answerId = buttonId; }
    // Leaves dialogs with this caption to the test itself.
    void Ignore(const std::wstring& caption) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ignored.push_back(caption);
    }
    // While held, dialogs are left open (and not read).
    void Hold(bool hold) { m_held = hold; }

    // For special visitors: true (once) when the caption is the one to cancel.
    bool TakeCancel(const std::wstring& caption);
    // Records what was seen; answered dialogs are not visited again.
    void Record(const SeenWindow& seen, HWND dialog, bool answered);

private:
    void Run();
    void Visit(HWND dialog);

    SpecialVisitor m_special;
    int m_messageTextId;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock;
    std::vector<SeenWindow> m_seen;
    std::wstring m_cancelCaption;
    std::atomic<int> m_tickId{0};
    std::atomic<int> m_answerId{IDOK};
    std::atomic<bool> m_held{false};
    std::vector<HWND> m_answered;
    std::vector<std::wstring> m_ignored;
    std::thread m_thread;
};

} // namespace kvtest

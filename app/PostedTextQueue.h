// The texts that come with posted notices: kept here, in the process, by the
// frame that owns the queue, while the notice itself carries nothing. The
// receiver takes the oldest text kept for the notice it got, so nothing of a
// posted message is ever dereferenced, two texts sent back to back both
// arrive, and a text outlives the window that sent it.
#pragma once

#include "kvui/kvui.h"

#include <deque>
#include <mutex>
#include <utility>

class CPostedTextQueue {
public:
    // Keeps the text for message and posts message to window; FALSE (and
    // nothing kept) when the post fails.
    BOOL Post(HWND window, UINT message, const CString& text);
    // The oldest text kept for message; FALSE when none is kept (a notice
    // that came from someone else).
    BOOL Take(UINT message, CString& text);
    void Clear();
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::deque<std::pair<UINT, CString>> m_texts;
};

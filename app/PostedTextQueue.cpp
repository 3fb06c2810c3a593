/*
 * Passes texts to the receivers of posted notices through one list guarded by a lock. Post stores
 * a text and then posts its notice; Take removes the oldest entry with the same message number.
 */
#include "PostedTextQueue.h"

BOOL CPostedTextQueue::Post(HWND window, UINT message, const CString& text) {
    {
        // Stored before the post, since a receiver on another thread may call Take before
        // PostMessage returns.
        std::lock_guard<std::mutex> hold(m_lock);
        m_texts.emplace_back(message, text);
    }
    if (::PostMessage(window, message, 0, 0))
        return TRUE;
    std::lock_guard<std::mutex> hold(m_lock);
    // Ours is the newest text of this message: no notice will take it.
    for (auto it = m_texts.rbegin(); it != m_texts.rend(); ++it)
        if (it->first == message) {
            // The base of the following reverse iterator is the forward iterator to this same
            // element, which erase needs.
            m_texts.erase(std::next(it).base());
            break;
        }
    return FALSE;
}

BOOL CPostedTextQueue::Take(UINT message, CString& text) {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it)
        if (it->first == message) {
            text = it->second;
            m_texts.erase(it);
            return TRUE;
        }
    return FALSE;
}

void CPostedTextQueue::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    m_texts.clear();
}

size_t CPostedTextQueue::Count() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_texts.size();
}

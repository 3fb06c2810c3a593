#include "VCIResolverThread.h"

#include "VCIResolver.h"

#include <cstring>

namespace {
constexpr int kResolvedState = 3, kFailedState = 5;

// The length of a text the library wrote, or -1 when it fills the buffer
// without a terminator.
int TextLength(const char* buffer, int size) {
    const void* end = std::memchr(buffer, '\0', static_cast<size_t>(size));
    return end ? static_cast<int>(static_cast<const char*>(end) - buffer) : -1;
}
} // namespace

CFVCIResolverThread::CFVCIResolverThread(ExecuteFn execute, StateFn updateState, CancelFn cancel,
                                         HWND owner, const char* request, const char* result1,
                                         const char* result2)
    : m_execute(execute), m_updateState(updateState), m_cancel(cancel), m_owner(owner) {
    lstrcpynA(m_request, request ? request : "", kRequestLength + 1);
    lstrcpynA(m_buffer1, result1 ? result1 : "", kResultSize);
    lstrcpynA(m_buffer2, result2 ? result2 : "", kResultSize);
    lstrcpynA(m_result1, m_buffer1, kResultSize);
    lstrcpynA(m_result2, m_buffer2, kResultSize);
}

CFVCIResolverThread::~CFVCIResolverThread() {
    // Its own members go with it: the thread must have ended first.
    Close(1000);
}

bool CFVCIResolverThread::Initialize() {
    return true;
}

void CFVCIResolverThread::Post(UINT message) {
    m_resolving = false;
    if (HWND owner = m_owner)
        ::PostMessage(owner, message, 0, 0);
}

void CFVCIResolverThread::OnResolved() {
    // Bounded copies: a text that does not fit the result (or has no
    // terminator in the buffer) is no address, so the resolution failed.
    const int length1 = TextLength(m_buffer1, kBufferSize);
    const int length2 = TextLength(m_buffer2, kBufferSize);
    if (length1 < 0 || length1 >= kResultSize || length2 < 0 || length2 >= kResultSize) {
        Post(CFVCIResolver::kFailed);
        return;
    }
    std::memcpy(m_result1, m_buffer1, static_cast<size_t>(length1) + 1);
    std::memcpy(m_result2, m_buffer2, static_cast<size_t>(length2) + 1);
    Post(CFVCIResolver::kResolved);
}

void CFVCIResolverThread::OnCancelled() {
    if (m_cancel)
        m_cancel();
    Post(CFVCIResolver::kCancelled);
}

void CFVCIResolverThread::Run() {
    if (!m_execute || !m_updateState) {
        Post(CFVCIResolver::kFailed);
        return;
    }
    m_execute(m_request, m_buffer1, m_buffer2);
    while (!IsCancelled()) {
        if (IsClosing()) {
            // Cancel sets its flag before the close flag: a close seen here
            // after the cancel flag was read is a cancel all the same.
            if (IsCancelled())
                break;
            if (m_cancel)
                m_cancel();
            m_resolving = false;
            return;
        }
        const int state = m_updateState();
        if (state == kResolvedState) {
            OnResolved();
            return;
        }
        if (state == kFailedState) {
            Post(CFVCIResolver::kFailed);
            return;
        }
        Sleep(kPollMs); // cut short by a close or a cancel
    }
    OnCancelled();
}

// How a test process reaches a control double inside another program: a
// hidden window of a class named for the double, whose messages the double
// answers. Only the first window of a class in a process is made, so the
// controls that record threads make to show stored records stay out of the
// test's way; the next one can be made once it is gone.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace kvcontractsim {

class RequestWindow {
public:
    // answer(msg, wParam) is true for a message it took (the sender gets 1).
    using Answer = std::function<bool(UINT msg, WPARAM wParam)>;

    RequestWindow(const wchar_t* className, Answer answer);
    ~RequestWindow();
    RequestWindow(const RequestWindow&) = delete;
    RequestWindow& operator=(const RequestWindow&) = delete;

    // False when another window of the class took the requests.
    explicit operator bool() const { return m_window != nullptr; }

private:
    static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    std::wstring m_className;
    Answer m_answer;
    HWND m_window = nullptr;
};

} // namespace kvcontractsim

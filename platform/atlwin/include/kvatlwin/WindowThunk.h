// A few bytes of executable code per window object that put the object in
// place of the HWND argument and jump to one static procedure: binding a
// window to its object costs no lookup and works on every thread.
#pragma once

#include <windows.h>

namespace kvatl {

class WindowThunk {
public:
    WindowThunk() = default;
    ~WindowThunk();
    WindowThunk(const WindowThunk&) = delete;
    WindowThunk& operator=(const WindowThunk&) = delete;

    // Points the thunk at proc with self as first argument; false when no
    // executable memory could be had.
    bool Init(void* proc, void* self);
    // Turns the thunk into a plain jump to proc (arguments unchanged) and lets
    // go of it: for a window that outlives its object under someone else's
    // subclass, so later messages still reach a valid procedure.
    void Orphan(void* proc);
    void* Entry() const { return m_code; }

private:
    struct Code;
    struct Code* m_code = nullptr;
};

} // namespace kvatl

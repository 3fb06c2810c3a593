// A window class registered once per module on first use: one of our own, or
// a superclass of an existing class (say "SysHeader32") whose procedure then
// answers every message our map leaves unhandled.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

namespace kvatl {

struct WndClassSpec {
    const char* name = nullptr;      // null: a generated name unique to the class info
    const char* baseClass = nullptr; // set: superclass it (keeps its style, cursor, brush)
    UINT style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    LPCSTR cursor = IDC_ARROW; // system cursor id, or null for none
    HBRUSH background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
};

class CWndClassInfo {
public:
    explicit CWndClassInfo(WndClassSpec spec) : m_spec(spec) {}
    CWndClassInfo(const CWndClassInfo&) = delete;
    CWndClassInfo& operator=(const CWndClassInfo&) = delete;

    // Registers on first call (thread-safe); returns the atom, 0 on failure
    // with the last error set. superProc receives the procedure unhandled
    // messages go to: DefWindowProc, or the base class's.
    ATOM Register(WNDPROC* superProc);
    const std::string& Name() const { return m_name; }

private:
    WndClassSpec m_spec;
    std::mutex m_lock;
    ATOM m_atom = 0;
    WNDPROC m_superProc = nullptr;
    std::string m_name;
};

} // namespace kvatl

#include "kvatlwin/WndClassInfo.h"

#include "kvatlwin/Module.h"
#include "kvatlwin/WindowImpl.h"

#include <cstdio>
#include <vector>

namespace kvatl {

namespace {

// Classes this module registered, given back when the module unloads so a
// reloaded copy never meets a class whose procedure has gone.
class RegisteredClasses {
public:
    ~RegisteredClasses() {
        for (ATOM atom : m_atoms)
            ::UnregisterClassA(MAKEINTATOM(atom), ModuleInstance());
    }
    void Add(ATOM atom) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_atoms.push_back(atom);
    }

private:
    std::mutex m_lock;
    std::vector<ATOM> m_atoms;
};

RegisteredClasses& Registry() {
    static RegisteredClasses registry;
    return registry;
}

} // namespace

ATOM CWndClassInfo::Register(WNDPROC* superProc) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_atom) {
        *superProc = m_superProc;
        return m_atom;
    }
    HINSTANCE module = ModuleInstance();
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    WNDPROC base = nullptr;
    if (m_spec.baseClass) {
        // The common controls register per process (hInstance null); a
        // module's own classes under its instance.
        if (!::GetClassInfoExA(module, m_spec.baseClass, &wc) &&
            !::GetClassInfoExA(nullptr, m_spec.baseClass, &wc))
            return 0;
        wc.cbSize = sizeof(wc);
        base = wc.lpfnWndProc;
    } else {
        wc.style = m_spec.style;
        wc.hCursor = m_spec.cursor ? ::LoadCursorA(nullptr, m_spec.cursor) : nullptr;
        wc.hbrBackground = m_spec.background;
    }
    if (m_spec.name) {
        m_name = m_spec.name;
    } else {
        char generated[32];
        std::snprintf(generated, sizeof(generated), "KvAtl:%p", static_cast<void*>(this));
        m_name = generated;
    }
    wc.lpfnWndProc = CWindowImplRoot::StartProc();
    wc.hInstance = module;
    wc.lpszClassName = m_name.c_str();
    wc.style &= ~CS_GLOBALCLASS;
    ATOM atom = ::RegisterClassExA(&wc);
    if (!atom)
        return 0;
    Registry().Add(atom);
    m_atom = atom;
    m_superProc = base;
    *superProc = base;
    return atom;
}

} // namespace kvatl

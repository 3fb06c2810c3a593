// Points one import of a module loaded in this process at a function of the
// test's own for as long as the object lives, so a test can see the calls a
// component makes to the system (the timers it sets) without waiting for
// them to run out. The slot is found by the address the system function has.
#pragma once

#include <windows.h>

#include <cstring>

namespace linktest {

class ImportPatch {
public:
    ImportPatch(HMODULE module, const char* systemDll, const char* function, void* replacement) {
        HMODULE system = ::GetModuleHandleA(systemDll);
        void* target =
            system ? reinterpret_cast<void*>(::GetProcAddress(system, function)) : nullptr;
        if (!module || !target)
            return;
        auto* base = reinterpret_cast<BYTE*>(module);
        auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
        auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        if (!imports.VirtualAddress)
            return;
        for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             d->Name; ++d) {
            if (_stricmp(reinterpret_cast<const char*>(base + d->Name), systemDll) != 0)
                continue;
            for (auto* slot = reinterpret_cast<void**>(base + d->FirstThunk); *slot; ++slot) {
                if (*slot != target)
                    continue;
                DWORD old = 0;
                if (!::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
                    return;
                m_original = *slot;
                *slot = replacement;
                ::VirtualProtect(slot, sizeof *slot, old, &old);
                m_slot = slot;
                return;
            }
        }
    }
    ~ImportPatch() {
        if (!m_slot)
            return;
        DWORD old = 0;
        if (::VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &old)) {
            *m_slot = m_original;
            ::VirtualProtect(m_slot, sizeof *m_slot, old, &old);
        }
    }
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    bool Active() const { return m_slot != nullptr; }
    void* Original() const { return m_original; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

} // namespace linktest

// The facts of a program's dialog template as its resource holds them: size
// in dialog units, caption and font, read from the file without running it.
#pragma once

#include <windows.h>

#include <string>

namespace kvtest {

struct DialogTemplateFacts {
    bool found = false;
    int cx = 0, cy = 0;
    std::wstring caption;
    int pointSize = 0;
    std::wstring face;
};

inline DialogTemplateFacts ReadDialogTemplate(const std::wstring& module, int id) {
    DialogTemplateFacts facts;
    HMODULE file = ::LoadLibraryExW(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!file)
        return facts;
    HRSRC res = ::FindResourceW(file, MAKEINTRESOURCEW(id), reinterpret_cast<LPCWSTR>(RT_DIALOG));
    const WORD* p =
        res ? static_cast<const WORD*>(::LockResource(::LoadResource(file, res))) : nullptr;
    // Only the extended form (DIALOGEX) is read: dlgVer 1, signature 0xFFFF.
    if (p && p[0] == 1 && p[1] == 0xFFFF) {
        const DWORD style = *reinterpret_cast<const DWORD*>(p + 6);
        facts.cx = static_cast<short>(p[11]);
        facts.cy = static_cast<short>(p[12]);
        p += 13;
        auto skipSzOrOrd = [&p] {
            if (*p == 0xFFFF)
                p += 2;
            else
                while (*p++) {
                }
        };
        skipSzOrOrd(); // menu
        skipSzOrOrd(); // class
        facts.caption = reinterpret_cast<const wchar_t*>(p);
        p += facts.caption.size() + 1;
        if (style & (DS_SETFONT | DS_SHELLFONT)) {
            facts.pointSize = p[0];
            p += 3; // point size, weight, italic and character set
            facts.face = reinterpret_cast<const wchar_t*>(p);
        }
        facts.found = true;
    }
    ::FreeLibrary(file);
    return facts;
}

} // namespace kvtest

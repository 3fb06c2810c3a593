#pragma once
// Texts of the component come from its own string table. The module whose
// resources are used is set once by the DLL (tests use their own exe, which
// carries the same string table).
#include <string>

// The module handle type, declared only: the texts build without windows.h.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;

namespace qm8800 {

void SetTextModule(HINSTANCE module);
HINSTANCE TextModule();

// The entry's text, empty when the table does not hold the id.
std::wstring LoadText(unsigned int id);

// printf-style formatting (CWString: "%s" takes a wide string).
std::wstring FormatWide(const wchar_t* format, ...);
// The entry's text used as a printf format; empty when the id is missing.
std::wstring FormatText(unsigned int id, ...);

} // namespace qm8800

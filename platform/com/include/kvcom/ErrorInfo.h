// COM error information set by a failing method, in the two forms components
// use, and the interface-facility codes they return.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

namespace kvcom {

// 0x80040000 + code: a component's own failure code.
constexpr HRESULT itfError(WORD code) noexcept {
    return static_cast<HRESULT>(0x80040000u | code);
}

// A string of the module's string table (Module::resourceInstance()), of any
// length; false when there is none with that id.
bool loadString(UINT id, std::wstring& text);

// Description only: no source and no interface GUID. Returns hr.
HRESULT setErrorDescription(HRESULT hr, const wchar_t* text) noexcept;
HRESULT setErrorDescription(HRESULT hr, UINT stringId, const wchar_t* missing = L"") noexcept;

// With the interface that failed and a source (ProgID or class name). Returns hr.
HRESULT setClassError(HRESULT hr, const wchar_t* text, REFIID iid, const wchar_t* source) noexcept;
HRESULT setClassError(HRESULT hr, UINT stringId, REFIID iid, const wchar_t* source,
                      const wchar_t* missing = L"") noexcept;

// Clears the thread's error information (a method that succeeds after all).
void clearErrorInfo() noexcept;

} // namespace kvcom

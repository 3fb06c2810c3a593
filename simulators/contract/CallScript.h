// What the contract control was asked and what it is told to do: a log of
// calls by "Interface::Method" with the thread each came on, a table of names
// that fail with a scripted HRESULT, and the modes a record carries with it
// (a call that fails with an error text, blocks until a named event is set,
// or ends the thread it came on). Any interface added to the control logs,
// fails and blocks through the same names.
#pragma once

#include "kvcom/CriticalSection.h"

#include <objidl.h>
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace kvcontractsim {

class CallScript {
public:
    struct Call {
        std::wstring name;
        DWORD thread;
    };

    // Logs the call and acts out its mode (blocks, or ends the thread); its
    // scripted failure (with error info when it has a text), else S_OK.
    HRESULT enter(const wchar_t* name) noexcept;
    // Logs "name detail" (a device setting with its value); the failure is
    // scripted by name alone.
    HRESULT enter(const wchar_t* name, const std::wstring& detail) noexcept;
    // The scripted failure of name alone, without logging or acting.
    HRESULT failureOf(const wchar_t* name) const noexcept;
    // Acts out name's mode again without logging it (a load acts out the
    // modes it has just read).
    HRESULT replay(const wchar_t* name) noexcept;

    void setFailure(const std::wstring& name, HRESULT hr);
    // The record modes: kept by save and taken over by load; they act only
    // in a control that loaded them.
    void setSavedFailure(const std::wstring& name, HRESULT hr, const std::wstring& text);
    void setHang(const std::wstring& name, const std::wstring& releaseEvent);
    void setThreadEnd(const std::wstring& name);
    void setLogFile(const std::wstring& path);
    std::wstring logFile() const;
    bool hasModes() const noexcept;
    HRESULT saveModes(IStream* stream) const noexcept;
    // Reads the modes first and replaces the current ones only when all were read.
    HRESULT loadModes(IStream* stream) noexcept;

    void clear() noexcept;
    size_t count() const noexcept;
    // False when index is out of range.
    bool at(size_t index, Call& out) const;

private:
    struct Failure {
        HRESULT hr;
        std::wstring text;
    };
    struct Modes {
        std::map<std::wstring, Failure> failures;
        std::map<std::wstring, std::wstring> hangs; // call -> release event name
        std::set<std::wstring> threadEnds;
        std::wstring logFile;
    };

    HRESULT act(const std::wstring& logged, const std::wstring& name, bool log) noexcept;
    void appendToLogFile(const std::wstring& path, const std::wstring& line) const noexcept;

    mutable kvcom::CriticalSection m_lock;
    std::vector<Call> m_calls;
    std::map<std::wstring, HRESULT> m_failures;
    Modes m_modes;
    // Modes act in the control that loaded them, not in the one that
    // scripts and saves them.
    bool m_modesActive = false;
};

} // namespace kvcontractsim

// The note control as its tests host it: created by ProgID, sited in our
// "KvAxWin" host inside a frame window, its events recorded, a data advise
// sink counting the container's data-change notices; helpers for its edit.
#pragma once

#include "Notepane.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace notetest {

using kvtest::Hr;

inline constexpr wchar_t kProgId[] = L"Darnovel.NotepaneCtrl";
inline constexpr UINT kEditId = 201;

// Counts IAdviseSink::OnDataChange.
class DataSink : public IAdviseSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink)) {
            *out = static_cast<IAdviseSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    std::atomic<int> changes{0};
};

// The HRESULT a note error code is returned as.
constexpr HRESULT NoteHr(ErrNotepaneCtrl code) {
    return static_cast<HRESULT>(0x80000000u | static_cast<unsigned>(code));
}

// OLE for one test's thread.
struct ComScope {
    ComScope() { ::OleInitialize(nullptr); }
    ~ComScope() { ::OleUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

inline kvcom::unique_bstr B(const wchar_t* text) {
    return kvcom::unique_bstr(text);
}

// An IStream over memory holding `bytes`, at its start.
kvcom::com_ptr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes);
// Everything in the stream, from its start.
std::vector<std::uint8_t> BytesOf(IStream* stream);

class HostedNote : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Hosts a new control; with `state`, the control loads it before its
    // window exists.
    void Host(IStream* state = nullptr);
    // Sites a control made (and set) before, which then makes its window.
    void Attach(IUnknown* existing);
    HWND ControlWindow() const;
    HWND Edit() const { return ::GetDlgItem(ControlWindow(), kEditId); }
    // Typing into the edit as the keyboard would.
    void Type(const char* text);
    void Backspace(int times = 1);
    std::wstring Notes();
    int DataChangeEvents() const;

    HWND frame = nullptr;
    HWND host = nullptr;
    kvcom::com_ptr<INotepaneCtrl> control;
    kvtest::RecordingSink events{DIID__INotepaneEvents};
    DataSink dataSink;

private:
    DWORD m_eventsCookie = 0;
    DWORD m_dataCookie = 0;
};

} // namespace notetest

// A device control as capture sees it: a record header and its notes, with
// the time stamp read able to fail from a chosen call on, and a record it
// saves into a stream (or refuses to, when told).
#pragma once

#include "DiagnosticContract.h"

#include <string>

// Plays a device control through three COM interfaces on one object, driven by public fields that
// a case sets beforehand and reads afterwards. The notes are the shared state: the info interface
// reads and replaces them, and Save writes them out as the record. Counters tell how often the
// host read the time stamp, wrote notes or saved, and the error fields choose where a call fails.
// The case owns the object, so reference counting never destroys it.
class TestDiagnosticControl : public IDiagnosticResult,
                              public IDiagnosticInfo,
                              public IPersistStreamInit {
public:
    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Each of the three bases brings its own IUnknown, so a plain cast would be ambiguous.
        // Going through IDiagnosticResult every time also gives the one identity pointer COM asks
        // for.
        if (iid == IID_IUnknown || iid == IID_IDiagnosticResult)
            *out = static_cast<IDiagnosticResult*>(this);
        else if (iid == IID_IDiagnosticInfo)
            *out = static_cast<IDiagnosticInfo*>(this);
        else if (iid == IID_IPersistStreamInit)
            *out = static_cast<IPersistStreamInit*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    // The count starts at 1 for the owner, so it is back at 1 once the host has released
    // everything it took.
    STDMETHODIMP_(ULONG) Release() override { return --refs; } // lives on the test's stack

    // IDispatch: not used by the host.
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }

    // IDiagnosticResult
    STDMETHODIMP GetProgID(BSTR* out) override { return Text(L"Test.Control", out); }
    STDMETHODIMP GetDescription(BSTR* out) override { return Text(L"", out); }
    STDMETHODIMP GetTimeStamp(DATE* out) override {
        ++timeStampReads;
        // With failTimeStampFrom at 2 the first read succeeds and every later one fails. The count
        // is raised before this check, so failed reads are counted too.
        if (failTimeStampFrom > 0 && timeStampReads >= failTimeStampFrom)
            return timeStampError;
        *out = 46000.5;
        return S_OK;
    }
    STDMETHODIMP GetRecordType(BSTR* out) override { return Text(L"Emissions", out); }
    STDMETHODIMP GetEquipmentID(BSTR* out) override { return Text(L"Karst G7", out); }
    STDMETHODIMP GetEquipmentMfg(BSTR* out) override { return Text(L"Karst", out); }
    STDMETHODIMP GetReserved(BSTR* out) override { return Text(L"", out); }
    STDMETHODIMP GetAuxiliaryInfo(BSTR* out) override { return Text(L"", out); }

    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* out) override { return Text(notes.c_str(), out); }
    // A null note is stored as empty text, and each call counts even if the text stays the same.
    STDMETHODIMP SedAdaze(BSTR note) override {
        notes = note ? note : L"";
        ++notesWritten;
        return S_OK;
    }
    STDMETHODIMP GetRecordDataType(long* out) override {
        *out = 0;
        return S_OK;
    }
    STDMETHODIMP SetRecordDataType(long) override { return S_OK; }

    // IPersistStreamInit: the record is the notes' text.
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = CLSID_NULL;
        return S_OK;
    }
    // Stays S_FALSE after the notes have changed, so a host that saves only when told of changes
    // would skip this record.
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return S_OK; }
    STDMETHODIMP Save(IStream* stream, BOOL) override {
        // Counted before the refusal, so a save that fails on purpose still shows up in the count.
        ++saves;
        if (FAILED(saveError))
            return saveError;
        ULONG written = 0;
        // Writes the bare UTF-16 text without length or terminator: the default "idle at 750 rpm"
        // has 15 characters and gives 30 bytes. The stream's own result is passed on.
        return stream->Write(notes.c_str(), static_cast<ULONG>(notes.size() * sizeof(wchar_t)),
                             &written);
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override { return S_OK; }

    ULONG refs = 1;
    int saves = 0;
    HRESULT saveError = S_OK;
    std::wstring notes = L"idle at 750 rpm";
    int notesWritten = 0;
    int timeStampReads = 0;
    int failTimeStampFrom = 0; // 0: never fails
    HRESULT timeStampError = RPC_E_DISCONNECTED;

private:
    // Allocates a new string on every call, which the caller has to free; a null result is
    // reported as lack of memory.
    static HRESULT Text(const wchar_t* text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = ::SysAllocString(text);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
};

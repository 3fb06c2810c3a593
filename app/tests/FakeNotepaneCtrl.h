// A note control for the tests of this process, registered under the note
// control's class id while the holder lives: Notes, Technician and Clear by
// automation name, the host/control contract of a note record (type 3,
// "Darnovel.NotepaneCtrl"), a record it saves, and its OnDataChange event
// (dispid 1) fired when a test types into it. Made as an image viewer it
// answers LoadImageFile (a BMP, PNG or JPEG by its first bytes) and files
// image records (type 8).
#pragma once

#include "documents/ViewerControls.h"

#include "DiagnosticContract.h"

#include <ocidl.h>
#include <olectl.h>

#include <string>

// Answers a host as a COM control would: QueryInterface hands out its interfaces, and the public
// fields let a test read or preset what the host sees. A host learns the event interface from
// GetGUID, passes it to FindConnectionPoint and connects with Advise; from then on Type reaches it
// through the stored sink. Requests for IDispatch go to the nested Automation member, because the
// control's own IDispatch methods answer E_NOTIMPL. Both objects share one reference count, and
// the Release that brings it to zero deletes them together.
class FakeNotepaneCtrl : public IDiagnosticResult,
                         public IDiagnosticInfo,
                         public IPersistStreamInit,
                         public IProvideClassInfo2,
                         public IConnectionPointContainer,
                         public IConnectionPoint {
public:
    // The event interface it names as its default source.
    static constexpr IID kEventsIid = {
        0x6B1D4F30, 0x2C7E, 0x4E55, {0x9A, 0x61, 0x3E, 0x0F, 0x5D, 0x21, 0x77, 0x10}};
    static constexpr DATE kTimeStamp = 45000.25; // 3/15/2023 06:00:00

    // The last one made, while it lives (one note control at a time here).
    static FakeNotepaneCtrl* last;
    // Counts constructions in the whole process and is not lowered by the destructor, so a test
    // that expects one new control has to compare with the value it saw before.
    static int made;

    explicit FakeNotepaneCtrl(bool imageViewer = false) : imageViewer(imageViewer) {
        last = this;
        ++made;
    }
    virtual ~FakeNotepaneCtrl() {
        // A host that goes away without Unadvise leaves its sink here; the reference taken in
        // Advise is given back at the latest now.
        if (m_sink)
            m_sink->Release();
        // An older control can be destroyed after a newer one was made; the comparison then leaves
        // last on the newer one.
        if (last == this)
            last = nullptr;
    }

    // As if the user typed: the text changes and the event fires.
    void Type(const std::wstring& text) {
        // The text is set before the event goes out, so a handler that reads Notes back gets the
        // new text. With no sink connected the text still changes, silently.
        notes = text;
        if (!m_sink)
            return;
        DISPPARAMS none{};
        m_sink->Invoke(NOTEEV_OnDataChange, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                       nullptr);
    }
    bool Advised() const { return m_sink != nullptr; }

    const bool imageViewer;
    // loadedImage holds the path of the last file LoadImage accepted and stays empty until then.
    std::wstring notes, technician, loadedImage;
    int saves = 0;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // IUnknown is a base along several paths, so one of them has to be picked. Using the same
        // one for each request keeps the IUnknown pointer equal between calls, which COM relies on
        // to compare objects.
        if (iid == IID_IUnknown || iid == IID_IDiagnosticResult)
            *out = static_cast<IDiagnosticResult*>(this);
        else if (iid == IID_IDispatch)
            *out = &m_automation;
        else if (iid == IID_IDiagnosticInfo)
            *out = static_cast<IDiagnosticInfo*>(this);
        else if (iid == IID_IPersistStreamInit)
            *out = static_cast<IPersistStreamInit*>(this);
        else if (iid == IID_IProvideClassInfo || iid == IID_IProvideClassInfo2)
            *out = static_cast<IProvideClassInfo2*>(this);
        else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        // The reference belongs to the caller. It also covers the automation pointer, whose
        // Release forwards to this object's count.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The count is copied to a local because m_refs is gone once the object has deleted
        // itself.
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // IDispatch of the two contract interfaces: not used by the host.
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
    STDMETHODIMP GetProgID(BSTR* out) override {
        return Text(imageViewer ? L"KvImageViewer.ImageViewerCtrl" : L"Darnovel.NotepaneCtrl", out);
    }
    STDMETHODIMP GetDescription(BSTR* out) override { return Text(L"", out); }
    STDMETHODIMP GetTimeStamp(DATE* out) override {
        *out = kTimeStamp;
        return S_OK;
    }
    STDMETHODIMP GetRecordType(BSTR* out) override {
        return Text(imageViewer ? L"Image" : L"Memo", out);
    }
    STDMETHODIMP GetEquipmentID(BSTR* out) override {
        return Text(imageViewer ? L"Viewer" : L"", out);
    }
    STDMETHODIMP GetEquipmentMfg(BSTR* out) override {
        return Text(imageViewer ? L"Darnovel" : L"", out);
    }
    STDMETHODIMP GetReserved(BSTR* out) override { return Text(L"", out); }
    STDMETHODIMP GetAuxiliaryInfo(BSTR* out) override { return Text(L"", out); }

    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* out) override { return Text(notes.c_str(), out); }
    STDMETHODIMP SedAdaze(BSTR note) override {
        // A null BSTR is a valid empty string in COM, while assigning a null pointer to a
        // std::wstring is undefined.
        notes = note ? note : L"";
        return S_OK;
    }
    STDMETHODIMP GetRecordDataType(long* out) override {
        *out = imageViewer ? 8 : 3;
        return S_OK;
    }
    STDMETHODIMP SetRecordDataType(long) override { return S_OK; }

    // IPersistStreamInit: the record is the note's text.
    STDMETHODIMP GetClassID(CLSID* id) override {
        *id = kNotepaneClsid;
        return S_OK;
    }
    // S_FALSE means unchanged, and it is the answer even right after Type.
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream*) override { return S_OK; }
    STDMETHODIMP Save(IStream* stream, BOOL) override {
        // Counted before the write, so an attempt that the stream refuses is included too.
        ++saves;
        ULONG written = 0;
        // Raw UTF-16 without terminator or length: "abc" gives 6 bytes on Windows, an empty note
        // gives 0.
        return stream->Write(notes.c_str(), static_cast<ULONG>(notes.size() * sizeof(wchar_t)),
                             &written);
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override { return S_OK; }

    // IProvideClassInfo2
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        // There is no type information to offer (GetClassInfo fails), so this is the way for a
        // host to learn the event interface.
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID || !guid)
            return E_INVALIDARG;
        *guid = kEventsIid;
        return S_OK;
    }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        *point = nullptr;
        if (iid != kEventsIid)
            return CONNECT_E_NOCONNECTION;
        *point = static_cast<IConnectionPoint*>(this);
        // The control is its own connection point, so the pointer handed out is one more counted
        // reference to the control itself.
        AddRef();
        return S_OK;
    }

    // IConnectionPoint (one sink)
    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        *iid = kEventsIid;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override {
        return QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container));
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie)
            return E_POINTER;
        // One sink at a time: a second Advise is refused until Unadvise has cleared the first,
        // which is also why the cookie can be the constant 1.
        if (m_sink)
            return CONNECT_E_ADVISELIMIT;
        // The sink is kept as IDispatch because Type fires through Invoke. The reference gained
        // here is held until Unadvise or the destructor.
        if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&m_sink))))
            return CONNECT_E_CANNOTCONNECT;
        *cookie = 1;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        if (cookie != 1 || !m_sink)
            return CONNECT_E_NOCONNECTION;
        m_sink->Release();
        // Cleared so that Advised turns false, Type stops firing and the destructor does not
        // release the sink a second time.
        m_sink = nullptr;
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    // The control's own automation: Notes, Technician, Clear, ReadOnly.
    struct Automation : IDispatch {
        // The back pointer is not counted: this object is a member of the control, and a counted
        // reference to its own owner would keep the control alive for good.
        explicit Automation(FakeNotepaneCtrl* outer) : outer(outer) {}
        STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
            // Forwarded so that a caller who starts from the automation pointer reaches the same
            // interfaces and the same IUnknown as one who starts from the control.
            return outer->QueryInterface(iid, out);
        }
        STDMETHODIMP_(ULONG) AddRef() override { return outer->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return outer->Release(); }
        STDMETHODIMP GetTypeInfoCount(UINT* count) override {
            *count = 0;
            return S_OK;
        }
        STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
        STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                   DISPID* ids) override {
            // The position in this table fixes the dispatch id that Invoke tests for, so new names
            // belong at the end, with the loop bound raised to match.
            static const wchar_t* const known[] = {L"Notes", L"Technician", L"Clear", L"ReadOnly",
                                                   L"LoadImageFile"};
            // Names of arguments, which would follow the member name in the array, are not
            // supported.
            if (count != 1)
                return DISP_E_UNKNOWNNAME;
            for (DISPID i = 0; i < 5; ++i)
                if (::lstrcmpiW(names[0], known[i]) == 0) {
                    // Ids start at 1: "technician" matches index 1 whatever its case and becomes
                    // id 2. LoadImageFile resolves to 5 on a note control as well; there it is
                    // Invoke that refuses it.
                    ids[0] = i + 1;
                    return S_OK;
                }
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                            VARIANT* result, EXCEPINFO*, UINT*) override {
            // Ids 1 and 2 are text properties with the same get and put code; for other ids field
            // is null and both branches are skipped.
            std::wstring* field = id == 1 ? &outer->notes : id == 2 ? &outer->technician : nullptr;
            // The flag is tested as a bit because callers may combine it with DISPATCH_METHOD when
            // they can't tell a property from a method.
            if (field && (flags & DISPATCH_PROPERTYGET)) {
                if (!result)
                    return E_POINTER;
                result->vt = VT_BSTR;
                // The BSTR passes to the caller, who frees it with the result variant.
                result->bstrVal = ::SysAllocString(field->c_str());
                return S_OK;
            }
            if (field && (flags & DISPATCH_PROPERTYPUT)) {
                // The type must be exactly VT_BSTR; a string passed by reference carries VT_BYREF
                // too and is refused.
                if (!params || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR)
                    return DISP_E_TYPEMISMATCH;
                *field = params->rgvarg[0].bstrVal ? params->rgvarg[0].bstrVal : L"";
                return S_OK;
            }
            if (id == 3) {
                outer->notes.clear();
                return S_OK;
            }
            // ReadOnly is accepted, but no state is kept for it.
            if (id == 4)
                return S_OK;
            if (id == 5 && outer->imageViewer) {
                if (!params || params->cArgs != 1 || params->rgvarg[0].vt != VT_BSTR)
                    return DISP_E_TYPEMISMATCH;
                return outer->LoadImage(params->rgvarg[0].bstrVal);
            }
            return DISP_E_MEMBERNOTFOUND;
        }
        FakeNotepaneCtrl* outer;
    };

    HRESULT LoadImage(const wchar_t* path) {
        HANDLE file =
            ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return HRESULT_FROM_WIN32(::GetLastError());
        // Zero filled, and each test below also asks for enough bytes read, so a short or empty
        // file is not matched by bytes it doesn't have.
        unsigned char head[4] = {};
        DWORD read = 0;
        ::ReadFile(file, head, sizeof(head), &read, nullptr);
        ::CloseHandle(file);
        // The extension plays no part: a text file named x.png fails, and a JPEG named x.bmp
        // passes. Nothing past these first bytes is looked at.
        const bool bmp = read >= 2 && head[0] == 'B' && head[1] == 'M';
        const bool png = read >= 4 && head[0] == 0x89 && head[1] == 'P' && head[2] == 'N';
        const bool jpeg = read >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
        if (!bmp && !png && !jpeg)
            return E_FAIL;
        // Set on success only, so after a refused file the path of the previous image is still
        // here.
        loadedImage = path;
        return S_OK;
    }

    static HRESULT Text(const wchar_t* text, BSTR* out) {
        if (!out)
            return E_POINTER;
        *out = ::SysAllocString(text);
        // SysAllocString returns a real, zero-length string for L"", so empty texts succeed and
        // null can only mean that memory ran out.
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1 for whoever called new; the class factory gives that reference up once
    // QueryInterface has added the client's.
    ULONG m_refs = 1;
    IDispatch* m_sink = nullptr;
    Automation m_automation{this};
};

// Inline, so that several test sources can include this header and still share one definition.
inline FakeNotepaneCtrl* FakeNotepaneCtrl::last = nullptr;
inline int FakeNotepaneCtrl::made = 0;

// Registers the fake under the note control's class id (or the image
// viewer's) for the holder's life; a refusing one stands for a computer
// without the control (the prefix may hold a registered one).
class FakeNotepaneRegistration : public IClassFactory {
public:
    explicit FakeNotepaneRegistration(bool imageViewer = false, bool refuse = false)
        : m_imageViewer(imageViewer), m_refuse(refuse) {
        // COM must be initialized on the thread before this, or the call fails and Registered
        // returns false.
        m_ok = SUCCEEDED(::CoRegisterClassObject(imageViewer ? kImageViewerClsid : kNotepaneClsid,
                                                 this, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                                 &m_cookie));
    }
    ~FakeNotepaneRegistration() {
        // COM keeps a pointer to this factory until it is revoked, so that has to happen before
        // the object leaves the stack.
        if (m_ok)
            ::CoRevokeClassObject(m_cookie);
    }
    // A copy would hold the same cookie and revoke the registration while the original still
    // counts on it.
    FakeNotepaneRegistration(const FakeNotepaneRegistration&) = delete;
    FakeNotepaneRegistration& operator=(const FakeNotepaneRegistration&) = delete;
    bool Registered() const { return m_ok; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts: COM's references don't decide the lifetime, the scope of the holder does.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; } // lives on the test's stack
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_refuse) {
            *out = nullptr;
            // The code CoCreateInstance gives for a class that isn't registered, so the host goes
            // through its branch for a missing control.
            return REGDB_E_CLASSNOTREG;
        }
        auto* control = new FakeNotepaneCtrl(m_imageViewer);
        HRESULT hr = control->QueryInterface(iid, out);
        // Gives up the reference from new. If QueryInterface succeeded the client's reference
        // remains; if it failed this was the last one and the control is deleted here.
        control->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    DWORD m_cookie = 0;
    bool m_ok = false;
    bool m_imageViewer;
    bool m_refuse;
};

#include "QM8800Controller.h"
#include "kvcom/Result.h"

#include "ApplicationLog.h"
#include "ControllerErrors.h"
#include "ModuleText.h"

#include "kvcom/SafeArray.h"

namespace qm8800 {

namespace {

constexpr DWORD kWorkerCloseMs = 1000;

HRESULT CopyOut(const kvcom::Bstr& from, BSTR* out) {
    if (!out)
        return NullPointer();
    return from.copy_to(out);
}

HRESULT StoreCopy(kvcom::Bstr& to, BSTR value) {
    if (!value) {
        to.reset();
        return S_OK;
    }
    kvcom::Bstr copy(std::wstring_view(value, SysStringLen(value)));
    if (!copy.get())
        return E_OUTOFMEMORY;
    to = std::move(copy);
    return S_OK;
}

HRESULT NewBstr(const std::wstring& text, BSTR* out) {
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

CQM8800Controller::CQM8800Controller() : m_link(std::make_shared<EngineLink>()) {
    SetTextModule(kvcom::Module::resourceInstance());
    ModuleLog().Initialize();
    m_link->events.Attach(&point(0));
}

CQM8800Controller::~CQM8800Controller() {
    m_link->events.Detach();
}

void CQM8800Controller::FinalRelease() {
    // Nothing fires into this object once it goes.
    m_link->events.Detach();
    if (m_engine) {
        m_engine->Quit();
        kvthreads::CWorkerThread::Dispose(std::move(m_engine), kWorkerCloseMs);
    }
}

HRESULT CQM8800Controller::EnsureEngine() {
    if (m_engine)
        return S_OK;
    try {
        m_engine = std::make_unique<CPassThruEngine>(m_link);
    }
    CATCH_RETURN()
    // A worker that does not start leaves the engine refusing every command.
    m_engine->Start(THREAD_PRIORITY_BELOW_NORMAL);
    return S_OK;
}

HRESULT CQM8800Controller::NotConnectedNow() const {
    try {
        return NotConnected(m_engine ? m_engine->GetConnectError() : std::wstring());
    } catch (...) {
        return NotConnected();
    }
}

HRESULT CQM8800Controller::ConnectedCheck() const {
    if (!EngineConnected())
        return NotConnectedNow();
    if (!m_link->store.EcusFound())
        return NotRetrieved();
    return S_OK;
}

HRESULT CQM8800Controller::ReadyCheck() const {
    if (HRESULT hr = ConnectedCheck(); FAILED(hr))
        return hr;
    if (m_engine->IsBusy())
        return InProgress();
    return S_OK;
}

HRESULT CQM8800Controller::Submit(ServiceArgs args) {
    std::unique_ptr<ServiceRequest> request;
    try {
        request = CreateServiceRequest(args, m_link);
    } catch (...) {
        request.reset();
    }
    if (!request || !m_engine->SubmitRequest(std::move(request)))
        return AbnormalState();
    return S_OK;
}

HRESULT CQM8800Controller::SubmitWhenReady(ServiceArgs args) {
    if (HRESULT hr = ReadyCheck(); FAILED(hr))
        return hr;
    return Submit(std::move(args));
}

// IQM8800Comm

STDMETHODIMP CQM8800Controller::LoadJ2534DLL(J2534_DLL_VERSION_ENUM version, BSTR path) {
    try {
        if (HRESULT hr = EnsureEngine(); FAILED(hr))
            return hr;
        const std::wstring text = path ? std::wstring(path, SysStringLen(path)) : std::wstring();
        if (!m_engine->SetDllPath(version, text))
            return Fail(E_FAIL, IDS_LOADLIBRARY_FAILED);
        return S_OK;
    } catch (...) {
        return Fail(E_FAIL, IDS_LOADLIBRARY_FAILED);
    }
}

STDMETHODIMP CQM8800Controller::GetInterfaceVersion(BSTR* firmware, BSTR* dll, BSTR* api) {
    if (!firmware || !dll || !api)
        return NullPointer();
    *firmware = *dll = *api = nullptr;
    if (!m_engine || !m_engine->IsDllLoaded())
        return AbnormalState();
    try {
        std::wstring f, d, a;
        if (!m_engine->GetVersionStrings(&f, &d, &a))
            return E_FAIL;
        kvcom::Bstr bf(std::wstring_view{f}), bd(std::wstring_view{d}), ba(std::wstring_view{a});
        if (!bf.get() || !bd.get() || !ba.get())
            return E_OUTOFMEMORY;
        *firmware = bf.release();
        *dll = bd.release();
        *api = ba.release();
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP CQM8800Controller::EnableApplicationLogging(BOOL enable) {
    ModuleLog().SetEnabled(enable != 0);
    return S_OK;
}

STDMETHODIMP CQM8800Controller::GetApplicationLog(SAFEARRAY** list) {
    if (!list)
        return NullPointer();
    *list = nullptr;
    try {
        const std::vector<std::wstring> lines = ModuleLog().GetLines();
        auto array = kvcom::SafeArray::vector(VT_BSTR, static_cast<ULONG>(lines.size()));
        if (!array)
            return Fail(E_FAIL, IDS_GENERAL_FAILURE);
        for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
            kvcom::Bstr line(std::wstring_view{lines[i]});
            // SafeArrayPutElement copies the BSTR.
            if (!line.get() || FAILED(SafeArrayPutElement(array.get(), &i, line.get())))
                return Fail(E_FAIL, IDS_GENERAL_FAILURE);
        }
        *list = array.release();
        return S_OK;
    } catch (...) {
        return Fail(E_FAIL, IDS_GENERAL_FAILURE);
    }
}

STDMETHODIMP CQM8800Controller::ClearApplicationLog() {
    if (m_engine)
        ModuleLog().Restart();
    return S_OK;
}

STDMETHODIMP CQM8800Controller::get_J2534DLLPath(BSTR* value) {
    return CopyOut(m_j2534_dll_path, value);
}
STDMETHODIMP CQM8800Controller::put_J2534DLLPath(BSTR value) {
    return StoreCopy(m_j2534_dll_path, value);
}

STDMETHODIMP CQM8800Controller::get_J2534DLLVersion(J2534_DLL_VERSION_ENUM* value) {
    if (!value)
        return NullPointer();
    *value = m_j2534_dll_version;
    return S_OK;
}
STDMETHODIMP CQM8800Controller::put_J2534DLLVersion(J2534_DLL_VERSION_ENUM value) {
    m_j2534_dll_version = value;
    return S_OK;
}

STDMETHODIMP CQM8800Controller::get_DeviceName(BSTR* value) {
    return CopyOut(m_device_name, value);
}
STDMETHODIMP CQM8800Controller::put_DeviceName(BSTR value) {
    return StoreCopy(m_device_name, value);
}
STDMETHODIMP CQM8800Controller::get_DeviceMfgName(BSTR* value) {
    return CopyOut(m_device_mfg_name, value);
}
STDMETHODIMP CQM8800Controller::put_DeviceMfgName(BSTR value) {
    return StoreCopy(m_device_mfg_name, value);
}
STDMETHODIMP CQM8800Controller::get_DeviceID(BSTR* value) {
    return CopyOut(m_device_id, value);
}
STDMETHODIMP CQM8800Controller::put_DeviceID(BSTR value) {
    return StoreCopy(m_device_id, value);
}

STDMETHODIMP CQM8800Controller::get_DeviceVersion(BSTR* value) {
    if (!value)
        return NullPointer();
    try {
        return NewBstr(m_engine ? m_engine->GetVersionText() : std::wstring(), value);
    }
    CATCH_RETURN()
}
STDMETHODIMP CQM8800Controller::put_DeviceVersion(BSTR) {
    return E_FAIL;
}

// IJ1979Comm: connection

STDMETHODIMP CQM8800Controller::GetInterfaceDeviceName(BSTR* result) {
    return CopyOut(m_device_name, result);
}
STDMETHODIMP CQM8800Controller::GetInterfaceDeviceMfgName(BSTR* result) {
    return CopyOut(m_device_mfg_name, result);
}
STDMETHODIMP CQM8800Controller::GetInterfaceDeviceID(BSTR* result) {
    return CopyOut(m_device_id, result);
}

STDMETHODIMP CQM8800Controller::ConnectToVehicle() {
    try {
        if (m_j2534_dll_path.empty())
            return Fail(kHrNoDevice, IDS_NO_DEVICE_DEFINED);
        if (HRESULT hr = EnsureEngine(); FAILED(hr))
            return hr;
        if (m_engine->IsBusy())
            return InProgress();
        const std::wstring path = m_j2534_dll_path.str();
        if (path != m_engine->GetDllPath())
            m_engine->StoreDllPath(path);
        m_engine->SetDllVersion(m_j2534_dll_version);
        if (!m_engine->Connect(m_hint))
            return AbnormalState();
        return S_OK;
    } catch (...) {
        return AbnormalState();
    }
}

STDMETHODIMP CQM8800Controller::GetDeviceConnectionMethod(BSTR* result) {
    if (result)
        *result = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP CQM8800Controller::IsConnected(BOOL* value) {
    if (!value)
        return NullPointer();
    *value = EngineConnected() ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CQM8800Controller::Disconnect() {
    if (m_engine)
        m_engine->Disconnect();
    else
        m_link->events.Fire_OnRequestDisconnect(kResultOk);
    return S_OK;
}

STDMETHODIMP CQM8800Controller::SetAutoReconnect(BOOL enable) {
    m_link->auto_reconnect = enable == VARIANT_TRUE;
    return S_OK;
}

STDMETHODIMP CQM8800Controller::GetProtocolInfo(LONG* protocol, LONG* ecu_id_type, BOOL* fast_init,
                                                LONG* baud) {
    if (!protocol || !ecu_id_type || !fast_init || !baud)
        return InvalidArg();
    if (!EngineConnected())
        return NotConnectedNow();
    long kind = 0, id_type = 0, rate = 0;
    bool fast = false;
    m_engine->GetProtocolInfo(&kind, &id_type, &fast, &rate);
    *protocol = kind;
    *ecu_id_type = id_type;
    *fast_init = fast ? 1 : 0;
    *baud = rate;
    return S_OK;
}

STDMETHODIMP CQM8800Controller::SetProtocolHint(INT protocol, INT ecu_id_type, BOOL fast_init,
                                                INT baud) {
    if (protocol == 0) {
        m_hint = CPassThruEngine::Hint{};
        return S_OK;
    }
    bool accepted = false;
    int stored_id_type = 0;
    if (protocol >= 1 && protocol <= 4) {
        accepted = (ecu_id_type == 0 || ecu_id_type == 1) && baud >= 0;
        stored_id_type = 1;
    } else if (protocol == 5) {
        accepted = (ecu_id_type == 2 || ecu_id_type == 3) && (baud == 500000 || baud == 250000);
        stored_id_type = ecu_id_type;
    }
    if (!accepted) {
        m_hint = CPassThruEngine::Hint{};
        return InvalidArg();
    }
    m_hint =
        CPassThruEngine::Hint{protocol, stored_id_type, fast_init == VARIANT_TRUE ? 1 : 0, baud};
    return S_OK;
}

STDMETHODIMP CQM8800Controller::Cancel() {
    if (m_engine)
        m_engine->CancelRequest();
    return S_OK;
}

} // namespace qm8800

#include "ObdChainStandIns.h"

#include "kvui/CString.h"

#include <olectl.h>

#include <atomic>

namespace kvtest {

namespace {

std::atomic<int> g_alive{0};
IUnknown* g_controlEvents = nullptr; // borrowed, while advised

std::string Text(BSTR text) {
    return std::string(KvAnsiFromWide(text ? text : L""));
}

BSTR Bstr(const std::string& text) {
    CStringW wide = KvWideFromAnsi(text.c_str());
    return ::SysAllocString(wide);
}

// Reference counting and the parts of IDispatch nobody calls here.
template <class Derived> class Counted {
public:
    ULONG AddRefImpl() { return ++m_refs; }
    ULONG ReleaseImpl(CallRecorder* log, const char* name) {
        const ULONG left = --m_refs;
        if (left == 0) {
            log->Record((std::string("released ") + name).c_str(), S_OK);
            --g_alive;
            delete static_cast<Derived*>(this);
        }
        return left;
    }

private:
    ULONG m_refs = 1;
};

#define KV_DISPATCH_UNUSED                                                                         \
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {                             \
        *count = 0;                                                                                \
        return S_OK;                                                                               \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override {                      \
        return E_NOTIMPL;                                                                          \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {     \
        return E_NOTIMPL;                                                                          \
    }                                                                                              \
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,            \
                                     EXCEPINFO*, UINT*) override {                                 \
        return E_NOTIMPL;                                                                          \
    }

// One connection point of the control: records advise and unadvise.
class StandInPoint : public IConnectionPoint {
public:
    StandInPoint(IUnknown* outer, CallRecorder* log, REFIID iid, const char* name)
        : m_outer(outer), m_log(log), m_iid(iid), m_name(name) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IConnectionPoint) {
            *out = static_cast<IConnectionPoint*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return m_outer->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return m_outer->Release(); }
    HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
        *iid = m_iid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
        HRESULT hr = m_log->Record(("Advise(" + m_name + ")").c_str(), S_OK);
        if (FAILED(hr))
            return hr;
        m_sink = sink; // borrowed: the host keeps its sinks alive while advised
        if (m_iid == DIID_IObdControllerEvents)
            g_controlEvents = sink;
        *cookie = 7;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
        if (m_sink == g_controlEvents)
            g_controlEvents = nullptr;
        m_sink = nullptr;
        return m_log->Record(("Unadvise(" + m_name + (cookie == 7 ? ")" : ", bad cookie)")).c_str(),
                             S_OK);
    }
    HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    IUnknown* m_outer;
    CallRecorder* m_log;
    IID m_iid;
    std::string m_name;
    IUnknown* m_sink = nullptr;
};

class ControlStandIn : public RecordingObdControl<>,
                       public IConnectionPointContainer,
                       public Counted<ControlStandIn> {
public:
    explicit ControlStandIn(CallRecorder* log)
        : RecordingObdControl<>(log), m_events(static_cast<IObdControl*>(this), log,
                                               DIID_IObdControllerEvents, "IObdControllerEvents"),
          m_toolbar(static_cast<IObdControl*>(this), log, DIID_IVerticalToolbarEvents,
                    "IVerticalToolbarEvents") {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            *out = static_cast<IObdControl*>(this);
        else if (iid == IID_IObdControl) {
            if (static_cast<ChainLog*>(m_log)->Fails("QueryInterface(IObdControl)"))
                return E_NOINTERFACE;
            *out = static_cast<IObdControl*>(this);
        } else if (iid == IID_IConnectionPointContainer)
            *out = static_cast<IConnectionPointContainer*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(m_log, "ObdController"); }
    KV_DISPATCH_UNUSED

    HRESULT STDMETHODCALLTYPE put_LiveMode(BOOL on) override {
        return m_log->Record(("IObdControl::put_LiveMode(" + std::to_string(on) + ")").c_str(),
                             S_OK);
    }
    HRESULT STDMETHODCALLTYPE SetVehicleInterface(IJ1979Data* data) override {
        kvcom_ptr_check(data);
        return m_log->Record(
            (std::string("IObdControl::SetVehicleInterface(") + m_given + ")").c_str(), S_OK);
    }
    HRESULT STDMETHODCALLTYPE put_ReadinessTestWarningEnabled(BOOL on) override {
        return m_log->Record(
            ("IObdControl::put_ReadinessTestWarningEnabled(" + std::to_string(on) + ")").c_str(),
            S_OK);
    }
    HRESULT STDMETHODCALLTYPE put_SnaplistDirectory(BSTR folder) override {
        return m_log->Record(("IObdControl::put_SnaplistDirectory(" + Text(folder) + ")").c_str(),
                             S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_MaxVehicleHistoryItems(LONG* most) override {
        *most = 10;
        return m_log->Record("IObdControl::get_MaxVehicleHistoryItems", S_OK);
    }
    HRESULT STDMETHODCALLTYPE IsConnected(BOOL* connected) override {
        *connected = FALSE;
        return m_log->Record("IObdControl::IsConnected", S_OK);
    }
    HRESULT STDMETHODCALLTYPE AddVehicleHistory(BSTR vin, BSTR, BSTR, INT protocol, INT, INT, BOOL,
                                                DATE) override {
        return m_log->Record(
            ("IObdControl::AddVehicleHistory(" + Text(vin) + ", " + std::to_string(protocol) + ")")
                .c_str(),
            S_OK);
    }

    HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        *point = nullptr;
        if (iid == DIID_IObdControllerEvents)
            *point = &m_events;
        else if (iid == DIID_IVerticalToolbarEvents)
            *point = &m_toolbar;
        if (!*point)
            return CONNECT_E_NOCONNECTION;
        (*point)->AddRef();
        return S_OK;
    }

private:
    // What the control was handed: the data server stand-in, or something else.
    void kvcom_ptr_check(IJ1979Data* data) {
        m_given = "null";
        if (!data)
            return;
        IUnknown* identity = nullptr;
        data->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        m_given = identity ? "data server" : "?";
        if (identity)
            identity->Release();
    }
    std::string m_given;
    StandInPoint m_events, m_toolbar;
};

class DataServerStandIn : public RecordingJ1979Data<>, public Counted<DataServerStandIn> {
public:
    using RecordingJ1979Data<>::RecordingJ1979Data;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IJ1979Data) {
            *out = static_cast<IJ1979Data*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(m_log, "VehicleController"); }
    KV_DISPATCH_UNUSED

    HRESULT STDMETHODCALLTYPE SetVehicleInterface(IJ1979Comm* comm) override {
        IQM8800Comm* server = nullptr;
        if (comm)
            comm->QueryInterface(IID_IQM8800Comm, reinterpret_cast<void**>(&server));
        const char* given = server ? "J2534 server" : (comm ? "?" : "null");
        if (server)
            server->Release();
        return m_log->Record(
            (std::string("IJ1979Data::SetVehicleInterface(") + given + ")").c_str(), S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetProtocolInfo(LONG* protocol, LONG* ecuIdType, VARIANT_BOOL* fast,
                                              LONG* baudRate) override {
        HRESULT hr = m_log->Record("IJ1979Data::GetProtocolInfo", S_OK);
        if (SUCCEEDED(hr)) {
            *protocol = Script().protocol;
            *ecuIdType = Script().ecuIdType;
            *fast = Script().fastInit ? VARIANT_TRUE : VARIANT_FALSE;
            *baudRate = Script().baudRate;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetVIN(BSTR* vin) override {
        HRESULT hr = m_log->Record("IJ1979Data::GetVIN", S_OK);
        *vin = SUCCEEDED(hr) ? Bstr(Script().vin) : nullptr;
        return hr;
    }

private:
    ChainLog& Script() const { return *static_cast<ChainLog*>(m_log); }
};

class J2534StandIn : public RecordingQM8800Comm<>,
                     public RecordingJ1979Comm<>,
                     public Counted<J2534StandIn> {
public:
    explicit J2534StandIn(CallRecorder* log)
        : RecordingQM8800Comm<>(log), RecordingJ1979Comm<>(log) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQM8800Comm)
            *out = static_cast<IQM8800Comm*>(this);
        else if (iid == IID_IJ1979Comm && !Log()->Fails("QueryInterface(IJ1979Comm)"))
            *out = static_cast<IJ1979Comm*>(this);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
    ULONG STDMETHODCALLTYPE Release() override {
        return ReleaseImpl(RecordingQM8800Comm<>::m_log, "QM8800Controller");
    }
    KV_DISPATCH_UNUSED

    HRESULT STDMETHODCALLTYPE put_J2534DLLPath(BSTR path) override {
        return Put("put_J2534DLLPath", Text(path));
    }
    HRESULT STDMETHODCALLTYPE put_J2534DLLVersion(J2534_DLL_VERSION_ENUM version) override {
        return Put("put_J2534DLLVersion", std::to_string(version));
    }
    HRESULT STDMETHODCALLTYPE put_DeviceName(BSTR text) override {
        return Put("put_DeviceName", Text(text));
    }
    HRESULT STDMETHODCALLTYPE put_DeviceMfgName(BSTR text) override {
        return Put("put_DeviceMfgName", Text(text));
    }
    HRESULT STDMETHODCALLTYPE put_DeviceID(BSTR text) override {
        return Put("put_DeviceID", Text(text));
    }
    HRESULT STDMETHODCALLTYPE EnableApplicationLogging(BOOL on) override {
        return Put("EnableApplicationLogging", std::to_string(on));
    }

    HRESULT STDMETHODCALLTYPE get_DeviceName(BSTR* text) override {
        *text = Bstr(Log()->deviceName);
        return Log()->Record("IQM8800Comm::get_DeviceName", S_OK);
    }
    HRESULT STDMETHODCALLTYPE get_DeviceMfgName(BSTR* text) override {
        *text = Bstr(Log()->deviceMaker);
        return Log()->Record("IQM8800Comm::get_DeviceMfgName", S_OK);
    }
    HRESULT STDMETHODCALLTYPE GetInterfaceVersion(BSTR* firmware, BSTR* dll, BSTR* api) override {
        HRESULT hr = Log()->Record("IQM8800Comm::GetInterfaceVersion", S_OK);
        if (SUCCEEDED(hr)) {
            *firmware = Bstr(Log()->firmware);
            *dll = Bstr(Log()->dll);
            *api = Bstr(Log()->api);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE GetApplicationLog(SAFEARRAY** lines) override {
        HRESULT hr = Log()->Record("IQM8800Comm::GetApplicationLog", S_OK);
        if (FAILED(hr))
            return hr;
        const auto& log = Log()->applicationLog;
        *lines = ::SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(log.size()));
        for (LONG i = 0; i < static_cast<LONG>(log.size()); ++i) {
            BSTR line = Bstr(log[static_cast<size_t>(i)]);
            ::SafeArrayPutElement(*lines, &i, line);
            ::SysFreeString(line);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ClearApplicationLog() override {
        Log()->applicationLog.clear();
        return Log()->Record("IQM8800Comm::ClearApplicationLog", S_OK);
    }

private:
    ChainLog* Log() const { return static_cast<ChainLog*>(RecordingQM8800Comm<>::m_log); }
    HRESULT Put(const char* name, const std::string& value) {
        return Log()->Record((std::string("IQM8800Comm::") + name + "(" + value + ")").c_str(),
                             S_OK);
    }
};

template <class T> class StandInFactory : public IClassFactory {
public:
    StandInFactory(ChainLog& log, const char* name) : m_log(log), m_name(name) {}
    virtual ~StandInFactory() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        HRESULT hr = m_log.Record(("create " + m_name).c_str(), S_OK);
        if (FAILED(hr))
            return hr;
        T* made = new T(&m_log);
        ++g_alive;
        hr = made->QueryInterface(iid, out);
        made->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ChainLog& m_log;
    std::string m_name;
    ULONG m_refs = 1;
};

} // namespace

HRESULT ChainLog::Record(const char* call, HRESULT usual) {
    std::string text(call);
    calls.push_back(text);
    const std::string name = text.substr(0, text.find('('));
    auto it = m_failures.find(name);
    return it == m_failures.end() ? usual : it->second;
}

ChainStandIns::ChainStandIns(ChainLog& log) {
    const struct {
        const CLSID& clsid;
        IClassFactory* factory;
    } classes[] = {
        {CLSID_ObdController, new StandInFactory<ControlStandIn>(log, "ObdController")},
        {CLSID_VehicleController, new StandInFactory<DataServerStandIn>(log, "VehicleController")},
        {CLSID_QM8800Controller, new StandInFactory<J2534StandIn>(log, "QM8800Controller")},
    };
    m_registered = true;
    for (const auto& c : classes) {
        DWORD cookie = 0;
        if (FAILED(::CoRegisterClassObject(c.clsid, c.factory, CLSCTX_INPROC_SERVER,
                                           REGCLS_MULTIPLEUSE, &cookie)))
            m_registered = false;
        else
            m_cookies.push_back(cookie);
        m_factories.push_back(c.factory);
    }
}

ChainStandIns::~ChainStandIns() {
    for (DWORD cookie : m_cookies)
        ::CoRevokeClassObject(cookie);
    for (IUnknown* factory : m_factories)
        factory->Release();
}

int ChainStandIns::Alive() {
    return g_alive;
}

bool ChainStandIns::FireControlEvent(DISPID id, const VARIANT_BOOL* flag) {
    if (!g_controlEvents)
        return false;
    IDispatch* sink = nullptr;
    if (FAILED(g_controlEvents->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&sink))))
        return false;
    VARIANT arg;
    ::VariantInit(&arg);
    DISPPARAMS params{};
    if (flag) {
        arg.vt = VT_BOOL;
        arg.boolVal = *flag;
        params.rgvarg = &arg;
        params.cArgs = 1;
    }
    HRESULT hr = sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    sink->Release();
    return SUCCEEDED(hr);
}

} // namespace kvtest

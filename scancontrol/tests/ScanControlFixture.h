// The scan tool control hosted as hosts see it: Scanwell.dll's class object
// registered in the test's apartment, hosted by ProgID under Xvfb, with the
// VCI simulator on a 127.0.0.x of each case's own at port 6800.
#pragma once

#include "ScanControlIds.h"
#include "ScanVci.h"
#include "ZuzeZudi.h"

#include "kvcom/Bstr.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/HostedControl.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace scantest {

using kvtest::Hr;

inline std::wstring dllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_SCANWELL_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// Scanwell.dll's class object in this apartment, in place of the double the
// prefix names for the class id.
class RealClassObject {
public:
    RealClassObject() {
        static HMODULE dll = ::LoadLibraryW(dllPath().c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        auto get = reinterpret_cast<GetClassObject>(
            reinterpret_cast<void*>(::GetProcAddress(dll, "DllGetClassObject")));
        if (!get)
            return;
        m_hr = get(CLSID_ScanControl, IID_IClassFactory, m_factory.put_void());
        if (SUCCEEDED(m_hr))
            m_hr = ::CoRegisterClassObject(CLSID_ScanControl, m_factory.get(), CLSCTX_INPROC_SERVER,
                                           REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~RealClassObject() {
        if (m_cookie)
            ::CoRevokeClassObject(m_cookie);
    }
    HRESULT Result() const { return m_hr; }

private:
    HRESULT m_hr = E_FAIL;
    kvcom::com_ptr<IClassFactory> m_factory;
    DWORD m_cookie = 0;
};

enum Dispid : DISPID {
    kOnConnected = 1,
    kOnDisconnected = 2,
    kOnGraphicalViews = 3,
    kOnInvalidConfiguration = 4,
    kOnSubApplication = 7,
    kOnVciBusy = 9,
};

// The address text of 127.0.0.host as the host sets it.
inline std::wstring addressOf(int host) {
    wchar_t text[20];
    swprintf(text, 20, L"127.000.000.%03d", host);
    return text;
}

class HostedScan : public kvtest::HostedControl<IZuzeZudi> {
protected:
    HostedScan() : HostedControl("ZuzeZudiControl.ScanControl", DIID_IZuzeZudiEvents) {}

    void BeforeHosting() override {
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
    }
    void BeforeRelease() override { control->CloseConnection(); }
    void AfterRelease() override {
        vci.reset();
        m_real.reset();
    }

    void startVci(vcisim::Script script, int host) {
        vci = std::make_unique<vcisim::VciSim>(std::move(script));
        ASSERT_TRUE(
            vci->start(INADDR_LOOPBACK + static_cast<unsigned long>(host) - 1, vcisim::kVciPort));
        setAddress(addressOf(host));
    }
    void setAddress(const std::wstring& text) {
        kvcom::unique_bstr address(text);
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_TesterIPAddress(address.get())});
    }
    int count(DISPID id) const {
        int n = 0;
        for (const kvtest::Event& e : events.Events())
            n += e.id == id;
        return n;
    }
    KarstS2ConnectionState state() {
        KarstS2ConnectionState s = KarstS2_STATE_NOT_CONNECTED;
        control->get_ConnectionState(&s);
        return s;
    }
    std::vector<std::string> launches() const {
        std::vector<std::string> out;
        for (const vcisim::Bytes& r : vci->received()) {
            const std::string d = vcisim::describeRequest(r);
            if (d.rfind("launch", 0) == 0)
                out.push_back(d);
        }
        return out;
    }
    // Activated, connected and showing the first application's live screen.
    void connectAndLaunch(int host, vcisim::ScanVciScript script = {}) {
        startVci(vcisim::scanVci(script), host);
        ASSERT_EQ(Hr{S_OK}, Hr{control->Activate()});
        openAndLaunch();
    }
    // The same for a control already activated, with its VCI started.
    void openAndLaunch() {
        ASSERT_EQ(Hr{S_OK}, Hr{control->OpenConnection()});
        ASSERT_EQ(KarstS2_STATE_CONNECTED, state());
        ASSERT_TRUE(kvtest::PumpUntil([&] { return count(kOnConnected) > 0; }));
        kvcom::unique_bstr description(L"Global OBD II");
        ASSERT_EQ(Hr{S_OK}, Hr{control->LaunchApplication(description.get())});
        ASSERT_TRUE(kvtest::PumpUntil([&] {
            LONG valid = 0;
            LONG bitmap = 0;
            control->get_ValidImage(&valid);
            return valid && SUCCEEDED(control->get_DIB(&bitmap)) && bitmap != 0;
        }));
    }

    std::unique_ptr<vcisim::VciSim> vci;

private:
    std::unique_ptr<RealClassObject> m_real;
};

} // namespace scantest

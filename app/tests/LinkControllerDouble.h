// The live-data control's contract double standing in for the real control
// in this process only: a test that checks a host's calls through the
// double's log registers it under the live-data control's class id, while
// other processes and apartments keep the real control.
#pragma once

#include "ContractSim.h"
#include "KvLinkController.h"
#include "kvcom/ComPtr.h"

#include <objbase.h>

namespace kvtestdouble {

class LinkControllerDoubleInProcess {
public:
    LinkControllerDoubleInProcess() {
        kvcom::com_ptr<IClassFactory> factory;
        m_hr = ::CoGetClassObject(CLSID_LinkControllerDouble, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_IClassFactory, factory.put_void());
        if (SUCCEEDED(m_hr))
            m_hr = ::CoRegisterClassObject(CLSID_KelvarinLinkController, factory.get(),
                                           CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    }
    ~LinkControllerDoubleInProcess() {
        if (SUCCEEDED(m_hr))
            ::CoRevokeClassObject(m_cookie);
    }
    LinkControllerDoubleInProcess(const LinkControllerDoubleInProcess&) = delete;
    LinkControllerDoubleInProcess& operator=(const LinkControllerDoubleInProcess&) = delete;

    HRESULT status() const { return m_hr; }

private:
    HRESULT m_hr = E_FAIL;
    DWORD m_cookie = 0;
};

} // namespace kvtestdouble

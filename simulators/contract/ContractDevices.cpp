// The contract control as a double of the live-data control and of the tester
// screen control: their device settings with the refusals the hosts must
// avoid, a connection status the test scripts, and their events as the test
// fires them. Every device call is logged with the value it carried.
#include "ContractControl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"

#include <string>

namespace kvcontractsim {
namespace {

constexpr DISPID kLinkConnectionStatus = 2;
constexpr DISPID kLinkPrintReady = 4;
constexpr DISPID kScreenConnectionStateChanged = 1;

constexpr HRESULT kAlreadyConnected = static_cast<HRESULT>(0x80000000u | E_KVW_ALREADY_CONNECTED);
constexpr HRESULT kInvalidParameter = static_cast<HRESULT>(0x80000000u | E_KVW_INVALID_PARAMETER);

std::wstring number(long value) {
    return std::to_wstring(value);
}

HRESULT fireShort(kvcom::ConnectionPoint& point, DISPID id, SHORT value) {
    VARIANT arg;
    arg.vt = VT_I2;
    arg.iVal = value;
    return point.fire(id, &arg, 1);
}

HRESULT invalidParameter() {
    return kvcom::setErrorDescription(kInvalidParameter, L"Invalid Parameter");
}

} // namespace

std::wstring ContractControl::deviceMember(const wchar_t* linkInterface,
                                           const wchar_t* screenInterface,
                                           const wchar_t* member) const {
    return std::wstring(m_device == Device::ScreenControl ? screenInterface : linkInterface) +
           L"::" + member;
}

size_t ContractControl::devicePoint() const noexcept {
    switch (m_device) {
    case Device::ScreenControl:
        return 2;
    case Device::ImageViewer:
        return 3;
    case Device::Notepane:
        return 4;
    default:
        return 1;
    }
}

HRESULT ContractControl::refuseWhileConnected() const {
    if (m_device != Device::ScreenControl && m_status != 0)
        return kvcom::setErrorDescription(kAlreadyConnected,
                                          L"Unable to change setting since connected to Tester.");
    return S_OK;
}

void ContractControl::storeStatus(LONG status) {
    if (status == m_status)
        return;
    m_status = status;
    fireShort(point(devicePoint()),
              m_device == Device::ScreenControl ? kScreenConnectionStateChanged
                                                : kLinkConnectionStatus,
              static_cast<SHORT>(status));
}

// ---- IContractScript: the device doubles ----

STDMETHODIMP ContractControl::SetConnectionStatus(LONG status) {
    storeStatus(status);
    return S_OK;
}

STDMETHODIMP ContractControl::FireDeviceEvent(LONG dispid, VARIANT argument) {
    if (argument.vt == VT_EMPTY)
        return point(devicePoint()).fire(dispid);
    return point(devicePoint()).fire(dispid, &argument, 1);
}

// ---- shared by both devices ----

STDMETHODIMP ContractControl::get_COMPort(SHORT* port) {
    RETURN_IF_FAILED(m_calls.enter(
        deviceMember(L"IKelvarinLinkController", L"IDnvWBitsCtrl", L"get_COMPort").c_str()));
    RETURN_HR_IF_NULL(E_POINTER, port);
    *port = m_comPort;
    return S_OK;
}

STDMETHODIMP ContractControl::put_COMPort(SHORT port) {
    RETURN_IF_FAILED(m_calls.enter(
        deviceMember(L"IKelvarinLinkController", L"IDnvWBitsCtrl", L"put_COMPort").c_str(),
        number(port)));
    if (m_device == Device::ScreenControl) {
        // A new port drops the connection.
        if (port != m_comPort) {
            m_comPort = port;
            m_status = 0;
            fireShort(point(2), kScreenConnectionStateChanged, 0);
        }
        return S_OK;
    }
    RETURN_IF_FAILED(refuseWhileConnected());
    if (port < 1 || port > 4)
        return invalidParameter();
    m_comPort = port;
    return S_OK;
}

STDMETHODIMP ContractControl::get_BaudRate(LONG* baud) {
    RETURN_IF_FAILED(m_calls.enter(
        deviceMember(L"IKelvarinLinkController", L"IDnvWBitsCtrl", L"get_BaudRate").c_str()));
    RETURN_HR_IF_NULL(E_POINTER, baud);
    *baud = m_baudRate;
    return S_OK;
}

STDMETHODIMP ContractControl::put_BaudRate(LONG baud) {
    RETURN_IF_FAILED(m_calls.enter(
        deviceMember(L"IKelvarinLinkController", L"IDnvWBitsCtrl", L"put_BaudRate").c_str(),
        number(baud)));
    if (m_device == Device::ScreenControl) {
        if (baud != m_baudRate) {
            m_baudRate = baud;
            m_status = 0;
            fireShort(point(2), kScreenConnectionStateChanged, 0);
        }
        return S_OK;
    }
    RETURN_IF_FAILED(refuseWhileConnected());
    if (baud < 110 || baud > 115200)
        return invalidParameter();
    m_baudRate = baud;
    return S_OK;
}

// ---- IKelvarinLinkController2 ----

STDMETHODIMP ContractControl::put_BackColor(OLE_COLOR color) {
    m_backColor = color;
    return S_OK;
}
STDMETHODIMP ContractControl::get_BackColor(OLE_COLOR* color) {
    RETURN_HR_IF_NULL(E_POINTER, color);
    *color = m_backColor;
    return S_OK;
}
STDMETHODIMP ContractControl::put_ForeColor(OLE_COLOR color) {
    m_foreColor = color;
    return S_OK;
}
STDMETHODIMP ContractControl::get_ForeColor(OLE_COLOR* color) {
    RETURN_HR_IF_NULL(E_POINTER, color);
    *color = m_foreColor;
    return S_OK;
}

STDMETHODIMP ContractControl::ActivateLiveMode() {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::ActivateLiveMode"));
    m_liveMode = 1;
    // A fresh live mode has nothing to print yet.
    return fireShort(point(1), kLinkPrintReady, 0);
}

STDMETHODIMP ContractControl::get_LiveMode(LONG* value) {
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_liveMode;
    return S_OK;
}

STDMETHODIMP ContractControl::get_TesterType(_TESTERTYPE* type) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::get_TesterType"));
    RETURN_HR_IF_NULL(E_POINTER, type);
    *type = static_cast<_TESTERTYPE>(m_testerType);
    return S_OK;
}

STDMETHODIMP ContractControl::put_TesterType(_TESTERTYPE type) {
    RETURN_IF_FAILED(
        m_calls.enter(L"IKelvarinLinkController::put_TesterType", number(static_cast<long>(type))));
    RETURN_IF_FAILED(refuseWhileConnected());
    if (type < TYPE_FENNICK || type > TYPE_GASANALYSER)
        return invalidParameter();
    m_testerType = type;
    return S_OK;
}

STDMETHODIMP ContractControl::FreezeDisplay(VARIANT_BOOL freeze) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::FreezeDisplay", number(freeze != 0)));
    m_frozen = freeze != 0;
    return S_OK;
}

STDMETHODIMP ContractControl::IsConnected(VARIANT_BOOL* connected) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::IsConnected"));
    RETURN_HR_IF_NULL(E_POINTER, connected);
    *connected = m_status != 0 ? 1 : 0; // 1, as the control writes it
    return S_OK;
}

STDMETHODIMP ContractControl::get_Location(BSTR* location) {
    RETURN_HR_IF_NULL(E_POINTER, location);
    return m_location.copy_to(location);
}

STDMETHODIMP ContractControl::put_Location(BSTR location) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::put_Location",
                                   std::wstring(location ? location : L"")));
    m_location = kvcom::Bstr(std::wstring_view(location ? location : L"", SysStringLen(location)));
    return S_OK;
}

STDMETHODIMP ContractControl::Reset() {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::Reset"));
    storeStatus(0);
    return S_OK;
}

STDMETHODIMP ContractControl::get_ConnectionStatus(_KVW_S2_CONNECTION_STATUS* status) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController::get_ConnectionStatus"));
    RETURN_HR_IF_NULL(E_POINTER, status);
    *status = static_cast<_KVW_S2_CONNECTION_STATUS>(m_status);
    return S_OK;
}

STDMETHODIMP ContractControl::get_VCIMode(LONG* mode) {
    RETURN_HR_IF_NULL(E_POINTER, mode);
    *mode = m_vciMode;
    return S_OK;
}

STDMETHODIMP ContractControl::put_VCIMode(LONG mode) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController2::put_VCIMode", number(mode)));
    if ((mode != 0) == (m_vciMode != 0))
        return S_OK;
    RETURN_IF_FAILED(refuseWhileConnected());
    m_vciMode = mode;
    return S_OK;
}

STDMETHODIMP ContractControl::get_VCIIPAddress(BSTR* address) {
    RETURN_HR_IF_NULL(E_POINTER, address);
    return m_vciAddress.copy_to(address);
}

STDMETHODIMP ContractControl::put_VCIIPAddress(BSTR address) {
    const std::wstring text(address ? address : L"");
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController2::put_VCIIPAddress", text));
    m_vciAddress = kvcom::Bstr(text);
    return S_OK;
}

STDMETHODIMP ContractControl::get_VCIPortNumber(LONG* port) {
    RETURN_HR_IF_NULL(E_POINTER, port);
    *port = m_vciPort;
    return S_OK;
}

STDMETHODIMP ContractControl::put_VCIPortNumber(int port) {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController2::put_VCIPortNumber", number(port)));
    m_vciPort = port;
    return S_OK;
}

STDMETHODIMP ContractControl::Disconnect() {
    RETURN_IF_FAILED(m_calls.enter(L"IKelvarinLinkController2::Disconnect"));
    storeStatus(0);
    return S_OK;
}

// ---- IDnvWBitsCtrl2 ----

STDMETHODIMP ContractControl::Activate() {
    return m_calls.enter(L"IDnvWBitsCtrl::Activate");
}

STDMETHODIMP ContractControl::FreezeDisplay(LONG freeze) {
    RETURN_IF_FAILED(m_calls.enter(m_device == Device::ImageViewer
                                       ? L"IImageViewerCtrl2::FreezeDisplay"
                                       : L"IDnvWBitsCtrl::FreezeDisplay",
                                   number(freeze != 0)));
    m_frozen = freeze != 0;
    return S_OK;
}

STDMETHODIMP ContractControl::get_TesterType(DNV_WBITS_TESTER_TYPE* type) {
    RETURN_IF_FAILED(m_calls.enter(L"IDnvWBitsCtrl::get_TesterType"));
    RETURN_HR_IF_NULL(E_POINTER, type);
    *type = static_cast<DNV_WBITS_TESTER_TYPE>(m_testerType);
    return S_OK;
}

STDMETHODIMP ContractControl::put_TesterType(DNV_WBITS_TESTER_TYPE type) {
    RETURN_IF_FAILED(
        m_calls.enter(L"IDnvWBitsCtrl::put_TesterType", number(static_cast<long>(type))));
    m_testerType = type;
    return S_OK;
}

STDMETHODIMP ContractControl::get_ConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS* status) {
    RETURN_IF_FAILED(m_calls.enter(L"IDnvWBitsCtrl::get_ConnectionStatus"));
    RETURN_HR_IF_NULL(E_POINTER, status);
    *status = static_cast<DNV_WBITS_COMMUNICATION_STATUS>(m_status);
    return S_OK;
}

STDMETHODIMP ContractControl::get_ShowReturnButton(VARIANT_BOOL* show) {
    RETURN_HR_IF_NULL(E_POINTER, show);
    *show = m_showReturn;
    return S_OK;
}

STDMETHODIMP ContractControl::put_ShowReturnButton(VARIANT_BOOL show) {
    RETURN_IF_FAILED(m_calls.enter(L"IDnvWBitsCtrl2::put_ShowReturnButton", number(show != 0)));
    m_showReturn = show;
    return S_OK;
}

STDMETHODIMP ContractControl::get_ShowConnectButton(VARIANT_BOOL* show) {
    RETURN_HR_IF_NULL(E_POINTER, show);
    *show = m_showConnect;
    return S_OK;
}

STDMETHODIMP ContractControl::put_ShowConnectButton(VARIANT_BOOL show) {
    RETURN_IF_FAILED(m_calls.enter(L"IDnvWBitsCtrl2::put_ShowConnectButton", number(show != 0)));
    m_showConnect = show;
    return S_OK;
}

} // namespace kvcontractsim

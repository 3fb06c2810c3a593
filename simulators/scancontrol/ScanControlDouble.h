// A double of the scan tool control: it answers IZuzeZudi, IDiagnosticInfo
// and IVerticalToolbar and fires IZuzeZudiEvents as its registry script
// says (ScanControlScript.h), logging every call it takes. Connecting and
// the events after it run from its own message window, later, as the real
// control's I/O thread reports them.
#pragma once

#include "ZuzeZudi.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"

#include <string>

namespace kvscancontrolsim {

class ScanControlDouble
    : public kvcom::ComObject<
          ScanControlDouble, kvcom::Dual<IZuzeZudi>, kvcom::Dual<IDiagnosticInfo>,
          kvcom::Dual<IVerticalToolbar>,
          kvcom::ConnectionPointContainer<DIID_IZuzeZudiEvents, DIID_IVerticalToolbarEvents>> {
public:
    using MainDispatch = IZuzeZudi;

    HRESULT FinalConstruct();
    void FinalRelease();

    // IZuzeZudi
    STDMETHODIMP get_ConnectionState(KarstS2ConnectionState* state) override;
    STDMETHODIMP get_ValidImage(LONG* valid) override;
    STDMETHODIMP get_DIB(LONG* bitmap) override;
    STDMETHODIMP get_TesterIPAddress(BSTR* address) override;
    STDMETHODIMP put_TesterIPAddress(BSTR address) override;
    STDMETHODIMP get_KeypadOption(KarstS2KeypadOption* option) override;
    STDMETHODIMP put_KeypadOption(KarstS2KeypadOption option) override;
    STDMETHODIMP Activate() override;
    STDMETHODIMP CloseConnection() override;
    STDMETHODIMP OpenConnection() override;
    STDMETHODIMP SuspendLiveUpdates() override;
    STDMETHODIMP ResumeLiveUpdates() override;
    STDMETHODIMP GetApplicationCount(LONG* count) override;
    STDMETHODIMP GetApplicationInfo(INT index, BSTR* id, BSTR* description) override;
    STDMETHODIMP GetVCIInfo(BSTR* unitId, BSTR* unitType, BSTR* emulatorVersion,
                            BSTR* bootVersion) override;
    STDMETHODIMP GetSubApplicationInfo(LONG* id, KarstS2RS232Option* option) override;
    STDMETHODIMP SetSubApplicationInfoPath(BSTR path) override;
    STDMETHODIMP EnableApplicationButtons(LONG enable) override;
    STDMETHODIMP LaunchApplication(BSTR description) override;

    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* note) override;
    STDMETHODIMP SedAdaze(BSTR note) override;
    STDMETHODIMP GetRecordDataType(LONG* type) override;
    STDMETHODIMP SetRecordDataType(LONG type) override;

    // IVerticalToolbar
    STDMETHODIMP GetState(LONG* state) override;
    STDMETHODIMP SetState(LONG state) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Connected();
    void Disconnected();
    void FireScripted(const std::wstring& step);

    HWND m_window = nullptr;
    bool m_activated = false;
    KarstS2ConnectionState m_state = KarstS2_STATE_NOT_CONNECTED;
    std::wstring m_address;
    bool m_addressSet = false;
    KarstS2KeypadOption m_keypad = KarstS2_KEYBOARD_KEYPAD;
    LONG m_toolbarState = 2;
    std::wstring m_note;
};

} // namespace kvscancontrolsim

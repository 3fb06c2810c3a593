// The S2 view: the screens of the diagnostic applications on the VCI through
// the hosted scan tool control. It hands the control the VCI's resolved
// address and the keypad option, opens and closes the connection, launches
// applications for the main frame, reads the VCI's installed applications
// into the application groups and checks the VCI's software version.
#pragma once

#include "CLiveView.h"

#include "kvui/kvui.h"

#include <memory>

class CS2ControlHost;
class CVCIAppGroups;

class CLiveS2View : public CLiveView {
public:
    CLiveS2View();
    ~CLiveS2View() override;

    IUnknown* GetControlUnknown() const override;
    int GetRecordDataType() const override;
    int CreateDeviceControl() override;
    void ApplyDeviceSettings() override;
    BOOL IsConnected() const override { return ConnectionState() == 2; }
    BOOL IsConnecting() const override { return ConnectionState() == 1; }
    BOOL IsPrintReady() const override { return m_printReady; }
    void UnfreezeDisplay() override;
    void FreezeDisplay() override;

    void OpenConnection();
    void CloseConnection();
    void LaunchApplication(const char* description);
    void EnableApplicationButtons(BOOL enable);
    // active: a sub-application runs; isCartridge: 1 for the mass storage
    // cartridge, 0 for the program card. FALSE without an answer.
    BOOL GetSubApplicationInfo(int& active, int& isCartridge) const;
    void ReadInstalledApplications(CStringArray& ids, CStringArray& descriptions) const;
    // Files the installed applications' descriptions under their groups;
    // 1184 to the main window when there was at least one, else 62719.
    void ReadVCIApplicationGroups(CVCIAppGroups& groups);
    // The VCI Configuration dialog, filled from the control.
    void ShowVCIInformation();

    void ApplyVCIAddress();
    void ApplyKeypadOption();
    void SetPrintReady(BOOL ready) { m_printReady = ready != FALSE; }

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;

private:
    // 0 not connected, 1 connecting, 2 connected; 0 without a control.
    int ConnectionState() const;
    LRESULT OnConnectedVersion(WPARAM version, LPARAM);
    LRESULT OnHelp(WPARAM, LPARAM) { return TRUE; }
    void ReleaseHost();

    std::unique_ptr<CS2ControlHost> m_host;
    bool m_printReady = false;
};

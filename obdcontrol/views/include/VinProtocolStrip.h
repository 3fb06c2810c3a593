// The strip with the vehicle's VIN and protocol (dialog 358), right-aligned
// in two rows centred in its height; a right click posts 1186 to its parent.
#pragma once

#include "kvatlwin/DialogImpl.h"

#include "obdshared/CWString.h"

namespace obdcontrol {

class CVinProtocolStrip : public kvatl::CDialogImpl {
public:
    explicit CVinProtocolStrip(kvatl::CMessageMap* owner);
    ~CVinProtocolStrip() override;

    void SetTexts(const CWString& vin, const CWString& protocol);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Layout(int w, int h);

    kvatl::CMessageMap* m_owner;
    HWND m_vinLabel = nullptr, m_vinValue = nullptr, m_protocolLabel = nullptr,
         m_protocolValue = nullptr;
    int m_rowHeight = 0, m_labelWidth = 0, m_valueWidth = 0;
};

} // namespace obdcontrol

#include "Subview.h"

#include "kvatlwin/Module.h"

namespace obdcontrol {

using kvatl::CWndClassInfo;

CSubview::CSubview(int instanceId, kvatl::CMessageMap* ownerPane, ISubviewController& controller,
                   const CSnaplistConfigBase& config, CObdDataSet& dataSet, int playback)
    : m_instanceId(instanceId), m_ownerPane(ownerPane), m_controller(controller), m_config(config),
      m_playback(playback), m_dataSet(dataSet), m_layouts(dataSet.viewState.subviewState),
      m_ecus(controller.GetEcuList()), m_settings(controller.GetViewSettings()),
      m_vscrollWidth(::GetSystemMetrics(SM_CXVSCROLL)), m_noValueText(IDS_SV_NO_VALUE),
      m_emptyText(IDS_SV_NO_ITEMS),
      m_menu(::LoadMenuW(static_cast<HINSTANCE>(CWString::GetResourceModule()),
                         MAKEINTRESOURCEW(IDR_SUBVIEW_MENU))) {}

CSubview::~CSubview() = default;

CWndClassInfo& CSubview::GetWndClassInfo() {
    static CWndClassInfo info{
        kvatl::WndClassSpec{"KvSubview", nullptr, CS_DBLCLKS, IDC_ARROW, nullptr}};
    return info;
}

void CSubview::ShowMessage(int stringId) {
    ::PostMessageW(m_controller.GetControllerWindow(), WM_SHOW_MESSAGE_ID,
                   static_cast<WPARAM>(stringId), MB_ICONHAND);
}

HFONT CSubview::GetSubviewFont() {
    if (!m_font) {
        m_font.reset(::CreateFontW(-13, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                   OUT_CHARACTER_PRECIS, CLIP_CHARACTER_PRECIS, DRAFT_QUALITY,
                                   FF_SWISS | VARIABLE_PITCH, L"Verdana"));
    }
    return m_font.get();
}

void CSubview::FreeSubviewFont() {
    m_font.reset();
}

const CDdpInfo* CSubview::FindDdpInfo(int ddp) const {
    auto it = m_dataSet.ddpInfoMap.lower_bound(ddp);
    if (it == m_dataSet.ddpInfoMap.end() || it->first != ddp)
        return nullptr;
    return it->second.get();
}

void CSubview::PostToPane(UINT msg, WPARAM wParam, LPARAM lParam) const {
    if (m_hWnd)
        ::PostMessageW(PaneWindow(), msg, wParam, lParam);
}

BOOL CSubview::ToOwnerPane(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult) {
    return m_ownerPane ? m_ownerPane->ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult,
                                                           SUBVIEW_PANE_MAP)
                       : FALSE;
}

} // namespace obdcontrol

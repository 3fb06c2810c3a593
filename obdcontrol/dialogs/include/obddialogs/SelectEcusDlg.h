// CSelectEcusDlg (dialog 354, "Select ECUs..."): the vehicle's ECUs in a
// report list with a check image per row; a click on a row includes or
// excludes it from the data views. OK is enabled only while one ECU at
// least is included. The choice stays readable after the dialog ended.
#pragma once

#include "kvatlwin/DialogImpl.h"
#include "kvcom/UniqueHandle.h"

#include "ReportCtrl.h"
#include "obdcore/EcuList.h"

#include <commctrl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace obdcontrol {

class CSelectEcusDlg : public kvatl::CDialogImpl {
public:
    CSelectEcusDlg();
    ~CSelectEcusDlg() override;
    CSelectEcusDlg(const CSelectEcusDlg&) = delete;
    CSelectEcusDlg& operator=(const CSelectEcusDlg&) = delete;

    // Before every opening: the controller's ECU list (not owned) and
    // whether the ECU id column shows.
    void SetEcuList(CEcuList* ecus, BOOL showIdColumn);
    INT_PTR Run(HWND parent);
    BOOL IsActive() const { return m_hWnd != nullptr; }

    // The included ECUs, ascending.
    void GetSelectedEcuIds(std::vector<std::int32_t>& ids) const;
    BOOL IsEcuIncluded(std::int32_t ecuId) const;
    void SetEcuIncluded(std::int32_t ecuId, BOOL included);
    // The list while the dialog shows (null otherwise).
    CReportCtrl* List() const { return m_list.get(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void OnInitDialog(HWND hWnd);
    void OnRowClick();
    void OnClearAll();
    void UpdateOkButton();
    void DestroyList();

    CEcuList* m_ecus = nullptr;
    BOOL m_showIdColumn = FALSE;
    std::unique_ptr<CReportCtrl> m_list;
    std::map<std::int32_t, BOOL> m_included;
    // The list shows these; they outlive it (it goes first, in the destructor).
    kvcom::unique_himagelist m_images;
    int m_typeColumn = 1;
};

} // namespace obdcontrol

#include "ModifyVehicleDlg.h"

#include "areas/kelvarin_ids.h"

CModifyVehicleDlg::CModifyVehicleDlg(IVehicleListSource* source, CWnd* parent)
    : CDialog(IDD_KV_MODIFY_VEHICLE, parent), m_pSource(source) {
    MapControl(LBN_SELCHANGE, IDC_KV_MV_YEAR, &CModifyVehicleDlg::OnYearChange);
    MapControl(LBN_SELCHANGE, IDC_KV_MV_MAKE, &CModifyVehicleDlg::OnMakeChange);
    MapControl(LBN_SELCHANGE, IDC_KV_MV_MODEL, &CModifyVehicleDlg::OnModelChange);
    MapControl(LBN_SELCHANGE, IDC_KV_MV_BODY_STYLE, &CModifyVehicleDlg::OnBodyStyleChange);
    MapControl(LBN_SELCHANGE, IDC_KV_MV_ENGINE, &CModifyVehicleDlg::OnEngineChange);
    MapCommand(IDC_KV_MV_OK, &CModifyVehicleDlg::OnOKButton);
    MapCommand(IDC_KV_MV_CANCEL, &CModifyVehicleDlg::OnCancelButton);
}

BOOL CModifyVehicleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const UINT ids[5] = {IDC_KV_MV_YEAR, IDC_KV_MV_MAKE, IDC_KV_MV_MODEL, IDC_KV_MV_BODY_STYLE,
                         IDC_KV_MV_ENGINE};
    for (int c = Year; c <= Engine; ++c)
        m_lists[c]->SubclassDlgItem(ids[c], this);
    SetDlgItemText(IDC_KV_MV_SUMMARY, "");
    ::EnableWindow(GetDlgItemHandle(IDC_KV_MV_OK), FALSE);

    m_bPreselect = !m_strYear.IsEmpty();
    LoadColumn(Year);
    m_bPreselect = FALSE;

    SendDlgItemMessage(IDC_KV_MV_LICENSE, EM_LIMITTEXT, 10);
    SendDlgItemMessage(IDC_KV_MV_VIN, EM_LIMITTEXT, 30);
    SetDlgItemText(IDC_KV_MV_LICENSE, m_strLicense);
    SetDlgItemText(IDC_KV_MV_VIN, m_strVIN);
    const std::pair<int, int> readings[2] = {{IDC_KV_MV_ODOMETER_IN, m_nOdometerIn},
                                             {IDC_KV_MV_ODOMETER_OUT, m_nOdometerOut}};
    for (const auto& [id, reading] : readings) {
        CString text;
        if (reading != kNoReading)
            text.Format("%d", reading);
        SetDlgItemText(id, text);
    }
    if (m_bHideRepairFields) {
        for (int id : {IDC_KV_MV_VIN, IDC_KV_MV_ODOMETER_IN, IDC_KV_MV_LICENSE,
                       IDC_KV_MV_ODOMETER_OUT, IDC_KV_MV_VIN_LABEL, IDC_KV_MV_ODOMETER_IN_LABEL,
                       IDC_KV_MV_LICENSE_LABEL, IDC_KV_MV_ODOMETER_OUT_LABEL})
            ::ShowWindow(GetDlgItemHandle(id), SW_HIDE);
    }
    return TRUE;
}

int CModifyVehicleDlg::SelectedId(Column c) {
    int sel = List(c).GetCurSel();
    if (sel == LB_ERR)
        return 0;
    DWORD_PTR data = List(c).GetItemData(sel);
    if (c == Model)
        return data ? reinterpret_cast<ModelRecord*>(data)->id : 0;
    return static_cast<int>(data);
}

CString CModifyVehicleDlg::SelectedText(Column c) {
    CString text;
    int sel = List(c).GetCurSel();
    if (sel != LB_ERR)
        List(c).GetText(sel, text);
    return text;
}

int CModifyVehicleDlg::PreselectedId(Column c) const {
    switch (c) {
    case Make:
        return m_nMakeId;
    case Model:
        return m_nModelId;
    case BodyStyle:
        return m_nBodyStyleId;
    case Engine:
        return m_nEngineId;
    default:
        return 0;
    }
}

void CModifyVehicleDlg::LoadColumn(Column c) {
    for (int left = Year; left < c; ++left)
        if (!HasSelection(static_cast<Column>(left)))
            return;
    CListBox& list = List(c);
    if (c == Model)
        FreeModelRecords();
    list.ResetContent();
    auto add = [&](const CString& text, DWORD_PTR data) {
        int row = list.AddString(text);
        if (row >= 0)
            list.SetItemData(row, data);
    };
    const int year = SelectedId(Year), make = SelectedId(Make), model = SelectedId(Model),
              body = SelectedId(BodyStyle);
    switch (c) {
    case Year:
        for (const auto& e : m_pSource->GetYears())
            add(e.text, static_cast<DWORD_PTR>(e.id));
        break;
    case Make:
        for (const auto& e : m_pSource->GetMakes(year))
            add(e.text, static_cast<DWORD_PTR>(e.id));
        break;
    case Model:
        for (const auto& e : m_pSource->GetModels(year, make)) {
            m_modelRecords.push_back(std::make_unique<ModelRecord>(ModelRecord{e.id, e.secondId}));
            add(e.text, reinterpret_cast<DWORD_PTR>(m_modelRecords.back().get()));
        }
        break;
    case BodyStyle:
        for (const auto& e : m_pSource->GetBodyStyles(year, make, model))
            add(e.text, static_cast<DWORD_PTR>(e.id));
        break;
    case Engine:
        for (const auto& e : m_pSource->GetEngines(year, make, model, body))
            add(e.text, static_cast<DWORD_PTR>(e.id));
        break;
    }
    if (!m_bPreselect)
        return;
    int match = LB_ERR;
    if (c == Year) {
        match = list.FindString(-1, m_strYear);
    } else {
        for (int i = 0; i < list.GetCount() && match == LB_ERR; ++i) {
            list.SetCurSel(i);
            if (SelectedId(c) == PreselectedId(c))
                match = i;
        }
    }
    list.SetCurSel(match);
    if (match == LB_ERR) {
        m_bPreselect = FALSE;
        return;
    }
    OnSelect(c);
    if (c == Engine)
        m_bPreselect = FALSE;
}

void CModifyVehicleDlg::ClearColumn(Column c) {
    // The caller's identifiers stay until they are matched.
    if (m_bPreselect)
        return;
    switch (c) {
    case Year:
        ClearColumn(Make);
        m_strYear.Empty();
        m_nYearId = 0;
        break;
    case Make:
        ClearColumn(Model);
        m_makes.ResetContent();
        m_strMake.Empty();
        m_nMakeId = 0;
        break;
    case Model:
        ClearColumn(BodyStyle);
        m_models.ResetContent();
        FreeModelRecords();
        m_strModel.Empty();
        m_nModelId = 0;
        m_nModelSecondId = 0;
        break;
    case BodyStyle:
        ClearColumn(Engine);
        m_bodyStyles.ResetContent();
        m_strBodyStyle.Empty();
        m_nBodyStyleId = 0;
        break;
    case Engine:
        m_engines.ResetContent();
        m_strEngine.Empty();
        m_nEngineId = 0;
        ::EnableWindow(GetDlgItemHandle(IDC_KV_MV_OK), FALSE);
        SetDlgItemText(IDC_KV_MV_SUMMARY, "");
        break;
    }
}

void CModifyVehicleDlg::OnSelect(Column c) {
    if (!HasSelection(c)) {
        if (c == Year)
            ClearColumn(Year);
        return;
    }
    CString text = SelectedText(c);
    switch (c) {
    case Year:
        if (text != m_strYear || m_makes.GetCount() == 0) {
            m_nYearId = SelectedId(Year);
            m_strYear = text;
            ClearColumn(Make);
            LoadColumn(Make);
        }
        break;
    case Make:
        if (text != m_strMake || m_models.GetCount() == 0) {
            ClearColumn(Model);
            m_strMake = text;
            m_nMakeId = SelectedId(Make);
            LoadColumn(Model);
        }
        break;
    case Model:
        if (text != m_strModel || m_bodyStyles.GetCount() == 0) {
            ClearColumn(BodyStyle);
            m_strModel = text;
            auto* record =
                reinterpret_cast<ModelRecord*>(m_models.GetItemData(m_models.GetCurSel()));
            m_nModelId = record ? record->id : 0;
            m_nModelSecondId = record ? record->secondId : 0;
            LoadColumn(BodyStyle);
        }
        break;
    case BodyStyle:
        if (text != m_strBodyStyle || m_engines.GetCount() == 0) {
            ClearColumn(Engine);
            m_strBodyStyle = text;
            m_nBodyStyleId = SelectedId(BodyStyle);
            LoadColumn(Engine);
            if (!m_bPreselect && m_engines.GetCount() == 1) {
                m_engines.SetCurSel(0);
                OnSelect(Engine);
            }
        }
        break;
    case Engine:
        if (text != m_strEngine) {
            m_strEngine = text;
            m_nEngineId = SelectedId(Engine);
            ::EnableWindow(GetDlgItemHandle(IDC_KV_MV_OK), TRUE);
            ShowSummary();
        }
        break;
    }
}

void CModifyVehicleDlg::ShowSummary() {
    CString summary;
    summary.Format("%s %s %s %s %s", static_cast<LPCSTR>(m_strYear), static_cast<LPCSTR>(m_strMake),
                   static_cast<LPCSTR>(m_strModel), static_cast<LPCSTR>(m_strBodyStyle),
                   static_cast<LPCSTR>(m_strEngine));
    SetDlgItemText(IDC_KV_MV_SUMMARY, summary);
}

int CModifyVehicleDlg::ParseOdometer(CString text) {
    text.Trim();
    if (text.IsEmpty())
        return kNoReading;
    long long value = 0;
    for (int i = 0; i < text.GetLength() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 0x7FFFFFFF)
            return 0x7FFFFFFF;
    }
    return static_cast<int>(value);
}

void CModifyVehicleDlg::OnOK() {
    // Enter ends the dialog only as the OK button would.
    if (!::IsWindowEnabled(GetDlgItemHandle(IDC_KV_MV_OK)))
        return;
    CString text;
    GetDlgItemText(IDC_KV_MV_ODOMETER_IN, text);
    m_nOdometerIn = ParseOdometer(text);
    GetDlgItemText(IDC_KV_MV_ODOMETER_OUT, text);
    m_nOdometerOut = ParseOdometer(text);
    GetDlgItemText(IDC_KV_MV_LICENSE, m_strLicense);
    m_strLicense.Trim();
    GetDlgItemText(IDC_KV_MV_VIN, m_strVIN);
    m_strVIN.Trim();
    FreeModelRecords();
    EndDialog(IDOK);
}

void CModifyVehicleDlg::OnCancel() {
    FreeModelRecords();
    EndDialog(IDCANCEL);
}

void CModifyVehicleDlg::FreeModelRecords() {
    // The rows must not point at freed records.
    if (m_models.m_hWnd)
        for (int i = 0; i < m_models.GetCount(); ++i)
            m_models.SetItemData(i, 0);
    m_modelRecords.clear();
}

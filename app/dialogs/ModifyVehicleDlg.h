// "Modify Vehicle": the vehicle of a repair order chosen from a partner's
// catalogue by year, make, model, body style and engine, with its VIN,
// licence plate and odometer readings. It stores nothing itself.
#pragma once

#include "VehicleListSource.h"

#include "kvui/CDialog.h"
#include "kvui/CListBox.h"

#include <memory>
#include <vector>

class CModifyVehicleDlg : public CDialog {
public:
    // An odometer reading of -1 is no reading: its field is empty.
    static constexpr int kNoReading = -1;

    CModifyVehicleDlg(IVehicleListSource* source, CWnd* parent = nullptr);

    void SetYear(LPCSTR year) { m_strYear = year; }
    void SetLicense(LPCSTR license) { m_strLicense = license; }
    void SetVIN(LPCSTR vin) { m_strVIN = vin; }
    CString GetYear() const { return m_strYear; }
    CString GetMake() const { return m_strMake; }
    CString GetModel() const { return m_strModel; }
    CString GetBodyStyle() const { return m_strBodyStyle; }
    CString GetEngine() const { return m_strEngine; }
    CString GetLicense() const { return m_strLicense; }
    CString GetVIN() const { return m_strVIN; }

    int m_nYearId = 0;
    int m_nMakeId = 0;
    int m_nModelId = 0;
    int m_nModelSecondId = 0;
    int m_nBodyStyleId = 0;
    int m_nEngineId = 0;
    int m_nOdometerIn = kNoReading;
    int m_nOdometerOut = kNoReading;
    BOOL m_bHideRepairFields = FALSE;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The reading an odometer field's text stands for: its leading decimal
    // number, 0 without digits, no reading when empty.
    static int ParseOdometer(CString text);

private:
    struct ModelRecord {
        int id;
        int secondId;
    };
    enum Column { Year, Make, Model, BodyStyle, Engine };

    CListBox& List(Column c) { return *m_lists[c]; }
    bool HasSelection(Column c) { return List(c).GetCurSel() != LB_ERR; }
    int SelectedId(Column c);
    CString SelectedText(Column c);
    void LoadColumn(Column c);
    void ClearColumn(Column c);
    void OnSelect(Column c);
    void OnYearChange() { OnSelect(Year); }
    void OnMakeChange() { OnSelect(Make); }
    void OnModelChange() { OnSelect(Model); }
    void OnBodyStyleChange() { OnSelect(BodyStyle); }
    void OnEngineChange() { OnSelect(Engine); }
    void OnOKButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    int PreselectedId(Column c) const;
    void FreeModelRecords();
    void ShowSummary();

    IVehicleListSource* m_pSource;
    CString m_strYear, m_strMake, m_strModel, m_strBodyStyle, m_strEngine;
    CString m_strLicense, m_strVIN;
    BOOL m_bPreselect = FALSE;
    CListBox m_years, m_makes, m_models, m_bodyStyles, m_engines;
    CListBox* m_lists[5] = {&m_years, &m_makes, &m_models, &m_bodyStyles, &m_engines};
    std::vector<std::unique_ptr<ModelRecord>> m_modelRecords;
};

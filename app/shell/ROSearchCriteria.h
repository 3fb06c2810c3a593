// The last repair-order search of a partner's repair-order browser: the
// fields of its search form, kept in the settings between runs.
#pragma once

#include "kvui/kvui.h"

class CROSearchCriteria {
public:
    int m_nSearchType = 0;
    int m_nOrderType = 0;
    int m_nInvoiceNumber = 0;
    // Stored with the search but never restored from it.
    int m_nTechId = 0;
    CString m_strVehicleYear;
    CString m_strVehicleMake;
    CString m_strVehicleModel;
    CString m_strBodyStyle;
    CString m_strEngine;
    CString m_strLicense;
    CString m_strSymptom;
    // Date texts the browser parses.
    CString m_strStartDate;
    CString m_strEndDate;
};

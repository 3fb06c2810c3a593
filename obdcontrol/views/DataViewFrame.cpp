#include "DataViewFrame.h"

void CDataViewFrame::AttachData(bool live, CNamedDataSet* dataSet,
                                const CSnaplistConfigBase* config) {
    live_ = live;
    dataSet_ = dataSet;
    config_ = config;
}

void CDataViewFrame::RefreshLayout() {
    RecalcLayout();
}

void CDataViewFrame::RefreshStatus() {
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CDataViewFrame::SetUnits(std::int32_t units) {
    // A change of units changes what the record of the shown data holds.
    if (!dataSet_ || units == units_)
        return false;
    units_ = units;
    return true;
}

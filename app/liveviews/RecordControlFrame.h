// The frame the selected record's control is shown in (static 1112 of the
// diagnostics page). It clips its children except while a splitter is
// dragged over it, and shows the button face while no control is in it.
#pragma once

#include "kvui/kvui.h"

class CRecordControlFrame : public CWnd {
public:
    void SetTracking(bool on);
    bool IsTracking() const { return m_tracking; }

protected:
    void OnPaint() override;

private:
    bool m_tracking = false;
};

// What a partner's repair-order browser view tells of the repair order it
// shows: the vehicle as "year;make;model;other", the customer, the
// repair-order text, the symptoms and the technician: what its preview
// shows, empty while the preview is cleared.
#pragma once

#include "kvui/kvui.h"

class CROBrowserSummary {
public:
    CString Vehicle, Customer, ROInfo, Symptoms, Technician;
    bool IsEmpty() const {
        return Vehicle.IsEmpty() && Customer.IsEmpty() && ROInfo.IsEmpty() && Symptoms.IsEmpty() &&
               Technician.IsEmpty();
    }
};

// The part every partner browser view shares: its current repair order.
class CROBrowserSummaryHolder {
public:
    virtual ~CROBrowserSummaryHolder() = default;
    // False when the browser shows no repair order.
    bool GetCurrentROSummary(CROBrowserSummary& summary) const {
        summary = m_summary;
        return !m_summary.IsEmpty();
    }
    void SetCurrentROSummary(const CROBrowserSummary& summary) { m_summary = summary; }

private:
    CROBrowserSummary m_summary;
};

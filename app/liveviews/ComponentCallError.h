// A failing call of a live view's component, raised with the interface it was
// made on, so a chain of calls can stop at the first failure and the view
// catch it where the framework would report it.
#pragma once

#include <objbase.h>

class CComponentCallError {
public:
    CComponentCallError(HRESULT hr, REFIID iid) : m_hr(hr), m_iid(iid) {}
    HRESULT Result() const { return m_hr; }
    const IID& Interface() const { return m_iid; }

private:
    HRESULT m_hr;
    IID m_iid;
};

// Raises the failure of a call made on interface iid.
inline void RaiseIfFailed(HRESULT hr, REFIID iid) {
    if (FAILED(hr))
        throw CComponentCallError(hr, iid);
}

// Shows a raised failure the way the framework reports an automation error.
void ReportComponentCallError(const CComponentCallError& error);

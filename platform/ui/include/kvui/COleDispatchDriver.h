// Calling an automation object by dispid, as the generated wrapper classes
// of controls do (CMSFlexGrid and friends). Failures raise COleException
// (the call could not be made) or COleDispatchException (the object raised
// an error, with its description); callers catch them by reference.
#pragma once

#include "kvui/CException.h"

#include <oleauto.h>

// Parameter type strings of InvokeHelper: one character per argument.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08" // LPCTSTR
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C" // const VARIANT*
#define VTS_UNKNOWN "\x0D"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR8 "\x45"
#define VTS_PBSTR "\x48"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_NONE ""

class COleException : public CException {
public:
    explicit COleException(SCODE sc) : m_sc(sc) {}
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;
    SCODE m_sc;
};

class COleDispatchException : public CException {
public:
    COleDispatchException(SCODE sc, LPCTSTR description, WORD code = 0)
        : m_scError(sc), m_wCode(code), m_strDescription(description) {}
    BOOL GetErrorMessage(LPTSTR buffer, UINT maxChars, PUINT helpContext = nullptr) const override;
    SCODE m_scError;
    WORD m_wCode;
    CString m_strDescription;
    CString m_strSource;
};

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(IDispatch* dispatch, BOOL autoRelease = TRUE)
        : m_lpDispatch(dispatch), m_bAutoRelease(autoRelease) {}
    COleDispatchDriver(const COleDispatchDriver&) = delete;
    COleDispatchDriver& operator=(const COleDispatchDriver&) = delete;
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    // Creates the object by ProgID or CLSID; FALSE (with the code in *error) on failure.
    BOOL CreateDispatch(LPCTSTR progId, COleException* error = nullptr);
    BOOL CreateDispatch(REFCLSID clsid, COleException* error = nullptr);
    void AttachDispatch(IDispatch* dispatch, BOOL autoRelease = TRUE);
    IDispatch* DetachDispatch();
    void ReleaseDispatch();

    // vtRet: VT_EMPTY for none, else the result's type written to *result
    // (VT_BSTR: a CString). params: VTS_* characters, then the arguments.
    void InvokeHelper(DISPID id, WORD flags, VARTYPE vtRet, void* result, const char* params, ...);
    void GetProperty(DISPID id, VARTYPE vt, void* value) const;
    void SetProperty(DISPID id, VARTYPE vt, ...);

    IDispatch* m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    void InvokeV(DISPID id, WORD flags, VARTYPE vtRet, void* result, const char* params,
                 va_list args) const;
};

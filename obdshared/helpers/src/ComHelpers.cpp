/*
 * Carries text and values between CWString, VARIANT, BSTR and the calling thread's COM error
 * information. SetErrorInfoText stores a description there and GetErrorInfoText takes it out
 * again, so FormatHresultText, which reads through it, uses the stored text up. Dates go through
 * SYSTEMTIME to the shared formatter in FormatHelpers.
 */
#include "obdshared/ComHelpers.h"

#include "obdshared/FormatHelpers.h"

#include <oaidl.h>

namespace {

// Releases an interface pointer on every path.
template <class T> struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) {
            p->Release();
        }
    }
};

} // namespace

void FormatSystemTime(const SYSTEMTIME& time, CWString& text) {
    FormatDateTimeFields(time.wDay, time.wMonth, time.wYear, time.wHour, time.wMinute, text);
}

BOOL FormatVariantDate(DATE date, CWString& text) {
    // Cleared before the conversion, so a date out of range leaves an empty text and not the
    // caller's old one.
    text.clear();
    SYSTEMTIME st{};
    if (!VariantTimeToSystemTime(date, &st)) {
        return FALSE;
    }
    FormatSystemTime(st, text);
    return TRUE;
}

void SetErrorInfoText(const wchar_t* text) {
    Released<ICreateErrorInfo> create;
    if (FAILED(CreateErrorInfo(&create.p)) || !create.p) {
        return;
    }
    // The error object keeps its own copy of the description, so this BSTR is freed here.
    BSTR description = SysAllocString(text ? text : L"");
    create.p->SetDescription(description);
    SysFreeString(description);
    Released<IErrorInfo> info;
    if (SUCCEEDED(create.p->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info.p)))) {
        SetErrorInfo(0, info.p);
    }
}

void SetErrorFromResource(unsigned int id) {
    const CWString text(id);
    SetErrorInfoText(text.c_str());
}

BOOL GetErrorInfoText(CWString& text) {
    text.clear();
    Released<IErrorInfo> info;
    // With nothing stored, GetErrorInfo returns S_FALSE, which SUCCEEDED would accept; hence the
    // comparison with S_OK.
    if (GetErrorInfo(0, &info.p) != S_OK || !info.p) {
        return FALSE;
    }
    BSTR description = nullptr;
    if (SUCCEEDED(info.p->GetDescription(&description)) && description) {
        // Cut at the first embedded null, with the BSTR's own length as the upper bound.
        text.assign(description, wcsnlen(description, SysStringLen(description)));
    }
    SysFreeString(description);
    return TRUE;
}

CWString FormatHresultText(HRESULT hr) {
    CWString description;
    CWString text(L"Error: ");
    if (GetErrorInfoText(description)) {
        text.append(description);
    } else {
        description.Format(L"HRESULT = %X", static_cast<unsigned>(hr));
        text.append(description);
    }
    return text;
}

BOOL HasErrorInfoSupport(IUnknown* object) {
    if (!object) {
        return FALSE;
    }
    Released<ISupportErrorInfo> support;
    if (FAILED(
            object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support.p))) ||
        !support.p) {
        return FALSE;
    }
    return SUCCEEDED(support.p->InterfaceSupportsErrorInfo(IID_IUnknown)) ? TRUE : FALSE;
}

// On success the VARIANT owns the new array and VariantClear frees it. The old content of out is
// overwritten without being cleared, so it must own nothing; on failure out is left as it was. A
// count of 0 gives an empty array.
void MakeDoubleSafeArray(const double* values, std::int32_t count, VARIANT* out) {
    if (!out || count < 0 || (count > 0 && !values)) {
        return;
    }
    SAFEARRAY* sa = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(count));
    if (!sa) {
        return;
    }
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(sa, &data))) {
        SafeArrayDestroy(sa);
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        static_cast<double*>(data)[i] = values[i];
    }
    SafeArrayUnaccessData(sa);
    V_VT(out) = VT_ARRAY | VT_R8;
    V_ARRAY(out) = sa;
}

// VARIANT_TRUE comes back as -1, and a VT_R4 as its bit pattern, not its value: 1.0f gives
// 0x3F800000. Types without a case give 0.
std::int32_t VariantToInt(const VARIANT& v) {
    switch (V_VT(&v)) {
    case VT_I4:
        return V_I4(&v);
    case VT_BOOL:
        return static_cast<std::int32_t>(V_BOOL(&v));
    case VT_R4: {
        const float f = V_R4(&v);
        std::int32_t bits = 0;
        static_assert(sizeof(bits) == sizeof(f));
        memcpy(&bits, &f, sizeof(bits));
        return bits;
    }
    default:
        return 0;
    }
}

void AssignFromBstr(const BSTR* bstr, CWString& text) {
    if (!bstr || !*bstr) {
        text.clear();
        return;
    }
    text.assign(*bstr, wcsnlen(*bstr, SysStringLen(*bstr)));
}

// The old BSTR is freed before the new one is made, so text must not point into it. A null text
// stores an allocated empty string.
void ReplaceBstr(const wchar_t* text, BSTR* bstr) {
    if (!bstr) {
        return;
    }
    SysFreeString(*bstr);
    *bstr = SysAllocString(text ? text : L"");
}

void GetLocalTimeAsDate(DATE* date) {
    if (!date) {
        return;
    }
    SYSTEMTIME st{};
    GetLocalTime(&st);
    *date = 0;
    SystemTimeToVariantTime(&st, date);
}

// Returns the number of characters written, or 0 on failure, which includes a buffer that is too
// small. No terminator is added unless byteCount covers one.
int AnsiToWide(const char* bytes, wchar_t* out, int capacity, int byteCount) {
    if (!bytes || !out || capacity <= 0) {
        return 0;
    }
    return MultiByteToWideChar(CP_ACP, 0, bytes, byteCount, out, capacity);
}

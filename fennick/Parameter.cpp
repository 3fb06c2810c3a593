#include "Parameter.h"

#include "FennickErrors.h"
#include "PropertyHelpers.h"
#include "StringIds.h"

namespace fennick {

namespace {

// Stores v as element `index` of the array, converted to the array's own
// element type first, so the element always matches what the array says it holds.
HRESULT storeElement(SAFEARRAY* array, long index, const VARIANT& v) noexcept {
    VARTYPE vt = VT_EMPTY;
    HRESULT hr = SafeArrayGetVartype(array, &vt);
    if (FAILED(hr))
        return hr;
    VARIANT converted;
    VariantInit(&converted);
    if (vt == VT_VARIANT) {
        hr = VariantCopy(&converted, const_cast<VARIANT*>(&v));
    } else {
        hr = VariantChangeType(&converted, const_cast<VARIANT*>(&v), 0, vt);
    }
    if (FAILED(hr))
        return hr;
    LONG at = index;
    void* data = nullptr;
    if (vt == VT_VARIANT)
        data = &converted;
    else if (vt == VT_BSTR)
        data = converted.bstrVal;
    else if (vt == VT_DISPATCH || vt == VT_UNKNOWN)
        data = converted.punkVal;
    else
        data = &converted.lVal; // every scalar starts at the union's first byte
    hr = SafeArrayPutElement(array, &at, data);
    VariantClear(&converted);
    return hr;
}

} // namespace

HRESULT CParameter::checkCurrent() const noexcept {
    if (m_dirty == 0)
        return S_OK;
    return reportError(failure(ErrDnvObjectExpired), IDS_OBJECT_EXPIRED, IID_IParameter,
                       L"Parameter");
}

STDMETHODIMP CParameter::get_Label(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = checkCurrent();
    return FAILED(hr) ? hr : m_label.copy_to(out);
}
STDMETHODIMP CParameter::put_Label(BSTR value) {
    return storeText(m_label, value);
}

STDMETHODIMP CParameter::get_DatasetId(short* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = checkCurrent();
    if (SUCCEEDED(hr))
        *out = m_datasetId;
    return hr;
}
STDMETHODIMP CParameter::put_DatasetId(short value) {
    m_datasetId = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_ParameterId(short* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = checkCurrent();
    if (SUCCEEDED(hr))
        *out = m_parameterId;
    return hr;
}
STDMETHODIMP CParameter::put_ParameterId(short value) {
    m_parameterId = value;
    return S_OK;
}

STDMETHODIMP CParameter::get_Values(VARIANT* out) {
    if (!out)
        return E_POINTER;
    VariantInit(out);
    if (m_values)
        return arrayToVariant(m_values, out);
    switch (m_valueType) {
    case VT_R4:
        out->vt = VT_R4;
        out->fltVal = static_cast<float>(m_number);
        return S_OK;
    case VT_R8:
        out->vt = VT_R8;
        out->dblVal = m_number;
        return S_OK;
    case VT_BSTR: {
        BSTR copy = nullptr;
        const HRESULT hr = m_text.copy_to(&copy);
        if (FAILED(hr))
            return hr;
        out->vt = VT_BSTR;
        out->bstrVal = copy;
        return S_OK;
    }
    case VT_BOOL:
        out->vt = VT_BOOL;
        out->boolVal = m_flag ? 1 : 0;
        return S_OK;
    default:
        return S_OK;
    }
}

STDMETHODIMP CParameter::put_Values(VARIANT value) {
    if (value.vt & VT_ARRAY) {
        SAFEARRAY* source =
            (value.vt & VT_BYREF) ? (value.pparray ? *value.pparray : nullptr) : value.parray;
        if (!source)
            return E_INVALIDARG;
        return copyArray(source, m_values);
    }
    const VARIANT* v = &value;
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal)
        v = value.pvarVal;
    switch (v->vt) {
    case VT_R4:
        m_number = v->fltVal;
        break;
    case VT_R8:
        m_number = v->dblVal;
        break;
    case VT_BSTR:
        if (v->bstrVal) {
            const HRESULT hr = storeText(m_text, v->bstrVal);
            if (FAILED(hr))
                return hr;
        }
        break;
    case VT_BOOL:
        m_flag = v->boolVal != 0;
        break;
    default:
        break;
    }
    m_valueType = v->vt;
    return S_OK;
}

STDMETHODIMP CParameter::get_BoolTrueUnit(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = checkCurrent();
    return FAILED(hr) ? hr : m_trueText.copy_to(out);
}
STDMETHODIMP CParameter::put_BoolTrueUnit(BSTR value) {
    return storeText(m_trueText, value);
}
STDMETHODIMP CParameter::get_BoolFalseUnit(BSTR* out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const HRESULT hr = checkCurrent();
    return FAILED(hr) ? hr : m_falseText.copy_to(out);
}
STDMETHODIMP CParameter::put_BoolFalseUnit(BSTR value) {
    return storeText(m_falseText, value);
}

STDMETHODIMP CParameter::get_Units(VARIANT* out) {
    if (!out)
        return E_POINTER;
    VariantInit(out);
    HRESULT hr = checkCurrent();
    if (FAILED(hr))
        return hr;
    if (m_units)
        return arrayToVariant(m_units, out);
    BSTR copy = nullptr;
    hr = m_unit.copy_to(&copy);
    if (FAILED(hr))
        return hr;
    out->vt = VT_BSTR;
    out->bstrVal = copy;
    return S_OK;
}

STDMETHODIMP CParameter::put_Units(VARIANT value) {
    if (SAFEARRAY* texts = arrayOf(value, VT_BSTR))
        return copyArray(texts, m_units);
    // Any other VARIANT: its text becomes the single unit and the array goes.
    VARIANT text;
    VariantInit(&text);
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        return hr;
    m_units.reset();
    m_unit.attach(text.bstrVal);
    return S_OK;
}

STDMETHODIMP CParameter::get_ParameterType(long* out) {
    if (!out)
        return E_POINTER;
    const HRESULT hr = checkCurrent();
    if (SUCCEEDED(hr))
        *out = m_valueType;
    return hr;
}
STDMETHODIMP CParameter::put_ParameterType(long value) {
    const HRESULT hr = checkCurrent();
    if (SUCCEEDED(hr))
        m_valueType = value;
    return hr;
}

STDMETHODIMP CParameter::SetValue(VARIANT v, long sampleIndex) {
    if (v.vt != VT_BOOL && v.vt != VT_BSTR)
        return S_OK;
    // A failed element store is the caller's to know.
    if (m_values)
        return storeElement(m_values.get(), sampleIndex, v);
    if (v.vt == VT_BOOL) {
        m_flag = v.boolVal != 0;
        return S_OK;
    }
    return storeText(m_text, v.bstrVal);
}

STDMETHODIMP CParameter::get_DirtyFlag(long* out) {
    return readValue(m_dirty, out);
}
STDMETHODIMP CParameter::put_DirtyFlag(long value) {
    m_dirty = value;
    return S_OK;
}

STDMETHODIMP CParameter::SetNumericValue(VARIANT value, long index, BSTR units) {
    if (m_values) {
        HRESULT hr = storeElement(m_values.get(), index, value);
        if (FAILED(hr))
            return hr;
        if (!m_units)
            return S_OK;
        VARIANT unit;
        VariantInit(&unit);
        unit.vt = VT_BSTR;
        unit.bstrVal = units;
        return storeElement(m_units.get(), index, unit);
    }
    // Any numeric VARIANT goes in as its double value, never as raw bytes.
    VARIANT number;
    VariantInit(&number);
    const HRESULT hr = VariantChangeType(&number, &value, 0, VT_R8);
    if (FAILED(hr))
        return hr;
    const HRESULT unitHr = storeText(m_unit, units);
    if (FAILED(unitHr))
        return unitHr;
    m_number = number.dblVal;
    return S_OK;
}

STDMETHODIMP CParameter::get_MinDisplayValue(float* out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<float>(m_minDisplay);
    return S_OK;
}
STDMETHODIMP CParameter::put_MinDisplayValue(float value) {
    m_minDisplay = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_MaxDisplayValue(float* out) {
    if (!out)
        return E_POINTER;
    *out = static_cast<float>(m_maxDisplay);
    return S_OK;
}
STDMETHODIMP CParameter::put_MaxDisplayValue(float value) {
    m_maxDisplay = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_DecimalDigits(short* out) {
    return readValue(m_decimalDigits, out);
}
STDMETHODIMP CParameter::put_DecimalDigits(short value) {
    m_decimalDigits = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_NumericValueValidity(long* out) {
    return readValue(m_validity, out);
}
STDMETHODIMP CParameter::put_NumericValueValidity(long value) {
    m_validity = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_ParameterFormat(long* out) {
    return readValue(m_format, out);
}
STDMETHODIMP CParameter::put_ParameterFormat(int value) {
    m_format = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_MinDisplayValue2(double* out) {
    return readValue(m_minDisplay, out);
}
STDMETHODIMP CParameter::put_MinDisplayValue2(double value) {
    m_minDisplay = value;
    return S_OK;
}
STDMETHODIMP CParameter::get_MaxDisplayValue2(double* out) {
    return readValue(m_maxDisplay, out);
}
STDMETHODIMP CParameter::put_MaxDisplayValue2(double value) {
    m_maxDisplay = value;
    return S_OK;
}

} // namespace fennick

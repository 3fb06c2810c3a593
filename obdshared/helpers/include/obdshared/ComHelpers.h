// COM error information, VARIANT/SAFEARRAY/BSTR conversions and time texts.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>

#include "obdshared/CWString.h"

void FormatSystemTime(const SYSTEMTIME& time, CWString& text);
// Empties the text; FALSE when the date has no system-time form.
BOOL FormatVariantDate(DATE date, CWString& text);

// Makes the text the thread's error information (description only).
void SetErrorInfoText(const wchar_t* text);
void SetErrorFromResource(unsigned int id);
// TRUE with the description of the thread's error information; FALSE and
// empty when there is none or it cannot be read.
BOOL GetErrorInfoText(CWString& text);
// "Error: " + description, or "Error: HRESULT = 80004005".
CWString FormatHresultText(HRESULT hr);
BOOL HasErrorInfoSupport(IUnknown* object);

// One-dimensional VT_ARRAY | VT_R8 from lower bound 0; untouched on failure.
void MakeDoubleSafeArray(const double* values, std::int32_t count, VARIANT* out);
// VT_I4 value, VT_BOOL widened with sign, VT_R4 bit pattern, else 0.
std::int32_t VariantToInt(const VARIANT& v);
void AssignFromBstr(const BSTR* bstr, CWString& text);
void ReplaceBstr(const wchar_t* text, BSTR* bstr);
void GetLocalTimeAsDate(DATE* date);
int AnsiToWide(const char* bytes, wchar_t* out, int capacity, int byteCount);

// The test switch of the stand-in kit: with the environment variable
// KV_DISPLAYKIT_LOG naming a file, every IDispatch::Invoke on a control or
// one of its objects appends one line: the object, dispid, flags and each
// argument's type and value, first argument first.
#pragma once

#include <windows.h>
#include <oleauto.h>

namespace kvkit {

void LogInvoke(const wchar_t* object, DISPID id, WORD flags, const DISPPARAMS* params);

} // namespace kvkit

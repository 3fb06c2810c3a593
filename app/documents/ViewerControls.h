// The two viewer controls the program hosts for records of its own: the
// image viewer and the note control. They are reached through automation by
// member name, so any build of them that names its members as ours do works.
#pragma once

#include <objbase.h>
#include <oaidl.h>

#include "KvImageViewer.h"
#include "Notepane.h"

// Their class ids come from their interface declarations.
inline const CLSID& kImageViewerClsid = CLSID_ImageViewerCtrl;
inline constexpr char kImageViewerProgId[] = "KvImageViewer.ImageViewerCtrl";
inline const CLSID& kNotepaneClsid = CLSID_NotepaneCtrl;
inline constexpr char kNotepaneProgId[] = "Darnovel.NotepaneCtrl";

namespace viewer {

// Calls a method or property of the control's IDispatch by name. args in
// the order written (reversed for IDispatch here); result may be null.
HRESULT Invoke(IUnknown* control, const wchar_t* name, WORD flags, const VARIANT* args, UINT count,
               VARIANT* result);
// Property get of a text; S_OK with the text (BSTR owned by the caller).
HRESULT GetText(IUnknown* control, const wchar_t* name, BSTR* text);
HRESULT PutText(IUnknown* control, const wchar_t* name, const wchar_t* text);
HRESULT PutLong(IUnknown* control, const wchar_t* name, long value);
HRESULT Call(IUnknown* control, const wchar_t* name);
HRESULT CallWithText(IUnknown* control, const wchar_t* name, const wchar_t* text);

} // namespace viewer

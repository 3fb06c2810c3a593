// The outside display controls as the views that host them know them: class ids,
// dispatch and event interfaces, their type library, and the dispids and
// values the views use. A shop's own kit registered under these ids takes
// the place of ours.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvdisplay {

// {D940E4E4-6079-11CE-88CB-0020AF6845F6} version 1.6
constexpr GUID kLibId = {
    0xD940E4E4, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr WORD kLibMajor = 1, kLibMinor = 6;

constexpr GUID kLabelClsid = {
    0xD940E4BE, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kLabelDispatch = {
    0xD940E4BF, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kLabelEvents = {
    0xD940E4C0, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};

constexpr GUID kBarClsid = {
    0xD940E4C8, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kBarDispatch = {
    0xD940E4C9, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kBarEvents = {
    0xD940E4CA, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kGaugeClsid = {
    0xD940E4D2, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kGaugeDispatch = {
    0xD940E4D3, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kGaugeEvents = {
    0xD940E4D4, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};

// Every control's mouse-up event: button and shift (16-bit), then x and y.
constexpr DISPID kMouseUp = -607;
constexpr short kRightButton = 2;

// Label control.
constexpr DISPID kLabelLook = 1;       // property, VT_I4
constexpr DISPID kLabelLit = 2;        // property, VT_BOOL
constexpr DISPID kLabelLitText = 3;    // property, VT_BSTR
constexpr DISPID kLabelDarkText = 4;   // property, VT_BSTR
constexpr DISPID kLabelLitColour = 5;  // property, VT_I4
constexpr DISPID kLabelDarkColour = 6; // property, VT_I4
constexpr DISPID kLabelSetStyle = 15;  // method (VT_I4)
constexpr DISPID kLabelPicture = 19;   // method, VT_DISPATCH picture

// Bar and gauge (stock members: -501 back colour, -513 fore colour, -512
// font with 2 its size and 3 its bold flag).
constexpr DISPID kMeterLook = 267;     // method (VT_I4)
constexpr DISPID kMeterValue = 257;    // property, VT_R8
constexpr DISPID kMeterScale = 258;    // property get: the scale object
constexpr DISPID kMeterPointers = 260; // property get: the pointer collection
constexpr DISPID kBarPart = 261;       // property get: the bar's own sub-object
constexpr DISPID kMeterPicture = 271;  // method, VT_DISPATCH picture
constexpr DISPID kFontSize = 2;
constexpr DISPID kFontBold = 3;
// Scale object.
constexpr DISPID kScaleRange = 14; // method (low, high as VT_R8)
constexpr DISPID kScaleNumberFormat = 11;
constexpr DISPID kScaleColour = 17;
constexpr DISPID kScaleTicks = 12;  // sub-object
constexpr DISPID kScaleLabels = 10; // sub-object
// Pointer collection: item by index (VT_R8 from 1.0), add one.
constexpr DISPID kPointerItem = DISPID_VALUE;
constexpr DISPID kPointerAdd = 258;
// Pointer.
constexpr DISPID kPointerValue = 0;
constexpr DISPID kPointerVisible = 7; // VT_BOOL
constexpr DISPID kPointerColour = 9;

} // namespace kvdisplay

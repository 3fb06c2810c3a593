// The outside graph control as the live-data views drive it: its class,
// dispatch and event interfaces, and the dispids of the graph, its
// collections, axes, plots and cursors. A shop's own graph registered under
// these ids takes the place of our stand-in.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvdisplay {

namespace graph {

// {B68DBFAB-16A0-11CE-80BF-0020AF31CEF9}; events typed by the display kit's
// type library (kLibId 1.6).
constexpr GUID kClsid = {
    0xB68DBFAB, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};
constexpr GUID kDispatch = {
    0xB68DBFAC, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};
constexpr GUID kEvents = {
    0xB68DBFAD, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};

// Graph.
constexpr DISPID kPlotAreaColour = 1; // VT_I4
constexpr DISPID kPointsPerPlot = 6;  // VT_I4
constexpr DISPID kPlots = 10;         // collection
constexpr DISPID kAxes = 11;          // collection: 1 the horizontal axis, 2 the first vertical
constexpr DISPID kCursors = 15;       // collection
constexpr DISPID kFrameColour = 22;   // VT_I4
constexpr DISPID kPicture = 23;       // method: picture object (enhanced metafile)
constexpr DISPID kDeepColours = 38;   // VT_I4

// Collections: item by index from 1 (cursors also by name), add one, and
// the clearing call of the horizontal axis' sub-object 15.
constexpr DISPID kItem = DISPID_VALUE;
constexpr DISPID kAdd = 258;
constexpr DISPID kClear = 259;

// Axis.
constexpr DISPID kAxisAutoScale = 9;    // VT_BOOL
constexpr DISPID kAxisTicks = 10;       // sub-object: 13-20
constexpr DISPID kAxisLabelFormat = 11; // VT_BSTR
constexpr DISPID kAxisLabels = 12;      // sub-object: 5 the axis' colour
constexpr DISPID kAxisRange = 14;       // method (minimum, maximum as VT_R8)
constexpr DISPID kAxisTitle = 15;       // sub-object of the horizontal axis
constexpr DISPID kAxisLabelColour = 5;

// Plot.
constexpr DISPID kPlotStyle = 1;  // VT_I4
constexpr DISPID kPlotWidth = 2;  // VT_I4
constexpr DISPID kPlotMode = 4;   // VT_I2: 1 live, 2 review
constexpr DISPID kPlotShown = 11; // VT_BOOL
constexpr DISPID kPlotYAxis = 13; // VT_DISPATCH
constexpr DISPID kPlotColour = 14;
constexpr DISPID kPlotClear = 19;  // method
constexpr DISPID kPlotAppend = 23; // method (x, y: doubles or arrays of doubles)

// Cursor.
constexpr DISPID kCursorX = 1; // VT_R8
constexpr DISPID kCursorName = 10;

} // namespace graph

} // namespace kvdisplay

// The records through which callers and the parent window talk to the report
// list: columns, item records, tree nodes, find and hit-test records, the
// notification records and codes, the style bits and the option numbers.
#pragma once

#include "obdshared/CWString.h"

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <cstdint>

namespace obdcontrol {

// Column format bits beyond the alignment (low two bits).
enum : DWORD {
    kColAlignMask = 0x0003,
    kColAlignLeft = 0,
    kColAlignRight = 1,
    kColAlignCenter = 2,
    kColAlignNone = 3,
    kColHeaderImage = 0x0800,
    kColHeaderCaption = 0x4000,
    kColInfoFlagsMask = 0x00FF0000, // the header's per-item info flags, shifted by 16
    kColAutoWidth = 0x00010000,
    kColAutoWidthArrow = 0x00020000,
    kColFixedWidth = 0x00040000,
    kColHeaderTip = 0x00080000,
    kColReserveImage = 0x01000000,
    kColReserveCheck = 0x02000000,
    kColNoFocus = 0x04000000,
    kColWordWrap = 0x08000000,
};

struct ReportColumn {
    DWORD format = kColHeaderCaption;
    int width = -1;
    int minWidth = 0;
    int maxWidth = 0;
    int image = -1;
    CWString caption;
};

// Item record masks.
enum : UINT {
    kRiText = 0x001,
    kRiTextColor = 0x002,
    kRiImage = 0x004,
    kRiCheck = 0x008,
    kRiRowColor = 0x010,
    kRiPreview = 0x020,
    kRiState = 0x040,
    kRiData = 0x080,
    kRiIndent = 0x100,
    kRiOverlay = 0x200,
    kRiTip = 0x400,
};

// Row state bits.
enum : UINT {
    kRsFocused = 0x01,
    kRsSelected = 0x02,
    kRsBold = 0x04,
    kRsReadOnly = 0x08,
    kRsCustomDraw = 0x10,
    kRsCollapsed = 0x20,
    kRsExpanded = 0x40,
    kRsBlend25 = 0x80,
    kRsBlend50 = 0x100,
    kRsOwned = kRsFocused | kRsSelected | kRsCollapsed | kRsExpanded,
};

constexpr int kReportTextMax = 255; // characters of a cell text
constexpr int kReportTipMax = 1023; // characters of a cell tip

struct ReportItem {
    UINT mask = 0;
    int item = 0;
    int column = 0;
    wchar_t* text = nullptr;
    int textMax = 0;
    int color = -1;
    int image = -1;
    int check = -1;
    int rowColor = -1;
    int previewHeight = 0;
    int indent = -1;
    UINT state = 0;
    LPARAM data = 0;
    int overlay = -1;
    wchar_t tip[kReportTipMax + 1] = {};
    int tipMode = 0;
};

struct ReportTreeNode {
    ReportTreeNode* parent = nullptr;
    ReportTreeNode* firstChild = nullptr;
    ReportTreeNode* nextSibling = nullptr;
    int item = -2;
    int spanColumn = -1;
    bool expanded = false;
    int level = 0;
};

// The system tree view's values for the root and the insert positions.
inline ReportTreeNode* const kTreeRoot = reinterpret_cast<ReportTreeNode*>(-0x10000);
inline ReportTreeNode* const kTreeFirst = reinterpret_cast<ReportTreeNode*>(-0xFFFF);
inline ReportTreeNode* const kTreeLast = reinterpret_cast<ReportTreeNode*>(-0xFFFE);
inline ReportTreeNode* const kTreeSort = reinterpret_cast<ReportTreeNode*>(-0xFFFD);

enum : UINT {
    kFindText = 0x001,
    kFindPrefix = 0x002,
    kFindImage = 0x004,
    kFindCheck = 0x008,
    kFindData = 0x010,
    kFindWrap = 0x100,
    kFindBackwards = 0x200,
};

struct ReportFindInfo {
    UINT flags = 0;
    const wchar_t* text = nullptr;
    int image = -1;
    int check = -1;
    LPARAM data = 0;
};

enum : UINT {
    kHtNowhere = 0x001,
    kHtImage = 0x002,
    kHtCheck = 0x004,
    kHtText = 0x008,
    kHtPreview = 0x010,
    kHtTreeButton = 0x020,
    kHtEntryRow = 0x040,
    kHtAbove = 0x100,
    kHtBelow = 0x200,
    kHtRight = 0x400,
    kHtLeft = 0x800,
};

struct ReportHitTest {
    POINT pt{};
    UINT flags = 0;
    ReportTreeNode* node = nullptr;
    int item = -2;
    int column = -1;
    int row = -2;
    int position = -1;
    RECT rect{};
};

// WM_NOTIFY codes to the parent; each is enabled by bit (-code) & 31 of the
// notification mask.
enum : int {
    kRnPreview = -2048,
    kRnClick = -2049,
    kRnDblClick = -2050,
    kRnSelecting = -2051,
    kRnSelected = -2052,
    kRnColumnClick = -2053,
    kRnColumnWidth = -2054,
    kRnDeleteItem = -2055,
    kRnDispInfo = -2056,
    kRnBeginEdit = -2057,
    kRnEndEdit = -2058,
    kRnKeyDown = -2059,
    kRnDividerDblClick = -2060,
    kRnRightClick = -2061,
    kRnCellDraw = -2063,
    kRnTreeExpanding = -2064,
    kRnTreeExpanded = -2065,
    kRnHeaderRightClick = -2066,
};

struct ReportNotify {
    NMHDR hdr;
    UINT keyFlags;
    POINT pt;
    UINT hitFlags;
    ReportTreeNode* node;
    int item;
    int column;
    UINT value;
    LPARAM data;
    RECT rect;
};

struct ReportColumnNotify {
    NMHDR hdr;
    int column;
};

struct ReportEditNotify {
    NMHDR hdr;
    int reserved1;
    int item;
    int column;
    int reserved2;
    HWND editor;
    RECT rect;
    int key;
    const wchar_t* text;
    LPARAM data;
};

struct ReportCellDrawNotify {
    NMHDR hdr;
    ReportItem* item;
    HDC hdc;
    RECT rect;
};

struct ReportPreviewNotify {
    NMHDR hdr;
    int reserved;
    int item;
    UINT state;
    HDC hdc;
    RECT rect;
    LPARAM data;
};

struct ReportDispInfoNotify {
    NMHDR hdr;
    ReportItem item;
};

#if !defined(_WIN64)
static_assert(sizeof(ReportNotify) == 64, "the parent reads 64-byte notification records");
static_assert(sizeof(ReportEditNotify) == 60, "the parent reads 60-byte edit records");
#endif

// Style bits (low 16 of the control's copy, high 16 the window's own).
enum : DWORD {
    kRsSingleSel = 0x0001,
    kRsShowSelAlways = 0x0002,
    kRsSelKeepsColors = 0x0004,
    kRsAltShading = 0x0008,
    kRsHGrid = 0x0010,
    kRsVGrid = 0x0020,
    kRsNoHeader = 0x0040,
    kRsNoSortOnClick = 0x0080,
    kRsEntryRow = 0x0200,
    kRsGridBelow = 0x0400,
    kRsVirtual = 0x0800,
    kRsCellFocus = 0x1000,
    kRsHoverHook = 0x2000,
    kRsTree = 0x4000,
    kRsTreeEdit = 0x8000,
    kRsSecondarySort = 0x10000,
};

enum : int {
    kRoMargin = 1,
    kRoCheckSize = 2,
    kRoEmptyText = 3,
    kRoGridPen = 4,
    kRoHeaderTipFormat = 5,
    kRoNotifyMask = 6,
    kRoRowCache = 7,
    kRoCellSeparator = 8,
    kRoPreview = 9,
    kRoHScroll = 10,
    kRoCheckLook = 11,
    kRoImageStyle = 12,
    kRoBlendColor = 13,
    kRoLineSeparator = 14,
    kRoLineIndent = 15,
    kRoPixelScroll = 16,
};

} // namespace obdcontrol

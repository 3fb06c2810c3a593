// What both partner RO browsers do to their report lists' columns: build
// them from "caption,width;..." texts, read and set their widths, and draw
// the sort column's arrow into its header; and the halftone bar that follows
// a splitter being dragged.
#pragma once

#include "kvui/CListCtrl.h"

#include <vector>

// FALSE when a column could not be inserted.
BOOL InsertROListColumns(CListCtrl& list, const CString& text);
void GetROListColumnWidths(CListCtrl& list, std::vector<int>& widths);
void SetROListColumnWidths(CListCtrl& list, const std::vector<int>& widths);
// The arrow in the column's header item (column -1: no arrow anywhere).
void DrawROListSortArrow(CListCtrl& list, int column, BOOL ascending);
// Inverts a halftone bar over the window's client area (a splitter's
// place while it is dragged); the window's repaint takes it away.
void DrawSplitterTracker(HWND wnd, const RECT& bar);

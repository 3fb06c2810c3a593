// A read-only text window: lines in a fixed-pitch font on a grid of equal
// cells, scroll bars in both directions, the mouse wheel, a character range
// selected with the mouse, and each line coloured by its first character.
// It owns no text; a derived class says how many lines and columns there are
// and what each line reads.
#pragma once

#include "kvui/CWnd.h"
#include "kvui/Gdi.h"

class CDC;

// Anchor, start and end (end column exclusive); empty when start == end.
struct CTextSelection {
    int anchorLine = -1, anchorColumn = -1;
    int startLine = -1, startColumn = -1;
    int endLine = -1, endColumn = -1;

    bool IsEmpty() const { return startLine == endLine && startColumn == endColumn; }
    void Set(int line, int column);
    void Extend(int line, int column);
    // The selected columns of a line, first to last inclusive; false: none.
    bool ColumnRange(int line, int columnCount, int& first, int& last) const;
};

class CSW_EditorBase : public CWnd {
public:
    CSW_EditorBase();

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void SetColor(int index, COLORREF color);
    virtual int GetLineCount() const = 0;
    virtual int GetLineHeight(int line);
    virtual int LineFromY(int& y);
    virtual int GetColumnCount() const = 0;
    virtual int GetColumnWidth(int column);
    virtual int ColumnFromX(int& x);
    virtual BOOL HitTest(POINT& point, int& line, int& column);
    virtual void GetLineText(int line, CString& text) const = 0;
    virtual void DrawLine(CDC& dc, int line, const CString& text, int firstSelected,
                          int lastSelected);

    const CTextSelection& GetSelection() const { return m_selection; }
    // Scroll ranges after the content changed.
    void UpdateScrollBars();

    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
    void OnSize(UINT type, int cx, int cy) override;

private:
    void MeasureCell();
    int TotalHeight();
    int TotalWidth();
    // Moves the bar to position (clamped); TRUE when it moved.
    BOOL ScrollTo(int bar, int position);
    BOOL ScrollBy(int bar, int code, int trackPosition);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    void InvalidateLines(int first, int last, BOOL erase);

    // A stock object: nothing to free.
    HFONT m_font = nullptr;
    int m_nCellHeight = 0;
    int m_nCellWidth = 0;
    int m_nPressScrollY = 0;
    int m_nMouseLine = -1, m_nMouseColumn = -1;
    int m_nBandTop = -1, m_nBandBottom = -1;
    CTextSelection m_selection;
    COLORREF m_colors[3] = {RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)};
};

// A plain format window: the format base with a kind, a key and, for the
// one-window formats, the format's item list. It shows its title and value
// (or its items' names), draws and prints a framed box, and lets a click
// select one row of a one-window format. It stands for the kinds whose own
// window class is not built yet.
#pragma once

#include "FormatWindowFactory.h"

class CPlainFormatWnd : public CDataFormatWnd {
public:
    // Rows of a one-window format, as drawn.
    static constexpr int kRowHeight = 50;

    CPlainFormatWnd(const FormatWindowArgs& args, DataFormatKind kind);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;
    DataFormatKind GetFormatKind() override { return m_kind; }
    void GetItems(CDataItemList& out) override;
    void GetSelectedItems(CDataItemList& out) override;
    void UpdateData() override;
    void ResetValues() override;
    void Rebuild() override {}
    void Refresh() override;
    void BuildContextMenu(HMENU) override {}

    // A one-window format: the row selected (-1: none).
    void SelectRow(int row) { m_selectedRow = row; }
    int SelectedRow() const { return m_selectedRow; }
    int SecondId() const { return m_secondId; }
    COLORREF TraceColour() const { return m_colour; }

private:
    bool IsListKind() const { return m_kind == kFormatCustomList || m_kind == kFormatMultiLine; }
    void ListItems(CDataItemList& out) const;
    void Paint(HDC dc, const RECT& box);
    void OnPaint();

    DataFormatKind m_kind;
    CFormatItemList* m_list;
    int m_secondId;
    COLORREF m_colour;
    int m_selectedRow = -1;
};

// The header of a sortable report list: remembers which columns are sort keys,
// in which direction and with which priority, and draws their sort marks.
#pragma once

#include "kvui/CHeaderCtrl.h"

#include <map>

class CSortHeaderCtrl : public CHeaderCtrl {
public:
    // direction: 1 ascending, 0 descending.
    void SetSortColumn(int column, int direction);
    void RemoveSortColumn(int column);
    void ClearSort(BOOL redraw);
    BOOL GetSortColumn(int column, int* direction, int* priority) const;
    BOOL GetSortColumnByPriority(int priority, int* direction, int* column) const;
    int GetSortColumnCount() const { return m_sortCount; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;

private:
    void SetOwnerDraw(int column, bool on);
    void Repaint();

    // column -> (priority << 8) | direction; priority 1 is the first key.
    std::map<int, WORD> m_sortMap;
    int m_sortCount = 0;
};

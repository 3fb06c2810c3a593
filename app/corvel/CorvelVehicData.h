// The vehicle catalogue drawn from the vehicles the partner database holds:
// years, makes, models, body styles and engines, each level narrowed by the
// codes chosen above it.
#pragma once

#include "Corvel.h"

#include <vector>

struct CCorvelVehicleItem {
    long code = 0;
    CString text;
};

class CCorvelStatement;

class CCorvelDB_IVehicData {
public:
    CCorvelDB_IVehicData() = default;
    virtual ~CCorvelDB_IVehicData();
    CCorvelDB_IVehicData(const CCorvelDB_IVehicData&) = delete;
    CCorvelDB_IVehicData& operator=(const CCorvelDB_IVehicData&) = delete;

    int Open();
    void Close();
    // Each replaces the list: 0 when a first item was handed out, 1 when
    // the list is empty or the query failed.
    int GetFirstYear();
    int GetFirstMake(long modelYear);
    int GetFirstModel(long modelYear, long makeCode);
    int GetFirstBodyStyle(long modelYear, long makeCode, long modelCode);
    int GetFirstEngine(long modelYear, long makeCode, long modelCode, long bodyStyleCode);
    // 0 and the next item; 1 (code 0, empty text) after the last.
    int GetNext();
    const CCorvelVehicleItem& Current() const { return m_current; }

private:
    enum class Level { Year, Make, Model, Engine };
    int ReadList(Level level, long modelYear, long makeCode, long modelCode);
    void ResetList();

    CCorvelVehicleItem m_current;
    CCorvelConnection m_connection;
    bool m_openedHere = false;
    size_t m_position = 0;
    std::vector<CCorvelVehicleItem> m_items;
};

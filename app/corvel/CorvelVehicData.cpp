#include "CorvelVehicData.h"

#include "CorvelRow.h"
#include "CorvelStatement.h"

#include <memory>

CCorvelDB_IVehicData::~CCorvelDB_IVehicData() {
    Close();
}

int CCorvelDB_IVehicData::Open() {
    if (m_connection.IsConnected())
        return 0;
    int code = m_connection.Connect(true);
    if (code == 0)
        m_openedHere = true;
    return code;
}

void CCorvelDB_IVehicData::Close() {
    ResetList();
    m_connection.Disconnect();
    m_openedHere = false;
}

void CCorvelDB_IVehicData::ResetList() {
    m_current = CCorvelVehicleItem();
    m_position = 0;
    m_items.clear();
}

int CCorvelDB_IVehicData::GetFirstYear() {
    return ReadList(Level::Year, 0, 0, 0);
}

int CCorvelDB_IVehicData::GetFirstMake(long modelYear) {
    return ReadList(Level::Make, modelYear, 0, 0);
}

int CCorvelDB_IVehicData::GetFirstModel(long modelYear, long makeCode) {
    return ReadList(Level::Model, modelYear, makeCode, 0);
}

int CCorvelDB_IVehicData::GetFirstBodyStyle(long, long, long) {
    ResetList();
    CCorvelVehicleItem only;
    only.code = 1;
    m_items.push_back(only);
    return GetNext();
}

int CCorvelDB_IVehicData::GetFirstEngine(long modelYear, long makeCode, long modelCode, long) {
    return ReadList(Level::Engine, modelYear, makeCode, modelCode);
}

int CCorvelDB_IVehicData::ReadList(Level level, long modelYear, long makeCode, long modelCode) {
    ResetList();
    auto row = std::make_unique<CCorvelRow>();
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.SetDistinct(true);
    statement.AddColumnLong("VEH.MODELYEAR", &row->vehModelYear, 0);
    if (level != Level::Year) {
        statement.AddColumnText("VEH.MAKE", row->vehMake, CCorvelRow::kTextSize, "");
        statement.AddColumnLong("VEH.MAKECODE", &row->vehMakeCode, 0);
    }
    if (level == Level::Model || level == Level::Engine) {
        statement.AddColumnText("VEH.MODEL", row->vehModel, CCorvelRow::kTextSize, "");
        statement.AddColumnLong("VEH.MODELCODE", &row->vehModelCode, 0);
    }
    if (level == Level::Engine) {
        statement.AddColumnText("VEH.ENGINE", row->vehEngine, CCorvelRow::kTextSize, "");
        statement.AddColumnLong("VEH.ENGINECODE", &row->vehEngineCode, 0);
    }
    // The chosen codes are markers, never text of the statement.
    switch (level) {
    case Level::Year:
        statement.AddClause("FROM VEH ");
        break;
    case Level::Make:
        statement.AddClause("FROM VEH ");
        statement.AddClause("WHERE VEH.MODELYEAR = ?");
        statement.AddParameterLong(modelYear);
        break;
    case Level::Model:
        statement.AddClause("FROM  VEH ");
        statement.AddClause("WHERE VEH.MODELYEAR = ?");
        statement.AddClause("AND VEH.MAKECODE = ?");
        statement.AddParameterLong(modelYear);
        statement.AddParameterLong(makeCode);
        break;
    case Level::Engine:
        statement.AddClause("FROM  VEH ");
        statement.AddClause("WHERE VEH.MODELYEAR = ?");
        statement.AddClause("AND VEH.MAKECODE = ?");
        statement.AddClause("AND VEH.MODELCODE = ?");
        statement.AddParameterLong(modelYear);
        statement.AddParameterLong(makeCode);
        statement.AddParameterLong(modelCode);
        break;
    }
    if (statement.Select() != 0) {
        statement.Close();
        return 1;
    }
    while (statement.Fetch()) {
        CCorvelVehicleItem item;
        switch (level) {
        case Level::Year:
            item.code = static_cast<long>(row->vehModelYear);
            item.text.Format("%d", static_cast<int>(row->vehModelYear));
            break;
        case Level::Make:
            item.code = static_cast<long>(row->vehMakeCode);
            item.text = row->vehMake;
            break;
        case Level::Model:
            item.code = static_cast<long>(row->vehModelCode);
            item.text = row->vehModel;
            break;
        case Level::Engine:
            item.code = static_cast<long>(row->vehEngineCode);
            item.text = row->vehEngine;
            break;
        }
        if (item.code != 0)
            m_items.push_back(item);
    }
    m_position = 0;
    int result = GetNext();
    statement.Close();
    return result;
}

int CCorvelDB_IVehicData::GetNext() {
    if (m_position < m_items.size()) {
        m_current = m_items[m_position++];
        return 0;
    }
    m_current = CCorvelVehicleItem();
    return 1;
}

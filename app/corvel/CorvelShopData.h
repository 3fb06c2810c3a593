// The shop's own record from the partner database (its DEALER table), read
// once; the program holds one for its whole run.
#pragma once

#include "Corvel.h"

#include <memory>

struct CCorvelShopRecord {
    CString shopNumber, shopName, street, city, state, zipCode, phoneNumber, faxNumber, license1,
        license2, slogan, comment, managerName, managerTitle;
    void Empty() { *this = CCorvelShopRecord(); }
};

class CCorvelDB_IShopData {
public:
    CCorvelDB_IShopData() = default;
    virtual ~CCorvelDB_IShopData();
    CCorvelDB_IShopData(const CCorvelDB_IShopData&) = delete;
    CCorvelDB_IShopData& operator=(const CCorvelDB_IShopData&) = delete;

    // 0 when the record was read; the connection's code when it could not
    // connect; 1 when the query failed.
    int Initialize();
    void Close();
    const CCorvelShopRecord& Record() const { return m_record; }

private:
    CCorvelShopRecord m_record;
    CCorvelConnection m_connection;
    bool m_openedHere = false;
};

// The program's hold on its shop record.
class CCorvelShopDataPtr {
public:
    CCorvelShopDataPtr() : m_shopData(std::make_unique<CCorvelDB_IShopData>()) {}
    int Initialize() { return m_shopData ? m_shopData->Initialize() : 1; }
    void Release() { m_shopData.reset(); }
    const CCorvelDB_IShopData* Get() const { return m_shopData.get(); }

private:
    std::unique_ptr<CCorvelDB_IShopData> m_shopData;
};

// A record of a document: its header and its data stream in the document's
// scratch storage; and the document's list of records by record id.
#pragma once

#include "RecordItemInfo.h"

#include "kvcom/ComPtr.h"

#include <map>
#include <memory>

class CRecordItem : public CRecordItemInfo {
public:
    explicit CRecordItem(const CRecordItemInfo& header) : CRecordItemInfo(header) {}
    void SetData(IStream* stream);
    // Hands out the stream with a new reference when asked; rewinds it always.
    void GetData(IStream** out);
    bool RewindData();
    IStream* PeekData() const { return Data.get(); }

    kvcom::com_ptr<IStream> Data;
    bool Loaded = false;
};

class CRecordItemList {
public:
    CRecordItemList() = default;
    CRecordItemList(const CRecordItemList&) = delete;
    CRecordItemList& operator=(const CRecordItemList&) = delete;
    CRecordItemList& operator=(CRecordItemList&& other) noexcept {
        Items = std::move(other.Items);
        NextId = other.NextId;
        Cursor = Items.end();
        other.Items.clear();
        other.Cursor = other.Items.end();
        return *this;
    }
    int Add(std::unique_ptr<CRecordItem> item);
    CRecordItem* Find(int id) const;
    bool Remove(int id);
    bool SetDescription(int id, const CString& text);
    int GetCount() const { return static_cast<int>(Items.size()); }
    void Reset() { Cursor = Items.begin(); }
    bool HasNext() const { return Cursor != Items.end(); }
    void GetNext(int& id, CRecordItem*& item);

    std::map<int, std::unique_ptr<CRecordItem>> Items;
    int NextId = 0;
    std::map<int, std::unique_ptr<CRecordItem>>::iterator Cursor = Items.end();
};

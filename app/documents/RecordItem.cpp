/*
 * Keeps records by rising id in a map that owns them, with one shared cursor for walking them:
 * Reset first, then HasNext before each GetNext.
 */
#include "RecordItem.h"

void CRecordItem::SetData(IStream* stream) {
    Loaded = true;
    Data = kvcom::com_ptr<IStream>(stream);
}

void CRecordItem::GetData(IStream** out) {
    if (out)
        Data.copy_to(out);
    // The caller's reference is to the same stream object, so this rewind also puts the caller at
    // the start of the data.
    RewindData();
}

bool CRecordItem::RewindData() {
    if (!Data)
        return false;
    LARGE_INTEGER zero{};
    return SUCCEEDED(Data->Seek(zero, STREAM_SEEK_SET, nullptr));
}

int CRecordItemList::Add(std::unique_ptr<CRecordItem> item) {
    const int id = NextId++;
    Items[id] = std::move(item);
    return id;
}

CRecordItem* CRecordItemList::Find(int id) const {
    if (id < 0)
        return nullptr;
    auto it = Items.find(id);
    return it == Items.end() ? nullptr : it->second.get();
}

bool CRecordItemList::Remove(int id) {
    if (id < 0)
        return false;
    auto it = Items.find(id);
    if (it == Items.end())
        return false;
    // Erasing a map entry invalidates iterators to it, so a cursor on this record steps to the
    // next one first.
    if (Cursor == it)
        ++Cursor;
    Items.erase(it);
    return true;
}

bool CRecordItemList::SetDescription(int id, const CString& text) {
    CRecordItem* item = Find(id);
    if (!item)
        return false;
    item->Description = text;
    item->State = kRecordModified;
    return true;
}

void CRecordItemList::GetNext(int& id, CRecordItem*& item) {
    id = Cursor->first;
    item = Cursor->second.get();
    ++Cursor;
}

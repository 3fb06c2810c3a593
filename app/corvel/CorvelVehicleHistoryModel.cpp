#include "CorvelVehicleHistoryModel.h"

#include "CorvelROLineItems.h"

#include "kvcom/Bstr.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
CString Narrow(BSTR text) {
    CString narrow;
    const UINT length = text ? ::SysStringLen(text) : 0;
    if (length == 0)
        return narrow;
    const int size = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), nullptr, 0,
                                           nullptr, nullptr);
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(length), buffer.data(), size, nullptr,
                          nullptr);
    narrow = buffer.data();
    return narrow;
}
} // namespace

BOOL CCorvelVehicleHistoryModel::Load(const CString& roIdText) {
    auto access = std::make_unique<CCorvelROLineItems>();
    const long handle = std::atol(roIdText);
    kvcom::unique_bstr record;
    if (!access->GetFirstHistoryRecord(handle, record.put()))
        return TRUE;
    for (CString text = Narrow(record.get()); !text.IsEmpty(); text = Narrow(record.get())) {
        AddRecord(text);
        if (!access->GetNextHistoryRecord(record.put()))
            break;
    }
    return TRUE;
}

// IDataSet2 and IDataSet on one vtable. IDataSet2 is in no type library, so
// late-bound callers reach the members IDataSet shares through IDataSet's
// type information; the two members only IDataSet2 has are early-bound.
#pragma once

#include "KvLinkController.h"

#include "kvcom/Dual.h"

namespace kvlink {

class DataSetDispatch : public kvcom::Dual<IDataSet2, IDataSet> {
public:
    static void* kvcomCast(DataSetDispatch* self, REFIID iid) {
        if (IsEqualIID(iid, IID_IDataSet) || IsEqualIID(iid, IID_IDataSet2))
            return static_cast<IDataSet2*>(self);
        return nullptr;
    }
};

} // namespace kvlink

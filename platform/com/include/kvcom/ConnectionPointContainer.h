// IConnectionPointContainer with one connection point per source interface,
// in the order given:  kvcom::ConnectionPointContainer<DIID__IThingEvents, IID_IPropertyNotifySink>
// No sources at all is allowed (a container that offers none).
#pragma once

#include "kvcom/ConnectionPoint.h"
#include "kvcom/Result.h"
#include "kvcom/Enumerator.h"

#include <array>

namespace kvcom {

template <const IID&... Sources> class ConnectionPointContainer : public IConnectionPointContainer {
public:
    using Interface = IConnectionPointContainer;

    ConnectionPointContainer() noexcept : m_points{ConnectionPoint(this, Sources)...} {}

    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        try {
            std::vector<IConnectionPoint*> items;
            for (ConnectionPoint& p : m_points)
                items.push_back(&p);
            return Enumerator<IEnumConnectionPoints, IConnectionPoint*,
                              InterfaceItemTraits<IConnectionPoint>>::make(items, out);
        }
        CATCH_RETURN()
    }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** out) override {
        if (!out)
            return E_POINTER;
        *out = findPoint(iid);
        if (!*out)
            return CONNECT_E_NOCONNECTION;
        (*out)->AddRef();
        return S_OK;
    }

    // The point of the index-th source interface.
    ConnectionPoint& point(size_t index = 0) noexcept { return m_points[index]; }
    ConnectionPoint* findPoint(REFIID iid) noexcept {
        for (ConnectionPoint& p : m_points)
            if (IsEqualIID(p.iid(), iid))
                return &p;
        return nullptr;
    }

private:
    std::array<ConnectionPoint, sizeof...(Sources)> m_points;
};

} // namespace kvcom

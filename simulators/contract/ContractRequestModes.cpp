// The modes a test process sets on a contract control inside another
// program, where it cannot script the control: the note double is typed
// into through its request window, and a record's control fires its tool
// bar event after loading as a user's click on its tool bar would.
#include "ContractControl.h"

#include "kvcom/Bstr.h"

#include <cwchar>

namespace kvcontractsim {
namespace {

constexpr DISPID kNoteDataChange = 1;
constexpr UINT kTickMs = 100;
// About twenty seconds for the host to connect to the tool bar events.
constexpr int kMostTicks = 200;

} // namespace

STDMETHODIMP ContractControl::GetGUID(DWORD kind, GUID* guid) {
    if (kind == GUIDKIND_DEFAULT_SOURCE_DISP_IID && guid && m_device == Device::Notepane) {
        *guid = DIID__INotepaneEvents;
        return S_OK;
    }
    using ClassInfo = kvcom::ProvideClassInfo2<CLSID_ContractControl, DIID_IVerticalToolbarEvents>;
    return ClassInfo::GetGUID(kind, guid);
}

STDMETHODIMP ContractControl::QueryInterface(REFIID iid, void** out) {
    if (out && m_device == Device::Notepane && IsEqualIID(iid, IID_IDispatch)) {
        auto* note = static_cast<INotepaneCtrl*>(static_cast<kvcom::Dual<INotepaneCtrl>*>(this));
        note->AddRef();
        *out = static_cast<IDispatch*>(note);
        return S_OK;
    }
    return ComObject::QueryInterface(iid, out);
}

void ContractControl::startNoteRequests() {
    ContractRequests::Handlers handlers;
    handlers.typed = [this](const std::wstring& text) {
        kvcom::Bstr typed{std::wstring_view(text)};
        if (!text.empty() && !typed.get())
            return;
        m_note = std::move(typed);
        m_dirty = true;
        AddRef(); // the host's handler may release the control
        point(devicePoint()).fire(kNoteDataChange);
        Release();
    };
    m_requests = std::make_unique<ContractRequests>(L"Notepane", std::move(handlers));
}

void ContractControl::fireToolbarAfterLoad() {
    wchar_t value[16] = {};
    const DWORD length =
        GetEnvironmentVariableW(L"KV_CONTRACT_TOOLBAR_AFTER_LOAD", value, _countof(value));
    if (length == 0 || length >= _countof(value) || m_requests)
        return;
    const LONG state = std::wcstol(value, nullptr, 10);
    ContractRequests::Handlers handlers;
    handlers.tick = [this, state, ticks = 0]() mutable {
        // The host connects its sink once the record is loaded.
        if (point(0).sinkCount() == 0 && ++ticks < kMostTicks)
            return false;
        AddRef();
        UserSetsToolbar(state);
        Release();
        return true;
    };
    m_requests = std::make_unique<ContractRequests>(L"Record", std::move(handlers));
    m_requests->startTicks(kTickMs);
}

} // namespace kvcontractsim

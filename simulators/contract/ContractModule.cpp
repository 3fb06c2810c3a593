// Class table of the contract test control DLL.
#include "ContractControl.h"

namespace {

using kvcontractsim::ContractControl;

HRESULT createDevice(ContractControl::Device device, REFIID iid, void** out) noexcept {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    kvcom::com_ptr<ContractControl> object;
    HRESULT hr = ContractControl::Create(object);
    if (FAILED(hr))
        return hr;
    object->playDevice(device);
    return object->QueryInterface(iid, out);
}

HRESULT createLinkController(REFIID iid, void** out) noexcept {
    return createDevice(ContractControl::Device::LinkController, iid, out);
}

HRESULT createScreenControl(REFIID iid, void** out) noexcept {
    return createDevice(ContractControl::Device::ScreenControl, iid, out);
}

HRESULT createImageViewer(REFIID iid, void** out) noexcept {
    return createDevice(ContractControl::Device::ImageViewer, iid, out);
}

} // namespace

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {
        classEntry<kvcontractsim::ContractControl>(CLSID_ContractControl),
        // The live-data control's double under a class id of its own (the
        // real control holds its class id in the registry).
        ClassEntry{&CLSID_LinkControllerDouble, &createLinkController},
        // The tester screen control is the real one in the prefix: its double
        // is only handed out by DllGetClassObject, for a test that registers
        // it in its own process.
        ClassEntry{&CLSID_DnvWBitsCtrl, &createScreenControl},
        // So is the image viewer: a test that scripts records points the
        // viewer's class id at this DLL in its own slot for its run.
        ClassEntry{&CLSID_ImageViewerCtrl, &createImageViewer},
    };
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom

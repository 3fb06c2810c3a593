// The module of DnvComm.dll: the classes built so far; the registry script
// and the type library name every class of the server.
#include "AppMsg.h"
#include "DnvMode.h"
#include "DnvProtocol.h"
#include "EventRelays.h"
#include "MonitorMode.h"
#include "SerialLink.h"
#include "SocketTransport.h"

#include "kvcom/Module.h"

#include <array>

namespace {
const std::array<kvcom::ClassEntry, 8> kClasses = {
    kvcom::classEntry<dnv::CDnvMode>(CLSID_DnvMode),
    kvcom::classEntry<dnv::CMonitorMode>(CLSID_MonitorMode),
    kvcom::classEntry<dnv::CDnvProtocol>(CLSID_DnvProtocol),
    kvcom::classEntry<dnv::CSerialLink>(CLSID_SerialLink),
    kvcom::classEntry<dnv::CDataLinkEvents>(CLSID_DataLinkEvents),
    kvcom::classEntry<dnv::CProtocolEvents>(CLSID_ProtocolEvents),
    kvcom::classEntry<dnv::CSocketTransport>(CLSID_SocketTransport),
    kvcom::classEntry<dnv::CAppMsg>(CLSID_appMsg)};
const kvcom::ModuleDefinition kDefinition{kClasses};
} // namespace

const kvcom::ModuleDefinition& kvcom::moduleDefinition() {
    return kDefinition;
}

// The exported SAE J2534 entry points: each logs its call, applies a
// scripted fault if the scenario has one for it, and hands the call to the
// device. Built twice: as 04.04 and, with KV_J2534_API_0202, in the 02.02
// form (no Open/Close, no device id in Connect, ReadVersion and
// SetProgrammingVoltage).
#include "SimHost.h"

#include "../core/CallLogFormat.h"

#include "kvthreads/ModuleThreadState.h"

#include <windows.h>

#include <exception>
#include <new>

using namespace j2534sim;
namespace cl = j2534sim::calllog;

namespace {

// Reaches the one Device through the SimHost singleton, which is built on first use. Entry points
// call this inside guarded(), so an exception from that first construction also ends as a status.
Device& dev() {
    return SimHost::instance().device();
}

std::string num(J2534_ULONG v) {
    return std::to_string(v);
}
// Reads the target at the moment of the call. An in/out count can therefore be logged twice from
// one pointer: a read that asks for 10 and gets 2 shows NumMsgs=10 among the arguments and
// NumMsgs=2 among the outputs.
std::string ptrOut(const J2534_ULONG* p) {
    return p ? num(*p) : "NULL";
}
// Records just whether the caller gave a pointer. The target is not read, so this also suits
// output buffers that hold nothing meaningful yet.
std::string ptr(const void* p) {
    return p ? "non-NULL" : "NULL";
}

// An exception of ours that reached an entry point: the call fails, the
// reason goes to PassThruGetLastError and the call log; the caller's
// process lives on.
long failedBy(const char* function, const char* reason) noexcept {
    // Building the text and logging it can throw again, for example when memory is still short.
    // Since the function is noexcept, an exception that got past this block would end the process.
    try {
        SimHost& host = SimHost::instance();
        const std::string text = std::string(function) + ": " + reason;
        host.device().fail(ERR_FAILED, text);
        // The start time and arguments were held by the Call object that unwinding destroyed, so
        // the line carries the present time twice and an empty argument list.
        const uint64_t now = host.now();
        host.log(cl::line(now, now, function, "", ERR_FAILED, "exception: " + text));
    } catch (...) {
        // Nothing more can be told; the status still says it failed.
    }
    return ERR_FAILED;
}

// Runs one entry point's body: no C++ exception leaves the DLL. The
// structured exceptions a scenario scripts are not C++ exceptions and pass.
template <class Body> long guarded(const char* function, Body&& body) noexcept {
    // The handlers run from the specific to the general: bad_alloc derives from std::exception, so
    // the later handler would take it if it came first. A scripted out-of-memory fault, which
    // Call::faulted() throws as bad_alloc, arrives here too and becomes ERR_FAILED with the text
    // "out of memory".
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return failedBy(function, "out of memory");
    } catch (const std::exception& e) {
        return failedBy(function, e.what());
    } catch (...) {
        return failedBy(function, "unexpected exception");
    }
}

#ifdef KV_J2534_API_0202
// 02.02 has no PassThruOpen: the device opens with the first connect.
long ensureOpen() {
    // An open device keeps the scenario it has. The scenario is read when a call finds the device
    // closed, not at each connect.
    if (dev().isOpen())
        return STATUS_NOERROR;
    // loadScenario() has already recorded the reason as the last error, so passing its status on
    // is enough.
    if (long st = SimHost::instance().loadScenario())
        return st;
    // The id is dropped because the 02.02 calls carry none; they pass Device::kDeviceId instead.
    J2534_ULONG id = 0;
    return dev().open(nullptr, &id);
}
#endif

} // namespace

extern "C" {

// A client that loads and unloads the DLL for each session must get back
// the handles the runtime took for its thread.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH)
        kvthreads::EndThreadStateAtUnload();
    // Returning FALSE at process attach would make LoadLibrary fail.
    return TRUE;
}

#ifndef KV_J2534_API_0202
// The order matters here: load the scenario, then create the Call, then ask for a fault, then
// open. The scripted faults come with the scenario, so a fault for PassThruOpen itself can strike
// just when the load comes first.
long J2534_API PassThruOpen(void* pName, J2534_ULONG* pDeviceID) {
    return guarded("PassThruOpen", [&]() -> long {
        std::string name = pName ? cl::quoted(static_cast<const char*>(pName)) : "NULL";
        // A second open while the device is open skips the load, so it cannot swap the scenario
        // under channels in use. It still goes to the device, which decides the status.
        if (!dev().isOpen()) {
            // The temporary Call exists to log the failed load. It is not asked for a fault, so
            // the status is the one loadScenario() gave.
            if (long st = SimHost::instance().loadScenario())
                return Call("PassThruOpen", "pName=" + name).done(st);
        }
        Call call("PassThruOpen", "pName=" + name);
        long st = 0;
        // When this is true, st already holds the scripted status and the device's own operation
        // is skipped. Here that means open() does not run and pDeviceID is not written. The other
        // entry points follow the same pattern.
        if (call.faulted(st))
            return call.done(st);
        st = dev().open(pName, pDeviceID);
        // The output is read on success alone, when the device has filled it. After an error the
        // caller's variable may still hold an old or uninitialised value, which would mislead in
        // the log.
        return call.done(st, st ? "" : "DeviceID=" + ptrOut(pDeviceID));
    });
}

// A scripted status returns before close() runs, so the device stays open and the next
// PassThruOpen does not reload the scenario.
long J2534_API PassThruClose(J2534_ULONG DeviceID) {
    return guarded("PassThruClose", [&]() -> long {
        Call call("PassThruClose", "DeviceID=" + num(DeviceID));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        return call.done(dev().close(DeviceID));
    });
}

long J2534_API PassThruConnect(J2534_ULONG DeviceID, J2534_ULONG ProtocolID, J2534_ULONG Flags,
                               J2534_ULONG BaudRate, J2534_ULONG* pChannelID) {
    return guarded("PassThruConnect", [&]() -> long {
        // Flags is logged in hex because it is a set of bits, while ids and baud rate are decimal.
        // The values go to the device unchecked, so it is the device that rejects a bad id,
        // protocol or rate.
        Call call("PassThruConnect",
                  "DeviceID=" + num(DeviceID) + ", ProtocolID=" + num(ProtocolID) +
                      ", Flags=" + cl::hex32(uint32_t(Flags)) + ", BaudRate=" + num(BaudRate));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().connect(DeviceID, ProtocolID, Flags, BaudRate, pChannelID);
        return call.done(st, st ? "" : "ChannelID=" + ptrOut(pChannelID));
    });
}

long J2534_API PassThruReadVersion(J2534_ULONG DeviceID, char* pFirmwareVersion, char* pDllVersion,
                                   char* pApiVersion) {
    return guarded("PassThruReadVersion", [&]() -> long {
        Call call("PassThruReadVersion", "DeviceID=" + num(DeviceID));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().readVersion(DeviceID, pFirmwareVersion, pDllVersion, pApiVersion);
        // The three buffers are quoted as C strings, so they are read after success alone, once
        // the device has written them.
        return call.done(st, st ? ""
                                : "Firmware=" + cl::quoted(pFirmwareVersion) + " Dll=" +
                                      cl::quoted(pDllVersion) + " Api=" + cl::quoted(pApiVersion));
    });
}

long J2534_API PassThruSetProgrammingVoltage(J2534_ULONG DeviceID, J2534_ULONG PinNumber,
                                             J2534_ULONG Voltage) {
    return guarded("PassThruSetProgrammingVoltage", [&]() -> long {
        // Hex makes the standard's special voltages easy to spot, such as VOLTAGE_OFF, which is
        // 0xFFFFFFFF. An ordinary voltage is in millivolts: 12000 appears as 2EE0.
        Call call("PassThruSetProgrammingVoltage", "DeviceID=" + num(DeviceID) +
                                                       ", PinNumber=" + num(PinNumber) +
                                                       ", Voltage=" + cl::hex32(uint32_t(Voltage)));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        return call.done(dev().setProgrammingVoltage(DeviceID, PinNumber, Voltage));
    });
}
#else
long J2534_API PassThruConnect(J2534_ULONG ProtocolID, J2534_ULONG Flags, J2534_ULONG* pChannelID) {
    return guarded("PassThruConnect", [&]() -> long {
        Call call("PassThruConnect",
                  "ProtocolID=" + num(ProtocolID) + ", Flags=" + cl::hex32(uint32_t(Flags)));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        // Assigns and tests in one step: any non-zero status from loading or opening ends the call
        // before a channel is tried, and is logged like any other result.
        if ((st = ensureOpen()))
            return call.done(st);
        // This form has no baud parameter, so the rate is derived from the protocol.
        st = dev().connect(Device::kDeviceId, ProtocolID, Flags, defaultBaud(uint32_t(ProtocolID)),
                           pChannelID);
        return call.done(st, st ? "" : "ChannelID=" + ptrOut(pChannelID));
    });
}

// Does not go through ensureOpen(), so asking for the versions neither loads a scenario nor opens
// the device.
long J2534_API PassThruReadVersion(char* pFirmwareVersion, char* pDllVersion, char* pApiVersion) {
    return guarded("PassThruReadVersion", [&]() -> long {
        Call call("PassThruReadVersion", "");
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().readVersion(Device::kDeviceId, pFirmwareVersion, pDllVersion, pApiVersion);
        return call.done(st, st ? ""
                                : "Firmware=" + cl::quoted(pFirmwareVersion) + " Dll=" +
                                      cl::quoted(pDllVersion) + " Api=" + cl::quoted(pApiVersion));
    });
}

long J2534_API PassThruSetProgrammingVoltage(J2534_ULONG PinNumber, J2534_ULONG Voltage) {
    return guarded("PassThruSetProgrammingVoltage", [&]() -> long {
        Call call("PassThruSetProgrammingVoltage",
                  "PinNumber=" + num(PinNumber) + ", Voltage=" + cl::hex32(uint32_t(Voltage)));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        // This call names no channel and can come before the first connect, so it has to be able
        // to open the device itself.
        if ((st = ensureOpen()))
            return call.done(st);
        return call.done(dev().setProgrammingVoltage(Device::kDeviceId, PinNumber, Voltage));
    });
}
#endif

long J2534_API PassThruDisconnect(J2534_ULONG ChannelID) {
    return guarded("PassThruDisconnect", [&]() -> long {
        Call call("PassThruDisconnect", "ChannelID=" + num(ChannelID));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        return call.done(dev().disconnect(ChannelID));
    });
}

long J2534_API PassThruReadMsgs(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg, J2534_ULONG* pNumMsgs,
                                J2534_ULONG Timeout) {
    return guarded("PassThruReadMsgs", [&]() -> long {
        Call call("PassThruReadMsgs", "ChannelID=" + num(ChannelID) + ", NumMsgs=" +
                                          ptrOut(pNumMsgs) + ", Timeout=" + num(Timeout));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().readMsgs(ChannelID, pMsg, pNumMsgs, Timeout);
        // Logged whatever the status, because a read can fail and still deliver. If 5 messages are
        // asked for and 2 arrive before the timeout, the caller gets an error status together with
        // NumMsgs=2 and two valid messages.
        std::string out = "NumMsgs=" + ptrOut(pNumMsgs);
        // Either pointer may be NULL when the device has refused the call, and a count of zero
        // leaves no message to format.
        if (pMsg && pNumMsgs && *pNumMsgs)
            out += " Msgs=" + cl::messages(pMsg, uint32_t(*pNumMsgs));
        return call.done(st, out);
    });
}

long J2534_API PassThruWriteMsgs(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg, J2534_ULONG* pNumMsgs,
                                 J2534_ULONG Timeout) {
    return guarded("PassThruWriteMsgs", [&]() -> long {
        // The messages are formatted before the write, so the log shows what the caller passed in.
        // Without a count the length of the array is unknown; then just the presence of pMsg is
        // recorded.
        Call call("PassThruWriteMsgs",
                  "ChannelID=" + num(ChannelID) + ", NumMsgs=" + ptrOut(pNumMsgs) +
                      ", Timeout=" + num(Timeout) +
                      ", Msgs=" + (pNumMsgs ? cl::messages(pMsg, uint32_t(*pNumMsgs)) : ptr(pMsg)));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().writeMsgs(ChannelID, pMsg, pNumMsgs, Timeout);
        // The count is logged after errors too, since it tells how many messages were accepted
        // before a write stopped.
        return call.done(st, "NumMsgs=" + ptrOut(pNumMsgs));
    });
}

long J2534_API PassThruStartPeriodicMsg(J2534_ULONG ChannelID, PASSTHRU_MSG* pMsg,
                                        J2534_ULONG* pMsgID, J2534_ULONG TimeInterval) {
    return guarded("PassThruStartPeriodicMsg", [&]() -> long {
        // The message content is logged here because the repeats are sent without any further call
        // through this DLL, so they leave no call lines of their own.
        Call call("PassThruStartPeriodicMsg", "ChannelID=" + num(ChannelID) +
                                                  ", Msg=" + cl::message(pMsg) +
                                                  ", TimeInterval=" + num(TimeInterval));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().startPeriodicMsg(ChannelID, pMsg, pMsgID, TimeInterval);
        return call.done(st, st ? "" : "MsgID=" + ptrOut(pMsgID));
    });
}

long J2534_API PassThruStopPeriodicMsg(J2534_ULONG ChannelID, J2534_ULONG MsgID) {
    return guarded("PassThruStopPeriodicMsg", [&]() -> long {
        Call call("PassThruStopPeriodicMsg",
                  "ChannelID=" + num(ChannelID) + ", MsgID=" + num(MsgID));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        return call.done(dev().stopPeriodicMsg(ChannelID, MsgID));
    });
}

long J2534_API PassThruStartMsgFilter(J2534_ULONG ChannelID, J2534_ULONG FilterType,
                                      PASSTHRU_MSG* pMaskMsg, PASSTHRU_MSG* pPatternMsg,
                                      PASSTHRU_MSG* pFlowControlMsg, J2534_ULONG* pFilterID) {
    return guarded("PassThruStartMsgFilter", [&]() -> long {
        // The standard has pFlowControlMsg set for flow control filters and NULL for pass and
        // block filters, so cl::message() must cope with NULL here.
        Call call("PassThruStartMsgFilter",
                  "ChannelID=" + num(ChannelID) + ", FilterType=" + num(FilterType) +
                      ", Mask=" + cl::message(pMaskMsg) + ", Pattern=" + cl::message(pPatternMsg) +
                      ", FlowControl=" + cl::message(pFlowControlMsg));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().startMsgFilter(ChannelID, FilterType, pMaskMsg, pPatternMsg, pFlowControlMsg,
                                  pFilterID);
        return call.done(st, st ? "" : "FilterID=" + ptrOut(pFilterID));
    });
}

long J2534_API PassThruStopMsgFilter(J2534_ULONG ChannelID, J2534_ULONG FilterID) {
    return guarded("PassThruStopMsgFilter", [&]() -> long {
        Call call("PassThruStopMsgFilter",
                  "ChannelID=" + num(ChannelID) + ", FilterID=" + num(FilterID));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        return call.done(dev().stopMsgFilter(ChannelID, FilterID));
    });
}

long J2534_API PassThruGetLastError(char* pErrorDescription) {
    return guarded("PassThruGetLastError", [&]() -> long {
        Call call("PassThruGetLastError", "");
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().getLastError(pErrorDescription);
        // The description is read back from the caller's buffer, so the log shows the text the
        // client received.
        return call.done(st, st ? "" : "Description=" + cl::quoted(pErrorDescription));
    });
}

long J2534_API PassThruIoctl(J2534_ULONG ChannelID, J2534_ULONG IoctlID, void* pInput,
                             void* pOutput) {
    return guarded("PassThruIoctl", [&]() -> long {
        // The narrowed id serves the log formatters; the device receives the caller's full value.
        uint32_t id = uint32_t(IoctlID);
        // The input is decoded by ioctl id before the call runs. Of the output just its presence
        // is noted, as its content has no meaning yet.
        Call call("PassThruIoctl",
                  "ChannelID=" + num(ChannelID) + ", IoctlID=" + cl::ioctlName(id) +
                      ", Input=" + cl::ioctlInput(id, pInput) + ", Output=" + ptr(pOutput));
        long st = 0;
        if (call.faulted(st))
            return call.done(st);
        st = dev().ioctl(ChannelID, IoctlID, pInput, pOutput);
        // The input is passed along with the output because some ioctls answer through it:
        // GET_CONFIG writes the values into the list that pInput points to and leaves pOutput
        // unused.
        return call.done(st, st ? "" : cl::ioctlOutput(id, pInput, pOutput));
    });
}

} // extern "C"

// PassThruIoctl: configuration, buffers, filters, K-line initialisation,
// battery and programming voltages, the J1850 PWM functional lookup table.
#include "Device.h"

#include <algorithm>
#include <cstring>

namespace j2534sim {

// The lock is held for the whole call and handed on to the two K-line initialisations, which have
// to wait for bus time to pass.
long Device::ioctl(J2534_ULONG channelId, J2534_ULONG ioctlId, void* input, void* output) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    if (ioctlId == READ_VBATT || ioctlId == READ_PROG_VOLTAGE) {
        // Device-level: the device id (or any of its channels) names the device.
        bool known = m_open && (channelId == kDeviceId || channel(channelId));
        if (!known)
            return error(m_api0404 ? ERR_INVALID_DEVICE_ID : ERR_INVALID_CHANNEL_ID,
                         "Invalid device or channel id");
        if (!output)
            return error(ERR_NULL_PARAMETER, "pOutput is NULL");
        // Stays 0 when there is no vehicle or no programming voltage has been set; neither case is
        // an error.
        J2534_ULONG mv = 0;
        if (ioctlId == READ_VBATT) {
            mv = m_vehicle ? m_vehicle->vbattMv() : 0;
        } else if (!m_programmingVoltage.empty()) {
            mv = m_programmingVoltage.begin()->second;
        }
        *static_cast<J2534_ULONG*>(output) = mv;
        return ok();
    }
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    switch (ioctlId) {
    case GET_CONFIG:
    case SET_CONFIG:
        return ioctlConfig(*ch, ioctlId, input);
    case FIVE_BAUD_INIT:
        return fiveBaudInit(lock, channelId, input, output);
    case FAST_INIT:
        return fastInit(lock, channelId, input, output);
    case CLEAR_TX_BUFFER:
        advance();
        // What is still waiting to go out is dropped; a frame or a serial
        // message on the wire finishes.
        while (ch->isoTpTx.size() > 1)
            ch->isoTpTx.pop_back();
        dropQueuedSerial(*ch);
        return ok();
    case CLEAR_RX_BUFFER:
        advance();
        ch->clearRx();
        ch->takeOverflow();
        return ok();
    case CLEAR_PERIODIC_MSGS:
        // Emptying the table is enough to stop the messages: each event already scheduled finds
        // its id missing and does not renew itself.
        ch->periodic.clear();
        return ok();
    case CLEAR_MSG_FILTERS:
        ch->clearFilters();
        return ok();
    case CLEAR_FUNCT_MSG_LOOKUP_TABLE:
    case ADD_TO_FUNCT_MSG_LOOKUP_TABLE:
    case DELETE_FROM_FUNCT_MSG_LOOKUP_TABLE:
        return lookupTable(*ch, ioctlId, input);
    default:
        return error(ERR_INVALID_IOCTL_ID, "Unknown ioctl id " + std::to_string(ioctlId));
    }
}

// Start times grow towards the back, so popping from there stops at the message already on the
// wire. With the clock at 10,000 and messages at 8,000 to 12,000 and 12,000 to 16,000, the second
// is dropped and txFreeAt returns to 12,000.
void Device::dropQueuedSerial(Channel& ch) {
    const uint64_t now = m_scheduler->now();
    while (!ch.serialTx.empty() && ch.serialTx.back().startUs > now)
        ch.serialTx.pop_back();
    // The bus is free once the message on the wire (if any) has gone.
    ch.txFreeAt = ch.serialTx.empty() ? std::min(ch.txFreeAt, now) : ch.serialTx.back().endUs;
}

// Works through the list in order and stops at the first error, so parameters handled before it
// keep their new settings or have their values filled in. An empty list is valid even with a null
// ConfigPtr.
long Device::ioctlConfig(Channel& ch, J2534_ULONG ioctlId, void* input) {
    auto* list = static_cast<SCONFIG_LIST*>(input);
    if (!list || (list->NumOfParams && !list->ConfigPtr))
        return error(ERR_NULL_PARAMETER, "pInput or its ConfigPtr is NULL");
    for (J2534_ULONG i = 0; i < list->NumOfParams; ++i) {
        SCONFIG& p = list->ConfigPtr[i];
        if (ioctlId == GET_CONFIG) {
            uint32_t v = 0;
            if (long st = ch.getConfig(uint32_t(p.Parameter), v))
                return error(st, "Parameter " + std::to_string(p.Parameter) +
                                     " does not apply to this channel");
            p.Value = v;
        } else {
            long st = ch.setConfig(uint32_t(p.Parameter), uint32_t(p.Value));
            if (st == ERR_NOT_SUPPORTED)
                return error(st, "Parameter " + std::to_string(p.Parameter) +
                                     " does not apply to this channel");
            if (st)
                return error(st, "Value " + std::to_string(p.Value) + " not valid for parameter " +
                                     std::to_string(p.Parameter));
        }
    }
    return ok();
}

// Relies on ioctl having found the channel already. All arguments are checked before the bus is
// touched, and the output array is written only on success.
long Device::fiveBaudInit(Lock& lock, J2534_ULONG channelId, void* input, void* output) {
    Channel* ch = channel(channelId);
    if (!ch->isKline())
        return error(ERR_NOT_SUPPORTED, "Five-baud init exists on K-line channels only");
    auto* in = static_cast<SBYTE_ARRAY*>(input);
    auto* out = static_cast<SBYTE_ARRAY*>(output);
    if (!in || !out || !in->BytePtr || !out->BytePtr)
        return error(ERR_NULL_PARAMETER, "Five-baud init needs input and output byte arrays");
    if (in->NumOfBytes != 1)
        return error(ERR_INVALID_IOCTL_VALUE, "Five-baud init takes one address byte");
    if (out->NumOfBytes < 2)
        return error(ERR_INVALID_IOCTL_VALUE, "The key byte buffer holds fewer than 2 bytes");
    advance();
    InitResult r = m_vehicle->fiveBaudInit(ch->baud(), in->BytePtr[0], nowUs());
    // A wait can end before doneUs, so the clock is checked again each time, and advance keeps the
    // rest of the bus moving meanwhile.
    while (nowUs() < r.doneUs) {
        waitUntil(lock, r.doneUs);
        advance();
    }
    // The channel may have been disconnected during the wait, which leaves the old pointer
    // unusable; it has to be looked up again.
    ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "The channel was disconnected");
    if (!r.ok)
        return error(ERR_FAILED, "Five-baud init: no ECU sent sync and key bytes");
    out->BytePtr[0] = r.keyBytes[0];
    out->BytePtr[1] = r.keyBytes[1];
    out->NumOfBytes = 2;
    // The initialisation counts as received traffic, so transmitSerial keeps P3_MIN between its
    // end and the first request.
    ch->lastRxEnd = r.doneUs;
    return ok();
}

// Follows the same pattern as fiveBaudInit, with one difference: the output message is optional,
// and without it the ECU's answer is dropped while the call still succeeds.
long Device::fastInit(Lock& lock, J2534_ULONG channelId, void* input, void* output) {
    Channel* ch = channel(channelId);
    if (ch->protocol() != ISO14230)
        return error(ERR_NOT_SUPPORTED, "Fast init exists on ISO 14230 channels only");
    auto* in = static_cast<PASSTHRU_MSG*>(input);
    auto* out = static_cast<PASSTHRU_MSG*>(output);
    if (!in)
        return error(ERR_NULL_PARAMETER, "Fast init needs the StartCommunication message");
    if (in->ProtocolID != ISO14230)
        return error(ERR_MSG_PROTOCOL_ID, "Fast init message protocol differs from the channel's");
    // Must come before the copy below, which takes DataSize at its word.
    if (in->DataSize < 4 || in->DataSize > 260)
        return error(ERR_INVALID_MSG, "Fast init message size is not valid");
    advance();
    Bytes request(in->Data, in->Data + in->DataSize);
    InitResult r = m_vehicle->fastInit(ch->baud(), request, nowUs());
    while (nowUs() < r.doneUs) {
        waitUntil(lock, r.doneUs);
        advance();
    }
    // Looked up again because the channel can disappear during the wait.
    ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "The channel was disconnected");
    if (!r.ok)
        return error(ERR_FAILED, "Fast init: no StartCommunication answer");
    ch->lastRxEnd = r.doneUs;
    if (out) {
        // Only the fields ahead of Data are cleared; bytes of the caller's buffer beyond the
        // response keep their old content.
        std::memset(out, 0, sizeof *out - sizeof out->Data);
        out->ProtocolID = ISO14230;
        out->Timestamp = J2534_ULONG(r.doneUs);
        out->DataSize = J2534_ULONG(r.response.size());
        out->ExtraDataIndex = out->DataSize;
        std::memcpy(out->Data, r.response.data(), r.response.size());
    }
    return ok();
}

// Each input byte is one address. Adding an address twice or deleting an absent one has no effect
// and is no error.
long Device::lookupTable(Channel& ch, J2534_ULONG ioctlId, void* input) {
    if (ch.protocol() != J1850PWM)
        return error(ERR_NOT_SUPPORTED, "The functional lookup table is a J1850 PWM feature");
    if (ioctlId == CLEAR_FUNCT_MSG_LOOKUP_TABLE) {
        ch.functionalTable.clear();
        return ok();
    }
    auto* in = static_cast<SBYTE_ARRAY*>(input);
    if (!in || (in->NumOfBytes && !in->BytePtr))
        return error(ERR_NULL_PARAMETER, "pInput is NULL");
    for (J2534_ULONG i = 0; i < in->NumOfBytes; ++i) {
        if (ioctlId == ADD_TO_FUNCT_MSG_LOOKUP_TABLE) {
            // A full table still accepts an address it already holds. When the limit stops the
            // loop, the addresses added before it remain.
            if (ch.functionalTable.size() >= 32 && !ch.functionalTable.count(in->BytePtr[i]))
                return error(ERR_EXCEEDED_LIMIT, "The functional lookup table holds 32 addresses");
            ch.functionalTable.insert(in->BytePtr[i]);
        } else {
            ch.functionalTable.erase(in->BytePtr[i]);
        }
    }
    return ok();
}

} // namespace j2534sim

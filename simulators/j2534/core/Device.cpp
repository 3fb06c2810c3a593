/*
 * Carries out the PassThru calls against a simulated vehicle whose bus runs on a scheduler. No
 * thread of its own is started here: time moves on when a call runs the events that are due by the
 * steady clock, and those events act on the channels while that call holds the device mutex. Calls
 * that have to wait loop over running events, checking their channel and sleeping until the next
 * event or their deadline. Scripted faults come from the scenario, and failures leave their text
 * for getLastError. A scenario must be set before open succeeds, and channels exist only while the
 * device is open.
 */
#include "Device.h"

#include "StatusNames.h"

#include <algorithm>
#include <cstring>

namespace j2534sim {

namespace {
const char kDeviceName[] = "Kelvarin Vehicle Simulator";

// Writes at most 79 characters and a terminator, so the target needs room for 80 bytes. Longer
// text is cut.
void copyText(char* out, const std::string& s) {
    size_t n = std::min<size_t>(s.size(), 79);
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

// The loop ends when either text does, and the last comparison is true only if both ended
// together, so a mere prefix of the name does not match. The casts keep negative char values away
// from tolower, where they would be undefined.
bool sameTextNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}
} // namespace

Device::Device(bool api0404)
    : m_api0404(api0404), m_epoch(std::chrono::steady_clock::now()),
      m_scheduler(std::make_unique<Scheduler>()) {}

Device::~Device() = default;

// All scheduler times and deadlines use this clock. It is steady, so changes to the system time
// don't move them.
uint64_t Device::nowUs() const {
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - m_epoch)
                        .count());
}

// With an unchanged identity the call returns early and the passed scenario and cleared list are
// ignored. Otherwise the order matters: pending events go before the vehicle is replaced, and
// m_scenario is stored first because the new vehicle is built from the member, not from the
// argument.
void Device::setScenario(const Scenario& scenario, const std::string& identity,
                         const std::vector<uint32_t>& cleared) {
    Lock lock(m_mutex);
    if (m_scenario && identity == m_identity)
        return;
    m_scheduler->clear();
    m_scenario = scenario;
    m_identity = identity;
    m_callCounts.clear();
    m_readCalls = 0;
    m_vehicle = std::make_unique<Vehicle>(*m_scenario, *m_scheduler);
    m_vehicle->onEcuFrame = [this](const CanFrame& f) { onEcuFrame(f); };
    m_vehicle->onEcuMessage = [this](const BusMessage& m) { onEcuMessage(m); };
    m_vehicle->applyCleared(cleared);
    // Attached after applyCleared, so codes restored from an earlier session are not reported back
    // as newly cleared.
    m_vehicle->onCodesCleared = [this] {
        if (onCodesCleared)
            onCodesCleared(m_vehicle->clearedEcus());
    };
}

bool Device::isOpen() const {
    Lock lock(m_mutex);
    return m_open;
}

// Each function has its own counter, which also advances when no fault applies. A fault skips the
// first `after` calls and then covers `times` calls, or all later ones if times is 0. With after 2
// and times 1 only call 3 fails. The first matching entry wins.
std::optional<CallFault> Device::takeCallFault(const std::string& function) {
    Lock lock(m_mutex);
    uint32_t n = ++m_callCounts[function]; // this call's number, from 1
    if (!m_scenario)
        return std::nullopt;
    for (const CallFault& f : m_scenario->callFaults) {
        if (f.function != function || n <= f.after)
            continue;
        if (f.times == 0 || n <= f.after + f.times)
            return f;
    }
    return std::nullopt;
}

// For callers that don't hold the lock. Methods in this class that already hold it must use error
// instead, as the mutex is not recursive.
long Device::fail(long status, const std::string& text) {
    Lock lock(m_mutex);
    return error(status, text);
}

// Expects the lock to be held. A text set in the scenario replaces every specific one; without it
// an empty text falls back to the description of the status. Returning the status lets callers
// write "return error(...)".
long Device::error(long status, const std::string& text) {
    if (m_scenario && !m_scenario->lastErrorText.empty())
        m_lastError = m_scenario->lastErrorText;
    else
        m_lastError = text.empty() ? statusDescription(status) : text;
    return status;
}

// Leaves m_lastError alone, so the text of an earlier failure can still be read after a successful
// call.
long Device::ok() {
    return STATUS_NOERROR;
}

// The map owns the channel, so the pointer is good only until a disconnect or close. After
// anything that releases the lock it has to be looked up again.
Channel* Device::channel(J2534_ULONG id) {
    auto it = m_channels.find(uint32_t(id));
    return it == m_channels.end() ? nullptr : it->second.get();
}

// Needs the lock. The events run inside this call, so their handlers must not lock the device
// mutex again.
void Device::advance() {
    m_scheduler->runUntil(nowUs());
}

// Sleeps until timeUs or the next scheduled event, whichever is earlier: with a deadline at 500000
// and an event at 120000 it wakes for the event. It may also return early after a notification or
// a spurious wake-up, so callers must run advance and test their condition again in a loop. The
// lock is released only while sleeping.
void Device::waitUntil(Lock& lock, uint64_t timeUs) {
    uint64_t wake = timeUs;
    if (auto next = m_scheduler->nextTime())
        wake = std::min(wake, *next);
    uint64_t now = nowUs();
    if (wake > now)
        m_changed.wait_for(lock, std::chrono::microseconds(wake - now));
}

// Ends the session but keeps the vehicle object, scenario and call counters for the next open.
// Channel ids are not reset either, so a reader still waiting on an old id can't pick up a channel
// of a later session.
void Device::closeAll() {
    m_channels.clear();
    m_scheduler->clear();
    if (m_vehicle)
        m_vehicle->resetBus();
    m_programmingVoltage.clear();
    m_open = false;
}

long Device::open(const void* name, J2534_ULONG* deviceId) {
    Lock lock(m_mutex);
    if (!deviceId)
        return error(ERR_NULL_PARAMETER, "pDeviceID is NULL");
    if (m_open)
        return error(ERR_DEVICE_IN_USE, "The device is already open");
    // A null or empty name means the default device; any other must equal the device name,
    // ignoring case.
    const char* n = static_cast<const char*>(name);
    if (n && *n && !sameTextNoCase(n, kDeviceName))
        return error(ERR_DEVICE_NOT_CONNECTED, std::string("No device named ") + n);
    if (!m_scenario || !m_vehicle)
        return error(ERR_FAILED, "No vehicle scenario is configured");
    // Brings the scheduler up to the present before the session starts, so events that fell due
    // while the device was closed don't run during it.
    m_scheduler->runUntil(nowUs());
    m_open = true;
    *deviceId = kDeviceId;
    return ok();
}

long Device::close(J2534_ULONG deviceId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    if (!m_open || deviceId != kDeviceId)
        return error(ERR_INVALID_DEVICE_ID, "Invalid device id");
    closeAll();
    // Wakes reads and writes that are waiting, so they find their channel gone and return instead
    // of sleeping on to their next wake-up.
    m_changed.notify_all();
    return ok();
}

// Checks run from the device to the protocol, flags, baud rate and pins, and the first failure
// decides the status. The channel is created, and channelId written, only after all have passed.
long Device::connect(J2534_ULONG deviceId, J2534_ULONG protocol, J2534_ULONG flags,
                     J2534_ULONG baud, J2534_ULONG* channelId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    if (!m_open || deviceId != kDeviceId)
        return error(ERR_INVALID_DEVICE_ID, "Invalid device id");
    if (!channelId)
        return error(ERR_NULL_PARAMETER, "pChannelID is NULL");
    // Has to precede the range check below: the SCI ids lie above ISO15765 and would otherwise be
    // reported as unknown.
    if (protocol >= SCI_A_ENGINE && protocol <= SCI_B_TRANS)
        return error(ERR_NOT_SUPPORTED, "SCI protocols are not supported by this device");
    if (protocol < J1850VPW || protocol > ISO15765)
        return error(ERR_INVALID_PROTOCOL_ID, "Unknown protocol id");
    // Starts at 0, so the J1850 protocols accept no connect flag at all.
    J2534_ULONG allowed = 0;
    if (protocol == CAN || protocol == ISO15765)
        allowed = CAN_29BIT_ID | CAN_ID_BOTH;
    else if (protocol == ISO9141 || protocol == ISO14230)
        allowed = ISO9141_NO_CHECKSUM | ISO9141_K_LINE_ONLY;
    if (flags & ~allowed)
        return error(ERR_INVALID_FLAGS, "Connect flags not valid for this protocol");
    if (!validBaud(uint32_t(protocol), uint32_t(baud)))
        return error(ERR_INVALID_BAUDRATE, "Baud rate not supported for this protocol");
    // A protocol can be open once. ISO9141 and ISO14230 exclude each other, and so do the two
    // J1850 protocols, while CAN and ISO15765 may be open side by side.
    for (const auto& [id, ch] : m_channels) {
        uint32_t p = ch->protocol();
        bool clash =
            p == protocol || (ch->isKline() && (protocol == ISO9141 || protocol == ISO14230)) ||
            ((p == J1850VPW || p == J1850PWM) && (protocol == J1850VPW || protocol == J1850PWM));
        if (clash)
            return error(ERR_CHANNEL_IN_USE, "The pins of this protocol are in use");
    }
    if ((protocol == ISO9141 || protocol == ISO14230) && !(flags & ISO9141_K_LINE_ONLY) &&
        !m_scenario->lLine)
        return error(ERR_NOT_SUPPORTED, "This device has no L line; use ISO9141_K_LINE_ONLY");
    uint32_t id = m_nextChannelId++;
    m_channels[id] =
        std::make_unique<Channel>(id, uint32_t(protocol), uint32_t(flags), uint32_t(baud));
    *channelId = id;
    return ok();
}

long Device::disconnect(J2534_ULONG channelId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    if (!m_channels.erase(uint32_t(channelId)))
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    m_changed.notify_all();
    return ok();
}

// Returns as soon as the requested number has arrived, the timeout has passed, or at once if the
// timeout is 0. Messages taken before an error status are still in msgs and counted in numMsgs,
// except when the channel disappears, which leaves the count at 0.
long Device::readMsgs(J2534_ULONG channelId, PASSTHRU_MSG* msgs, J2534_ULONG* numMsgs,
                      J2534_ULONG timeoutMs) {
    Lock lock(m_mutex);
    if (!channel(channelId))
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    if (!msgs || !numMsgs)
        return error(ERR_NULL_PARAMETER, "pMsg or pNumMsgs is NULL");
    const J2534_ULONG requested = *numMsgs;
    *numMsgs = 0;
    // Counts reads on all channels together, and only those whose arguments were valid.
    uint32_t call = ++m_readCalls;
    const ReadCountFault* countFault = nullptr;
    // There is no break, so the last matching entry wins. With after 2 and times 3 a fault covers
    // calls 3 to 5.
    for (const ReadCountFault& f : m_scenario->readCountFaults)
        if (call > f.after && (f.times == 0 || call <= f.after + f.times))
            countFault = &f;
    // Returns before anything is popped, so queued messages stay for the next read. With any other
    // count the messages are read as usual and only the reported number is replaced.
    if (countFault && countFault->count == 0)
        return ok(); // "success" with nothing in it
    const uint64_t deadline = nowUs() + uint64_t(timeoutMs) * 1000;
    J2534_ULONG count = 0;
    bool overflow = false;
    for (;;) {
        advance();
        // Looked up again on each pass because waitUntil releases the lock and another thread may
        // disconnect the channel meanwhile.
        Channel* ch = channel(channelId);
        if (!ch)
            return error(ERR_INVALID_CHANNEL_ID, "The channel was disconnected");
        // takeOverflow resets the channel's flag, so the result is gathered over all passes; a
        // plain assignment would forget an overflow seen in an earlier one.
        overflow = ch->takeOverflow() || overflow;
        while (count < requested && !ch->empty())
            msgs[count++] = ch->pop();
        if (count == requested || timeoutMs == 0 || nowUs() >= deadline)
            break;
        waitUntil(lock, deadline);
    }
    *numMsgs = countFault ? countFault->count : count;
    // An overflow outranks the other results, even when every requested message was delivered.
    if (overflow)
        return error(ERR_BUFFER_OVERFLOW, "Receive buffer overflowed; messages were lost");
    if (count == requested)
        return ok();
    // An empty read with a timeout gives ERR_TIMEOUT or ERR_BUFFER_EMPTY, as the scenario chooses.
    // A partial read further down is a timeout only if the caller allowed waiting time; with
    // timeout 0 it is a success.
    if (count == 0) {
        if (timeoutMs != 0 && m_scenario->emptyReadTimesOut)
            return error(ERR_TIMEOUT, "No message arrived within the timeout");
        return error(ERR_BUFFER_EMPTY, "Receive buffer empty");
    }
    if (timeoutMs != 0)
        return error(ERR_TIMEOUT, "Fewer messages than requested arrived within the timeout");
    return ok();
}

long Device::writeMsgs(J2534_ULONG channelId, const PASSTHRU_MSG* msgs, J2534_ULONG* numMsgs,
                       J2534_ULONG timeoutMs) {
    Lock lock(m_mutex);
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    if (!msgs || !numMsgs)
        return error(ERR_NULL_PARAMETER, "pMsg or pNumMsgs is NULL");
    const J2534_ULONG n = *numMsgs;
    *numMsgs = 0;
    // All messages are checked before the first is sent, so one bad message means that none of
    // them goes out.
    for (J2534_ULONG i = 0; i < n; ++i) {
        std::string why;
        if (long st = validateTx(*ch, msgs[i], why))
            return error(st, why);
    }
    if (n == 0)
        return ok();
    advance();
    // The lock is held through the whole loop, so first to last is an unbroken range that belongs
    // to this call alone, although the counter is shared by all channels.
    const uint64_t first = m_writeSequence + 1;
    for (J2534_ULONG i = 0; i < n; ++i)
        transmit(*ch, msgs[i], ++m_writeSequence);
    const uint64_t last = m_writeSequence;
    m_changed.notify_all();
    if (timeoutMs == 0) {
        *numMsgs = n; // queued
        return ok();
    }
    const uint64_t deadline = nowUs() + uint64_t(timeoutMs) * 1000;
    for (;;) {
        advance();
        ch = channel(channelId);
        if (!ch)
            return error(ERR_INVALID_CHANNEL_ID, "The channel was disconnected");
        if (ch->writesDone >= last || nowUs() >= deadline)
            break;
        waitUntil(lock, deadline);
    }
    // writesDone holds a sequence number, not a count per call. With first 5, last 7 and
    // writesDone 6 this gives 6 - 5 + 1 = 2 messages done. Capping at last leaves out later
    // writes, and the test against first avoids an unsigned underflow.
    J2534_ULONG done =
        ch->writesDone >= first ? J2534_ULONG(std::min(ch->writesDone, last) - first + 1) : 0;
    *numMsgs = done;
    if (done < n)
        return error(ERR_TIMEOUT, "Not every message was sent within the timeout");
    return ok();
}

long Device::startPeriodicMsg(J2534_ULONG channelId, const PASSTHRU_MSG* msg, J2534_ULONG* msgId,
                              J2534_ULONG intervalMs) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    if (!msg || !msgId)
        return error(ERR_NULL_PARAMETER, "pMsg or pMsgID is NULL");
    if (intervalMs < 5 || intervalMs > 65535)
        return error(ERR_INVALID_TIME_INTERVAL, "Periodic interval must be 5 to 65535 ms");
    std::string why;
    if (long st = validateTx(*ch, *msg, why))
        return error(st, why);
    if (ch->protocol() == ISO15765 && msg->DataSize > 12)
        return error(ERR_INVALID_MSG, "A periodic ISO 15765 message must fit one frame");
    if (ch->periodic.size() >= Channel::kMaxPeriodic)
        return error(ERR_EXCEEDED_LIMIT, "No more than 10 periodic messages a channel");
    // Periodic ids only count up within a channel, so an event still scheduled for a stopped
    // message can't match one started later.
    uint32_t id = ch->nextPeriodicId++;
    ch->periodic[id] = PeriodicMsg{*msg, uint32_t(intervalMs)};
    advance();
    // The event is set one interval ahead in microseconds: 100 ms means now + 100000.
    schedulePeriodic(ch->id(), id, nowUs() + uint64_t(intervalMs) * 1000);
    *msgId = id;
    return ok();
}

long Device::stopPeriodicMsg(J2534_ULONG channelId, J2534_ULONG msgId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    // Only the entry is removed here; the event already in the scheduler is not withdrawn.
    if (!ch->periodic.erase(uint32_t(msgId)))
        return error(ERR_INVALID_MSG_ID, "Invalid periodic message id");
    return ok();
}

long Device::startMsgFilter(J2534_ULONG channelId, J2534_ULONG type, const PASSTHRU_MSG* mask,
                            const PASSTHRU_MSG* pattern, const PASSTHRU_MSG* flow,
                            J2534_ULONG* filterId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    if (!mask || !pattern || !filterId)
        return error(ERR_NULL_PARAMETER, "pMaskMsg, pPatternMsg or pFilterID is NULL");
    std::string why;
    uint32_t id = 0;
    // flow may be null, since addFilter decides whether the filter type needs it. The id goes to
    // the caller only on success.
    if (long st = ch->addFilter(uint32_t(type), *mask, *pattern, flow, id, why))
        return error(st, why);
    *filterId = id;
    return ok();
}

long Device::stopMsgFilter(J2534_ULONG channelId, J2534_ULONG filterId) {
    Lock lock(m_mutex);
    advance(); // what happened on the bus until now comes first
    Channel* ch = channel(channelId);
    if (!ch)
        return error(ERR_INVALID_CHANNEL_ID, "Invalid channel id");
    if (ch->removeFilter(uint32_t(filterId)))
        return error(ERR_INVALID_FILTER_ID, "Invalid filter id");
    return ok();
}

long Device::setProgrammingVoltage(J2534_ULONG deviceId, J2534_ULONG pin, J2534_ULONG voltage) {
    Lock lock(m_mutex);
    if (!m_open || deviceId != kDeviceId)
        return error(ERR_INVALID_DEVICE_ID, "Invalid device id");
    static const J2534_ULONG pins[] = {0, 6, 9, 11, 12, 13, 14, 15};
    if (std::find(std::begin(pins), std::end(pins), pin) == std::end(pins))
        return error(ERR_PIN_INVALID, "Programming voltage is not available on this pin");
    // Switching off is valid on each listed pin. Pin 15 can otherwise only be shorted to ground,
    // and the other pins take 5000 to 20000 mV, both ends included.
    bool valid = voltage == VOLTAGE_OFF || (voltage == SHORT_TO_GROUND && pin == 15) ||
                 (voltage >= 5000 && voltage <= 20000 && pin != 15);
    if (!valid)
        return error(ERR_EXCEEDED_LIMIT, "Voltage out of range for this pin");
    // The map holds only pins that carry a voltage, so off and short to ground both remove the
    // entry.
    if (voltage == VOLTAGE_OFF || voltage == SHORT_TO_GROUND)
        m_programmingVoltage.erase(uint32_t(pin));
    else
        m_programmingVoltage[uint32_t(pin)] = uint32_t(voltage);
    return ok();
}

// The device id is checked only for the 04.04 interface; with 02.02 the versions can be read
// without an open device. Before a scenario is set, the texts come from a default Scenario.
long Device::readVersion(J2534_ULONG deviceId, char* firmware, char* dll, char* api) {
    Lock lock(m_mutex);
    if (m_api0404 && (!m_open || deviceId != kDeviceId))
        return error(ERR_INVALID_DEVICE_ID, "Invalid device id");
    if (!firmware || !dll || !api)
        return error(ERR_NULL_PARAMETER, "A version buffer is NULL");
    Scenario defaults;
    const Scenario& s = m_scenario ? *m_scenario : defaults;
    copyText(firmware, s.firmwareVersion);
    copyText(dll, s.dllVersion);
    copyText(api, m_api0404 ? "04.04" : "02.02");
    return ok();
}

long Device::getLastError(char* description) {
    Lock lock(m_mutex);
    // Returns the status directly, not through error, so that a null buffer does not overwrite the
    // text the caller wanted to read.
    if (!description)
        return ERR_NULL_PARAMETER;
    copyText(description, m_lastError);
    return ok();
}

} // namespace j2534sim

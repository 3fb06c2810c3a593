// What the tester does at the packet layer beyond answering single packets:
// whole split messages, its own stop-and-wait sender with retries, keep-alives,
// messages of its own on a schedule, and faults scripted per packet.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace testersim {

using Bytes = std::vector<std::uint8_t>;

struct PacketScript {
    // Off: the tester answers single packets at once, as before.
    bool enabled = false;
    // Payload bytes per packet of the tester's own messages; longer ones go split.
    std::size_t chunk = 200;
    // The tester's sender: how long it waits for an ACK, and its writes of one packet.
    std::chrono::milliseconds ackTimeout{400};
    int writes = 5;
    // Keep-alives the tester sends after this long without sending anything (0: none).
    std::chrono::milliseconds keepAlive{0};
    // A silence: from `silenceFrom` after the connection, for `silenceFor`, the
    // tester sends nothing, keep-alives included.
    std::chrono::milliseconds silenceFrom{0};
    std::chrono::milliseconds silenceFor{0};

    // Messages the tester sends on its own, each at its time after the connection.
    struct Timed {
        std::chrono::milliseconds at;
        Bytes message;
    };
    std::vector<Timed> unsolicited;

    // Faults of the tester's own packets, by their number in the order it first
    // writes them (from 1): the ACKs it sends are not counted.
    enum class Fault {
        Lost,      // the first write never reaches the line
        Corrupt,   // the first write goes with a wrong check sequence
        Duplicate, // every write goes twice
        Reorder,   // goes after the packet behind it in the same message
    };
    std::map<int, Fault> outgoing;
    // ACKs the tester does not send, by the number of the packet asking for one
    // (from 1, each write of the link's counted).
    std::vector<int> lostAcks;
};

} // namespace testersim

// net_pump.h -- the tests' wait for sockets: every machine pumped in turn
// until the condition holds, for a good while at most.
#pragma once

#include <unistd.h>

#include <functional>
#include <vector>

#include "platform/net/net_session.h"

inline bool net_PumpUntil(const std::function<bool()>& done, const std::vector<NetSession*>& machines) {
    for (int i = 0; i < 2000; ++i) {
        for (NetSession* m : machines) m->Pump();
        if (done()) return true;
        usleep(500);
    }
    return false;
}

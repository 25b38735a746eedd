// The whole simulated phone side in one object, for the runner and the tests: one call log, the
// host activity and the ad plug-in recording into it, and installing them as the process's host.
#pragma once

#include "host/NativeMethods.h"
#include "host/sim/CallLog.h"
#include "host/sim/SimulatedAdPlugin.h"
#include "host/sim/SimulatedHost.h"

namespace vp::host {

class SimulatedPhone {
public:
    // The host's callbacks go to `natives`, the table the game registers its handlers in.
    explicit SimulatedPhone(NativeMethods& natives = NativeMethods::shared());
    // Uninstalls whatever of it is still installed.
    ~SimulatedPhone();
    SimulatedPhone(const SimulatedPhone&) = delete;
    SimulatedPhone& operator=(const SimulatedPhone&) = delete;

    // Makes host and ads the process's host activity and ad plug-in (HostServices).
    void install();
    void uninstall();

    CallLog log;
    SimulatedHost host;
    SimulatedAdPlugin ads;
};

}  // namespace vp::host

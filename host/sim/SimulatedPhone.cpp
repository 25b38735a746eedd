// The simulated phone side: wiring of the log, host and plug-in, and their installation.
#include "host/sim/SimulatedPhone.h"

#include "host/HostServices.h"

namespace vp::host {

SimulatedPhone::SimulatedPhone(NativeMethods& natives) : host(log, natives), ads(log) {}

SimulatedPhone::~SimulatedPhone() {
    uninstall();
}

void SimulatedPhone::install() {
    installHostActivity(&host);
    installAdPlugin(&ads);
}

void SimulatedPhone::uninstall() {
    if (&hostActivity() == &host)
        installHostActivity(nullptr);
    if (&adPlugin() == &ads)
        installAdPlugin(nullptr);
}

}  // namespace vp::host

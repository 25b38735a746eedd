// The module's process-wide state started afresh, as a newly started app process finds it, and
// let go at the end: one sequence shared by the runner and the game harness, so that state
// added later is reset in both.
#pragma once

namespace vp::host {
class AdPlugin;
class HostActivity;
}  // namespace vp::host

// Drops the store instance (it reopens in the writable folder on first use), puts every global
// back to its load-time value, clears the native-method table, resets the bridge, then
// installs `host` and `ads` as the process's host side and wires the bridge to them. Both must
// outlive the process (until endModuleProcess).
void startFreshModuleProcess(vp::host::HostActivity& host, vp::host::AdPlugin& ads);

// Disconnects the module from its host before teardown: no native method answers any more, the
// bridge forgets host and plug-in, and scene replacement runs without the game's hook. The host
// side stays installed until its owner uninstalls it; the store stays open.
void endModuleProcess();

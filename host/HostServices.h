// Which host the process talks to: installed at start-up (the desktop simulation, the JNI host,
// a test's simulation) and read by the game's bridge. Nothing is owned; the installer keeps the
// objects alive while they are installed. With nothing installed, the host has no methods and
// the plug-in no ads, so the game runs on without a phone around it.
#pragma once

#include "host/AdPlugin.h"
#include "host/HostActivity.h"

namespace vp::host {

// Null restores the absent host / absent plug-in.
void installHostActivity(HostActivity* activity);
void installAdPlugin(AdPlugin* plugin);

HostActivity& hostActivity();
AdPlugin& adPlugin();

}  // namespace vp::host

// The installed host activity and ad plug-in, with the absent ones as fallbacks.
#include "host/HostServices.h"

#include <atomic>

namespace vp::host {

namespace {

AbsentHostActivity absentActivity;
AbsentAdPlugin absentPlugin;
std::atomic<HostActivity*> installedActivity{nullptr};
std::atomic<AdPlugin*> installedPlugin{nullptr};

}  // namespace

void installHostActivity(HostActivity* activity) {
    installedActivity.store(activity);
}
void installAdPlugin(AdPlugin* plugin) {
    installedPlugin.store(plugin);
}

HostActivity& hostActivity() {
    HostActivity* activity = installedActivity.load();
    return activity ? *activity : absentActivity;
}

AdPlugin& adPlugin() {
    AdPlugin* plugin = installedPlugin.load();
    return plugin ? *plugin : absentPlugin;
}

}  // namespace vp::host

// The installed host: absent fallbacks and installed implementations.
#include <gtest/gtest.h>

#include "host/HostServices.h"
#include "host/sim/SimulatedAdPlugin.h"
#include "host/sim/SimulatedHost.h"
#include "host/sim/SimulatedPhone.h"

namespace vp::host {
namespace {

// Checks the process-wide slots behind hostActivity() and adPlugin(). Each test fills or empties
// them and then calls through the accessors. With null installed, an accessor still returns a
// usable object, whose answers mean a missing method or no ad. The slots hold the address of what
// was installed and outlive a test, so a test must leave none of its local objects in them.
TEST(HostServices, WithNothingInstalledEveryHostMethodIsMissingAndNoAdIsAvailable) {
    installHostActivity(nullptr);
    installAdPlugin(nullptr);
    const std::string cls = SimulatedHost::defaultClassPath();
    for (const HostMethod& m : kHostMethods) {
        EXPECT_FALSE(hostActivity().hasStaticMethod(cls, m));
    }
    EXPECT_EQ(hostActivity().callStaticBoolean(cls, {"showApplovinFullAd", "()Z"}), std::nullopt);
    EXPECT_FALSE(hostActivity().callStaticVoid(cls, {"showExitPop", "()V"}));
    EXPECT_FALSE(adPlugin().isAvailable("gameover"));
    EXPECT_EQ(adPlugin().getBannerHeight("home"), 0.0f);
}

TEST(HostServices, InstalledImplementationsAreTheOnesCalled) {
    CallLog log;
    NativeMethods natives;
    SimulatedHost host(log, natives);
    SimulatedAdPlugin ads(log);
    installHostActivity(&host);
    installAdPlugin(&ads);
    EXPECT_TRUE(hostActivity().callStaticVoid(host.classPath(), {"showExitPop", "()V"}));
    adPlugin().show("gameover");
    installHostActivity(nullptr);
    installAdPlugin(nullptr);
    EXPECT_FALSE(hostActivity().callStaticVoid(host.classPath(), {"showExitPop", "()V"}));
    // The plugin is uninstalled by now, so this call must add no second entry to the log compared
    // below.
    adPlugin().show("gameover");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"showExitPop", "AdMob.show gameover"}));
}

TEST(HostServices, SimulatedPhoneInstallsItselfUntilItIsGone) {
    NativeMethods natives;
    {
        SimulatedPhone phone(natives);
        phone.install();
        const std::string cls = phone.host.classPath();
        EXPECT_TRUE(hostActivity().callStaticVoid(cls, {"BannerLoad", "()V"}));
        adPlugin().cache("home");
        EXPECT_EQ(phone.log.lines(), (std::vector<std::string>{"BannerLoad", "AdMob.cache home"}));

        SimulatedPhone later(natives);
        later.install();
        // later has taken the slots over, so phone must see that the installed host is not its own
        // and leave it alone.
        phone.uninstall();
        EXPECT_EQ(&hostActivity(), &later.host) << "uninstalling leaves another phone in place";
    }
    // Nobody called later.uninstall(), so the fallback answering here shows that destruction
    // empties the slots.
    EXPECT_FALSE(
        hostActivity().hasStaticMethod(SimulatedHost::defaultClassPath(), {"BannerLoad", "()V"}));
    EXPECT_FALSE(adPlugin().isAvailable("home"));
}

}  // namespace
}  // namespace vp::host

// The monkey's host thread: native-method calls at random moments until stopped.
#include "tools/monkey/HostThread.h"

#include <chrono>
#include <random>

#include "host/NativeMethods.h"

namespace monkey {

// The old thread is joined first because assigning to a std::thread that is still joinable
// terminates the program. stop_ is cleared after that join, or the new loop would end at once.
// calls_ is not reset, so the count runs on over several starts.
void HostThread::start(uint64_t seed) {
    stop();
    stop_ = false;
    thread_ = std::thread([this, seed] {
        static const char* const kVoid[] = {"rewardAdSuccessCallback",
                                            "rewardAdFailedCallback",
                                            "resetviewscale1",
                                            "volumeOff",
                                            "volumeOn",
                                            "saveShareCallback"};
        std::mt19937_64 random(seed);
        vp::host::NativeMethods& natives = vp::host::NativeMethods::shared();
        while (!stop_.load()) {
            // Rolls 0 to 5 index kVoid directly, so a name added there needs a wider roll and new
            // numbers for the two cases below.
            const unsigned roll = static_cast<unsigned>(random() % 8);
            if (roll == 6)
                natives.callFloat("resetviewscale", static_cast<float>(random() % 200));
            else if (roll == 7)
                natives.callString(random() % 2 ? "initScaleVal" : "initStartApp");
            else
                natives.callVoid(kVoid[roll]);
            ++calls_;
            // Now a burst, now a pause of up to a few frames.
            std::this_thread::sleep_for(
                std::chrono::microseconds(random() % 4 == 0 ? random() % 50000 : random() % 2000));
        }
    });
}

// The flag is read once per round, so this can wait out a sleep of up to 50 ms. Calling it twice,
// or before start, does nothing more.
void HostThread::stop() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

}  // namespace monkey

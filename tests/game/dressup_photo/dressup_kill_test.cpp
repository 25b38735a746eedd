// Writes that belong together, killed part-way: the dress-up's Done (the phase and the seven
// item tags) and an unlock (the variant made free and its category's tag) leave all of their
// keys or none on disk, whichever write the process is killed after.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/dressup_photo/DressupSteps.h"

namespace {

using namespace dressup_test;

constexpr int kOldTag = 9;  // saved before the visit, a value the scene never writes

std::string numbers(const std::vector<int>& values) {
    std::ostringstream out;
    for (int v : values)
        out << v << ' ';
    return out.str();
}

// Runs ACTION in a forked copy of this process, killed right after the store's write number
// WRITES (0: not killed), and returns what READ finds on disk afterwards, or why it could not.
std::string killedAfter(GameHarness& h, int writes, const std::function<void()>& action,
                        const std::function<std::string(const ve::KeyValueStore&)>& read) {
    pid_t child = fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        int n = 0;
        h.store().setWriteHook([&](const std::string&) {
            if (++n == writes)
                raise(SIGKILL);
        });
        action();
        _exit(writes > 0 ? 4 : 0);  // a kill that never came
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return "wait failed";
    if (writes > 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
        return "not killed (status " + std::to_string(status) + ")";
    if (writes == 0 && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        return "the child failed";
    ve::KeyValueStore after;
    if (!after.open(h.storePath()))
        return "store unreadable";
    return read(after);
}

class KilledWhileSaving : public testing::Test {
protected:
    void SetUp() override {
        launchToTitle(h);
        ASSERT_FALSE(HasFatalFailure());
        for (int c = 1; c <= 7; ++c)
            saved_keys::saveInt(saved_keys::dressupItemTag(c), kOldTag, h.store());
        view = openDressup(h, false);
        ASSERT_NE(view, nullptr);
    }
    GameHarness h;
    Dressup_View* view = nullptr;
};

TEST_F(KilledWhileSaving, DoneKeepsThePhaseAndEveryItemTagOrNone) {
    for (int c = 1; c <= 18; ++c)
        wear(h, view, c, 2);
    ASSERT_FLOAT_EQ(view->getDoneButton()->getScaleX(), 1);
    std::vector<int> none = {0}, all = {1};  // phase 4, then the seven tags
    for (int c = 1; c <= 7; ++c) {
        none.push_back(kOldTag);
        all.push_back(c >= 2 && c <= 4 && !partShown(view, c) ? 0 : Dressup_int[c]);
    }
    auto read = [](const ve::KeyValueStore& s) {
        std::vector<int> found = {s.getIntegerForKey(saved_keys::phaseDone(4))};
        for (int c = 1; c <= 7; ++c)
            found.push_back(s.getIntegerForKey(saved_keys::dressupItemTag(c)));
        return numbers(found);
    };
    auto done = [&] { h.tapNode(view->getDoneButton()); };
    for (int writes = 1; writes <= 8; ++writes)
        EXPECT_EQ(killedAfter(h, writes, done, read), numbers(none))
            << "killed after write " << writes;
    EXPECT_EQ(killedAfter(h, 0, done, read), numbers(all));
}

TEST_F(KilledWhileSaving, AnUnlockKeepsTheFreeVariantAndItsTagOrNeither) {
    constexpr int kCat = 3;
    constexpr int kLocked = 1;
    toCategory(h, view, kCat);
    tapThumbnail(h, view, kLocked);
    ASSERT_EQ(view->getApplyButton()->getTag(), Dressup_View::kTagLocked);
    tapApply(h, view);
    ASSERT_TRUE(view->isCountdownRunning());
    auto read = [](const ve::KeyValueStore& s) {
        std::string text =
            s.getBoolForKey(saved_keys::dressupUnlocked(kCat, kLocked)) ? "free" : "locked";
        text += " tag ";
        text += std::to_string(s.getIntegerForKey(saved_keys::dressupItemTag(kCat)));
        return text;
    };
    auto countdown = [&] {
        for (int f = 0; f < 31 * 60 && view->isCountdownRunning(); ++f)
            h.frames(1);
    };
    const std::string none = "locked tag " + std::to_string(kOldTag);
    for (int writes = 1; writes <= 2; ++writes)
        EXPECT_EQ(killedAfter(h, writes, countdown, read), none) << "killed after write " << writes;
    EXPECT_EQ(killedAfter(h, 0, countdown, read), "free tag " + std::to_string(kLocked));
}

}  // namespace

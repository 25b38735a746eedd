// The writable folder taken away from under a running game: the share's capture and the photo
// shoot's photo fail with a log line and their scene stays usable, and the store reports each
// flush it cannot make. The folder is made read-only (and, for a root user whom permissions do
// not stop, immutable together with the store's files); where neither holds, the tests skip.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/widgets/MenuItem.h"
#include "game/app/GameGlobals.h"
#include "game/app/SavedKeys.h"
#include "game/phases/dressup_photo/Photo_shoot.h"
#include "game/phases/spa_makeup/spa_View.h"
#include "game/services/SettingPanel.h"
#include "tests/game/faults/FaultSteps.h"

namespace {

using namespace faults_test;
namespace fs = std::filesystem;

bool setImmutable(const std::string& path, bool on) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

bool canCreateIn(const std::string& folder) {
    const std::string probe = folder + "probe.tmp";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Takes the folder's writing away for its lifetime.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::string folder, std::vector<std::string> files)
        : folder_(std::move(folder)), files_(std::move(files)) {
        ::chmod(folder_.c_str(), 0555);
        if (!canCreateIn(folder_)) {
            works_ = true;
            return;
        }
        // Root: the store's open files too, so its writes fail as they would on a phone.
        for (const std::string& f : files_)
            if (fs::exists(f) && setImmutable(f, true))
                immutable_.push_back(f);
        if (setImmutable(folder_, true))
            immutable_.push_back(folder_);
        works_ = !canCreateIn(folder_);
        storeRefused_ = works_ && immutable_.size() > 1;
    }
    ~UnwritableFolder() {
        for (const std::string& f : immutable_)
            setImmutable(f, false);
        ::chmod(folder_.c_str(), 0755);
    }
    // Nothing can be created in the folder.
    bool works() const { return works_; }
    // The store's own files refuse writes as well.
    bool storeRefused() const { return storeRefused_; }

private:
    std::string folder_;
    std::vector<std::string> files_;
    std::vector<std::string> immutable_;
    bool works_ = false;
    bool storeRefused_ = false;
};

class Unwritable : public testing::Test {
protected:
    void SetUp() override { launchToTitle(h); }
    void takeFolderAway() {
        h.store().flush();
        const std::string db = h.storePath();
        folder_ = std::make_unique<UnwritableFolder>(h.writablePath(),
                                                     std::vector<std::string>{db, db + "-wal"});
        if (!folder_->works())
            GTEST_SKIP() << "the writable folder cannot be made unwritable here";
        // Each file the game fails to write is reported by the file layer.
        h.expectErrorLog("cannot create " + h.writablePath());
        if (folder_->storeRefused())
            h.expectErrorLog("flush failed");
    }
    // The store reports a flush it could not make, and keeps the value for this run.
    void expectStoreReports() {
        if (!folder_->storeRefused())
            return;
        EXPECT_FALSE(saved_keys::saveInt(saved_keys::phaseDone(4), 1, h.store()));
        EXPECT_GE(h.countLogs("flush failed"), 1u);
        EXPECT_EQ(h.store().getIntegerForKey(saved_keys::phaseDone(4)), 1);
    }

    GameHarness h;
    std::unique_ptr<UnwritableFolder> folder_;
};

TEST_F(Unwritable, TheShareCaptureFailsTheShareEndsAndThePanelStaysUsable) {
    ve::Director::getInstance()->replaceScene(spa_View::createScene());
    h.frames(1);
    auto* spa = running<spa_View>(h);
    ASSERT_NE(spa, nullptr);
    if (!h.enableDrawing())
        GTEST_SKIP() << "no headless GL context: without drawing every capture fails anyway";
    takeFolderAway();
    if (IsSkipped())
        return;
    h.expectErrorLog("screen capture into Saved_Image.png failed; share cancelled");
    SettingPanel* panel = spa->getSettingPanel();
    h.tapNode(panel->getButton(SettingPanel::kMenuButton));
    h.advance(0.6f);
    h.takeHostCalls();
    h.tapNode(panel->getButton(SettingPanel::kShareButton));
    h.advance(0.3f);

    EXPECT_EQ(h.countLogs("screen capture into Saved_Image.png failed; share cancelled"), 1u);
    EXPECT_FALSE(isShareRunning);
    EXPECT_TRUE(panel->isVisible());
    const std::vector<std::string> calls = h.takeHostCalls();
    EXPECT_EQ(countMethod(calls, "sharePhoto"), 0u);
    EXPECT_EQ(countCalls(calls, "hideLoadingBar"), 1u);
    expectStoreReports();
    // Still usable: the map button leads to the map.
    h.advance(1.0f);
    h.tapNode(panel->getButton(SettingPanel::kMapButton));
    h.advance(1.1f);
    EXPECT_NE(running<Level_Screen>(h), nullptr);
}

TEST_F(Unwritable, ThePhotoFailsNothingIsShownAndTheShootGoesOn) {
    ve::Director::getInstance()->replaceScene(Photo_shoot::createScene());
    h.frames(1);
    ASSERT_NE(running<Photo_shoot>(h), nullptr);
    h.advance(1.0f);
    takeFolderAway();
    if (IsSkipped())
        return;
    const std::string line = std::string("the photo could not be saved as ") +
                             Photo_shoot::kPhotoFile + "; nothing shown";
    h.expectErrorLog(line);
    const ve::Vec2 camera{Photo_shoot::kCameraButtonX, Photo_shoot::kButtonY};
    const ve::Vec2 backdrop{Photo_shoot::kBackdropButtonX, Photo_shoot::kButtonY};
    h.tap(camera);
    h.advance(1.0f);
    EXPECT_EQ(h.countLogs(line), 1u);
    EXPECT_FALSE(fs::exists(Photo_shoot::photoPath()));
    EXPECT_EQ(h.findByName(Photo_shoot::kPhotoName), nullptr) << "no photo shown";

    // The shoot goes on: the backdrop button changes the backdrop, the camera answers again.
    const std::vector<ve::Sprite*> before = h.findAll<ve::Sprite>();
    std::vector<std::string> imagesBefore;
    for (ve::Sprite* s : before)
        imagesBefore.push_back(s->getFileName());
    h.tap(backdrop);
    h.advance(0.6f);
    std::vector<std::string> imagesAfter;
    for (ve::Sprite* s : h.findAll<ve::Sprite>())
        imagesAfter.push_back(s->getFileName());
    EXPECT_NE(imagesBefore, imagesAfter) << "the backdrop button still works";
    h.tap(camera);
    h.advance(1.0f);
    EXPECT_EQ(h.countLogs(line), 2u);
    expectStoreReports();
}

}  // namespace

// Compiled into every test binary: gives the tests the source, build and asset folders of this
// build in VP_SOURCE_DIR, VP_BUILD_DIR and VP_ASSET_DIR, unless the environment already names them.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        ::setenv("VP_SOURCE_DIR", VP_TEST_SOURCE_DIR, 0);
        ::setenv("VP_BUILD_DIR", VP_TEST_BUILD_DIR, 0);
        ::setenv("VP_ASSET_DIR", VP_TEST_BUILD_DIR "/assets", 0);
    }
};

const TestEnvironment environment;

}  // namespace

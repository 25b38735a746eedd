// The consumer: a scene-graph node and its child placed through the installed engine headers,
// an installed art-set image read by the engine, and the installed module library loaded with
// its one entry point. Exit status 0 when all hold.
#include <dlfcn.h>

#include <cstdio>
#include <optional>

#include "engine/base/ImageInfo.h"
#include "engine/core/Node.h"

int main() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        failures += ok ? 0 : 1;
    };

    ve::Node* parent = ve::Node::create();
    ve::Node* child = ve::Node::create();
    parent->retain();
    parent->addChild(child);
    child->setPosition(ve::Vec2(10, 20));
    check(parent->getChildrenCount() == 1 && child->getPosition().x == 10,
          "a node tree from the engine");
    parent->release();

    const std::optional<ve::Size> size = ve::readPngSize(ASSET_DIR "/Default1.png");
    check(size && size->width == 640 && size->height == 1136,
          "the art set's splash, Default1.png, is 640 x 1136");

    void* module = dlopen(MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    check(module && dlsym(module, "JNI_OnLoad"), "libvelvet_module.so exports JNI_OnLoad");
    if (!module)
        std::printf("%s\n", dlerror());
    return failures == 0 ? 0 : 1;
}

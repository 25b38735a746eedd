// The application base class: the engine calls its hooks at launch, on the way to the
// background and back, and asks it for the GL context attributes. openURL goes through an
// opener installed by the runner (or the harness).
#pragma once

#include <functional>
#include <string>

#include "engine/core/GLView.h"

namespace ve {

class Application {
public:
    using UrlOpener = std::function<bool(const std::string& url)>;

    // The newest application constructed becomes the instance.
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Null when no application exists.
    static Application* getInstance();

    // Before the GL view exists: call GLView::setGLContextAttrs here.
    virtual void initGLContextAttrs() {}
    // Once per process: build the first scene. False aborts the launch.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Opens a URL with the installed opener; true when something opened it. Without an
    // opener it logs and returns false.
    virtual bool openURL(const std::string& url);
    // The process-wide opener (runner: desktop or headless; harness: a recorder).
    static void setUrlOpener(UrlOpener opener);
};

}  // namespace ve

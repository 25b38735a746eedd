// Application: the instance registry and the URL opener hook.
#include "engine/core/Application.h"

#include "engine/base/Log.h"

namespace ve {

namespace {
// Tracks the current application and passes URLs to an installed opener, which is stored apart
// from any instance and so can be set before one exists.
Application* gInstance = nullptr;

Application::UrlOpener& urlOpener() {
    static Application::UrlOpener opener;
    return opener;
}
}  // namespace

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    // If A and then B were constructed, destroying A leaves B as the instance.
    if (gInstance == this)
        gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

bool Application::openURL(const std::string& url) {
    const UrlOpener& opener = urlOpener();
    if (!opener) {
        VE_LOGW("app", "no URL opener installed; not opened: %s", url.c_str());
        return false;
    }
    return opener(url);
}

void Application::setUrlOpener(UrlOpener opener) {
    urlOpener() = std::move(opener);
}

}  // namespace ve

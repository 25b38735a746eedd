// The recording URL opener's shared state and its open function.
#include "engine/platform/RecordingUrlOpener.h"

namespace ve {

// Hands out a callable that logs each URL and decides whether the open succeeds. The callable and
// the recorder share one mutex-guarded state, so failure settings changed later also affect
// callables already handed out.
RecordingUrlOpener::RecordingUrlOpener() : state_(std::make_shared<State>()) {}

UrlOpener::Function RecordingUrlOpener::function() const {
    return [state = state_](const std::string& url) {
        std::lock_guard lock(state->mutex);
        state->attempts.push_back(url);
        // The predicate runs with the mutex held, so it must not call back into this recorder; it
        // is skipped while failing is set.
        bool fails = state->failing || (state->failWhen && state->failWhen(url));
        if (!fails)
            state->opened.push_back(url);
        return !fails;
    };
}

std::vector<std::string> RecordingUrlOpener::opened() const {
    std::lock_guard lock(state_->mutex);
    return state_->opened;
}

std::vector<std::string> RecordingUrlOpener::attempts() const {
    std::lock_guard lock(state_->mutex);
    return state_->attempts;
}

void RecordingUrlOpener::setFailing(bool failing) {
    std::lock_guard lock(state_->mutex);
    state_->failing = failing;
}

void RecordingUrlOpener::setFailingWhen(std::function<bool(const std::string&)> predicate) {
    std::lock_guard lock(state_->mutex);
    state_->failWhen = std::move(predicate);
}

void RecordingUrlOpener::clear() {
    std::lock_guard lock(state_->mutex);
    // Only the records go; the failure settings stay in force.
    state_->opened.clear();
    state_->attempts.clear();
}

}  // namespace ve

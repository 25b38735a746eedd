// Finding the host activity's classes by class path from any thread. FindClass on a thread the
// VM did not start (the game thread, attached later) sees only the system classes on Android,
// so the class loader of the host class is kept when the library is loaded, and a class that
// FindClass misses is asked of that loader.
#pragma once

#include <jni.h>

#include <string>

namespace vp::host {

class HostClassLookup {
public:
    // Keeps (as a global reference) the class loader that loaded `classPath`. Call from
    // JNI_OnLoad, where FindClass sees the app's classes. False, silently, when the class is
    // not found; the plain FindClass lookup is used then.
    static bool keepLoaderOf(JNIEnv* env, const char* classPath);

    // A local reference to the class at `classPath` ("org/example/App"), or null with no
    // exception pending.
    static jclass find(JNIEnv* env, const std::string& classPath);
};

}  // namespace vp::host

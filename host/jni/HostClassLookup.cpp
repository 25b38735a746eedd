// Class lookup by FindClass, then through the kept class loader of the host class.
#include "host/jni/HostClassLookup.h"

#include <mutex>

#include "host/jni/JniException.h"
#include "host/jni/JniStrings.h"

namespace vp::host {

namespace {

// Guards loader and loadClass as a pair, so that no reader combines one loader with the method of
// another.
std::mutex mutex;
// A local reference would end with the native call that made it and is bound to one thread; this
// one must serve later calls on other threads.
jobject loader = nullptr;  // global reference
jmethodID loadClass = nullptr;

// Installs a new loader (may be null) and returns the previous one for deletion.
jobject exchangeLoader(jobject next, jmethodID method) {
    std::lock_guard lock(mutex);
    jobject previous = loader;
    loader = next;
    loadClass = method;
    return previous;
}

}  // namespace

// Must run where FindClass can already see the class, since it is that class's loader that gets
// kept. On failure the loader kept earlier stays in place.
bool HostClassLookup::keepLoaderOf(JNIEnv* env, const char* classPath) {
    jclass cls = env->FindClass(classPath);
    if (!cls) {
        clearJavaException(env);
        return false;
    }
    jclass classClass = env->GetObjectClass(cls);
    jmethodID getClassLoader =
        env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject found = getClassLoader ? env->CallObjectMethod(cls, getClassLoader) : nullptr;
    // Most JNI calls are not allowed while an exception is pending, so it is cleared before the
    // next lookup.
    clearAndLogJavaException(env, "getClassLoader");
    jmethodID method = nullptr;
    if (found) {
        jclass loaderClass = env->GetObjectClass(found);
        method =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        clearAndLogJavaException(env, "ClassLoader.loadClass lookup");
        env->DeleteLocalRef(loaderClass);
    }
    jobject global = found && method ? env->NewGlobalRef(found) : nullptr;
    if (global) {
        // Swaps first and deletes afterwards, so the shared variable never names a deleted
        // reference.
        jobject previous = exchangeLoader(global, method);
        if (previous)
            env->DeleteGlobalRef(previous);
    }
    if (found)
        env->DeleteLocalRef(found);
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(cls);
    return global != nullptr;
}

// Returns a local reference that the caller must release, or null when neither route finds the
// class.
jclass HostClassLookup::find(JNIEnv* env, const std::string& classPath) {
    // On a thread attached from native code, FindClass searches the system loader, which does not
    // know the application's classes; the kept loader covers that case.
    jclass cls = env->FindClass(classPath.c_str());
    if (cls)
        return cls;
    clearJavaException(env);

    jobject keptLoader = nullptr;
    jmethodID method = nullptr;
    {
        std::lock_guard lock(mutex);
        // Taking a local reference under the lock keeps the loader alive here even if keepLoaderOf
        // replaces it and deletes the global one.
        if (loader)
            keptLoader = env->NewLocalRef(loader);
        method = loadClass;
    }
    if (!keptLoader)
        return nullptr;
    // ClassLoader.loadClass expects dots where FindClass takes slashes: "org/example/App" becomes
    // "org.example.App".
    std::string binaryName = classPath;
    for (char& c : binaryName)
        c = c == '/' ? '.' : c;
    jstring name = newJavaString(env, binaryName);
    if (name) {
        cls = static_cast<jclass>(env->CallObjectMethod(keptLoader, method, name));
        env->DeleteLocalRef(name);
    }
    // loadClass reports a missing class by throwing, and the returned value means nothing then.
    if (clearJavaException(env))
        cls = nullptr;
    env->DeleteLocalRef(keptLoader);
    return cls;
}

}  // namespace vp::host

// The Java VM pointer and per-thread attachment.
#include "host/jni/JavaVmHolder.h"

#include <atomic>

#include "engine/base/Log.h"

namespace vp::host {

namespace {

// Holds one VM pointer for the process and turns it into a JNIEnv for whichever thread asks. setVm
// has to run before currentThreadEnv can succeed, and the pointer is atomic because those two may
// run on different threads. A thread attached here notes the VM in its own thread-local record,
// whose destructor detaches it.
std::atomic<JavaVM*> theVm{nullptr};

// Detaches the thread at its end when this code attached it.
struct Attachment {
    // Stays null on a thread that was attached elsewhere, so that attachment is left alone when
    // the thread ends.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm)
            vm->DetachCurrentThread();
    }
};
thread_local Attachment attachment;

}  // namespace

void JavaVmHolder::setVm(JavaVM* vm) {
    theVm.store(vm);
}
JavaVM* JavaVmHolder::vm() {
    return theVm.load();
}

JNIEnv* JavaVmHolder::currentThreadEnv() {
    JavaVM* vm = theVm.load();
    if (!vm) {
        VE_LOGE("host", "no Java VM to call the host through");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_OK)
        return env;
#ifdef __ANDROID__
    JNIEnv** attachTo = &env;
#else
    void** attachTo = reinterpret_cast<void**>(&env);
#endif
    if (status == JNI_EDETACHED && vm->AttachCurrentThread(attachTo, nullptr) == JNI_OK) {
        attachment.vm = vm;
        return env;
    }
    // The status is GetEnv's, not AttachCurrentThread's: a failed attach is logged as
    // JNI_EDETACHED (-2).
    VE_LOGE("host", "cannot attach this thread to the Java VM (status %d)",
            static_cast<int>(status));
    return nullptr;
}

}  // namespace vp::host

// The process's Java VM, kept from JNI_OnLoad, and the JNIEnv of the calling thread: a thread
// the VM does not know yet (the game thread) is attached on first use and detached when it ends.
#pragma once

#include <jni.h>

namespace vp::host {

class JavaVmHolder {
public:
    static void setVm(JavaVM* vm);
    static JavaVM* vm();
    // Null, with an error in the log, when there is no VM or the thread cannot be attached.
    static JNIEnv* currentThreadEnv();
};

}  // namespace vp::host

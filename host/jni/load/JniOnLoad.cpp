// Entry point of libvelvet_host_jni.so: a JVM that loads the library hands over its VM and
// gets the native methods of the host activity registered.
#include <jni.h>

#include "host/jni/JniNatives.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return vp::host::onJniLoad(vm);
}

// The Java side of the native-method table: one JNI entry point per method of kNativeMethods,
// registered with RegisterNatives on the host activity class and dispatching to
// NativeMethods::shared(). Registering by table rather than by exported symbol names lets the
// class path stay a build setting.
#pragma once

#include <jni.h>

namespace vp::host {

// Registers every native method the class declares; a method it does not declare is logged and
// left out, so the others still work. Returns how many were registered (0 when the class is
// not found, which is logged).
int registerNativeMethods(JNIEnv* env, const char* classPath);

// What JNI_OnLoad does: keeps the VM and the host class's loader, registers the native methods on
// the build's host class (vp::settings::kHostClass) and returns the JNI version the library needs,
// or JNI_ERR when the VM gives no environment.
jint onJniLoad(JavaVM* vm);

}  // namespace vp::host

// Java exceptions left pending by a JNI call: cleared, and described in the log when they
// matter (a host method that threw); cleared silently when they only mean "not found".
#pragma once

#include <jni.h>

#include <string_view>

namespace vp::host {

// Clears a pending exception and logs "Java exception in WHERE: DESCRIPTION". False when
// nothing was pending.
bool clearAndLogJavaException(JNIEnv* env, std::string_view where);
// Clears a pending exception without a word. False when nothing was pending.
bool clearJavaException(JNIEnv* env);

}  // namespace vp::host

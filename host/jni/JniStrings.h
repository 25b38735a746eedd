// Strings across the JNI boundary: UTF-8 in the game, UTF-16 in Java. The conversion is done
// here rather than with the JVM's "modified UTF-8" calls, so a path with characters outside
// the basic plane reaches Java intact.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace vp::host {

// UTF-8 to UTF-16; every malformed byte sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local Java string, or null (with the JVM's exception pending) when out of memory.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The contents of a Java string; empty for null.
std::string javaStringToUtf8(JNIEnv* env, jstring string);

}  // namespace vp::host

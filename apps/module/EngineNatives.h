// The engine glue a phone port's Java side calls: static natives of our own class (its path a
// build setting) that create the module on the app's render thread and drive it there. Each
// refusal of ModuleRuntime becomes a Java exception (IllegalArgumentException for a bad
// argument, IllegalStateException for a call out of turn); the VM never sees a crash.
//
// The Java declarations, in the class at vp::settings::kEngineClass:
//   static native void create(int width, int height, String writableFolder, String assetFolder,
//                             boolean drawing);
//   static native void step(float seconds);
//   static native void touchBegan(int id, float x, float y);   // surface pixels, top-left origin
//   static native void touchMoved(int id, float x, float y);
//   static native void touchEnded(int id, float x, float y);
//   static native void backKey();
//   static native void pause();
//   static native void resume();
//   static native String sceneLayerName();
//   static native float[] sceneScale();                        // {x, y}
//   static native String storeText();
//   static native boolean isDrawing();
//   static native void destroy();
#pragma once

#include <jni.h>

namespace vp::module {

// Registers every native the class declares; a missing one is logged and left out. Returns how
// many were registered (0, logged, when the class is not found).
int registerEngineNatives(JNIEnv* env, const char* classPath);

}  // namespace vp::module

// Entry point of libvelvet_module.so, the one symbol it exports: the loading VM is kept, the
// host activity's natives are registered on the host class and the engine glue's on ours (whose
// create hands the game the host activity through JNI). A release build logs from Info up, as
// the runner does without --verbose: the debug lines are for debug builds.
#include <jni.h>

#include "apps/module/EngineNatives.h"
#include "engine/base/Log.h"
#include "host/jni/JniNatives.h"
#include "vp_settings.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#ifdef NDEBUG
    ve::Log::setMinLevel(ve::LogLevel::Info);
#endif
    const jint version = vp::host::onJniLoad(vm);
    if (version == JNI_ERR)
        return JNI_ERR;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), version) != JNI_OK)
        return JNI_ERR;
    vp::module::registerEngineNatives(env, vp::settings::kEngineClass);
    return version;
}

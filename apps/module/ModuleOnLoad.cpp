// Entry point of libvelvet_module.so, the one symbol it exports: the loading VM is kept, the
// host activity's natives are registered on the host class and the engine glue's on ours, and
// the game's bridge talks to the host activity through JNI from then on.
#include <jni.h>

#include "apps/module/EngineNatives.h"
#include "host/HostServices.h"
#include "host/jni/JavaVmHolder.h"
#include "host/jni/JniHostActivity.h"
#include "host/jni/JniNatives.h"
#include "vp_settings.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    const jint version = vp::host::onJniLoad(vm);
    if (version == JNI_ERR)
        return JNI_ERR;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), version) != JNI_OK)
        return JNI_ERR;
    // Lives as long as the process, as the library does (it is never unloaded).
    static vp::host::JniHostActivity host;
    vp::host::installHostActivity(&host);
    vp::module::registerEngineNatives(env, vp::settings::kEngineClass);
    return version;
}

// The fresh-process sequence of the module and its teardown counterpart.
#include "game/root/ModuleProcess.h"

#include "engine/core/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "game/app/GameGlobals.h"
#include "game/services/CommanBridge.h"
#include "host/HostServices.h"
#include "host/NativeMethods.h"

// Resets the module's process-wide state before connecting a host, and cuts that connection again
// at teardown. Order matters: the bridge's reset nulls its host and plug-in pointers, so setHost
// and setAdPlugin have to come after it.
void startFreshModuleProcess(vp::host::HostActivity& host, vp::host::AdPlugin& ads) {
    ve::KeyValueStore::destroyInstance();
    resetGameGlobals();
    vp::host::NativeMethods::shared().clear();
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->resetForNewProcess();
    vp::host::installHostActivity(&host);
    vp::host::installAdPlugin(&ads);
    bridge->setHost(&host);
    bridge->setAdPlugin(&ads);
}

void endModuleProcess() {
    vp::host::NativeMethods::shared().clear();
    // Besides host and plug-in, this drops the popup factory and puts fullAdCount back to 7.
    CommanBridge::getInstance()->resetForNewProcess();
    ve::Director::getInstance()->setReplaceSceneHook({});
}

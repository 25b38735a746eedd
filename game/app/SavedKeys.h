// Every key of the persistent store that the game reads or writes, spelled once, and the
// write-then-flush helpers the game uses for them (each saved change is made durable at once).
#pragma once

#include <cstdio>
#include <string>

#include "engine/platform/KeyValueStore.h"

namespace saved_keys {

inline constexpr const char* kGameLaunchFirstTime = "isGameLaunchFirstTime";
inline constexpr const char* kMusicOn = "isMusicOn";
inline constexpr const char* kSoundOn = "isSoundOn";
inline constexpr const char* kReviewCancel = "isReviewCancle";
inline constexpr const char* kAdScaleRatio = "AdScaleRatio";
inline constexpr const char* kRewardAd = "isRecievedVideoAd";
inline constexpr const char* kBestScore = "BestScore";
inline constexpr const char* kTotalChips = "Total_Chips";
inline constexpr const char* kPrvDay = "Prv_Day";
inline constexpr const char* kStartDay = "Start_Day";

// Values of "isRecievedVideoAd": nothing reported yet, reward granted, ad failed.
inline constexpr int kRewardPending = 0;
inline constexpr int kRewardGranted = 1;
inline constexpr int kRewardFailed = 2;

// "Which_Phase_Done_%d": 1 = phase n (1..5) is open on the map.
inline std::string phaseDone(int phase) {
    char key[32];
    std::snprintf(key, sizeof key, "Which_Phase_Done_%d", phase);
    return key;
}
// "Dressup_%d_%d": true = variant (0..18) of clothing category (0..18) is free to wear.
inline std::string dressupUnlocked(int category, int variant) {
    char key[32];
    std::snprintf(key, sizeof key, "Dressup_%d_%d", category, variant);
    return key;
}
// "Dressup_Item_Tag_%d": the last variant unlocked or finished with in a category (1..18).
inline std::string dressupItemTag(int category) {
    char key[32];
    std::snprintf(key, sizeof key, "Dressup_Item_Tag_%d", category);
    return key;
}

// Writes one value and flushes it; false (the store logs why) when the flush failed.
inline bool saveBool(const std::string& key, bool value,
                     ve::KeyValueStore& store = ve::KeyValueStore::getInstance()) {
    store.setBoolForKey(key, value);
    return store.flush();
}
inline bool saveInt(const std::string& key, int value,
                    ve::KeyValueStore& store = ve::KeyValueStore::getInstance()) {
    store.setIntegerForKey(key, value);
    return store.flush();
}
inline bool saveFloat(const std::string& key, float value,
                      ve::KeyValueStore& store = ve::KeyValueStore::getInstance()) {
    store.setFloatForKey(key, value);
    return store.flush();
}

}  // namespace saved_keys

// The static methods of the host activity that the game calls: names, JNI signatures and what
// they return. The desktop simulation offers exactly these; the bridge calls them by these names.
#pragma once

#include <array>
#include <string_view>

namespace vp::host {

enum class HostResult { Void, Boolean };

struct HostMethod {
    std::string_view name;
    std::string_view signature;
    HostResult result = HostResult::Void;
};

// Full-screen ads: true when an ad was shown.
inline constexpr HostMethod kShowApplovinFullAd{"showApplovinFullAd", "()Z", HostResult::Boolean};
inline constexpr HostMethod kShowStartAppFullAd{"showStartAppFullAd", "()Z", HostResult::Boolean};
// The host's own banner.
inline constexpr HostMethod kBannerLoad{"BannerLoad", "()V", HostResult::Void};
inline constexpr HostMethod kBannerUnLoad{"BannerUnLoad", "()V", HostResult::Void};
// Tells the player that no ad is available.
inline constexpr HostMethod kAdsNoDisplay{"Ads_No_Display", "()V", HostResult::Void};
inline constexpr HostMethod kShowExitPop{"showExitPop", "()V", HostResult::Void};
inline constexpr HostMethod kShowLoadingBar{"showLoadingBar", "()V", HostResult::Void};
// Takes the loading indicator down when a share ends before the share sheet (optional: a host
// without it is skipped, like every method).
inline constexpr HostMethod kHideLoadingBar{"hideLoadingBar", "()V", HostResult::Void};
// Opens the share sheet for the picture at the given path.
inline constexpr HostMethod kSharePhoto{"sharePhoto", "(Ljava/lang/String;)V", HostResult::Void};

inline constexpr std::array<HostMethod, 9> kHostMethods = {
    kShowApplovinFullAd, kShowStartAppFullAd, kBannerLoad,     kBannerUnLoad, kAdsNoDisplay,
    kShowExitPop,        kShowLoadingBar,     kHideLoadingBar, kSharePhoto,
};

// The known method of that name, or null.
constexpr const HostMethod* findHostMethod(std::string_view name) {
    for (const HostMethod& m : kHostMethods) {
        if (m.name == name)
            return &m;
    }
    return nullptr;
}

}  // namespace vp::host

// Storage and load-time values of the module-wide state.
#include "game/app/GameGlobals.h"

#include <algorithm>
#include <iterator>

#include "vp_settings.h"

int Which_char_Girl = 1;
int Dressup_int[20] = {};
int Blush_count = 0;
int EyeShadow_Count = 0;
int EyeBrow_Count = 0;
int EyeLash_Count = 0;
int Eyeball_count = 0;
int Lip_Count = 0;
int EyeLiner_Count = 0;
float MakeUpItemColor[20] = {};
float DressUpItemColor[20] = {};

int check_other_char_item[600] = {};
int check_other_char[10] = {};
int which_char_item[10] = {};

unsigned char isMusicOn = 1;
unsigned char isSoundOn = 1;
unsigned char isReviewRunning = 0;
unsigned char isPoppupOpen = 0;
unsigned char isShareRunning = 0;
unsigned char isFullAdDisplay = 0;

ve::Size screenSize{0, 0};
ve::Size CurscreenSize{0, 0};
helper_class* help_main_2 = nullptr;
helper_class* help_Level = nullptr;
helper_class* help_spa = nullptr;

const char* const AppActivityClassName = vp::settings::kHostClass;
const char* const REWARD_AD = "isRecievedVideoAd";

void clearMakeupCounters() {
    Eyeball_count = 0;
    Blush_count = 0;
    EyeBrow_Count = 0;
    EyeShadow_Count = 0;
    EyeLash_Count = 0;
    Lip_Count = 0;
}

void resetGameGlobals() {
    Which_char_Girl = 1;
    std::fill(std::begin(Dressup_int), std::end(Dressup_int), 0);
    Blush_count = EyeShadow_Count = EyeBrow_Count = EyeLash_Count = 0;
    Eyeball_count = Lip_Count = EyeLiner_Count = 0;
    std::fill(std::begin(MakeUpItemColor), std::end(MakeUpItemColor), 0.0f);
    std::fill(std::begin(DressUpItemColor), std::end(DressUpItemColor), 0.0f);
    std::fill(std::begin(check_other_char_item), std::end(check_other_char_item), 0);
    std::fill(std::begin(check_other_char), std::end(check_other_char), 0);
    std::fill(std::begin(which_char_item), std::end(which_char_item), 0);
    isMusicOn = 1;
    isSoundOn = 1;
    isReviewRunning = isPoppupOpen = isShareRunning = isFullAdDisplay = 0;
    screenSize = {0, 0};
    CurscreenSize = {0, 0};
    help_main_2 = help_Level = help_spa = nullptr;
}

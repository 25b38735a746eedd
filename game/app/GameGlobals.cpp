// Storage and load-time values of the module-wide state.
#include "game/app/GameGlobals.h"

#include "game/app/SavedKeys.h"
#include "vp_settings.h"

namespace {

// Every global with its load-time value.
struct ModuleState {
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
};

// The mutable globals live in one object so that resetGameGlobals() can restore them with a single
// assignment. A new one needs a member above and a reference below.
ModuleState state;

}  // namespace

// These names are aliases, not copies: writing Blush_count writes state.Blush_count. They stay
// bound through a reset, which changes the values and not the addresses.
int& Which_char_Girl = state.Which_char_Girl;
// A reference to the whole array keeps its length in the type, so sizeof and range-for still see
// 20 elements.
int (&Dressup_int)[20] = state.Dressup_int;
int& Blush_count = state.Blush_count;
int& EyeShadow_Count = state.EyeShadow_Count;
int& EyeBrow_Count = state.EyeBrow_Count;
int& EyeLash_Count = state.EyeLash_Count;
int& Eyeball_count = state.Eyeball_count;
int& Lip_Count = state.Lip_Count;
int& EyeLiner_Count = state.EyeLiner_Count;
float (&MakeUpItemColor)[20] = state.MakeUpItemColor;
float (&DressUpItemColor)[20] = state.DressUpItemColor;

int (&check_other_char_item)[600] = state.check_other_char_item;
int (&check_other_char)[10] = state.check_other_char;
int (&which_char_item)[10] = state.which_char_item;

unsigned char& isMusicOn = state.isMusicOn;
unsigned char& isSoundOn = state.isSoundOn;
unsigned char& isReviewRunning = state.isReviewRunning;
unsigned char& isPoppupOpen = state.isPoppupOpen;
unsigned char& isShareRunning = state.isShareRunning;
unsigned char& isFullAdDisplay = state.isFullAdDisplay;

ve::Size& screenSize = state.screenSize;
ve::Size& CurscreenSize = state.CurscreenSize;
// A reference to the pointer itself, so assigning to the name changes the pointer held in state.
helper_class*& help_main_2 = state.help_main_2;
helper_class*& help_Level = state.help_Level;
helper_class*& help_spa = state.help_spa;

const char* const AppActivityClassName = vp::settings::kHostClass;
const char* const REWARD_AD = saved_keys::kRewardAd;

// Narrower than resetGameGlobals(): the colour arrays, Dressup_int and Which_char_Girl keep their
// values.
void clearMakeupCounters() {
    Eyeball_count = 0;
    Blush_count = 0;
    EyeBrow_Count = 0;
    EyeShadow_Count = 0;
    EyeLash_Count = 0;
    Lip_Count = 0;
}

void resetGameGlobals() {
    // Both audio flags return to 1 whatever the store holds, and screenSize to 0 x 0, so the
    // design factors are 0 until it is set again. The helper pointers become null without their
    // objects being deleted.
    state = ModuleState{};
}

// The module-wide state shared between scenes: the current play-through, the contest tables,
// the flags, the screen sizes and the bridge identifiers. Plain globals, read and written on the
// game thread only; pointers to scene objects do not own them. Each name refers to one member of
// a single state object, so that its load-time value is written once, in GameGlobals.cpp.
#pragma once

#include "engine/base/Geometry.h"

class helper_class;

// Player and play-through state.
extern int& Which_char_Girl;          // chosen girl, 1 to 5
extern int (&Dressup_int)[20];        // [c] = variant worn in clothing category c (1..18), 0 = none
extern int& Blush_count;              // makeup category 1
extern int& EyeShadow_Count;          // makeup category 2
extern int& EyeBrow_Count;            // makeup category 3
extern int& EyeLash_Count;            // makeup category 4
extern int& Eyeball_count;            // makeup category 6
extern int& Lip_Count;                // makeup category 7
extern int& EyeLiner_Count;           // makeup category 10; never cleared
extern float (&MakeUpItemColor)[20];  // [c] = tint value (0..1) of makeup category c
extern float (&DressUpItemColor)[20];  // [c] = tint value (0..1) of clothing category c

// Contest show state (not saved).
extern int (&check_other_char_item)[600];  // 20 rows x 30 columns: [row * 30 + column]
extern int (&check_other_char)[10];        // [k] = girl number of the winner of voting round k
extern int (&which_char_item)[10];         // [k] = row of check_other_char_item of that winner

// Flags (bytes, 0 = false).
extern unsigned char& isMusicOn;
extern unsigned char& isSoundOn;
extern unsigned char& isReviewRunning;
extern unsigned char& isPoppupOpen;
extern unsigned char& isShareRunning;
extern unsigned char& isFullAdDisplay;

// Screen and helpers.
extern ve::Size& screenSize;     // the design size, (640, 1136) from launch on
extern ve::Size& CurscreenSize;  // the window size at launch, before the design resolution
extern helper_class*& help_main_2;
extern helper_class*& help_Level;
extern helper_class*& help_spa;

// Bridge identifiers.
extern const char* const AppActivityClassName;  // host activity class path (build setting)
extern const char* const REWARD_AD;             // "isRecievedVideoAd"

// The design resolution set at launch.
inline constexpr ve::Size kDesignResolution{640, 1136};

// Clears the six makeup choices of a play-through (blush, eye shadow, brows, lashes, eyes, lips);
// the eyeliner, the worn items and the tints stay.
void clearMakeupCounters();

// Puts every global back to its load-time value (a fresh process, for tests and the runner).
void resetGameGlobals();

// The art-set manifest: every asset file the game names, with its kind, its pixel size and the
// recipe the generator draws it from. Shared by the generator and the game's missing-name test.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vp::assets {

enum class AssetKind : std::uint8_t { Image, Particle, Sound, Font };

// How an asset is made. Parameters a, b, c of an entry are the numbers of its file name
// (girl, category, variant, ...) or an index into the recipe's own table.
enum class Recipe : std::uint8_t {
    // Girls and what they wear (full figure 640 x 1136, girl centre at (320, 568)).
    Body,           // a = girl
    BodyUnderlay,   // a = girl
    Clothing,       // a = category, b = variant, c = girl (category 9 only, else 0)
    ClothingThumb,  // a = category, b = variant, c = girl (category 9 only, else 0)
    FullMakeup,     // "DV" set: a = girl (0 for blush), b = makeup category, c = variant
    // Close-up face (makeup scene and spa).
    FaceMakeup,   // "MV" set: a = girl (0 when the name has none), b = makeup category, c = variant
    MakeupThumb,  // a = girl (0 when the name has none), b = makeup category, c = item
    FaceBody,     // a = girl
    FaceEyeWhites,  // a = girl
    SpaFace,        // a = girl
    SpaBrow,        // a = girl, b = 0 left / 1 right
    SpaDirt,        // a = layer 1..2
    SpaMask,        // a = mask 1..3
    SpaToolIcon,    // a = tool 1..10
    SpaToolInHand,  // a = tool 1..10, b = 1 for the alternative image ("_1")
    // Menus and scenes.
    SelectionGirl,          // a = girl
    TitleBlink,             // a = girl on the title picture 1..3
    MapPiece,               // a = piece 1..7
    MapName,                // a = phase 1..5
    SettingButton,          // a = 1..4 (setting_%d), 5 = sound off, 6 = camera, 7 = home
    DressupCategoryButton,  // a = category
    MakeupCategoryButton,   // a = makeup category
    ResultCoin,             // a = 1..3
    JudgeCount,             // a = 3, 2, 1
    ParticleTexture,        // a = texture index (see particleTextureName)
    Picture,                // a = a single picture of the Pic table below
    ParticleFile,           // a = emitter index
    SoundEffect,            // a = sound index
    FontFile,               // a = font index
};

// The single pictures (Recipe::Picture), one per file.
enum class Pic : int {
    Splash,
    TitleBg,
    TitleGirls,
    TitleLogo,
    TitlePlay,
    TitleSound,
    TitleSoundOff,
    TitleMore,
    SelectionBg,
    SelectionStage,
    SelectionWheel,
    NextArrow,
    PrevArrow,
    MapBg,
    MapLight,
    RateBg,
    RatePanel,
    RateTitle,
    RateClose,
    RateStarOff,
    RateStarOn,
    RateContact,
    RateRate,
    SpaBg,
    SpaHairCover,
    Pimple,
    WaterDrops,
    BrushDot,
    DoneButton,
    FallingHair,
    SpaPanel,
    SpaPageArrow,
    CucumberOnPanel,
    Clock,
    ClockSmall,
    ClockBig,
    ClockSecond,
    ClockRound,
    MakeupBg,
    MakeupToolPanel,
    MakeupArrow,
    MakeupThumbPanel,
    ThumbNone,
    ColorPanelBg,
    ColorTrack,
    ColorFill,
    ColorKnob,
    SidePanel,
    CloseThumb,
    VideoBadge,
    Apply1,
    Apply2,
    Apply3,
    PhotoBgChange,
    PhotoCamera,
    PhotoFrame,
    ContestStage,
    ContestVs,
    ContestLine,
    ContestBoard,
    JudgesBg,
    JudgesMain,
    JudgeTable,
    JudgeButton,
    VoteSpot,
    VoteFrame,
    VoteTitle,
    VoteLike,
    VoteMarkOn,
    VoteMarkOff,
    HeartLoser,
    HeartWinner,
    ResultBg,
    ResultTitle,
    ResultFrame,
    ResultStarBoard,
    ResultStar,
    Smoke,
    HintHand,
    HintGlow,
    Count
};

// The sounds (Recipe::SoundEffect), one per file.
enum class Sfx : int {
    TapButton,
    Sparkle,
    Particle1,
    Music,
    TitleJingle,
    SoapRub,
    Shower,
    Camera,
    FixSuccess,
    VotingSuccess,
    VotingFail,
    Fireworks,
    Praise1,
    Praise2,
    Praise3,
    Praise4,
    Praise5,
    Praise6,
    Praise7,
    Praise8,
    Praise9,
    Praise10,
    Pop1,
    Pop2,
    Pop3,
    Pop4,
    Count
};

// The particle description files (Recipe::ParticleFile), one per file.
enum class Emitter : int {
    ToolComplete,
    ToolComplete1,
    Success,
    BgShine,
    ToolSparkle,
    Pimple,
    Shower,
    Steam,
    Complete,
    DressBlink,
    Earrings,
    Glasses,
    Photo1,
    Photo2,
    StarsExplosion,
    Count
};

// The particle textures (Recipe::ParticleTexture).
enum class ParticleTex : int { Sparkle, Snow, Smoke, Spark, Drop, Steam, Glitter, Heart, Count };

struct AssetEntry {
    std::string name;  // the file name exactly as the game names it
    AssetKind kind;
    int width = 0;   // images only
    int height = 0;  // images only
    Recipe recipe;
    int a = 0;
    int b = 0;
    int c = 0;
};

inline constexpr int kGirlCount = 5;
inline constexpr int kClothingCategories = 18;
inline constexpr int kMakeupCategories = 10;
inline constexpr int kMakeupVariants = 9;  // items 1..9 of every makeup list (0 = none)
inline constexpr int kFigureWidth = 640;
inline constexpr int kFigureHeight = 1136;
// Side of the empty images of "nothing worn" (variant 0 of every worn clothing category and of
// the full-figure makeup): they show nothing, so they need not be decoded at full size.
inline constexpr int kNothingWornSize = 8;

// Variants 1..n(c) that the dress-up catalogue offers in clothing category c (1..18); 0 outside.
int clothingVariantCount(int category);

// Highest variant of category c that any scene can ask for: n(c), or 6 where the contest rival's
// bumped draw reaches beyond the catalogue.
int clothingMaxVariant(int category);

// Highest variant of the makeup face ("MV" set) of makeup category 1..10: the list's 9, or for
// 5, 8 and 9 (clothing 9, 7 and 13) what the dress-up catalogue offers, when that is more.
int makeupFaceMaxVariant(int category);

// A phase's name on the map ("Level_Map_name_%d.png", phase 1..5): the image's size and the
// ribbon's box inside it (pixels, top-left origin). The map centres each name on a point of its
// own; inside an image that stays within the frame, the ribbon is drawn on its phase button's
// lower rim (the spa's, which the left edge keeps away, beside the button).
struct MapNameArt {
    int width, height;
    int ribbonX, ribbonY, ribbonWidth, ribbonHeight;
};
const MapNameArt& mapNameArt(int phase);

// Every asset, in a fixed order (the order the generator writes them).
const std::vector<AssetEntry>& manifest();

// The entry of that exact file name, or null.
const AssetEntry* findAsset(std::string_view name);

// True for the full-figure layers the generator writes trimmed to their content (with the
// offset and the whole figure's size in the file): girls, their underlays, makeup and clothes
// on the full figure and on the close-up face, and the spa's face, hair cover, dirt and masks.
// The scenes show them only as whole images of plain and hue sprites (drawn on screen or into
// the spa's snapshot). Backdrops (clothing category 1) and the other full-screen pictures stay
// whole.
bool isTrimmedLayer(const AssetEntry& e);

// True when the manifest holds an asset of that exact file name.
bool isKnownAsset(std::string_view name);

// `pattern` with up to three whole numbers put in (for its %d's, in order): a file name of the
// game's, "MV_use_item_%d_%d.png" with its numbers.
std::string numbered(const char* pattern, int a, int b = 0, int c = 0);

// File name of a particle texture (also a manifest image).
std::string particleTextureName(ParticleTex texture);

}  // namespace vp::assets

// The art-set manifest: expands every file-name pattern of the game over its ranges, once.
#include "tools/artgen/Manifest.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "game/app/Phases.h"

namespace vp::assets {
namespace {

// Builds one flat list of asset entries and answers questions about it by file name. The first
// call of manifest, findAsset or isKnownAsset makes index run the add functions in a fixed order;
// they expand file-name patterns over girls, categories and variants and append the entries
// through Builder. index then takes the finished list and adds a name lookup that points into it,
// and neither changes afterwards. The clothing and makeup loops get their upper limits from
// clothingVariantCount, clothingMaxVariant and makeupFaceMaxVariant, which rest on the table
// below, so a new count there changes which files exist.
constexpr int kVariants[kClothingCategories + 1] = {0,  8, 10, 10, 5,  10, 10, 10, 10, 10,
                                                    10, 5, 5,  10, 10, 10, 10, 5,  10};

std::string fmt(const char* pattern, int a, int b = 0, int c = 0) {
    return numbered(pattern, a, b, c);
}

// Collects entries in call order, which becomes the order of manifest(). It does not check for
// repeated names, so the callers must keep their patterns apart.
struct Builder {
    std::vector<AssetEntry> list;

    void image(std::string name, int w, int h, Recipe r, int a = 0, int b = 0, int c = 0) {
        // The braces fill AssetEntry by position, so its members must stay in the order name,
        // kind, width, height, recipe, a, b, c.
        list.push_back({std::move(name), AssetKind::Image, w, h, r, a, b, c});
    }
    void full(std::string name, Recipe r, int a = 0, int b = 0, int c = 0) {
        image(std::move(name), kFigureWidth, kFigureHeight, r, a, b, c);
    }
    // A layer of the dressed girl: full figure, except that "nothing worn" (variant 0) is a
    // tiny empty image, as it shows nothing and would otherwise be decoded at full size.
    void worn(std::string name, int variant, Recipe r, int a, int b, int c) {
        // The small image still gets its real recipe and numbers; only the size changes. As 8 x 8
        // is not the figure size, isTrimmedLayer answers false for it.
        if (variant == 0) {
            image(std::move(name), kNothingWornSize, kNothingWornSize, r, a, b, c);
        } else {
            full(std::move(name), r, a, b, c);
        }
    }
    void pic(std::string name, int w, int h, Pic p) {
        image(std::move(name), w, h, Recipe::Picture, static_cast<int>(p));
    }
    void sound(std::string name, Sfx s) {
        // Width and height are 0 for sounds, particles and fonts; only the kind, the recipe and
        // the index in a tell the generator what to make.
        list.push_back({std::move(name), AssetKind::Sound, 0, 0, Recipe::SoundEffect,
                        static_cast<int>(s), 0, 0});
    }
    void particle(std::string name, Emitter e) {
        list.push_back({std::move(name), AssetKind::Particle, 0, 0, Recipe::ParticleFile,
                        static_cast<int>(e), 0, 0});
    }
    void font(std::string name, int index) {
        list.push_back({std::move(name), AssetKind::Font, 0, 0, Recipe::FontFile, index, 0, 0});
    }
};

// Girls and their clothes: bodies, the "DV" makeup set and the dress-up catalogue.
void addFigures(Builder& m) {
    for (int g = 1; g <= kGirlCount; ++g) {
        m.full(fmt("Dressup_char_%d.png", g), Recipe::Body, g);
        m.full(fmt("Dressup_char_%d_white_part.png", g), Recipe::BodyUnderlay, g);
    }
    // Makeup on the full figure: blush is the same for every girl, the rest per girl.
    for (int v = 0; v <= kMakeupVariants; ++v) {
        // Blush names hold only the category 1 and the variant, so a is 0 for the girl. Variant 3
        // is "DV_use_item_1_3.png" with a = 0, b = 1, c = 3.
        m.worn(fmt("DV_use_item_1_%d.png", v), v, Recipe::FullMakeup, 0, 1, v);
    }
    for (int g = 1; g <= kGirlCount; ++g) {
        // Category 1 was added above. 5, 8 and 9 have no file in this set because they are
        // clothing categories 9, 7 and 13, which the clothing loop below covers. The rest makes 5
        // girls x 6 categories x 10 variants = 300 files, 30 of them the tiny variant 0.
        for (int cat : {2, 3, 4, 6, 7, 10}) {
            for (int v = 0; v <= kMakeupVariants; ++v) {
                m.worn(fmt("DV_use_item_%d_%d_%d.png", g, cat, v), v, Recipe::FullMakeup, g, cat,
                       v);
            }
        }
    }
    // Clothing: variants 0..max per category; category 9 per girl.
    for (int c = 1; c <= kClothingCategories; ++c) {
        if (c == 9) {
            for (int g = 1; g <= kGirlCount; ++g) {
                for (int v = 0; v <= clothingMaxVariant(c); ++v) {
                    // The name puts the girl first but the recipe puts the category first: girl 2
                    // with variant 3 is "dressup_use_item_2_9_3.png" with a = 9, b = 3, c = 2.
                    // Swapping them would draw another category.
                    m.worn(fmt("dressup_use_item_%d_9_%d.png", g, v), v, Recipe::Clothing, 9, v, g);
                }
            }
            // Category 9 is complete here; without this it would also get the names without a girl
            // from the loop below.
            continue;
        }
        // Runs to clothingMaxVariant, not to the catalogue's count, since the contest rival can
        // wear more. Category 4 offers 5 variants, so it gets the images 0 to 6 but only the
        // thumbnails 1 to 5.
        for (int v = 0; v <= clothingMaxVariant(c); ++v) {
            // The backdrops are all full pictures, variant 0 (a plain room) included.
            if (c == 1) {
                m.full(fmt("dressup_use_item_%d_%d.png", c, v), Recipe::Clothing, c, v);
            } else {
                m.worn(fmt("dressup_use_item_%d_%d.png", c, v), v, Recipe::Clothing, c, v, 0);
            }
        }
    }
    // Thumbnails of the catalogue (variant 0 uses "btn_Colse.png").
    for (int c = 1; c <= kClothingCategories; ++c) {
        // Thumbnails stop at the catalogue's own count, as only offered items need one.
        for (int v = 1; v <= clothingVariantCount(c); ++v) {
            if (c == 9) {
                for (int g = 1; g <= kGirlCount; ++g) {
                    m.image(fmt("dressup_Thumb_%d_9_%d.png", g, v), 100, 100, Recipe::ClothingThumb,
                            9, v, g);
                }
            } else {
                m.image(fmt("dressup_Thumb_%d_%d.png", c, v), 100, 100, Recipe::ClothingThumb, c,
                        v);
            }
        }
        // Stands outside the variant loop: one button for each category, not one for each item.
        m.image(fmt("Dressup_Btn_Penal_%d.png", c), 130, 120, Recipe::DressupCategoryButton, c);
    }
}

// The close-up face of the makeup scene: the "MV" set, its thumbnails and its buttons.
void addMakeup(Builder& m) {
    for (int g = 1; g <= kGirlCount; ++g) {
        m.full(fmt("MV_girl_%d_body.png", g), Recipe::FaceBody, g);
        m.full(fmt("MV_Cha_%d_White_Eye.png", g), Recipe::FaceEyeWhites, g);
    }
    // Categories 1, 8 and 9 are the same for every girl; the others are per girl. Categories 5,
    // 8 and 9 are clothing 9, 7 and 13: their faces go up to what the dress-up can set there.
    for (int cat : {1, 8, 9}) {
        // These use full and not worn, so variant 0 of the close-up face keeps the whole 640 x
        // 1136 size. Category 1 runs 0 to 9, while 8 and 9 run 0 to 10 because clothing 7 and 13
        // have ten items.
        for (int v = 0; v <= makeupFaceMaxVariant(cat); ++v) {
            m.full(fmt("MV_use_item_%d_%d.png", cat, v), Recipe::FaceMakeup, 0, cat, v);
        }
    }
    for (int g = 1; g <= kGirlCount; ++g) {
        for (int cat : {2, 3, 4, 5, 6, 7, 10}) {
            // Category 5 goes up to 10 here, following clothing 9; the other six stop at 9. That
            // makes 71 faces for each girl.
            for (int v = 0; v <= makeupFaceMaxVariant(cat); ++v) {
                m.full(fmt("MV_use_item_%d_%d_%d.png", g, cat, v), Recipe::FaceMakeup, g, cat, v);
            }
        }
    }
    // Thumbnails: categories 3, 5, 6 and 7 per girl, the others shared.
    for (int cat = 1; cat <= kMakeupCategories; ++cat) {
        // This set is narrower than the one of the faces above: categories 2, 4 and 10 have a face
        // for each girl but share one thumbnail. The name pattern and the girl number in a (0 when
        // shared) must change together.
        const bool perGirl = cat == 3 || cat == 5 || cat == 6 || cat == 7;
        // Thumbnails cover the makeup list's own items 1 to 9, even where the face loop above goes
        // to 10.
        for (int item = 1; item <= kMakeupVariants; ++item) {
            if (perGirl) {
                for (int g = 1; g <= kGirlCount; ++g) {
                    m.image(fmt("MV_girl_%d_thumb_item_%d_%d.png", g, cat, item), 90, 90,
                            Recipe::MakeupThumb, g, cat, item);
                }
            } else {
                m.image(fmt("MV_thumb_item_%d_%d.png", cat, item), 90, 90, Recipe::MakeupThumb, 0,
                        cat, item);
            }
        }
        m.image(fmt("MV_panel_button_%d.png", cat), 130, 130, Recipe::MakeupCategoryButton, cat);
    }
    m.pic("thumb_none.png", 90, 90, Pic::ThumbNone);
    m.pic("MV_BG.png", 640, 1136, Pic::MakeupBg);
    m.pic("MV_tool_panel.png", 640, 200, Pic::MakeupToolPanel);
    m.pic("MV_next_arrow.png", 60, 80, Pic::MakeupArrow);
    m.pic("MV_thumb_panel.png", 150, 700, Pic::MakeupThumbPanel);
    m.pic("Color_Changes_Panle_img_bg.png", 440, 76, Pic::ColorPanelBg);
    m.pic("Color_Changes_Panle_img.png", 380, 28, Pic::ColorTrack);
    m.pic("Color_Changes_Panle1_img.png", 380, 28, Pic::ColorFill);
    m.pic("Color_Changes_Buttons_img.png", 48, 48, Pic::ColorKnob);
}

void addSpa(Builder& m) {
    m.pic("spa_bg.png", 640, 1136, Pic::SpaBg);
    for (int g = 1; g <= kGirlCount; ++g) {
        m.full(fmt("Spa_Char_%d.png", g), Recipe::SpaFace, g);
        m.image(fmt("brow_left_%d.png", g), 130, 50, Recipe::SpaBrow, g, 0);
        m.image(fmt("brow_right_%d.png", g), 130, 50, Recipe::SpaBrow, g, 1);
    }
    // Written with full because it is a layer over the whole figure. It is the single Picture
    // entry that isTrimmedLayer accepts.
    m.full("spa_hair_1.png", Recipe::Picture, static_cast<int>(Pic::SpaHairCover));
    m.pic("spa_pimple.png", 34, 34, Pic::Pimple);
    for (int i = 1; i <= 2; ++i) {
        m.full(fmt("Dirt_%d.png", i), Recipe::SpaDirt, i);
    }
    for (int i = 1; i <= 3; ++i) {
        m.full(fmt("mask_%d.png", i), Recipe::SpaMask, i);
    }
    m.pic("Water_Drops.png", 440, 520, Pic::WaterDrops);
    m.pic("DOT.png", 40, 40, Pic::BrushDot);
    // 100 wide: the dress-up centres it at x 585, 55 from the frame's right edge.
    m.pic("Done_Btn.png", 100, 70, Pic::DoneButton);
    m.pic("right_hair_1.png", 16, 40, Pic::FallingHair);
    m.pic("Spa_Panel.png", 640, 330, Pic::SpaPanel);
    m.pic("LevelDone_next.png", 80, 80, Pic::SpaPageArrow);
    m.pic("Spa_cucumber_panel.png", 80, 80, Pic::CucumberOnPanel);
    // In-hand tool sizes: brushes and spatulas tall, shower heads and the steamer square.
    constexpr int kToolSize[11][2] = {{0, 0},     {120, 160}, {160, 160}, {120, 160},
                                      {160, 160}, {120, 160}, {160, 160}, {60, 160},
                                      {50, 160},  {90, 90},   {150, 150}};
    // Row 0 of kToolSize is a filler, so the tool number indexes the table directly; tool 7 is 60
    // x 160. The array has 11 rows, so raising this limit needs a new row first.
    for (int t = 1; t <= 10; ++t) {
        m.image(fmt("Spa_penal_tool_1_%d.png", t), 150, 150, Recipe::SpaToolIcon, t);
        m.image(fmt("use_tool_%d.png", t), kToolSize[t][0], kToolSize[t][1], Recipe::SpaToolInHand,
                t, 0);
    }
    // Tools 7 and 9 have a second image, told apart by b = 1. Its size repeats rows 7 and 9 of
    // kToolSize, so that both images of a tool fill the same box; change them together.
    m.image("use_tool_7_1.png", 60, 160, Recipe::SpaToolInHand, 7, 1);
    m.image("use_tool_9_1.png", 90, 90, Recipe::SpaToolInHand, 9, 1);
    m.pic("Clock.png", 224, 234, Pic::Clock);
    m.pic("Clock_Small.png", 14, 60, Pic::ClockSmall);
    m.pic("Clock_Big.png", 12, 86, Pic::ClockBig);
    m.pic("Clock_Second.png", 6, 100, Pic::ClockSecond);
    m.pic("Clock_Round.png", 22, 22, Pic::ClockRound);
}

void addMenus(Builder& m) {
    m.pic("Default1.png", 640, 1136, Pic::Splash);
    m.pic("mainscreen_Background_2.png", 640, 1136, Pic::TitleBg);
    m.pic("MS_char_1.png", 640, 1136, Pic::TitleGirls);
    // Counts the three girls on the title picture, not the kGirlCount girls to choose from.
    for (int i = 1; i <= 3; ++i) {
        m.image(fmt("MS_Char_%d_EB.png", i), 110, 44, Recipe::TitleBlink, i);
    }
    m.pic("mainscreen_title_2.png", 560, 250, Pic::TitleLogo);
    m.pic("mainscreen_Play_2.png", 250, 120, Pic::TitlePlay);
    m.pic("mainscreen_Sound_2.png", 120, 120, Pic::TitleSound);
    m.pic("mainscreen_Sound_off_2.png", 120, 120, Pic::TitleSoundOff);
    m.pic("mainscreen_More_2.png", 120, 120, Pic::TitleMore);

    m.pic("Selection_Bg.png", 640, 1136, Pic::SelectionBg);
    for (int g = 1; g <= kGirlCount; ++g) {
        m.image(fmt("Selection_Char_%d.png", g), 400, 760, Recipe::SelectionGirl, g);
    }
    m.pic("Selection_stage.png", 420, 130, Pic::SelectionStage);
    m.pic("Selection_wheel.png", 520, 520, Pic::SelectionWheel);
    m.pic("Dressup_Next.png", 90, 90, Pic::NextArrow);
    m.pic("Level_previous.png", 90, 90, Pic::PrevArrow);

    m.pic("Level_Bg.png", 640, 1136, Pic::MapBg);
    m.pic("Level_Bg_Light.png", 640, 1136, Pic::MapLight);
    for (int i = 1; i <= 7; ++i) {
        // The makeup button (2) stands 86 from the left edge: 170 keeps it inside the frame.
        const int size = (i == 4 || i == 5) ? 150 : i == 2 ? 170 : 180;
        // Pieces 4 and 5 are 150 square, piece 2 is 170 and the others are 180. For piece 2,
        // centred at x 86, a width of 170 starts at 86 - 85 = 1, while 180 would start at -4 and
        // be cut off.
        m.image(fmt("Level_Map_%d.png", i), size, size, Recipe::MapPiece, i);
    }
    for (const phases::Phase& phase : phases::kPhases) {
        // The size comes from the same table that gives the ribbon's box, so the image and the
        // ribbon inside it cannot drift apart. A phase number outside 1 to 5 would get row 0,
        // which is 190 x 60.
        const MapNameArt& art = mapNameArt(phase.number);
        m.image(fmt("Level_Map_name_%d.png", phase.number), art.width, art.height, Recipe::MapName,
                phase.number);
    }

    // Settings panel buttons: "setting_%d.png" 1..4, the off image and the scene buttons.
    for (int i = 1; i <= 4; ++i) {
        m.image(fmt("setting_%d.png", i), 96, 96, Recipe::SettingButton, i);
    }
    // These three names do not fit the numbered pattern, so they continue the recipe's index with
    // 5, 6 and 7. Renumbering them would make SettingButton draw another button.
    m.image("Setting_3_off.png", 96, 96, Recipe::SettingButton, 5);
    m.image("Setting_Camera.png", 100, 100, Recipe::SettingButton, 6);
    m.image("setting_Home.png", 100, 100, Recipe::SettingButton, 7);

    m.pic("RP_BG.png", 640, 1136, Pic::RateBg);
    m.pic("RP_Back_Panel.png", 600, 440, Pic::RatePanel);
    m.pic("RP_Rate_Us.png", 300, 80, Pic::RateTitle);
    m.pic("Rate_Close_Button.png", 70, 70, Pic::RateClose);
    m.pic("RP_Star_Off.png", 90, 90, Pic::RateStarOff);
    m.pic("RP_Star_On.png", 90, 90, Pic::RateStarOn);
    m.pic("RP_Contect.png", 240, 80, Pic::RateContact);
    m.pic("RP_Rate.png", 240, 80, Pic::RateRate);

    m.pic("hand_indigation.png", 100, 110, Pic::HintHand);
    m.pic("particle_hint.png", 100, 100, Pic::HintGlow);
}

void addDressupAndPhoto(Builder& m) {
    m.pic("Side_Penal.png", 200, 720, Pic::SidePanel);
    // Has the same 100 x 100 size as the clothing thumbnails, because it takes the place of
    // variant 0 among them.
    m.pic("btn_Colse.png", 100, 100, Pic::CloseThumb);
    m.pic("video_Btn.png", 56, 46, Pic::VideoBadge);
    m.pic("Apply_Btn_1.png", 140, 64, Pic::Apply1);
    m.pic("Apply_Btn_2.png", 140, 64, Pic::Apply2);
    m.pic("Apply_Btn_3.png", 140, 64, Pic::Apply3);
    m.pic("Photo_Shoot_BG_Change.png", 100, 100, Pic::PhotoBgChange);
    m.pic("Photo_Shoot_Camera.png", 100, 100, Pic::PhotoCamera);
    m.pic("Photo_Shoot_Frame.png", 640, 1136, Pic::PhotoFrame);
}

void addContest(Builder& m) {
    m.pic("Context_BG.png", 640, 1136, Pic::ContestStage);
    m.pic("Context_vs.png", 170, 150, Pic::ContestVs);
    m.pic("Context_line.png", 8, 760, Pic::ContestLine);
    m.pic("Context_bord.png", 280, 84, Pic::ContestBoard);

    m.pic("Judges_bg.png", 640, 1136, Pic::JudgesBg);
    m.pic("Judges_Main.png", 640, 1136, Pic::JudgesMain);
    m.pic("Conset_table_popup.png", 520, 400, Pic::JudgeTable);
    m.pic("Conset_table_popup_Btn.png", 220, 84, Pic::JudgeButton);
    for (int i = 1; i <= 3; ++i) {
        m.image(fmt("Conset_table_results_%d.png", i), 160, 160, Recipe::JudgeCount, i);
    }

    m.pic("Vote_one_BG_2.png", 300, 900, Pic::VoteSpot);
    m.pic("Vote_one_Bg.png", 640, 1136, Pic::VoteFrame);
    m.pic("Vote_one_text.png", 460, 100, Pic::VoteTitle);
    m.pic("Vote_one_Like_Big.png", 140, 110, Pic::VoteLike);
    // The two marks have equal sizes, and so do the two hearts below, so either image of a pair
    // fills the same box.
    m.pic("Vote_one_Like_Panel_one.png", 80, 74, Pic::VoteMarkOn);
    m.pic("Vote_one_Like_Panel_two.png", 80, 74, Pic::VoteMarkOff);
    m.pic("hart_1.png", 150, 136, Pic::HeartLoser);
    m.pic("hart_2.png", 150, 136, Pic::HeartWinner);

    m.pic("Result_BG.png", 640, 1136, Pic::ResultBg);
    m.pic("Result_Text.png", 460, 120, Pic::ResultTitle);
    m.pic("Result_Popup.png", 640, 760, Pic::ResultFrame);
    m.pic("Result_Star_popup.png", 580, 140, Pic::ResultStarBoard);
    m.pic("Result_Star.png", 110, 106, Pic::ResultStar);
    for (int i = 1; i <= 3; ++i) {
        m.image(fmt("Result_Coin_%d.png", i), 100, 100, Recipe::ResultCoin, i);
    }
    m.pic("Yallow_Smoke.png", 64, 64, Pic::Smoke);
}

void addEffectsSoundsFonts(Builder& m) {
    // Each row carries its own enum value, so the order of the rows only sets the order of the
    // files in the manifest. A new Emitter needs a row here, or it gets no file.
    const std::pair<const char*, Emitter> emitters[] = {
        {"ToolCompleteParticle.plist", Emitter::ToolComplete},
        {"ToolCompleteParticle1.plist", Emitter::ToolComplete1},
        {"successParticles.plist", Emitter::Success},
        {"bgshine.plist", Emitter::BgShine},
        {"sparkel1.plist", Emitter::ToolSparkle},
        {"pimple.plist", Emitter::Pimple},
        {"shower.plist", Emitter::Shower},
        {"steamWave.plist", Emitter::Steam},
        {"Complete_Particle.plist", Emitter::Complete},
        {"dressblink.plist", Emitter::DressBlink},
        {"earings.plist", Emitter::Earrings},
        {"glassesparticles.plist", Emitter::Glasses},
        {"Photo_Shoot_1.plist", Emitter::Photo1},
        {"Photo_Shoot_2.plist", Emitter::Photo2},
        {"starsExplosion.plist", Emitter::StarsExplosion},
    };
    for (const auto& [name, e] : emitters) {
        m.particle(name, e);
    }
    // Visits every value below Count, so a texture added to the enum gets its image here without a
    // new line, as long as particleTextureName knows its name.
    for (int t = 0; t < static_cast<int>(ParticleTex::Count); ++t) {
        m.image(particleTextureName(static_cast<ParticleTex>(t)), 64, 64, Recipe::ParticleTexture,
                t);
    }

    // Sounds with names of their own. The numbered Praise and Pop sounds follow in loops, and
    // together they cover every Sfx below Count.
    const std::pair<const char*, Sfx> sounds[] = {
        {"tap button.mp3", Sfx::TapButton},   {"particle_sparkle.mp3", Sfx::Sparkle},
        {"particle1.mp3", Sfx::Particle1},    {"bg_music.mp3", Sfx::Music},
        {"title.mp3", Sfx::TitleJingle},      {"soap rub.mp3", Sfx::SoapRub},
        {"Shower.mp3", Sfx::Shower},          {"camera.mp3", Sfx::Camera},
        {"fix_success.mp3", Sfx::FixSuccess}, {"voting_success.mp3", Sfx::VotingSuccess},
        {"voting_fail.mp3", Sfx::VotingFail}, {"fireworks.mp3", Sfx::Fireworks},
    };
    for (const auto& [name, s] : sounds) {
        m.sound(name, s);
    }
    for (int i = 1; i <= 10; ++i) {
        // File 1 maps to Praise1 and file 10 to Praise1 + 9 = Praise10. This works only while the
        // Praise values stay next to each other and in order.
        m.sound(fmt("appritation_%d.mp3", i),
                static_cast<Sfx>(static_cast<int>(Sfx::Praise1) + i - 1));
    }
    for (int i = 1; i <= 4; ++i) {
        // The space in the pattern matters: "particle 1.mp3" is Pop1, while "particle1.mp3" in the
        // table above is Particle1. The Pop values must also stay consecutive.
        m.sound(fmt("particle %d.mp3", i), static_cast<Sfx>(static_cast<int>(Sfx::Pop1) + i - 1));
    }

    m.font("Marker Felt.ttf", 0);
    m.font("Arial Rounded MT Bold.ttf", 1);
}

// The keys of byName are views into the name strings held by list, so list must not grow, shrink
// or be reordered once the map is filled.
struct Index {
    std::vector<AssetEntry> list;
    std::unordered_map<std::string_view, std::size_t> byName;
};

const Index& index() {
    // A local static is built on the first call and only once, even when several threads arrive
    // together. Later calls just return the same object.
    static const Index idx = [] {
        Index out;
        Builder m;
        addFigures(m);
        addMakeup(m);
        addSpa(m);
        addMenus(m);
        addDressupAndPhoto(m);
        addContest(m);
        addEffectsSoundsFonts(m);
        // The list must reach its final place before the views are taken. Growing the vector later
        // would move its strings and leave the keys pointing at old memory, while returning out
        // keeps the same elements.
        out.list = std::move(m.list);
        out.byName.reserve(out.list.size());
        for (std::size_t i = 0; i < out.list.size(); ++i) {
            // emplace keeps the first entry of a name. A repeated name would stay in the list but
            // could not be reached through findAsset.
            out.byName.emplace(out.list[i].name, i);
        }
        return out;
    }();
    return idx;
}

}  // namespace

const MapNameArt& mapNameArt(int phase) {
    // The map puts names 1..5 at (95, 130), (312, 464), (552, 282), (549, 735), (268, 853)
    // and their buttons at (272, 167), (86, 488), (518, 299), (525, 824), (112, 877).
    static constexpr MapNameArt kArt[] = {{190, 60, 15, 4, 160, 52},  {184, 80, 24, 0, 160, 52},
                                          {612, 144, 0, 92, 160, 52}, {176, 160, 0, 108, 160, 52},
                                          {176, 88, 0, 0, 160, 52},   {472, 146, 0, 94, 160, 52}};
    // Phases outside 1 to 5 get row 0 instead of reading past the table. In row 2 the name is
    // centred at x 312 and is 612 wide, so it starts at 312 - 306 = 6; its ribbon, 160 wide from
    // there, is centred at 86, just where the button stands.
    return kArt[phase >= 1 && phase <= 5 ? phase : 0];
}

// The first slot of kVariants is a filler so that category numbers index it directly, and the
// range check turns any other number into 0. Loops from 1 to this count then simply do nothing.
int clothingVariantCount(int category) {
    return category >= 1 && category <= kClothingCategories ? kVariants[category] : 0;
}

// Raises short categories to 6: category 4 has 5 items and gives 6, category 1 has 8 and stays at
// 8. A category outside 1 to 18 gives 0, since it must not be raised to 6.
int clothingMaxVariant(int category) {
    const int n = clothingVariantCount(category);
    // The contest rival draws 1..5 and bumps a draw equal to the player's to 6 (not in 14).
    return (category >= 1 && category <= kClothingCategories && category != 14) ? std::max(n, 6)
                                                                                : n;
}

// The larger of the two lists wins, so both the makeup scene and the dress-up find their face. For
// 5, 8 and 9 that is max(9, 10) = 10; every other number, even one that is no category, gives 9.
int makeupFaceMaxVariant(int category) {
    switch (category) {
        case 5:
            return std::max(kMakeupVariants, clothingVariantCount(9));
        case 8:
            return std::max(kMakeupVariants, clothingVariantCount(7));
        case 9:
            return std::max(kMakeupVariants, clothingVariantCount(13));
        default:
            return kMakeupVariants;
    }
}

const std::vector<AssetEntry>& manifest() {
    return index().list;
}

// The match is exact, including case and spaces, as the names mix "Setting_" and "setting_". The
// pointer leads into the static list, so the caller must not free it and may keep it while the
// program runs.
const AssetEntry* findAsset(std::string_view name) {
    const Index& idx = index();
    const auto it = idx.byName.find(name);
    return it == idx.byName.end() ? nullptr : &idx.list[it->second];
}

bool isKnownAsset(std::string_view name) {
    return findAsset(name) != nullptr;
}

bool isTrimmedLayer(const AssetEntry& e) {
    // The size test comes first, so the 8 x 8 "nothing worn" images are refused even though their
    // recipes are listed below.
    if (e.kind != AssetKind::Image || e.width != kFigureWidth || e.height != kFigureHeight) {
        return false;
    }
    switch (e.recipe) {
        case Recipe::Body:
        case Recipe::BodyUnderlay:
        case Recipe::FullMakeup:
        case Recipe::FaceBody:
        case Recipe::FaceEyeWhites:
        case Recipe::FaceMakeup:
        case Recipe::SpaFace:
        case Recipe::SpaDirt:
        case Recipe::SpaMask:
            return true;
        case Recipe::Clothing:
            return e.a != 1;  // category 1 is the backdrop, an opaque picture
        // Many Picture entries are also 640 x 1136, such as the backgrounds, so size alone cannot
        // decide; only the hair cover is a layer.
        case Recipe::Picture:
            return e.a == static_cast<int>(Pic::SpaHairCover);
        default:
            return false;
    }
}

std::string particleTextureName(ParticleTex texture) {
    static const char* const kNames[] = {"ptex_sparkle.png", "ptex_snow.png", "ptex_smoke.png",
                                         "ptex_spark.png",   "ptex_drop.png", "ptex_steam.png",
                                         "ptex_glitter.png", "ptex_heart.png"};
    const int i = static_cast<int>(texture);
    // The names follow the order of ParticleTex. A new enum value needs its name at the same
    // position, or the index would run past kNames. Values outside the enum give an empty string.
    return i >= 0 && i < static_cast<int>(ParticleTex::Count) ? kNames[i] : std::string();
}

std::string numbered(const char* pattern, int a, int b, int c) {
    char buf[128];
    // The pattern may hold at most three conversions, all %d; numbers it does not use are ignored,
    // which lets one function serve names with one, two or three. Longer results are cut at 127
    // characters.
    std::snprintf(buf, sizeof buf, pattern, a, b, c);
    return buf;
}

}  // namespace vp::assets

// What the benches that play the whole game share: a fresh install in the runner's session, and
// the README tour as a player plays it (its lines without the screenshots: a player takes none).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "apps/velvet/Session.h"

namespace benchplay {

// A fresh install of the game in the runner's session, headless: an empty data folder of its
// own (removed when this goes), the build's art, seed 1.
class FreshInstall {
public:
    explicit FreshInstall(bool drawing, bool drawEveryFrame = false) {
        char tmpl[] = "/tmp/velvet_bench_XXXXXX";
        if (!mkdtemp(tmpl)) {
            error_ = "no temporary data folder";
            return;
        }
        dir_ = tmpl;
        velvet::Session::Config config;
        config.dataDir = dir_;
        config.assetDir = VP_ASSET_DIR;
        config.seed = 1;
        config.drawing = drawing;
        config.drawEveryFrame = drawEveryFrame;
        session_ = velvet::Session::create(config, error_);
        if (!session_)
            error_ = "no session: " + error_;
    }
    ~FreshInstall() {
        end();
        std::error_code ignored;  // a temporary folder left behind harms no figure
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    FreshInstall(const FreshInstall&) = delete;
    FreshInstall& operator=(const FreshInstall&) = delete;

    // Null when the install could not be made; error() says why.
    velvet::Session* session() const { return session_.get(); }
    const std::string& error() const { return error_; }
    // Ends the game now (its store flushed and closed), before the folder goes.
    void end() { session_.reset(); }

private:
    std::string dir_;
    std::string error_;
    std::unique_ptr<velvet::Session> session_;
};

inline std::string tourWithoutScreenshots() {
    std::string text;
    std::ifstream in(VP_TOUR_SCRIPT);
    if (!in)
        std::cerr << "bench: cannot read the tour " << VP_TOUR_SCRIPT << "\n";
    for (std::string line; std::getline(in, line);)
        if (line.rfind("screenshot", 0) != 0)
            text += line + "\n";
    return text;
}

}  // namespace benchplay

// The wardrobe's rules of what hides what: the composed player, the contest's rival, the dress-up.
#include "game/services/Wardrobe.h"

#include <initializer_list>

namespace wardrobe {

// The rules run on the copy `d`, so the caller's `worn` stays untouched and the result comes back
// only as flags. With `clearing` false `d` never changes, and each rule then tests what is really
// worn.
PlayerOutcome playerRules(const Worn& worn, bool clearing) {
    PlayerOutcome out;
    Worn d = worn;
    auto hide = [&](std::initializer_list<int> cats, bool clear) {
        for (int c : cats) {
            out.hidden[c] = true;
            if (clear && clearing) {
                out.cleared[c] = true;
                d[c] = 0;
            }
        }
    };
    if (d[kCostume] > 0) {
        // With `clearing`, this also zeroes the hat and the hair piece in `d`, so the hat rule
        // below finds neither. Costume 2 with hat 3 gives both hidden and both cleared.
        for (int c : kCoveredByCostume)
            hide({c}, true);
    } else {
        hide({kCostume}, false);
        if (d[kSkirt] > 0 || d[kTop] > 0) {
            hide({kDress}, true);
            if (clearing) {
                out.cleared[kCostume] = true;  // already 0: the entry is written all the same
                d[kCostume] = 0;
            }
        }
    }
    // With hat 1 and hair piece 4 only the hair piece is hidden; with neither worn, this rule
    // flags nothing.
    if (d[kHat] > 0)
        hide({kHairPiece}, true);
    else if (d[kHairPiece] > 0)
        hide({kHat}, true);
    return out;
}

Shown rivalShownAtStart(const Worn& rival) {
    Shown shown;
    // Starting at 2 leaves the backdrop's bit unset, and no later rule sets it.
    for (int c = 2; c <= kCategories; ++c)
        shown.set(c);
    if (rival[kCostume] > 0) {
        for (int c : kCoveredByCostume)
            shown.reset(c);
    } else {
        shown.reset(kCostume);
        for (int c : kCoveredByCostume)
            shown.set(c);
    }
    if (rival[kDress] > 0) {
        shown.reset(kSkirt);
        shown.reset(kTop);
    }
    // This comes after the costume rule and sets the bit again, so a worn hat or hair piece shows
    // even over a costume. In playerRules a costume keeps both hidden.
    if (rival[kHat] > 0) {
        shown.set(kHat);
        shown.reset(kHairPiece);
    } else if (rival[kHairPiece] > 0) {
        shown.set(kHairPiece);
        shown.reset(kHat);
    }
    return shown;
}

// Only reports what should change; the caller has to carry it out. Categories without a case, such
// as the jacket, return an empty outcome.
ApplyOutcome applying(int category) {
    ApplyOutcome out;
    auto clear = [&](std::initializer_list<int> cats) {
        for (int c : cats)
            out.cleared.set(static_cast<size_t>(c));
    };
    switch (category) {
        case kDress:
            clear({kCostume, kSkirt, kTop});
            break;
        case kCostume:
            clear({kDress, kSkirt, kTop, kJacket});
            break;
        case kSkirt:
        case kTop:
            clear({kCostume, kDress});
            break;
        case kHat:
            clear({kHairPiece});
            out.hidden.set(kHairPiece);
            break;
        case kHairPiece:
            clear({kHat});
            out.hidden.set(kHat);
            break;
        case kBrooch:
            // What is worn isn't known here, so the caller must check that the belt's entry is 0
            // before using the companion.
            out.companion = kBelt;
            out.companionVariant = 1;
            break;
        default:
            break;
    }
    return out;
}

namespace {

// The dress-up's steps over one set of shown parts.
class DressupShown {
public:
    // `worn` is kept as a pointer, not copied: it must outlive this object and hold entries up to
    // index 18. The shown set is a copy that the steps change.
    DressupShown(const int* worn, const Shown& shown, const Shown& present)
        : d_(worn), shown_(shown), present_(present) {}

    // The rules of what is worn: costume, dress, hat against hair piece.
    void wornRules() {
        if (d_[kCostume] > 0) {
            // A costume worn together with a dress, top or skirt changes nothing here; the dress
            // rules below then decide.
            if (d_[kDress] == 0 && d_[kTop] == 0 && d_[kSkirt] == 0) {
                show({kCostume});
                hide({kJacket, kHat, kHairPiece, kHair});
            }
        } else {
            hide({kCostume});
            show({kHair});
            for (int c : {kDress, kJacket, kHat, kHairPiece})
                showIfWorn(c);
        }

        if (d_[kDress] > 0) {
            if (d_[kCostume] == 0 && d_[kTop] == 0 && d_[kSkirt] == 0) {
                hide({kTop, kSkirt});
                show({kDress});
            }
        } else {
            hide({kDress});
            showIfWorn(kTop);
            showIfWorn(kSkirt);
            if (d_[kJacket] > 0 && !shown(kCostume))
                show({kJacket});
            // The place of this step matters: the jacket is tested before the costume may appear,
            // the hat and hair piece after it. With costume 2, top 1, jacket 3 and hat 1, and the
            // costume hidden so far, the jacket is shown but the hat is not.
            showIfWorn(kCostume);
            if (d_[kHat] > 0 && !shown(kCostume))
                show({kHat});
            if (d_[kHairPiece] > 0 && !shown(kCostume))
                show({kHairPiece});
        }

        if (d_[kHat] > 0) {
            hide({kHairPiece});
            if (!shown(kCostume))
                show({kHat});
        }
        // Running after the hat's block, this has the last word: if both are worn, the hat ends up
        // hidden, the reverse of playerRules.
        if (d_[kHairPiece] > 0) {
            hide({kHat});
            if (!shown(kCostume))
                show({kHairPiece});
        }
    }

    // What entering a category brings forward.
    void entering(int entered) {
        // These cases override wornRules and mostly ignore what is worn, so entering the skirt
        // also shows a top whose variant is 0, provided it is present.
        switch (entered) {
            case kSkirt:
            case kTop:
                show({kTop, kSkirt, kJacket, kHair});
                hide({kCostume, kDress});
                break;
            case kCostume:
                show({kCostume});
                hide({kTop, kSkirt, kDress, kHair, kJacket, kHat, kHairPiece});
                break;
            case kHair:
                show({kHair});
                hide({kCostume});
                break;
            case kJacket:
                show({kHair, kJacket});
                hide({kCostume});
                break;
            case kDress:
                show({kDress, kJacket, kHair});
                hide({kTop, kSkirt, kCostume});
                break;
            case kHat:
                show({kHair, kHat});
                // A worn hair piece is left as wornRules set it, so it can stay visible beside the
                // hat while this category is open.
                if (d_[kHairPiece] == 0)
                    hide({kHairPiece});
                hide({kCostume});
                break;
            case kHairPiece:
                show({kHair});
                if (d_[kHat] == 0)
                    hide({kHat});
                hide({kCostume});
                show({kHairPiece});
                break;
            case kBrooch:
                if (!shown(kCostume))
                    show({kHair});
                show({kBrooch});
                break;
            case kBelt:
                if (!shown(kCostume))
                    show({kHair});
                if (d_[kBrooch] > 0)
                    show({kBrooch});
                show({kBelt});
                break;
            default:
                // The other categories only bring the hair back when no costume is shown; their
                // own part keeps its current state.
                if (!shown(kCostume))
                    show({kHair});
                break;
        }
    }

    const Shown& result() const { return shown_; }

private:
    bool shown(int c) const { return shown_.test(static_cast<size_t>(c)); }
    // Parts that aren't present are skipped silently, so a later shown() test can still read false
    // after a show().
    void show(std::initializer_list<int> cats) {
        for (int c : cats)
            if (present_.test(static_cast<size_t>(c)))
                shown_.set(static_cast<size_t>(c));
    }
    void hide(std::initializer_list<int> cats) {
        for (int c : cats)
            shown_.reset(static_cast<size_t>(c));
    }
    void showIfWorn(int c) {
        if (d_[c] > 0)
            show({c});
    }

    const int* d_;
    Shown shown_;
    Shown present_;
};

}  // namespace

Shown dressupShownOnEntering(const int* worn, const Shown& shown, const Shown& present,
                             int entered) {
    DressupShown s(worn, shown, present);
    // The worn rules must come first: entering() has the final say, and its costume tests read the
    // state they leave.
    s.wornRules();
    s.entering(entered);
    return s.result();
}

}  // namespace wardrobe

// The inspections the runner's script commands and the module library print: a node's class
// name, the running scene's node tree and the saved keys, as text lines. A library of its own
// (vp_inspect), so the module uses it without depending on the runner.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/KeyValueStore.h"

namespace ve {
class Node;
}

namespace inspect {

// Up to 7 significant digits, no trailing zeros, "-0" as "0": 320, 0.9154929, 1e+09.
std::string formatNumber(double value);

// The dynamic class of the node without its namespace: "Sprite", "Level_Screen".
std::string className(const ve::Node& node);

// The class of the scene's layer (its first child in drawing order), "none" without one.
std::string sceneLayerName(const ve::Node* scene);

// The tree under `root`, depth-first, children in drawing order, one line a node: two spaces
// per depth, the class, then image= (a sprite's image or an emitter's particle file, when it
// has one), x= y= sx= sy= rot= opacity= visible= tag= name= z= gz=, then box=X0,Y0,X1,Y1 (the
// node's content rectangle on screen, in design points, through every ancestor), and where they
// apply text="..." (a label's, quotes and backslashes escaped), color=R,G,B (a sprite's) and
// hue= (a hue sprite's, in radians).
std::vector<std::string> treeLines(const ve::Node* root);

// A node under `root` shows the image (a sprite's file) on screen: visible with every ancestor,
// a displayed opacity above 0, and a box (as in the tree) with an area that meets the
// 640 x 1136 frame.
bool showsImage(const ve::Node* root, const std::string& file);

// "KEY = VALUE" for every entry, in the store's (sorted) order: bools as true / false, floats
// with up to 7 significant digits.
std::vector<std::string> storeLines(const std::vector<ve::KeyValueStore::Entry>& entries);

}  // namespace inspect

#pragma once
// The sandbox (inkbrawl --sandbox): the platform's living example and visual test. A lit
// ground, boxes that fall and land, a tube drawn live with the finger, a particle burst on a
// tap, and a UI panel whose joystick steers a capsule.

namespace ib {

class Engine;
class Node;

// The scene number the sandbox is registered under.
constexpr int kSandboxScene = 99;

// Builds the sandbox's 3D part into the current scene.
void BuildSandboxScene(Engine& engine);

// Builds the sandbox's UI panel (button, filling bar, text, scroll view, joystick); the
// joystick steers the capsule.
void BuildSandboxUi(Engine& engine, Node* capsule);

}  // namespace ib

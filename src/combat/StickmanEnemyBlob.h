#pragma once
// The blob: it walks and strikes like the plain stickman, and when it dies it splits into two
// smaller blobs, one to each side, which split again in their turn until no splits are left
// (with two steps: one blob, two, then four). The halves come down on the walkable surface even
// when the blob dies at its edge.
//
// A blob whose template names no smaller blob (or one that does not exist) says so once and
// dies like a plain stickman.

#include "combat/StickmanEnemy.h"

namespace ib {

class StickmanEnemyBlob : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyBlob)
 public:
  // The smaller blob a split makes.
  TemplateRef childEnemies;
  // The share of its size a blob loses at each split.
  float decreaseScale = 0.3f;
  // How far to each side the halves appear.
  float spawningOffset = 0.4f;
  TemplateRef multiplyParticles;
  bool alreadyMultiplied = false;
  // Splits left.
  int currentBlobStep = 2;
  int maxSteps = 2;

  void Fields(FieldVisitor& v) override;
  // The base initialisation; its death splits it.
  void OnEnable() override;

  // The split: two smaller blobs beside it, each with one split less (once, and only with
  // splits left).
  void MultiplyHimself();

 private:
  bool CanSplit();
  int deathListener_ = 0;
  bool warned_ = false;
};

}  // namespace ib

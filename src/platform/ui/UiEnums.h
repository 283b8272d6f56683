/*
 * Pairs the values of three draw-list enumerations with the text names that stand for them in
 * scene files. The strings are therefore part of the scene format: changing one leaves scenes that
 * use the old spelling without a match. A value added to one of these enumerations needs its own
 * entry here to have a name.
 */
#pragma once
// Names of the draw list's enumerations, so screens in scene files can name shapes, fills and
// alignments ("sprite": "RoundedRect", "fillMethod": "Radial", "alignment": "Left").

#include "platform/core/FieldVisitor.h"
#include "platform/render/UiDrawList.h"

namespace ib {

// Entries are pairs of integer and name. Taking the integer from the enumerator itself keeps each
// pair right when the enumeration is reordered or renumbered, which a written-out number would
// not.
IB_ENUM_NAMES(SpriteShape, {static_cast<int>(SpriteShape::Rect), "Rect"},
              {static_cast<int>(SpriteShape::RoundedRect), "RoundedRect"},
              {static_cast<int>(SpriteShape::Circle), "Circle"},
              {static_cast<int>(SpriteShape::Ring), "Ring"}, {static_cast<int>(SpriteShape::Star), "Star"},
              {static_cast<int>(SpriteShape::Arrow), "Arrow"},
              {static_cast<int>(SpriteShape::IconCoin), "IconCoin"},
              {static_cast<int>(SpriteShape::IconKey), "IconKey"},
              {static_cast<int>(SpriteShape::IconChest), "IconChest"},
              {static_cast<int>(SpriteShape::IconHeart), "IconHeart"},
              {static_cast<int>(SpriteShape::IconShield), "IconShield"},
              {static_cast<int>(SpriteShape::IconBolt), "IconBolt"},
              {static_cast<int>(SpriteShape::IconPause), "IconPause"},
              {static_cast<int>(SpriteShape::IconPlay), "IconPlay"})

IB_ENUM_NAMES(FillMethod, {static_cast<int>(FillMethod::None), "None"},
              {static_cast<int>(FillMethod::Horizontal), "Horizontal"},
              {static_cast<int>(FillMethod::Vertical), "Vertical"},
              {static_cast<int>(FillMethod::Radial), "Radial"})

IB_ENUM_NAMES(TextAlign, {static_cast<int>(TextAlign::TopLeft), "TopLeft"},
              {static_cast<int>(TextAlign::Top), "Top"}, {static_cast<int>(TextAlign::TopRight), "TopRight"},
              {static_cast<int>(TextAlign::Left), "Left"}, {static_cast<int>(TextAlign::Center), "Center"},
              {static_cast<int>(TextAlign::Right), "Right"},
              {static_cast<int>(TextAlign::BottomLeft), "BottomLeft"},
              {static_cast<int>(TextAlign::Bottom), "Bottom"},
              {static_cast<int>(TextAlign::BottomRight), "BottomRight"})

}  // namespace ib

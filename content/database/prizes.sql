-- Chest-room prize sets, one row per visit (the room goes through them in order and starts
-- again after the last). Each set holds nine tokens, one per chest, revealed in this order:
-- a weapon's or a colour's item name (see src/persistence/ItemNames.h) or a coin amount.
-- prizeContentAfterLoop replaces prizeContent once every item of prizeContent is owned.
INSERT INTO Prize (prizeContent, prizeContentAfterLoop) VALUES
  ('Color_Purple, 50, 75, 100, 50, 150, 75, 200, 100',
   '100, 50, 150, 75, 200, 100, 50, 250, 125'),
  ('WEAP_Shuriken, 75, 50, 100, 150, 50, 200, 100, 75',
   '150, 75, 100, 50, 200, 125, 75, 300, 100'),
  ('Color_Cyan, 100, 50, 150, 75, 100, 200, 50, 125',
   '125, 100, 150, 75, 250, 100, 150, 300, 125'),
  ('WEAP_Bazooka, 100, 150, 75, 200, 100, 50, 250, 100',
   '200, 100, 150, 125, 250, 100, 200, 350, 150'),
  ('Color_Lime, 125, 75, 150, 100, 200, 75, 250, 150',
   '150, 200, 125, 250, 150, 300, 175, 400, 200'),
  ('WEAP_Shuriken, Color_Purple, 150, 100, 200, 150, 250, 200, 300',
   '200, 150, 250, 175, 300, 200, 350, 250, 500');

-- The weapons item progress fills towards, in order; after the last one the bar stops.
INSERT INTO ProgressionUnlock (itemName) VALUES
  ('WEAP_Hammer'),
  ('WEAP_Spear'),
  ('WEAP_Boomerang'),
  ('WEAP_Shotgun');

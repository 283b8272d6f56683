-- The version of these contents: the build that ships them has application version 14.0.
-- A working copy below 13 is wiped at start; one below the application version is replaced,
-- keeping the coins and the player's settings.
INSERT INTO GameSettings (idName, value) VALUES ('DatabaseVersion', 14);

-- Remote settings as shipped; the first seven are refreshed from remote configuration at
-- start-up, Reward_Cancels_Interstitials is read from here only. The ad numbers match the ad
-- rules' own starting values, so the game behaves the same before and after the refresh.
INSERT INTO RSettings (name, value) VALUES
  ('Allow_Ads', 'Yes'),
  ('Interstitials_Min_Level', '3'),
  ('Banner_Min_Level', '3'),
  ('Time_Between_Interstitials', '30'),
  ('Interstitials_Frequency_levels', '5'),
  ('Autorig_Enabled', 'Yes'),
  ('Premade_Weapons_Start_Level', '6'),
  ('Reward_Cancels_Interstitials', 'Yes');

-- A fresh player.
INSERT INTO UserSettings (language) VALUES ('English');
INSERT INTO CurrentState (currentLevel) VALUES (0);
INSERT INTO Currency (code, amount) VALUES ('COINS', 0);

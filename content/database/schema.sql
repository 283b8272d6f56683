-- The game database: one table per row class, named after it; id is every table's primary key.
-- Texts and numbers the designers tune live in the other files of this folder.

-- Numeric settings; DatabaseVersion is the version number of these contents.
CREATE TABLE GameSettings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  idName TEXT NOT NULL UNIQUE,
  value REAL NOT NULL DEFAULT 0
);

-- Remote settings: switches "Yes"/"No" and decimal integers, refreshed by remote configuration.
CREATE TABLE RSettings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  value TEXT NOT NULL DEFAULT ''
);

-- The player's settings (the game uses the first row). Dates are texts "YYYY-MM-DD HH:MM:SS".
CREATE TABLE UserSettings (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  playFabDataVersion INTEGER NOT NULL DEFAULT 0,
  language TEXT NOT NULL DEFAULT 'English',
  musicVolume REAL NOT NULL DEFAULT 1,
  totalPlayedTime REAL NOT NULL DEFAULT 0,
  fxVolume REAL NOT NULL DEFAULT 1,
  musicMuted INTEGER NOT NULL DEFAULT 0,
  sessionNumber INTEGER NOT NULL DEFAULT 0,
  partidaNumber INTEGER NOT NULL DEFAULT 0,
  fxMuted INTEGER NOT NULL DEFAULT 0,
  qualityLevel INTEGER NOT NULL DEFAULT 2,
  allowVibration INTEGER NOT NULL DEFAULT 1,
  lastLogin TEXT NOT NULL DEFAULT '',
  lastLoginQuest TEXT NOT NULL DEFAULT '',
  lastGift TEXT NOT NULL DEFAULT '',
  uniqueSessions INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE CurrentState (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  currentLevel INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Currency (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  code TEXT NOT NULL,
  amount INTEGER NOT NULL DEFAULT 0
);

-- Chest-room prize sets, in the order the room uses them.
CREATE TABLE Prize (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  prizeContent TEXT NOT NULL,
  prizeContentAfterLoop TEXT NOT NULL
);

-- The weapons item progress offers, in row order.
CREATE TABLE ProgressionUnlock (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  itemName TEXT NOT NULL
);

CREATE TABLE LocalizedText (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  key TEXT NOT NULL UNIQUE,
  es TEXT NOT NULL DEFAULT '',
  en TEXT NOT NULL DEFAULT '',
  zhs TEXT NOT NULL DEFAULT '',
  fr TEXT NOT NULL DEFAULT '',
  de TEXT NOT NULL DEFAULT '',
  ja TEXT NOT NULL DEFAULT '',
  pt TEXT NOT NULL DEFAULT '',
  ru TEXT NOT NULL DEFAULT '',
  it TEXT NOT NULL DEFAULT '',
  cat TEXT NOT NULL DEFAULT '',
  zhh TEXT NOT NULL DEFAULT ''
);

// The player's persisted settings: string values under SettingsKey in the registry store.
// No failure is reported: a failed read gives the default, a failed write keeps the old value.
#pragma once
#include <string>

// Creates the key when missing. Called once at start-up.
void OpenSettings(const std::string& keyPath);
// Drops the opened key: writes are ignored until OpenSettings again.
void CloseSettings();
// The stored text, or `fallback` when the key or value is missing, unreadable, empty or too long.
std::string ReadSetting(const std::string& name, const std::string& fallback);
// Stores `text` as a string value; nothing when the key cannot be opened.
void WriteSetting(const std::string& name, const std::string& text);

// The program's text-to-number rule: optional leading blanks and sign, then decimal digits up
// to the first other character; no digits gives 0. Out-of-range values are clamped.
int TextToNumber(const std::string& text);

constexpr int kVolumeWhenNotStored = 50;
// The remembered volume: the leading number of "Volume"; 0 or nothing stored gives 50.
int StoredVolume();

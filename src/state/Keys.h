#pragma once
// kb_state: what the game stores, named once (the save file's keys and the coin balance's
// arithmetic). It uses no other library, so every game library can use it.
//
// Every key the game keeps in the preference store, spelled exactly as stored, and the small
// codes stored under them. Keys are case-sensitive: names that differ by one letter or by case
// are different entries (Coin / Coins, CurrentLevel / Currentlevel).
#include <cstdint>
#include <string>
#include <string_view>

namespace kb::keys {

// Progress and level flow (int).
inline constexpr std::string_view OpenLevels = "OpenLevels";    // highest unlocked level, mode 1
inline constexpr std::string_view OpenLevels1 = "OpenLevels1";  // unlock counter of mode 2
inline constexpr std::string_view NewCurrentLevel = "NewCurrentLevel";  // level being played
inline constexpr std::string_view CurrentLevel = "CurrentLevel";        // set to 1 once, never read
inline constexpr std::string_view Currentlevel = "Currentlevel";  // level surface texture index
inline constexpr std::string_view CurrentMode = "CurrentMode";

// Coins (int).
inline constexpr std::string_view Coins = "Coins";  // the coin balance
inline constexpr std::string_view Coin = "Coin";    // running total of completion bonuses

// Vehicles.
inline constexpr std::string_view Index = "index";                          // int: chosen vehicle
inline constexpr std::string_view CarSpeedValue = "CarSpeedValue";          // int
inline constexpr std::string_view ColorBecomeChange = "ColorBecomeChange";  // int
inline constexpr std::string_view Color1 = "Color1";                        // float, red
inline constexpr std::string_view Color2 = "Color2";                        // float, green
inline constexpr std::string_view Color3 = "Color3";                        // float, blue

// Sound.
inline constexpr std::string_view SoundYes = "SoundYes";              // float music switch
inline constexpr std::string_view SoundNo = "SoundNo";                // float, mirror of SoundYes
inline constexpr std::string_view ActiveImage = "ActiveImage";        // int
inline constexpr std::string_view MusicVolume = "MusicVolume";        // float 0..1
inline constexpr std::string_view CarSliderValue = "CarSliderValue";  // float 0..1
inline constexpr std::string_view InitialSound = "InitialSound";      // int
inline constexpr std::string_view Sound = "Sound";                    // int

// Controls (int). LeftDrive / RightDrive steer the driving controls; the lower-case pair is the
// settings panel's own record, which nothing acts on.
inline constexpr std::string_view LeftDrive = "LeftDrive";
inline constexpr std::string_view RightDrive = "RightDrive";
inline constexpr std::string_view LeftHandDrive = "lefthanddrive";
inline constexpr std::string_view RightHandDrive = "righthanddrive";

// Screens, consent and ads (int).
inline constexpr std::string_view Home = "Home";
inline constexpr std::string_view PointingHand = "pointinghand";
inline constexpr std::string_view ShowDailyReward = "ShowDailyReward";
inline constexpr std::string_view Agree = "Agree";
inline constexpr std::string_view RemoveAds = "_RemoveAds";

// Daily calendar (int): days claimed in the current week (0..7) and the local day number
// (days since 1970-01-01) of the last claim, so one day is claimed per calendar day.
inline constexpr std::string_view CalendarDay = "CalendarDay";
inline constexpr std::string_view CalendarDate = "CalendarDate";

// Per-vehicle families, n written in decimal without leading zeros.
std::string purchased(int32_t n);         // int: "purchased" + n, 1 = owned
std::string front_suspension(int32_t n);  // float: n + "FrountSuspension", 0..1
std::string rear_suspension(int32_t n);   // float: n + "RareSuspension", 0..1
// int: n + "BodyPaint", the showroom paint of vehicle n: 0 = its authored colour, k = colour
// k - 1 of the showroom's palette.
std::string body_paint(int32_t n);

// Codes.
inline constexpr int32_t HandChosen = 2;  // LeftDrive / RightDrive and the lower-case pair
inline constexpr int32_t HandOther = 1;
inline constexpr float MusicOn = 2.0f;  // SoundYes (SoundNo holds the other one)
inline constexpr float MusicOff = 3.0f;
inline constexpr int32_t Owned = 1;          // purchased + n
inline constexpr int32_t ColorWaiting = 1;   // ColorBecomeChange
inline constexpr int32_t ColorApplied = 2;   // ColorBecomeChange
inline constexpr int32_t ColorNone = 0;      // ColorBecomeChange: nothing waiting
inline constexpr int32_t NoPaint = 0;        // n + BodyPaint
inline constexpr int32_t HomeRequested = 1;  // Home, set by the gameplay home command
inline constexpr int32_t HomeHandled = 2;    // Home, set by the showroom after acting on it
inline constexpr int32_t ConsentGiven = 1;   // Agree
inline constexpr int32_t AdsRemoved = 1;     // _RemoveAds

}  // namespace kb::keys

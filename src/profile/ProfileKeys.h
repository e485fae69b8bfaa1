#pragma once
// Every key the profile keeps, declared once with its type and what a missing
// key reads as. The texts are the stored names byte for byte: profiles
// written by earlier builds keep their meaning.
#include <string>

namespace profile {

template <class T> struct StoredKey {
    std::string name;
    T missing{};
    // The same key read with another default (a screen's own field value).
    StoredKey orMissing(T value) const { return {name, value}; }
};
using IntKey = StoredKey<int>;
using FloatKey = StoredKey<float>;
using TextKey = StoredKey<std::string>;

// "Yes" in the first-run, wallet garage, shop, registration and settings keys.
inline constexpr int kYes = 3;
// "Unlocked" in the garage family that pays with "Money".
inline constexpr int kUnlocked = 1;

// The seven body-kit categories in their fixed order, and the three upgrades.
inline constexpr int kKitCategories = 7;
enum class Upgrade { Engine = 0, Turbo = 1, Brake = 2 };
enum class ShopItem { Ring = 0, Mirror = 1, Spoiler = 2 };
enum class Suspension { FrontCamber, BackCamber, FrontOffset, BackOffset, FrontHeight, BackHeight };
enum class ColorSourcePart { Body, Neon };

namespace keys {

// Progress and results.
const IntKey& FirstRun();
const IntKey& LevelID();
const IntKey& LevelNum();
const IntKey& PassedLevels();
const IntKey& TotalPassed();
const IntKey& TotalFailed();
const IntKey& TotalCollisions();
const IntKey& Coins();
const IntKey& LevelXP();
IntKey Star(int level);
FloatKey Minutes(int level);
FloatKey Seconds(int level);

// The same progress for one place: the day lot (place "") keeps the keys
// above; every other place keeps its own under its name ("Harbour.LevelID",
// "Harbour.Star0"), so no place moves another's progress. A place other than
// the day lot starts at its level 1 ("LevelNum" missing reads 1 there).
IntKey LevelID(const std::string& place);
IntKey LevelNum(const std::string& place);
IntKey PassedLevels(const std::string& place);
IntKey Star(const std::string& place, int level);
FloatKey Minutes(const std::string& place, int level);
FloatKey Seconds(const std::string& place, int level);

// Cars and balances.
const IntKey& CarID();
IntKey Car(int car); // kYes = owned in the wallet garage
const IntKey& CarSelected();
IntKey CarUnlocked(int car); // kUnlocked
const IntKey& Money();
FloatKey Life(const std::string& carName);
IntKey TrackUnlocked(int track);

// Body kit, upgrades, suspension.
IntKey KitPartBought(const std::string& carName, int category, int part);
IntKey KitPartFitted(int car, int category);
IntKey UpgradeBought(const std::string& carName, Upgrade kind, int level);
IntKey UpgradeFitted(int car, Upgrade kind);
FloatKey UpgradeStat(const std::string& carName, Upgrade kind, float stock);
// The level the level cars' upgrade loaders read ("Engine", "Speed", "Brake").
IntKey DriveLevel(Upgrade kind, int car);
FloatKey SuspensionValue(const std::string& carName, Suspension which);

// Accessory shop and controls.
IntKey ShopItemOwned(int car, ShopItem kind, int item); // kYes
IntKey ShopItemFitted(int car, ShopItem kind);
const IntKey& ControlType();
// Degrees of phone tilt that steer straight, taken when tilt steering is chosen.
const FloatKey& TiltCentre();

// Paint and livery.
FloatKey RedMat(int car);
FloatKey GreenMat(int car);
FloatKey BlueMat(int car);
FloatKey GlossMat(int car);
FloatKey MetalMat(int car);
IntKey Livery(int car);
FloatKey GlassR(int car);
FloatKey GlassG(int car);
FloatKey GlassB(int car);
FloatKey GlassA(int car);
FloatKey NeonR(int car);
FloatKey NeonG(int car);
FloatKey NeonB(int car);
// Wheel and smoke colours: channel 0..2 of "wheel1", "wheel2", "smoke".
FloatKey Wheel1(int car, int channel);
FloatKey Wheel2(int car, int channel);
FloatKey Smoke(int car, int channel);
IntKey Plate(int car);
TextKey PlateText(int car);
IntKey WindShieldDecal(int car);
IntKey CarColor(int car);
IntKey NeonColor(int car);
// The palette loaders name their car by the text set on the scene.
IntKey CarColor(const std::string& carText);
IntKey NeonColor(const std::string& carText);
// Who coloured the body or underglow last (palette 1, paint screen 2).
IntKey ColorFrom(int car, ColorSourcePart part);

// Settings, registration and other.
const IntKey& AmbientSound();
const IntKey& Shaft();
const IntKey& AmplifyColor();
const IntKey& Quality();
const IntKey& Resolution();
const IntKey& Bloom();
const IntKey& FullScreen();
const TextKey& OptionsPlayerName(); // "PLayerName"
const FloatKey& MusicVolume();
const IntKey& StartMenu();
const TextKey& PlayerName();
const IntKey& PlayerAge();
const IntKey& PlayerCar();
const IntKey& AvatarID();
const IntKey& Sea();
const IntKey& AdsConsent();
// kYes (the default): a level shows the ghost of its best run.
const IntKey& Ghosts();
// How many levels the player has saved in the editor (MY LEVELS).
const IntKey& MyLevelCount();
// Which of them the MyLevel scene plays; -1 is the editor's TEST of an unsaved one.
const IntKey& MyLevelPlaying();
// Which of them the editor works on (-1: a new level), kept across a TEST.
const IntKey& MyLevelEditing();
// kYes while the editor's level is out on a TEST; the editor takes it back on return.
const IntKey& MyLevelTesting();
// The level map MY LEVELS was opened from, where its BACK returns.
const TextKey& MyLevelsMap();
// Each of my levels keeps its progress as a place of its own, its one level
// being level 0 there ("MyLevel3.Star0"); a TEST keeps its own apart.
std::string MyLevelPlace(int index);
const std::string& MyLevelTestPlace();
IntKey MyLevelStar(int index);
// The quickest finish of my level `index`, in seconds driven; 0 before any.
FloatKey MyLevelBestTime(int index);
// When the next rewarded advert may be watched, in minutes since the epoch.
const IntKey& RewardedAdvertNext();

} // namespace keys
} // namespace profile

/*
 * Builds the exact text under which each profile value is stored, paired with the value a missing
 * key reads as. Fixed keys are made once and handed out by reference; keys that depend on a car,
 * level, part or place are put together on each call and returned by value. Small helpers supply
 * the middle or end of a name from a category, upgrade, item or colour channel, and fall back to a
 * fixed word when that selector is out of range. Nothing here touches the store, but changing any
 * text, its case or its underscores cuts existing profiles off from their data.
 */
#include "profile/ProfileKeys.h"

namespace profile::keys {

namespace {

std::string num(int n) {
    return std::to_string(n);
}

// Whether the number leads or trails is part of the stored name: numberFirst(3, "CarUnlocked")
// gives "3CarUnlocked", numberLast("Star", 4) gives "Star4". T has to be spelled out when no
// default is passed, since nothing else tells the compiler the type.
template <class T> StoredKey<T> numberFirst(int n, const char* text, T missing = T{}) {
    return {num(n) + text, missing};
}

template <class T> StoredKey<T> numberLast(const char* text, int n, T missing = T{}) {
    return {text + num(n), missing};
}

// The order here and in kitFittedSuffix() is the category number, so both lists must change
// together. The wording differs between them: category 6 is "_Wheels_" when bought but
// "WheelSelected" when fitted. A category outside 0..6 gets a name of its own instead of reading
// past the array.
const char* kitUnlockInfix(int category) {
    static const char* infix[kKitCategories] = {"_FrontBumper_", "_RearBumper_", "_SideSkirt_", "_Hood_",
                                                "_Roof_",        "_Spoiler_",    "_Wheels_"};
    return category >= 0 && category < kKitCategories ? infix[category] : "_Unknown_";
}

const char* kitFittedSuffix(int category) {
    static const char* suffix[kKitCategories] = {
        "FrontBumperSelected", "RearBumperSelected", "SideSkirtSelected", "HoodSelected",
        "RoofSelected",        "SpoilerSelected",    "WheelSelected"};
    return category >= 0 && category < kKitCategories ? suffix[category] : "UnknownSelected";
}

// Maps a value outside the enum to 0, so such an upgrade shares the engine's key. The three-entry
// arrays indexed with this must follow the order of Upgrade.
int upgradeIndex(Upgrade kind) {
    int i = static_cast<int>(kind);
    return i >= 0 && i < 3 ? i : 0;
}

const char* shopWord(ShopItem kind) {
    switch (kind) {
    case ShopItem::Mirror:
        return "Mirror";
    case ShopItem::Spoiler:
        return "Spoiler";
    case ShopItem::Ring:
        // Ring leaves the switch to reach the return below, which also serves a value outside the
        // enum.
        break;
    }
    return "Ring";
}

// The returned pointer refers into out, so the caller's string must outlive its use. A channel
// outside 0..2 is treated as red.
const char* channelSuffix(const char* base, int channel, std::string& out) {
    static const char* rgb[3] = {"R", "G", "B"};
    out = std::string(base) + rgb[channel >= 0 && channel < 3 ? channel : 0];
    return out.c_str();
}

} // namespace

// The static inside the function is built on the first call, so a key can be used during another
// file's static initialisation without depending on the order of files. The reference stays good
// afterwards, and callers need not copy the key.
#define PROFILE_FIXED_KEY(Type, Name, text, missing)                                                         \
    const Type& Name() {                                                                                     \
        static const Type key{text, missing};                                                                \
        return key;                                                                                          \
    }

// Defaults other than zero or empty text are MusicVolume 1, Ghosts kYes, MyLevelEditing -1 and
// MyLevelsMap "DayMap". Texts differ from function names in places: "PLayerName" with a capital L
// belongs to the options screen and is a separate key from "PlayerName".
PROFILE_FIXED_KEY(IntKey, FirstRun, "FirstRun", 0)
PROFILE_FIXED_KEY(IntKey, LevelID, "LevelID", 0)
PROFILE_FIXED_KEY(IntKey, LevelNum, "LevelNum", 0)
PROFILE_FIXED_KEY(IntKey, PassedLevels, "PassedLevels", 0)
PROFILE_FIXED_KEY(IntKey, TotalPassed, "TotalPassed", 0)
PROFILE_FIXED_KEY(IntKey, TotalFailed, "TotalFailed", 0)
PROFILE_FIXED_KEY(IntKey, TotalCollisions, "TotalCollisions", 0)
PROFILE_FIXED_KEY(IntKey, Coins, "Coins", 0)
PROFILE_FIXED_KEY(IntKey, LevelXP, "LevelXP", 0)
PROFILE_FIXED_KEY(IntKey, CarID, "CarID", 0)
PROFILE_FIXED_KEY(IntKey, CarSelected, "CarSelected", 0)
PROFILE_FIXED_KEY(IntKey, Money, "Money", 0)
PROFILE_FIXED_KEY(IntKey, ControlType, "ControlType", 0)
PROFILE_FIXED_KEY(FloatKey, TiltCentre, "TiltCentre", 0.0f)
PROFILE_FIXED_KEY(IntKey, AmbientSound, "AmbientSound", 0)
PROFILE_FIXED_KEY(IntKey, Shaft, "Shaft", 0)
PROFILE_FIXED_KEY(IntKey, AmplifyColor, "amplifyColor", 0)
PROFILE_FIXED_KEY(IntKey, Quality, "Quality", 0)
PROFILE_FIXED_KEY(IntKey, Resolution, "Resolution", 0)
PROFILE_FIXED_KEY(IntKey, Bloom, "Bloom", 0)
PROFILE_FIXED_KEY(IntKey, FullScreen, "FullScreen", 0)
PROFILE_FIXED_KEY(TextKey, OptionsPlayerName, "PLayerName", "")
PROFILE_FIXED_KEY(FloatKey, MusicVolume, "MusicVolume", 1.0f)
PROFILE_FIXED_KEY(IntKey, StartMenu, "StartMenu", 0)
PROFILE_FIXED_KEY(TextKey, PlayerName, "PlayerName", "")
PROFILE_FIXED_KEY(IntKey, PlayerAge, "PlayerAge", 0)
PROFILE_FIXED_KEY(IntKey, PlayerCar, "PlayerCar", 0)
PROFILE_FIXED_KEY(IntKey, AvatarID, "AvatarID", 0)
PROFILE_FIXED_KEY(IntKey, Sea, "Sea", 0)
PROFILE_FIXED_KEY(IntKey, AdsConsent, "ads.privacyAccepted", 0)
PROFILE_FIXED_KEY(IntKey, RewardedAdvertNext, "ads.rewardedNext", 0)
PROFILE_FIXED_KEY(IntKey, Ghosts, "Ghosts", kYes)
PROFILE_FIXED_KEY(IntKey, MyLevelCount, "MyLevels.Count", 0)
PROFILE_FIXED_KEY(IntKey, MyLevelPlaying, "MyLevels.Playing", 0)
PROFILE_FIXED_KEY(IntKey, MyLevelEditing, "MyLevels.Editing", -1)
PROFILE_FIXED_KEY(IntKey, MyLevelTesting, "MyLevels.Testing", 0)
PROFILE_FIXED_KEY(TextKey, MyLevelsMap, "MyLevels.Map", "DayMap")

#undef PROFILE_FIXED_KEY

IntKey Star(int level) {
    return numberLast<int>("Star", level);
}
FloatKey Minutes(int level) {
    return numberLast<float>("Minutes", level);
}
FloatKey Seconds(int level) {
    return numberLast<float>("Seconds", level);
}

namespace {
// An empty place returns the day key whole, with its own default; another place gets the prefix
// and the default given as elsewhere. Both arguments must agree on T, which is why the float keys
// below pass 0.0f and not 0.
template <class T> StoredKey<T> placed(const std::string& place, const StoredKey<T>& dayKey, T elsewhere) {
    if (place.empty())
        return dayKey;
    return {place + "." + dayKey.name, elsewhere};
}
} // namespace

IntKey LevelID(const std::string& place) {
    return placed(place, LevelID(), 0);
}
IntKey LevelNum(const std::string& place) {
    // The two defaults differ: LevelNum("") reads 0 when missing, while "Harbour.LevelNum" reads
    // 1.
    return placed(place, LevelNum(), 1);
}
IntKey PassedLevels(const std::string& place) {
    return placed(place, PassedLevels(), 0);
}
IntKey Star(const std::string& place, int level) {
    return placed(place, Star(level), 0);
}
FloatKey Minutes(const std::string& place, int level) {
    return placed(place, Minutes(level), 0.0f);
}
FloatKey Seconds(const std::string& place, int level) {
    return placed(place, Seconds(level), 0.0f);
}

std::string MyLevelPlace(int index) {
    return "MyLevel" + num(index);
}
const std::string& MyLevelTestPlace() {
    // Numbered places end in digits, as in "MyLevel3", so a test's progress cannot meet that of a
    // saved level.
    static const std::string place = "MyLevelTest";
    return place;
}
IntKey MyLevelStar(int index) {
    return Star(MyLevelPlace(index), 0);
}
FloatKey MyLevelBestTime(int index) {
    // Joined by hand because best times have no day key for placed() to prefix; index 3 gives
    // "MyLevel3.BestTime".
    return {MyLevelPlace(index) + ".BestTime", 0.0f};
}

IntKey Car(int car) {
    return numberLast<int>("Car", car);
}
IntKey CarUnlocked(int car) {
    return numberFirst<int>(car, "CarUnlocked");
}
FloatKey Life(const std::string& carName) {
    // A car with nothing stored reads as 100, not 0.
    return {carName + "_Life", 100.0f};
}
IntKey TrackUnlocked(int track) {
    return numberFirst<int>(track, "TrackUnlocked");
}

IntKey KitPartBought(const std::string& carName, int category, int part) {
    // Bought parts are filed under the car's name and fitted ones under its number. For category
    // 3, part 2 of a car named "Alpha" is "Alpha_Hood_2", while the part fitted to car 4 is
    // "4HoodSelected".
    return {carName + kitUnlockInfix(category) + num(part), 0};
}
IntKey KitPartFitted(int car, int category) {
    return {num(car) + kitFittedSuffix(category), 0};
}

IntKey UpgradeBought(const std::string& carName, Upgrade kind, int level) {
    static const char* infix[3] = {"_EngineUnlocked_", "_TurboUnlocked_", "_BrakeUnlocked_"};
    return {carName + infix[upgradeIndex(kind)] + num(level), 0};
}
IntKey UpgradeFitted(int car, Upgrade kind) {
    // The trailing underscore belongs to the stored name although no number follows: the turbo of
    // car 4 is "4_TurboLevelSelected_".
    static const char* suffix[3] = {"_EngineLevelSelected_", "_TurboLevelSelected_", "_BrakeLevelSelected_"};
    return {num(car) + suffix[upgradeIndex(kind)], 0};
}
FloatKey UpgradeStat(const std::string& carName, Upgrade kind, float stock) {
    static const char* suffix[3] = {"_EngineStats", "_TurboStats", "_BrakeStats"};
    // The caller's stock figure becomes the default, so a car with no stored stat reads as its
    // stock value.
    return {carName + suffix[upgradeIndex(kind)], stock};
}
IntKey DriveLevel(Upgrade kind, int car) {
    // Turbo drives top speed, so its level cars read it as "Speed".
    static const char* prefix[3] = {"Engine", "Speed", "Brake"};
    // This is a separate key from UpgradeFitted(): for the turbo of car 2 it is "Speed2", against
    // "2_TurboLevelSelected_". Writing one does not change the other.
    return {prefix[upgradeIndex(kind)] + num(car), 0};
}
FloatKey SuspensionValue(const std::string& carName, Suspension which) {
    // Listed in the order of Suspension; a value outside the enum uses the front camber key.
    static const char* suffix[6] = {"_FrontCamber", "_BackCamber",  "_FrontOffset",
                                    "_BackOffset",  "_FrontHeight", "_BackHeight"};
    int i = static_cast<int>(which);
    return {carName + suffix[i >= 0 && i < 6 ? i : 0], 0.0f};
}

IntKey ShopItemOwned(int car, ShopItem kind, int item) {
    // The word keeps the two numbers apart: item 2 of car 1 is "1Mirror2", and the fitted one is
    // kept under "1MirrorID".
    return {num(car) + shopWord(kind) + num(item), 0};
}
IntKey ShopItemFitted(int car, ShopItem kind) {
    return {num(car) + shopWord(kind) + "ID", 0};
}

FloatKey RedMat(int car) {
    return numberFirst<float>(car, "RedMat");
}
FloatKey GreenMat(int car) {
    return numberFirst<float>(car, "GreenMat");
}
FloatKey BlueMat(int car) {
    return numberFirst<float>(car, "BlueMat");
}
FloatKey GlossMat(int car) {
    // Gloss starts at 0.95 and glass alpha at 1, while the other paint, glass and neon channels
    // start at 0.
    return numberFirst<float>(car, "GlossMat", 0.95f);
}
FloatKey MetalMat(int car) {
    return numberFirst<float>(car, "MetalMat");
}
IntKey Livery(int car) {
    return numberFirst<int>(car, "Livery");
}
FloatKey GlassR(int car) {
    return numberFirst<float>(car, "GlassR");
}
FloatKey GlassG(int car) {
    return numberFirst<float>(car, "GlassG");
}
FloatKey GlassB(int car) {
    return numberFirst<float>(car, "GlassB");
}
FloatKey GlassA(int car) {
    return numberFirst<float>(car, "GlassA", 1.0f);
}
FloatKey NeonR(int car) {
    return numberFirst<float>(car, "neonR");
}
FloatKey NeonG(int car) {
    return numberFirst<float>(car, "neonG");
}
FloatKey NeonB(int car) {
    return numberFirst<float>(car, "neonB");
}
FloatKey Wheel1(int car, int channel) {
    // Holds the suffix while the name is joined: car 2, channel 1 gives "2wheel1G".
    std::string text;
    return numberFirst<float>(car, channelSuffix("wheel1", channel, text));
}
FloatKey Wheel2(int car, int channel) {
    std::string text;
    return numberFirst<float>(car, channelSuffix("wheel2", channel, text));
}
FloatKey Smoke(int car, int channel) {
    std::string text;
    return numberFirst<float>(car, channelSuffix("smoke", channel, text));
}
IntKey Plate(int car) {
    return numberLast<int>("Plate", car);
}
TextKey PlateText(int car) {
    return numberLast<std::string>("Plate_Text", car, "STS");
}
IntKey WindShieldDecal(int car) {
    // With -1 as the default, a car that never stored a decal can be told from one that stored
    // decal 0.
    return numberLast<int>("WindShield_Decal", car, -1);
}
IntKey CarColor(int car) {
    return numberLast<int>("CarColor", car);
}
IntKey NeonColor(int car) {
    return numberLast<int>("NeonColor", car);
}
IntKey CarColor(const std::string& carText) {
    // Gives the same key as the overload taking a number when the text is that number: "2" and 2
    // both give "CarColor2". NeonColor pairs up the same way.
    return {"CarColor" + carText, 0};
}
IntKey NeonColor(const std::string& carText) {
    return {"NeonColor" + carText, 0};
}
IntKey ColorFrom(int car, ColorSourcePart part) {
    return numberFirst<int>(car, part == ColorSourcePart::Body ? "BodyColorFrom" : "NeonColorFrom");
}

} // namespace profile::keys

/*
 * Enters the component types of the profile folder into the engine's registry, in one guarded
 * pass. The includes supply the class definitions that the list below names. Classes such as
 * Settings or T_Money describe their own fields and operations in a static reflect function, so
 * this list carries type names and no details of them.
 */
#include "profile/Register.h"

#include "platform/core/Registry.h"
#include "profile/AdsPrivacyDialog.h"
#include "profile/AdsStartup.h"
#include "profile/CheatController.h"
#include "profile/GarageCameras.h"
#include "profile/HouseAdvert.h"
#include "profile/LevelLoader.h"
#include "profile/LoadingScreen.h"
#include "profile/MainMenu.h"
#include "profile/MainUtility.h"
#include "profile/MusicPlayer.h"
#include "profile/Options.h"
#include "profile/PhoneClock.h"
#include "profile/RewardedOffer.h"
#include "profile/SceneShortcuts.h"
#include "profile/Settings.h"
#include "profile/Statistics.h"
#include "profile/Submit.h"
#include "profile/T_Money.h"
#include "profile/VehicleLoader.h"

namespace profile {

void registerProfile(eng::Registry& r) {
    // The name "profile" is the guard: when once() answers false the whole list is skipped, so a
    // repeated call does not enter the types again.
    if (!r.once("profile"))
        return;

    // A new component needs its header included above and a line here. One header can supply
    // several types: Settings.h brings Settings and SettingsLoader, Statistics.h brings Statistics
    // and PhoneMenu.
    ENG_REFLECT(r, MainUtility);
    ENG_REFLECT(r, T_Money);
    ENG_REFLECT(r, MainMenu);
    ENG_REFLECT(r, LevelLoader);
    ENG_REFLECT(r, LoadingScreen);
    ENG_REFLECT(r, VehicleLoader);
    ENG_REFLECT(r, CarSpawner);
    ENG_REFLECT(r, Quit);
    ENG_REFLECT(r, RestartScene);
    ENG_REFLECT(r, ChangeSceneWithReturn);
    ENG_REFLECT(r, MenuCamera);
    ENG_REFLECT(r, GarageSettings);
    ENG_REFLECT(r, Submit);
    ENG_REFLECT(r, Statistics);
    ENG_REFLECT(r, PhoneMenu);
    ENG_REFLECT(r, PhoneTime);
    ENG_REFLECT(r, DateHour);
    ENG_REFLECT(r, Options);
    ENG_REFLECT(r, CameraLoadOptions);
    ENG_REFLECT(r, Settings);
    ENG_REFLECT(r, SettingsLoader);
    ENG_REFLECT(r, MusicPlayer);
    ENG_REFLECT(r, MusicPlayerChangeVolume);
    ENG_REFLECT(r, ChangeEnvironment);
    ENG_REFLECT(r, CheatController);
    ENG_REFLECT(r, AdsStartup);
    ENG_REFLECT(r, AdsPrivacyDialog);
    ENG_REFLECT(r, aaq);
    ENG_REFLECT(r, Exit);
    ENG_REFLECT(r, HouseAdvert);
    ENG_REFLECT(r, RewardedOffer);
}

} // namespace profile

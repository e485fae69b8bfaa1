#include "profile/Register.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "profile/AdsPrivacyDialog.h"
#include "profile/AdsStartup.h"
#include "profile/CheatController.h"
#include "profile/GarageCameras.h"
#include "profile/LevelLoader.h"
#include "profile/LoadingScreen.h"
#include "profile/MainMenu.h"
#include "profile/MainUtility.h"
#include "profile/MusicPlayer.h"
#include "profile/Options.h"
#include "profile/PhoneClock.h"
#include "profile/SceneShortcuts.h"
#include "profile/Settings.h"
#include "profile/Statistics.h"
#include "profile/Submit.h"
#include "profile/T_Money.h"
#include "profile/VehicleLoader.h"

namespace profile {

void registerProfile(eng::Registry& r) {
    if (!r.once("profile"))
        return;

    r.add<MainUtility>("MainUtility")
        .field("Loading", &MainUtility::Loading)
        .field("exitMenu", &MainUtility::exitMenu)
        .field("startingScore", &MainUtility::startingScore)
        .field("xx", &MainUtility::xx)
        .field("yy", &MainUtility::yy)
        .field("developerKeys", &MainUtility::developerKeys)
        .op("Exit", &MainUtility::Exit)
        .op("SetTrue", &MainUtility::SetTrue)
        .op("SetFalse", &MainUtility::SetFalse)
        .op("ToggleObject", &MainUtility::ToggleObject)
        .op("LoadLevel", &MainUtility::LoadLevel)
        .op("OpenURL", &MainUtility::OpenURL);

    r.add<T_Money>("T_Money")
        .field("totalMoney", &T_Money::totalMoney)
        .field("totalMoneyKey", &T_Money::totalMoneyKey)
        .field("totalMoneyText", &T_Money::totalMoneyText)
        .field("showOfferWindow", &T_Money::showOfferWindow)
        .field("audioSource", &T_Money::audioSource)
        .field("buyClip", &T_Money::buyClip)
        .field("errorClip", &T_Money::errorClip)
        .field("developerKeys", &T_Money::developerKeys)
        .op("GetMoney", &T_Money::GetMoney)
        .op("SetMoney", &T_Money::SetMoney)
        .op("ChangeMoney", &T_Money::ChangeMoney)
        .op("UpdateDisplay", &T_Money::UpdateDisplay)
        .op("PlayAudio", &T_Money::PlayAudio);

    r.add<MainMenu>("MainMenu")
        .field("Loading", &MainMenu::Loading)
        .op("LoadLevel", &MainMenu::LoadLevel)
        .op("Exit", &MainMenu::Exit);

    r.add<LevelLoader>("LevelLoader").field("Levels", &LevelLoader::Levels);

    r.add<LoadingScreen>("LoadingScreen")
        .field("LoadingBar", &LoadingScreen::LoadingBar)
        .field("LoadingScreenUI", &LoadingScreen::LoadingScreenUI)
        .field("shownProgress", &LoadingScreen::shownProgress)
        .op("LoadScene", &LoadingScreen::StartLoadScene);

    r.add<VehicleLoader>("VehicleLoader").field("Vehicle", &VehicleLoader::Vehicle);

    r.add<CarSpawner>("CarSpawner")
        .field("ObjToSpawn", &CarSpawner::ObjToSpawn)
        .field("SpawnPoint", &CarSpawner::SpawnPoint)
        .field("ObjSelected", &CarSpawner::ObjSelected)
        .op("Back", &CarSpawner::Back);

    r.add<Quit>("Quit").field("esc", &Quit::esc);
    r.add<RestartScene>("RestartScene")
        .field("RestartKey", &RestartScene::RestartKey)
        .field("Scene", &RestartScene::Scene);
    r.add<ChangeSceneWithReturn>("ChangeSceneWithReturn").field("scene", &ChangeSceneWithReturn::scene);
    r.add<MenuCamera>("MenuCamera");
    r.add<GarageSettings>("GarageSettings")
        .field("garageSceneName", &GarageSettings::garageSceneName)
        .field("cameraParent", &GarageSettings::cameraParent);

    r.add<Submit>("Submit")
        .field("Loading", &Submit::Loading)
        .field("avatarImage", &Submit::avatarImage)
        .field("avatars", &Submit::avatars)
        .field("nameInput", &Submit::nameInput)
        .field("ageInput", &Submit::ageInput)
        .field("carInput", &Submit::carInput)
        .field("statusTXT", &Submit::statusTXT)
        .field("garageSceneName", &Submit::garageSceneName)
        .field("avatarPath", &Submit::avatarPath)
        .field("avatarPathInEditor", &Submit::avatarPathInEditor)
        .field("skipButton", &Submit::skipButton)
        .field("ownPictureShown", &Submit::ownPictureShown)
        .op("SubmitPlayer", &Submit::SubmitPlayer)
        .op("LoadLevel", &Submit::LoadLevel)
        .op("SelectAvatar", &Submit::SelectAvatar)
        .op("Exit", &Submit::Exit)
        .op("SetTrue", &Submit::SetTrue)
        .op("SetFalse", &Submit::SetFalse)
        .op("ToggleObject", &Submit::ToggleObject)
        .op("OpenURL", &Submit::OpenURL);

    r.add<Statistics>("Statistics")
        .field("TotalPassed", &Statistics::TotalPassed)
        .field("TotalFailed", &Statistics::TotalFailed)
        .field("PassedLevels", &Statistics::PassedLevels)
        .field("TotalCollisions", &Statistics::TotalCollisions)
        .field("TotalScores", &Statistics::TotalScores)
        .field("levelXpTXT", &Statistics::levelXpTXT)
        .field("levelXP", &Statistics::levelXP)
        .op("LoadState", &Statistics::LoadState);

    r.add<PhoneMenu>("PhoneMenu")
        .op("SetTrue", &PhoneMenu::SetTrue)
        .op("SetFalse", &PhoneMenu::SetFalse)
        .op("ToggleObject", &PhoneMenu::ToggleObject)
        .op("LoadLevel", &PhoneMenu::LoadLevel);

    r.add<PhoneTime>("PhoneTime").field("timeTXT", &PhoneTime::timeTXT).field("dateTXT", &PhoneTime::dateTXT);

    r.add<DateHour>("DateHour")
        .field("Date", &DateHour::Date)
        .field("Hour", &DateHour::Hour)
        .field("Complete", &DateHour::Complete)
        .field("Stamp", &DateHour::Stamp);

    r.add<Options>("Options")
        .field("PlayerNameInput", &Options::PlayerNameInput)
        .field("PlayerName", &Options::PlayerName)
        .field("ResolutionSelected", &Options::ResolutionSelected)
        .field("ResolutionOutput", &Options::ResolutionOutput)
        .field("FullScreen", &Options::FullScreen)
        .field("FullScreenOutput", &Options::FullScreenOutput)
        .field("QualitySelected", &Options::QualitySelected)
        .field("QualityOutput", &Options::QualityOutput)
        .field("Bloom", &Options::Bloom)
        .field("BloomOutput", &Options::BloomOutput)
        .field("AuSource", &Options::AuSource)
        .field("ButtonSound", &Options::ButtonSound)
        .field("Accepted", &Options::Accepted)
        .field("Back", &Options::Back)
        .field("Blur", &Options::Blur)
        .op("NextResolution", &Options::NextResolution)
        .op("PreviousResolution", &Options::PreviousResolution)
        .op("ChangeFullScreen", &Options::ChangeFullScreen)
        .op("NextQuality", &Options::NextQuality)
        .op("PreviousQuality", &Options::PreviousQuality)
        .op("ChangeBloom", &Options::ChangeBloom)
        .op("OpenOptions", &Options::OpenOptions)
        .op("BackVoid", &Options::BackVoid);

    r.add<CameraLoadOptions>("CameraLoadOptions").field("Bloom", &CameraLoadOptions::Bloom);

    r.add<Settings>("Settings")
        .field("AmbientSound", &Settings::AmbientSound)
        .field("Shaft", &Settings::Shaft)
        .field("amplifyColor", &Settings::amplifyColor)
        .field("resolutionDrop", &Settings::resolutionDrop)
        .field("qualityDrop", &Settings::qualityDrop)
        .op("Set_AmbientSound", &Settings::Set_AmbientSound)
        .op("Set_Shaft", &Settings::Set_Shaft)
        .op("Set_AmplifyColor", &Settings::Set_AmplifyColor)
        .op("SetQualityLevel", &Settings::SetQualityLevel)
        .op("SetResolution", &Settings::SetResolution)
        .op("UpdateSettings", &Settings::UpdateSettings);

    r.add<SettingsLoader>("SettingsLoader")
        .field("AmbiantSound", &SettingsLoader::AmbiantSound)
        .field("mainCamera", &SettingsLoader::mainCamera);

    r.add<MusicPlayer>("MusicPlayer")
        .field("Source", &MusicPlayer::Source)
        .field("music", &MusicPlayer::music)
        .field("MusicIndex", &MusicPlayer::MusicIndex)
        .field("Active", &MusicPlayer::Active)
        .op("NextSong", &MusicPlayer::NextSong);

    r.add<MusicPlayerChangeVolume>("MusicPlayerChangeVolume")
        .field("VolumeSlider", &MusicPlayerChangeVolume::VolumeSlider)
        .op("ChangeVolume", &MusicPlayerChangeVolume::ChangeVolume);

    r.add<ChangeEnvironment>("ChangeEnvironment")
        .field("environment", &ChangeEnvironment::environment)
        .op("ChangeEnvironmentVoid", &ChangeEnvironment::ChangeEnvironmentVoid);

    r.add<CheatController>("CheatController")
        .field("CheatUI", &CheatController::CheatUI)
        .field("Enabled", &CheatController::Enabled)
        .field("Cheat", &CheatController::Cheat)
        .field("CheatField", &CheatController::CheatField)
        .field("CodeAddMoney", &CheatController::CodeAddMoney)
        .field("moneyToAdd", &CheatController::moneyToAdd)
        .field("PlayerMoney", &CheatController::PlayerMoney)
        .field("CodeEraseMemory", &CheatController::CodeEraseMemory)
        .field("CodeToggleMenu", &CheatController::CodeToggleMenu)
        .field("MenuCanvas", &CheatController::MenuCanvas)
        .field("CanvasEnabled", &CheatController::CanvasEnabled);

    r.add<AdsStartup>("AdsStartup")
        .field("privacyPopup", &AdsStartup::privacyPopup)
        .field("privacyPolicyLink", &AdsStartup::privacyPolicyLink)
        .field("termOfServiceLink", &AdsStartup::termOfServiceLink)
        .field("enabledCustomizeColors", &AdsStartup::enabledCustomizeColors)
        .field("titleBackgroundColor", &AdsStartup::titleBackgroundColor)
        .field("titleTextColor", &AdsStartup::titleTextColor)
        .field("contentBackgroundColor", &AdsStartup::contentBackgroundColor)
        .field("contentTextColor", &AdsStartup::contentTextColor)
        .field("buttonBackgroundColor", &AdsStartup::buttonBackgroundColor)
        .field("buttonTextColor", &AdsStartup::buttonTextColor)
        .field("OnSDKIntialized", &AdsStartup::OnSDKIntialized)
        .field("OnSDKInitializationFailed", &AdsStartup::OnSDKInitializationFailed)
        .field("isInitialized", &AdsStartup::isInitialized);

    r.add<AdsPrivacyDialog>("AdsPrivacyDialog")
        .field("dialog", &AdsPrivacyDialog::dialog)
        .field("title", &AdsPrivacyDialog::title)
        .field("links", &AdsPrivacyDialog::links)
        .field("frame", &AdsPrivacyDialog::frame)
        .field("acceptButton", &AdsPrivacyDialog::acceptButton)
        .op("Accept", &AdsPrivacyDialog::Accept);

    r.add<aaq>("aaq").op("NewGameBtn", &aaq::NewGameBtn);
    r.add<Exit>("Exit").op("Btn_Ads", &Exit::Btn_Ads).op("Btn_Close", &Exit::Btn_Close);
}

} // namespace profile

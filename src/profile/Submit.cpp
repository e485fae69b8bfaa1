/*
 * Runs the registration screen, from filling in stored answers to entering the garage. At start,
 * screenStart checks the StartMenu key: once it is set, the garage begins loading at once;
 * otherwise the form waits for the player. SubmitPlayer checks the form, stores the answers and
 * leaves through LoadLevel, which sets that key. Avatars come either from the built-in list by
 * stored index or from picture files in a folder on the device, whose contents are handled as
 * untrusted input with limits on count and size.
 */
#include "profile/Submit.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/files/Files.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiImage.h"
#include "profile/Profile.h"
#include "profile/ProfileStore.h"
#include "profile/UiFields.h"

namespace profile {

void Submit::reflect(eng::TypeBuilder<Submit>& b) {
    ENG_FIELD(b, Loading);
    ENG_FIELD(b, avatarImage);
    ENG_FIELD(b, avatars);
    ENG_FIELD(b, nameInput);
    ENG_FIELD(b, ageInput);
    ENG_FIELD(b, carInput);
    ENG_FIELD(b, statusTXT);
    ENG_FIELD(b, garageSceneName);
    ENG_FIELD(b, avatarPath);
    ENG_FIELD(b, avatarPathInEditor);
    ENG_FIELD(b, skipButton);
    ENG_FIELD(b, ownPictureShown).runtime();
    ENG_OP(b, SubmitPlayer);
    ENG_OP(b, LoadLevel);
    ENG_OP(b, SelectAvatar);
    ENG_OP(b, Exit);
    ENG_OP(b, SetTrue);
    ENG_OP(b, SetFalse);
    ENG_OP(b, ToggleObject);
    ENG_OP(b, OpenURL);
}

bool Submit::parseAge(const std::string& text, int& age) {
    // Nine digits at most keep the value at 999999999 or below, so std::stoi can neither overflow
    // an int nor throw. The age argument is left untouched when the text is refused here or by the
    // digit test.
    if (text.empty() || text.size() > 9)
        return false;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    age = std::stoi(text);
    // "007" gives 7, while "0" and "000" are refused, although age has then been set to 0.
    return age != 0;
}

std::string Submit::avatarFolder() const {
    // A leading slash marks an absolute path, used as it is; other paths, the empty one included,
    // are joined to the storage directory.
    if (!avatarPath.empty() && avatarPath[0] == '/')
        return avatarPath;
    return eng::Files::join(eng::Files::storageDir(), avatarPath);
}

void Submit::start() {
    startSequence("ScreenStart", screenStart());
}

eng::Sequence Submit::screenStart() {
    // There is no early return after LoadLevel: the load is asynchronous, so the fields and the
    // avatar are still filled in while it runs.
    if (holds(keys::StartMenu(), kYes))
        LoadLevel(garageSceneName);
    else
        setActive(skipButton.get(), false);

    UiFields::setInputText(nameInput.get(), read(keys::PlayerName()));
    UiFields::setInputText(ageInput.get(), std::to_string(read(keys::PlayerAge())));
    UiFields::setDropdownValue(carInput.get(), read(keys::PlayerCar()));

    int id = read(keys::AvatarID());
    // A nonzero stored id selects a built-in avatar; with 0 the picture folder is searched
    // instead.
    if (id != 0) {
        showBuiltIn(id);
        co_await eng::EndOfFrame();
        co_return;
    }
    // The picture is read on the next frame, the way a file:// load would arrive.
    co_await eng::NextFrame();
    showOwnPicture();
    co_await eng::EndOfFrame();
}

void Submit::showBuiltIn(int id) {
    // The id can come from the profile, so it is checked before use as an index. Testing for a
    // negative first matters, since the cast to size_t would turn -1 into a huge number.
    if (id < 0 || size_t(id) >= avatars.size()) {
        LOG_WARN("Submit: avatar %d is not one of the %zu built-in avatars", id, avatars.size());
        return;
    }
    if (!avatarImage.empty())
        UiFields::setSprite(avatarImage[0].get(), avatars[size_t(id)]);
}

bool Submit::showOwnPicture() {
    std::string folder = avatarFolder();
    // A missing folder is created and then searched like any other; being empty, it leads to a
    // false return and unchanged displays.
    if (!eng::Files::exists(folder) && !eng::Files::makeDirs(folder)) {
        LOG_WARN("Submit: cannot create the avatar folder %s", folder.c_str());
        return false;
    }
    // Pictures by their name first, then the rest in name order, each tried
    // until one decodes: a stray ".nomedia" or "readme.txt" must not hide the
    // player's picture.
    auto files = eng::Files::listUntrusted(folder, kMaxListed, kMaxFileBytes, ".png");
    eng::Image picture;
    bool found = false;
    size_t tried = 0;
    for (const std::string& path : files) {
        // The count covers unreadable files as well as failed decodes. Of 33 bad files, 32 are
        // tried and the 33rd triggers the warning; exactly 32 bad files end the loop without it.
        if (tried++ >= kMaxTried) {
            LOG_WARN("Submit: none of the first %zu files in %s is a usable picture", kMaxTried,
                     folder.c_str());
            break;
        }
        auto bytes = eng::Files::readUntrusted(path, kMaxFileBytes);
        if (!bytes) {
            LOG_WARN("Submit: cannot read the avatar picture %s; trying the next file", path.c_str());
            continue;
        }
        // Declared inside the loop so that one file's message cannot show up in the warning for
        // the next.
        std::string error;
        if (eng::decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), picture,
                           eng::PngLimits::untrusted(), path, &error)) {
            found = true;
            break;
        }
        LOG_WARN("Submit: avatar picture %s not used: %s", path.c_str(), error.c_str());
    }
    if (!found)
        return false;
    // The pixels are moved out, so picture must not be used after this line. The displays below
    // are given the same texture rather than one copy each.
    auto texture = eng::Texture::fromImage(std::move(picture), false);
    texture->name = "avatar";
    for (auto& display : avatarImage)
        if (display)
            if (auto* img = display->getComponent<eng::UiImage>())
                img->setTexture(texture);
    ownPictureShown = true;
    return true;
}

void Submit::LoadLevel(std::string name) {
    // Any load through here marks the registration as done, with or without a submitted form, so
    // the next start goes straight to the garage.
    write(keys::StartMenu(), kYes);
    setActive(Loading.get(), true);
    world().loadSceneAsync(name);
}

void Submit::SelectAvatar(int index) {
    write(keys::AvatarID(), index);
    showBuiltIn(index);
}

void Submit::SubmitPlayer() {
    std::string name = UiFields::inputText(nameInput.get());
    std::string ageText = UiFields::inputText(ageInput.get());
    int age = 0;
    // Nothing is stored until both the name and the age pass, so a refused form leaves the earlier
    // answers in the profile.
    if (!name.empty() && parseAge(ageText, age)) {
        write(keys::PlayerName(), name);
        write(keys::PlayerAge(), age);
        write(keys::PlayerCar(), UiFields::dropdownValue(carInput.get()));
        write(keys::StartMenu(), kYes);
        LoadLevel(garageSceneName);
        return;
    }
    setActive(statusTXT.get(), true);
    UiFields::setText(statusTXT.get(), kFillMessage);
}

void Submit::Exit() {
    eng::Application::quit();
}
void Submit::SetTrue(eng::GameObject* target) {
    setActive(target, true);
}
void Submit::SetFalse(eng::GameObject* target) {
    setActive(target, false);
}
void Submit::ToggleObject(eng::GameObject* target) {
    toggleActive(target);
}
void Submit::OpenURL(std::string val) {
    eng::Application::openURL(val);
}

} // namespace profile

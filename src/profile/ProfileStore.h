#pragma once
// The profile store as menu code reaches it, plus the panel switches every
// menu screen shares.
#include <string>

namespace eng {
class GameObject;
class SaveStore;
} // namespace eng

namespace profile {

// The game's store; a memory-only stand-in (logged once) when none is set,
// so a component never dereferences null.
eng::SaveStore& store();

// Panel switches bound to menu buttons; a missing target does nothing.
void setActive(eng::GameObject* target, bool on);
void toggleActive(eng::GameObject* target);

// "Garage" scenes are told apart by a case-sensitive substring test.
bool sceneNameContains(const std::string& sceneName, const std::string& part);

// The developer keys (H clears the profile, E adds balance) are off unless
// the run asks for them (--developer-keys) or the build turns them on
// (PARKING_DEVELOPER_KEYS). Components read this when they are made.
bool developerKeysDefault();
void setDeveloperKeysDefault(bool on);

} // namespace profile

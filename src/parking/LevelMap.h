#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// One place's levels as buttons: each shows its number and stars; the levels
// up to the furthest reached are open, later ones locked. A tap plays that
// level.
class LevelMap : public eng::Component {
  public:
    // "" for the day lot, else the place's name (its progress keys).
    std::string place;
    std::string levelScene;
    std::string backScene = "Garage";
    // MY LEVELS: the player's own levels and the level editor.
    std::string myLevelsScene = "MyLevels";
    // In level order; each holds "Number", "Stars" and "Lock" children.
    std::vector<eng::Ref<eng::GameObject>> LevelButtons;
    // Shown once every level of the place has been finished.
    eng::Ref<eng::GameObject> AllDone;
    eng::Ref<eng::GameObject> Loading;
    // Levels shown at once (0: all); the arrows turn the pages and hide at either end.
    int pageSize = 0;
    int page = 0;
    eng::Ref<eng::GameObject> PrevPage;
    eng::Ref<eng::GameObject> NextPage;
    eng::Ref<eng::GameObject> PageText;

    void start() override;
    // Plays level `index` (0-based) when it is open.
    void Play(int index);
    void Back();
    // Opens MY LEVELS, whose BACK returns to this map.
    void OpenMyLevels();
    // Shows page `index` (0-based), clamped to the pages there are.
    void ShowPage(int index);
    void TurnPage(int by);
    int pageCount() const;
    // The levels a player may choose: the first, and every one up to the furthest reached.
    int openLevels() const;
    static void reflect(eng::TypeBuilder<LevelMap>& b);

    // "★★☆" for a stored star count.
    static std::string starText(int stars);
};

} // namespace parking

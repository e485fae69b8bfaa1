#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace parking {

// MY LEVELS: the player's saved levels a page at a time, each row with its
// name, its own stars and best time, PLAY and EDIT; NEW opens the editor on
// an empty lot, BACK returns to the level map it was opened from.
class MyLevelList : public eng::Component {
  public:
    // One per row of a page; each holds "Name", "Stars", "Best", "Play" and "Edit".
    std::vector<eng::Ref<eng::GameObject>> Rows;
    eng::Ref<eng::GameObject> Empty;
    eng::Ref<eng::GameObject> PageText;
    std::string editorScene = "LevelEditor";
    std::string playScene = "MyLevel";
    int page = 0;

    void start() override;
    // Row `row` of the page shown (0-based), played or opened in the editor.
    void Play(int row);
    void Edit(int row);
    void New();
    void NextPage();
    void PreviousPage();
    void Back();
    int pages() const;
    static void reflect(eng::TypeBuilder<MyLevelList>& b);

    // "1:07.4" for 67.4 seconds; "-" for no time yet.
    static std::string timeText(float seconds);
    // A name short enough for its row, cut on a character with an ellipsis.
    static std::string shortName(const std::string& name);

  private:
    void show();
    int levelAt(int row) const;
};

} // namespace parking

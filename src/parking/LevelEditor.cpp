/*
 * Turns taps, drags and key presses into edits of one LevelDesc held in memory, and carries that
 * level to and from the player's own levels. update() puts the pointer on the ground as the
 * cursor; Tap, Move, Rotate and Delete then work on the cursor and on the pair selectedKind and
 * selected. lateUpdate() compares the level and selection with what was last drawn and rebuilds
 * the markers when they differ. Profile keys carry the edited index and the test flag across scene
 * loads, and start() reads them back. Save and Import store a level only when the prover gives no
 * objection.
 */
#include "parking/LevelEditor.h"

#include <cmath>
#include <vector>

#include "parking/LevelProver.h"
#include "parking/MyLevels.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Ray.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderAssets.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/UiFields.h"

using namespace eng;

namespace parking {

namespace {

// How near the cursor a thing must be to be picked (m).
constexpr float kPickRadius = 1.5f;
constexpr int kQ = 113, kE = KeyCode::E, kDelete = 127;

struct Spot {
    float* x;
    float* z;
    float* yaw;
};

// Brings a yaw into one turn from 0 to 360. fmod keeps the sign of its input, so 375 gives 15 but
// -15 stays -15 and needs the added turn to become 345. Without this, repeated turning would leave
// the -360 to 720 range that decodeLevel() accepts.
float wrapYaw(float y) {
    y = std::fmod(y, 360.0f);
    return y < 0 ? y + 360.0f : y;
}

} // namespace

void LevelEditor::reflect(TypeBuilder<LevelEditor>& b) {
    ENG_FIELD(b, tool);
    ENG_FIELD(b, cursorX).runtime();
    ENG_FIELD(b, cursorZ).runtime();
    // Both ranges start above zero because these two are divisors: snap() divides by grid and
    // update() by rotateStep.
    ENG_FIELD(b, grid).range(0.05, 5);
    ENG_FIELD(b, rotateStep).range(1, 90);
    ENG_FIELD(b, selected).runtime();
    ENG_FIELD(b, selectedKind).runtime();
    ENG_FIELD(b, editing).runtime();
    ENG_FIELD(b, message).runtime();
    ENG_FIELD(b, Message);
    ENG_FIELD(b, topCamera);
    ENG_FIELD(b, backScene);
    ENG_FIELD(b, playScene);
    ENG_FIELD(b, cars);
    ENG_OP(b, SetTool);
    ENG_OP(b, SetName);
    ENG_OP(b, Tap);
    ENG_OP(b, Place);
    ENG_OP(b, Select);
    ENG_OP(b, Move);
    ENG_OP(b, Rotate);
    ENG_OP(b, Delete);
    ENG_OP(b, SetClock);
    ENG_OP(b, NextClock);
    ENG_OP(b, SetMinutes);
    ENG_OP(b, ChangeMinutes);
    ENG_OP(b, SetBayKind);
    ENG_OP(b, Test);
    ENG_OP(b, Play);
    ENG_OP(b, Save);
    ENG_OP(b, Export);
    ENG_OP(b, Import);
    ENG_OP(b, Edit);
    ENG_OP(b, New);
    ENG_OP(b, Back);
}

// Chooses what to edit in order: the level just tested, else the stored one the profile names,
// else a fresh one.
void LevelEditor::start() {
    const int open = profile::read(profile::keys::MyLevelEditing());
    // Back from a TEST: the level tested is the one being edited, saved or not.
    if (profile::read(profile::keys::MyLevelTesting()) == profile::kYes) {
        // Cleared before the load, so a test level that cannot be read is tried once and not again
        // at every later start.
        profile::write(profile::keys::MyLevelTesting(), 0);
        Result<LevelDesc> tested = MyLevels::loadTest();
        if (tested) {
            level = *tested;
            // The stored index may no longer fit the list. It then becomes -1, and the next save
            // adds a level instead of aiming at a missing one.
            editing = open >= 0 && open < MyLevels::count() ? open : -1;
            return;
        }
        LOG_WARN("level editor: the tested level cannot be read back (%s)", tested.error().c_str());
    }
    if (open >= 0 && open < MyLevels::count()) {
        // Edit() sets editing only after a successful load, so the comparison below tells success
        // from failure. On failure New() takes over.
        Edit(open);
        if (editing == open)
            return;
    }
    New();
}

// Returns void so that callers can write "return say(...)" to report and leave in one statement.
void LevelEditor::say(const std::string& text) {
    message = text;
    profile::UiFields::setText(Message.get(), text);
}

// Rounds to the nearest grid line, then clamps to the coordinate limit that decodeLevel()
// enforces. With a grid of 0.5, 3.3 becomes round(6.6) * 0.5 = 3.5, and 75 becomes 60. A grid of
// zero or less skips the rounding but not the clamp.
float LevelEditor::snap(float v) const {
    float s = grid > 0 ? std::round(v / grid) * grid : v;
    return std::fmax(-LevelDesc::kMaxCoordinate, std::fmin(LevelDesc::kMaxCoordinate, s));
}

// Starts from a level that already has its two required points, the spawn 40 m from the bay on the
// same x and both at yaw 0.
void LevelEditor::New() {
    level = LevelDesc{};
    level.name = "My level";
    level.spawn = {0, -30, 0};
    level.bay = {0, 10, 0};
    editing = -1;
    // Without this the next start() would open the previously edited level again.
    profile::write(profile::keys::MyLevelEditing(), -1);
    selected = -1;
    selectedKind.clear();
    say("");
}

// The names must match the branches in Place(). An unknown one is reported and the current tool
// stays.
void LevelEditor::SetTool(const std::string& name) {
    static const char* tools[] = {"spawn", "bay", "cone", "barrier", "bollard", "parked", "checkpoint"};
    for (const char* t : tools)
        if (name == t) {
            tool = name;
            return;
        }
    say("No tool called " + name);
}

void LevelEditor::SetName(const std::string& name) {
    level.name = name.substr(0, LevelDesc::kMaxName);
}

// Puts the tool's object at the snapped cursor and selects it, so a drag that follows moves the
// new object. Spawn and bay exist once each: placing one moves it, keeps its yaw and uses index 0.
void LevelEditor::Place() {
    float x = snap(cursorX), z = snap(cursorZ);
    // The caps are the ones decodeLevel() applies, so the editor cannot build a list too long to
    // be read back. At the cap nothing is added and the selection is left alone.
    auto add = [&](std::vector<LevelPoint>& list, size_t max, const char* what) {
        if (list.size() >= max)
            return say(std::string("At most ") + std::to_string(max) + " " + what);
        list.push_back({x, z, 0});
        selected = int(list.size()) - 1;
        selectedKind = tool;
    };
    if (tool == "spawn" || tool == "bay") {
        LevelPoint& p = tool == "spawn" ? level.spawn : level.bay;
        p.x = x, p.z = z;
        selected = 0;
        selectedKind = tool;
    } else if (tool == "cone") {
        add(level.cones, LevelDesc::kMaxObjects, "cones");
    } else if (tool == "barrier") {
        add(level.barriers, LevelDesc::kMaxObjects, "barriers");
    } else if (tool == "bollard") {
        add(level.bollards, LevelDesc::kMaxObjects, "bollards");
    } else if (tool == "checkpoint") {
        add(level.checkpoints, LevelDesc::kMaxCheckpoints, "checkpoints");
    } else if (tool == "parked") {
        // Parked cars are a struct of their own with a model name, so the lambda above cannot take
        // this list.
        if (level.parked.size() >= LevelDesc::kMaxObjects)
            return say("At most " + std::to_string(LevelDesc::kMaxObjects) + " parked cars");
        level.parked.push_back({x, z, 0, ""});
        selected = int(level.parked.size()) - 1;
        selectedKind = tool;
    }
}

// Maps a selection to the point it stands for. It gives null for an index out of range, for no
// selection and for "parked", whose entries are another type that Move() and Rotate() handle
// themselves. The pointer leads into a vector, so use it before that list grows or shrinks.
LevelPoint* LevelEditor::pick(const std::string& kind, int index) {
    auto at = [&](std::vector<LevelPoint>& v) {
        return index >= 0 && size_t(index) < v.size() ? &v[size_t(index)] : nullptr;
    };
    if (kind == "spawn")
        return &level.spawn;
    if (kind == "bay")
        return &level.bay;
    if (kind == "cone")
        return at(level.cones);
    if (kind == "barrier")
        return at(level.barriers);
    if (kind == "bollard")
        return at(level.bollards);
    if (kind == "checkpoint")
        return at(level.checkpoints);
    return nullptr;
}

// Searches for the object centre nearest to the unsnapped cursor, no farther than kPickRadius. The
// selection is cleared first, so a miss leaves nothing selected and Tap() goes on to place.
bool LevelEditor::Select() {
    float best = kPickRadius;
    selected = -1;
    selectedKind.clear();
    auto consider = [&](const std::string& kind, int i, float x, float z) {
        float d = std::hypot(x - cursorX, z - cursorZ);
        // best shrinks with each hit, and a tie goes to the later candidate. A cone standing
        // exactly on the bay's centre is therefore picked before the bay, which is considered
        // first.
        if (d <= best) {
            best = d;
            selected = i;
            selectedKind = kind;
        }
    };
    auto each = [&](const std::string& kind, const std::vector<LevelPoint>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            consider(kind, int(i), v[i].x, v[i].z);
    };
    consider("bay", 0, level.bay.x, level.bay.z);
    consider("spawn", 0, level.spawn.x, level.spawn.z);
    each("cone", level.cones);
    each("barrier", level.barriers);
    each("bollard", level.bollards);
    each("checkpoint", level.checkpoints);
    for (size_t i = 0; i < level.parked.size(); ++i)
        consider("parked", int(i), level.parked[i].x, level.parked[i].z);
    return selected >= 0;
}

void LevelEditor::Tap() {
    if (!Select())
        Place();
}

// Centres the selected object on the snapped cursor; the offset at which it was grabbed is not
// kept. With nothing selected pick() gives null and nothing moves.
void LevelEditor::Move() {
    float x = snap(cursorX), z = snap(cursorZ);
    if (selectedKind == "parked" && selected >= 0 && size_t(selected) < level.parked.size()) {
        level.parked[size_t(selected)].x = x;
        level.parked[size_t(selected)].z = z;
    } else if (LevelPoint* p = pick(selectedKind, selected)) {
        p->x = x;
        p->z = z;
    }
}

void LevelEditor::Rotate(float degrees) {
    // A NaN or infinite angle would stay in the yaw for good, as wrapYaw() cannot bring it back to
    // a number.
    if (!std::isfinite(degrees))
        return;
    if (selectedKind == "parked" && selected >= 0 && size_t(selected) < level.parked.size())
        level.parked[size_t(selected)].yaw = wrapYaw(level.parked[size_t(selected)].yaw + degrees);
    else if (LevelPoint* p = pick(selectedKind, selected))
        p->yaw = wrapYaw(p->yaw + degrees);
}

void LevelEditor::Delete() {
    // Generic because parked cars have another element type than the other lists. An index outside
    // the list erases nothing.
    auto erase = [&](auto& v) {
        if (selected >= 0 && size_t(selected) < v.size())
            v.erase(v.begin() + selected);
    };
    if (selectedKind == "cone")
        erase(level.cones);
    else if (selectedKind == "barrier")
        erase(level.barriers);
    else if (selectedKind == "bollard")
        erase(level.bollards);
    else if (selectedKind == "checkpoint")
        erase(level.checkpoints);
    else if (selectedKind == "parked")
        erase(level.parked);
    else if (!selectedKind.empty())
        return say("Every level needs its start and its bay");
    // Erasing shifts the later entries down by one, so the old index would now name the neighbour.
    // Spawn and bay have returned above and stay selected.
    selected = -1;
    selectedKind.clear();
}

// Changes only the kind of clock. The minutes are kept, so going from a limit to the stopwatch and
// back gives the same time again.
void LevelEditor::SetClock(const std::string& kind) {
    if (kind == "none")
        level.clock = LevelDesc::Clock::None;
    else if (kind == "limit")
        level.clock = LevelDesc::Clock::Limit;
    else if (kind == "timedown")
        level.clock = LevelDesc::Clock::TimeDown;
    else if (kind == "timer")
        level.clock = LevelDesc::Clock::Timer;
    else
        return say("No clock called " + kind);
    sayClock();
}

void LevelEditor::NextClock() {
    using C = LevelDesc::Clock;
    switch (level.clock) {
    case C::None:
        level.clock = C::Limit;
        break;
    case C::Limit:
        level.clock = C::TimeDown;
        break;
    case C::TimeDown:
        level.clock = C::Timer;
        break;
    case C::Timer:
        level.clock = C::None;
        break;
    }
    sayClock();
}

// Clamps to 0 to 30, the range decodeLevel() accepts for a clock: 45 becomes 30 and -2 becomes 0.
void LevelEditor::SetMinutes(int minutes) {
    level.minutes = minutes < 0 ? 0 : (minutes > 30 ? 30 : minutes);
    sayClock();
}

void LevelEditor::ChangeMinutes(int delta) {
    // The step is limited before the addition so that a huge delta cannot overflow the int.
    // Nothing is lost, since 30 already spans the whole range: 5 minutes plus a delta of 1000
    // gives 35, which SetMinutes() cuts to 30.
    SetMinutes(level.minutes + (delta < -30 ? -30 : (delta > 30 ? 30 : delta)));
}

void LevelEditor::sayClock() {
    // The game's clocks start at minutes:59.
    const std::string time = std::to_string(level.minutes) + ":59";
    switch (level.clock) {
    case LevelDesc::Clock::None:
        return say("No clock: take your time");
    case LevelDesc::Clock::Limit:
        return say("Time limit " + time + ": park before it runs out");
    case LevelDesc::Clock::TimeDown:
        return say("Countdown " + time + " at the top of the screen");
    case LevelDesc::Clock::Timer:
        return say("Stopwatch: the clock counts up");
    }
}

void LevelEditor::SetBayKind(const std::string& kind) {
    // Straight and parallel bays lie with the lot's lines (a parallel one
    // along the kerb, turned a quarter); an angled one at 45 degrees.
    if (kind == "straight")
        level.bay.yaw = 0;
    else if (kind == "angled")
        level.bay.yaw = 45;
    else if (kind == "parallel")
        level.bay.yaw = 90;
    else
        say("No bay called " + kind);
}

// Does not ask the prover, so an unsolvable level can still be tried. The level goes out through
// saveTest() and comes back through loadTest() in start(), which is how unsaved edits outlive the
// scene change.
void LevelEditor::Test() {
    if (Status s = MyLevels::saveTest(level); !s)
        return say("Cannot test: " + s.error());
    // Play() writes an index here; -1 says that the level is not one of the stored ones.
    profile::write(profile::keys::MyLevelPlaying(), -1);
    profile::write(profile::keys::MyLevelTesting(), profile::kYes);
    world().loadScene(playScene);
}

void LevelEditor::Play(int myLevel) {
    // Indexes count from 0 but messages from 1, so a missing index 2 is reported as level 3.
    if (myLevel < 0 || myLevel >= MyLevels::count())
        return say("There is no level " + std::to_string(myLevel + 1) + " of yours");
    profile::write(profile::keys::MyLevelPlaying(), myLevel);
    world().loadScene(playScene);
}

std::string LevelEditor::whyUnsolvable(const LevelDesc& l) {
    // The clearance the prover keeps round the body.
    constexpr float kMargin = 0.15f;
    // The car is measured anew at each call, so the answer holds for the car found at that moment.
    // Save() and Import() both treat an empty text as permission to store.
    return levelProver().whyUnsolvable(l, measurePlayerCar(world(), cars, kMargin));
}

// Asks the prover before touching storage, so a refused level leaves the stored ones as they were.
void LevelEditor::Save() {
    std::string why = whyUnsolvable(level);
    if (!why.empty())
        return say("Cannot save: " + why);
    Result<int> kept = MyLevels::save(level, editing);
    if (!kept)
        return say("Cannot save: " + kept.error());
    // A new level goes in with -1 and comes back with its index. Keeping that index makes the next
    // save overwrite this level instead of adding another.
    editing = *kept;
    profile::write(profile::keys::MyLevelEditing(), editing);
    say("Saved as my level " + std::to_string(editing + 1));
}

void LevelEditor::Export() {
    // exportLevel() is given an index and not the level in memory, so a level that was never saved
    // has nothing to export.
    if (editing < 0)
        return say("Save the level before exporting it");
    if (Status s = MyLevels::exportLevel(editing); !s)
        return say("Cannot export: " + s.error());
    say("Exported to " + MyLevels::exportPath(editing));
}

void LevelEditor::Import(int n) {
    // The list is fetched again at each call, and n counts in this fresh result.
    std::vector<MyLevels::Found> found = MyLevels::importable();
    if (n < 0 || size_t(n) >= found.size())
        return say("There is no level file " + std::to_string(n + 1) + " in the storage folder's Levels");
    MyLevels::Found& f = found[size_t(n)];
    if (!f.level)
        return say("Cannot import " + f.file + ": " + f.level.error());
    std::string why = whyUnsolvable(*f.level);
    if (!why.empty())
        return say("Cannot import " + f.file + ": " + why);
    // -1 adds a level, so an import does not overwrite the one being edited.
    Result<int> kept = MyLevels::save(*f.level, -1);
    if (!kept)
        return say("Cannot import: " + kept.error());
    // Reached only once the file was read, proved and stored. Each return above leaves the level
    // in the editor untouched.
    level = *f.level;
    editing = *kept;
    profile::write(profile::keys::MyLevelEditing(), editing);
    say("Imported as my level " + std::to_string(editing + 1));
}

// A failed load returns before anything changes, which start() relies on when it checks editing
// afterwards.
void LevelEditor::Edit(int myLevel) {
    Result<LevelDesc> l = MyLevels::load(myLevel);
    if (!l)
        return say(l.error());
    level = *l;
    editing = myLevel;
    profile::write(profile::keys::MyLevelEditing(), editing);
    // The old index belonged to the lists of the level just replaced.
    selected = -1;
    selectedKind.clear();
}

// Meets the camera ray through the screen point with the ground plane y = 0. With no camera, or a
// ray almost level with the ground, it returns the present cursor, so the cursor stays put.
Vec3 LevelEditor::groundUnder(Vec2 screen) const {
    if (!topCamera)
        return {cursorX, 0, cursorZ};
    Ray r = topCamera->screenPointToRay({screen.x, screen.y, 0});
    if (std::fabs(r.direction.y) < 1e-4f)
        return {cursorX, 0, cursorZ};
    // Solves origin.y + t * direction.y = 0: from a height of 50 with direction.y at -1, t is 50.
    // The test above keeps the divisor away from zero.
    float t = -r.origin.y / r.direction.y;
    return r.getPoint(t);
}

// Two or more fingers only turn the selection and end the frame early. Otherwise one finger or the
// mouse button drives the cursor, and the keys come last.
void LevelEditor::update() {
    const Input& in = InputApi::state();
    // A finger lifted this frame is still listed, as ended: it holds nothing.
    std::vector<Touch> held;
    for (const Touch& t : in.touches())
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            held.push_back(t);
    // Two fingers turn what is selected by the change of the angle between them.
    if (held.size() >= 2) {
        Touch a = held[0], b = held[1];
        float now = std::atan2(b.position.y - a.position.y, b.position.x - a.position.x);
        // Taking off this frame's movement gives the earlier positions, so no angle has to be kept
        // between frames.
        Vec2 pa = a.position - a.deltaPosition, pb = b.position - b.deltaPosition;
        float before = std::atan2(pb.y - pa.y, pb.x - pa.x);
        float d = (now - before) * 180.0f / 3.14159265f;
        // atan2 jumps at half a turn. Going from 179 to -179 degrees gives -358 though the fingers
        // turned by 2, and adding 360 restores the 2.
        if (d > 180)
            d -= 360;
        if (d < -180)
            d += 360;
        twist_ += -d;
        // Small turns add up until they fill a step. With a step of 15, a twist of 37 turns the
        // object by 30 and keeps 7 for later; trunc rounds toward zero, so -37 gives -30 and keeps
        // -7.
        if (std::fabs(twist_) >= rotateStep) {
            float steps = std::trunc(twist_ / rotateStep);
            Rotate(steps * rotateStep);
            twist_ -= steps * rotateStep;
        }
        pointerHeld_ = false;
        return;
    }
    // Ending the gesture drops a turn short of a full step, so the next gesture starts from zero.
    twist_ = 0;
    bool down = held.size() == 1 || in.getMouseButton(0);
    Vec2 at = held.size() == 1 ? held[0].position : in.mousePosition();
    if (down) {
        Vec3 g = groundUnder(at);
        cursorX = g.x;
        cursorZ = g.z;
        // Only the first frame of a press taps; later frames drag what it selected or placed.
        // Without pointerHeld_ a finger held still would tap again every frame.
        if (!pointerHeld_) {
            Tap();
            dragged_ = false;
        } else if (!selectedKind.empty()) {
            Move();
            dragged_ = true;
        }
    }
    pointerHeld_ = down;
    if (in.getKeyDown(kQ))
        Rotate(-rotateStep);
    if (in.getKeyDown(kE))
        Rotate(rotateStep);
    if (in.getKeyDown(kDelete) || in.getKeyDown(KeyCode::Backspace))
        Delete();
}

void LevelEditor::Back() {
    world().loadScene(backScene);
}

// Builds one block under root, white when chosen. The centre is raised by half the height, so a
// cube 1.4 high sits at 0.7 and stands on the ground.
void LevelEditor::marker(GameObject* root, const char* mesh, float x, float z, float yaw, Vec3 size,
                         Color color, bool chosen) {
    GameObject* m = world().createObject("Marker", root->transform());
    m->transform()->setLocalPosition({x, size.y / 2, z});
    m->transform()->setLocalRotation(Quat::euler(0, yaw, 0));
    m->transform()->setLocalScale(size);
    auto* r = m->addComponent<MeshRenderer>();
    r->mesh = RenderAssets::mesh(mesh);
    r->castShadows = false;
    // Each marker gets a material of its own, so its colour does not spread to the others.
    auto mat = std::make_shared<Material>(ShaderKind::Unlit, "EditorMarker");
    mat->setColor(chosen ? Color(1, 1, 1, 1) : color);
    r->setSharedMaterial(mat);
}

void LevelEditor::lateUpdate() {
    // The encoded level plus the selection is the change key, so no edit has to flag a redraw. It
    // sees only what the file holds: turning a cone changes nothing here, and cones are drawn at
    // yaw 0 anyway.
    std::string now = encodeLevel(level) + selectedKind + std::to_string(selected);
    if (now == drawn_ && markers_)
        return;
    drawn_ = now;
    if (markers_)
        world().destroy(markers_.get());
    GameObject* root = world().createObject("Markers");
    markers_ = root;
    // Kind and index must both match, as index 0 can mean the bay, the spawn or the first entry of
    // a list.
    auto is = [&](const char* kind, size_t i) { return selectedKind == kind && selected == int(i); };
    marker(root, "Cube", level.bay.x, level.bay.z, level.bay.yaw, {2.8f, 0.04f, 5.8f}, {0.2f, 0.85f, 0.3f, 1},
           is("bay", 0));
    // The start shows the car's footprint and a nose block at its front.
    marker(root, "Cube", level.spawn.x, level.spawn.z, level.spawn.yaw, {2.0f, 0.3f, 4.6f},
           {0.2f, 0.45f, 0.95f, 1}, is("spawn", 0));
    // The offset is turned with the car. The block is 0.6 long and centred 2.0 ahead, so it ends
    // at 2.3, flush with the front of the 4.6 m body.
    Vec3 nose = Quat::euler(0, level.spawn.yaw, 0) * Vec3{0, 0, 2.0f};
    marker(root, "Cube", level.spawn.x + nose.x, level.spawn.z + nose.z, level.spawn.yaw, {0.8f, 0.5f, 0.6f},
           {0.9f, 0.95f, 1, 1}, false);
    // Cones, bollards and checkpoints pass yaw 0, since the level file stores no yaw for them.
    for (size_t i = 0; i < level.cones.size(); ++i)
        marker(root, "Cylinder", level.cones[i].x, level.cones[i].z, 0, {0.6f, 0.4f, 0.6f},
               {1, 0.5f, 0.05f, 1}, is("cone", i));
    for (size_t i = 0; i < level.barriers.size(); ++i)
        marker(root, "Cube", level.barriers[i].x, level.barriers[i].z, level.barriers[i].yaw,
               {2.0f, 0.8f, 0.6f}, {0.9f, 0.15f, 0.15f, 1}, is("barrier", i));
    for (size_t i = 0; i < level.bollards.size(); ++i)
        marker(root, "Cylinder", level.bollards[i].x, level.bollards[i].z, 0, {0.4f, 0.5f, 0.4f},
               {0.6f, 0.6f, 0.65f, 1}, is("bollard", i));
    for (size_t i = 0; i < level.parked.size(); ++i)
        marker(root, "Cube", level.parked[i].x, level.parked[i].z, level.parked[i].yaw, {2.0f, 1.4f, 4.6f},
               {0.45f, 0.45f, 0.5f, 1}, is("parked", i));
    for (size_t i = 0; i < level.checkpoints.size(); ++i)
        marker(root, "Cylinder", level.checkpoints[i].x, level.checkpoints[i].z, 0, {2.4f, 0.1f, 2.4f},
               {1, 0.85f, 0.1f, 1}, is("checkpoint", i));
}

} // namespace parking

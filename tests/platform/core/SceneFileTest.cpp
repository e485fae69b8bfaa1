/*
 * Loads scene and template JSON into a test world and checks both the objects that result and the
 * messages given on refusal. Component types are registered first, since files name types, fields
 * and operations by their registered strings. Scenes go through TestWorld::build as text, or
 * SceneFile::build as a JSON tree; templates are read from a templates folder under the asset
 * roots. Tests that add a temporary root put it in front, clear the template cache before loading,
 * and restore the roots afterwards, because both are shared by the process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {

// One folder per test process: every checkout on the machine shares the
// temporary folder, and another run's clean-up must not empty this one's.
std::filesystem::path ownTempDir(const std::string& name) {
    return std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
}

// Holds a reference inside a record inside a list, so resolving and copying references has to
// reach into nested values, not just a component's direct fields.
struct Part {
    std::string title;
    int price = 0;
    Ref<GameObject> model;
};

// Has fields of many kinds the loader reads: numbers, text, vectors, colours, lists, records,
// references and event bindings. The defaults differ from the values in the files, so a field that
// was skipped shows up.
class Holder : public Component {
  public:
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    std::string label = "x";
    Vec3 offset;
    Color tint = Color::white();
    std::vector<int> numbers;
    std::vector<Part> parts;
    Ref<GameObject> other;
    Ref<Holder> peer;
    EventList onPress;
    // Neither this nor lastArg is registered as a field; they change through the operations, which
    // makes them proof that a binding ran.
    int pressed = 0;
    std::string lastArg;
    void Press() { ++pressed; }
    void Say(const std::string& s) { lastArg = s; }
};

// Registers through member pointers instead of a reflect function. The early return matters
// because the tests share one registry and each may be the first to run.
void registerHolder() {
    auto& r = Registry::instance();
    if (r.find("Holder"))
        return;
    r.record<Part>("Part")
        .field("title", &Part::title)
        .field("price", &Part::price)
        .field("model", &Part::model);
    r.add<Holder>("Holder")
        .field("count", &Holder::count)
        .field("speed", &Holder::speed)
        .field("flag", &Holder::flag)
        .field("label", &Holder::label)
        .field("offset", &Holder::offset)
        .field("tint", &Holder::tint)
        .field("numbers", &Holder::numbers)
        .field("parts", &Holder::parts)
        .field("other", &Holder::other)
        .field("peer", &Holder::peer)
        .field("onPress", &Holder::onPress)
        .op("Press", &Holder::Press)
        .op("Say", &Holder::Say);
}

// A type that lists its own fields, one of them from its base, the way the
// game's components do; and a type with nothing to list.
class Reach : public Component {
  public:
    float reach = 1;
};
class Gearbox : public Reach {
  public:
    int gears = 5;
    std::string label = "stock";
    std::vector<float> ratios;
    Ref<GameObject> lever;
    int shifts = 0;
    void Shift() { ++shifts; }
    static void reflect(TypeBuilder<Gearbox>& b);
};
// The order of these lines is the order of TypeInfo::fields, which a test below compares name by
// name.
void Gearbox::reflect(TypeBuilder<Gearbox>& b) {
    // A field inherited from Reach is listed like the class's own; Reach itself is not registered.
    ENG_FIELD(b, reach);
    ENG_FIELD(b, gears);
    ENG_FIELD(b, label);
    ENG_FIELD(b, ratios);
    ENG_FIELD(b, lever);
    ENG_OP(b, Shift);
}
// Has no reflect function, and still can be registered and named in a scene.
class Bare : public Component {};

} // namespace

TEST(SceneFile, FieldsReferencesRecordsAndBindings) {
    registerHolder();
    testing_support::TestWorld tw;
    std::string err;
    // A refers to B and B/Child, which come later in the file, so references can be resolved only
    // after the objects exist. "peer" names an object too, but its field type makes it resolve to
    // that object's Holder.
    ASSERT_TRUE(tw.build(R"({"objects": [
      {"name": "A", "position": [1, 2, 3], "rotation": [0, 90, 0], "components": [{"type": "Holder", "fields": {
         "count": 9, "speed": 2.25, "flag": true, "label": "hello", "offset": [1, 0, -1], "tint": [1, 0, 0],
         "numbers": [4, 5], "other": "B/Child", "peer": "B",
         "parts": [{"title": "bumper", "price": 300, "model": "B/Child"}],
         "onPress": [{"target": "B", "component": "Holder", "op": "Say", "arg": "hi"},
                     {"target": "B", "component": "Holder", "op": "Press"}]}}]},
      {"name": "B", "components": [{"type": "Holder"}], "children": [{"name": "Child", "tag": "Player"}]}
    ]})",
                         &err))
        << err;
    auto* a = tw.world.findPath("A")->getComponent<Holder>();
    auto* b = tw.world.findPath("B")->getComponent<Holder>();
    EXPECT_EQ(a->count, 9);
    EXPECT_FLOAT_EQ(a->speed, 2.25f);
    EXPECT_TRUE(a->flag);
    EXPECT_EQ(a->label, "hello");
    // The file gives three numbers; alpha is then 1.
    EXPECT_EQ(a->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(a->numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(a->other.get(), tw.world.findPath("B/Child"));
    EXPECT_EQ(a->peer.get(), b);
    ASSERT_EQ(a->parts.size(), 1u);
    EXPECT_EQ(a->parts[0].price, 300);
    EXPECT_EQ(a->parts[0].model.get(), tw.world.findPath("B/Child"));
    EXPECT_EQ(b->count, 3); // defaults stay where the file is silent
    // Runs both bindings on B: Say receives the "arg" text and Press takes none, hence one "hi"
    // and one press.
    a->onPress.invoke();
    EXPECT_EQ(b->lastArg, "hi");
    EXPECT_EQ(b->pressed, 1);
}

// The cases share one world, and the check after the loop shows that none of the refused files
// left a root object in it.
TEST(SceneFile, ErrorsNameFileObjectAndField) {
    registerHolder();
    testing_support::TestWorld tw;
    struct Case {
        const char* text;
        const char* mustContain;
    } cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "object 'A': unknown component type 'Nope'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"cnt": 1}}]}]})",
         "component 'Holder': unknown field 'cnt'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "lots"}}]}]})",
         "object 'A': component 'Holder': field 'count': expected an integer"},
        {R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [{"type": "Holder", "fields": {"other": "Ghost"}}]}]}]})",
         "object 'P/A': component 'Holder': field 'other': reference to a missing object"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"parts": [{"price": 1.5}]}}]}]})",
         "field 'parts': [0]: price: expected an integer"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})",
         "object 'A': 'position' must be an array of 3 numbers"},
        {R"({"objects": [{"name": "A", "colour": 1}]})", "unknown key 'colour'"},
        {R"({"objects": {}})", "needs an \"objects\" list"},
        {R"({"objects": [}})", "not valid JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onPress": [{"target": "A", "component": "Holder", "op": "Fly"}]}}]}]})",
         "has no operation 'Fly'"},
    };
    // The file name is checked apart from the case's text, so it is required for problems in the
    // JSON syntax as well as for those in a field.
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(tw.build(c.text, &err)) << c.text;
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << "error was: " << err;
        EXPECT_NE(err.find("test.json"), std::string::npos) << err;
    }
    EXPECT_TRUE(tw.world.roots().empty()); // a failed file leaves nothing half-built
}

TEST(SceneFile, CopiesRemapInnerReferencesAndTemplatesLoad) {
    registerHolder();
    testing_support::TestWorld tw;
    ASSERT_TRUE(tw.build(R"({"objects": [
      {"name": "Outside"},
      {"name": "Car", "components": [{"type": "Holder", "fields": {"other": "Car/Wheel", "peer": "Car",
          "parts": [{"model": "Outside"}]}}], "children": [{"name": "Wheel"}]}
    ]})"));
    GameObject* car = tw.world.findPath("Car");
    // The copy gets its own position and its own children. References that pointed inside the
    // original now point to the matching parts of the copy, while the one to Outside still points
    // to the same object.
    GameObject* copy = tw.world.instantiate(car, Vec3{5, 0, 0}, Quat::identity());
    auto* h = copy->getComponent<Holder>();
    // Looked up from the copy, since the original also has a child named Wheel.
    EXPECT_EQ(h->other.get(), copy->transform()->find("Wheel")->gameObject());
    EXPECT_EQ(h->peer.get(), h);
    EXPECT_EQ(h->parts[0].model.get(), tw.world.findPath("Outside"));
    EXPECT_FLOAT_EQ(copy->transform()->position().x, 5.0f);

    namespace fs = std::filesystem;
    fs::path root = ownTempDir("parking_template_test");
    fs::create_directories(root / "templates");
    // Paths in a template start at its own root: "Lid" is a child and "." is the root itself. In
    // the scene above the same kind of path starts with the object's name, as in "Car/Wheel".
    std::ofstream(root / "templates" / "Crate.json")
        << R"({"name": "Crate", "tag": "Prop", "components": [{"type": "Holder", "fields": {"other": "Lid", "peer": "."}}],
              "children": [{"name": "Lid"}]})";
    // Gives a list where count needs an integer, so the file is found and parsed but its field is
    // refused.
    std::ofstream(root / "templates" / "Broken.json")
        << R"({"name": "B", "components": [{"type": "Holder", "fields": {"count": []}}]})";
    auto roots = Files::assetRoots();
    // In front, so this folder is searched before the usual roots; erasing the first entry at the
    // end restores the list.
    roots.insert(roots.begin(), root.string());
    Files::setAssetRoots(roots);
    SceneFile::clearTemplateCache();
    GameObject* crate = tw.world.instantiateTemplate("Crate", Vec3{0, 1, 0}, Quat::identity());
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->tag(), "Prop");
    EXPECT_EQ(crate->getComponent<Holder>()->other->name(), "Lid");
    EXPECT_EQ(crate->getComponent<Holder>()->peer.get(), crate->getComponent<Holder>());
    // A template that fails to build and one that does not exist both give null, with no object to
    // clean up.
    EXPECT_EQ(tw.world.instantiateTemplate("Broken"), nullptr);
    EXPECT_EQ(tw.world.instantiateTemplate("Missing"), nullptr);
    roots.erase(roots.begin());
    Files::setAssetRoots(roots);
}

// Files that once crashed or silently misread: each is refused with a message
// that names the file and what is wrong, and leaves nothing half-built.
TEST(SceneFile, HostileFilesAreRefusedNotCrashedOn) {
    registerHolder();
    namespace fs = std::filesystem;
    fs::path root = ownTempDir("parking_hostile_templates");
    fs::create_directories(root / "templates");
    auto write = [&](const char* name, const char* text) {
        std::ofstream(root / "templates" / name) << text;
    };
    // Two short cycles: SelfChild names itself from a child, SelfRoot from its own root. CycA and
    // CycB below make a cycle through two files.
    write("SelfChild.json", R"({"name": "S", "children": [{"template": "SelfChild"}]})");
    write("SelfRoot.json", R"({"template": "SelfRoot"})");
    write("CycA.json", R"({"name": "A", "children": [{"template": "CycB"}]})");
    write("CycB.json", R"({"name": "B", "children": [{"template": "CycA"}]})");
    // 1e400 is larger than a double can hold, so the number fails while the text is parsed, before
    // any field sees it.
    write("Huge.json", R"({"name": "H", "position": [0, 1e400, 0]})");
    auto roots = Files::assetRoots();
    auto withTemp = roots;
    withTemp.insert(withTemp.begin(), root.string());
    Files::setAssetRoots(withTemp);
    SceneFile::clearTemplateCache();

    // Builds 1000 objects, each inside the "children" of the one before, with "{}" innermost and
    // the brackets closed in a second loop. The text is valid JSON, so depth is the sole reason to
    // refuse it.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < 1000; ++i)
        deep += "]}";

    // The number cases fail at different stages: 1e400 does not fit a double, 1e300 fits a double
    // but not a float, 99999999999 is beyond the bound for a layer number, and 40 is a plain
    // integer outside 0..31. An object without a usable name is described by its parent instead.
    struct Case {
        std::string text;
        const char* mustContain;
    } cases[] = {
        {R"({"objects": [{"template": "SelfChild"}]})", "template cycle: SelfChild -> SelfChild"},
        {R"({"objects": [{"template": "SelfRoot"}]})", "template cycle: SelfRoot -> SelfRoot"},
        {R"({"objects": [{"template": "CycA"}]})", "template cycle: CycA -> CycB -> CycA"},
        {R"({"objects": [{"template": "Huge"}]})", "templates/Huge.json: a number out of range"},
        {R"({"objects": [)" + deep + "]}", "nested deeper than"},
        {R"({"objects": [{"name": "A", "position": [0, 1e400, 0]}]})", "a number out of range"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"speed": 1e300}}]}]})",
         "the number 1e+300 at 'speed' is beyond the bound"},
        {R"({"objects": [{"name": "A", "layer": 99999999999}]})",
         "the number 1e+11 at 'layer' is beyond the bound"},
        {R"({"objects": [{"name": "A", "layer": 40}]})", "object 'A': 'layer' 40 is outside 0..31"},
        {R"({"objects": [{"name": "A", "layer": -1}]})", "'layer' -1 is outside 0..31"},
        {R"({"objects": [{"name": 5}]})", "test.json: an object: 'name' must be a string"},
        {R"({"objects": [{"name": "P", "children": [{"name": ["x"]}]}]})",
         "an object under 'P': 'name' must be a string"},
        {R"({"objects": [{"name": "A", "surviveLoads": 3}]})",
         "object 'A': 'surviveLoads' must be true or false"},
    };
    testing_support::TestWorld tw;
    for (auto& c : cases) {
        std::string err;
        // The nested case is many thousands of characters long, so a failure prints just the first
        // 80.
        EXPECT_FALSE(tw.build(c.text, &err)) << c.text.substr(0, 80);
        EXPECT_NE(err.find(c.mustContain), std::string::npos) << "error was: " << err;
    }
    EXPECT_TRUE(tw.world.roots().empty());

    // A tree built in memory (the level generator's path) is bounded too.
    nlohmann::json doc = {{"name", "leaf"}};
    // Each turn moves the tree so far into the "children" of a new node, which gives 1000 levels
    // around the leaf without copying the tree each time.
    for (int i = 0; i < 1000; ++i)
        doc = {{"name", "n"}, {"children", nlohmann::json::array({std::move(doc)})}};
    std::string err;
    // No text is parsed here, so the depth limit has to be applied by the build itself and not
    // just by the reading of a file.
    EXPECT_FALSE(SceneFile::build(tw.world, {{"objects", nlohmann::json::array({doc})}}, "mem", err));
    EXPECT_NE(err.find("nested deeper than 64 levels"), std::string::npos) << err;
    EXPECT_TRUE(tw.world.roots().empty());

    // The chain is unwound after a failure: the next attempt reports the same chain.
    for (int i = 0; i < 2; ++i) {
        err.clear();
        // Starts at the template directly, not through a scene. If names stayed in the chain after
        // a failure, the second turn would report a different cycle.
        EXPECT_EQ(SceneFile::instantiateTemplate(tw.world, "CycA", nullptr, err), nullptr);
        EXPECT_NE(err.find(": template cycle: CycA -> CycB -> CycA"), std::string::npos) << err;
    }
    Files::setAssetRoots(roots);
    // The cache may still hold templates from the temporary folder, which is no longer among the
    // roots.
    SceneFile::clearTemplateCache();
}

// A scene may make 50000 objects, templates and model nodes included, and a
// scene or template file may hold 8 MiB; past either the load is refused
// with the bound, before minutes of building.
TEST(SceneFile, ScenesOverTheirBoundsAreRefused) {
    namespace fs = std::filesystem;
    fs::path root = ownTempDir("parking_scene_bounds");
    fs::create_directories(root / "templates");
    fs::create_directories(root / "scenes");
    // One root and 999 children make 1000 objects, so 50 uses of this template reach the bound of
    // 50000 exactly.
    std::string wide = R"({"name": "Wide", "children": [)";
    for (int i = 0; i < 999; ++i)
        wide += std::string(i ? "," : "") + R"({"name": "c"})";
    std::ofstream(root / "templates" / "Wide.json") << wide << "]}";
    // The padding alone is 8 MiB, 8388608 bytes. The template adds 13 bytes of JSON and the scene
    // 15, which gives the 8388621 and 8388623 expected in the messages.
    const std::string padding(size_t(8) << 20, ' ');
    std::ofstream(root / "templates" / "Padded.json") << R"({"name": "P")" << padding << "}";
    std::ofstream(root / "scenes" / "Padded.json") << R"({"objects": [])" << padding << "}";
    auto roots = Files::assetRoots();
    auto withTemp = roots;
    withTemp.insert(withTemp.begin(), root.string());
    Files::setAssetRoots(withTemp);
    SceneFile::clearTemplateCache();

    auto plain = [](int n) {
        std::string t = R"({"objects": [)";
        for (int i = 0; i < n; ++i)
            t += std::string(i ? "," : "") + R"({"name": "o"})";
        return t + "]}";
    };
    // Gives each use its own name, w0, w1 and so on, so the message can show which one crossed the
    // bound.
    auto wides = [](int n) {
        std::string t = R"({"objects": [)";
        for (int i = 0; i < n; ++i)
            t += std::string(i ? "," : "") + R"({"name": "w)" + std::to_string(i) +
                 R"(", "template": "Wide"})";
        return t + "]}";
    };
    // With 51 templates, w0 to w49 make 50000 objects. The root of w50 is number 50001, so the
    // error names w50 and then the template's own object 'Wide'.
    struct Case {
        const char* name;
        std::string text;
        const char* mustContain; // null: the scene builds
    } cases[] = {
        {"at the bound", plain(50000), nullptr},
        {"one over", plain(50001), "object 'o': the scene makes more than 50000 objects"},
        {"templates count", wides(51),
         "object 'w50': templates/Wide.json: object 'Wide': the scene makes more than 50000"},
        {"a padded template", R"({"objects": [{"template": "Padded"}]})",
         "templates/Padded.json: 8388621 bytes, over the limit of 8388608"},
    };
    // A new world per case, since the first case leaves 50000 objects behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestWorld tw;
        std::string err;
        EXPECT_EQ(tw.build(c.text, &err), c.mustContain == nullptr) << err;
        if (c.mustContain) {
            EXPECT_NE(err.find(c.mustContain), std::string::npos) << err;
            EXPECT_TRUE(tw.world.roots().empty());
        }
    }
    // Read by name through the asset roots, so the size limit is met in reading the file and no
    // world is involved.
    auto padded = SceneFile::readScene("Padded");
    ASSERT_FALSE(padded);
    EXPECT_NE(padded.error().find("scenes/Padded.json: 8388623 bytes, over the limit of 8388608"),
              std::string::npos)
        << padded.error();

    // Templates made while playing are no part of the load's count.
    testing_support::TestWorld tw;
    std::string err;
    // One object short of the bound. The three templates below add 3000 more and still succeed,
    // which they could not if they were added to the scene's count.
    ASSERT_TRUE(tw.build(plain(49999), &err)) << err;
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(SceneFile::instantiateTemplate(tw.world, "Wide", nullptr, err), nullptr) << err;
    Files::setAssetRoots(roots);
    SceneFile::clearTemplateCache();
    fs::remove_all(root);
}

TEST(SceneFile, FieldsListedBesideTheirClassRoundTrip) {
    Registry& r = Registry::instance();
    ENG_REFLECT(r, Gearbox);
    // Registers the class under a name other than its own; the scene below has to use
    // "BareMarker".
    ENG_REFLECT_AS(r, Bare, "BareMarker");
    const TypeInfo* info = r.find("Gearbox");
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (auto& f : info->fields)
        names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"reach", "gears", "label", "ratios", "lever"}));
    ASSERT_NE(r.find("BareMarker"), nullptr);

    testing_support::TestWorld tw;
    std::string err;
    ASSERT_TRUE(tw.build(R"({"objects": [
      {"name": "Car", "components": [{"type": "BareMarker"}, {"type": "Gearbox", "fields": {
         "reach": 2.5, "gears": 6, "label": "sport", "ratios": [3.5, 2, 1.25], "lever": "Car/Lever"}}],
       "children": [{"name": "Lever"}]}
    ]})",
                         &err))
        << err;
    GameObject* car = tw.world.findPath("Car");
    auto* g = car->getComponent<Gearbox>();
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->reach, 2.5f);
    EXPECT_EQ(g->gears, 6);
    EXPECT_EQ(g->label, "sport");
    EXPECT_EQ(g->ratios, (std::vector<float>{3.5f, 2, 1.25f}));
    EXPECT_EQ(g->lever.get(), tw.world.findPath("Car/Lever"));
    EXPECT_NE(car->getComponent<Bare>(), nullptr);

    // Written back out, each field gives what the file said.
    FieldContext ctx;
    EXPECT_EQ(info->field("gears")->get(g, ctx), 6);
    EXPECT_EQ(info->field("label")->get(g, ctx), "sport");
    EXPECT_EQ(info->field("lever")->get(g, ctx), "Lever");

    // A copy goes through every field's write and read.
    GameObject* copy = tw.world.instantiate(car);
    auto* gc = copy->getComponent<Gearbox>();
    ASSERT_NE(gc, nullptr);
    EXPECT_FLOAT_EQ(gc->reach, 2.5f);
    EXPECT_EQ(gc->gears, 6);
    EXPECT_EQ(gc->label, "sport");
    EXPECT_EQ(gc->ratios, g->ratios);
    // The reference has to lead to the copy's own Lever, not the original's.
    EXPECT_EQ(gc->lever.get(), copy->transform()->find("Lever")->gameObject());

    // Called by name with no argument on the copy, whose count starts at zero.
    info->op("Shift")->call(*gc, nullptr, ctx);
    EXPECT_EQ(gc->shifts, 1);
}

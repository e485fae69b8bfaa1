// What a registration says about a field beyond its type: runtime state that
// files never carry, references a component needs, and the values a field
// may take.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/log/Log.h"
#include "support/TestWorld.h"

using namespace eng;

namespace {

// A record used as a list entry in Shuttle::stops. Its own field rules hold inside the list, and a
// refusal names the entry before the field, as in "[0]: wait: -2 is below the least allowed value
// 0".
struct Stop {
    Vec3 position;
    float wait = 0;
    static void reflect(RecordBuilder<Stop>& b) {
        ENG_FIELD(b, position).within(100);
        ENG_FIELD(b, wait).nonNegative();
    }
};

class Shuttle : public Component {
  public:
    int seats = 4;
    float load = 0.5f;
    Vec3 centre;
    std::vector<float> fares;
    std::vector<Stop> stops;
    int chosen = 0;
    // -1 stands for no entry; the rule on this field has to allow it, or the default itself would
    // be out of range.
    int spare = -1;
    int reached = 0;
    float currentSpeed = 0;
    Ref<GameObject> depot;
    Ref<GameObject> garage;
    static void reflect(TypeBuilder<Shuttle>& b) {
        ENG_FIELD(b, seats).nonNegative();
        ENG_FIELD(b, load).range(0, 1);
        // The limit is tested per coordinate and includes the bound: [10, -10, 0] loads although
        // its length is about 14.1, while [-11, 0, 0] is refused.
        ENG_FIELD(b, centre).within(10);
        ENG_FIELD(b, fares).nonNegative();
        ENG_FIELD(b, stops);
        // The three index rules differ at their ends. With three stops, chosen accepts 0..2, spare
        // accepts -1..2 because of the extra argument, and reached accepts 0..3, where 3 means the
        // whole list is done.
        ENG_FIELD(b, chosen).indexInto("stops");
        ENG_FIELD(b, spare).indexInto("stops", true);
        ENG_FIELD(b, reached).progressThrough("stops");
        ENG_FIELD(b, currentSpeed).runtime();
        // A missing required reference does not fail the load; it is logged once the world runs.
        ENG_FIELD(b, depot).required();
        ENG_FIELD(b, garage);
    }
};

// The registry is shared by the whole process and a second registration is recorded as a problem,
// so the tests call this first and it does nothing after the first time.
void registerShuttle() {
    Registry& r = Registry::instance();
    if (r.find("Shuttle"))
        return;
    ENG_RECORD(r, Stop);
    ENG_REFLECT(r, Shuttle);
}

// The case's fields come after a default list of three stops. A case that gives "stops" itself
// repeats the key, and the later value wins in the parsed JSON.
std::string scene(const std::string& fields) {
    return R"({"objects": [{"name": "Yard", "children": [{"name": "Bus", "components": [{"type": "Shuttle",
             "fields": {"depot": "Yard", "stops": [{}, {}, {}], )" +
           fields + "}}]}]}]}";
}

// Takes a line count from before the action under test, so lines logged by earlier tests are not
// matched.
std::vector<std::string> logSince(size_t mark, const std::string& needle) {
    std::vector<std::string> out;
    for (const std::string& line : Log::linesSince(mark))
        if (line.find(needle) != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

TEST(FieldRules, SceneValuesOutsideTheirMeaningAreRefusedNamingFileObjectComponentAndField) {
    registerShuttle();
    struct Case {
        const char* fields;
        const char* field;
        const char* problem;
    } cases[] = {
        {R"("seats": -1)", "seats", "-1 is below the least allowed value 0"},
        {R"("load": 1.5)", "load", "1.5 is above the greatest allowed value 1"},
        {R"("load": -0.01)", "load", "below the least allowed value 0"},
        {R"("centre": [0, 1e9, 0])", "centre", "has a coordinate beyond +-10"},
        {R"("centre": [-11, 0, 0])", "centre", "has a coordinate beyond +-10"},
        {R"("fares": [1, 2, -3])", "fares", "[2]: -3 is below the least allowed value 0"},
        {R"("chosen": 3)", "chosen", "index 3 is outside 0..2 ('stops' has 3 entries)"},
        {R"("chosen": -1)", "chosen", "index -1 is outside 0..2"},
        {R"("spare": -2)", "spare", "index -2 is outside -1..2"},
        {R"("reached": 4)", "reached", "index 4 is outside 0..3"},
        {R"("reached": -1)", "reached", "index -1 is outside 0..3"},
        {R"("stops": [{"wait": -2}])", "stops", "[0]: wait: -2 is below the least allowed value 0"},
        {R"("stops": [{"position": [0, 0, 500]}])", "stops",
         "[0]: position: [0,0,500] has a coordinate beyond +-100"},
        {R"("currentSpeed": 3)", "currentSpeed", "state the component computes while it runs"},
    };
    // A new world per case keeps one case's outcome from hiding another's.
    for (const Case& c : cases) {
        testing_support::TestWorld tw;
        std::string err;
        EXPECT_FALSE(tw.build(scene(c.fields), &err)) << c.fields;
        // The place and the problem are searched separately, so a list case may put its entry
        // index, such as "[2]: ", between them.
        std::string head =
            std::string("test.json: object 'Yard/Bus': component 'Shuttle': field '") + c.field + "'";
        EXPECT_NE(err.find(head), std::string::npos) << c.fields << "\n" << err;
        EXPECT_NE(err.find(c.problem), std::string::npos) << c.fields << "\n" << err;
        EXPECT_EQ(tw.world.findPath("Yard"), nullptr) << "a refused file leaves nothing behind: " << c.fields;
    }
}

TEST(FieldRules, ValuesAtTheirBoundsLoadWhateverOrderTheFileGives) {
    registerShuttle();
    testing_support::TestWorld tw;
    std::string err;
    // "chosen" sorts before "stops": the index is checked against the list the file sets.
    ASSERT_TRUE(tw.build(scene(R"("seats": 0, "load": 1, "centre": [10, -10, 0], "fares": [0, 2.5],
                                 "chosen": 2, "spare": -1, "reached": 3)"),
                         &err))
        << err;
    auto* s = tw.world.findPath("Yard/Bus")->getComponent<Shuttle>();
    EXPECT_EQ(s->chosen, 2);
    EXPECT_EQ(s->reached, 3);
    EXPECT_EQ(s->spare, -1);

    // Runtime state stays reachable in memory (scripts, copies), only files cannot carry it.
    const FieldInfo* speed = s->typeInfo()->field("currentSpeed");
    ASSERT_NE(speed, nullptr);
    // Setting through FieldInfo succeeds on the very field that a scene file is refused for
    // naming.
    speed->set(s, 7.5, FieldContext{});
    EXPECT_EQ(speed->get(s, FieldContext{}), 7.5);
    EXPECT_TRUE(speed->rules.runtime);

    // The check a script's set goes through sees the list as it is now.
    const FieldInfo* chosen = s->typeInfo()->field("chosen");
    // An empty string means the value is accepted. Three stops are loaded, so 1 passes and 3 does
    // not.
    EXPECT_EQ(checkFieldValue(*chosen, 1, s->typeInfo(), s), "");
    EXPECT_NE(checkFieldValue(*chosen, 3, s->typeInfo(), s), "");
    // The check judges the value passed in against the live list, so with no stops even 0 is
    // refused.
    s->stops.clear();
    EXPECT_EQ(checkFieldValue(*chosen, 0, s->typeInfo(), s),
              "index 0 is outside the list: 'stops' has 0 entries");
}

TEST(FieldRules, AMissingRequiredReferenceIsLoggedOnceWithItsObjectPath) {
    registerShuttle();
    testing_support::TestWorld tw;
    // Taken before the build so that a line logged during loading would count too.
    size_t mark = Log::lineCount();
    std::string err;
    ASSERT_TRUE(tw.build(R"({"objects": [{"name": "Yard", "children": [
        {"name": "Bus", "components": [{"type": "Shuttle"}]},
        {"name": "Wired", "components": [{"type": "Shuttle", "fields": {"depot": "Yard"}}]},
        {"name": "Parked", "active": false, "components": [{"type": "Shuttle"}]}]}]})",
                         &err))
        << err;
    tw.frames(120);
    std::vector<std::string> lines = logSince(mark, "Shuttle.depot");
    // Bus and Parked are reported, in file order. Parked is inactive, so the report does not
    // depend on the object being active.
    ASSERT_EQ(lines.size(), 2u) << "one line per unwired component, not one per frame";
    EXPECT_NE(lines[0].find("test.json: object 'Yard/Bus': Shuttle.depot is not set"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("object 'Yard/Parked'"), std::string::npos) << lines[1];
    EXPECT_TRUE(logSince(mark, "Shuttle.garage").empty()) << "an optional reference is not reported";
    EXPECT_TRUE(logSince(mark, "Yard/Wired").empty());
}

TEST(FieldRules, ATypeNameRegisteredTwiceIsAStartUpProblem) {
    registerShuttle();
    Registry& r = Registry::instance();
    // Drops problems left by earlier registrations, so the count below covers the next line alone.
    r.clearProblems();
    // Lists a single field on purpose: had this replaced the first registration, looking up
    // "currentSpeed" below would give null.
    r.add<Shuttle>("Shuttle").field("seats", &Shuttle::seats);
    ASSERT_EQ(r.problems().size(), 1u);
    EXPECT_NE(r.problems()[0].find("'Shuttle' is registered twice"), std::string::npos) << r.problems()[0];
    // The first registration is the one that stands.
    EXPECT_NE(r.find("Shuttle")->field("currentSpeed"), nullptr);
    // Leaves the shared registry without the problem provoked here.
    r.clearProblems();
}

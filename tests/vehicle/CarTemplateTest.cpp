// Car templates: the six shipped ones are complete; broken ones are refused.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "CarFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/files/Files.h"
#include "platform/render/Light.h"
#include "vehicle/FlashLight.h"
#include "vehicle/HeadLight.h"
#include "vehicle/SkidMarks.h"
#include "vehicle/VehicleAudio2017.h"
#include "vehicle/VehicleNitro.h"

using namespace cartest;
using namespace vehicle;
using nlohmann::json;

namespace {

class ShippedCar : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedCar, CarriesEverythingADrivableCarNeeds) {
    CarWorld w;
    ASSERT_TRUE(w.spawn(GetParam()));
    VehicleController2017& c = *w.ctrl;
    EXPECT_TRUE(c.canControll);
    EXPECT_FALSE(c.refused());
    EXPECT_EQ(w.car->tag(), "Player");
    // These two stop the test on failure, because the code below indexes wheels 0 to 3.
    ASSERT_EQ(c.Wheel_Colliders.size(), 4u);
    ASSERT_GE(c.Wheel_Transforms.size(), 4u);
    // Front wheels first (left, right), then the rear ones.
    auto local = [&](int i) {
        return w.car->transform()->inverseTransformPoint(
            c.Wheel_Colliders[size_t(i)]->transform()->position());
    };
    EXPECT_GT(local(0).z, 0);
    EXPECT_GT(local(1).z, 0);
    EXPECT_LT(local(2).z, 0);
    EXPECT_LT(local(3).z, 0);
    EXPECT_LT(local(0).x, local(1).x);
    EXPECT_LT(local(2).x, local(3).x);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(c.Wheel_Colliders[size_t(i)]->isGrounded()) << "wheel " << i;
        EXPECT_TRUE(c.Wheel_Colliders[size_t(i)]->gameObject()->getComponent<SkidMarks>()) << "wheel " << i;
    }
    // There must be a power entry for each gear; a template with fewer is refused, as the broken
    // copies below show.
    EXPECT_GE(int(c.gearsPower.size()), c.numberOfGears);
    EXPECT_TRUE(w.car->getComponent<VehicleAudio2017>());
    EXPECT_TRUE(w.car->getComponent<VehicleAudio2017>()->crashSound);
    EXPECT_TRUE(w.car->getComponent<VehicleNitro>());
    EXPECT_TRUE(w.car->getComponent<HeadLight>()->HeadLightL);
    EXPECT_EQ(w.car->getComponent<FlashLight>()->flashLights.size(), 2u);
    EXPECT_EQ(c.brakeLights.size(), 2u);
    EXPECT_EQ(c.reverseLights.size(), 2u);
    EXPECT_TRUE(c.lightMaterial);
    bool front = false, back = false;
    // The bumper triggers may sit at any depth, so the whole hierarchy is searched. If several
    // colliders share a tag, the last one visited decides the flag.
    w.car->transform()->walk([&](eng::Transform& t) {
        auto* col = t.gameObject()->getComponent<eng::Collider>();
        if (col && t.gameObject()->compareTag("Front"))
            front = local(0).z > 0 && col->isTrigger();
        if (col && t.gameObject()->compareTag("Back"))
            back = col->isTrigger();
    });
    EXPECT_TRUE(front);
    EXPECT_TRUE(back);
    // Resting on its springs: the body is level and the wheels are on the ground.
    EXPECT_NEAR(w.car->transform()->up().y, 1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(EveryCar, ShippedCar, ::testing::ValuesIn(kCars),
                         [](const auto& info) { return std::string(info.param); });

// Broken copies of a shipped template, written to a scratch asset folder.
struct BrokenTemplates : ::testing::Test {
    std::filesystem::path dir;
    std::vector<std::string> oldRoots;
    // The normal roots are made sure of first and saved for TearDown. The scratch folder goes in
    // front of them, and they stay in the list so that whatever else a template refers to can
    // still be found.
    void SetUp() override {
        registerAll();
        testing_support::useSourceAssets();
        oldRoots = eng::Files::assetRoots();
        // The process id keeps test processes that run side by side out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("vehicle-templates-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "templates");
        auto roots = oldRoots;
        roots.insert(roots.begin(), dir.string());
        eng::Files::setAssetRoots(roots);
    }
    void TearDown() override {
        // Roots are restored before the folder is deleted, so the asset system is not left
        // pointing at a directory that is gone.
        eng::Files::setAssetRoots(oldRoots);
        std::filesystem::remove_all(dir);
    }
    // Reads the shipped file afresh each time, so one case's edit cannot leak into the next. The
    // new name is set before the edit runs, and the output stream is a temporary that closes at
    // the end of its statement, so the file is complete before it is loaded.
    void write(const std::string& name, const std::function<void(json&)>& edit) {
        std::ifstream in(std::string(PARKING_TEST_DIR) + "/../assets/templates/Car_Hatchback.json");
        json doc = json::parse(in);
        doc["name"] = name;
        edit(doc);
        std::ofstream(dir / "templates" / (name + ".json")) << doc.dump(1);
    }
    // Returns a reference into doc, so edits through it change the document itself. It is good
    // only until the components array is altered. A missing type throws, which fails the test
    // instead of letting an edit silently do nothing.
    static json& component(json& doc, const std::string& type) {
        for (auto& c : doc["components"])
            if (c["type"] == type)
                return c;
        throw std::runtime_error("no " + type);
    }
};

TEST_F(BrokenTemplates, AreRefusedWithOneLineNamingWhatIsMissing) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* says;
    } cases[] = {
        {"Car_ThreeWheels",
         [](json& d) { component(d, "VehicleController2017")["fields"]["Wheel_Colliders"].erase(3); },
         "needs exactly 4 wheel colliders, has 3"},
        {"Car_FiveWheels",
         [](json& d) {
             // Repeats the path of an existing wheel, so the count becomes 5 while each entry
             // still names a real object.
             component(d, "VehicleController2017")["fields"]["Wheel_Colliders"].push_back(
                 "WheelColliders/RR");
         },
         "needs exactly 4 wheel colliders, has 5"},
        {"Car_Mute",
         [](json& d) {
             auto& comps = d["components"];
             for (size_t i = 0; i < comps.size(); ++i)
                 if (comps[i]["type"] == "VehicleAudio2017")
                     comps.erase(i);
         },
         "no VehicleAudio2017"},
        {"Car_FewGears",
         [](json& d) {
             auto& f = component(d, "VehicleController2017")["fields"];
             f["numberOfGears"] = 6;
             // The list becomes a JSON array of three numbers against six gears, so only the count
             // is wrong.
             f["gearsPower"] = {1.0, 0.9, 0.8};
         },
         "gearsPower has 3 entries for 6 gears"},
    };
    for (const Case& k : cases) {
        write(k.name, k.edit);
        // Forces the template to be read from the file just written and not from an earlier parse.
        eng::SceneFile::clearTemplateCache();
        CarWorld w;
        // Marks the log before the car is created, so only this case's lines are searched. The
        // world has set the log quiet, yet its lines can still be read back.
        size_t mark = eng::Log::lineCount();
        // Called directly because spawn would go on to fetch components and settle a car that is
        // meant to be refused.
        eng::GameObject* car = w.world.instantiateTemplate(k.name, eng::Vec3{0, 0.05f, 0}, eng::Quat{});
        w.run(0.5f); // the drive step never runs on it, and nothing crashes
        auto lines = eng::Log::linesSince(mark);
        int refusals = 0;
        for (auto& l : lines)
            if (l.find("refused") != std::string::npos) {
                ++refusals;
                EXPECT_NE(l.find(k.name), std::string::npos) << l;
                EXPECT_NE(l.find(k.says), std::string::npos) << l;
            }
        // Half a second is 30 frames, so a refusal repeated on each frame would be counted here as
        // well.
        EXPECT_EQ(refusals, 1) << k.name;
        // The refused car must be removed, not just disabled. Its pointer may be stale by now, so
        // the world is searched by tag instead.
        EXPECT_FALSE(w.world.findWithTag("Player")) << k.name << " is still in the world";
        (void)car;
    }
}

} // namespace

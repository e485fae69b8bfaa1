// The first scene's models decoded on a worker while the window opens: which
// models a scene names, and that what the worker hands over is the model the
// main thread would have loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/SceneFile.h"
#include "platform/files/Files.h"
#include "platform/render/ModelPrefetch.h"
#include "platform/render/OffscreenGl.h"
#include "platform/render/RenderAssets.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A folder of scenes and templates put in front of the project's assets.
class SceneFolder {
  public:
    // The project's roots have to be in place before they are saved, since they are what the
    // destructor puts back. Each test needs a name of its own, because the folder is emptied here
    // and deleted at the end.
    explicit SceneFolder(const char* name) : root_(fs::temp_directory_path() / name) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "templates");
        testing::useProjectAssets();
        saved_ = Files::assetRoots();
        auto roots = saved_;
        roots.insert(roots.begin(), root_.string());
        Files::setAssetRoots(roots);
    }
    // The roots go back first, so that none of them names a folder that has been deleted.
    ~SceneFolder() {
        Files::setAssetRoots(saved_);
        fs::remove_all(root_);
    }
    // The stream is a temporary, so the file is closed and complete when this returns. It does not
    // create folders: the parent of rel must exist, or nothing is written and no error is raised.
    void write(const std::string& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

  private:
    fs::path root_;
    std::vector<std::string> saved_;
};

TEST(ModelPrefetch, ScenesNameModelsDirectlyAndThroughTemplates) {
    SceneFolder f("parking_prefetch_names");
    // The cone gives a.glb directly, Crate gives b.glb and, through its child Inner, c.gltf. The
    // picker names templates from plain strings in a list: one without a file, one that does not
    // parse and one already reached. It also repeats a.glb, which must still come out once.
    f.write("scenes/Lot.json", R"({"objects": [
        {"name": "Cone", "model": "models/a.glb"},
        {"name": "Crate", "template": "Crate"},
        {"name": "Picker", "components": [{"type": "X", "fields": {"cars": ["Missing", "Broken", "Crate"],
            "icon": "textures/a.png", "again": "models/a.glb"}}]}]})");
    // Templates that name each other, and themselves, are read once each.
    f.write(
        "templates/Crate.json",
        R"({"name": "Crate", "model": "models/b.glb", "children": [{"template": "Inner"}, {"template": "Crate"}]})");
    f.write("templates/Inner.json",
            R"({"name": "Inner", "model": "models/c.gltf", "children": [{"template": "Crate"}]})");
    // The closing brace is left out on purpose, so the template does not parse and its model must
    // not appear in the result.
    f.write("templates/Broken.json", R"({"name": "B", "model": "models/broken.glb")");

    std::vector<std::string> models = SceneFile::assetsNamedBy("Lot", {".glb", ".gltf"});
    // Sorting makes the comparison independent of the order in which models are found, while a
    // duplicate would still fail it.
    std::sort(models.begin(), models.end());
    const std::vector<std::string> want = {"models/a.glb", "models/b.glb", "models/c.gltf"};
    EXPECT_EQ(models, want);
    EXPECT_EQ(SceneFile::assetsNamedBy("Lot", {".png"}), std::vector<std::string>{"textures/a.png"});
    // From the scenes folder, "../scenes/Lot" would lead back to the scene written above, which
    // does name .glb models. An empty result there means the name itself was turned down, not that
    // a file was lacking.
    for (const char* bad : {"Missing", "", "../scenes/Lot", "sub/Lot"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(SceneFile::assetsNamedBy(bad, {".glb"}).empty());
    }
}

TEST(ModelPrefetch, HandsOverEachDecodedModelOnceAndLeavesTheRestToTheCaller) {
    SceneFolder f("parking_prefetch_models");
    f.write("scenes/Lot.json", R"({"objects": [
        {"name": "Cone", "model": "models/props/cone.glb"},
        {"name": "Barrier", "model": "models/props/barrier.glb"},
        {"name": "Gone", "model": "models/props/none.glb"}]})");
    // This is the folder f made, spelled out again because its root is private, so the name must
    // match the one above. It has to exist before none.glb is written into it.
    fs::create_directories(fs::temp_directory_path() / "parking_prefetch_models" / "models" / "props");
    f.write("models/props/none.glb", "not a model");
    ModelPrefetch prefetch;
    prefetch.start("Lot");
    EXPECT_EQ(ModelPrefetch::active(), &prefetch);
    // Waiting first keeps the results below from depending on how far the worker has got.
    prefetch.wait();

    std::shared_ptr<GltfModel> cone = prefetch.take("models/props/cone.glb");
    ASSERT_NE(cone, nullptr);
    std::optional<std::string> bytes = Files::readAsset("models/props/cone.glb");
    ASSERT_TRUE(bytes);
    // The reference is decoded here on the test's own thread from the same asset. Indices are
    // compared in full, vertices only by their count.
    std::shared_ptr<GltfModel> direct = loadGltf(*bytes, "models/props/cone.glb");
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(cone->meshes.size(), direct->meshes.size());
    ASSERT_EQ(cone->nodes.size(), direct->nodes.size());
    for (size_t i = 0; i < cone->meshes.size(); ++i) {
        EXPECT_EQ(cone->meshes[i].mesh->vertices().size(), direct->meshes[i].mesh->vertices().size());
        EXPECT_EQ(cone->meshes[i].mesh->indices(), direct->meshes[i].mesh->indices());
    }
    EXPECT_EQ(prefetch.take("models/props/cone.glb"), nullptr) << "handed over twice";
    EXPECT_EQ(prefetch.take("models/props/none.glb"), nullptr) << "a model that did not decode";
    EXPECT_EQ(prefetch.take("models/props/tree_pine.glb"), nullptr) << "the scene does not name it";

    // Through the asset cache: the prefetched barrier is the one served.
    RenderAssets::clear();
    // With the cache just emptied, this request has to fetch the model anew. The take that follows
    // finds nothing left, which shows that the cache got it from the prefetch and did not load it
    // a second time.
    std::shared_ptr<GltfModel> barrier = RenderAssets::model("models/props/barrier.glb");
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(prefetch.take("models/props/barrier.glb"), nullptr) << "the cache took it already";
    EXPECT_EQ(RenderAssets::model("models/props/none.glb"), nullptr);

    prefetch.stop();
    EXPECT_EQ(ModelPrefetch::active(), nullptr);
    // The scene never named this model, so it can only come from an ordinary load.
    EXPECT_NE(RenderAssets::model("models/props/tree_pine.glb"), nullptr) << "loads as before once stopped";
    RenderAssets::clear();
}

// A scene entered again names models the cache holds already: the worker
// leaves those alone and decodes only the new ones.
TEST(ModelPrefetch, SkipsTheModelsAlreadyLoaded) {
    SceneFolder f("parking_prefetch_loaded");
    f.write("scenes/Lot.json", R"({"objects": [
        {"name": "Cone", "model": "models/props/cone.glb"},
        {"name": "Barrier", "model": "models/props/barrier.glb"}]})");
    ModelPrefetch prefetch;
    // The second argument lists the paths to leave out. The test never loads the cone itself, so
    // the list alone is what keeps the worker from decoding it.
    prefetch.start("Lot", {"models/props/cone.glb"});
    prefetch.wait();
    EXPECT_EQ(prefetch.take("models/props/cone.glb"), nullptr) << "decoded though it was loaded";
    EXPECT_NE(prefetch.take("models/props/barrier.glb"), nullptr);
    prefetch.stop();
}

} // namespace
} // namespace eng

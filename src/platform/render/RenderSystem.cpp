/*
 * Gathers a world's cameras, lights and renderers into a RenderFrame, has the renderer draw it,
 * and tells each renderer component when its visibility changes. The link between the two
 * directions is the item id, which is the component's index in drawn_ for that frame; drawn_ and
 * the frame must therefore come from the same buildFrame() call. The rest turns loaded models into
 * game objects and saves screenshots.
 */
#include "platform/render/RenderSystem.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/StartupTimes.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/image/PngCodec.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SceneLighting.h"

namespace eng {

RenderSystem::RenderSystem(World& world, std::unique_ptr<Renderer> renderer)
    : world_(world), renderer_(std::move(renderer)) {}

RenderSystem* RenderSystem::of(World& world) {
    return world.getSystem<RenderSystem>();
}

// A world has one render system: if it is already there it is returned, and the renderer passed in
// is destroyed unused.
RenderSystem& RenderSystem::install(World& world, std::unique_ptr<Renderer> renderer) {
    if (RenderSystem* s = of(world))
        return *s;
    return *world.addSystem<RenderSystem>(world, std::move(renderer));
}

// Searching the world for every type is skipped while its lookup version stands still. The lists
// hold plain pointers, so this must run before they are used in a frame.
void RenderSystem::refreshLists() {
    if (listedVersion_ == world_.lookupVersion())
        return;
    cameras_ = world_.findObjectsOfType<Camera>();
    lights_ = world_.findObjectsOfType<Light>();
    renderers_ = world_.findObjectsOfType<RendererComponent>();
    flares_ = world_.findObjectsOfType<LensFlare>();
    projectors_ = world_.findObjectsOfType<Projector>();
    lightings_ = world_.findObjectsOfType<SceneLighting>();
    listedVersion_ = world_.lookupVersion();
}

void RenderSystem::buildFrame(RenderFrame& f) {
    refreshLists();
    f.cameras.clear();
    f.lights.clear();
    f.items.clear();
    f.flares.clear();
    f.projectors.clear();
    f.sky = sky;
    f.ambient = ambient;
    // The first active SceneLighting wins and the others are ignored. Sky and ambient were reset
    // to the system's own values just above, so nothing lingers from a lighting that has been
    // switched off.
    for (SceneLighting* l : lightings_)
        if (l->isActiveAndEnabled()) {
            l->apply(f.sky, f.ambient);
            break;
        }
    f.shadowDistance = shadowDistance;
    drawn_.clear();
    for (Camera* c : cameras_)
        if (c->enabled())
            f.cameras.push_back(c->view());
    for (Light* l : lights_)
        if (l->enabled())
            f.lights.push_back(l->data());
    for (RendererComponent* r : renderers_) {
        if (!r->enabled())
            continue;
        // The id handed to collect() is the index r will get if it adds items. With two entries in
        // drawn_ it is 2; if r adds nothing it is not listed, and the next renderer is given 2
        // again.
        const size_t before = f.items.size();
        r->collect(f, static_cast<uint32_t>(drawn_.size()));
        if (f.items.size() != before)
            drawn_.push_back(r);
    }
    for (LensFlare* l : flares_)
        if (l->enabled())
            f.flares.push_back(l->item());
    for (Projector* p : projectors_)
        if (p->enabled() && p->material)
            f.projectors.push_back(
                {p->viewProjection(), p->material.get(), static_cast<uint32_t>(p->ignoreLayers)});
}

void RenderSystem::onSceneUnloading() {
    RenderAssets::restoreSharedMaterials();
}

void RenderSystem::onSceneLoaded() {
    if (!buildsFrames)
        return;
    buildFrame(frame_);
    renderer_->prepare(frame_);
}

// The copies are dropped even when drawFrame() returns early, which is why the drawing is a
// function of its own.
void RenderSystem::render() {
    drawFrame();
    // Meshes that got their arrays back this frame (uploads, batches) have them now.
    dropMeshRefillCopies();
}

void RenderSystem::drawFrame() {
    if (!buildsFrames)
        return;
    StartupTimes::Scope timed("first draw");
    buildFrame(frame_);
    renderer_->render(frame_);
    // A renderer is visible when any of its items passed culling in any camera.
    seen_.assign(drawn_.size(), 0);
    // Several items may share one id, and one visible item is enough: ids 0, 0, 1 with visibility
    // 0, 1, 0 mark renderer 0 only. The bounds tests cover a visible list shorter than the items
    // and ids outside drawn_.
    for (size_t i = 0; i < frame_.items.size() && i < frame_.visible.size(); ++i)
        if (frame_.visible[i] && frame_.items[i].id < seen_.size())
            seen_[frame_.items[i].id] = 1;
    // Marks, then one pass over each list. References (counted handles) are
    // taken only for what changes, so a still frame touches none.
    ++pass_;
    size_t seenCount = 0;
    newlyVisible_.clear();
    for (size_t i = 0; i < drawn_.size(); ++i)
        if (seen_[i]) {
            drawn_[i]->seenPass_ = pass_;
            ++seenCount;
            if (!drawn_[i]->visible_)
                newlyVisible_.emplace_back(drawn_[i]);
        }
    // A newcomer or a different count settles it at once. Otherwise each renderer of the last set
    // must still exist and carry this pass's mark.
    bool changed = !newlyVisible_.empty() || seenCount != wasVisible_.size();
    for (size_t i = 0; !changed && i < wasVisible_.size(); ++i)
        changed = !wasVisible_[i] || wasVisible_[i]->seenPass_ != pass_;
    if (!changed)
        return;
    nowVisible_.clear();
    for (size_t i = 0; i < drawn_.size(); ++i)
        if (seen_[i])
            nowVisible_.emplace_back(drawn_[i]);
    // After the swap nowVisible_ holds the previous set, despite its name, and the loop below goes
    // through it for those without this pass's mark.
    std::swap(wasVisible_, nowVisible_);
    // Renderers that dropped out (culled, disabled or gone) turn invisible first.
    for (Ref<RendererComponent>& r : nowVisible_)
        if (r && r->seenPass_ != pass_)
            r->setVisible(false);
    for (Ref<RendererComponent>& r : newlyVisible_)
        if (r)
            r->setVisible(true);
}

namespace {
// The model's nodes as objects under `into`, each with its mesh.
// A single plain root node (no mesh, no placement) is folded into `into`,
// so paths read Car/Wheel_FL rather than Car/Car_hatchback/Wheel_FL.
void buildNodes(World& world, const GltfModel& model, Transform* into) {
    // Maps a node's index to its object, so that children can find their parent.
    std::vector<GameObject*> made(model.nodes.size(), nullptr);
    int folded = -1;
    // A root that has a mesh, is hidden or is moved, turned or scaled keeps its own object,
    // because folding it would lose that.
    if (model.roots.size() == 1) {
        const GltfModel::Node& r = model.nodes[size_t(model.roots[0])];
        if (r.mesh < 0 && !r.hidden && r.position == Vec3{} &&
            Quat::angle(r.rotation, Quat::identity()) < 1e-3f && r.scale == Vec3::one())
            folded = model.roots[0];
    }
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const GltfModel::Node& n = model.nodes[i];
        if (int(i) == folded) {
            made[i] = into->gameObject();
            continue;
        }
        // A parent is found only if it comes earlier in the node list; otherwise the node goes
        // directly under `into`. Children of the folded root land there too, as its entry is the
        // object of `into`.
        Transform* p = n.parent >= 0 && made[n.parent] ? made[n.parent]->transform() : into;
        GameObject* go = world.createObject(n.name, p);
        go->transform()->setLocalPosition(n.position);
        go->transform()->setLocalRotation(n.rotation);
        go->transform()->setLocalScale(n.scale);
        if (n.mesh >= 0) {
            const GltfModel::MeshEntry& me = model.meshes[n.mesh];
            go->addComponent<MeshFilter>()->mesh = me.mesh;
            go->addComponent<MeshRenderer>()->setSharedMaterials(me.materials);
        }
        if (n.hidden)
            go->setActive(false);
        made[i] = go;
    }
}
} // namespace

GameObject* instantiateModel(World& world, const std::string& path, Transform* parent) {
    auto model = RenderAssets::model(path);
    if (!model)
        return nullptr;
    // "models/car.glb" gives "car". Without a slash find_last_of returns npos, and adding 1 wraps
    // to 0, so the whole path is used.
    std::string rootName = path.substr(path.find_last_of('/') + 1);
    if (auto dot = rootName.rfind('.'); dot != std::string::npos)
        rootName.resize(dot);
    GameObject* root = world.createObject(rootName, parent);
    buildNodes(world, *model, root->transform());
    return root;
}

// Unlike instantiateModel() this adds no root object. The parent must not be null, since a folded
// root reads its game object.
bool buildModelInto(World& world, const std::string& path, Transform* parent, std::string& error) {
    auto model = RenderAssets::model(path);
    if (!model) {
        error = "model '" + path + "' could not be loaded";
        return false;
    }
    buildNodes(world, *model, parent);
    return true;
}

// Asks for pixels only after ruling out the null renderer. error is written only when the result
// is false.
bool saveScreenshot(Renderer& r, const std::string& path, std::string& error) {
    if (r.isNull()) {
        error = "no pixels without GL (headless)";
        return false;
    }
    Image img = r.captureScreen();
    if (!savePngFile(path, img, false)) {
        error = "cannot write " + path;
        return false;
    }
    LOG_INFO("render: screenshot %dx%d written to %s", img.width, img.height, path.c_str());
    return true;
}

} // namespace eng

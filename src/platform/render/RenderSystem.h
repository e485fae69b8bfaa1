#pragma once
#include <memory>
#include <string>

#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace eng {

// Each frame: gathers the active scene's cameras, lights, renderers, flares
// and projectors into a RenderFrame, draws it and tells renderers whose
// visibility changed. The lists it gathers from are its own, refreshed only
// when the world's objects or components change.
class RenderSystem : public WorldSystem {
  public:
    explicit RenderSystem(World& world, std::unique_ptr<Renderer> renderer);

    // Null when the world has none (plain unit tests).
    static RenderSystem* of(World& world);
    static RenderSystem& install(World& world, std::unique_ptr<Renderer> renderer);

    Renderer& renderer() { return *renderer_; }
    // A new renderer in place of the old one (the GL context was lost); it
    // uploads every mesh and texture again from its CPU copy when it meets it.
    void replaceRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }
    void render() override;
    void onSceneUnloading() override;
    void onSceneLoaded() override;
    // The frame gathered for the last render (for tests and benchmarks).
    const RenderFrame& lastFrame() const { return frame_; }
    void buildFrame(RenderFrame& out);

    SkySettings sky;
    Color ambient = kDefaultAmbient;
    float shadowDistance = 60.0f;
    // Off in headless runs: no one would look at the frame, so none is built
    // (and renderers get no visibility callbacks).
    bool buildsFrames = true;

  private:
    void drawFrame();
    void refreshLists();

    World& world_;
    std::unique_ptr<Renderer> renderer_;
    RenderFrame frame_;
    unsigned long long listedVersion_ = 0;
    std::vector<class Camera*> cameras_;
    std::vector<class Light*> lights_;
    std::vector<class RendererComponent*> renderers_;
    std::vector<class LensFlare*> flares_;
    std::vector<class Projector*> projectors_;
    std::vector<class SceneLighting*> lightings_;
    std::vector<class RendererComponent*> drawn_;
    std::vector<Ref<RendererComponent>> wasVisible_, nowVisible_, newlyVisible_;
    std::vector<uint8_t> seen_;
    unsigned long long pass_ = 0;
};

// Builds scene objects from a model file: one object per node (named as in
// the file) with a MeshFilter and MeshRenderer where the node has a mesh.
// Null with a log line when the file cannot be read.
GameObject* instantiateModel(World& world, const std::string& path, Transform* parent = nullptr);
// Builds a model's nodes directly under `parent` (the scene files' "model" key).
bool buildModelInto(World& world, const std::string& path, Transform* parent, std::string& error);

// Writes the last presented frame to a PNG.
bool saveScreenshot(Renderer& r, const std::string& path, std::string& error);

} // namespace eng

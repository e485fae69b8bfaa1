#include "platform/app/RenderModule.h"

#include <GLES3/gl3.h>

#include <chrono>

#include "platform/app/Application.h"
#include "platform/core/Cursor.h"
#include "platform/core/StartupTimes.h"
#include "platform/files/Files.h"
#include "platform/log/Log.h"
#include "platform/render/ModelPrefetch.h"
#include "platform/render/ProgramCache.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"

namespace eng {

namespace {
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
// Taken while the program's statics initialise: as near to process start as we get.
const double kProgramStartMs = nowMs();
} // namespace

bool RenderModule::start(Engine& engine, std::string& error) {
    startedAt_ = nowMs();
    const EngineOptions& o = engine.options();
    WindowOptions wo;
    wo.mode =
        o.headless ? DisplayMode::Headless : (o.offscreen ? DisplayMode::Offscreen : DisplayMode::Windowed);
    wo.width = o.width > 0 ? o.width : Screen::width() > 0 ? Screen::width() : 1280;
    wo.height = o.height > 0 ? o.height : Screen::height() > 0 ? Screen::height() : 720;
    wo.forbidFullscreen = o.windowed || o.offscreen;
    wo.fullscreen = Screen::fullScreen();
    bool opened = false;
    {
        StartupTimes::Scope timed("window");
        // Opening the window and GL keeps this thread busy in the driver: the
        // first scene's models decode meanwhile.
        if (wo.mode != DisplayMode::Headless && !o.scene.empty())
            prefetch_.start(o.scene);
        opened = window_.open(wo);
    }
    if (!opened) {
        error = "cannot open the window or off-screen surface";
        return false;
    }
    const double openedAt = nowMs();
    std::unique_ptr<Renderer> r;
    if (window_.hasGl()) {
        StartupTimes::Scope timed("GL");
        ProgramCache::setFolder(Files::join(Files::dataDir(), "cache/programs"));
        r = createGlRenderer(window_.width(), window_.height());
        if (!r) {
            error = "OpenGL ES 3.0 is not usable here";
            return false;
        }
    } else {
        r = createNullRenderer(window_.width(), window_.height());
    }
    r->setQuality(QualitySettings::level());
    if (window_.hasGl())
        LOG_INFO("render: surface opened in %.1f ms, renderer ready %.1f ms later", openedAt - startedAt_,
                 nowMs() - openedAt);
    renderer_ = r.get();
    if (window_.hasGl())
        engine.world().sceneLoadStarting = [this](const std::string& scene) {
            // The cars of a scene entered for the first time decode beside its
            // build; the first scene's prefetch runs from before the window.
            if (!ModelPrefetch::active())
                prefetch_.start(scene, RenderAssets::modelPaths());
        };
    RenderSystem::install(engine.world(), std::move(r)).buildsFrames = window_.hasGl();
    Screen::reportSize(window_.width(), window_.height());

    Screen::setRequestHandler([this](int w, int h, bool full) {
        window_.setResolution(w, h, full);
        renderer_->resize(window_.width(), window_.height());
        Screen::reportSize(window_.width(), window_.height());
    });
    QualitySettings::setChangeHandler([this](int level) { renderer_->setQuality(level); });
    if (window_.isOpen())
        Cursor::setHandler([this](const CursorImage& c) { window_.setCursor(c); });
    if (window_.hasGl()) {
        engine.screenshot = [this](const std::string& path, std::string& err) {
            return saveScreenshot(*renderer_, path, err);
        };
    }
    return true;
}

void RenderModule::present(Engine& engine) {
    if (window_.hasGl()) {
        StartupTimes::Scope timed("first draw");
        window_.swap();
        if (window_.refreshSize()) {
            renderer_->resize(window_.width(), window_.height());
            Screen::reportSize(window_.width(), window_.height());
        }
    }
    if (firstFrameMs_ < 0) {
        const double now = nowMs();
        firstFrameMs_ = now - startedAt_;
        LOG_INFO("render: first frame %.1f ms after the window module started, %.1f ms after program start",
                 firstFrameMs_, now - kProgramStartMs);
        StartupTimes::report(now - kProgramStartMs);
        // What the first frame did not take is not worth its memory.
        prefetch_.stop();
    }
    if (StartupTimes::sceneDue(engine.world().frameCount())) {
        // What the game did, and when the driver had drawn it: a software
        // rasteriser's drawing is not the game's cost, a driver's first-use
        // work in the draw calls is.
        const double queued = StartupTimes::sceneElapsedMs();
        if (window_.hasGl())
            glFinish();
        StartupTimes::reportScene(queued);
        prefetch_.stop();
    } else if (StartupTimes::nextFrameTimed()) {
        if (window_.hasGl())
            glFinish();
        StartupTimes::frameShown();
    }
    if (engine.options().logStats) {
        // Game-clock seconds, unscaled: headless runs log at the same frames every time.
        const float now = engine.world().realtime();
        if (now >= nextStatsAt_) {
            nextStatsAt_ = now + kStatsInterval;
            const RenderStats& s = renderer_->stats();
            LOG_INFO("render: stats %s shadow_draws %d state_changes %d", statsText(s).c_str(),
                     s.shadowDrawCalls, s.stateChanges);
        }
    }
    // After the frame is shown, so keeping them never delays it.
    if (window_.hasGl())
        ProgramCache::savePending();
}

void RenderModule::deviceReset(Engine& engine) {
    RenderSystem* rs = RenderSystem::of(engine.world());
    if (!window_.hasGl() || !rs)
        return;
    // Programs built in the lost context cannot be read back for the disk cache.
    ProgramCache::forgetPending();
    std::unique_ptr<Renderer> r;
    if (window_.adoptContext())
        r = createGlRenderer(window_.width(), window_.height());
    if (!r) {
        // Nothing drawn beats drawing with names of a context that is gone.
        LOG_ERROR("render: no renderer after the GL context was lost; the game goes on without a picture");
        r = createNullRenderer(window_.width(), window_.height());
    }
    r->setQuality(QualitySettings::level());
    renderer_ = r.get();
    rs->replaceRenderer(std::move(r));
}

void RenderModule::shutdown(Engine& engine) {
    engine.world().sceneLoadStarting = nullptr;
    prefetch_.stop();
    engine.screenshot = nullptr;
    Screen::setRequestHandler(nullptr);
    QualitySettings::setChangeHandler(nullptr);
    Cursor::setHandler(nullptr);
    window_.close();
}

} // namespace eng

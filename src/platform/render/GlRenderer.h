/*
 * Draws frames with OpenGL ES through a chain of passes that hand their results on in members
 * rather than arguments. For a camera, pickLights fills the sun and lamp arrays and cullVisible
 * fills visibleScratch_. opaquePass then turns that list into batches with a single instance
 * upload, and drawBatchRange draws from them. The sky, blended surfaces, resolve and post effects
 * have passes of their own. Lights and scratch lists are overwritten when the next camera is set
 * up, so one camera's draws must be issued before that. The passes make GL calls and need the
 * context current on the calling thread.
 */
#pragma once
#include <GLES3/gl3.h>

#include <vector>

#include "platform/render/Renderer.h"

namespace eng {

// Forward renderer for OpenGL ES 3.0: one shadowed sun, a handful of lamps,
// instanced batches, and per-camera bloom, sun shafts and blur.
class GlRenderer final : public Renderer {
  public:
    GlRenderer(int width, int height);
    ~GlRenderer() override;
    bool ok() const { return ok_; }

    bool isNull() const override { return false; }
    void resize(int width, int height) override;
    void render(RenderFrame& frame) override;
    void prepare(const RenderFrame& frame) override;
    Image readPixels(const Texture* target, int x, int y, int w, int h) override;
    // Copies the last frame to the window's framebuffer (done by render as well).
    void present() override;

    // The blurred copy of the last screen camera, for panels drawn over it.
    GLuint blurredScreenTexture() const { return blurredScreen_; }

  private:
    // Indexes into Program::loc. UCount has to stay last because it sizes that array, so a new
    // uniform goes before it.
    enum U {
        uViewProj,
        uMainST,
        uCameraPos,
        uSunDir,
        uSunColor,
        uAmbient,
        uSkyZenith,
        uSkyHorizon,
        uSkyGround,
        uLightCount,
        uLightPos,
        uLightColor,
        uLightDir,
        uShadowMap,
        uShadowMatrix,
        uShadowParams,
        uPcfTaps,
        uCubeMap,
        uHasCube,
        uReceiveShadows,
        uColor,
        uEmission,
        uGlossiness,
        uMetallic,
        uMainTex,
        uSecondTex,
        uSecondST,
        uHasSecond,
        uMainColor,
        uTargetColor,
        uStartPos,
        uWaveOffset,
        uTint,
        uProjector,
        uIntensity,
        uProjectorDir,
        uInvViewProj,
        uSunTint,
        uSunSize,
        uSource,
        uTexel,
        uThreshold,
        uStep,
        uDepth,
        uSunScreen,
        uAspect,
        uLength,
        uScene,
        uBloom,
        uShafts,
        uBlurred,
        uBloomIntensity,
        uShaftIntensity,
        uShaftColor,
        uBlur,
        uCenter,
        uSize,
        uDirectional,
        uCubeMapBlur,
        uHaze,
        uReflections,
        UCount
    };
    struct Program {
        GLuint id = 0;
        // GL reports -1 for a uniform the linked program does not use. Callers test for a location
        // of 0 or more to skip needless work, and GL ignores a glUniform call on -1 anyway.
        GLint loc[UCount];
    };
    // The mesh programs come first, in ShaderKind order.
    enum class Prog {
        Standard,
        Unlit,
        Glass,
        Additive,
        Sprite,
        Text,
        Projector,
        ShowroomBody,
        Shadow,
        Sky,
        Copy,
        Bright,
        Blur,
        ShaftMask,
        ShaftRadial,
        Composite,
        Flare,
    };
    // Standard to ShowroomBody. A new mesh program must raise this and kProgramCount, and take the
    // same position in ShaderKind.
    static constexpr int kMeshPrograms = 8;
    // 8 mesh programs plus the 9 from Shadow to Flare. It sizes programs_ and programTried_, so a
    // Prog entry added without raising it would index past both arrays.
    static constexpr int kProgramCount = 17;
    struct Target {
        GLuint fbo = 0, color = 0, depth = 0;       // resolved: textures
        GLuint msFbo = 0, msColor = 0, msDepth = 0; // multisampled renderbuffers
        int w = 0, h = 0, samples = 0;
        uint64_t lastUse = 0;
    };
    struct ColorBuffer {
        GLuint fbo = 0, tex = 0;
        int w = 0, h = 0;
    };
    // A run of neighbouring instances in instanceData_ that share mesh, submesh, material and
    // shadow flag, so one instanced call draws them all. The pointers are borrowed from the
    // frame's draw items and are valid only as long as those are.
    struct Batch {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        // Counted in instances, not floats or bytes: first = 10 begins at float 240 of
        // instanceData_.
        int first, count;
        bool receive;
    };
    struct SunState {
        bool present = false, shadows = false;
        Vec3 dir{0, -1, 0}; // direction the light travels
        Color color = Color::white();
        float intensity = 1.0f;
        Mat4 shadowViewProj;
    };

    // Where one camera's picture goes: the output and its viewport, and the scene size drawn.
    struct CameraOutput {
        GLuint fbo = 0, tex = 0;
        int w = 0, h = 0;
        bool toTexture = false;
        int vx = 0, vy = 0, vw = 1, vh = 1;
        int sw = 1, sh = 1; // after the render scale
        int samples = 0;
    };
    // Shader state carried across batch ranges, so unchanged uniforms are not set again.
    struct BatchState {
        // Differs from the kind of a mesh batch, so the first batch drawn with a fresh state sets
        // up its program and blending.
        ShaderKind shader = ShaderKind::Sky;
        const Material* material = nullptr;
        // Holds 0 or 1 once set. -1 matches neither, which forces the next batch to send its flag.
        int receive = -1;
    };
    struct PostEffects {
        bool bloom = false, shafts = false, blur = false;
        float sunFacing = 0;
    };

    const Program& program(Prog which);
    const Program& meshProgram(ShaderKind k);
    Program link(const char* vs, const char* fs, const char* name);
    void releaseQueued();
    void ensureMesh(const Mesh& m);
    // Moves a handle's share of the totals to `bytes`.
    void account(GpuHandle& g, uint64_t bytes);
    // The fallback lets callers choose what a missing texture means: setMaterialUniforms passes
    // white_ for the main texture, but 0 for the second one because it must tell the shader
    // whether there is one.
    GLuint ensureTexture(const Texture* t, GLuint fallback);
    Target& sceneTarget(int w, int h, int samples);
    void ensureColorBuffer(ColorBuffer& b, int w, int h);
    bool ensureRenderTarget(const Texture& t);
    void ensurePresent();
    void ensureShadowMap(int size);

    void pickLights(const RenderFrame& frame, const CameraView& cam);
    void renderShadows(const RenderFrame& frame, const CameraView& cam);
    void renderCamera(RenderFrame& frame, const CameraView& cam);
    bool cameraOutput(const CameraView& cam, CameraOutput& out);
    static void pixelViewport(const Rect& r, int w, int h, int& x, int& y, int& vw, int& vh);
    // True when a later screen camera clears and repaints all of camera `i`'s viewport.
    bool hiddenOnScreen(const std::vector<const CameraView*>& cams, size_t i) const;
    void cullVisible(RenderFrame& frame, const CameraView& cam, const Mat4& viewProj);
    bool shadowPass(const RenderFrame& frame, const CameraView& cam);
    Target& beginScene(const RenderFrame& frame, const CameraView& cam, const CameraOutput& out);
    // Builds this camera's batches, draws the opaque ones and returns how many those are.
    size_t opaquePass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                      BatchState& state);
    void skyPass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj);
    void transparentPass(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj,
                         size_t opaqueCount, BatchState& state);
    void drawBatchRange(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj, size_t from,
                        size_t to, BatchState& state);
    void resolveScene(const RenderFrame& frame, const CameraView& cam, const Target& t,
                      const CameraOutput& out);
    PostEffects postPass(const CameraView& cam, const Target& t, const CameraOutput& out,
                         const Mat4& viewProj);
    void sunShafts(const Target& t, const Vec2& sunScreen, float aspect, int qw, int qh);
    void composite(const CameraView& cam, const Target& t, const CameraOutput& out, const PostEffects& fx);
    void buildBatches(const RenderFrame& frame, const std::vector<int>& items, bool transparent,
                      const Vec3& eye, std::vector<Batch>& out);
    void uploadInstances();
    void bindInstances(int first);
    void drawBatch(const Batch& b);
    void setFrameUniforms(const Program& p, const RenderFrame& frame, const CameraView& cam,
                          const Mat4& viewProj);
    void setMaterialUniforms(const Program& p, const Material& m);
    void setBlend(ShaderKind k);
    void drawFullscreen();
    void blurInto(ColorBuffer& a, ColorBuffer& b, GLuint source, int passes);
    bool ensureFlareResources();
    void drawFlares(const RenderFrame& frame, const CameraView& cam, const Mat4& viewProj, GLuint depthTex);
    void drawProjectors(const RenderFrame& frame, const std::vector<int>& visible, const Mat4& viewProj);

    bool ok_ = false;
    Program programs_[kProgramCount];
    bool programTried_[kProgramCount] = {};
    double compileMs_ = 0; // time spent building programs so far
    GLuint emptyVao_ = 0, flareVao_ = 0, flareVbo_ = 0, flareAtlas_ = 0, instanceVbo_ = 0;
    int flareVertices_ = 0;
    // In bytes. uploadInstances only ever raises it, so the buffer keeps the size of the largest
    // upload so far or more.
    size_t instanceCapacity_ = 0;
    // 24 floats per instance: world matrix, tint, then uv rectangle. buildBatches appends here
    // without clearing.
    std::vector<float> instanceData_;
    GLuint white_ = 0, black_ = 0, grayCube_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    std::vector<Target> targets_;
    ColorBuffer bloomA_, bloomB_, shaftA_, shaftB_, blurA_, blurB_;
    GLuint presentFbo_ = 0, presentTex_ = 0;
    int presentW_ = 0, presentH_ = 0;
    GLuint blurredScreen_ = 0;
    uint64_t frameNo_ = 0;
    // GPU memory of the assets uploaded and not yet released.
    uint64_t textureBytes_ = 0, bufferBytes_ = 0;

    SunState sun_;
    // Decides whether setFrameUniforms tells the shaders to use the shadow map; sun_.shadows only
    // says that the light asks for shadows.
    bool shadowsActive_ = false;
    int lightCount_ = 0;
    // Four floats for each of at most 8 lamps, packed for glUniform4fv: position and range, linear
    // colour and spot flag, direction and cosine of the half cone.
    float lightPos_[32], lightColor_[32], lightDir_[32];
    // Indexes into frame.items, not copies, so the item list must not change between culling and
    // drawing.
    std::vector<int> visibleScratch_;
    // Opaque batches first, blended ones after them; the count returned by opaquePass marks the
    // border.
    std::vector<Batch> batchScratch_;
};

} // namespace eng

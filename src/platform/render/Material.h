#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/Texture.h"

namespace eng {

enum class ShaderKind {
    Standard,     // lit: _Color, _MainTex, _Glossiness, _Metallic, _EmissionColor, _CubeMap reflection
    Unlit,        // _Color * _MainTex
    Glass,        // transparent tinted, reflective
    Additive,     // glow: _TintColor * _MainTex, added
    Sprite,       // alpha-blended, vertex/renderer colour, sorting order
    Text,         // glyph quads: colour with the atlas alpha
    Projector,    // underglow: _ShadowTex cookie, _FalloffTex by distance
    ShowroomBody, // _TargetColor inside the wave from _StartPos by _WaveOffset, _MainColor outside
    Sky,
};

const char* shaderName(ShaderKind k);
// Accepts the names above ("Standard", "Unlit", ...); false when unknown.
bool shaderFromName(std::string_view name, ShaderKind& out);

// A shader plus named properties. Copies are independent: a renderer's own
// instance is a copy of the shared material.
class Material {
  public:
    explicit Material(ShaderKind shader = ShaderKind::Standard, std::string name = "");

    std::shared_ptr<Material> clone() const { return std::make_shared<Material>(*this); }
    // Takes every value of `other`; users still see a change (the version moves on).
    void restoreFrom(const Material& other) {
        const uint32_t seen = version_;
        *this = other;
        version_ = std::max(seen, other.version_) + 1;
    }

    ShaderKind shader() const { return shader_; }
    void setShader(ShaderKind k) {
        shader_ = k;
        ++version_;
    }
    std::string name;
    // Lower draws first; opaque kinds default to 2000, blended ones to 3000.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : defaultQueue(shader_); }
    void setRenderQueue(int q) { renderQueue_ = q; }
    bool isTransparent() const { return renderQueue() >= 2500; }
    static int defaultQueue(ShaderKind k);

    void setColor(std::string_view prop, Color c);
    Color getColor(std::string_view prop) const; // defaults when unset (see Material.cpp)
    void setFloat(std::string_view prop, float v);
    float getFloat(std::string_view prop) const;
    void setVector(std::string_view prop, Vec4 v);
    Vec4 getVector(std::string_view prop) const;
    void setTexture(std::string_view prop, TexturePtr t);
    TexturePtr getTexture(std::string_view prop) const;
    void setTextureScale(std::string_view prop, Vec2 s);
    Vec2 getTextureScale(std::string_view prop) const;
    void setTextureOffset(std::string_view prop, Vec2 o);
    Vec2 getTextureOffset(std::string_view prop) const;
    bool hasProperty(std::string_view prop) const;
    // Same shader, queue, values and textures, whatever the names: two such
    // materials draw alike, so they may share a batch.
    bool sameLook(const Material& other) const;

    Color color() const { return getColor("_Color"); }
    void setColor(Color c) { setColor("_Color", c); }
    TexturePtr mainTexture() const { return getTexture("_MainTex"); }
    void setMainTexture(TexturePtr t) { setTexture("_MainTex", std::move(t)); }

    // Global textures such as "_CubeMap" and "_CubeMapBlur", seen by every material.
    static void setGlobalTexture(std::string_view prop, TexturePtr t);
    static TexturePtr globalTexture(std::string_view prop);
    static void clearGlobals();

    uint32_t version() const { return version_; }

  private:
    struct TexSlot {
        std::string name;
        TexturePtr texture;
        Vec2 scale{1, 1};
        Vec2 offset{0, 0};
    };
    struct Prop {
        std::string name;
        Vec4 value;
    };
    Prop* findProp(std::vector<Prop>& v, std::string_view n);
    const Prop* findProp(const std::vector<Prop>& v, std::string_view n) const;
    TexSlot* findTex(std::string_view n);
    const TexSlot* findTex(std::string_view n) const;
    TexSlot& texSlot(std::string_view n);

    ShaderKind shader_;
    int renderQueue_ = -1;
    std::vector<Prop> colors_, floats_, vectors_;
    std::vector<TexSlot> textures_;
    uint32_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace eng

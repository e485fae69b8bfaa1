/*
 * Keeps a material's colours, floats, vectors and texture slots as lists of named entries, found
 * by linear search. A property setter overwrites the entry or appends one, then raises version_,
 * so whoever remembers the last number can tell that something changed. A getter adds nothing: for
 * a name that was not set it answers with a default. Global textures live apart from any material,
 * in one map for the whole process.
 */
#include "platform/render/Material.h"

#include <map>

#include "platform/log/Log.h"

namespace eng {

namespace {

struct Named {
    ShaderKind kind;
    const char* name;
};
// Serves both directions, kind to name and name to kind. A new ShaderKind needs a row here, or
// shaderName answers "Standard" for it and shaderFromName does not know its name.
constexpr Named kShaders[] = {
    {ShaderKind::Standard, "Standard"},
    {ShaderKind::Unlit, "Unlit"},
    {ShaderKind::Glass, "Glass"},
    {ShaderKind::Additive, "Additive"},
    {ShaderKind::Sprite, "Sprite"},
    {ShaderKind::Text, "Text"},
    {ShaderKind::Projector, "Projector"},
    {ShaderKind::ShowroomBody, "ShowroomBody"},
    {ShaderKind::Sky, "Sky"},
};

// Built on first use, so it is ready whichever static initialiser asks first. std::less<> lets
// find() take a string_view without building a std::string.
std::map<std::string, TexturePtr, std::less<>>& globals() {
    static std::map<std::string, TexturePtr, std::less<>> g;
    return g;
}

// White is the neutral factor: an Unlit material with no "_Color" set shows its _MainTex
// unchanged. hasProperty still answers false for a value that comes from here.
Color defaultColor(std::string_view prop) {
    if (prop == "_EmissionColor")
        return Color::black();
    if (prop == "_TintColor")
        return {0.5f, 0.5f, 0.5f, 0.5f};
    return Color::white();
}

float defaultFloat(std::string_view prop) {
    if (prop == "_Glossiness")
        return 0.5f;
    if (prop == "_Metallic")
        return 0.0f;
    if (prop == "_Intensity")
        return 1.0f;
    if (prop == "_WaveOffset")
        return -5.5f;
    return 0.0f;
}

Vec4 toVec(Color c) {
    return {c.r, c.g, c.b, c.a};
}
Color toColor(Vec4 v) {
    return {v.x, v.y, v.z, v.w};
}

} // namespace

const char* shaderName(ShaderKind k) {
    for (const Named& n : kShaders)
        if (n.kind == k)
            return n.name;
    return "Standard";
}

// The match is exact, so "sprite" is not "Sprite". On false, `out` keeps the value it had.
bool shaderFromName(std::string_view name, ShaderKind& out) {
    for (const Named& n : kShaders)
        if (name == n.name) {
            out = n.kind;
            return true;
        }
    return false;
}

Material::Material(ShaderKind shader, std::string n) : name(std::move(n)), shader_(shader) {}

// The two values lie on either side of the 2500 at which isTransparent() turns true. A kind
// without a case counts as opaque, so a new blended kind must be added to the list.
int Material::defaultQueue(ShaderKind k) {
    switch (k) {
    case ShaderKind::Glass:
    case ShaderKind::Additive:
    case ShaderKind::Sprite:
    case ShaderKind::Text:
    case ShaderKind::Projector:
        return 3000;
    default:
        return 2000;
    }
}

// The pointer leads into the vector, so use it before anything is appended to that list.
Material::Prop* Material::findProp(std::vector<Prop>& v, std::string_view n) {
    for (Prop& p : v)
        if (p.name == n)
            return &p;
    return nullptr;
}
const Material::Prop* Material::findProp(const std::vector<Prop>& v, std::string_view n) const {
    for (const Prop& p : v)
        if (p.name == n)
            return &p;
    return nullptr;
}
Material::TexSlot* Material::findTex(std::string_view n) {
    for (TexSlot& t : textures_)
        if (t.name == n)
            return &t;
    return nullptr;
}
const Material::TexSlot* Material::findTex(std::string_view n) const {
    for (const TexSlot& t : textures_)
        if (t.name == n)
            return &t;
    return nullptr;
}
// A new slot starts with no texture and a neutral scale and offset, so these may be set before the
// texture is. Use the reference at once: adding another slot may move them all.
Material::TexSlot& Material::texSlot(std::string_view n) {
    if (TexSlot* t = findTex(n))
        return *t;
    textures_.push_back({std::string(n), nullptr, {1, 1}, {0, 0}});
    return textures_.back();
}

// The version rises even if the value is the same as before. Appending only after a failed search
// keeps names unique within a list, which sameLook depends on.
void Material::setColor(std::string_view prop, Color c) {
    if (Prop* p = findProp(colors_, prop))
        p->value = toVec(c);
    else
        colors_.push_back({std::string(prop), toVec(c)});
    ++version_;
}
Color Material::getColor(std::string_view prop) const {
    const Prop* p = findProp(colors_, prop);
    return p ? toColor(p->value) : defaultColor(prop);
}
// A float travels in x of a Prop with the other parts zero, so sameLook can compare all four parts
// whatever the list.
void Material::setFloat(std::string_view prop, float v) {
    if (Prop* p = findProp(floats_, prop))
        p->value.x = v;
    else
        floats_.push_back({std::string(prop), {v, 0, 0, 0}});
    ++version_;
}
float Material::getFloat(std::string_view prop) const {
    const Prop* p = findProp(floats_, prop);
    return p ? p->value.x : defaultFloat(prop);
}
void Material::setVector(std::string_view prop, Vec4 v) {
    if (Prop* p = findProp(vectors_, prop))
        p->value = v;
    else
        vectors_.push_back({std::string(prop), v});
    ++version_;
}
Vec4 Material::getVector(std::string_view prop) const {
    const Prop* p = findProp(vectors_, prop);
    return p ? p->value : Vec4{};
}
void Material::setTexture(std::string_view prop, TexturePtr t) {
    texSlot(prop).texture = std::move(t);
    ++version_;
}
// Null both for a missing slot and for one that holds no texture yet. Globals are not consulted;
// they have their own lookup in globalTexture.
TexturePtr Material::getTexture(std::string_view prop) const {
    const TexSlot* t = findTex(prop);
    return t ? t->texture : nullptr;
}
void Material::setTextureScale(std::string_view prop, Vec2 s) {
    texSlot(prop).scale = s;
    ++version_;
}
Vec2 Material::getTextureScale(std::string_view prop) const {
    const TexSlot* t = findTex(prop);
    return t ? t->scale : Vec2{1, 1};
}
void Material::setTextureOffset(std::string_view prop, Vec2 o) {
    texSlot(prop).offset = o;
    ++version_;
}
Vec2 Material::getTextureOffset(std::string_view prop) const {
    const TexSlot* t = findTex(prop);
    return t ? t->offset : Vec2{0, 0};
}
// The lists are separate name spaces, so one name may be a colour and a float at once. A slot made
// by setTextureScale alone counts as well.
bool Material::hasProperty(std::string_view prop) const {
    return findProp(colors_, prop) || findProp(floats_, prop) || findProp(vectors_, prop) || findTex(prop);
}

// Compares what is stored, not what the getters would answer: "_Color" set to white differs from
// "_Color" left unset. The queue is compared by its effective value, so Glass set to 3000 by hand
// matches Glass on its default.
bool Material::sameLook(const Material& o) const {
    if (shader_ != o.shader_ || renderQueue() != o.renderQueue() || colors_.size() != o.colors_.size() ||
        floats_.size() != o.floats_.size() || vectors_.size() != o.vectors_.size() ||
        textures_.size() != o.textures_.size())
        return false;
    // One direction is enough: names are unique and the sizes are already equal, so once each of
    // mine is found in theirs, theirs has nothing extra. The order of entries does not matter.
    auto sameProps = [&](const std::vector<Prop>& mine, const std::vector<Prop>& theirs) {
        for (const Prop& p : mine) {
            const Prop* q = findProp(theirs, p.name);
            if (!q || q->value.x != p.value.x || q->value.y != p.value.y || q->value.z != p.value.z ||
                q->value.w != p.value.w)
                return false;
        }
        return true;
    };
    if (!sameProps(colors_, o.colors_) || !sameProps(floats_, o.floats_) || !sameProps(vectors_, o.vectors_))
        return false;
    for (const TexSlot& t : textures_) {
        const TexSlot* u = o.findTex(t.name);
        if (!u || u->texture != t.texture || u->scale.x != t.scale.x || u->scale.y != t.scale.y ||
            u->offset.x != t.offset.x || u->offset.y != t.offset.y)
            return false;
    }
    return true;
}

// No material's version moves here, so a change of a global texture cannot be noticed through
// version().
void Material::setGlobalTexture(std::string_view prop, TexturePtr t) {
    auto& g = globals();
    auto it = g.find(prop);
    if (it == g.end())
        g.emplace(std::string(prop), std::move(t));
    else
        it->second = std::move(t);
}
TexturePtr Material::globalTexture(std::string_view prop) {
    auto& g = globals();
    auto it = g.find(prop);
    return it == g.end() ? nullptr : it->second;
}
void Material::clearGlobals() {
    globals().clear();
}

} // namespace eng

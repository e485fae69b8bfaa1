/*
 * Gives one body part the wave-painted material and passes colour, wave origin and wave offset
 * through to its shader properties. The setters go through takeMaterial() first, so they work even
 * before start() has run. With no material to be had, they do nothing.
 */
#include "showroom/ColorItem.h"

#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"

using namespace eng;

namespace showroom {

void ColorItem::reflect(TypeBuilder<ColorItem>& b) {
    // The base colour as the body shows it, for scripts and the inspector.
    b.property<Color>(
        "mainColor", [](const ColorItem& c) { return c.mainColor(); },
        [](ColorItem& c, const Color& v) { c.SetMainColor(v); });
    ENG_OP(b, SetOffset);
}

void ColorItem::start() {
    takeMaterial();
}

void ColorItem::takeMaterial() {
    if (material)
        return;
    auto* r = getComponent<MeshRenderer>();
    if (!r || !r->sharedMaterial()) {
        // Only the warning is latched. The renderer is looked up again on each call, so a material
        // that turns up later is still taken.
        if (noPaint_)
            return;
        noPaint_ = true;
        LOG_WARN("ColorItem '%s': no renderer with a material; the part keeps its paint", name().c_str());
        return;
    }
    material = r->material();
    if (material->shader() != ShaderKind::ShowroomBody) {
        // Model paint arrives as the standard lit material; the wave needs the
        // body shader, starting from the paint it had.
        const Color paint = material->getColor("_Color");
        // Read before the shader is switched and written back after it, so the finish carries
        // over.
        const float gloss = material->getFloat("_Glossiness"), metal = material->getFloat("_Metallic");
        material->setShader(ShaderKind::ShowroomBody);
        material->setColor("_MainColor", paint);
        // Target equals main at first, so the wave has no second colour to show until
        // SetTargetColor().
        material->setColor("_TargetColor", paint);
        material->setFloat("_Glossiness", gloss);
        material->setFloat("_Metallic", metal);
    }
}

void ColorItem::SetStartPoint(Vec3 point) {
    takeMaterial();
    if (material)
        material->setVector("_StartPos", {point.x, point.y, point.z, 0});
}

void ColorItem::SetTargetColor(Color color) {
    takeMaterial();
    if (material)
        material->setColor("_TargetColor", color);
}

void ColorItem::SetOffset(float offset) {
    takeMaterial();
    if (material)
        material->setFloat("_WaveOffset", offset);
}

void ColorItem::SetMainColor(Color color) {
    takeMaterial();
    if (material)
        material->setColor("_MainColor", color);
}

// Being const, this cannot take the material, so it reports white until start() or a setter has
// done so.
Color ColorItem::mainColor() const {
    return material ? material->getColor("_MainColor") : Color::white();
}

} // namespace showroom

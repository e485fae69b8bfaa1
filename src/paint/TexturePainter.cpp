/*
 * Lets the player lay stamps on a car: a pointer ray that hits the body gives a texture
 * coordinate, which becomes a place on a flat canvas. The canvas camera draws into the texture the
 * car wears, so what lies on the canvas shows on the body. Saving copies the base picture and the
 * stamps on the frame, hands them to the writer thread, and later puts the baked picture in place
 * of those stamps. CarIndex ties the steps together: a bake for a car no longer selected does not
 * touch the base. Closing the painter waits for the saves still under way.
 */
#include "paint/TexturePainter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "garage/CarSelector.h"
#include "paint/ChangeColor.h"
#include "paint/LiveryAreas.h"
#include "paint/LiveryCanvas.h"
#include "paint/LiveryFile.h"
#include "paint/LiveryWriter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderFields.h"
#include "platform/render/SpriteRenderer.h"
#include "profile/Profile.h"
#include "profile/UiFields.h"

using namespace eng;
using profile::UiFields;

namespace paint {

void TexturePainter::reflect(TypeBuilder<TexturePainter>& b) {
    ENG_FIELD(b, brushCursor).required();
    ENG_FIELD(b, brushContainer).required();
    ENG_FIELD(b, sceneCamera).required();
    ENG_FIELD(b, canvasCam).required();
    ENG_FIELD(b, cursorPaint);
    ENG_FIELD(b, cursorDecal);
    ENG_FIELD(b, canvasTexture);
    ENG_FIELD(b, baseMaterial);
    ENG_FIELD(b, rotation);
    ENG_FIELD(b, decals);
    // The string is the registered name of the list above, so renaming that field means changing
    // it here too.
    ENG_FIELD(b, decalsIndex).indexInto("decals");
    ENG_FIELD(b, flippedX);
    ENG_FIELD(b, flippedY);
    ENG_FIELD(b, DecalColor);
    ENG_FIELD(b, redDecalColor);
    ENG_FIELD(b, greenDecalColor);
    ENG_FIELD(b, blueDecalColor);
    ENG_FIELD(b, DecalsList).runtime();
    ENG_FIELD(b, mobile).runtime();
    ENG_FIELD(b, moving).runtime();
    ENG_FIELD(b, ISenabled).runtime();
    ENG_FIELD(b, sizeSlider);
    ENG_FIELD(b, rotationSlider);
    ENG_FIELD(b, rotationText);
    ENG_FIELD(b, carManager);
    ENG_FIELD(b, carColorManager);
    ENG_FIELD(b, CarIndex);
    ENG_FIELD(b, LastCarIndex).runtime();
    ENG_FIELD(b, CarMaterial);
    ENG_FIELD(b, HoodZone);
    ENG_FIELD(b, LeftZone);
    ENG_FIELD(b, RightZone);
    ENG_FIELD(b, FrontZone);
    ENG_FIELD(b, BackZone);
    ENG_FIELD(b, brushCounter).runtime();
    ENG_FIELD(b, MAX_BRUSH_COUNT).nonNegative();
    ENG_FIELD(b, mode);
    ENG_FIELD(b, brushSize);
    ENG_FIELD(b, brushColor);
    ENG_FIELD(b, saving).runtime();
    ENG_FIELD(b, sideAreas);
    ENG_FIELD(b, saveStatusText);
    ENG_OP(b, SetBrushMode);
    ENG_OP(b, SetBrushSize);
    ENG_OP(b, SetBrushRotation);
    ENG_OP(b, SetBrushDecal);
    ENG_OP(b, RedDecalMaterial);
    ENG_OP(b, GreenDecalMaterial);
    ENG_OP(b, BlueDecalMaterial);
    ENG_OP(b, FlipX);
    ENG_OP(b, FlipY);
    ENG_OP(b, MoveBrushRight);
    ENG_OP(b, MoveBrushLeft);
    ENG_OP(b, MoveBrushUp);
    ENG_OP(b, MoveBrushDown);
    ENG_OP(b, BrushZone);
    ENG_OP(b, ApplyDecals);
    ENG_OP(b, Undo);
    ENG_OP(b, DeleteAll);
    ENG_OP(b, StartDecal);
    ENG_OP(b, SaveLivery);
    ENG_OP(b, LoadLivery);
    ENG_OP(b, ShowCursor);
}

SpriteRenderer* TexturePainter::cursorSprite() const {
    return brushCursor ? brushCursor->getComponent<SpriteRenderer>() : nullptr;
}

// Null stands for both an index outside the list and an empty slot, so callers test only the
// pointer.
Material* TexturePainter::carMaterialAt(int c) const {
    if (c < 0 || c >= static_cast<int>(CarMaterial.size()))
        return nullptr;
    return CarMaterial[c].get();
}

void TexturePainter::setCursorVisible(bool on) {
    if (SpriteRenderer* s = cursorSprite())
        s->setEnabled(on);
}

void TexturePainter::start() {
    mobile = true;
    // The canvas camera draws into the texture the body shows.
    if (canvasCam && canvasTexture && !canvasCam->targetTexture)
        canvasCam->targetTexture = canvasTexture;
    // One record slot for each stamp up to the limit. The clamp matters because a negative count
    // cast to size_t would ask for an enormous list.
    DecalsList.assign(static_cast<size_t>(std::max(MAX_BRUSH_COUNT, 0)), {});
    mode = Painter_BrushMode::DECAL;
    SetBrushSize(UiFields::sliderValue(sizeSlider.get(), brushSize));
    SetBrushRotation(UiFields::sliderValue(rotationSlider.get(), rotation));
    SetBrushMode(Painter_BrushMode::DECAL);
    // Has to come before the hand-over below, which picks its car by CarIndex.
    if (carManager)
        CarIndex = carManager->CarSelected;
    // The hand-over's first step gives the canvas the body's paint colour; it
    // stays, so the painter shows the car as it was painted, not white.
    startSequence(handOver());
    if (baseMaterial) {
        // Entry 36 is the plain body layout every first canvas starts from.
        if (decals.size() > 36 && decals[36])
            baseMaterial->setMainTexture(decals[36]);
        else
            LOG_WARN("livery: no decal 36 to start the canvas from; the body's own texture stays");
    }
    startSequence(cursorBlink());
    // On the bonnet, so STAMP lands on the body before the car is ever touched.
    if (brushCursor)
        brushCursor->transform()->setLocalPosition(HoodZone);
}

void TexturePainter::update() {
    if (carManager)
        CarIndex = carManager->CarSelected;
    // A newly selected car gets the canvas, and the stamps laid for the previous one are removed
    // so they do not appear on it.
    if (CarIndex != LastCarIndex) {
        LastCarIndex = CarIndex;
        startSequence(handOver());
        DeleteAll();
    }
    Input& in = world().input();
    bool held = in.getMouseButton(0) || in.touchCount() > 0;
    // ISenabled still holds the result of the previous frame's hit test, as it is refreshed
    // further down. While the button or finger stays down this runs on each frame, so one long
    // press can lay several stamps. A recent nudge blocks it through moving.
    if (held && !moving && ISenabled)
        DoAction();
    Vec3 p;
    if (hitTest(p) && !saving) {
        setCursorVisible(true);
        // The hit point is relative to the container while the cursor is placed in world space, so
        // the container's position is added. This holds for a container without rotation or scale.
        if (brushCursor && brushContainer)
            brushCursor->transform()->setPosition(p + brushContainer->transform()->position());
        ISenabled = true;
    } else {
        ISenabled = false;
    }
}

bool TexturePainter::hitTest(Vec3& p) const {
    if (!sceneCamera)
        return false;
    // A finger on the body moves the cursor the same way the mouse does.
    const Input& in = world().input();
    Vec2 pointer = in.touchCount() > 0 ? in.getTouch(0).position : in.mousePosition();
    RaycastHit hit;
    if (!Physics::raycast(sceneCamera->screenPointToRay({pointer.x, pointer.y, 0}), &hit, 200))
        return false;
    // Only a mesh with texture coordinates says where on the livery the finger is.
    if (!hit.hasTextureCoord)
        return false;
    // Through a grille or a window onto the inside of the far side: that
    // point is not the one under the finger.
    if (hit.backFace)
        return false;
    // Texture coordinates start in a corner, the canvas in its middle, so half the canvas is taken
    // off. With a size of 0.5 the coordinate (0.75, 0.25) becomes (0.25, -0.25). The coordinate is
    // shifted and not scaled, so 0..1 covers the canvas exactly at that size.
    float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    p = Vec3(hit.textureCoord.x - s, hit.textureCoord.y - s, 0);
    return true;
}

GameObject* TexturePainter::placeSprite(const char* templateName) {
    GameObject* go = world().instantiateTemplate(templateName);
    if (!go)
        LOG_WARN("livery: no \"%s\" template; nothing placed", templateName);
    return go;
}

// Lays one brush stroke or decal under the pointer and flattens the canvas once the limit is
// reached. The ray is cast again here instead of reusing the cursor's place, which was set on an
// earlier frame.
void TexturePainter::DoAction() {
    if (saving)
        return;
    Vec3 p;
    if (hitTest(p)) {
        GameObject* go = nullptr;
        if (mode == Painter_BrushMode::PAINT) {
            go = placeSprite("BrushEntity");
            if (go)
                if (auto* s = go->getComponent<SpriteRenderer>())
                    s->color = brushColor;
        } else {
            go = placeSprite("DecalEntity");
            if (go) {
                go->transform()->setLocalRotation(Quat::euler(0, 0, rotation));
                if (auto* s = go->getComponent<SpriteRenderer>()) {
                    if (decalsIndex >= 0 && decalsIndex < static_cast<int>(decals.size()))
                        s->sprite = decals[decalsIndex];
                    s->color = DecalColor;
                    // The counter doubles as the drawing order, so a later decal covers an earlier
                    // one, and the cursor is kept one step above the newest.
                    s->sortingOrder = brushCounter;
                }
                if (SpriteRenderer* c = cursorSprite())
                    c->sortingOrder = brushCounter + 1;
                // Only decals are recorded for Undo. A brush stroke moves the counter on without
                // filling its slot.
                if (brushCounter >= 0 && brushCounter < static_cast<int>(DecalsList.size()))
                    DecalsList[brushCounter] = go;
            }
        }
        // Opacity follows the brush size: 0.25 gives an alpha of 0.5. The stroke above has already
        // copied its colour, so the new value counts from the next stroke on.
        brushColor.a = 2 * brushSize;
        if (go) {
            // The parent comes first because the position and scale that follow are relative to
            // it. The side check comes last, since it reads the finished position, rotation and
            // scale.
            go->transform()->setParent(brushContainer ? brushContainer->transform() : nullptr, false);
            go->transform()->setLocalPosition(p);
            go->transform()->setLocalScale({brushSize * flippedX, brushSize * flippedY, brushSize});
            keepInsideSide(go);
        }
    }
    // The counter rises even when the ray missed or the template was not found. With a limit of 3,
    // the third call brings it to 3 and starts the flatten; saving then turns further calls away
    // until ShowCursor clears it.
    ++brushCounter;
    if (brushCounter >= MAX_BRUSH_COUNT) {
        setCursorVisible(false);
        saving = true;
        startFlatten();
    }
}

// Stamps a decal where the cursor stands instead of under the pointer, so it also works after the
// cursor was moved by buttons or sent to a zone. The limit is not tested here; only DoAction
// starts a flatten by itself.
void TexturePainter::ApplyDecals() {
    GameObject* go = placeSprite("DecalEntity");
    if (go) {
        go->transform()->setLocalRotation(Quat::euler(0, 0, rotation));
        if (auto* s = go->getComponent<SpriteRenderer>()) {
            if (decalsIndex >= 0 && decalsIndex < static_cast<int>(decals.size()))
                s->sprite = decals[decalsIndex];
            s->color = DecalColor;
        }
        // Past the record's end a stamp is still placed, only Undo cannot reach it.
        if (brushCounter >= 0 && brushCounter < static_cast<int>(DecalsList.size()))
            DecalsList[brushCounter] = go;
        go->transform()->setParent(brushContainer ? brushContainer->transform() : nullptr, false);
        // The cursor's world position is copied after the parent is set, so the stamp lands on the
        // cursor whatever the container's own position is.
        if (brushCursor)
            go->transform()->setPosition(brushCursor->transform()->position());
        go->transform()->setLocalScale({brushSize * flippedX, brushSize * flippedY, brushSize});
        keepInsideSide(go);
    }
    brushColor.a = 2 * brushSize;
    ++brushCounter;
}

// Moves a stamp, and shrinks it if need be, to the place fitStamp gives for the car's side areas.
// Without areas, or without a sprite to measure, the stamp stays as it was laid.
void TexturePainter::keepInsideSide(GameObject* go) const {
    auto* sr = go->getComponent<SpriteRenderer>();
    if (sideAreas.empty() || !sr || !sr->sprite)
        return;
    Transform* t = go->transform();
    Vec3 scale = t->localScale();
    float ppu = sr->pixelsPerUnit > 0 ? sr->pixelsPerUnit : 100.0f;
    // Pixels divided by pixels per unit and multiplied by the scale give canvas units: 200 pixels
    // at 100 per unit and a scale of 0.25 measure 0.5. A mirrored stamp has a negative scale, so
    // its size here is negative too.
    Vec2 size(sr->sprite->width() / ppu * scale.x, sr->sprite->height() / ppu * scale.y);
    StampFit fit = fitStamp(sideAreas, t->localPosition(), size, t->localEulerAngles().z);
    t->setLocalPosition(fit.position);
    // Multiplying the old scale, not setting a new one, keeps its sign and with it the mirroring.
    if (fit.shrink < 1)
        t->setLocalScale({scale.x * fit.shrink, scale.y * fit.shrink, scale.z});
}

void TexturePainter::Undo() {
    for (int i = 0; i < 4; ++i) {
        if (brushCounter >= 0 && brushCounter < static_cast<int>(DecalsList.size())) {
            if (GameObject* go = DecalsList[brushCounter].get())
                world().destroy(go);
            DecalsList[brushCounter] = {};
        }
        // The counter stops at 0. Starting from 1, the four passes visit slots 1, 0, 0 and 0; a
        // slot is emptied once visited, so the repeats find nothing to destroy.
        brushCounter = std::max(brushCounter - 1, 0);
    }
}

// Walks the container's children and not DecalsList, so brush strokes and stamps past the record's
// end go as well.
void TexturePainter::DeleteAll() {
    brushCounter = 0;
    if (!brushContainer)
        return;
    for (Transform* child : brushContainer->transform()->children())
        world().destroy(child->gameObject());
}

void TexturePainter::StartDecal() {
    DeleteAll();
    startSequence(handOver());
    startSequence(cursorBlink());
}

void TexturePainter::SetBrushMode(Painter_BrushMode brushMode) {
    mode = brushMode;
    if (SpriteRenderer* s = cursorSprite())
        s->sprite = mode == Painter_BrushMode::PAINT ? cursorPaint : cursorDecal;
}

void TexturePainter::SetBrushSize(float newBrushSize) {
    brushSize = newBrushSize;
    // The flip factors carry the mirroring as their sign, so a resized cursor stays mirrored the
    // way the next stamp will be.
    if (brushCursor)
        brushCursor->transform()->setLocalScale({brushSize * flippedX, brushSize * flippedY, brushSize});
}

// Pulls an angle to 90, 180 or 270 when it is less than 5 degrees away: 92 becomes 90, while 85
// and 95 stay as they are. Angles near 0 and 360 are not pulled.
float TexturePainter::snapRotation(float angle) {
    if (angle > 85 && angle < 95)
        return 90;
    if (angle > 175 && angle < 185)
        return 180;
    if (angle > 265 && angle < 275)
        return 270;
    return angle;
}

void TexturePainter::SetBrushRotation(float angle) {
    angle = snapRotation(angle);
    rotation = angle;
    if (brushCursor)
        brushCursor->transform()->setLocalRotation(Quat::euler(0, 0, angle));
    UiFields::setText(rotationText.get(), formatFloat(angle) + "\u00b0");
}

void TexturePainter::SetBrushDecal(int dec) {
    // The index is stored unchecked, and the stamping code tests it again. One outside the list
    // leaves the cursor's picture alone, and a stamp then keeps its template's sprite.
    decalsIndex = dec;
    if (SpriteRenderer* s = cursorSprite())
        if (dec >= 0 && dec < static_cast<int>(decals.size()))
            s->sprite = decals[dec];
}

// Rebuilds the whole colour from the three stored channels. The green and blue setters store their
// own channel and then call this with red unchanged, so the cursor is recoloured in one place.
void TexturePainter::RedDecalMaterial(float red) {
    redDecalColor = red;
    DecalColor = Color(redDecalColor, greenDecalColor, blueDecalColor, 1);
    if (SpriteRenderer* s = cursorSprite())
        s->color = DecalColor;
}

void TexturePainter::GreenDecalMaterial(float green) {
    greenDecalColor = green;
    RedDecalMaterial(redDecalColor);
}

void TexturePainter::BlueDecalMaterial(float blue) {
    blueDecalColor = blue;
    RedDecalMaterial(redDecalColor);
}

void TexturePainter::FlipX() {
    // The factor serves the stamps still to come and the cursor's scale shows the change now;
    // stamps already placed keep their direction.
    flippedX = -flippedX;
    if (brushCursor) {
        Vec3 s = brushCursor->transform()->localScale();
        brushCursor->transform()->setLocalScale({-s.x, s.y, s.z});
    }
}

void TexturePainter::FlipY() {
    flippedY = -flippedY;
    if (brushCursor) {
        Vec3 s = brushCursor->transform()->localScale();
        brushCursor->transform()->setLocalScale({s.x, -s.y, s.z});
    }
}

void TexturePainter::nudge(float dx, float dy) {
    // Keeps the press that works a move button from also laying a stamp, because update() does not
    // stamp while this is set. nudgeReset() clears it two seconds later.
    moving = true;
    setCursorVisible(true);
    if (brushCursor) {
        Vec3 p = brushCursor->transform()->localPosition();
        brushCursor->transform()->setLocalPosition({p.x + dx, p.y + dy, p.z});
    }
    startSequence(nudgeReset());
}

void TexturePainter::MoveBrushRight(float speed) {
    nudge(speed, 0);
}
void TexturePainter::MoveBrushLeft(float speed) {
    nudge(-speed, 0);
}
void TexturePainter::MoveBrushUp(float speed) {
    nudge(0, speed);
}
void TexturePainter::MoveBrushDown(float speed) {
    nudge(0, -speed);
}

void TexturePainter::BrushZone(std::string zone) {
    // Names are matched exactly, capitals included. An unknown one gives null and the cursor stays
    // where it is.
    const Vec3* target = zone == "Right"   ? &RightZone
                         : zone == "Left"  ? &LeftZone
                         : zone == "Hood"  ? &HoodZone
                         : zone == "Front" ? &FrontZone
                         : zone == "Back"  ? &BackZone
                                           : nullptr;
    if (target && brushCursor)
        brushCursor->transform()->setLocalPosition(*target);
}

void TexturePainter::ShowCursor() {
    // Only lifts the block. The cursor itself appears again in update(), once the pointer is over
    // the body.
    saving = false;
}

void TexturePainter::SaveLivery() {
    if (carColorManager) {
        carColorManager->SelectedLivery = kPaintedLivery;
        profile::write(profile::keys::Livery(carColorManager->CarSelected), kPaintedLivery);
    }
    setCursorVisible(false);
    startFlatten();
}

void TexturePainter::LoadLivery() {
    if (!liveryFolderExists())
        return;
    if (TexturePtr t = loadLiveryTexture(CarIndex)) {
        // The file's picture has to be on the car before the hand-over at the end, which takes the
        // car's current texture as the new canvas base and then gives the car the canvas again.
        if (Material* m = carMaterialAt(CarIndex))
            m->setMainTexture(t);
    }
    if (carColorManager) {
        carColorManager->SelectedLivery = kPaintedLivery;
        profile::write(profile::keys::Livery(carColorManager->CarSelected), kPaintedLivery);
    }
    startSequence(handOver());
}

// True once no save is waiting for its snapshot and the writer is done with every bake. The
// zero-length wait only asks, so this can be called on a frame without stalling it.
bool TexturePainter::writeFinished() const {
    for (const Bake& b : bakes_)
        if (b.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return false;
    return flattensPending_ == 0;
}

Sequence TexturePainter::handOver() {
    // The index is copied because CarIndex may change during the wait below; the white tint must
    // reach the car this hand-over began with.
    int c = CarIndex;
    Material* car = carMaterialAt(c);
    if (!car)
        co_return;
    if (baseMaterial) {
        // The base takes over the car's picture and tint before the car is given the canvas. The
        // other way round, the base would receive the canvas texture itself.
        baseMaterial->setMainTexture(car->mainTexture());
        baseMaterial->setColor("_Color", car->getColor("_Color"));
    }
    car->setMainTexture(canvasTexture);
    co_await WaitForSeconds(0.5f);
    // The tint is now drawn into the canvas through the base, so leaving it on the car would apply
    // it twice: a channel of 0.5 would show as 0.25. The material is looked up again because the
    // list may have changed during the wait.
    if (Material* again = carMaterialAt(c))
        again->setColor("_Color", Color::white());
    if (carColorManager) {
        carColorManager->R = 1;
        carColorManager->G = 1;
        carColorManager->B = 1;
    }
}

void TexturePainter::startFlatten() {
    // Counts the saves asked for but not yet captured. The copy taken now is a fallback; flatten()
    // prefers a new one a moment later.
    ++flattensPending_;
    requested_ = capture();
    startSequence(flatten());
}

// Only copies are taken on the frame; the bake, the encode and the write
// run on the writer thread. The stamps stay on the canvas until the baked
// picture replaces them, so the car never shows a gap.
TexturePainter::Capture TexturePainter::capture() const {
    Capture c;
    c.car = CarIndex;
    // Without a canvas texture or camera the capture falls back to 1024 by 1024 pixels and a
    // half-height of 0.5, the same half-height hitTest() uses.
    int w = canvasTexture ? canvasTexture->width() : 1024, h = canvasTexture ? canvasTexture->height() : 1024;
    float s = canvasCam ? canvasCam->orthographicSize : 0.5f;
    TexturePtr base = baseMaterial ? baseMaterial->mainTexture() : nullptr;
    Color tint = baseMaterial ? baseMaterial->getColor("_Color") : Color::white();
    Transform* box = brushContainer ? brushContainer->transform() : nullptr;
    if (box)
        for (Transform* child : box->children())
            c.stamps.emplace_back(child->gameObject());
    c.snapshot = snapshotLivery(base.get(), tint, box, s, w, h);
    return c;
}

int TexturePainter::takeSnapshot() {
    flattensPending_ = std::max(flattensPending_ - 1, 0);
    brushCounter = 0;
    // The picture as it was when save was pressed stands in when the canvas
    // has gone (scene torn down) or shows another car by now.
    bool fresh = !requested_ || (brushContainer && requested_->car == CarIndex);
    Capture c = fresh ? capture() : std::move(*requested_);
    if (flattensPending_ == 0)
        requested_.reset();
    Bake b;
    // Bakes are known by a number and not by their place in the list, because places shift when
    // finished ones are erased from the front.
    b.id = nextBakeId_++;
    b.car = c.car;
    b.stamps = std::move(c.stamps);
    b.done = LiveryWriter::instance().submit(c.car, std::move(c.snapshot));
    bakes_.push_back(b);
    return b.id;
}

// A bake counts as running until applyFinishedBakes() has taken it off the list, so a finished
// file alone does not end the wait in flatten().
bool TexturePainter::bakeRunning(int id) const {
    return std::any_of(bakes_.begin(), bakes_.end(), [id](const Bake& b) { return b.id == id; });
}

void TexturePainter::applyFinishedBakes(bool wait) {
    // Works from the oldest bake on and stops at the first unfinished one, so an older picture can
    // never replace a newer base. With wait set it blocks until the list is empty.
    while (!bakes_.empty()) {
        Bake& b = bakes_.front();
        if (wait)
            b.done.wait();
        else if (b.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return;
        LiverySaveResult r = b.done.get();
        // A car changed mid-bake already holds its own base.
        if (baseMaterial && b.car == CarIndex && r.baked && !r.baked->empty())
            baseMaterial->setMainTexture(Texture::fromImage(std::move(*r.baked), false));
        r.baked.reset();
        // Only stamps that were in the snapshot are destroyed, after the base has changed. Stamps
        // laid since then are not in that picture and stay on the canvas.
        for (Ref<GameObject>& go : b.stamps)
            if (GameObject* g = go.get())
                world().destroy(g);
        // b refers to the front entry, so its number has to be read before the erase.
        finished_.emplace_back(b.id, std::move(r));
        bakes_.erase(bakes_.begin());
    }
}

Sequence TexturePainter::flatten() {
    co_await WaitForSeconds(0.2f);
    if (flattensPending_ == 0)
        co_return; // taken already, when the painter closed
    int id = takeSnapshot();
    // takeSnapshot() has just added its bake at the end, so the last entry is this save's own, and
    // its car may differ from CarIndex.
    int c = bakes_.back().car;
    // Any waiting flatten may apply the bakes of the others too, so each one waits for its own
    // number and then looks for its result in finished_.
    co_await WaitUntil([this, id] {
        applyFinishedBakes(false);
        return !bakeRunning(id);
    });
    // Not found: the painter was closed meanwhile and told the outcome then.
    for (auto it = finished_.begin(); it != finished_.end(); ++it)
        if (it->first == id) {
            startSequence(saveToFile(c, std::move(it->second)));
            // The result has been moved into the new sequence, so the emptied entry goes. Erasing
            // ends the iterator's use, hence the break.
            finished_.erase(it);
            break;
        }
    co_await WaitForSeconds(0.1f);
    ShowCursor();
}

void TexturePainter::showSaveStatus(const std::string& text) {
    if (saveStatusText)
        UiFields::setText(saveStatusText.get(), text);
}

Sequence TexturePainter::saveToFile(int car, LiverySaveResult result) {
    brushCounter = 0;
    setCursorVisible(true);
    if (!result.written) {
        LOG_WARN("livery: car %d's livery was not saved (%s)", car, result.error.c_str());
        // The result carries its error as text only, so a full device is recognised by the
        // system's own wording for ENOSPC inside it.
        bool full = result.error.find(std::strerror(ENOSPC)) != std::string::npos;
        showSaveStatus(full ? "LIVERY NOT SAVED: the device is full"
                            : "LIVERY NOT SAVED: the file cannot be written");
    }
    co_await WaitForSeconds(0.5f);
    // Another car's file is not this car's livery.
    if (result.written && car == CarIndex)
        LoadLivery();
    if (result.written) {
        // Saved means the car wears it after a restart: the file is on disk
        // already, the store's copy of the car's choice has to be too.
        profile::SaveRequest saved = profile::SaveRequest::now();
        // Polls the profile save so that frames go on meanwhile. The earlier message is cleared
        // only when this save has succeeded.
        co_await WaitUntil([saved] { return saved.state() != profile::SaveRequest::State::Pending; });
        if (saved.state() == profile::SaveRequest::State::Saved) {
            LOG_INFO("<color=orange>Saved Successfully!</color>%s", liveryPath(car).c_str());
            showSaveStatus("");
        } else {
            LOG_WARN("livery: %s is written but the profile cannot be saved now; the car wears it once the "
                     "profile is written",
                     liveryPath(car).c_str());
            showSaveStatus("LIVERY NOT SAVED YET: the profile cannot be written");
        }
    }
    co_await NextFrame();
}

// Closing the panel or leaving the scene ends the sequences; a save asked
// for still lands, and the canvas takes the baked picture.
void TexturePainter::onDisable() {
    // One snapshot serves all the saves still waiting: with two pending, takeSnapshot() lowers the
    // count to 1 and the rest is dropped. It has to come before the blocking call below, which
    // then waits for this bake as well.
    if (flattensPending_ > 0) {
        takeSnapshot();
        flattensPending_ = 0;
    }
    applyFinishedBakes(true);
    // Their sequences end here, so the log gets the outcome now; waiting
    // for the profile's commit is left to the scene change or the exit.
    for (const auto& [id, r] : finished_) {
        if (r.written)
            LOG_INFO("livery: written as the painter closed; the car's choice is kept with the profile's "
                     "next commit");
        else
            LOG_WARN("livery: not saved as the painter closed (%s)", r.error.c_str());
    }
    finished_.clear();
    // The flatten that would have lifted the block has ended with the other sequences, so it is
    // lifted here for the next opening.
    saving = false;
}

void TexturePainter::onDestroy() {
    LiveryWriter::instance().flush();
}

Sequence TexturePainter::cursorBlink() {
    co_await WaitForSeconds(0.2f);
    // Shows the full colour for 0.5 seconds and half opacity for 0.2. The cursor and DecalColor
    // are read anew at each step, so a changed colour shows up and a cursor that has gone is
    // passed over.
    for (;;) {
        if (SpriteRenderer* s = cursorSprite())
            s->color = DecalColor;
        co_await WaitForSeconds(0.5f);
        if (SpriteRenderer* s = cursorSprite())
            s->color = Color(DecalColor.r, DecalColor.g, DecalColor.b, 0.5f);
        co_await WaitForSeconds(0.2f);
    }
}

Sequence TexturePainter::nudgeReset() {
    co_await WaitForSeconds(2.0f);
    moving = false;
}

} // namespace paint

/*
 * Swaps the desktop cursor picture as the pointer enters and leaves this object or as the UI
 * operations are called. No nesting is tracked: the latest call wins, and either exit goes back to
 * Default.
 */
#include "showroom/CursorScript.h"

#include "platform/core/Cursor.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderFields.h"

using namespace eng;

namespace showroom {

namespace {

// Hot spot at the picture's corner (0, 0); no picture means the system arrow.
void show(const TexturePtr& t) {
    // A texture without pixels counts as no picture too, so the image keeps its default fields.
    CursorImage c;
    if (t && !t->image().empty()) {
        c.name = RenderAssets::nameOf(t.get());
        c.width = t->image().width;
        c.height = t->image().height;
        c.rgba = t->image().pixels;
    }
    Cursor::set(c);
}

} // namespace

void CursorScript::reflect(TypeBuilder<CursorScript>& b) {
    ENG_FIELD(b, Default);
    ENG_FIELD(b, Over);
    ENG_FIELD(b, OverUI);
    ENG_OP(b, OnUIEnter);
    ENG_OP(b, OnUIExit);
}

void CursorScript::start() {
    show(Default);
}

void CursorScript::OnUIEnter() {
    show(OverUI);
}

void CursorScript::OnUIExit() {
    show(Default);
}

void CursorScript::onPointerEnter(PointerEventData&) {
    show(Over);
}

void CursorScript::onPointerExit(PointerEventData&) {
    show(Default);
}

} // namespace showroom

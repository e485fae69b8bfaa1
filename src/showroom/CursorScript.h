#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/Texture.h"
#include "platform/ui/PointerHandler.h"

namespace showroom {

// Desktop pointer pictures: `Default` normally, `Over` while the pointer is
// over this object, `OverUI` between OnUIEnter() and OnUIExit().
class CursorScript : public eng::Component, public eng::PointerHandler {
  public:
    eng::TexturePtr Default;
    eng::TexturePtr Over;
    eng::TexturePtr OverUI;

    void start() override;
    void OnUIEnter();
    void OnUIExit();
    unsigned pointerEvents() const override { return eng::PointerEnterBit | eng::PointerExitBit; }
    void onPointerEnter(eng::PointerEventData&) override;
    void onPointerExit(eng::PointerEventData&) override;
    static void reflect(eng::TypeBuilder<CursorScript>& b);
};

} // namespace showroom

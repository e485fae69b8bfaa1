#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/RenderFrame.h"

namespace eng {

// What every drawable component shares: material slots, sorting, shadows and
// the visible flag that the render system keeps up to date.
class RendererComponent : public Component {
  public:
    int sortingOrder = 0;
    bool castShadows = true;
    bool receiveShadows = true;

    // Slot 0 as shared by every user of the material.
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void setSharedMaterial(MaterialPtr m);
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> m);
    // This renderer's own copy of slot 0, made on first use; edits touch no other renderer.
    MaterialPtr material();
    // Own copies of every slot.
    std::vector<MaterialPtr> materials();

    // Seen by any camera in the last rendered frame.
    bool isVisible() const { return visible_; }

    // Adds this renderer's draw items (tagged with `id`) to the frame.
    virtual void collect(RenderFrame& frame, uint32_t id) = 0;

    // Called by the render system; sends the visibility hooks to the object's components.
    void setVisible(bool v);

  protected:
    uint32_t layerBit() const;
    // Shrunk to a point or a line (a part scaled to nothing, a bar of no
    // length) a mesh covers no pixel, so it is not drawn, nor its shadow.
    static bool coversNoPixel(const Mesh& m, const Mat4& world);
    static bool coversNoPixel(const Bounds& worldBox);
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_; // slot i holds this renderer's own instance

  private:
    friend class RenderSystem;
    bool visible_ = false;
    // The render pass that last saw this renderer, so the render system tells
    // visibility changes apart in one pass over each list.
    unsigned long long seenPass_ = 0;
};

} // namespace eng

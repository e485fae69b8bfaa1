#pragma once

namespace eng {
class Registry;
// Camera, Light, MeshFilter, MeshRenderer, SpriteRenderer, TextMesh, LensFlare
// and Projector under their scene-file names.
void registerRender(Registry& r);
} // namespace eng

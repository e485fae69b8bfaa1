#pragma once

namespace eng {
class Registry;
// AudioSource and AudioListener under their scene-file names.
void registerAudio(Registry& r);
} // namespace eng

#pragma once

namespace eng {
class Registry;
// Registers the engine's own component types (transform, physics, render,
// audio, UI) under their scene-file names.
void registerPlatform(Registry& r);
} // namespace eng

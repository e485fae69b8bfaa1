#pragma once

namespace eng::glsl {

// Sources for the GL renderer's programs. Each mesh program is the shared
// vertex stage plus one fragment body behind the shared lighting header.
extern const char* const kMeshVertex;
extern const char* const kLightingHeader;
extern const char* const kStandardFragment;
extern const char* const kShowroomBodyFragment;
extern const char* const kUnlitFragment;
extern const char* const kGlassFragment;
extern const char* const kAdditiveFragment;
extern const char* const kSpriteFragment;
extern const char* const kTextFragment;
extern const char* const kProjectorFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kFullscreenVertex;
extern const char* const kSkyFragment;
extern const char* const kCopyFragment;
extern const char* const kBrightFragment;
extern const char* const kBlurFragment;
extern const char* const kShaftMaskFragment;
extern const char* const kShaftRadialFragment;
extern const char* const kCompositeFragment;
extern const char* const kFlareVertex;
extern const char* const kFlareFragment;

} // namespace eng::glsl

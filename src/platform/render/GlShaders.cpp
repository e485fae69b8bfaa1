/*
 * Holds the GLSL ES 3.00 sources for surfaces, shadows, sky, post effects and lens flares. The
 * surface fragments have no version line of their own: they must follow kLightingHeader, which
 * declares their inputs and output and the shared lighting functions, and whose inputs match the
 * outputs of kMeshVertex. The sky and post-effect fragments take just vUV from kFullscreenVertex,
 * while the shadow and flare shaders come as their own pairs. Attribute locations and uniform
 * names are a contract with the drawing code, so a change here needs its match there.
 */
#include "platform/render/GlShaders.h"

namespace eng::glsl {

// The model matrix arrives as four columns per instance. Normals use the inverse transpose, so
// uneven scaling keeps them perpendicular to the surface. vUV0 has just the instance rectangle
// applied, while vUV adds the material tiling: 0.5 with scale 0.25 and offset 0.5 gives vUV0
// 0.625, and a tiling of 2 makes vUV 1.25.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iTint;
layout(location = 9) in vec4 iUVRect;
uniform mat4 uViewProj;
uniform vec4 uMainST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec2 vUV0;
out vec4 vColor;
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 wp = model * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vNormal = normalize(transpose(inverse(mat3(model))) * aNormal);
    vec2 uv = aUV * iUVRect.xy + iUVRect.zw;
    vUV0 = uv;
    vUV = uv * uMainST.xy + uMainST.zw;
    vColor = aColor * iTint;
    gl_Position = uViewProj * wp;
}
)";

// Must come first in the joined source, because the version line has to lead. uLightCount may not
// exceed 8, the size of the light arrays. Lamps fade to nothing at their range: at half range x is
// 0.5, giving 0.75 squared over 2, about 0.28. uShadowMatrix has to land in 0 to 1, not clip
// space, and points outside the map count as lit. uPcfTaps is a total, so 9 means a 3 x 3 grid at
// offsets -1, 0 and 1. Shadows fade out over the last fifth of their distance. Haze reaches about
// 63% at the haze distance.
const char* const kLightingHeader = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec2 vUV0;
in vec4 vColor;
out vec4 fragColor;

uniform vec3 uCameraPos;
uniform vec3 uSunDir;      // towards the sun
uniform vec3 uSunColor;    // linear, intensity applied
uniform vec3 uAmbient;     // linear
uniform float uReflections;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz, range
uniform vec4 uLightColor[8];  // linear rgb * intensity, w: 0 point 1 spot
uniform vec4 uLightDir[8];    // spot direction, w: cos of the outer half angle
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform vec4 uShadowParams;   // enabled, strength, texel size, fade distance
uniform int uPcfTaps;
uniform samplerCube uCubeMap;
uniform samplerCube uCubeMapBlur;
uniform int uHasCube;         // bit 0: sharp cube, bit 1: blurred cube
uniform int uReceiveShadows;
uniform vec4 uHaze;           // display colour of the distance haze, 1 / haze distance

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
vec3 toDisplay(vec3 c) { return pow(max(c, vec3(0.0)), vec3(1.0 / 2.2)); }
vec3 tonemap(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
float dither() {
    return (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
}
// Far surfaces sink into the horizon colour, as the sky's ground does.
vec3 haze(vec3 display) {
    float k = length(vWorldPos - uCameraPos) * uHaze.w;
    return mix(display, uHaze.rgb, 1.0 - exp(-k * k));
}
vec3 finish(vec3 linearColor) { return haze(toDisplay(tonemap(linearColor))) + vec3(dither()); }

vec3 skyLinear(vec3 d) {
    float y = d.y;
    vec3 c = y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.55))
                      : mix(uSkyHorizon, uSkyGround, pow(clamp(-y, 0.0, 1.0), 0.35));
    return toLinear(c);
}
// Cube faces are authored in the models' axes, whose X is mirrored against ours.
vec3 cubeDir(vec3 r) { return vec3(-r.x, r.y, r.z); }
// Glossy surfaces mirror the sharp cube; rough ones take the blurred one.
vec3 environmentRaw(vec3 r, float gloss) {
    vec3 d = cubeDir(r);
    if (uHasCube == 3) {
        vec3 sharp = textureLod(uCubeMap, d, (1.0 - gloss) * 3.0).rgb;
        vec3 soft = textureLod(uCubeMapBlur, d, 0.0).rgb;
        return toLinear(mix(soft, sharp, smoothstep(0.15, 0.9, gloss)));
    }
    if (uHasCube == 1) return toLinear(textureLod(uCubeMap, d, (1.0 - gloss) * 7.0).rgb);
    if (uHasCube == 2) return toLinear(textureLod(uCubeMapBlur, d, (1.0 - gloss) * 2.0).rgb);
    return skyLinear(r);
}
// A dim scene dims what its paint mirrors.
vec3 environment(vec3 r, float gloss) {
    return environmentRaw(r, gloss) * uReflections;
}

float shadowAt(vec3 p, vec3 n) {
    if (uShadowParams.x < 0.5 || uReceiveShadows == 0) return 1.0;
    float texel = uShadowParams.z;
    // Push the lookup along the normal so lit faces do not shadow themselves.
    float slope = 1.0 - clamp(dot(n, uSunDir), 0.0, 1.0);
    vec4 sp = uShadowMatrix * vec4(p + n * texel * (1.0 + 2.0 * slope), 1.0);
    vec3 s = sp.xyz / sp.w;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    vec2 ts = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
    // An n x n filter; the loop bounds stay uniform so the driver keeps one
    // small loop instead of unrolling every size.
    int taps = uPcfTaps >= 16 ? 4 : uPcfTaps >= 9 ? 3 : uPcfTaps >= 4 ? 2 : 1;
    float off = float(taps - 1) * 0.5;
    float lit = 0.0;
    for (int y = 0; y < taps; ++y)
        for (int x = 0; x < taps; ++x)
            lit += texture(uShadowMap, vec3(s.xy + (vec2(float(x), float(y)) - off) * ts, s.z));
    lit /= float(taps * taps);
    float dist = length(p - uCameraPos);
    float fade = clamp((dist - uShadowParams.w * 0.8) / (uShadowParams.w * 0.2), 0.0, 1.0);
    return mix(1.0 - uShadowParams.y * (1.0 - lit), 1.0, fade);
}

// Lambert plus normalised Blinn-Phong for the sun and the lamps, ambient and
// an environment reflection weighted by Fresnel.
vec3 shade(vec3 albedo, float metallic, float gloss, vec3 n, vec3 specMask, float occlusion) {
    vec3 v = normalize(uCameraPos - vWorldPos);
    if (dot(n, v) < 0.0 && !gl_FrontFacing) n = -n;
    float nv = clamp(dot(n, v), 0.0, 1.0);
    vec3 f0 = mix(vec3(0.04), albedo, metallic) * specMask;
    vec3 diffuse = albedo * (1.0 - metallic);
    float power = exp2(gloss * 10.0 + 1.0);
    float norm = (power + 8.0) / 25.13;

    float sh = shadowAt(vWorldPos, n);
    vec3 l = uSunDir;
    float nl = clamp(dot(n, l), 0.0, 1.0);
    vec3 h = normalize(l + v);
    vec3 fs = f0 + (1.0 - f0) * pow(1.0 - clamp(dot(h, v), 0.0, 1.0), 5.0);
    vec3 color = (diffuse + fs * norm * pow(clamp(dot(n, h), 0.0, 1.0), power)) * uSunColor * nl * sh;

    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPos[i].xyz - vWorldPos;
        float dist = length(d);
        float x = dist / max(uLightPos[i].w, 0.001);
        float att = clamp(1.0 - x * x, 0.0, 1.0);
        att = att * att / (1.0 + 4.0 * x * x);
        vec3 ll = d / max(dist, 0.0001);
        if (uLightColor[i].w > 0.5) {
            float c = dot(-ll, uLightDir[i].xyz);
            att *= smoothstep(uLightDir[i].w, mix(uLightDir[i].w, 1.0, 0.25), c);
        }
        float nll = clamp(dot(n, ll), 0.0, 1.0);
        vec3 hh = normalize(ll + v);
        color += (diffuse + f0 * norm * pow(clamp(dot(n, hh), 0.0, 1.0), power)) * uLightColor[i].rgb * nll * att;
    }

    float up = n.y * 0.5 + 0.5;
    vec3 ambient = uAmbient * mix(0.55, 1.0, up);
    color += diffuse * ambient * occlusion;
    vec3 r = reflect(-v, n);
    vec3 fe = f0 + (max(vec3(gloss), f0) - f0) * pow(1.0 - nv, 5.0);
    color += environment(r, gloss) * fe * occlusion * mix(0.35, 1.0, sh);
    return color;
}
)";

// Colours are multiplied as display values and only then made linear for shade(). The second
// texture masks specular and reflection, and uses vUV0 so that the main texture's tiling does not
// move it; without one the mask is white. Emission is added after lighting, so shadows do not dim
// it, though tone mapping and haze still do.
const char* const kStandardFragment = R"(
uniform vec4 uColor;
uniform vec4 uEmission;
uniform float uGlossiness;
uniform float uMetallic;
uniform sampler2D uMainTex;
uniform sampler2D uSecondTex;
uniform vec4 uSecondST;
uniform int uHasSecond;
void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec3 albedo = toLinear(uColor.rgb * tex.rgb * vColor.rgb);
    vec3 specMask = vec3(1.0);
    if (uHasSecond != 0) specMask = texture(uSecondTex, vUV0 * uSecondST.xy + uSecondST.zw).rgb;
    vec3 c = shade(albedo, uMetallic, uGlossiness, normalize(vNormal), specMask, 1.0);
    c += toLinear(uEmission.rgb);
    fragColor = vec4(finish(c), 1.0);
}
)";

// A repaint spreads as a sphere from uStartPos in world space. With uWaveOffset at 2, points
// nearer than 1.96 show the target colour and points beyond 2.04 the old one. To finish, the
// offset must pass the farthest point of the body by 0.04.
const char* const kShowroomBodyFragment = R"(
uniform vec4 uMainColor;
uniform vec4 uTargetColor;
uniform vec4 uStartPos;
uniform float uWaveOffset;
uniform float uGlossiness;
uniform float uMetallic;
void main() {
    float d = distance(vWorldPos, uStartPos.xyz);
    // A narrow soft edge so the wave front does not crawl with aliasing.
    float inside = 1.0 - smoothstep(uWaveOffset - 0.04, uWaveOffset + 0.04, d);
    vec3 base = mix(uMainColor.rgb, uTargetColor.rgb, inside);
    vec3 c = shade(toLinear(base), uMetallic, uGlossiness, normalize(vNormal), vec3(1.0), 1.0);
    fragColor = vec4(finish(c), 1.0);
}
)";

// Colours stay in display space: no lighting, tone mapping or haze, just dither against banding.
// Alpha is not premultiplied.
const char* const kUnlitFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
    vec4 c = uColor * texture(uMainTex, vUV) * vColor;
    fragColor = vec4(c.rgb + vec3(dither()), c.a);
}
)";

// Outputs premultiplied colour, so blending must not multiply by source alpha again. Fresnel makes
// the glass more opaque at grazing angles: a tint alpha of 0.3 gives about 0.33 face on and 1 edge
// on. The normal is flipped towards the viewer so that inner sides are lit too.
const char* const kGlassFragment = R"(
uniform vec4 uColor;
uniform vec4 uEmission;
uniform float uGlossiness;
uniform sampler2D uMainTex;
void main() {
    vec4 tint = uColor * texture(uMainTex, vUV) * vColor;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorldPos);
    if (dot(n, v) < 0.0) n = -n;
    float nv = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = 0.04 + 0.96 * pow(1.0 - nv, 5.0);
    vec3 lit = shade(toLinear(tint.rgb), 0.0, uGlossiness, n, vec3(1.0), 1.0);
    // Underglow strips glow in their own colour, lit or not.
    lit += toLinear(uEmission.rgb * tint.rgb);
    float a = clamp(tint.a + fresnel * (1.0 - tint.a), 0.0, 1.0);
    vec3 c = finish(lit);
    fragColor = vec4(c * a, a);
}
)";

// Zero alpha means premultiplied blending adds the colour and leaves the background undimmed.
// Because of the factor of 2, a tint of 0.5 with alpha 1 leaves the texture's brightness
// unchanged.
const char* const kAdditiveFragment = R"(
uniform vec4 uTint;
uniform sampler2D uMainTex;
void main() {
    vec4 t = texture(uMainTex, vUV) * vColor;
    vec3 c = 2.0 * uTint.rgb * uTint.a * t.rgb * t.a;
    fragColor = vec4(c, 0.0);
}
)";

// Alpha is straight here, unlike in the glass shader. Pixels under 0.002, less than one 8-bit
// step, are dropped and so write no depth either.
const char* const kSpriteFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
    vec4 c = texture(uMainTex, vUV) * uColor * vColor;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

// Only the texture's alpha is read, as glyph coverage; the colour comes from the uniform and the
// vertices.
const char* const kTextFragment = R"(
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
    float a = texture(uMainTex, vUV).a * uColor.a * vColor.a;
    if (a <= 0.002) discard;
    fragColor = vec4(uColor.rgb * vColor.rgb, a);
}
)";

const char* const kProjectorFragment = R"(
uniform mat4 uProjector;
uniform vec4 uColor;
uniform float uIntensity;
uniform sampler2D uMainTex;      // the cookie (_ShadowTex)
uniform sampler2D uSecondTex;    // falloff by distance along the projector (_FalloffTex)
uniform int uHasSecond;
uniform vec3 uProjectorDir;
void main() {
    vec4 p = uProjector * vec4(vWorldPos, 1.0);
    vec3 s = p.xyz / p.w * 0.5 + 0.5;
    if (p.w <= 0.0 || s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z < 0.0 || s.z > 1.0) discard;
    vec4 cookie = texture(uMainTex, s.xy);
    float falloff = uHasSecond != 0 ? texture(uSecondTex, vec2(s.z, 0.5)).a : 1.0 - s.z;
    float facing = clamp(dot(normalize(vNormal), -uProjectorDir) * 2.0, 0.0, 1.0);
    vec3 c = uColor.rgb * cookie.rgb * cookie.a * falloff * facing * uIntensity;
    fragColor = vec4(c, 0.0);
}
)";

// Uses the same locations as kMeshVertex, so the same vertex and instance buffers serve both. Here
// uViewProj is the light's matrix, not the camera's.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

// The body is empty because depth is written without it, but an ES program needs a fragment stage
// to link.
const char* const kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: IDs 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3), one triangle
// that covers the screen with vUV running 0 to 1 across it. Depth lands on the far plane, so a
// LEQUAL test lets it show only where nothing nearer was drawn.
const char* const kFullscreenVertex = R"(#version 300 es
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The view ray is the difference between the unprojected far and near points, which also holds for
// orthographic cameras. Colours are display values, with no tone mapping. The gradient above the
// horizon must stay in step with skyLinear(), and the exp(-k * k) fade with haze(), or reflections
// and distant ground stop matching the sky. Eye height is held to at least 0.5 and -y above zero,
// so the division stays finite. The sun's glow is cut off just below the horizon.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uSunDir;
uniform vec3 uSunTint;
uniform float uSunSize;
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uCameraPos;
uniform vec4 uHaze;
void main() {
    vec4 a = uInvViewProj * vec4(vUV * 2.0 - 1.0, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float y = d.y;
    vec3 c;
    if (y >= 0.0) {
        c = mix(uSkyHorizon, uSkyZenith, pow(clamp(y, 0.0, 1.0), 0.55));
    } else {
        // Below the horizon: an endless ground plane under the eye, fading into
        // the horizon haze with distance, so the scene's ground runs on into it.
        float dist = max(uCameraPos.y, 0.5) / max(-y, 1e-4);
        float k = dist * uHaze.w;
        // A few degrees of soft band whatever the eye height, so the horizon never reads as an edge.
        c = mix(uSkyGround, uSkyHorizon, max(1.0 - exp(-k * k), smoothstep(-0.1, 0.0, y)));
    }
    float cosSun = dot(d, uSunDir);
    float disc = smoothstep(1.0 - 0.00012 * uSunSize, 1.0 - 0.00004 * uSunSize, cosSun);
    float halo = pow(clamp(cosSun, 0.0, 1.0), 300.0) * 0.5 + pow(clamp(cosSun, 0.0, 1.0), 12.0) * 0.12;
    c += uSunTint * (halo + disc * 2.0) * step(-0.05, y);
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColor = vec4(c + n / 255.0, 1.0);
}
)";

// The lookup is by normalised coordinates, so a target of another size gets a resampled image.
const char* const kCopyFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
void main() { fragColor = texture(uSource, vUV); }
)";

// Averages four diagonal taps, then keeps what exceeds the threshold with a soft start: at
// threshold 0.8 a peak of 0.9 gives k = 0.5 and passes a quarter of the colour. The 0.01 floor
// prevents a division by zero at threshold 1.
const char* const kBrightFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
void main() {
    vec3 c = texture(uSource, vUV + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUV + uTexel * vec2(1.0, -1.0)).rgb +
             texture(uSource, vUV + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUV + uTexel * vec2(1.0, 1.0)).rgb;
    c *= 0.25;
    float l = max(c.r, max(c.g, c.b));
    float k = clamp((l - uThreshold) / max(1.0 - uThreshold, 0.01), 0.0, 1.0);
    fragColor = vec4(c * k * k, 1.0);
}
)";

// Blurs along uStep only, so a full blur takes one horizontal and one vertical run. Offsets such
// as 1.38 fall between two texels, so the source needs linear filtering and uStep must be one
// texel. The weights add up to 1, which preserves brightness.
const char* const kBlurFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
    // Nine-tap Gaussian through five bilinear fetches.
    vec4 c = texture(uSource, vUV) * 0.2270270270;
    c += texture(uSource, vUV + uStep * 1.3846153846) * 0.3162162162;
    c += texture(uSource, vUV - uStep * 1.3846153846) * 0.3162162162;
    c += texture(uSource, vUV + uStep * 3.2307692308) * 0.0702702703;
    c += texture(uSource, vUV - uStep * 3.2307692308) * 0.0702702703;
    fragColor = c;
}
)";

// A depth of 0.99999 or more counts as sky, which needs highp, since a 16-bit float cannot tell it
// from 1. The aspect factor keeps the glow round. It falls to a quarter at 0.2 screen heights from
// the sun and to zero at 0.4.
const char* const kShaftMaskFragment = R"(#version 300 es
precision highp float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform sampler2D uDepth;
uniform vec2 uSunScreen;
uniform float uAspect;
// What the shafts stream from: bright open sky close to the sun. Anything in
// front of it leaves a gap, which the radial pass draws out into a dark ray.
void main() {
    float sky = texture(uDepth, vUV).r >= 0.99999 ? 1.0 : 0.0;
    float r = length((vUV - uSunScreen) * vec2(uAspect, 1.0));
    float glow = pow(clamp(1.0 - r * 2.5, 0.0, 1.0), 2.0);
    vec3 c = texture(uSource, vUV).rgb;
    float bright = smoothstep(0.45, 1.0, max(c.r, max(c.g, c.b)));
    fragColor = vec4(vec3(sky * glow * bright), 1.0);
}
)";

// Walks twelve taps from the pixel towards the sun, each weighted 0.93 of the one before, and
// divides by the total so that uLength does not alter brightness by itself. At uLength 1 the last
// tap is eleven twelfths of the way there.
const char* const kShaftRadialFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSunScreen;
uniform float uLength;
uniform float uAspect;
void main() {
    vec2 delta = (uSunScreen - vUV) * uLength / 12.0;
    vec2 uv = vUV;
    vec3 sum = vec3(0.0);
    float w = 1.0;
    float total = 0.0;
    for (int i = 0; i < 12; ++i) {
        sum += texture(uSource, uv).rgb * w;
        total += w;
        w *= 0.93;
        uv += delta;
    }
    // Rays die out with distance from the sun rather than tinting the whole view.
    float r = length((vUV - uSunScreen) * vec2(uAspect, 1.0));
    fragColor = vec4(sum / total * (1.0 - smoothstep(0.2, 0.8, r)), 1.0);
}
)";

// Blur replaces the scene colour first, so bloom and shafts are added on top at full sharpness. An
// effect at zero is not sampled, so its texture contents do not matter then. The final noise spans
// one 8-bit step to hide banding.
const char* const kCompositeFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform sampler2D uShafts;
uniform sampler2D uBlurred;
uniform float uBloomIntensity;
uniform float uShaftIntensity;
uniform vec3 uShaftColor;
uniform float uBlur;
void main() {
    vec4 s = texture(uScene, vUV);
    vec3 c = s.rgb;
    if (uBlur > 0.0) c = mix(c, texture(uBlurred, vUV).rgb, clamp(uBlur, 0.0, 1.0));
    if (uBloomIntensity > 0.0) c += texture(uBloom, vUV).rgb * uBloomIntensity;
    if (uShaftIntensity > 0.0) c += texture(uShafts, vUV).rgb * uShaftColor * uShaftIntensity;
    float n = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
    fragColor = vec4(c + n / 255.0, 1.0);
}
)";

// Coverage is worked out per vertex, sparing the fragments 25 depth reads each; textureLod is used
// because a vertex stage has no derivatives. If 10 of the 25 taps are open, the strength is 0.4. A
// directional light needs bare sky behind a tap, while others compare their own depth with a small
// bias. A light behind the camera gives zero. For a light at x = 0.5, element places 0, 1 and 2
// land at 0.5, 0 and -0.5.
const char* const kFlareVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aElement;  // place along the flare's axis, half size x/y, strength
layout(location = 3) in vec3 aTint;
uniform vec4 uCenter;     // clip-space position of the light
uniform vec2 uSize;       // half size in NDC of an element of size 1
uniform vec2 uTexel;      // spacing of the coverage taps, in texture coordinates
uniform sampler2D uDepth;
uniform int uDirectional;
out vec2 vUV;
out vec3 vTint;
void main() {
    vec3 ndc = uCenter.xyz / uCenter.w;
    vec2 uv = ndc.xy * 0.5 + 0.5;
    float mine = ndc.z * 0.5 + 0.5;
    // The share of a small patch around the light that nothing covers: the
    // flare dims as an edge slides over it and as it leaves the screen.
    float open = 0.0;
    for (int j = -2; j <= 2; ++j) {
        for (int i = -2; i <= 2; ++i) {
            vec2 p = uv + vec2(float(i), float(j)) * uTexel;
            float scene = textureLod(uDepth, p, 0.0).r;
            bool inside = all(greaterThanEqual(p, vec2(0.0))) && all(lessThanEqual(p, vec2(1.0)));
            bool clear = uDirectional != 0 ? scene >= 0.99999 : mine <= scene + 0.0005;
            open += inside && clear ? 1.0 : 0.0;
        }
    }
    open = uCenter.w > 0.0 ? open / 25.0 : 0.0;
    open *= 1.0 - smoothstep(0.85, 1.0, max(abs(ndc.x), abs(ndc.y)));
    // Ghosts sit on the line from the light through the screen centre.
    vec2 at = ndc.xy * (1.0 - aElement.x);
    vUV = aTexCoord;
    vTint = aTint * aElement.w * open;
    gl_Position = vec4(at + aCorner * aElement.yz * uSize, 0.0, 1.0);
}
)";

// The texture's alpha gives the shape. A covered light has a black vTint, which adds nothing when
// blended additively.
const char* const kFlareFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec3 vTint;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
void main() {
    float a = texture(uMainTex, vUV).a;
    fragColor = vec4(uColor.rgb * uColor.a * vTint * a, 0.0);
}
)";

} // namespace eng::glsl

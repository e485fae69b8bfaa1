// Linked programs kept on disk between runs: a second renderer draws the same
// picture from the kept programs, and damaged or foreign files are refused,
// logged and rebuilt rather than handed to the driver or crashed on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/render/OffscreenGl.h"
#include "platform/render/ProgramCache.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// GLSL ES wants the version directive on the very first line, so the raw string opens right before
// the hash with no newline.
constexpr const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); }
)";
constexpr const char* kFs = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.2, 0.4, 0.6, 1.0); }
)";

// Read as binary so that no byte is translated; a file that cannot be opened gives an empty
// string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Replaces the file's whole content. The temporary stream closes at the end of the statement, so
// the bytes are written out before the next ProgramCache::build reads them.
void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// The junk case needs this to give the same sum as the cache's own checksum of a payload. XOR
// comes before the multiply, and swapping the two gives another value.
uint64_t fnv(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    // Unsigned on purpose: a signed char of 0x80 would widen to a 64-bit value with its upper bits
    // set and change the hash.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Gives each case an empty cache folder and zeroed counters. Folder and counters are static state
// of ProgramCache, shared by the whole test binary, so the cases must set them up afresh.
class ProgramCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing::offscreenWindow())
            GTEST_SKIP() << "no off-screen GL on this machine";
        // Stays zero if the query writes nothing, which then counts as no formats and skips the
        // case.
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats <= 0)
            GTEST_SKIP() << "this driver hands out no program binaries";
        // One folder per case: CTest runs the cases side by side.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = (fs::temp_directory_path() / (std::string("parking_program_cache_") + info->name())).string();
        // Clears what an interrupted run may have left, since a program kept from then would turn
        // an expected compile into a cache hit.
        fs::remove_all(dir);
        ProgramCache::setFolder(dir);
        ProgramCache::resetCounts();
    }
    void TearDown() override {
        // The setting outlives the fixture, so it is dropped before the folder it names is
        // deleted.
        ProgramCache::setFolder({});
        fs::remove_all(dir);
    }
    std::string dir;
};

// A new scene's programs are built before its first frame: the frame that
// follows prepare() builds none, whatever its materials, lights and post effects.
TEST_F(ProgramCacheTest, AFramePreparedFirstBuildsNoProgramWhileDrawing) {
    testing::useProjectAssets();
    auto r = testing::offscreenRenderer(320, 240);
    ASSERT_NE(r, nullptr);
    // Frame items hold raw pointers, so the mesh and materials must outlive both prepare() and
    // render().
    static MeshPtr box = meshes::cube(1.0f);
    static auto lit = std::make_shared<Material>(ShaderKind::Standard);
    static auto glass = std::make_shared<Material>(ShaderKind::Glass);
    static auto unlit = std::make_shared<Material>(ShaderKind::Unlit);
    RenderFrame f;
    f.items = {{box.get(), 0, lit.get(), Mat4::TRS({0, 0, 5}, Quat::identity(), {2, 2, 2})},
               {box.get(), 0, glass.get(), Mat4::TRS({1, 0, 4}, Quat::identity(), {1, 1, 1})},
               {box.get(), 0, unlit.get(), Mat4::TRS({-1, 0, 4}, Quat::identity(), {1, 1, 1})}};
    LightData sun;
    sun.type = LightType::Directional;
    sun.direction = Vec3(0.3f, -1, 0.5f).normalized();
    sun.shadows = true;
    f.lights = {sun};
    f.cameras = {testing::perspectiveCamera({0, 1, 0}, {0, 0, 5}, 320.0f / 240)};
    f.cameras[0].post.bloom = true;
    f.cameras[0].post.blur = 0.5f;
    // Leaves out programs built while the renderer itself was being created; from here on the
    // counts belong to prepare() and render().
    ProgramCache::resetCounts();
    r->prepare(f);
    const ProgramCache::Counts prepared = ProgramCache::counts();
    // The sum is tested because a program counts as prepared whether it was compiled or read from
    // disk.
    EXPECT_GE(prepared.compiled + prepared.fromCache, 5) << "the three materials, shadow, sky, post";
    r->render(f);
    const ProgramCache::Counts drawn = ProgramCache::counts();
    // The counters only add up, so equal values before and after render() mean that drawing
    // obtained no program at all.
    EXPECT_EQ(drawn.compiled, prepared.compiled) << "a program was built in the middle of the frame";
    EXPECT_EQ(drawn.fromCache, prepared.fromCache) << "a program was read back in the middle of the frame";
}

TEST_F(ProgramCacheTest, ASecondRendererDrawsTheSamePictureFromKeptPrograms) {
    testing::useProjectAssets();
    auto scene = [] {
        RenderFrame f;
        // Static because the returned frame keeps only raw pointers; locals would be gone once the
        // lambda returns. Both renderers therefore draw the very same mesh and material.
        static MeshPtr box = meshes::cube(1.0f);
        static auto lit = std::make_shared<Material>(ShaderKind::Standard);
        lit->setColor(Color(0.8f, 0.3f, 0.2f));
        f.items = {{box.get(), 0, lit.get(), Mat4::TRS({0, 0, 5}, Quat::identity(), {2, 2, 2})}};
        LightData sun;
        sun.type = LightType::Directional;
        sun.direction = Vec3(0.3f, -1, 0.5f).normalized();
        sun.shadows = true;
        f.lights = {sun};
        f.cameras = {testing::perspectiveCamera({0, 1, 0}, {0, 0, 5}, 320.0f / 240)};
        return f;
    };
    Image first, second;
    {
        auto r = createGlRenderer(320, 240);
        ASSERT_NE(r, nullptr);
        RenderFrame f = scene();
        r->render(f);
        first = r->captureScreen();
        // The second renderer can only load what has reached the folder, so pending programs are
        // written before this one goes away.
        ProgramCache::savePending();
    }
    const ProgramCache::Counts cold = ProgramCache::counts();
    EXPECT_GT(cold.compiled, 1);
    EXPECT_EQ(cold.fromCache, 0);
    {
        auto r = createGlRenderer(320, 240);
        ASSERT_NE(r, nullptr);
        RenderFrame f = scene();
        r->render(f);
        second = r->captureScreen();
    }
    // Counts are not reset between the renderers, so these are totals. If the first run compiled 6
    // and loaded 0, the second must leave compiled at 6 and bring fromCache to 6.
    const ProgramCache::Counts warm = ProgramCache::counts();
    EXPECT_EQ(warm.compiled, cold.compiled) << "nothing compiled the second time";
    EXPECT_EQ(warm.fromCache, cold.compiled);
    EXPECT_EQ(warm.refused, 0);
    // Exact equality, with no tolerance: a reloaded program must behave just like the freshly
    // compiled one.
    EXPECT_EQ(first.pixels, second.pixels);
}

TEST_F(ProgramCacheTest, DamagedOrForeignFilesAreRefusedAndRebuilt) {
    ASSERT_NE(ProgramCache::build(kVs, kFs, "test"), 0u);
    ProgramCache::savePending();
    const std::string file = ProgramCache::pathFor(kVs, kFs);
    const std::string good = readAll(file);
    // More than 32 bytes means there is a payload behind the header, which the split and the
    // flipped byte below rely on.
    ASSERT_GT(good.size(), 32u);
    const std::string header = good.substr(0, 32), payload = good.substr(32);

    // A header that matches in every way but carries bytes the driver cannot take.
    std::string junk(payload.size(), '\x5a');
    std::string junkFile = header + junk;
    const uint64_t junkSum = fnv(junk);
    // Bytes 24 to 31, the last eight of the header, take the junk's own sum, so the checksum
    // cannot be what gives this file away.
    std::memcpy(&junkFile[24], &junkSum, 8);

    std::string otherKey = good, flipped = good, longer = good;
    // Byte 8 lies in the header, so this copy differs from the good one while its payload stays
    // intact.
    otherKey[8] ^= 1;
    // Half the size plus 16 lands in the payload for any size above 32: 33 bytes give index 32,
    // 100 bytes give 66.
    flipped[good.size() / 2 + 16] ^= 0x40;
    longer += "tail";
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"header only", header},
        {"cut short", good.substr(0, good.size() - 7)},
        {"padded", longer},
        {"not ours", std::string(good.size(), 'x')},
        {"made for other sources", otherKey},
        {"a flipped byte", flipped},
        {"checksummed junk", junkFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(file, c.bytes);
        // Taken anew for each case, since the counters run on through the loop.
        const ProgramCache::Counts before = ProgramCache::counts();
        GLuint id = ProgramCache::build(kVs, kFs, "test");
        ASSERT_NE(id, 0u);
        GLint linked = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // Puts the rebuilt program in place of the damaged file; without it the second build below
        // would meet the bad bytes again.
        ProgramCache::savePending();
        glDeleteProgram(id);
        const ProgramCache::Counts after = ProgramCache::counts();
        // Exactly one refusal and one compile per case: even the empty file counts as refused, not
        // as absent.
        EXPECT_EQ(after.refused, before.refused + 1);
        EXPECT_EQ(after.compiled, before.compiled + 1);
        // Rebuilt whole: the next start takes it.
        id = ProgramCache::build(kVs, kFs, "test");
        EXPECT_NE(id, 0u);
        glDeleteProgram(id);
        EXPECT_EQ(ProgramCache::counts().fromCache, after.fromCache + 1);
    }
    // Other sources get a file of their own.
    EXPECT_NE(ProgramCache::pathFor(kVs, "x"), file);
}

} // namespace
} // namespace eng

/*
 * Turns a LevelDesc into the JSON text of a level file and back. encodeLevel() writes its keys in
 * a fixed order and leaves out empty object lists, an unset clock and a zero award. decodeLevel()
 * tests size, format and version first, then passes the values through one Checker that keeps the
 * first error. Once an error is held, later reads give zeros or stop, and the half-filled level is
 * dropped for a failure result. Both directions must agree on the shape of each entry, so a change
 * to one needs the same change in the other.
 */
#include "parking/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/SceneFile.h"
#include "platform/math/Math.h"

using json = nlohmann::json;

namespace parking {

namespace {

constexpr const char* kFormat = "parking-level";

// The words must be those decodeLevel() compares with. Because the file holds words and not enum
// numbers, reordering Clock does not change what existing files mean.
const char* clockName(LevelDesc::Clock c) {
    switch (c) {
    case LevelDesc::Clock::Limit:
        return "limit";
    case LevelDesc::Clock::TimeDown:
        return "timedown";
    case LevelDesc::Clock::Timer:
        return "timer";
    case LevelDesc::Clock::None:
        break;
    }
    return "none";
}

// Collects the first problem with its place in the file; later reads are skipped.
struct Checker {
    std::string error;
    bool ok() const { return error.empty(); }
    void fail(const std::string& where, const std::string& why) {
        if (error.empty())
            error = where + ": " + why;
    }
    // Takes a finite number from lo to hi, both included; otherwise it records the error and
    // returns 0. The test runs on the double before narrowing, so 1e300 is refused instead of
    // overflowing the float.
    float number(const json& v, const std::string& where, float lo, float hi) {
        if (!ok())
            return 0;
        if (!v.is_number()) {
            fail(where, "not a number");
            return 0;
        }
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi) {
            fail(where, "out of range [" + std::to_string(int(lo)) + ", " + std::to_string(int(hi)) + "]");
            return 0;
        }
        return float(d);
    }
    float coordinate(const json& v, const std::string& where) {
        return number(v, where, -LevelDesc::kMaxCoordinate, LevelDesc::kMaxCoordinate);
    }
    // Wider than one turn: -90 and 450 both pass and are kept as written, not wrapped.
    float yaw(const json& v, const std::string& where) { return number(v, where, -360, 720); }
    // [x, z] or [x, z, yaw]
    LevelPoint point(const json& v, const std::string& where, bool withYaw) {
        LevelPoint p;
        if (!ok())
            return p;
        size_t want = withYaw ? 3 : 2;
        // Must come before the indexing below, because reading past the end of a const json array
        // is undefined. Without withYaw a third entry is refused, so [1, 2, 90] fails for a cone;
        // with it, a missing third entry leaves yaw at 0.
        if (!v.is_array() || v.size() < 2 || v.size() > want) {
            fail(where, withYaw ? "not [x, z] or [x, z, yaw]" : "not [x, z]");
            return p;
        }
        p.x = coordinate(v[0], where + " x");
        p.z = coordinate(v[1], where + " z");
        if (v.size() == 3)
            p.yaw = yaw(v[2], where + " yaw");
        return p;
    }
    // Gives null both for a missing key and for an error, but only the error is recorded, which is
    // what makes the lists optional. The cap is tested before any entry is read. The pointer leads
    // into doc and lasts only as long as doc does.
    const json* list(const json& doc, const char* key, size_t max) {
        auto it = doc.find(key);
        if (it == doc.end() || !ok())
            return nullptr;
        if (!it->is_array()) {
            fail(key, "not a list");
            return nullptr;
        }
        if (it->size() > max) {
            fail(key, std::to_string(it->size()) + " entries, at most " + std::to_string(max));
            return nullptr;
        }
        return &*it;
    }
    // Stops after the first bad entry, which is still in the returned list, so the caller must
    // test ok() before using it. Errors carry the place, such as "cones[3] x".
    std::vector<LevelPoint> points(const json& doc, const char* key, bool withYaw, size_t max) {
        std::vector<LevelPoint> out;
        if (const json* l = list(doc, key, max))
            for (size_t i = 0; i < l->size() && ok(); ++i)
                out.push_back(point((*l)[i], std::string(key) + "[" + std::to_string(i) + "]", withYaw));
        return out;
    }
};

// Whole numbers print as such, others in the shortest form that reads back as the same float.
json num(float v) {
    // The size test keeps the cast within long long. As an integer, 10 prints as 10 and not as
    // 10.0.
    if (std::floor(v) == v && std::fabs(v) < 1e6f)
        return json(static_cast<long long>(v));
    // Going through text drops the noise of widening: 0.1f turned straight into a double would
    // print as 0.10000000149011612.
    return json(std::stod(eng::formatFloat(v)));
}

json pointJson(const LevelPoint& p, bool withYaw) {
    return withYaw ? json::array({num(p.x), num(p.z), num(p.yaw)}) : json::array({num(p.x), num(p.z)});
}

} // namespace

// decodeLevel() accepts just these names for a parked car, so removing one makes files that use it
// unreadable.
const std::vector<std::string>& levelCarModels() {
    static const std::vector<std::string> models = {"hatchback", "saloon", "coupe",
                                                    "suv",       "pickup", "sports"};
    return models;
}

// The pairs sit in a vector because a json object would sort its keys by name. The editor also
// compares this text to decide on a redraw, so equal levels must give equal text.
std::string encodeLevel(const LevelDesc& l) {
    // One key a line, as the generator writes them: a file a person can read and diff.
    std::vector<std::pair<const char*, json>> doc = {{"format", kFormat},
                                                     {"version", LevelDesc::kVersion},
                                                     {"name", l.name},
                                                     {"spawn", pointJson(l.spawn, true)},
                                                     {"bay", pointJson(l.bay, true)}};
    // A list left out reads back as empty. withYaw must match the flag decodeLevel() uses for the
    // same key, or the reader would refuse the third entry.
    auto put = [&](const char* key, const std::vector<LevelPoint>& v, bool withYaw) {
        if (v.empty())
            return;
        json a = json::array();
        for (auto& p : v)
            a.push_back(pointJson(p, withYaw));
        doc.emplace_back(key, a);
    };
    put("cones", l.cones, false);
    put("barriers", l.barriers, true);
    put("bollards", l.bollards, false);
    if (!l.parked.empty()) {
        json a = json::array();
        for (auto& c : l.parked) {
            json e = json::array({num(c.x), num(c.z), num(c.yaw)});
            // Written only when set, since an empty name is not among the models and would be
            // refused on reading.
            if (!c.model.empty())
                e.push_back(c.model);
            a.push_back(e);
        }
        doc.emplace_back("parked", a);
    }
    put("checkpoints", l.checkpoints, false);
    // The stopwatch has no minutes and stands alone; the reader wants exactly one entry for it and
    // two for the other kinds.
    if (l.clock == LevelDesc::Clock::Timer)
        doc.emplace_back("clock", json::array({"timer"}));
    else if (l.clock != LevelDesc::Clock::None)
        doc.emplace_back("clock", json::array({clockName(l.clock), l.minutes}));
    json route = json::array();
    for (auto& r : l.route) {
        json e = json::array({num(r.x), num(r.z), num(r.speed)});
        if (r.reverse)
            e.push_back("rev");
        route.push_back(e);
    }
    doc.emplace_back("route", route);
    // Zero stands for the default and lies outside the 1 to 10000 the reader takes, so it must not
    // be written.
    if (l.award > 0)
        doc.emplace_back("award", l.award);
    // Joined by hand to get one key a line with each value kept compact. JSON allows no comma
    // after the last entry, hence the test on i + 1.
    std::string out = "{\n";
    for (size_t i = 0; i < doc.size(); ++i)
        out += " " + json(doc[i].first).dump() + ": " + doc[i].second.dump() +
               (i + 1 < doc.size() ? ",\n" : "\n");
    return out + "}\n";
}

eng::Result<LevelDesc> decodeLevel(std::string_view text) {
    using R = eng::Result<LevelDesc>;
    // Tested before parsing, so a text over 262144 bytes costs no parse.
    if (text.size() > LevelDesc::kMaxBytes)
        return R::failure("level file is " + std::to_string(text.size()) + " bytes, over the limit of " +
                          std::to_string(LevelDesc::kMaxBytes));
    eng::Result<json> parsed = eng::SceneFile::parseText(std::string(text), "level file");
    if (!parsed)
        return R::failure(parsed.error());
    const json& doc = *parsed;
    // The object test comes first because value() throws on anything else. A missing format gives
    // null, which differs from the expected text and is refused too.
    if (!doc.is_object() || doc.value("format", json()) != kFormat)
        return R::failure("not a level file (no \"format\": \"parking-level\")");
    const json version = doc.value("version", json());
    // The type is tested before get(), which would throw on a text. A version written as 1.0 is
    // refused, as it parses as a floating-point number.
    if (!version.is_number_integer() || version.get<long long>() != LevelDesc::kVersion)
        return R::failure("level file version " + version.dump() + " is not " +
                          std::to_string(LevelDesc::kVersion));

    Checker c;
    LevelDesc l;
    const json name = doc.value("name", json(""));
    if (!name.is_string() || name.get<std::string>().size() > LevelDesc::kMaxName)
        c.fail("name", "not a text of at most " + std::to_string(LevelDesc::kMaxName) + " bytes");
    else
        l.name = name.get<std::string>();
    // The bytes are read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be
    // negative and count as control characters. After a refused name l.name is still empty and the
    // loop does nothing.
    for (unsigned char ch : l.name)
        if (ch < 0x20 || ch == 0x7f)
            c.fail("name", "holds a control character");
    // Guards the two lookups below, since operator[] on a const json object is undefined for a
    // missing key.
    if (!doc.contains("spawn") || !doc.contains("bay"))
        c.fail("level", "needs a spawn and a bay");
    if (c.ok()) {
        l.spawn = c.point(doc["spawn"], "spawn", true);
        l.bay = c.point(doc["bay"], "bay", true);
    }
    // These need no ok() test of their own, because list() gives null once an error is held.
    l.cones = c.points(doc, "cones", false, LevelDesc::kMaxObjects);
    l.barriers = c.points(doc, "barriers", true, LevelDesc::kMaxObjects);
    l.bollards = c.points(doc, "bollards", false, LevelDesc::kMaxObjects);
    l.checkpoints = c.points(doc, "checkpoints", false, LevelDesc::kMaxCheckpoints);
    if (const json* parked = c.list(doc, "parked", LevelDesc::kMaxObjects)) {
        for (size_t i = 0; i < parked->size() && c.ok(); ++i) {
            const json& e = (*parked)[i];
            std::string where = "parked[" + std::to_string(i) + "]";
            LevelParkedCar car;
            if (!e.is_array() || e.size() < 3 || e.size() > 4) {
                c.fail(where, "not [x, z, yaw] or [x, z, yaw, model]");
                break;
            }
            car.x = c.coordinate(e[0], where + " x");
            car.z = c.coordinate(e[1], where + " z");
            car.yaw = c.yaw(e[2], where + " yaw");
            if (e.size() == 4) {
                const auto& models = levelCarModels();
                // The type test must come first, as get() throws when the entry is not a text.
                if (!e[3].is_string() ||
                    std::find(models.begin(), models.end(), e[3].get<std::string>()) == models.end())
                    c.fail(where, "names no car model of ours");
                else
                    car.model = e[3].get<std::string>();
            }
            l.parked.push_back(car);
        }
    }
    if (doc.contains("clock") && c.ok()) {
        const json& k = doc["clock"];
        // Anything but a list that starts with a text matches neither branch below and is refused.
        // The size belongs to the match, so ["timer", 5] and ["limit"] fail as well.
        std::string kind = k.is_array() && !k.empty() && k[0].is_string() ? k[0].get<std::string>() : "";
        if (kind == "timer" && k.size() == 1) {
            l.clock = LevelDesc::Clock::Timer;
        } else if ((kind == "limit" || kind == "timedown") && k.size() == 2) {
            l.clock = kind == "limit" ? LevelDesc::Clock::Limit : LevelDesc::Clock::TimeDown;
            l.minutes = int(c.number(k[1], "clock minutes", 0, 30));
            // number() lets 2.5 through and the cast has already cut it to 2, so the type is
            // tested to refuse the file instead of rounding.
            if (c.ok() && !k[1].is_number_integer())
                c.fail("clock minutes", "not a whole number");
        } else {
            c.fail("clock", "not [\"limit\", M], [\"timedown\", M] or [\"timer\"]");
        }
    }
    if (const json* route = c.list(doc, "route", LevelDesc::kMaxObjects)) {
        for (size_t i = 0; i < route->size() && c.ok(); ++i) {
            const json& e = (*route)[i];
            std::string where = "route[" + std::to_string(i) + "]";
            if (!e.is_array() || e.size() < 3 || e.size() > 4) {
                c.fail(where, "not [x, z, speed] or [x, z, speed, \"rev\"]");
                break;
            }
            LevelRoutePoint p;
            p.x = c.coordinate(e[0], where + " x");
            p.z = c.coordinate(e[1], where + " z");
            // The lower bound of 0.5 keeps a route point from having no speed at all.
            p.speed = c.number(e[2], where + " speed", 0.5f, 15);
            if (e.size() == 4) {
                // Comparing json with a text is simply unequal for other types and does not throw.
                // Setting reverse after a failure does no harm, as the level is then dropped.
                if (e[3] != "rev")
                    c.fail(where, "the fourth entry may only be \"rev\"");
                p.reverse = true;
            }
            l.route.push_back(p);
        }
    }
    // Leaving the key out is the only way to ask for the default, since a written 0 is out of
    // range.
    if (doc.contains("award") && c.ok()) {
        l.award = int(c.number(doc["award"], "award", 1, 10000));
        if (c.ok() && !doc["award"].is_number_integer())
            c.fail("award", "not a whole number");
    }
    // The one exit for errors found by the Checker. l may be half filled here, so it must not be
    // returned before this test.
    if (!c.ok())
        return R::failure("level file refused: " + c.error);
    return l;
}

} // namespace parking

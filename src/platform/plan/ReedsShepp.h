#pragma once
// Shortest paths for a car that turns no tighter than a radius and may drive
// both ways, made of at most five arcs and straights with cusps between them.
#include <vector>

#include "platform/plan/Pose2.h"

namespace eng::plan {

struct RsSegment {
    char kind = 'S';   // 'L' left arc, 'R' right arc, 'S' straight
    double length = 0; // metres, negative when driven backwards
};

struct RsPath {
    RsSegment segments[5];
    int count = 0;
    double length() const;
    int cusps() const;
    // Metres driven, backwards ones weighted, plus a price per cusp.
    double cost(double reverseCost, double switchCost) const;
};

// Every candidate from `from` to `to` at turning radius `radius`, each checked
// to end at `to`, shortest first.
std::vector<RsPath> reedsSheppPaths(const Pose2& from, const Pose2& to, double radius);

// The cheapest candidate's cost(), without building the paths; infinite
// when none lands.
double reedsSheppCost(const Pose2& from, const Pose2& to, double radius, double reverseCost,
                      double switchCost);

// Where driving `distance` metres along `seg` (sign ignored; the segment's own
// sign gives the direction) from `p` ends.
Pose2 advance(const Pose2& p, const RsSegment& seg, double distance, double radius);

// Poses every `step` metres along `path` from `from`, the end and every cusp included.
std::vector<PathPoint> samplePath(const Pose2& from, const RsPath& path, double radius, double step);

} // namespace eng::plan

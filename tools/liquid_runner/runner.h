// Headless play of one level: load, apply a scripted build plan, step, report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "liquid/core/Gameplay.h"

namespace runner {

struct PlanStep {
  float time = 0;      // game seconds; 0 = before Start
  std::string action;  // place, upgrade, downgrade, sell
  int kind = 0;
  float x = 0, y = 0;  // level-image pixels
  float angle = 0;     // degrees (place)
};

struct Description {
  std::vector<PlanStep> plan;
};

// Reads the plan lines of a level description ("plan <t> <action> ..."); false on a bad line.
bool readPlan(const std::filesystem::path& description, std::vector<PlanStep>& plan, std::string& error);

// Applies one plan step at once: "place" builds the kind at the point; the others act on the
// building nearest to it (within 8 pixels). Returns the slot placed (place), 0 for the other
// actions, -1 when the step was refused.
int applyStep(Gameplay& g, const PlanStep& step);

struct Result {
  bool loaded = false;
  int verdict = 0;      // 1 won, 0 / -1 / -2 lost (level flow's verdicts)
  bool finished = false;  // the level reached its end
  int lives = 0, money = 0, liquid = 0, particles = 0;
  float seconds = 0;
  int planFailures = 0;  // plan steps that were refused
  int cues[40] = {};     // sound cues played (6 a drop left the world, 11 a drop reached the exit)
};

// What a plan spends: each "place" costs its kind's level-1 price, each "upgrade" the price of the
// next level of the structure the plan built nearest to it (within 8 pixels). Steps the tables
// cannot price cost 0.
std::vector<int> stepCosts(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan);
int planCost(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan);

// The plan without its most valuable structure: the placement whose price plus the upgrades made
// on it is highest (the first of equals), together with those upgrades.
std::vector<PlanStep> withoutMostValuable(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan);

// The plan as a player with less money would build it: the steps in order for as long as their
// running cost stays within `fraction` of the whole plan's cost.
std::vector<PlanStep> withSpending(const ObjectTemplate& kinds, const std::vector<PlanStep>& plan, double fraction);

// The plans a new player tries first, to measure how hard a level is: the cheapest allowed
// structure that destroys drops (heats, burns or absorbs them), as many as the money and the
// level's limit allow, placed just above each exit, or where each source's stream first lands on
// the terrain below it, each lifted until the game accepts it there. Empty when the level cannot be
// loaded or allows no such structure.
enum class NaivePlan { OverExits, WhereStreamsLand };
std::vector<PlanStep> naivePlan(const std::filesystem::path& resources, int zone, int level, NaivePlan kind);

// Plays level zone-level for at most `seconds` of game time. verbose prints one line a second.
// stopWhenLost ends the play as soon as the lives run out, as a finished loss: lives never come
// back, so the outcome is settled, and a caller that needs only the outcome saves the rest.
Result play(const std::filesystem::path& resources, int zone, int level, const std::vector<PlanStep>& plan,
            float seconds, bool verbose, unsigned seed = 1, bool stopWhenLost = false);

}  // namespace runner

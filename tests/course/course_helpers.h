// Loading fixture courses for the tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "course/level.h"
#include "tests/course/course_fixture.h"
#include "tests/course/fake_view.h"
#include "tests/support/test_support.h"

namespace coursetest {

// The static local's initialiser runs once, on first call, so the tree models are written a single
// time and every later call returns the same directory.
inline std::filesystem::path treeDir() {
  static const std::filesystem::path dir = [] {
    auto d = testsupport::freshDir("course-trees");
    coursefixture::writeTreeModels(d);
    return d;
  }();
  return dir;
}

// Only sender, course, level and the tree-model resolver are set; a model name with no written
// file resolves to an empty path, not to a path that does not exist.
inline LevelLoadRequest request(CourseView* view, int course = 1, int hole = 1) {
  LevelLoadRequest r;
  r.sender = view;
  r.course = course;
  r.level = hole;
  r.treeModelPath = [](std::string_view name) {
    auto p = treeDir() / (std::string(name) + ".txt");
    return std::filesystem::exists(p) ? p : std::filesystem::path();
  };
  return r;
}

inline bool load(level& course, const coursefixture::CourseSpec& spec, LevelLoadRequest r) {
  const std::string bytes = coursefixture::courseBytes(spec);
  return course.loadLevelData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "fixture.bin", r);
}

// Wide specs are loaded as course 27, as the wide and oversized tests do; a failed load only fails
// the EXPECT, and the course object is returned either way.
inline std::unique_ptr<level> loaded(const coursefixture::CourseSpec& spec, CourseView* view) {
  auto course = std::make_unique<level>();
  EXPECT_TRUE(load(*course, spec, request(view, spec.wide ? 27 : 1)));
  return course;
}

// The plain mean of the three vertices, used as a point that lies inside the triangle.
inline VECTOR centroid(const tagTRIANGLE& t) {
  return ZvVector((t.vertex[0].x + t.vertex[1].x + t.vertex[2].x) / 3, (t.vertex[0].y + t.vertex[1].y + t.vertex[2].y) / 3,
                  (t.vertex[0].z + t.vertex[1].z + t.vertex[2].z) / 3);
}

}  // namespace coursetest

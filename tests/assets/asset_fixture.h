// A fresh resource folder per test, with helpers to write model files into it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/support/test_support.h"

class ResourceFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = testsupport::freshDir(std::string(info->test_suite_name()) + "_" + info->name());
    resources_.emplace("TARNWICK_RESOURCES", dir_.string());
  }
  void TearDown() override { resources_.reset(); }

  std::string put(const std::string& name, const std::string& text) {
    return testsupport::writeFile(dir_ / name, text).string();
  }

  std::filesystem::path dir_;
  std::optional<testsupport::ScopedEnv> resources_;
};

// Captures what a call writes to standard error.
inline std::string stderrOf(const std::function<void()>& f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

/*
 * Keeps settings as a map of typed values, guarded by mutex_; registered defaults are consulted
 * only for keys that have no stored value. Each call that really changes the map increments
 * generation_. synchronize compares that counter with the one last written, so an unchanged store
 * is never rewritten. It turns the map into JSON while holding mutex_, then writes to disk under
 * writeMutex_ alone, so readers are not held up by the disk. load runs once, from the constructor,
 * before the store is shared. A file it cannot use is set aside and the reason kept.
 */
#include "platform/user_defaults.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/paths.h"

namespace platform {

namespace {

using Json = nlohmann::json;

// A string converts by its leading number: "2.5x" gives 2.5 and "abc" gives 0.0.
double toDouble(const UserDefaults::Value& v) {
  struct Visitor {
    double operator()(bool b) const { return b ? 1.0 : 0.0; }
    double operator()(std::int64_t i) const { return static_cast<double>(i); }
    double operator()(double d) const { return d; }
    double operator()(const std::string& s) const { return std::strtod(s.c_str(), nullptr); }
  };
  return std::visit(Visitor{}, v);
}

std::int64_t toInteger(const UserDefaults::Value& v) {
  struct Visitor {
    std::int64_t operator()(bool b) const { return b ? 1 : 0; }
    std::int64_t operator()(std::int64_t i) const { return i; }
    // Non-finite values read as 0, and large ones saturate. 9.2e18 lies just under 2^63 (about
    // 9.22e18), so the cast that follows never overflows; 1e19 gives the int64 maximum.
    std::int64_t operator()(double d) const {
      if (!std::isfinite(d)) return 0;
      if (d >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
      if (d <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    std::int64_t operator()(const std::string& s) const {
      return operator()(std::strtod(s.c_str(), nullptr));
    }
  };
  return std::visit(Visitor{}, v);
}

// integerForKey answers int, so a stored 5000000000 reads as 2147483647 rather than wrapping.
int clampToInt(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string toText(const UserDefaults::Value& v) {
  struct Visitor {
    std::string operator()(bool b) const { return b ? "1" : "0"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    // Doubles go through JSON's number formatting, so 0.5 reads back as "0.5", not "0.500000".
    std::string operator()(double d) const { return Json(d).dump(); }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(Visitor{}, v);
}

Json toJson(const UserDefaults::Value& v) {
  return std::visit([](const auto& x) { return Json(x); }, v);
}

}  // namespace

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

UserDefaults::~UserDefaults() { synchronize(); }

// A function-local static: built on the first call and destroyed at exit, when its destructor
// writes any pending changes.
UserDefaults& UserDefaults::standard() {
  static UserDefaults store(configDir(Game::Tarnwick) / "UserDefaults.json");
  return store;
}

void UserDefaults::load() {
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) return;

  std::string bytes;
  std::string problem;
  Json doc;
  if (!readWholeFile(file_, bytes)) {
    problem = "it cannot be read";
  } else {
    // With exceptions turned off, malformed text yields a discarded value instead of throwing.
    doc = Json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) problem = "it is not valid JSON";
    else if (!doc.is_object()) problem = "it does not hold a table of keys";
  }
  if (problem.empty()) {
    for (auto it = doc.begin(); it != doc.end(); ++it) {
      const Json& v = it.value();
      // Integers are tested before other numbers, so 3 stays an integer and 3.5 becomes a double.
      if (v.is_boolean()) values_.emplace(it.key(), v.get<bool>());
      else if (v.is_number_integer()) values_.emplace(it.key(), v.get<std::int64_t>());
      else if (v.is_number()) values_.emplace(it.key(), v.get<double>());
      else if (v.is_string()) values_.emplace(it.key(), v.get<std::string>());
      else logLine("User defaults: ignored key \"%s\" of %s (not a number, flag or text)",
                   it.key().c_str(), file_.c_str());
    }
    return;
  }

  values_.clear();
  unusable_ = problem;
  // The unusable file is moved out of the way, so a later write does not replace what it held.
  // setAside_ stays empty when the move fails.
  setAside_ = setAside(file_);
  if (setAside_.empty()) {
    logLine("User defaults: %s is unusable (%s) and could not be moved aside; starting from defaults",
            file_.c_str(), problem.c_str());
  } else {
    logLine("User defaults: %s is unusable (%s); kept it as %s and started from defaults",
            file_.c_str(), problem.c_str(), setAside_.c_str());
  }
}

// Stored values shadow registered ones. A key found in neither gives nullptr, which every getter
// turns into its zero value.
const UserDefaults::Value* UserDefaults::find(std::string_view key) const {
  if (auto it = values_.find(key); it != values_.end()) return &it->second;
  if (auto it = registered_.find(key); it != registered_.end()) return &it->second;
  return nullptr;
}

int UserDefaults::integerForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* v = find(key);
  return v ? clampToInt(toInteger(*v)) : 0;
}

float UserDefaults::floatForKey(std::string_view key) const {
  // The lock is taken inside doubleForKey; the narrowing to float happens after it is released.
  return static_cast<float>(doubleForKey(key));
}

double UserDefaults::doubleForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* v = find(key);
  return v ? toDouble(*v) : 0.0;
}

bool UserDefaults::boolForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* v = find(key);
  if (v == nullptr) return false;
  // A string is true when it starts with Y, y, T or t, or holds a nonzero leading number: "yes"
  // and "2" are true, while "no", "0" and "" are false.
  if (const auto* s = std::get_if<std::string>(v)) {
    return !s->empty() && (s->front() == 'Y' || s->front() == 'y' || s->front() == 'T' ||
                           s->front() == 't' || std::strtod(s->c_str(), nullptr) != 0.0);
  }
  return toDouble(*v) != 0.0;
}

std::string UserDefaults::stringForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* v = find(key);
  return v ? toText(*v) : std::string();
}

bool UserDefaults::hasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return find(key) != nullptr;
}

void UserDefaults::set(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else if (it->second == value) {
    return;
  } else {
    it->second = std::move(value);
  }
  ++generation_;
}

void UserDefaults::setInteger(std::string_view key, std::int64_t value) { set(key, value); }
void UserDefaults::setFloat(std::string_view key, float value) { set(key, static_cast<double>(value)); }
void UserDefaults::setDouble(std::string_view key, double value) { set(key, value); }
void UserDefaults::setBool(std::string_view key, bool value) { set(key, value); }
void UserDefaults::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }

void UserDefaults::removeObjectForKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  if (auto it = values_.find(key); it != values_.end()) {
    values_.erase(it);
    ++generation_;
  }
}

void UserDefaults::registerDefault(std::string_view key, Value value) {
  std::lock_guard lock(mutex_);
  // Defaults live only in registered_, so they are never written to the file, and removing a
  // stored key exposes the default again.
  registered_.insert_or_assign(std::string(key), std::move(value));
}

size_t UserDefaults::size() const {
  std::lock_guard lock(mutex_);
  // Counts stored keys only; registered defaults are not included.
  return values_.size();
}

bool UserDefaults::synchronize() {
  // writeMutex_ keeps two synchronize calls from writing at once. Because the generation is copied
  // before the write, a setter that runs during the disk write leaves generation_ ahead of
  // writtenGeneration_, and the next call writes again.
  std::lock_guard writeLock(writeMutex_);
  std::string text;
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    if (generation_ == writtenGeneration_) return true;
    generation = generation_;
    Json doc = Json::object();
    for (const auto& [key, value] : values_) doc[key] = toJson(value);
    // Invalid UTF-8 in a stored string is written replaced rather than failing the whole write.
    text = doc.dump(1, '\t', false, Json::error_handler_t::replace);
    text += '\n';
  }
  std::string error;
  if (!writeFileAtomically(file_, text, &error)) {
    logLine("User defaults: could not be saved (%s)", error.c_str());
    std::lock_guard lock(mutex_);
    // An empty reason is given a text, so lastWriteError is never empty after a failure.
    lastWriteError_ = error.empty() ? std::string("the file could not be written") : error;
    return false;
  }
  std::lock_guard lock(mutex_);
  writtenGeneration_ = generation;
  lastWriteError_.clear();
  return true;
}

std::string UserDefaults::lastWriteError() const {
  std::lock_guard lock(mutex_);
  return lastWriteError_;
}

std::filesystem::path UserDefaults::keepKeysAside(std::string_view prefix, std::string_view label,
                                                  std::string* error) const {
  std::string text;
  {
    std::lock_guard lock(mutex_);
    Json doc = Json::object();
    // Keys sharing a prefix sit together in the ordered map, so starting at lower_bound and
    // walking while starts_with holds visits exactly those keys. An empty prefix copies every
    // stored key; registered defaults are never included.
    for (auto it = values_.lower_bound(prefix); it != values_.end() && it->first.starts_with(prefix); ++it)
      doc[it->first] = toJson(it->second);
    text = doc.dump(1, '\t', false, Json::error_handler_t::replace);
    text += '\n';
  }
  const std::string stamp = fileTimeStamp();
  std::error_code ec;
  // Up to 100 names are tried: the bare stamp, then -1 to -99. A name that already exists is
  // skipped, so an earlier copy is never overwritten.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = file_.filename().string() + "." + std::string(label) + "-" + stamp;
    if (attempt > 0) name += "-" + std::to_string(attempt);
    const auto target = file_.parent_path() / name;
    if (std::filesystem::exists(target, ec)) continue;
    if (!writeFileAtomically(target, text, error)) return {};
    return target;
  }
  if (error) *error = "no free name beside the store";
  return {};
}

}  // namespace platform

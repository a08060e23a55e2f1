// The golf game's user defaults: a typed key-value store kept in memory and written to one
// human-readable file (JSON) in a single batch.
//
// A missing key reads as 0, 0.0, false or the empty string. Values convert on reading the way a
// player's settings are expected to: a number read as a string gives its text, a string read as
// a number gives its leading number. All operations are safe from several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class UserDefaults {
 public:
  using Value = std::variant<bool, std::int64_t, double, std::string>;

  // Loads `file` when it exists. A file that cannot be read or parsed is set aside (renamed,
  // never deleted), reported once on the console, and the store starts empty.
  explicit UserDefaults(std::filesystem::path file);
  ~UserDefaults();  // writes pending changes

  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  // The golf game's store: configDir(Tarnwick)/"UserDefaults.json". Written at exit.
  static UserDefaults& standard();

  int integerForKey(std::string_view key) const;
  float floatForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  bool boolForKey(std::string_view key) const;
  std::string stringForKey(std::string_view key) const;
  bool hasKey(std::string_view key) const;

  void setInteger(std::string_view key, std::int64_t value);
  void setFloat(std::string_view key, float value);
  void setDouble(std::string_view key, double value);
  void setBool(std::string_view key, bool value);
  void setString(std::string_view key, std::string_view value);
  void removeObjectForKey(std::string_view key);

  // Values answered for keys that were never set; they are not written to the file.
  void registerDefault(std::string_view key, Value value);

  // Writes all values to the file when anything changed since the last write: the file is
  // replaced atomically, so a crash leaves either the old or the new file. Returns false (and
  // logs the reason) when the write failed; the values stay in memory and a later call retries.
  bool synchronize();

  // Why the last write failed ("Permission denied", "No space left on device"), or empty when
  // it succeeded.
  std::string lastWriteError() const;

  // Writes a copy of every key that begins with `prefix` to a file of the store's own form beside
  // it, named "<store>.<label>-<YYYYmmdd-HHMMSS>" (with a counter when that exists), so that a
  // record the game will not use is kept rather than overwritten. Returns the file written, or an
  // empty path (with the reason in *error) when it could not be written.
  std::filesystem::path keepKeysAside(std::string_view prefix, std::string_view label,
                                      std::string* error = nullptr) const;

  const std::filesystem::path& path() const { return file_; }
  size_t size() const;
  // Where a corrupt file was moved at load, or empty.
  const std::filesystem::path& setAsidePath() const { return setAside_; }
  // Why the file was not used at load ("it is not valid JSON"...), or empty when it was.
  const std::string& unusableReason() const { return unusable_; }

 private:
  const Value* find(std::string_view key) const;  // caller holds mutex_
  void set(std::string_view key, Value value);
  void load();

  std::filesystem::path file_;
  std::filesystem::path setAside_;
  std::string unusable_;
  mutable std::mutex mutex_;
  std::mutex writeMutex_;
  std::map<std::string, Value, std::less<>> values_;
  std::map<std::string, Value, std::less<>> registered_;
  std::uint64_t generation_ = 0;
  std::uint64_t writtenGeneration_ = 0;
  std::string lastWriteError_;
};

}  // namespace platform

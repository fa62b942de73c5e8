#include "engine/Prefs.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/FileIO.h"
#include "engine/Log.h"

// File form: one JSON object, keys sorted, two-space indent, e.g.
//   {
//     "Cashier": 1,
//     "Volume": 0.5,
//     "UserID": "abc"
//   }
// Integers are written without a fraction; floats always carry a fraction or an exponent
// (1.0f is written "1.0"), so a value reads back as the kind it was stored as. Floats use the
// shortest text that reads back to the same float.

namespace engine {

namespace {

constexpr const char* kFileName = "prefs.json";

// Same kind and same value; floats by bits so that -0.0 replaces 0.0.
bool SameValue(const std::variant<int32_t, float, std::string>& a,
               const std::variant<int32_t, float, std::string>& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

bool IsValidUtf8(std::string_view text) {
  try {
    (void)Json(std::string(text)).dump();
    return true;
  } catch (const Json::type_error&) {
    return false;
  }
}

// "LINE:COLUMN" of the first character that is not JSON white space (where the top-level value
// starts), for a message about that value.
std::string TopLevelPlace(std::string_view text) {
  size_t line = 1, column = 1;
  for (char c : text) {
    if (c == '\n') {
      ++line;
      column = 1;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      ++column;
    } else {
      break;
    }
  }
  return std::to_string(line) + ":" + std::to_string(column);
}

void AppendFloat(std::string& out, float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string_view text(buffer, ec == std::errc() ? static_cast<size_t>(end - buffer) : 0);
  out += text;
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

}  // namespace

Prefs::Prefs(std::filesystem::path dataDir) {
  if (!dataDir.empty()) file_ = std::move(dataDir) / kFileName;
  Load();
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int32_t* v = std::get_if<int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(defaultValue);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("Preference key is not valid UTF-8; not stored");
    return;
  }
  Store(key, value);
}

void Prefs::SetFloat(std::string_view key, float value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("Preference key is not valid UTF-8; not stored");
    return;
  }
  if (!std::isfinite(value)) {
    Log::Warning("Preference \"" + std::string(key) + "\": a float that is not finite; not stored");
    return;
  }
  Store(key, value);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (!IsValidUtf8(key)) {
    Log::Warning("Preference key is not valid UTF-8; not stored");
    return;
  }
  if (!IsValidUtf8(value)) {
    Log::Warning("Preference \"" + std::string(key) + "\": text is not valid UTF-8; not stored");
    return;
  }
  Store(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Prefs::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end() && !fileStale_) return;
  if (it != values_.end()) values_.erase(it);
  Write();
}

void Prefs::DeleteAll() {
  if (values_.empty() && !fileStale_) return;
  values_.clear();
  Write();
}

void Prefs::Store(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // An unchanged value costs no write, unless the file still needs catching up.
    if (SameValue(it->second, value) && !fileStale_) return;
    it->second = std::move(value);
  }
  Write();
}

// Reads the file once. A missing file is a first start. A file that cannot be read or parsed
// (numbers out of range and nesting too deep included), or that holds no object, is renamed
// aside as prefs.json.broken, older copies shifting to .broken.1 ... .broken.4 (so that the next
// write does not destroy what a player might recover), and the preferences start empty. Members of
// a kind a preference cannot hold are skipped one by one.
void Prefs::Load() {
  if (file_.empty()) return;
  // A kill during a write leaves its temporary; the file beside it is the last whole version.
  if (RemoveStaleTemporary(file_))
    Log::Info("preferences: removed " + TemporaryPathOf(file_).string() +
              ", left by an interrupted write");
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(file_, ec))) return;

  const std::string fileName = file_.string();
  auto setAside = [&](const std::string& reason) {
    if (auto aside = KeepAside(file_))
      Log::Warning(reason + "; kept aside as " + aside->string() + ", preferences start empty");
    else
      Log::Warning(reason + "; could not be kept aside, preferences start empty");
  };

  Result<std::string> text = ReadTextFile(file_);
  if (!text) return setAside(text.error());
  Result<Json> json = ParseJson(*text, fileName);
  if (!json) return setAside(json.error());
  if (!json->is_object()) {
    return setAside(fileName + ":" + TopLevelPlace(*text) +
                    ": expected an object of preference keys, found " + json->type_name());
  }

  for (const auto& item : json->items()) {
    // Named copies, not a structured binding: the lambda below captures the key.
    const std::string& key = item.key();
    const Json& member = item.value();
    auto skip = [&](const std::string& why) {
      Log::Warning(fileName + ": preference \"" + key + "\": " + why + "; skipped");
      fileStale_ = true;
    };
    if (member.is_number_unsigned()) {
      const auto v = member.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        skip("integer out of the 32-bit range");
      else
        values_.insert_or_assign(key, static_cast<int32_t>(v));
    } else if (member.is_number_integer()) {
      const auto v = member.get<int64_t>();
      if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        skip("integer out of the 32-bit range");
      else
        values_.insert_or_assign(key, static_cast<int32_t>(v));
    } else if (member.is_number_float()) {
      const auto v = member.get<double>();
      // At or beyond FLT_MAX + half an ulp the float would round to infinity.
      if (!std::isfinite(v) || std::fabs(v) >= 0x1.ffffffp127)
        skip("float out of range");
      else
        values_.insert_or_assign(key, static_cast<float>(v));
    } else if (member.is_string()) {
      values_.insert_or_assign(key, member.get<std::string>());
    } else {
      const std::string kind = member.type_name();
      skip("holds " + std::string(kind[0] == 'a' || kind[0] == 'o' ? "an " : "a ") + kind +
           ", not an integer, float or text");
    }
  }
}

// Rewrites the whole file; a failure is logged once and the values in memory stay as they are.
void Prefs::Write() {
  if (file_.empty()) return;
  std::string text = "{";
  bool first = true;
  for (const auto& [key, value] : values_) {
    text += first ? "\n  " : ",\n  ";
    first = false;
    text += Json(key).dump();
    text += ": ";
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
      text += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&value)) {
      AppendFloat(text, *f);
    } else {
      text += Json(std::get<std::string>(value)).dump();
    }
  }
  text += first ? "}\n" : "\n}\n";

  if (Status written = WriteFileAtomic(file_, text); !written) {
    Log::Error("Preferences not saved: " + written.error());
    fileStale_ = true;
    return;
  }
  fileStale_ = false;
}

}  // namespace engine

/*
 * Turns a simulator INI file into SimSettings: the main section sets the time scale and interrupt
 * lines, and each section whose name begins with "board" in any case adds one BoardConfig in file
 * order. A Reader binds the path, the parsed document and an optional message list; its typed
 * getters return nothing for an absent key and, for a bad value, also record one message naming
 * the value that stays. A missing file yields DefaultSimSettings silently, and a file without
 * board sections keeps its main-section values but gets the two default boards.
 */
#include "sim/sim_settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/ini_file.h"

namespace tvx::sim {

namespace {

constexpr const char* kMainSection = "Simulator";
constexpr const char* kTruthPrefix = "Truth.";

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  // Strips spaces and tabs only; an all-blank string gives an empty one.
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::optional<long> ParseInt(const std::string& text, long lo, long hi) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // Base 0 also reads a leading 0 as octal, so "010" is 8 while "0x220" is 544.
  long v = std::strtol(text.c_str(), &end, 0);  // 0x... for addresses
  // Refuses overflow, trailing text including trailing blanks, and values outside lo..hi.
  if (errno || *end || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<double> ParseReal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  // Infinite and NaN results are refused along with trailing text.
  if (errno || *end || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Holds references only, so it must not outlive the path, document or message list it was built
// with.
class Reader {
 public:
  Reader(const std::string& path, const plat::IniDocument& doc, std::vector<std::string>* messages)
      : path_(path), doc_(doc), messages_(messages) {}

  // The value of a key, if present; a bad one is reported and gives none.
  std::optional<long> Int(const std::string& section, const std::string& key, long lo, long hi,
                          const std::string& fallback) {
    auto text = doc_.Value(section, key);
    // An absent key is silent; the fallback text appears only in a message.
    if (!text) return std::nullopt;
    auto v = ParseInt(*text, lo, hi);
    if (!v) Bad(section, key, *text, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi), fallback);
    return v;
  }

  std::optional<double> Positive(const std::string& section, const std::string& key, const std::string& fallback) {
    auto text = doc_.Value(section, key);
    if (!text) return std::nullopt;
    auto v = ParseReal(*text);
    // Zero counts as bad here.
    if (!v || *v <= 0) {
      Bad(section, key, *text, "a positive number", fallback);
      return std::nullopt;
    }
    return v;
  }

  std::optional<double> Real(const std::string& section, const std::string& key, double lo, double hi,
                             const std::string& wanted, const std::string& fallback) {
    auto text = doc_.Value(section, key);
    if (!text) return std::nullopt;
    auto v = ParseReal(*text);
    if (!v || *v < lo || *v > hi) {
      Bad(section, key, *text, wanted, fallback);
      return std::nullopt;
    }
    return v;
  }

  std::optional<bool> Flag(const std::string& section, const std::string& key) {
    // Only 0 and 1 pass; 2 is reported as out of range.
    auto v = Int(section, key, 0, 1, "0");
    if (!v) return std::nullopt;
    return *v == 1;
  }

  void Bad(const std::string& section, const std::string& key, const std::string& text, const std::string& wanted,
           const std::string& fallback) {
    // Without a message list bad values are still refused, just not reported.
    if (!messages_) return;
    messages_->push_back(path_ + ": [" + section + "] " + key + "=" + text + ": expected " + wanted +
                         "; using " + fallback);
  }

  const plat::IniDocument& doc() const { return doc_; }

 private:
  const std::string& path_;
  const plat::IniDocument& doc_;
  std::vector<std::string>* messages_;
};

void ReadMain(Reader& r, SimSettings* s) {
  if (auto v = r.Positive(kMainSection, "TimeScale", "1")) s->time_scale = *v;
  auto lines = r.doc().Value(kMainSection, "IrqLines");
  if (!lines) return;
  std::vector<int> parsed;
  std::stringstream in(*lines);
  std::string item;
  bool ok = true;
  while (std::getline(in, item, ',')) {
    // Items are trimmed, so "5, 10,11" gives 5, 10 and 11; a trailing comma adds no item, but a
    // leading or doubled comma gives an empty item that fails.
    auto v = ParseInt(Trim(item), 0, 15);
    if (!v) ok = false;
    else parsed.push_back(int(*v));
  }
  // One bad item rejects the whole list and irq_lines stays as it was.
  if (!ok || parsed.empty() || parsed.size() > 4)
    r.Bad(kMainSection, "IrqLines", *lines, "one to four interrupt lines from 0 to 15, separated by commas", "5");
  else
    s->irq_lines = parsed;
}

void ReadCell(Reader& r, const std::string& section, CellConfig* cell) {
  static const char* const kKinds[] = {"resistor", "series_rc", "parallel_rc", "randles", "open"};
  if (auto kind = r.doc().Value(section, "Cell")) {
    // Matched in any case and stored lowercased.
    std::string v = Lower(*kind);
    if (std::find(std::begin(kKinds), std::end(kKinds), v) != std::end(kKinds)) cell->kind = v;
    else r.Bad(section, "Cell", *kind, "resistor, series_rc, parallel_rc, randles or open", "resistor");
  }
  constexpr double kBig = 1e15;
  // Bounds are inclusive; a value outside them leaves the field unchanged.
  if (auto v = r.Real(section, "Resistance", 1e-3, kBig, "ohms from 0.001 to 1e15", "1000")) cell->resistance = *v;
  if (auto v = r.Real(section, "Capacitance", 1e-15, 10, "farads from 1e-15 to 10", "1e-6")) cell->capacitance = *v;
  if (auto v = r.Real(section, "Ru", 0, kBig, "ohms from 0 to 1e15", "0")) cell->ru = *v;
  if (auto v = r.Real(section, "Warburg", 0, kBig, "ohm s^-1/2 from 0 to 1e15", "0")) cell->warburg = *v;
  if (auto v = r.Real(section, "Rce", 0, kBig, "ohms from 0 to 1e15", "0")) cell->r_ce = *v;
  if (auto v = r.Real(section, "Eoc", -10, 10, "volts from -10 to 10", "0")) cell->e_oc = *v;
}

BoardConfig ReadBoard(Reader& r, const std::string& section) {
  BoardConfig b;
  if (auto bus = r.doc().Value(section, "Bus")) {
    std::string v = Lower(*bus);
    if (v == "pci") b.bus = Bus::kPci;
    else if (v != "isa") r.Bad(section, "Bus", *bus, "ISA or PCI", "ISA");
  }
  bool pci = b.bus == Bus::kPci;
  // Model and serial defaults depend on the bus, which is why Bus is read first: PCI gets model 34
  // and serial 12345, otherwise model 32.
  b.model = pci ? 34 : 32;
  if (pci) b.serial = "12345";
  std::string model_default = std::to_string(b.model);
  if (auto v = r.Int(section, "Model", 0, 255, model_default)) b.model = int(*v);
  // Taken as written, unchecked.
  if (auto v = r.doc().Value(section, "Serial")) b.serial = *v;
  if (auto v = r.Int(section, "IoBase", 0, 0xFFF, "0x220")) b.io_base = uint16_t(*v);
  if (auto v = r.Int(section, "Selector", 0, 15, "1")) b.selector = int(*v);
  if (auto v = r.Int(section, "Irq", 0, 15, "5")) b.irq = int(*v);
  ReadCell(r, section, &b.cell);
  if (auto v = r.Real(section, "AdcNoise", 0, 1, "a noise level in volts rms from 0 to 1", "0")) b.adc_noise = *v;
  if (auto v = r.Int(section, "NoiseSeed", 0, 0x7FFFFFFF, "1")) b.noise_seed = uint64_t(*v);
  // Values outside 12..16 are reported by Int; 13 to 15 pass it and are reported here.
  if (auto v = r.Int(section, "DdsAmplitudeBits", 12, 16, "12")) {
    if (*v == 12 || *v == 16) b.dds_amplitude_bits = int(*v);
    else r.Bad(section, "DdsAmplitudeBits", std::to_string(*v), "12 or 16", "12");
  }
  if (auto v = r.Flag(section, "BusyStuck")) b.faults.busy_stuck = *v;
  if (auto v = r.Flag(section, "VpdNeverReady")) b.faults.vpd_never_ready = *v;
  if (auto v = r.Int(section, "VpdLatency", 0, 1000000, "3")) b.faults.vpd_latency_polls = int(*v);
  for (const auto& key : r.doc().KeyNames(section).value_or(std::vector<std::string>{})) {
    // Keys longer than the prefix whose first six characters match "Truth." in any case; the bare
    // prefix is skipped.
    if (key.size() <= std::string(kTruthPrefix).size() || Lower(key.substr(0, 6)) != Lower(kTruthPrefix)) continue;
    // A key with no value reads as empty and is reported.
    std::string text = r.doc().Value(section, key).value_or("");
    auto v = ParseReal(text);
    if (!v || std::fabs(*v) > 1.0) {
      r.Bad(section, key, text, "an offset in volts from -1 to 1", "0");
      continue;
    }
    std::string name = key.substr(6);
    // Uppercased, so Truth.vOff and Truth.VOFF share one entry.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    b.truths[name] = *v;
  }
  return b;
}

}  // namespace

SimSettings DefaultSimSettings() {
  SimSettings s;
  BoardConfig isa;
  isa.bus = Bus::kIsa;
  isa.model = 32;
  s.boards.push_back(isa);
  BoardConfig pci;
  pci.bus = Bus::kPci;
  pci.model = 34;
  pci.serial = "12345";
  s.boards.push_back(pci);
  return s;
}

SimSettings ReadSimSettings(const std::string& path, std::vector<std::string>* messages) {
  std::ifstream file(path, std::ios::binary);
  // A missing or unreadable file gives the defaults with no message.
  if (!file) return DefaultSimSettings();
  std::stringstream text;
  text << file.rdbuf();
  plat::IniDocument doc = plat::IniDocument::Parse(text.str());
  Reader reader(path, doc, messages);

  SimSettings s;
  ReadMain(reader, &s);
  for (const auto& section : doc.SectionNames()) {
    // The main section is skipped quietly; any other non-board section is reported.
    if (Lower(section).rfind("board", 0) != 0) {
      if (Lower(section) != Lower(kMainSection) && messages)
        messages->push_back(path + ": [" + section + "]: unknown section, ignored");
      continue;
    }
    s.boards.push_back(ReadBoard(reader, section));
  }
  // Only the boards fall back; time scale and interrupt lines read above are kept.
  if (s.boards.empty()) s.boards = DefaultSimSettings().boards;
  return s;
}

}  // namespace tvx::sim

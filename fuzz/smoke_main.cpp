// Runs a fuzz target in the sanitizer build, without libFuzzer (which needs clang): first every
// input of the seed corpus once, then random mutations of the seeds until the time is up. No
// coverage guides the mutations: this is the quick check CI runs; scripts/fuzz fuzzes for real.
// A sanitizer report, an uncaught exception or an input that runs too long ends the program with
// a failure, and the input that caused it is written to the artifact folder.
//
// Usage: fuzz_<name> [-seconds=N] [-seed=N] [-timeout=N] [-max_len=N] [-artifact_prefix=DIR/]
//                    <corpus folder or file>...
#include <sanitizer/common_interface_defs.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// The input being run, for the handlers that save it when the run dies.
const Bytes* g_current = nullptr;
std::string g_artifact_prefix = "./";

// Writes the current input beside the report; only async-signal-safe calls.
void SaveCurrentInput(const char* kind) {
  if (g_current == nullptr) return;
  char path[4096];
  std::snprintf(path, sizeof path, "%s%s-input", g_artifact_prefix.c_str(), kind);
  int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    size_t done = 0;
    while (done < g_current->size()) {
      const ssize_t n = ::write(fd, g_current->data() + done, g_current->size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    const char msg[] = "fuzz smoke: the input is saved as ";
    (void)!::write(2, msg, sizeof msg - 1);
    (void)!::write(2, path, std::strlen(path));
    (void)!::write(2, "\n", 1);
  }
}

// A number of seconds as libFuzzer reads its options, whatever the user's locale; `def` when
// the text is none.
double Seconds(const char* text, double def) {
  double v = def;
  const char* end = text + std::strlen(text);
  const auto r = std::from_chars(text, end, v);
  return r.ec == std::errc() && r.ptr == end ? v : def;
}

void OnSanitizerDeath() { SaveCurrentInput("crash"); }

void OnTimeout(int) {
  const char msg[] = "fuzz smoke: an input ran longer than the time-out\n";
  (void)!::write(2, msg, sizeof msg - 1);
  SaveCurrentInput("timeout");
  ::_exit(70);
}

void OnTerminate() {
  std::cerr << "fuzz smoke: uncaught exception";
  if (auto e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      std::cerr << ": " << x.what();
    } catch (...) {
      // no message to add: the type line above is all there is
    }
  }
  std::cerr << "\n";
  SaveCurrentInput("crash");
  ::_exit(71);
}

bool ReadFile(const fs::path& p, Bytes& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

void RunOne(const Bytes& input, unsigned timeout_seconds) {
  g_current = &input;
  if (timeout_seconds > 0) ::alarm(timeout_seconds);
  LLVMFuzzerTestOneInput(input.empty() ? nullptr : input.data(), input.size());
  if (timeout_seconds > 0) ::alarm(0);
  g_current = nullptr;
}

// One random change: the usual byte-level moves of a mutating fuzzer.
void Mutate(Bytes& b, const std::vector<Bytes>& seeds, size_t max_len, std::mt19937_64& rng) {
  static const uint8_t kSpecial[] = {0x00, 0xFF, 0x7F, 0x80, '\n', '\r', '"', '\'', '<', '>', '&',
                                     ';',  '=',  '{',  '}',  '[',  ']',  ',', '\\', '%', '0', '9'};
  auto pick = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(rng() % n); };
  switch (rng() % 7) {
    case 0:  // flip a bit
      if (!b.empty()) b[pick(b.size())] ^= static_cast<uint8_t>(1u << (rng() % 8));
      break;
    case 1:  // a random byte
      if (!b.empty()) b[pick(b.size())] = static_cast<uint8_t>(rng());
      break;
    case 2:  // insert a special byte
      if (b.size() < max_len) b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)),
                                       kSpecial[pick(sizeof kSpecial)]);
      break;
    case 3:  // delete a run
      if (!b.empty()) {
        const size_t at = pick(b.size());
        const size_t n = 1 + pick(std::min<size_t>(16, b.size() - at));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
      }
      break;
    case 4:  // repeat a run
      if (!b.empty() && b.size() < max_len) {
        const size_t at = pick(b.size());
        const size_t n = 1 + pick(std::min<size_t>(64, b.size() - at));
        Bytes run(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + n));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), run.begin(), run.end());
      }
      break;
    case 5:  // splice with another seed
      if (!seeds.empty()) {
        const Bytes& other = seeds[pick(seeds.size())];
        const size_t cut = pick(b.size() + 1);
        const size_t from = pick(other.size() + 1);
        b.resize(cut);
        b.insert(b.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
      }
      break;
    default:  // change a number-like byte
      if (!b.empty()) {
        uint8_t& c = b[pick(b.size())];
        c = static_cast<uint8_t>(c + (rng() % 2 ? 1 : -1));
      }
      break;
  }
  if (b.size() > max_len) b.resize(max_len);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5;
  unsigned timeout = 10;
  size_t max_len = 4096;
  uint64_t seed = std::random_device{}();
  std::vector<fs::path> corpus;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* name) -> const char* {
      const size_t n = std::strlen(name);
      return a.compare(0, n, name) == 0 ? a.c_str() + n : nullptr;
    };
    if (const char* v = value("-seconds=")) seconds = Seconds(v, seconds);
    else if (const char* v = value("-max_total_time=")) seconds = Seconds(v, seconds);
    else if (const char* v = value("-seed=")) seed = std::strtoull(v, nullptr, 10);
    else if (const char* v = value("-timeout=")) timeout = static_cast<unsigned>(std::atoi(v));
    else if (const char* v = value("-max_len=")) max_len = static_cast<size_t>(std::atoll(v));
    else if (const char* v = value("-artifact_prefix=")) g_artifact_prefix = v;
    else if (!a.empty() && a[0] == '-') {
      std::cerr << "fuzz smoke: unknown option " << a << "\n";
      return 2;
    } else corpus.emplace_back(a);
  }

  __sanitizer_set_death_callback(OnSanitizerDeath);
  std::set_terminate(OnTerminate);
  ::signal(SIGALRM, OnTimeout);
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);

  std::vector<Bytes> seeds;
  for (const fs::path& p : corpus) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> files;
      for (const auto& e : fs::directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());  // the same order on every machine
      for (const fs::path& f : files) {
        Bytes b;
        if (ReadFile(f, b)) seeds.push_back(std::move(b));
      }
    } else {
      Bytes b;
      if (!ReadFile(p, b)) {
        std::cerr << "fuzz smoke: cannot read " << p << "\n";
        return 2;
      }
      seeds.push_back(std::move(b));
    }
  }
  for (const Bytes& s : seeds) RunOne(s, timeout);
  if (seeds.empty()) seeds.emplace_back();

  std::mt19937_64 rng(seed);
  size_t runs = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  Bytes input;
  while (std::chrono::steady_clock::now() < end) {
    input = seeds[rng() % seeds.size()];
    const unsigned moves = 1 + static_cast<unsigned>(rng() % 4);
    for (unsigned m = 0; m < moves; ++m) Mutate(input, seeds, max_len, rng);
    RunOne(input, timeout);
    ++runs;
  }
  std::cout << "fuzz smoke: " << seeds.size() << " seeds and " << runs << " mutated inputs (seed " << seed
            << ") without a finding\n";
  return 0;
}

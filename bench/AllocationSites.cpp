#include "AllocationSites.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AllocationCounter.h"

namespace bench {

namespace {

constexpr int kFrames = 40;      // recorded per stack
constexpr int kSkip = 1;         // the hook itself; the counter's frames are left out at print
constexpr size_t kSlots = 8192;  // distinct stacks kept (a power of two)

struct Stack {
  std::array<void*, kFrames> frames{};
  int depth = 0;
  uint64_t hash = 0;
  uint64_t count = 0;
  uint64_t bytes = 0;
};

// One table for the process: the hook is a plain function.
Stack g_table[kSlots];
uint64_t g_others = 0;

void Record(std::size_t size) {
  void* frames[kFrames + kSkip];
  const int n = ::backtrace(frames, kFrames + kSkip);
  const int depth = std::max(n - kSkip, 0);
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < depth; ++i)
    h = (h ^ reinterpret_cast<uintptr_t>(frames[kSkip + i])) * 1099511628211ull;
  for (size_t probe = 0; probe < kSlots; ++probe) {
    Stack& s = g_table[(h + probe) & (kSlots - 1)];
    if (s.count == 0) {
      std::copy(frames + kSkip, frames + kSkip + depth, s.frames.begin());
      s.depth = depth;
      s.hash = h;
    } else if (s.hash != h || s.depth != depth ||
               !std::equal(frames + kSkip, frames + kSkip + depth, s.frames.begin())) {
      continue;
    }
    ++s.count;
    s.bytes += size;
    return;
  }
  ++g_others;
}

// "function at file:line" of one return address, by addr2line on the module that holds it.
std::string DescribeOnce(void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return "?";
  // A return address points past the call; one byte back names the call's line.
  const auto offset =
      reinterpret_cast<uintptr_t>(address) - 1 - reinterpret_cast<uintptr_t>(info.dli_fbase);
  char command[1024];
  std::snprintf(command, sizeof command, "addr2line -C -f -p -e '%s' 0x%lx 2>/dev/null",
                info.dli_fname, static_cast<unsigned long>(offset));
  std::string text;
  if (std::FILE* p = ::popen(command, "r")) {
    char line[1024];
    while (std::fgets(line, sizeof line, p)) text += line;
    ::pclose(p);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.empty() || text.find("??") == 0)
    text = std::string(info.dli_sname ? info.dli_sname : "?") + " in " + info.dli_fname;
  // Paths relative to the source tree read shorter.
  if (const size_t at = text.find(" at /"); at != std::string::npos)
    if (const size_t src = text.find("/engine/", at); src != std::string::npos)
      text.erase(at + 4, src + 1 - (at + 4));
  return text;
}

std::string Describe(void* address) {
  static std::map<void*, std::string> known;  // printing only, after the recording
  auto it = known.find(address);
  if (it == known.end()) it = known.emplace(address, DescribeOnce(address)).first;
  return it->second;
}

}  // namespace

AllocationSites::AllocationSites() {
  void* frames[4];
  (void)::backtrace(frames, 4);
  for (Stack& s : g_table) s = Stack{};
  g_others = 0;
}

AllocationSites::~AllocationSites() { Stop(); }

void AllocationSites::Listen() { SetAllocationHook(&Record); }
void AllocationSites::Stop() { SetAllocationHook(nullptr); }

void AllocationSites::Print(std::FILE* out, size_t top, size_t depth) const {
  std::vector<const Stack*> used;
  uint64_t total = g_others;
  for (const Stack& s : g_table)
    if (s.count) {
      used.push_back(&s);
      total += s.count;
    }
  std::sort(used.begin(), used.end(),
            [](const Stack* a, const Stack* b) { return a->count > b->count; });
  std::fprintf(out, "allocations recorded: %lu in %zu stacks (%lu beyond the table)\n",
               static_cast<unsigned long>(total), used.size(),
               static_cast<unsigned long>(g_others));
  for (size_t i = 0; i < used.size() && i < top; ++i) {
    const Stack& s = *used[i];
    std::fprintf(out, "\n#%zu: %lu allocations, %lu bytes\n", i + 1,
                 static_cast<unsigned long>(s.count), static_cast<unsigned long>(s.bytes));
    // The counter's own frames, up to operator new, say nothing.
    int first = 0;
    for (int f = 0; f < s.depth && f < 6; ++f)
      if (Describe(s.frames[static_cast<size_t>(f)]).find("operator new") != std::string::npos)
        first = f + 1;
    for (int f = first; f < s.depth && static_cast<size_t>(f - first) < depth; ++f)
      std::fprintf(out, "    %s\n", Describe(s.frames[static_cast<size_t>(f)]).c_str());
  }
  std::fflush(out);
}

}  // namespace bench

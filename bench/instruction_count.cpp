// A QEMU plugin that counts the guest instructions which a program executes between two system
// calls of its own, over all of its threads:
//
//   qemu-arm -plugin libluvolens_instruction_count.so,counts=FILE[,profile=FILE] program...
//
// The program opens and closes a phase with the system calls of bench/phase.h. Each close appends
// the instructions of that phase to the counts file, as a line of decimal digits, before the call
// returns, so the program can read its own figure.
//
// With profile=FILE, the plugin writes at exit how many instructions each translated block
// executed inside the phases that were opened with a first argument other than 0: one line per
// block, "OFFSET INSTRUCTIONS", where the offset in hexadecimal is the block's address less the
// open call's second argument (the program's own load address, say).
//
// The block's instructions count when it starts, so a block that faults midway counts whole.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string_view>

#include "bench/phase.h"

// The part of QEMU's plugin interface, version 1, that this plugin uses.
extern "C" {
using qemu_plugin_id_t = uint64_t;
struct qemu_info_t;
struct qemu_plugin_tb;

enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS };

using qemu_plugin_vcpu_tb_trans_cb_t = void (*)(qemu_plugin_id_t id, qemu_plugin_tb* block);
using qemu_plugin_vcpu_udata_cb_t = void (*)(unsigned int vcpuIndex, void* data);
using qemu_plugin_vcpu_syscall_cb_t = void (*)(qemu_plugin_id_t id, unsigned int vcpuIndex,
                                               int64_t number, uint64_t a1, uint64_t a2,
                                               uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6,
                                               uint64_t a7, uint64_t a8);
using qemu_plugin_udata_cb_t = void (*)(qemu_plugin_id_t id, void* data);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_cb(qemu_plugin_tb* block, qemu_plugin_vcpu_udata_cb_t cb,
                                          qemu_plugin_cb_flags flags, void* data);
size_t qemu_plugin_tb_n_insns(const qemu_plugin_tb* block);
uint64_t qemu_plugin_tb_vaddr(const qemu_plugin_tb* block);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_syscall_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* data);

__attribute__((visibility("default"))) extern const int qemu_plugin_version;
__attribute__((visibility("default"))) int qemu_plugin_install(qemu_plugin_id_t id,
                                                               const qemu_info_t* info, int argc,
                                                               char** argv);
}

const int qemu_plugin_version = 1;

namespace {

using luvolens::bench::kClosePhaseCall;
using luvolens::bench::kOpenPhaseCall;

// In user mode, every guest thread is a virtual processor of its own. Indexes beyond the last slot
// share it.
constexpr unsigned kThreadSlots = 512;

struct alignas(64) ThreadCount {
  std::atomic<uint64_t> instructions{0};
};

// One translation of a block. A block translated again gets another record.
struct Block {
  Block(uint64_t start, uint64_t instructions) : address(start), size(instructions) {}

  uint64_t address;
  uint64_t size;  // In instructions.
  std::atomic<uint64_t> profiled{0};
};

ThreadCount threadCounts[kThreadSlots];
FILE* countsFile = nullptr;
FILE* profileFile = nullptr;

std::mutex blocksMutex;
std::deque<Block> blocks;

// Of the open phase. Only the thread that opens and closes phases writes them.
uint64_t openedAt = 0;
uint64_t profileBase = 0;
std::atomic<bool> profiling{false};

uint64_t Total() {
  uint64_t total = 0;
  for (const ThreadCount& count : threadCounts)
    total += count.instructions.load(std::memory_order_relaxed);
  return total;
}

void OnBlock(unsigned vcpuIndex, void* data) {
  Block& block = *static_cast<Block*>(data);
  threadCounts[std::min(vcpuIndex, kThreadSlots - 1)].instructions.fetch_add(
      block.size, std::memory_order_relaxed);
  if (profiling.load(std::memory_order_relaxed))
    block.profiled.fetch_add(block.size, std::memory_order_relaxed);
}

void OnTranslation(qemu_plugin_id_t /*id*/, qemu_plugin_tb* translated) {
  const std::lock_guard lock(blocksMutex);
  Block& block =
      blocks.emplace_back(qemu_plugin_tb_vaddr(translated), qemu_plugin_tb_n_insns(translated));
  qemu_plugin_register_vcpu_tb_exec_cb(translated, OnBlock, QEMU_PLUGIN_CB_NO_REGS, &block);
}

void OnSystemCall(qemu_plugin_id_t /*id*/, unsigned /*vcpuIndex*/, int64_t number, uint64_t a1,
                  uint64_t a2, uint64_t /*a3*/, uint64_t /*a4*/, uint64_t /*a5*/, uint64_t /*a6*/,
                  uint64_t /*a7*/, uint64_t /*a8*/) {
  if (number == kOpenPhaseCall) {
    profileBase = a2;
    profiling.store(a1 != 0, std::memory_order_relaxed);
    openedAt = Total();
  } else if (number == kClosePhaseCall) {
    const uint64_t instructions = Total() - openedAt;
    profiling.store(false, std::memory_order_relaxed);
    std::fprintf(countsFile, "%llu\n", static_cast<unsigned long long>(instructions));
    std::fflush(countsFile);
  }
}

void OnExit(qemu_plugin_id_t /*id*/, void* /*data*/) {
  const std::lock_guard lock(blocksMutex);
  if (profileFile != nullptr) {
    std::map<uint64_t, uint64_t> byAddress;
    for (const Block& block : blocks) {
      const uint64_t profiled = block.profiled.load(std::memory_order_relaxed);
      if (profiled != 0) byAddress[block.address - profileBase] += profiled;
    }
    for (const auto& [offset, instructions] : byAddress)
      std::fprintf(profileFile, "%llx %llu\n", static_cast<unsigned long long>(offset),
                   static_cast<unsigned long long>(instructions));
    std::fclose(profileFile);
  }
  std::fclose(countsFile);
}

// The value of "name=value", or nullptr.
const char* ValueOf(std::string_view argument, std::string_view name) {
  if (!argument.starts_with(name) || argument.substr(name.size(), 1) != "=") return nullptr;
  return argument.data() + name.size() + 1;
}

}  // namespace

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* /*info*/, int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (const char* counts = ValueOf(argv[i], "counts")) {
      countsFile = std::fopen(counts, "w");
    } else if (const char* profile = ValueOf(argv[i], "profile")) {
      profileFile = std::fopen(profile, "w");
      if (profileFile == nullptr) return 1;
    } else {
      std::fprintf(stderr, "instruction count: unknown option %s\n", argv[i]);
      return 1;
    }
  }
  if (countsFile == nullptr) {
    std::fprintf(stderr, "instruction count: needs counts=FILE, a file that can be written\n");
    return 1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, OnTranslation);
  qemu_plugin_register_vcpu_syscall_cb(id, OnSystemCall);
  qemu_plugin_register_atexit_cb(id, OnExit, nullptr);
  return 0;
}

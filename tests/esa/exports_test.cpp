// Both driver libraries export the buffers and the chain under their names,
// for packages to find; a short run through the loaded functions.
#include <gtest/gtest.h>

#include "host/script/interpreter/host_library.h"
#include "tarvix/circ_buffer.h"
#include "tarvix/native.h"

namespace tvx::test {
namespace {

// The eighteen names that each library must resolve.
const char* const kNames[] = {
    "CircBufferCreate", "CB_Enque",           "CB_Deque",           "CB_Tail",
    "CB_Length",        "CB_MaxLength",       "CB_StageFull",       "CB_Size",
    "CB_Reset",         "CB_IncrOutputCntr",  "CB_ResetOutputCntr", "CB_OutputFreq",
    "CB_FilterFnc",     "CB_NextFilterStage", "CB_Delete",          "EsaFilterCreate",
    "EsaFilterOrder",   "EsaFilterDelete",
};

TEST(Exports, BothLibrariesExportTheBuffersAndTheChain) {
  for (const char* file : {TVX_BIN_DIR "/orca.so", TVX_BIN_DIR "/narwhal.so"}) {
    SCOPED_TRACE(file);
    LibraryRec* lib = HostLibraryLoad(file);
    ASSERT_NE(lib, nullptr);
    for (const char* name : kNames) EXPECT_NE(TvxLibraryExport(lib, name), nullptr) << name;
    // The first argument is used only for its type: the export found by name is cast to that
    // function's pointer type, so each call is checked against the header's signature.
    auto fn = [&]<class F>(F*, const char* name) { return reinterpret_cast<F*>(TvxLibraryExport(lib, name)); };

    auto create = fn(&CircBufferCreate, "CircBufferCreate");
    auto enque = fn(&CB_Enque, "CB_Enque");
    auto tail = fn(&CB_Tail, "CB_Tail");
    auto destroy = fn(&CB_Delete, "CB_Delete");
    CircBuffer* b = create(32, 4);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_NE(enque(b), nullptr);
    uint32_t count = 0;
    // Six enqueues into capacity 4: the write position wraps to 6 mod 4 = 2, while the count stops
    // at 4.
    EXPECT_EQ(tail(b, &count), 2u);
    EXPECT_EQ(count, 4u);
    destroy(b);

    EXPECT_EQ(fn(&EsaFilterOrder, "EsaFilterOrder")(1), 43);
    double delay = 0;
    EsaFilter* f = fn(&EsaFilterCreate, "EsaFilterCreate")(1000, 60, 43, &delay);
    ASSERT_NE(f, nullptr);
    auto freq = fn(&CB_OutputFreq, "CB_OutputFreq");
    auto next = fn(&CB_NextFilterStage, "CB_NextFilterStage");
    // At rate 1000 and bandwidth 60, the chain is one stage decimating by 8 followed by the final
    // stage, which halves the rate, and nothing after it.
    EXPECT_EQ(freq(f->first), 8u);
    EXPECT_EQ(freq(next(f->first)), 2u);
    EXPECT_EQ(next(next(f->first)), nullptr);
    fn(&EsaFilterDelete, "EsaFilterDelete")(f);
    // Unloaded only after the buffer and the filter were deleted through the library's own
    // functions.
    HostLibraryUnload(lib);
  }
}

}  // namespace
}  // namespace tvx::test

/*
 * Opens a backend module by file name and checks that it connects and hands out memory, that
 * opening it again gives the same object, and that a missing file gives null and a reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/BackendModule.h"

namespace {

TEST(BackendModule, LoadsTheModuleBesideTheProgram) {
    std::string whyNot;
    platform::Backend* backend = platform::OpenBackendModule("tesselshot-fake-backend.so", whyNot);
    ASSERT_TRUE(backend) << whyNot;
    EXPECT_STREQ(backend->Name(), "fake");
    EXPECT_TRUE(backend->Connect(false, whyNot));
    // What the module leaves to the base class is the program's own code.
    auto memory = backend->AllocateDibMemory(16, true, platform::DibMemory::Heap, true);
    ASSERT_TRUE(memory);
    // Index 15 is the last of the 16 bytes asked for.
    EXPECT_EQ(memory->bits[15], 0);
    EXPECT_EQ(platform::OpenBackendModule("tesselshot-fake-backend.so", whyNot), backend)
        << "loaded once: the same backend again";
}

TEST(BackendModule, AMissingModuleIsAReasonNotACrash) {
    std::string whyNot;
    EXPECT_FALSE(platform::OpenBackendModule("tesselshot-no-such-backend.so", whyNot));
    // The reason has to name the file that was looked for.
    EXPECT_NE(whyNot.find("tesselshot-no-such-backend.so"), std::string::npos) << whyNot;
}

}  // namespace

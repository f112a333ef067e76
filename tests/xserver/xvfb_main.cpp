// The main of the test programs that run against one private X server for their whole run:
// SDL's video stays connected to the first display it opens, so every suite must find the same.
#include <gtest/gtest.h>

#include "tests/xserver/xvfb.h"

namespace {

class XvfbEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_FALSE(StartXvfb().empty()) << "Xvfb could not be started"; }
    void TearDown() override { StopXvfb(); }
};

}  // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
    return RUN_ALL_TESTS();
}

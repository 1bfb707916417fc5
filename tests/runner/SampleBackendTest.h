#pragma once

// A test with the sample backend running on a free port and a client for it.

#include <gtest/gtest.h>
#include <httplib.h>

#include "RunnerHarness.h"

namespace velmo::testing {

class SampleBackendTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(backend.running()) << "velmo-backend did not start"; }

    httplib::Client client() {
        httplib::Client c("127.0.0.1", backend.port());
        c.set_read_timeout(30, 0);
        return c;
    }

    SampleBackend backend;
};

}  // namespace velmo::testing

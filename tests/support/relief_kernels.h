#pragma once

#include "render/relief_detail.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace elev {

// A test run once on each of the relief kernels this processor has: derive a suite from it
// (or from OnEachReliefKernelOf<a fixture>), write its cases with TEST_P and instantiate it
// with ELEV_ON_EACH_RELIEF_KERNEL(Suite).
template <typename Base = ::testing::Test>
class OnEachReliefKernelOf : public Base,
                             public ::testing::WithParamInterface<relief_detail::ReliefKernels> {
  protected:
    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(relief_detail::UseKernels(this->GetParam()));
    }
    void TearDown() override {
        relief_detail::UseKernels(relief_detail::AvailableKernels().back());
        Base::TearDown();
    }
};
using OnEachReliefKernel = OnEachReliefKernelOf<>;

inline std::string
ReliefKernelsName(const ::testing::TestParamInfo<relief_detail::ReliefKernels>& info) {
    return relief_detail::KernelsName(info.param);
}

#define ELEV_ON_EACH_RELIEF_KERNEL(Suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(Kernels, Suite,                                                       \
                             ::testing::ValuesIn(::elev::relief_detail::AvailableKernels()),       \
                             ::elev::ReliefKernelsName)

namespace relief_detail {
inline void PrintTo(ReliefKernels kernels, std::ostream* out) {
    *out << KernelsName(kernels);
}
} // namespace relief_detail

} // namespace elev

// One QApplication for the whole test program (offscreen platform).
#include "QtTestEnv.h"

namespace {

[[maybe_unused]] auto* const g_env = ::testing::AddGlobalTestEnvironment(new QtEnvironment<QApplication>);

}  // namespace

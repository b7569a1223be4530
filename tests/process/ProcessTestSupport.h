#pragma once

#include "compile/BuildTestSupport.h"

#include "support/QtWaitUntil.h"

namespace buildtest {

using ::SpinUntil;

} // namespace buildtest
